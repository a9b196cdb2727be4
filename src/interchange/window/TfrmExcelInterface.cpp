#include "TfrmExcelInterface.h"

#include "SheetComboBox.h"
#include "interchange/LapTimesPopupItems.h"
#include "interchange/LiveItems.h"
#include "interchange/reports/ExportBestLapSectors.h"
#include "interchange/reports/ExportBestSectors.h"
#include "interchange/reports/ExportStintReport.h"
#include "interchange/reports/ExportTheoretical.h"
#include "interchange/reports/ExportTowReports.h"
#include "mainwindow/DisplayPass.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

QList<QPointer<TfrmExcelInterface>> ExcelInterfaces;

namespace {

constexpr int LiveUpdateIntervalMs = 1000;

// The Reports page's rows: label, cell edit, sheet list and export button.
struct ReportRowControls
{
    const char *caption;
    const char *cellEdit;
    const char *sheetBox; // empty: the sheet is named after each section
    const char *button;
};

constexpr ReportRowControls reportRows[] = {
    {"Track Map", "edtTrackmapCell", "cbxTrackMapSheet", "btnExportTrackMap"},
    {"Fast Lap Ranking", "edtFastLapCell", "cbxFastLapSheet", "btnExportFastLap"},
    {"Theoretical Ranking", "edtTheoreticalCell", "cbxtheoreticalSheet", "btnExporttheoretical"},
    {"Best Lap Sectors", "edtBestLapSectorsCell", "cbxBestLapSectorsSheet", "btnExportBestLapSectors"},
    {"Best Sectors", "edtBestSectorsCell", "cbxBestSectorsSheet", "btnExportBestSectors"},
    {"Sector Average", "edtSectorAverageCell", "cbxSectorAverageSheet", "btnExportSectorAverages"},
    {"Tow Reports", "edtTowReportsCell", "cbxTowReportsSheet", "btnExportTowReports"},
    {"Stint Lap Times Report", "edtStintReportCell", "cbxStintReportSheet", "btnStintReport"},
    {"Sector Times Log", "edtSectorTimesLogCell", "", "btnExportSectorTimesLog"},
};

// The Lap Times page's header labels: name, caption and left edge; the rows' controls take these edges.
struct HeaderLabel
{
    const char *name;
    const char *caption;
    int left;
};

constexpr HeaderLabel headerLabels[] = {
    {"labCarNr", "Car #", 16}, {"labSheet", "Sheet", 72},      {"labCarNrCell", "Car", 232},
    {"labLap", "Lap", 288},    {"labLapTime", "Laptime", 344}, {"labFlag", "Flag", 408},
    {"labSF", "SF", 464},      {"labDriver", "Driver", 504},   {"labElapsedTime", "Elapsed", 552},
    {"labRank", "P", 608},     {"labDiff", "Diff", 651},       {"labGap", "Gap", 694},
    {"labS01", "S01", 752},    {"labS02", "S02", 795},         {"labS03", "S03", 838},
};
constexpr int HeaderTop = 16;
constexpr int HeaderHeight = 13;
constexpr int RowsTop = HeaderTop + HeaderHeight + 5;

QLabel *label(const char *name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QCheckBox *checkBox(const char *name, const QString &caption, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QLineEdit *lineEdit(const char *name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

QString FreeExcelInterfaceName()
{
    QStringList taken;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmExcelInterface *>(widget))
            taken.append(widget->objectName());
    const QString base = QStringLiteral("frmExcelInterface");
    if (!taken.contains(base))
        return base;
    for (int n = 1;; ++n)
        if (!taken.contains(base + u'_' + QString::number(n)))
            return base + u'_' + QString::number(n);
}

TfrmExcelInterface::TfrmExcelInterface(SpreadsheetBackend &backend, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_backend(backend)
{
    setObjectName(FreeExcelInterfaceName());
    setWindowTitle(QStringLiteral("Excel Interface"));
    resize(1013, 570);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    m_liveUpdateTimer = new QTimer(this);
    m_liveUpdateTimer->setObjectName(QStringLiteral("liveupdatetimer"));
    m_liveUpdateTimer->setInterval(LiveUpdateIntervalMs);
    connect(m_liveUpdateTimer, &QTimer::timeout, this, &TfrmExcelInterface::LiveUpdateCheck);
    m_refreshRun = new SlicedRun(this);
    // A new session: the live export starts again at its first lap.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (changes & DisplayChange::SessionCleared)
            m_lastLapUpdated = 0;
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgMain"));
    m_pages->addTab(buildLiveExportPage(), QStringLiteral("Team Live Export"));
    m_pages->addTab(buildLapTimesPage(), QStringLiteral("Lap Times "));
    m_pages->addTab(buildReportsPage(), QStringLiteral("Reports"));
    // The right-clicked row is forgotten once the Lap Times page is left.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { m_activeObject = nullptr; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_gapAhead = control<QCheckBox>("ckGapAhead");
    control<QCheckBox>("ckClass")->hide();
    control<QCheckBox>("ckClass")->setChecked(false);
    findChild<QAction *>(QStringLiteral("mnuAddClass"))->setVisible(false);

    // The main window's notice of new laps the live export wants.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (changes & DisplayChange::ExcelLaps)
            updateNewLaps = true;
    });
}

TfrmExcelInterface::TfrmExcelInterface(std::shared_ptr<SpreadsheetBackend> backend, QWidget *parent)
    : TfrmExcelInterface(*backend, parent)
{
    m_backendKept = std::move(backend);
}

TfrmExcelInterface::~TfrmExcelInterface() = default;

SheetComboBox *TfrmExcelInterface::sheetBox(const QString &name, Side side, QWidget *parent)
{
    auto *box = new SheetComboBox(parent);
    box->setObjectName(name);
    box->beforeDropDown = [this, side] { LoadWorkbook(side); };
    return box;
}

QAction *TfrmExcelInterface::menuItem(QMenu *menu, const char *name, const QString &caption,
                                      void (TfrmExcelInterface::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QWidget *TfrmExcelInterface::buildLiveExportPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabLiveExport"));
    auto *grid = new QGridLayout(page);

    grid->addWidget(label("labTeamWorkbook", QStringLiteral("Workbook"), page), 0, 0);
    QLineEdit *workbook =
        lineEdit("edtLiveWorkbook", QStringLiteral("Double Click to Select Workbook"), page);
    workbook->installEventFilter(this);
    grid->addWidget(workbook, 0, 1, 1, 4);
    QPushButton *load = button("btnLoadLiveWorkbook", QStringLiteral("Load"), page);
    connect(load, &QPushButton::clicked, this, [this] { LoadWorkbook(Side::Live); });
    grid->addWidget(load, 0, 5);

    int row = 1;
    for (const LiveItem &item : LiveItems()) {
        grid->addWidget(checkBox(item.checkBox, QString::fromUtf8(item.caption), item.checked, page), row, 0);
        grid->addWidget(sheetBox(QString::fromLatin1(item.sheetBox), Side::Live, page), row, 1);
        QLineEdit *cell = lineEdit(item.cellEdit, QString::fromLatin1(item.defaultCell), page);
        cell->setMaximumWidth(60);
        grid->addWidget(cell, row, 2);
        ++row;
    }
    connect(control<QComboBox>("cbxLapSheet"), &QComboBox::activated, this, [this] {
        if (Dialogs::current().confirm(QStringLiteral("Apply Selected Sheet to All Fields?")))
            ApplySheettoAllTeams();
    });

    // The options and the summary items beside the item table.
    int side = 1;
    auto option = [&](QWidget *widget) { grid->addWidget(widget, side++, 4, 1, 2); };
    QLineEdit *car = lineEdit("edtCarNo", QStringLiteral("1"), page);
    car->setToolTip(QStringLiteral("Car Number"));
    option(car);
    QCheckBox *enabled = checkBox("ckLiveUpdate", QStringLiteral("Enabled"), false, page);
    connect(enabled, &QCheckBox::toggled, this, &TfrmExcelInterface::ToggleLiveUpdate);
    option(enabled);
    option(checkBox("ckTitle", QStringLiteral("Title"), true, page));
    option(checkBox("ckDriverInitials", QStringLiteral("Initials"), false, page));
    option(checkBox("ckClass", QStringLiteral("By Class"), true, page));
    option(checkBox("ckColorCells", QStringLiteral("Color Code Cells"), true, page));
    option(checkBox("ckLapTimeMinutes", QStringLiteral("m:ss.nnn"), true, page));
    option(checkBox("ckElapsedTimeMinutes", QStringLiteral("m:ss.nnn"), true, page));
    QLineEdit *interval = lineEdit("edtUpdateInterval", QStringLiteral("1"), page);
    interval->setToolTip(QStringLiteral("Number of laps between updates"));
    grid->addWidget(label("labUpdateInterval", QStringLiteral("Laps"), page), side, 4);
    grid->addWidget(interval, side++, 5);
    QLineEdit *p1Interval = lineEdit("edtP1UpdateInterval", QStringLiteral("1"), page);
    p1Interval->setToolTip(QStringLiteral("Number of laps between updates"));
    grid->addWidget(label("labP1UpdateInterval", QStringLiteral("Laps between updates"), page), side, 4);
    grid->addWidget(p1Interval, side++, 5);
    for (const SummaryItem &item : SummaryItems()) {
        grid->addWidget(checkBox(item.checkBox, QString::fromLatin1(item.caption), false, page), side, 3);
        grid->addWidget(sheetBox(QString::fromLatin1(item.sheetBox), Side::Live, page), side, 4);
        grid->addWidget(lineEdit(item.cellEdit, QStringLiteral("A1"), page), side++, 5);
    }
    QPushButton *all = button("btnUpdateAllLaps", QStringLiteral("Update All Laps"), page);
    connect(all, &QPushButton::clicked, this, [this] { UpdateAllLaps(true); });
    grid->addWidget(all, side, 4);
    QPushButton *fresh = button("btnUpdateNew", QStringLiteral("Update New"), page);
    connect(fresh, &QPushButton::clicked, this, [this] { UpdateAllLaps(false); });
    grid->addWidget(fresh, side++, 5);
    grid->setRowStretch(std::max(row, side), 1);

    auto *menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("ppmTeamExport"));
    menuItem(menu, "mnuApplySheettoAllTeams", QStringLiteral("Apply Sheet to All"),
             &TfrmExcelInterface::ApplySheettoAllTeams);
    menuItem(menu, "mnuPopulateTeamCELLS", QStringLiteral("Populate CELLS"),
             &TfrmExcelInterface::AutoPopulateCells);
    menuItem(menu, "mnuAddInterface", QStringLiteral("Add Interface"),
             &TfrmExcelInterface::mnuAddInterfaceClick)
        ->setToolTip(QStringLiteral("Add another instance of Excel Interface"));
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, menu,
            [menu, page](const QPoint &at) { menu->popup(page->mapToGlobal(at)); });
    return page;
}

QWidget *TfrmExcelInterface::buildLapTimesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabLapTimes"));
    for (const HeaderLabel &header : headerLabels)
        label(header.name, QString::fromLatin1(header.caption), page)
            ->setGeometry(header.left, HeaderTop, 60, HeaderHeight);
    // The rows' controls live in an unnamed area under the header, so the settings walk never takes them;
    // it scrolls once the rows run past the page's bottom.
    m_rowsArea = new QWidget;
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_rowsArea);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, RowsTop, 0, 0);
    layout->addWidget(scroll);

    m_lapTimesMenu = new QMenu(page);
    m_lapTimesMenu->setObjectName(QStringLiteral("ppmLapTimes"));
    QMenu *menu = m_lapTimesMenu;
    menuItem(menu, "mnuAddCar", QStringLiteral("Add Car"), &TfrmExcelInterface::mnuAddCarClick);
    menuItem(menu, "mnuAddClass", QStringLiteral("Add Class"), &TfrmExcelInterface::mnuAddClassClick);
    menuItem(menu, "mnuAddAllCars", QStringLiteral("Add All Cars"),
             &TfrmExcelInterface::AddAllCarsToLapTimeSettings);
    menu->addSeparator()->setObjectName(QStringLiteral("N1"));
    menuItem(menu, "mnuEditCarNumber", QStringLiteral("Edit Car Number"),
             &TfrmExcelInterface::mnuEditCarNumberClick);
    menuItem(menu, "mnuDeleteCar", QStringLiteral("Delete Car"), &TfrmExcelInterface::mnuDeleteCarClick);
    menuItem(menu, "mnuClearCarList", QStringLiteral("Clear List"),
             &TfrmExcelInterface::mnuClearCarListClick);
    menu->addSeparator()->setObjectName(QStringLiteral("N2"));
    menuItem(menu, "mnuLoadSettings", QStringLiteral("Load Settings"),
             &TfrmExcelInterface::mnuLoadSettingsClick);
    menuItem(menu, "mnuSaveSettings", QStringLiteral("Save Settings"), &TfrmExcelInterface::saveSettingsAs);
    menu->addSeparator()->setObjectName(QStringLiteral("N3"));
    menuItem(menu, "mnuApplySheettoall", QStringLiteral("Apply Sheet to all"),
             &TfrmExcelInterface::mnuApplySheettoallClick);
    menuItem(menu, "mnuAutoPopulateCells", QStringLiteral("Auto Populate Cells"),
             &TfrmExcelInterface::AutoPopulateCells);
    menuItem(menu, "mnuRefreshLapTimes", QStringLiteral("Refresh"), &TfrmExcelInterface::RefreshLapTimes);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const LapTimesPopupItems items =
            LapTimesPopupItems::forActive(m_activeObject ? LapTimesPopupItems::ActiveControl::CheckBox
                                                         : LapTimesPopupItems::ActiveControl::None);
        findChild<QAction *>(QStringLiteral("mnuDeleteCar"))->setVisible(items.deleteCar);
        findChild<QAction *>(QStringLiteral("mnuEditCarNumber"))->setVisible(items.editCarNumber);
    });
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint &at) { m_lapTimesMenu->popup(page->mapToGlobal(at)); });
    return page;
}

