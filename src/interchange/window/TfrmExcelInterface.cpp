/*
 * Sets up the spreadsheet export window and what its pages share: control lookup, saving on close,
 * the Export All chain and the further windows. The live and report sides use the same code
 * through sideNames, whose strings are object names for findChild, so the pages must be built
 * before any lookup. Notices from DisplayNotice only change state here, which the live timer's
 * work then takes up. Export All is a chain of callbacks instead of a loop, because a report can
 * end after the call that started it has returned.
 */
#include "TfrmExcelInterface.h"

#include "SheetComboBox.h"
#include "interchange/LiveItems.h"
#include "mainwindow/DisplayPass.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// A slot turns null when its window is destroyed elsewhere, for example together with its parent;
// the list keeps its length.
QList<QPointer<TfrmExcelInterface>> ExcelInterfaces;

namespace {

constexpr int LiveUpdateIntervalMs = 1000;

} // namespace

// Only windows that exist now count, hidden ones included, so a freed name is used again: with
// frmExcelInterface and frmExcelInterface_2 alive the result is frmExcelInterface_1.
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

const TfrmExcelInterface::SideNames &TfrmExcelInterface::sideNames(Side side)
{
    // Static storage keeps the returned reference valid after the call.
    static constexpr SideNames live{"labTeamWorkbook", "edtLiveWorkbook", "btnLoadLiveWorkbook",
                                    "tabLiveExport", "cbxLapTimeSheet"};
    static constexpr SideNames report{"labReportsWorkbook", "edtReportWorkbook", "btnLoadReportWorkbook",
                                      "tabReports", "cbxTrackMapSheet"};
    return side == Side::Live ? live : report;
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

    // The lookup finds the box only once the pages are built. The pointer is kept so that
    // gapAheadChecked need not search the children at every lap.
    m_gapAhead = control<QCheckBox>("ckGapAhead");
    // The class box and its menu item exist but stay out of sight. The box is also cleared, since
    // a user cannot untick what is hidden.
    control<QCheckBox>("ckClass")->hide();
    control<QCheckBox>("ckClass")->setChecked(false);
    findChild<QAction *>(QStringLiteral("mnuAddClass"))->setVisible(false);

    // The main window's notice of new laps the live export wants.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (changes & DisplayChange::ExcelLaps)
            updateNewLaps = true;
    });
}

// The pointer must not be null: it is dereferenced for m_backend first and only then moved into
// m_backendKept, which keeps that same object alive.
TfrmExcelInterface::TfrmExcelInterface(std::shared_ptr<SpreadsheetBackend> backend, QWidget *parent)
    : TfrmExcelInterface(*backend, parent)
{
    m_backendKept = std::move(backend);
}

TfrmExcelInterface::~TfrmExcelInterface() = default;

// Finds the side by the object name of its workbook edit. Returning true stops the double click
// there, so the edit does not also select a word.
bool TfrmExcelInterface::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const Side side : {Side::Live, Side::Report}) {
            if (watched->objectName() == QLatin1StringView(sideNames(side).workbook)) {
                SelectWorkBook(side);
                return true;
            }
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
    // hideEvent leaves the timer running, so a window shown again may find it active; another
    // start would restart the current interval.
    if (!m_liveUpdateTimer->isActive() && control<QCheckBox>("ckLiveUpdate")->isChecked())
        m_liveUpdateTimer->start();
}

void TfrmExcelInterface::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Focus goes back to the parent window only when that window can take input.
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

// Each name that PopulatedCells returns must belong to a line edit of this window.
void TfrmExcelInterface::AutoPopulateCells()
{
    for (const auto &[name, cell] : PopulatedCells(control<QLineEdit>("edtLapCell")->text()))
        findChild<QLineEdit *>(name)->setText(cell);
}

// The sheet need not be among a box's items, since setEditText changes only the text.
void TfrmExcelInterface::ApplySheettoAllTeams()
{
    const QString sheet = control<QComboBox>("cbxLapSheet")->currentText();
    for (QComboBox *box : control<QWidget>(sideNames(Side::Live).page)->findChildren<QComboBox *>())
        box->setEditText(sheet);
}

