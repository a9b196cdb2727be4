#include "common/HelpLinks.h"
#include "input/FeedCommands.h"
#include "input/InputSettings.h"
#include "input/InputPass.h"
#include "input/ReplayPlayer.h"
#include "input/SnapshotCommands.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/EntryListCommands.h"
#include "mainwindow/ReplayActions.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/ResultsCommandItems.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/TelemetryCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QDesktopServices>

// The main window's menus and items. Later windows add their rows here; an item's name is its settings key
// and the name other windows ask for it by.

namespace {

using Check = MenuItemSpec::Check;

void toggleOption(TfrmMain &window, QAction &item)
{
    window.toggleMenuItem(&item);
}

// A command of the replay player, once it exists.
template <void (ReplayPlayer::*command)()> void replayCommand(TfrmMain &window, QAction &)
{
    if (ReplayPlayer *player = window.replayPlayer())
        (player->*command)();
}

// Commands on the session data and its snapshots, once the database exists.
template <bool (SessionDataCommands::*command)()> void sessionDataCommand(TfrmMain &window, QAction &)
{
    if (SessionDataCommands *commands = window.sessionDataCommands())
        (commands->*command)();
}

// Opens a page of the web site set in [Links] Host of the main settings, or says which key to set.
template <HelpLink link> void openHelpLink(TfrmMain &, QAction &)
{
    QString message;
    if (!OpenHelpLink(link, MainForm.LinksHost, [](const QUrl &url) { return QDesktopServices::openUrl(url); },
                      &message))
        Dialogs::current().showMessage(message);
}

template <bool (SnapshotCommands::*command)()> void snapshotCommand(TfrmMain &window, QAction &)
{
    if (SnapshotCommands *commands = window.snapshotCommands())
        (commands->*command)();
}

// "Load" and the six layout items: the template the item names, or a file chosen.
void loadTemplate(TfrmMain &window, QAction &item)
{
    window.LoadTemplate(&item);
}

} // namespace