QWidget *TfrmExcelInterface::buildReportsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabReports"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(label("labReportsWorkbook", QStringLiteral("Workbook"), page), 0, 0);
    QLineEdit *workbook =
        lineEdit("edtReportWorkbook", QStringLiteral("Double Click to Select Workbook"), page);
    workbook->installEventFilter(this);
    grid->addWidget(workbook, 0, 1, 1, 2);
    QPushButton *load = button("btnLoadReportWorkbook", QStringLiteral("Load"), page);
    connect(load, &QPushButton::clicked, this, [this] { LoadWorkbook(Side::Report); });
    grid->addWidget(load, 0, 3);
    grid->addWidget(label("labCell", QStringLiteral("CELL"), page), 1, 1);
    grid->addWidget(label("labWorksheet", QStringLiteral("Worksheet"), page), 1, 2);

    int row = 2;
    for (const ReportRowControls &report : reportRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(report.caption), page), row, 0);
        grid->addWidget(lineEdit(report.cellEdit, QStringLiteral("A1"), page), row, 1);
        if (*report.sheetBox)
            grid->addWidget(sheetBox(QString::fromLatin1(report.sheetBox), Side::Report, page), row, 2);
        else
            grid->addWidget(new QLabel(QStringLiteral("Sheet=Section Name"), page), row, 2);
        grid->addWidget(button(report.button, QStringLiteral("Export"), page), row, 3);
        ++row;
    }
    const auto onClick = [this](const char *name, auto handler) {
        connect(control<QPushButton>(name), &QPushButton::clicked, this, handler);
    };
    onClick("btnExportTrackMap", [this] { ExportTrackMap(); });
    onClick("btnExportFastLap", [this] { ExportFastLap(); });
    onClick("btnExporttheoretical",
            [this] { exportReport(QStringLiteral("ExportTheoretical"), ExportTheoretical); });
    onClick("btnExportBestLapSectors",
            [this] { exportReport(QStringLiteral("ExportBestLapSectors"), ExportBestLapSectors); });
    onClick("btnExportBestSectors",
            [this] { exportReport(QStringLiteral("ExportBestSectors"), ExportBestSectors); });
    onClick("btnExportTowReports",
            [this] { exportReport(QStringLiteral("ExportTowReports"), ExportTowReports); });
    onClick("btnExportSectorTimesLog", [this] { ExportSectorTimesLog(); });
    onClick("btnExportSectorAverages", [this] { btnExportSectorAveragesClick(); });
    onClick("btnStintReport",
            [this] { exportReport(QStringLiteral("ExportStintReport"), ExportStintReport); });
    // The track map goes to the clipboard for a sheet of the report workbook: its row waits for one.
    setTrackMapRowEnabled(false);
    QPushButton *all = button("btnExportAll", QStringLiteral("Export All"), page);
    connect(all, &QPushButton::clicked, this, &TfrmExcelInterface::btnExportAllClick);
    grid->addWidget(all, row++, 3);

    grid->addWidget(label("labReportsOptions", QStringLiteral("Options"), page), 2, 5);
    int option = 3;
    for (auto [name, caption] : {std::pair{"mnuClearCells", "Clear Cells"},
                                 {"cbxCarColors", "Use Car Colors"},
                                 {"ckSpeed", "Include Speed"},
                                 {"ckEngine", "Include Engine"}})
        grid->addWidget(checkBox(name, QString::fromLatin1(caption), false, page), option++, 5);
    grid->addWidget(label("labSectionTypes", QStringLiteral("Sections"), page), option++, 5);
    for (auto [name, caption] : {std::pair{"cbxSn", "Physical"},
                                 {"cbxPn", "Pit"},
                                 {"cbxTn", "Track"},
                                 {"cbxLn", "Logical"},
                                 {"cbxIn", "Intermediates"}})
        grid->addWidget(checkBox(name, QString::fromLatin1(caption), false, page), option++, 5);
    grid->addWidget(checkBox("ckByDriver", QStringLiteral("By Driver"), false, page), 7, 4);
    grid->addWidget(lineEdit("edtLapsToAverage", QStringLiteral("10"), page), 7, 6);
    grid->addWidget(checkBox("ckIncludeTOD", QStringLiteral("Include TOD"), false, page), 9, 4);
    grid->setRowStretch(std::max(row, option), 1);
    return page;
}