void TfrmExcelInterface::btnExportAllClick()
{
    // The buttons' exports, each once the one before has ended: the Fast Lap Ranking holds the buttons until
    // then, and after a failure until the next Load.
    exportInTurn({{QStringLiteral("Fast Lap Ranking"), &TfrmExcelInterface::ExportFastLap},
                  {QStringLiteral("Theoretical Ranking"), &TfrmExcelInterface::ExportTheoretical},
                  {QStringLiteral("Best Lap Sectors"), &TfrmExcelInterface::ExportBestLapSectors},
                  {QStringLiteral("Best Sectors"), &TfrmExcelInterface::ExportBestSectors}},
                 {});
}

// Starts the first report and hands the rest to its end callback, which calls this method again.
// Four reports make five calls, the last with an empty list to show the message. A failure is
// noted and the chain goes on: if only the second fails, the text ends "Failed: Theoretical
// Ranking."
void TfrmExcelInterface::exportInTurn(QList<ExportAllReport> reports, QStringList failed)
{
    if (reports.isEmpty()) {
        if (failed.isEmpty()) {
            Dialogs::current().showMessage(QStringLiteral("Export Complete. Continue."));
            return;
        }
        const QString text =
            QStringLiteral("Export ended. Failed: ") + failed.join(QStringLiteral(", ")) + u'.';
        LogFile().writeError(QStringLiteral("btnExportAllClick"), text);
        Dialogs::current().showError(text);
        return;
    }
    const ExportAllReport next = reports.takeFirst();
    (this->*next.second)(
        [window = QPointer(this), name = next.first, reports, failed](bool reportFailed) mutable {
            // The report may end after the window has been destroyed; the chain then stops without
            // a message.
            if (!window)
                return;
            if (reportFailed)
                failed.append(name);
            // The callback gives away its own copies here, so it can serve only one call.
            window->exportInTurn(std::move(reports), std::move(failed));
        });
}

// The number asked for includes the first window, which is not in ExcelInterfaces. With two
// further windows the box reports 3 and proposes 4, and accepting 4 makes the wanted list length
// 3.
void TfrmExcelInterface::mnuAddInterfaceClick()
{
    const qsizetype extra = ExcelInterfaces.size();
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Add Excel Interface"),
        QStringLiteral("Enter # of instances. There are currently ") + QString::number(extra + 1),
        QString::number(extra + 2));
    bool number = false;
    const int total = answer ? answer->trimmed().toInt(&number) : 0;
    // A cancelled box and text that is not a whole number both end here with nothing changed.
    if (!number)
        return;
    // A total below 1 counts as 1, so entering 0 closes every further window.
    const qsizetype wanted = std::max(total, 1) - 1;
    while (ExcelInterfaces.size() > wanted)
        delete ExcelInterfaces.takeLast().data();
    // The list is no longer than wanted by now, so this only adds null slots. The loop below fills
    // them, together with slots whose window has gone.
    ExcelInterfaces.resize(wanted);
    const QString file = ExcelSettingsFile();
    for (QPointer<TfrmExcelInterface> &slot : ExcelInterfaces) {
        if (slot)
            continue;
        slot = new TfrmExcelInterface(m_backend, this);
        slot->shareSources(*this);
        // A new window starts from the settings last saved, not from what this window's controls
        // show now.
        IniFile settings(file, IniFile::Mode::InMemory);
        slot->FormCreate(settings);
    }
    // Windows kept from before are included, so a hidden one appears again.
    for (const QPointer<TfrmExcelInterface> &window : std::as_const(ExcelInterfaces))
        window->show();
}

QStringList TfrmExcelInterface::liveSheetNames()
{
    return SheetNames(*control<QComboBox>(sideNames(Side::Live).sheets));
}

QStringList TfrmExcelInterface::reportSheetNames()
{
    return SheetNames(*control<QComboBox>(sideNames(Side::Report).sheets));
}

// Built afresh at each call, so a changed session or check box counts from the next call on.
LapTimeFormat TfrmExcelInterface::lapTimeFormat()
{
    return {LiveSessionInfo.TicksPerMs, LiveSessionInfo.Decimals,
            control<QCheckBox>("ckLapTimeMinutes")->isChecked()};
}