const QList<MenuSpec> &MainMenus()
{
    static const QList<MenuSpec> menus = QList<MenuSpec>{
        {QStringLiteral("mnuFile"), QStringLiteral("&File"), {}},
        {QStringLiteral("mnuNew"), QStringLiteral("New"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuPopUps"), QStringLiteral("&PopUps"), {}},
        {QStringLiteral("mnuTelemetryPopup"), QStringLiteral("&Telemetry"), {}},
        {QStringLiteral("mnuLayout"), QStringLiteral("&Layout"), {}},
        {QStringLiteral("mnuOptions"), QStringLiteral("&Options"), {}},
        {QStringLiteral("mnuTrackStatus"), QStringLiteral("Track Status"), QStringLiteral("mnuOptions")},
        {QStringLiteral("mnuWindows"), QStringLiteral("&Windows"), {}},
        {QStringLiteral("mnuReplay"), QStringLiteral("&Replay"), {}},
        {QStringLiteral("mnuHelp"), QStringLiteral("&Help"), {}},
        {QStringLiteral("mnuTest"), QStringLiteral("Test Options"), QStringLiteral("mnuHelp")},
        // Context menus of the results grid, the live sections grid, the best splits grid and the
        // announcement list.
        {QStringLiteral("ppmSessionResults"), QString(), QStringLiteral("popup")},
        {QStringLiteral("ppmLiveSections"), QString(), QStringLiteral("popup")},
        {QStringLiteral("mnuLiveSectionClasses"), QStringLiteral("Classes"), QStringLiteral("ppmLiveSections")},
        {QStringLiteral("mnuClasses"), QStringLiteral("Classes"), QStringLiteral("ppmSessionResults")},
        {QStringLiteral("mnuLapTimeRemaining"), QStringLiteral("Lap Time Remaining"),
         QStringLiteral("ppmSessionResults")},
        {QStringLiteral("mnuGap2Us"), QStringLiteral("Gap2Us"), QStringLiteral("ppmSessionResults")},
        {QStringLiteral("ppmFastestSplits"), QString(), QStringLiteral("popup")},
        {QStringLiteral("ppmAnnouncements"), QString(), QStringLiteral("popup")},
    } + TelemetryMenus();
    return menus;
}

const QList<MenuItemSpec> &MainMenuItems()
{
    static const QList<MenuItemSpec> items = QList<MenuItemSpec>{
        // File
        {QStringLiteral("mnuConnecttoTimingScoring"), QStringLiteral("Connect T&&S"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::SHIFT | Qt::Key_F10),
         [](TfrmMain &window, QAction &item) {
             if (FeedCommands *commands = window.feedCommands())
                 commands->ConnectToTimingScoring(item.isChecked(), true);
         },
         Check::Off},
        {QStringLiteral("mnuUrvoWebSocket"), QStringLiteral("Urvo WebSocket"), QStringLiteral("mnuFile"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuOdranBridge"), QStringLiteral("Odran Bridge"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_F10), [](TfrmMain &window, QAction &) { window.toggleOdranBridge(); }},
        {QStringLiteral("mnuNewLogfile"), QStringLiteral("Logfile"), QStringLiteral("mnuNew"), {},
         [](TfrmMain &window, QAction &) {
             if (FeedCommands *commands = window.feedCommands())
                 commands->NewLogfile(LiveSessionInfo);
         }},
        {QStringLiteral("mnuNewSession"), QStringLiteral("Session"), QStringLiteral("mnuNew"),
         QKeySequence(Qt::CTRL | Qt::Key_N),
         [](TfrmMain &window, QAction &) {
             if (InputPass *pass = window.inputPass())
                 pass->clearData();
         }},
        {QStringLiteral("mnuNewDatabase"), QStringLiteral("Database"), QStringLiteral("mnuNew"), {},
         sessionDataCommand<&SessionDataCommands::newDatabase>},
        {QStringLiteral("mnuRestoreSession"), QStringLiteral("Restore Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_R), sessionDataCommand<&SessionDataCommands::restoreSession>, Check::None,
         {}, QStringLiteral("Restore stints and pit stops")},
        {QStringLiteral("mnuCopyDatabase"), QStringLiteral("Copy Database"), QStringLiteral("mnuFile"), {},
         sessionDataCommand<&SessionDataCommands::copyDatabase>},
        {QStringLiteral("mnuLoadStream"), QStringLiteral("Load Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_L), snapshotCommand<&SnapshotCommands::loadSession>},
        {QStringLiteral("mnuSaveStream"), QStringLiteral("Save Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_S),
         [](TfrmMain &window, QAction &) {
             if (SnapshotCommands *commands = window.snapshotCommands())
                 commands->saveSession(true);
         }},
        {QStringLiteral("mnuRelayServer"), QStringLiteral("Relay Server"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.toggleRelayServer(true); }, Check::Off},
        {QStringLiteral("mnuGetSession"), QStringLiteral("Get Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_G), [](TfrmMain &window, QAction &) { window.mnuGetSessionClick(); },
         Check::None, {}, QStringLiteral("Request Session Data from Server")},
        {QStringLiteral("mnuRefresh"), QStringLiteral("Refresh"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::Key_F5), [](TfrmMain &window, QAction &) { window.refreshGrids(false); }},
        {QStringLiteral("mnuRefreshAll"), QStringLiteral("Refresh All"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_F5), [](TfrmMain &window, QAction &) { window.refreshGrids(true); },
         Check::None, {}, QStringLiteral("Reset Results Columns")},

        // Layout
        {QStringLiteral("mnuLoadTemplate"), QStringLiteral("Load"), QStringLiteral("mnuLayout"), {}, loadTemplate},
        {QStringLiteral("mnuSaveTemplate"), QStringLiteral("Save"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &item) { window.SaveTemplate(&item); }},
        {QStringLiteral("mnuAutoTemplate"), QStringLiteral("Auto"), QStringLiteral("mnuLayout"), {}, toggleOption,
         Check::On},
        {QStringLiteral("mnuRaceOval"), QStringLiteral("Race Oval"), QStringLiteral("mnuLayout"), {}, loadTemplate,
         Check::Off, QStringLiteral("Layouts")},
        {QStringLiteral("mnuRaceRoad"), QStringLiteral("Race Road"), QStringLiteral("mnuLayout"), {}, loadTemplate,
         Check::Off, QStringLiteral("Layouts")},
        {QStringLiteral("mnuPracticeOval"), QStringLiteral("Practice Oval"), QStringLiteral("mnuLayout"), {},
         loadTemplate, Check::Off, QStringLiteral("Layouts")},
        {QStringLiteral("mnuPracticeRoad"), QStringLiteral("Practice Road"), QStringLiteral("mnuLayout"), {},
         loadTemplate, Check::Off, QStringLiteral("Layouts")},
        {QStringLiteral("mnuQualifyingOval"), QStringLiteral("Qualifying Oval"), QStringLiteral("mnuLayout"), {},
         loadTemplate, Check::Off, QStringLiteral("Layouts")},
        {QStringLiteral("mnuQualifyingRoad"), QStringLiteral("Qualifying Road"), QStringLiteral("mnuLayout"), {},
         loadTemplate, Check::Off, QStringLiteral("Layouts")},
        {QStringLiteral("mnuHideAnnouncements"), QStringLiteral("Hide Announcements"), QStringLiteral("mnuLayout"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuHideTrackmap"), QStringLiteral("Hide Trackmap"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.mnuHideTrackmapClick(); }, Check::Off},
        {QStringLiteral("mnuDarkTheme"), QStringLiteral("Dark Theme"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.applyTheme(); }, Check::Off},

        // Options: the option items; the code each steers reads its check.
        {QStringLiteral("mnuShowMinutes"), QStringLiteral("m:ss.nnn"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuShadeRows"), QStringLiteral("Shade Rows"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Rows"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuGridborders"), QStringLiteral("Grid borders"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuHeatMap"), QStringLiteral("Heat Map"), QStringLiteral("mnuOptions"), {}, toggleOption,
         Check::Off},
        {QStringLiteral("mnuUseAlternateSectionNames"), QStringLiteral("Use Alternate Section Names"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuDeltaPercentage"), QStringLiteral("Delta %"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuSectionRankByPercent"), QStringLiteral("Section Rank By %"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuMetric"), QStringLiteral("Metric (L, Km)"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuTimeDistanceRace"), QStringLiteral("Time/Distance Race"), QStringLiteral("mnuOptions"),
         {}, toggleOption, Check::On, QStringLiteral("RaceLength")},
        {QStringLiteral("mnuDistanceRace"), QStringLiteral("Distance Race"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off, QStringLiteral("RaceLength")},
        {QStringLiteral("mnuTimedRace"), QStringLiteral("Timed Race"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off, QStringLiteral("RaceLength")},
        {QStringLiteral("mnuUseIndividualMaxLaps"), QStringLiteral("Use Individual MaxLaps"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuCombineQ"), QStringLiteral("Combine Q Sessions"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuTowFilter"), QStringLiteral("Tow Filter"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuHideInactive"), QStringLiteral("Hide Inactive"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuUpdateLineChart"), QStringLiteral("Update LineChart"), QStringLiteral("mnuOptions"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuCalculateQRollingLapAverage"), QStringLiteral("Calculate Q Rolling Lap Average"),
         QStringLiteral("mnuOptions"), {}, nullptr, Check::Off},
        {QStringLiteral("mnuSortScoreboard"), QStringLiteral("Sort Scoreboard"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuLiveGapOnTrack"), QStringLiteral("LiveGapOnTrack"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuIgnoreXElapsedTIme"), QStringLiteral("Ignore $X ElapsedTime"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuMergePitLane"), QStringLiteral("Merge Pit Lane"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off, {},
         QStringLiteral("Treat Pit Lane as single section, sort cars using Pit In Time")},
        {QStringLiteral("mnuMonitorDataFeed"), QStringLiteral("Monitor Data Feed"), QStringLiteral("mnuOptions"),
         {}, nullptr, Check::Off},
        {QStringLiteral("mnuResetFlagTimesonFirstFlag"), QStringLiteral("Reset Flag Times on First Flag"),
         QStringLiteral("mnuOptions"), {}, nullptr, Check::Off, {},
         QStringLiteral("Reset Flag Times when track transitions from UNFLAGGED or CHECKERED to GREEN/YELLOW/RED "
                        "flag.")},
        {QStringLiteral("mnuBasicCSV"), QStringLiteral("Basic CSV"), QStringLiteral("mnuOptions"), {}, nullptr,
         Check::Off},
        {QStringLiteral("mnuFilterSession"), QStringLiteral("Filter Session"), QStringLiteral("mnuOptions"), {},
         [](TfrmMain &window, QAction &item) {
             if (FeedCommands *commands = window.feedCommands())
                 item.setText(commands->SetSessionCode(true));
         }},
        {QStringLiteral("mnuHideAllCars"), QStringLiteral("Hide All Cars"), QStringLiteral("mnuOptions"), {},
         [](TfrmMain &, QAction &) { FeedCommands::HideAllCars(LiveCompetitors); }},

        // Telemetry
        {QStringLiteral("mnuLogTelemetry"), QStringLiteral("Log Telemetry"), QStringLiteral("mnuTelemetryPopup"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuSaveTelemetry"), QStringLiteral("Save Telemetry"), QStringLiteral("mnuTelemetryPopup"),
         {}, snapshotCommand<&SnapshotCommands::saveTelemetry>},
        {QStringLiteral("mnuLoadTelemetry"), QStringLiteral("Load Telemetry"), QStringLiteral("mnuTelemetryPopup"),
         {}, snapshotCommand<&SnapshotCommands::loadTelemetry>},

        // Options > Track Status: the flag set by hand until the feed sends the next. GREEN has no shortcut:
        // Ctrl+G belongs to Get Session.
        {QStringLiteral("mnuFlagYELLOW"), QStringLiteral("YELLOW"), QStringLiteral("mnuTrackStatus"),
         QKeySequence(Qt::CTRL | Qt::Key_Y), [](TfrmMain &, QAction &) { SetFlagYELLOW(); }},
        {QStringLiteral("mnuFlagGREEN"), QStringLiteral("GREEN"), QStringLiteral("mnuTrackStatus"), {},
         [](TfrmMain &, QAction &) { SetFlagGREEN(); }},

        // Layout
        {QStringLiteral("mnuSaveSettings"), QStringLiteral("Save Settings"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.saveProgramSettings(); }},
        {QStringLiteral("mnuLoadSettings"), QStringLiteral("Load Settings"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &item) { window.LoadSettings(&item); }},
        {QStringLiteral("mnuExportSettings"), QStringLiteral("Export Settings"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.mnuExportSettingsClick(); }, Check::None, {},
         QStringLiteral("Export Settings")},
        {QStringLiteral("mnuImportSettings"), QStringLiteral("Import Settings"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.mnuImportSettingsClick(); }, Check::None, {},
         QStringLiteral("Import Program Settings")},

        // Replay
        {QStringLiteral("mnuLoadFile"), QStringLiteral("Load File"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
         [](TfrmMain &window, QAction &) {
             if (ReplayActions *replay = window.replayActions())
                 replay->LoadFile();
         }},
        {QStringLiteral("mnuPlay"), QStringLiteral("Play"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), replayCommand<&ReplayPlayer::togglePlay>, Check::None,
         {}, {}, false},
        {QStringLiteral("mnuPlaybackSpeed"), QStringLiteral("Speed"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), replayCommand<&ReplayPlayer::askSpeed>},
        {QStringLiteral("mnuCloseFile"), QStringLiteral("Close File"), QStringLiteral("mnuReplay"), {},
         replayCommand<&ReplayPlayer::closeFile>, Check::None, {}, {}, false},
        {QStringLiteral("mnuRemoteControl"), QStringLiteral("Remote Control (\u03b2eta)"),
         QStringLiteral("mnuReplay"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
         [](TfrmMain &window, QAction &) { window.mnuRemoteControlClick(); }},
        {QStringLiteral("mnuPlayUntil"), QStringLiteral("Play Until"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), replayCommand<&ReplayPlayer::askStopPoint>, Check::None,
         {}, QStringLiteral("Process replay file up to defined point."), false},
        {QStringLiteral("mnuJumpTo"), QStringLiteral("Jump To..."), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), replayCommand<&ReplayPlayer::askJumpTo>, Check::None,
         {}, QStringLiteral("Skip processing of file up to defined point."), false},
        {QStringLiteral("mnuDisableDB"), QStringLiteral("Disable DB"), QStringLiteral("mnuReplay"), {},
         [](TfrmMain &, QAction &item) { FeedCommands::DisableDB(item.isChecked()); }, Check::Off, {},
         QStringLiteral("Speeds up replay function by not logging results to session ABS file."), false},
        {QStringLiteral("mnuIgnoreNewSessionPrompt"), QStringLiteral("Ignore New Session Prompt"),
         QStringLiteral("mnuReplay"), {}, nullptr, Check::Off},

        // File, at its end
        {QStringLiteral("mnuGetEntryList"), QStringLiteral("Get Entry List"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.entryListCommands().getEntryList(MainForm.EntryListHost); }},
        {QStringLiteral("mnuSaveEntryList"), QStringLiteral("Save Entry List"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.entryListCommands().saveEntryList(true); }},
        {QStringLiteral("mnuUploadLogfile"), QStringLiteral("Upload Logfile"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_U), [](TfrmMain &window, QAction &) { window.mnuUploadLogfileClick(); }},
        {QStringLiteral("mnuExit"), QStringLiteral("Exit"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.mnuExitClick(); }},

        // Help
        {QStringLiteral("mnuInsertMessage"), QStringLiteral("Insert Message"), QStringLiteral("mnuHelp"),
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
         [](TfrmMain &window, QAction &) {
             if (FeedCommands *commands = window.feedCommands())
                 commands->InsertMessage();
         }},
        {QStringLiteral("mnuOpenAllPopups"), QStringLiteral("Open all popups"), QStringLiteral("mnuHelp"), {},
         [](TfrmMain &window, QAction &) { window.OpenAllPopups(); }},
        {QStringLiteral("mnuRecalculatePasses"), QStringLiteral("Recalculate Passes"), QStringLiteral("mnuHelp"), {},
         [](TfrmMain &window, QAction &) {
             if (SessionDataCommands *commands = window.sessionDataCommands())
                 commands->recalculatePasses();
         }},
        {QStringLiteral("mnuPackageAndSend"), QStringLiteral("Package and Send configuration and log files"),
         QStringLiteral("mnuHelp"), {}, [](TfrmMain &window, QAction &) { window.PackageAndSendFiles(); }},
        {QStringLiteral("mnuLaunchWebSite"), QStringLiteral("Web Site"), QStringLiteral("mnuHelp"), {},
         openHelpLink<HelpLink::WebSite>},
        {QStringLiteral("mnuLaunchMaps"), QStringLiteral("Maps"), QStringLiteral("mnuHelp"), {},
         openHelpLink<HelpLink::Maps>},
        {QStringLiteral("mnuLaunchLogfiles"), QStringLiteral("Replay Files"), QStringLiteral("mnuHelp"), {},
         openHelpLink<HelpLink::ReplayFiles>},
        {QStringLiteral("mnuLaunchDocumentation"), QStringLiteral("Documentation"), QStringLiteral("mnuHelp"), {},
         openHelpLink<HelpLink::Documentation>},
        {QStringLiteral("mnuResetWindowLocations"), QStringLiteral("Reset Window Locations"),
         QStringLiteral("mnuTest"), {}, [](TfrmMain &window, QAction &) { window.updateWindowLocations(); }},
        {QStringLiteral("mnuUseThread"), QStringLiteral("Use ProcessInputThread"), QStringLiteral("mnuTest"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuDisplayRenderTimes"), QStringLiteral("Display Render Times"),
         QStringLiteral("mnuTest"), {}, nullptr, Check::Off},

        // Items of the menu bar itself
        {QStringLiteral("mnuMinimize"), QStringLiteral("Minimize"), {}, {},
         [](TfrmMain &window, QAction &) { window.showMinimized(); }},
        {QStringLiteral("mnuDisableDocking"), QStringLiteral("Docking Locked"), {}, QKeySequence(Qt::CTRL | Qt::Key_D),
         [](TfrmMain &window, QAction &item) { window.mnuDisableDockingClick(item); }, Check::On},

        // Results grid popup
        {QStringLiteral("mnuSessionTime"), QStringLiteral("Session Time"), QStringLiteral("ppmSessionResults"), {},
         toggleOption, Check::Off, {}, QStringLiteral("Display Session Time instead of Elapsed Time")},
        {QStringLiteral("mnuSortbyQRank"), QStringLiteral("Sort by QRank"), QStringLiteral("ppmSessionResults"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuSortByQRankPlus"), QStringLiteral("Sort by QRank+"),
         QStringLiteral("ppmSessionResults"), {}, nullptr, Check::Off},
        {QStringLiteral("mnuEditColumn"), QStringLiteral("Edit Column"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.EditColumn(); }},
        {QStringLiteral("mnuAddColumn"), QStringLiteral("Insert Column"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.InsertColumn(); }},
        {QStringLiteral("mnuDeleteColumn"), QStringLiteral("Delete Column"), QStringLiteral("ppmSessionResults"),
         {}, [](TfrmMain &window, QAction &) { window.DeleteColumn(); }},
        {QStringLiteral("mnuSortColumnTitles"), QStringLiteral("Sort Column Titles"),
         QStringLiteral("ppmSessionResults"), {}, nullptr, Check::Off},
        {QStringLiteral("mnuResultsFont"), QStringLiteral("Font"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.setResultsFont(); }},
        {QStringLiteral("mnuResultsShowAsSpeed"), QStringLiteral("Show As Speed"),
         QStringLiteral("ppmSessionResults"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuFullName"), QStringLiteral("Full Name"), QStringLiteral("ppmSessionResults"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuSortByNTR"), QStringLiteral("Sort By Non-Tow Rank"), QStringLiteral("ppmSessionResults"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuIncludeTowCar"), QStringLiteral("Include Tow Car"), QStringLiteral("ppmSessionResults"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuLTR_AverageLap"), QStringLiteral("Average Lap"), QStringLiteral("mnuLapTimeRemaining"),
         {}, toggleOption, Check::On, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_BestLap"), QStringLiteral("Best Lap"), QStringLiteral("mnuLapTimeRemaining"), {},
         toggleOption, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_LastLap"), QStringLiteral("Last Lap"), QStringLiteral("mnuLapTimeRemaining"), {},
         toggleOption, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_P1AverageLap"), QStringLiteral("P1 Average Lap"),
         QStringLiteral("mnuLapTimeRemaining"), {}, toggleOption, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_P1BestLap"), QStringLiteral("P1 Best Lap"), QStringLiteral("mnuLapTimeRemaining"),
         {}, toggleOption, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_P1LastLap"), QStringLiteral("P1 Last Lap"), QStringLiteral("mnuLapTimeRemaining"),
         {}, toggleOption, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuGap2UsLaps"), QStringLiteral("Laps"), QStringLiteral("mnuGap2Us"), {}, toggleOption,
         Check::Off},
        {QStringLiteral("mnuGap2UsCompareElapsedTime"), QStringLiteral("Compare ElapsedTime"),
         QStringLiteral("mnuGap2Us"), {}, toggleOption, Check::On, QStringLiteral("Gap2UsType")},
        {QStringLiteral("mnuGap2UsCalculateLaptimes"), QStringLiteral("Calculate w/Laptimes"),
         QStringLiteral("mnuGap2Us"), {}, toggleOption, Check::Off, QStringLiteral("Gap2UsType")},

        // Live sections popup
        {QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), QStringLiteral("ppmLiveSections"), {},
         [](TfrmMain &window, QAction &) { window.mnuHideColumnClick(); }},
        {QStringLiteral("mnuTelemetry"), QStringLiteral("Telemetry Fields"), QStringLiteral("ppmLiveSections"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuResetonNewSession"), QStringLiteral("Reset on NewSession"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuLiveSectionsExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        // The live sections page follows these commands by their triggers.
        {QStringLiteral("mnuResetLiveSectionColumns"), QStringLiteral("Reset Columns"), QStringLiteral("ppmLiveSections")},
        {QStringLiteral("mnuResetSectionColumns"), QStringLiteral("Reset Section Columns"),
         QStringLiteral("ppmLiveSections")},
        {QStringLiteral("mnuShowColumnAsSpeed"), QStringLiteral("Show Column as Speed"),
         QStringLiteral("ppmLiveSections")},

        // Announcement popup
        {QStringLiteral("mnuMonitorSteering"), QStringLiteral("Monitor Steering"),
         QStringLiteral("ppmAnnouncements"), {}, nullptr, Check::Off},
    } + PopUpMenuItems() + TelemetryMenuItems() + ResultsCommandItems();
    return items;
}