bool TfrmExcelInterface::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched->objectName() == u"edtLiveWorkbook") {
            SelectWorkBook(Side::Live);
            return true;
        }
        if (watched->objectName() == u"edtReportWorkbook") {
            SelectWorkBook(Side::Report);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmExcelInterface::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    Q_EMIT captionShown(caption);
}

void TfrmExcelInterface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_liveUpdateTimer->isActive() && control<QCheckBox>("ckLiveUpdate")->isChecked())
        m_liveUpdateTimer->start();
}

void TfrmExcelInterface::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (QWidget *main = parentWidget(); main && main->isEnabled() && main->isVisible())
        main->activateWindow();
}

void TfrmExcelInterface::closeEvent(QCloseEvent *event)
{
    if (const QString file = ExcelSettingsFile(); !file.isEmpty()) {
        IniFile settings(file, IniFile::Mode::InMemory);
        SaveSettings(settings);
    }
    QWidget::closeEvent(event);
}

bool TfrmExcelInterface::gapAheadChecked() const
{
    return m_gapAhead->isChecked();
}

void TfrmExcelInterface::AutoPopulateCells()
{
    for (const auto &[name, cell] : PopulatedCells(control<QLineEdit>("edtLapCell")->text()))
        findChild<QLineEdit *>(name)->setText(cell);
}

