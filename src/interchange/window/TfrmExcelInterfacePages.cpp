// The Team Live Export and Reports pages: their controls, named as the settings know them, and what each
// control runs.
#include "SheetComboBox.h"
#include "TfrmExcelInterface.h"
#include "interchange/LiveItems.h"
#include "interchange/reports/ExportStintReport.h"
#include "interchange/reports/ExportTowReports.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The Reports page's rows: label, cell edit, sheet list and export button.
struct ReportRowControls
{
    const char *caption;
    const char *cellEdit;
    const char *sheetBox; // empty: the sheet is named after each section
    const char *button;
};

// Each entry becomes one grid row, counted from 2, so Track Map lands in row 2, Sector Average in
// row 7 and Sector Times Log in row 10. The names are looked up again as plain text by onClick and
// reportSettings(), so a changed spelling here, even the small t in cbxtheoreticalSheet, has to be
// changed there too.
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

QLabel *label(const char *name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The given state is the starting one. At start-up readSettingsValues() is told to skip check
// boxes, so that step leaves this state alone.
QCheckBox *checkBox(const char *name, const QString &caption, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// The text given here is also the fallback: readSettingsValues() passes the edit's current text as
// the default for its key.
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

// Opening the list asks for the workbook of this side again. The sheet names arrive later, through
// showSheets(), once the office has answered, and the text in the box is kept while its list is
// refilled.
SheetComboBox *TfrmExcelInterface::sheetBox(const QString &name, Side side, QWidget *parent)
{
    auto *box = new SheetComboBox(parent);
    box->setObjectName(name);
    box->beforeDropDown = [this, side] { LoadWorkbook(side); };
    return box;
}

// The menu owns the action; it is returned so that the caller can set more on it. The handler
// takes no arguments, so the checked flag that triggered carries is dropped.
QAction *TfrmExcelInterface::menuItem(QMenu *menu, const char *name, const QString &caption,
                                      void (TfrmExcelInterface::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

// Fills row 0 of a page: label in column 0, path edit from column 1 over editSpan columns, Load
// button after it. With a span of 4 the edit takes columns 1 to 4 and Load column 5; with 2 Load
// stands in column 3, above the Export buttons.
void TfrmExcelInterface::addWorkbookRow(QGridLayout *grid, Side side, int editSpan)
{
    const SideNames &names = sideNames(side);
    // The grid must already be installed on its page, as parentWidget() gives null otherwise and
    // the controls would have no parent.
    QWidget *page = grid->parentWidget();
    grid->addWidget(label(names.label, QStringLiteral("Workbook"), page), 0, 0);
    QLineEdit *workbook = lineEdit(names.workbook, QStringLiteral("Double Click to Select Workbook"), page);
    // QLineEdit has no signal for a double click, so the window watches the edit's events itself.
    workbook->installEventFilter(this);
    grid->addWidget(workbook, 0, 1, 1, editSpan);
    QPushButton *load = button(names.load, QStringLiteral("Load"), page);
    connect(load, &QPushButton::clicked, this, [this, side] { LoadWorkbook(side); });
    grid->addWidget(load, 0, 1 + editSpan);
}

// Two blocks share one grid under the workbook row: the live items in columns 0 to 2, counted by
// row, and the options and summary items in columns 3 to 5, counted by side. The two counters run
// independently, so adding an item to one block does not move the other.
QWidget *TfrmExcelInterface::buildLiveExportPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(sideNames(Side::Live).page));
    auto *grid = new QGridLayout(page);
    addWorkbookRow(grid, Side::Live, 4);

    int row = 1;
    for (const LiveItem &item : LiveItems()) {
        grid->addWidget(checkBox(item.checkBox, QString::fromUtf8(item.caption), item.checked, page), row, 0);
        grid->addWidget(sheetBox(QString::fromLatin1(item.sheetBox), Side::Live, page), row, 1);
        QLineEdit *cell = lineEdit(item.cellEdit, QString::fromLatin1(item.defaultCell), page);
        cell->setMaximumWidth(60);
        grid->addWidget(cell, row, 2);
        ++row;
    }
    // This lookup by name has to come after the loop that creates the boxes. The activated signal
    // is sent when the user picks an entry, not when code changes the text, so loading settings or
    // refilling the lists does not raise the question.
    connect(control<QComboBox>("cbxLapSheet"), &QComboBox::activated, this, [this] {
        if (Dialogs::current().confirm(QStringLiteral("Apply Selected Sheet to All Fields?")))
            ApplySheettoAllTeams();
    });

    // The options and the summary items beside the item table.
    int side = 1;
    // Puts a widget across columns 4 and 5 and moves on one row. The car number takes row 1 and
    // the last of the eight options row 8, which leaves rows 9 and 10 for the two intervals and
    // row 11 for the first summary item.
    auto option = [&](QWidget *widget) { grid->addWidget(widget, side++, 4, 1, 2); };
    QLineEdit *car = lineEdit("edtCarNo", QStringLiteral("1"), page);
    car->setToolTip(QStringLiteral("Car Number"));
    option(car);
    QCheckBox *enabled = checkBox("ckLiveUpdate", QStringLiteral("Enabled"), false, page);
    // The toggled signal also follows setChecked() from code, so whoever sets this box without
    // wanting the handler to run must block its signals, as connectWorkbook() does.
    connect(enabled, &QCheckBox::toggled, this, &TfrmExcelInterface::ToggleLiveUpdate);
    option(enabled);
    option(checkBox("ckTitle", QStringLiteral("Title"), true, page));
    option(checkBox("ckDriverInitials", QStringLiteral("Initials"), false, page));
    // Created checked, but FormCreate() hides the box and clears it.
    option(checkBox("ckClass", QStringLiteral("By Class"), true, page));
    option(checkBox("ckColorCells", QStringLiteral("Color Code Cells"), true, page));
    option(checkBox("ckLapTimeMinutes", QStringLiteral("m:ss.nnn"), true, page));
    option(checkBox("ckElapsedTimeMinutes", QStringLiteral("m:ss.nnn"), true, page));
    QLineEdit *interval = lineEdit("edtUpdateInterval", QStringLiteral("1"), page);
    interval->setToolTip(QStringLiteral("Number of laps between updates"));
    // The label and its edit share a row, so side may advance only with the last widget placed in
    // it.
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
    // Both counters now point past their last used row. The larger one takes the spare height,
    // which keeps the controls together at the top.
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
    // With this policy the page sends a signal instead of handling the menu itself. The position
    // comes in page coordinates and popup() wants screen coordinates, hence the mapping.
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, menu,
            [menu, page](const QPoint &at) { menu->popup(page->mapToGlobal(at)); });
    return page;
}

// Builds the report rows from reportRows in columns 0 to 3, then wires their buttons by name, and
// places the options in columns 4 to 6.
QWidget *TfrmExcelInterface::buildReportsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(sideNames(Side::Report).page));
    auto *grid = new QGridLayout(page);
    addWorkbookRow(grid, Side::Report, 2);
    grid->addWidget(label("labCell", QStringLiteral("CELL"), page), 1, 1);
    grid->addWidget(label("labWorksheet", QStringLiteral("Worksheet"), page), 1, 2);

    int row = 2;
    for (const ReportRowControls &report : reportRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(report.caption), page), row, 0);
        grid->addWidget(lineEdit(report.cellEdit, QStringLiteral("A1"), page), row, 1);
        // An empty name means there is no sheet to choose, so a fixed text fills the column and no
        // combo box exists to be looked up.
        if (*report.sheetBox)
            grid->addWidget(sheetBox(QString::fromLatin1(report.sheetBox), Side::Report, page), row, 2);
        else
            grid->addWidget(new QLabel(QStringLiteral("Sheet=Section Name"), page), row, 2);
        grid->addWidget(button(report.button, QStringLiteral("Export"), page), row, 3);
        ++row;
    }
    // Finds a button by its object name, so it can be used only after the loop above has created
    // the rows.
    const auto onClick = [this](const char *name, auto handler) {
        connect(control<QPushButton>(name), &QPushButton::clicked, this, handler);
    };
    // The calls are wrapped in lambdas because clicked carries a bool, which must not be handed to
    // export methods that take an end callback.
    onClick("btnExportTrackMap", [this] { ExportTrackMap(); });
    onClick("btnExportFastLap", [this] { ExportFastLap(); });
    onClick("btnExporttheoretical", [this] { ExportTheoretical(); });
    onClick("btnExportBestLapSectors", [this] { ExportBestLapSectors(); });
    onClick("btnExportBestSectors", [this] { ExportBestSectors(); });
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
    // The first entry spells out std::pair so that the element type of the list can be deduced;
    // the later ones can then stay plain braces. The four boxes take rows 3 to 6, the Sections
    // label row 7 and the section boxes rows 8 to 12.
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
    // These fixed rows follow the order of reportRows: row 7 is Sector Average, where By Driver
    // and the number of laps belong, and row 9 is Stint Lap Times Report. Reordering the table
    // means moving these three controls as well.
    grid->addWidget(checkBox("ckByDriver", QStringLiteral("By Driver"), false, page), 7, 4);
    grid->addWidget(lineEdit("edtLapsToAverage", QStringLiteral("10"), page), 7, 6);
    grid->addWidget(checkBox("ckIncludeTOD", QStringLiteral("Include TOD"), false, page), 9, 4);
    grid->setRowStretch(std::max(row, option), 1);
    return page;
}
