#include "common/DateTimeValue.h"
#include "feed/TTimeGear.h"
#include "input/FeedCommands.h"
#include "input/InputThread.h"
#include "mainwindow/AboutText.h"
#include "mainwindow/CarQuestion.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/ProjectedLapTimeMessage.h"
#include "mainwindow/ReportPrinter.h"
#include "mainwindow/SessionStatusStrip.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/FlagStamps.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ProjectedCrossing.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QEvent>
#include <QLabel>

namespace {

constexpr int ResultsBottomGap = 10;
constexpr int AboutSeconds = 10;

} // namespace

void TfrmMain::pnlSessionResultsResize()
{
    // Room for the two rows of the session status grid below the results, and a small gap.
    QWidget *panel = sgdSessionResults->parentWidget();
    const auto *status = findChild<StringGridView *>(QStringLiteral("sgdSessionStatus"));
    const int statusRow = status ? status->grid().defaultRowHeight() : GridModel::DefaultRowHeight;
    sgdSessionResults->setMaximumHeight(
        std::max(0, panel->contentsRect().height() - 2 * statusRow - ResultsBottomGap));
    if (m_sessionStatus)
        m_sessionStatus->sizeFlagImage(sgdSessionResults->font());
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && sgdSessionResults && watched == sgdSessionResults->parentWidget())
        pnlSessionResultsResize();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::FreezeColumns()
{
    auto *grid = qobject_cast<StringGridView *>(PopupGrid);
    if (SelectedColumn < 0 || !grid || grid->objectName() != u"sgdLiveSections")
        return;
    grid->grid().setFixedColumns(SelectedColumn);
    menuItem(QStringLiteral("mnuFreezeColumns"))
        ->setText(QStringLiteral("Freeze Columns [") + QString::number(grid->grid().fixedColumns()) + u']');
}

void TfrmMain::PrintSetup()
{
    PrintMargins margins = ProgramPrintMargins();
    AskPrintMargins(margins);
    PrintTopMargin = margins.top;
    PrintLeftMargin = margins.left;
    PrintBottomMargin = margins.bottom;
    PrintRightMargin = margins.right;
}

void TfrmMain::Import()
{
    // Nothing redraws or reads the feed while the importer fills the model; what ran before runs again.
    const bool inputRunning = tmrProcessInput.enabled();
    tmrDisplay.stop();
    tmrProcessInput.setEnabled(false);
    PrimaryMapHooks &map = *m_neighbours.primaryMap;
    map.stopDisplayTimer();
    m_neighbours.csvImporter->ShowModal(ImportFolder);
    // The imported session may bring a track of its own: the live sections and the maps follow it as they
    // follow a track message of the feed.
    fitLiveSectionsToTrack();
    map.FixMap();
    map.RedrawBackground();
    map.FormResize();
    tmrProcessInput.setEnabled(inputRunning);
    tmrDisplay.start();
    map.startDisplayTimer();
}

void TfrmMain::PopulateLapData()
{
    // The lap-order table first: the laps' leader data are stamped from it together with their flags.
    BuildLapInfoTable(false);
    ApplyFlagPeriods();
}

void TfrmMain::DisplayAbout()
{
    auto *alert = qobject_cast<TfrmAlert *>(programWindow(QStringLiteral("frmAlert")));
    // About is the updater window (version details, check, download and install) whenever it exists; without
    // an update server only its check has nothing to ask.
    if (QWidget *updater = programWindow(QStringLiteral("ZembritUpdater"))) {
        if (alert)
            alert->HideAlert();
        updater->show();
        updater->raise();
        return;
    }
    if (!alert)
        return;
    FeedOptions noDecoder;
    QFont font = alert->txtAlert->font();
    font.setPointSize(12);
    alert->txtAlert->setFont(font);
    alert->ShowAlert(AboutText(applicationTitle(), VersionText, TimeGear ? TimeGear->OptionBoxes : noDecoder),
                     AboutSeconds);
}

void TfrmMain::ConfigurationDialog()
{
    ConfigurationEditorHooks &editor = *m_neighbours.configurationEditor;
    editor.setFolders(LogPath, DatabasePath);
    // The input worker's own snapshot of its connection: its socket lives on another thread.
    if (InputThread *input = m_feedCommands ? m_feedCommands->inputThread() : nullptr) {
        const FeedEndpoint endpoint = input->connectionState().endpoint;
        editor.setConnection(endpoint.address, endpoint.port);
    }
    editor.showEditor();
}

void TfrmMain::mnuValidateSectionsClick()
{
    if (TimeGear)
        TimeGear->ValidateSections(TodayDateTimeValue());
}

void TfrmMain::mnuValidateTimelinesClick()
{
    if (!TimeGear)
        return;
    TimeGear->OptionBoxes.setChecked(FeedOption::MonitorTimelines,
                                     isChecked(QStringLiteral("mnuValidateTimelines")));
    TimeGear->ValidateTimelines(LiveSessionInfo.StartTime);
}

void TfrmMain::mnuTestProjLapTimeClick()
{
    TCompetitorInfo *found = AskCarOrEveryCar(QStringLiteral("Calculate Projected LapTime"),
                                              QStringLiteral("Enter Car Nr to Calculate"),
                                              [](TCompetitorInfo &car) { UpdateProjectedCrossing(car); });
    if (!found)
        return;
    TCompetitorInfo &car = *found;
    UpdateProjectedCrossing(car);
    Dialogs::current().showMessage(
        ProjectedLapTimeMessage(car, ResultsOrder, LiveCompetitors, LiveSessionInfo.TicksPerMs));
}