void TfrmExcelInterface::ApplySheettoAllTeams()
{
    const QString sheet = control<QComboBox>("cbxLapSheet")->currentText();
    for (QComboBox *box : findChild<QWidget *>(QStringLiteral("tabLiveExport"))->findChildren<QComboBox *>())
        box->setEditText(sheet);
}

void TfrmExcelInterface::btnExportAllClick()
{
    for (const char *name :
         {"btnExportFastLap", "btnExporttheoretical", "btnExportBestLapSectors", "btnExportBestSectors"})
        control<QPushButton>(name)->click();
    Dialogs::current().showMessage(QStringLiteral("Export Complete. Continue."));
}

void TfrmExcelInterface::mnuAddInterfaceClick()
{
    const qsizetype extra = ExcelInterfaces.size();
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Add Excel Interface"),
        QStringLiteral("Enter # of instances. There are currently ") + QString::number(extra + 1),
        QString::number(extra + 2));
    bool number = false;
    const int total = answer ? answer->trimmed().toInt(&number) : 0;
    if (!number)
        return;
    const qsizetype wanted = std::max(total, 1) - 1;
    while (ExcelInterfaces.size() > wanted)
        delete ExcelInterfaces.takeLast().data();
    ExcelInterfaces.resize(wanted);
    const QString file = ExcelSettingsFile();
    for (QPointer<TfrmExcelInterface> &slot : ExcelInterfaces) {
        if (slot)
            continue;
        slot = new TfrmExcelInterface(m_backend, this);
        slot->shareSources(*this);
        IniFile settings(file, IniFile::Mode::InMemory);
        slot->FormCreate(settings);
    }
    for (const QPointer<TfrmExcelInterface> &window : std::as_const(ExcelInterfaces))
        window->show();
}

QStringList TfrmExcelInterface::liveSheetNames()
{
    QComboBox *master = control<QComboBox>("cbxLapTimeSheet");
    QStringList names;
    for (int i = 0; i < master->count(); ++i)
        names.append(master->itemText(i));
    return names;
}

QStringList TfrmExcelInterface::reportSheetNames()
{
    QComboBox *master = control<QComboBox>("cbxTrackMapSheet");
    QStringList names;
    for (int i = 0; i < master->count(); ++i)
        names.append(master->itemText(i));
    return names;
}

LapTimeFormat TfrmExcelInterface::lapTimeFormat()
{
    return {LiveSessionInfo.TicksPerMs, LiveSessionInfo.Decimals,
            control<QCheckBox>("ckLapTimeMinutes")->isChecked()};
}
