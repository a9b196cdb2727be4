/*
 * Holds the two tables the main window's menus are built from, and the small adapters that link a
 * row to the code it runs. MainMenu's constructor takes both lists as its default arguments, and a
 * click on a built item calls the function pointer in that item's row with the window and the
 * clicked action. A handler keeps no state: it asks the window for the object that does the work,
 * or uses the session globals and static functions, at the moment of the click. The lists are each
 * assembled once, on first use, with rows from other parts of the program appended at the end.
 */
#include "common/HelpLinks.h"
#include "input/FeedCommands.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "input/ReplayPlayer.h"
#include "input/SnapshotCommands.h"
#include "mainwindow/ColorListPicture.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/EntryListCommands.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/ResultsCommandItems.h"
#include "mainwindow/ReplayActions.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/TelemetryCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/CarEstimates.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QDesktopServices>

// The main window's menus and items, the whole tree. Later windows add their rows here; an item's name is its
// settings key and the name other windows ask for it by. A command whose window does not exist yet is a row
// without a handler: it shows disabled until its window fills the handler in.

namespace {

using Check = MenuItemSpec::Check;

// The common handler for option items: one function serves many rows, since the clicked item
// arrives as an argument and nothing about a single option is written here. A row uses it when the
// click needs no more than the window's general treatment of a toggled option. A row whose option
// calls for its own work names another handler instead, as mnuHideTrackmap and mnuDarkTheme do.
void toggleOption(TfrmMain &window, QAction &item)
{
    // By the time this runs the check has already flipped, so the state read from the item is the
    // new one: mnuShadeRows starts checked, and its first click arrives here unchecked. Setting or
    // inverting the check again at this point would undo the user's click. The item goes along as
    // a pointer because it is the only thing that tells the window which option changed.
    window.toggleMenuItem(&item);
}

// A command of the replay player, once it exists.
template <void (ReplayPlayer::*command)()> void replayCommand(TfrmMain &window, QAction &)
{
    // The player is asked for at the click and not when the table is built, because the table is
    // shared static data that knows no window. While the window has no player the pointer is null
    // and the click does nothing. The command is a template argument because a MenuHandler is a
    // plain function pointer with no room for a captured value: togglePlay and askSpeed each give
    // a separate function, and each of those fits the handler column.
    if (ReplayPlayer *player = window.replayPlayer())
        (player->*command)();
}

// Commands on the session data and its snapshots, once the database exists.
template <bool (SessionDataCommands::*command)()> void sessionDataCommand(TfrmMain &window, QAction &)
{
    // The command's bool result is dropped, so the menu does not react to a false. Only a member
    // without parameters that returns bool fits the template: newDatabase, restoreSession and
    // copyDatabase are passed this way. A command with another signature needs a lambda in its
    // row, and that lambda has to repeat this null test, because the window may not hold the
    // object yet when the item is clicked.
    if (SessionDataCommands *commands = window.sessionDataCommands())
        (commands->*command)();
}

// Opens a page of the web site set in [Links] Host of the main settings, or says which key to set.
template <HelpLink link> void openHelpLink(TfrmMain &, QAction &)
{
    // Starts empty and is passed by address, so that OpenHelpLink can leave the reason in it. It
    // is shown only when the call returns false; after a success whatever it holds is ignored. The
    // link is a template argument, so the four help rows need no table from item to page: each row
    // names its own instantiation, and neither the window nor the item is used.
    QString message;
    // The host is read from MainForm at each click, so a changed setting counts from the next
    // click without building the menus again. The opening itself is handed in as a callback that
    // returns what QDesktopServices::openUrl returned, which keeps the desktop call out of
    // OpenHelpLink and lets it learn whether the page could be handed over. The negation matters:
    // the dialog belongs to the false result, and without it each page opened would be followed by
    // a message box.
    if (!OpenHelpLink(link, MainForm.LinksHost, [](const QUrl &url) { return QDesktopServices::openUrl(url); },
                      &message))
        Dialogs::current().showMessage(message);
}

// The same bridge for the snapshot commands that take no argument: loading a session, and saving
// and loading telemetry. Saving a session cannot go through it, because saveSession is called with
// an argument and a default argument is not part of a member's type, so a pointer to it would not
// match the bool() asked for here. That row carries a lambda instead.
template <bool (SnapshotCommands::*command)()> void snapshotCommand(TfrmMain &window, QAction &)
{
    // Fetching and testing in one condition keeps the pointer inside the branch where it is known
    // to be set. The window may answer null, and then the click ends without an effect or a
    // message. The returned bool is not looked at, so any report to the user on a failed load or
    // save has to come from the command itself and cannot be added by the table.
    if (SnapshotCommands *commands = window.snapshotCommands())
        (commands->*command)();
}

// A command of the main window itself.
template <void (TfrmMain::*command)()> void windowCommand(TfrmMain &window, QAction &)
{
    (window.*command)();
}

// A command of the main window that wants to know the item it was clicked from.
template <void (TfrmMain::*command)(QAction *)> void itemCommand(TfrmMain &window, QAction &item)
{
    (window.*command)(&item);
}

// "Load" and the six layout items: the template the item names, or a file chosen.
void loadTemplate(TfrmMain &window, QAction &item)
{
    // Seven rows end here. "Load" is a plain command without a check, while the six layouts are
    // check items of the group "Layouts", so when one of them gets here it is already the checked
    // one and the group has unchecked the previous layout. The window tells the cases apart by the
    // item alone. A new layout therefore needs the group in its row as well as this handler, or
    // two layouts could be checked at once.
    window.LoadTemplate(&item);
}

} // namespace

// Gives the menus in the order they are listed, and each submenu here stands below the menu it
// hangs in: mnuFile comes before mnuNew and mnuSave, and ppmSessionResults before mnuClasses,
// mnuLapTimeRemaining and mnuGap2Us. Keep that order when adding a row, so that a parent is known
// before its child asks for it. A parent is matched by its exact object name and not by its
// caption, which matters for the two menus that are both captioned "Classes".
const QList<MenuSpec> &MainMenus()
{
    // A static local is filled on the first call, by one thread even if several arrive together,
    // and stays until the program ends. TelemetryMenus() thus runs once, and it must not call
    // MainMenus() itself, since entering this initialisation a second time is undefined. The type
    // is spelled out before the brace because a bare braced list cannot be the left side of a +.
    // The title mnemonics here are F, P, M, L, O, D, A and H: a new title needs a letter outside
    // these, and also not C, which Configuration takes as Alt+C.
    static const QList<MenuSpec> menus = QList<MenuSpec>{
        {QStringLiteral("mnuFile"), QStringLiteral("&File"), {}},
        {QStringLiteral("mnuNew"), QStringLiteral("New"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuSave"), QStringLiteral("Save"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuPopUps"), QStringLiteral("&PopUps"), {}},
        // A title's mnemonic stays off the items' Alt+letter keys (Alt+T, Alt+W, Alt+R): a key that two
        // shortcuts claim does nothing.
        {QStringLiteral("mnuTelemetryPopup"), QStringLiteral("Tele&metry"), {}},
        {QStringLiteral("mnuLayout"), QStringLiteral("&Layout"), {}},
        {QStringLiteral("mnuOptions"), QStringLiteral("&Options"), {}},
        {QStringLiteral("mnuTrackStatus"), QStringLiteral("Track Status"), QStringLiteral("mnuOptions")},
        {QStringLiteral("mnuWindows"), QStringLiteral("Win&dows"), {}},
        {QStringLiteral("mnuReplay"), QStringLiteral("Repl&ay"), {}},
        {QStringLiteral("mnuHelp"), QStringLiteral("&Help"), {}},
        {QStringLiteral("mnuTest"), QStringLiteral("Test Options"), QStringLiteral("mnuHelp")},
        // Context menus of the results grid, the live sections grid, the best splits grid and the
        // announcement list.
        {QStringLiteral("ppmSessionResults"), QString(), QStringLiteral("popup")},
        {QStringLiteral("ppmLiveSections"), QString(), QStringLiteral("popup")},
        {QStringLiteral("mnuLiveSectionClasses"), QStringLiteral("Classes"),
         QStringLiteral("ppmLiveSections")},
        {QStringLiteral("mnuDelta"), QStringLiteral("Delta"), QStringLiteral("ppmLiveSections")},
        {QStringLiteral("mnuClasses"), QStringLiteral("Classes"), QStringLiteral("ppmSessionResults")},
        {QStringLiteral("mnuLapTimeRemaining"), QStringLiteral("Lap Time Remaining"),
         QStringLiteral("ppmSessionResults")},
        {QStringLiteral("mnuGap2Us"), QStringLiteral("Gap2Us"), QStringLiteral("ppmSessionResults")},
        {QStringLiteral("ppmFastestSplits"), QString(), QStringLiteral("popup")},
        {QStringLiteral("ppmAnnouncements"), QString(), QStringLiteral("popup")},
    } + TelemetryMenus();
    // The reference points at the static list, so it stays valid after the call and can serve as a
    // default argument of MainMenu. A caller gets the same rows each time and cannot alter them
    // through it. A menu that depends on something learned later does not belong in this list,
    // because the rows are fixed from the first call on.
    return menus;
}

// Rows are filled by position: name, caption, parent, shortcut, handler, check, group, hint,
// enabled. To reach a late field the ones before it have to be written out, so the end of mnuPlay,
// "Check::None, {}, {}, false", means no check, no group, no hint, and disabled until a file is
// loaded. Group and hint are both strings and stand side by side: a hint put one place too early
// still compiles, but it becomes the name of a radio group and the item loses its hint.
const QList<MenuItemSpec> &MainMenuItems()
{
    // The handler and check columns have to be read together. A null handler with Check::None is a
    // disabled command, while a null handler with Check::Off or On, as in mnuSortScoreboard or
    // mnuHeatMap, is a working option that only holds its state for code that reads the check.
    // Names must be unique and match to the letter, since a lookup is case-sensitive and returns
    // one action: "Exclude Other Classes" appears twice as a caption, but under two names.
    // Handlers written as lambdas cannot capture, or they would not convert to MenuHandler.
    static const QList<MenuItemSpec> items = QList<MenuItemSpec>{
        // File
        {QStringLiteral("mnuConfig"), QStringLiteral("Configuration"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::ALT | Qt::Key_C), windowCommand<&TfrmMain::ConfigurationDialog>},
        {QStringLiteral("mnuConnecttoTimingScoring"), QStringLiteral("Connect T&&S"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::SHIFT | Qt::Key_F10),
         [](TfrmMain &window, QAction &item) {
             // The check has flipped before the handler runs, so isChecked() is the state the user
             // wants and not the old one. The item starts off: the first click calls
             // ConnectToTimingScoring(true, true), the next one (false, true). One row therefore
             // covers both directions, and the second argument stays true in either. The double
             // ampersand in the caption is needed to show "T&S"; a single one would be taken as a
             // mnemonic mark and disappear.
             if (FeedCommands *commands = window.feedCommands())
                 commands->ConnectToTimingScoring(item.isChecked(), true);
         },
         Check::Off},
        {QStringLiteral("mnuUrvoWebSocket"), QStringLiteral("Urvo WebSocket"), QStringLiteral("mnuFile"), {}, nullptr,
         Check::Off},
        {QStringLiteral("mnuOdranBridge"), QStringLiteral("Odran Bridge"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_F10), [](TfrmMain &window, QAction &) { window.toggleOdranBridge(); }},
        {QStringLiteral("mnuNewSession"), QStringLiteral("Session"), QStringLiteral("mnuNew"),
         QKeySequence(Qt::CTRL | Qt::Key_N),
         [](TfrmMain &window, QAction &) {
             // A new session is cleared through the input pass, whereas "Database" just below goes
             // through the session data commands, so the two items of the New menu depend on
             // different objects and one may be available before the other. With no input pass yet
             // the click does nothing. The handler takes no notice of the item, because this is a
             // plain command whose only input is the window.
             if (InputPass *pass = window.inputPass())
                 pass->clearData();
         }},
        {QStringLiteral("mnuNewDatabase"), QStringLiteral("Database"), QStringLiteral("mnuNew"), {},
         sessionDataCommand<&SessionDataCommands::newDatabase>},
        {QStringLiteral("mnuNewLogfile"), QStringLiteral("Logfile"), QStringLiteral("mnuNew"), {},
         [](TfrmMain &window, QAction &) {
             // LiveSessionInfo can be used without a capture because it is a global, and it is
             // read at the click, so the new log file is started with the session as it stands
             // then and not as it was when the menus were built. The same holds for the rows that
             // pass LiveCompetitors or Track: they act on the one live model whichever window the
             // handler was given, and only this row has to test for the feed object first.
             if (FeedCommands *commands = window.feedCommands())
                 commands->NewLogfile(LiveSessionInfo);
         }},
        {QStringLiteral("mnuNewTrack"), QStringLiteral("Track"), QStringLiteral("mnuNew"), {},
         windowCommand<&TfrmMain::mnuNewTrackClick>},
        {QStringLiteral("mnuNewWeather"), QStringLiteral("Weather"), QStringLiteral("mnuNew"), {},
         windowCommand<&TfrmMain::mnuNewWeatherClick>},
        {QStringLiteral("mnuRelayServer"), QStringLiteral("Relay Server"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.toggleRelayServer(true); }, Check::Off},
        {QStringLiteral("mnuQuickPrint"), QStringLiteral("Quick Print"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { ShowPopUpWindow(window, QStringLiteral("frmQuickPrint")); }},
        {QStringLiteral("mnuPrintSetup"), QStringLiteral("Print Setup"), QStringLiteral("mnuFile"), {},
         windowCommand<&TfrmMain::PrintSetup>},
        {QStringLiteral("mnuImport"), QStringLiteral("Import"), QStringLiteral("mnuFile"), {},
         windowCommand<&TfrmMain::Import>},
        {QStringLiteral("mnuExportToExcel"), QStringLiteral("Export to Excel"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_E),
         [](TfrmMain &window, QAction &) { ShowPopUpWindow(window, QStringLiteral("frmExcelInterface")); }},
        {QStringLiteral("mnuGetSession"), QStringLiteral("Get Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_G), [](TfrmMain &window, QAction &) { window.mnuGetSessionClick(); },
         Check::None, {}, QStringLiteral("Request Session Data from Server")},
        {QStringLiteral("mnuLoadStream"), QStringLiteral("Load Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_L), snapshotCommand<&SnapshotCommands::loadSession>},
        {QStringLiteral("mnuRestoreSession"), QStringLiteral("Restore Session"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_R), sessionDataCommand<&SessionDataCommands::restoreSession>, Check::None,
         {}, QStringLiteral("Restore stints and pit stops")},
        {QStringLiteral("mnuSaveStream"), QStringLiteral("Save Session"), QStringLiteral("mnuSave"),
         QKeySequence(Qt::CTRL | Qt::Key_S),
         [](TfrmMain &window, QAction &) {
             // Written as a lambda because the call carries an argument, which snapshotCommand has
             // no place for; the null test is repeated here for the same reason it stands there.
             // The entry list rows further down look alike but need no test: entryListCommands()
             // is used as an object with a dot, so the window has one to give at any time, while
             // snapshotCommands() returns a pointer that may be null.
             if (SnapshotCommands *commands = window.snapshotCommands())
                 commands->saveSession(true);
         }},
        {QStringLiteral("mnuSaveSettings"), QStringLiteral("Save Settings"), QStringLiteral("mnuSave"), {},
         [](TfrmMain &window, QAction &) { window.saveProgramSettings(); }},
        {QStringLiteral("mnuSaveEntryList"), QStringLiteral("Save Entry List"), QStringLiteral("mnuSave"), {},
         [](TfrmMain &window, QAction &) { window.entryListCommands().saveEntryList(true); }},
        {QStringLiteral("mnuGetEntryList"), QStringLiteral("Get Entry List"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.entryListCommands().getEntryList(MainForm.EntryListHost); }},
        {QStringLiteral("mnuReset"), QStringLiteral("Reset"), QStringLiteral("mnuFile"), {},
         windowCommand<&TfrmMain::mnuResetClick>, Check::None, {},
         QStringLiteral("Restart the display refresh after an error")},
        {QStringLiteral("mnuRefresh"), QStringLiteral("Refresh"), QStringLiteral("mnuFile"), QKeySequence(Qt::Key_F5),
         [](TfrmMain &window, QAction &) { window.refreshGrids(false); }},
        {QStringLiteral("mnuRefreshAll"), QStringLiteral("Refresh All"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_F5), [](TfrmMain &window, QAction &) { window.refreshGrids(true); },
         Check::None, {}, QStringLiteral("Reset Results Columns")},
        {QStringLiteral("mnuUnstickCars"), QStringLiteral("Unstick Cars"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &, QAction &) { UnstickCars(LiveCompetitors, Track); }},
        {QStringLiteral("mnuCopyDatabase"), QStringLiteral("Copy Database"), QStringLiteral("mnuFile"), {},
         sessionDataCommand<&SessionDataCommands::copyDatabase>},
        {QStringLiteral("mnuUploadLogfile"), QStringLiteral("Upload Logfile"), QStringLiteral("mnuFile"),
         QKeySequence(Qt::CTRL | Qt::Key_U), [](TfrmMain &window, QAction &) { window.mnuUploadLogfileClick(); }},
        {QStringLiteral("mnuLoadSettings"), QStringLiteral("Load Settings"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &item) { window.LoadSettings(&item); }},
        // The time cards build their tables in memory: there is no table in the database to create, and the
        // item, kept for users who look for it, changes nothing.
        {QStringLiteral("mnuCreateTimeCardtable"), QStringLiteral("Create TimeCard table"),
         QStringLiteral("mnuFile"), {}, [](TfrmMain &, QAction &) {}},
        {QStringLiteral("mnuExit"), QStringLiteral("Exit"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.mnuExitClick(); }},

        // Telemetry
        {QStringLiteral("mnuLogTelemetry"), QStringLiteral("Log Telemetry"), QStringLiteral("mnuTelemetryPopup"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuSaveTelemetry"), QStringLiteral("Save Telemetry"), QStringLiteral("mnuTelemetryPopup"),
         {}, snapshotCommand<&SnapshotCommands::saveTelemetry>},
        {QStringLiteral("mnuLoadTelemetry"), QStringLiteral("Load Telemetry"), QStringLiteral("mnuTelemetryPopup"),
         {}, snapshotCommand<&SnapshotCommands::loadTelemetry>},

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
        {QStringLiteral("mnuExportSettings"), QStringLiteral("Export Settings"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.mnuExportSettingsClick(); }, Check::None, {},
         QStringLiteral("Export Settings")},
        {QStringLiteral("mnuImportSettings"), QStringLiteral("Import Settings"), QStringLiteral("mnuLayout"), {},
         [](TfrmMain &window, QAction &) { window.mnuImportSettingsClick(); }, Check::None, {},
         QStringLiteral("Import Program Settings")},
        {QStringLiteral("mnuDarkTheme"), QStringLiteral("Dark Theme"), QStringLiteral("mnuLayout"), {},
         itemCommand<&TfrmMain::toggleDarkTheme>, Check::Off},
        {QStringLiteral("mnuResetFonts"), QStringLiteral("Reset Fonts"), QStringLiteral("mnuLayout"), {},
         windowCommand<&TfrmMain::ResetFonts>},

        // Options: the option items; the code each steers reads its check.
        {QStringLiteral("mnuShowMinutes"), QStringLiteral("m:ss.nnn"), QStringLiteral("mnuOptions"), {}, toggleOption,
         Check::On},
        {QStringLiteral("mnuShadeRows"), QStringLiteral("Shade Rows"), QStringLiteral("mnuOptions"), {}, toggleOption,
         Check::On},
        {QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Rows"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuGridborders"), QStringLiteral("Grid borders"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuUseAlternateSectionNames"), QStringLiteral("Use Alternate Section Names"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuDeltaPercentage"), QStringLiteral("Delta %"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuSectionRankByPercent"), QStringLiteral("Section Rank By %"), QStringLiteral("mnuOptions"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuMetric"), QStringLiteral("Metric (L, Km)"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuTimeDistanceRace"), QStringLiteral("Time/Distance Race"), QStringLiteral("mnuOptions"),
         {}, toggleOption, Check::On, QStringLiteral("RaceLength")},
        {QStringLiteral("mnuDistanceRace"), QStringLiteral("Distance Race"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off, QStringLiteral("RaceLength")},
        {QStringLiteral("mnuTimedRace"), QStringLiteral("Timed Race"), QStringLiteral("mnuOptions"), {}, toggleOption,
         Check::Off, QStringLiteral("RaceLength")},
        {QStringLiteral("mnuUseIndividualMaxLaps"), QStringLiteral("Use Individual MaxLaps"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuCombineQ"), QStringLiteral("Combine Q Sessions"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuTowFilter"), QStringLiteral("Tow Filter"), QStringLiteral("mnuOptions"), {}, toggleOption,
         Check::Off},
        {QStringLiteral("mnuHideInactive"), QStringLiteral("Hide Inactive"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuUpdateLineChart"), QStringLiteral("Update LineChart"), QStringLiteral("mnuOptions"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuHideFastestSplits"), QStringLiteral("Hide Fastest Splits"), QStringLiteral("mnuOptions"),
         {}, windowCommand<&TfrmMain::pnlSplitsResize>, Check::Off},
        {QStringLiteral("mnuSortScoreboard"), QStringLiteral("Sort Scoreboard"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuLiveGapOnTrack"), QStringLiteral("LiveGapOnTrack"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuIgnoreXElapsedTIme"), QStringLiteral("Ignore $X ElapsedTime"),
         QStringLiteral("mnuOptions"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuMergePitLane"), QStringLiteral("Merge Pit Lane"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off, {}, QStringLiteral("Treat Pit Lane as single section, sort cars using Pit In Time")},
        {QStringLiteral("mnuMonitorDataFeed"), QStringLiteral("Monitor Data Feed"), QStringLiteral("mnuOptions"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuResetFlagTimesonFirstFlag"), QStringLiteral("Reset Flag Times on First Flag"),
         QStringLiteral("mnuOptions"), {}, nullptr, Check::Off, {},
         QStringLiteral("Reset Flag Times when track transitions from UNFLAGGED or CHECKERED to GREEN/YELLOW/RED "
                        "flag.")},
        {QStringLiteral("mnuBasicCSV"), QStringLiteral("Basic CSV"), QStringLiteral("mnuOptions"), {}, nullptr,
         Check::Off},
        {QStringLiteral("mnuFilterSession"), QStringLiteral("Filter Session"), QStringLiteral("mnuOptions"), {},
         [](TfrmMain &window, QAction &item) {
             // The text that SetSessionCode returns becomes the item's caption, so after a click
             // the menu shows that answer in place of "Filter Session". Other code must therefore
             // find this item by its object name, which does not change, and must not compare
             // captions. Without a feed object both steps are skipped and the caption stays as it
             // was. This is a command and not a check item, so the caption is the only thing the
             // handler changes on the item.
             if (FeedCommands *commands = window.feedCommands())
                 item.setText(commands->SetSessionCode(true));
         }},
        {QStringLiteral("mnuSetFuelEconomy"), QStringLiteral("Set Fuel Economy"), QStringLiteral("mnuOptions"), {},
         windowCommand<&TfrmMain::SetFuelEconomy>},
        {QStringLiteral("mnuOverRideAverageLaptime"), QStringLiteral("OverRide Average Laptime"),
         QStringLiteral("mnuOptions"), {}, itemCommand<&TfrmMain::mnuOverRideAverageLaptimeClick>},
        {QStringLiteral("mnuCalculateQRollingLapAverage"), QStringLiteral("Calculate Q Rolling Lap Average"),
         QStringLiteral("mnuOptions"), {}, windowCommand<&TfrmMain::mnuCalculateQRollingLapAverageClick>, Check::Off},
        {QStringLiteral("mnuHideAllCars"), QStringLiteral("Hide All Cars"), QStringLiteral("mnuOptions"), {},
         [](TfrmMain &, QAction &) { FeedCommands::HideAllCars(LiveCompetitors); }},
        {QStringLiteral("mnuValidateTimelines"), QStringLiteral("Validate Timelines"), QStringLiteral("mnuOptions"),
         {}, windowCommand<&TfrmMain::mnuValidateTimelinesClick>, Check::Off, {},
         QStringLiteral("Validate timeline status")},
        {QStringLiteral("mnuValidateSections"), QStringLiteral("Validate Sections"), QStringLiteral("mnuOptions"), {},
         windowCommand<&TfrmMain::mnuValidateSectionsClick>},
        {QStringLiteral("mnuUpdateElapsedTime"), QStringLiteral("Update ElapsedTime"), QStringLiteral("mnuOptions"),
         {}, nullptr, Check::Off},

        // Options > Track Status: the flag set by hand until the feed sends the next. GREEN has no shortcut:
        // Ctrl+G belongs to Get Session.
        {QStringLiteral("mnuFlagYELLOW"), QStringLiteral("YELLOW"), QStringLiteral("mnuTrackStatus"),
         QKeySequence(Qt::CTRL | Qt::Key_Y), [](TfrmMain &, QAction &) { SetFlagYELLOW(); }},
        {QStringLiteral("mnuFlagGREEN"), QStringLiteral("GREEN"), QStringLiteral("mnuTrackStatus"), {},
         [](TfrmMain &, QAction &) { SetFlagGREEN(); }},

        // Replay
        {QStringLiteral("mnuLoadFile"), QStringLiteral("Load File"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
         [](TfrmMain &window, QAction &) {
             // Loading goes through ReplayActions, while playing, speed, closing and jumping go to
             // ReplayPlayer, so the two are tested separately. This row has to be enabled from the
             // start, because it is the way to the file that the disabled rows wait for: Play,
             // Close File, Play Until, Jump To and Disable DB end in false for that reason. Speed
             // has no such false and can be asked for with no file loaded, as long as the player
             // exists.
             if (ReplayActions *replay = window.replayActions())
                 replay->LoadFile();
         }},
        {QStringLiteral("mnuPlay"), QStringLiteral("Play"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), replayCommand<&ReplayPlayer::togglePlay>, Check::None, {},
         {}, false},
        {QStringLiteral("mnuPlaybackSpeed"), QStringLiteral("Speed"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), replayCommand<&ReplayPlayer::askSpeed>},
        {QStringLiteral("mnuCloseFile"), QStringLiteral("Close File"), QStringLiteral("mnuReplay"), {},
         replayCommand<&ReplayPlayer::closeFile>, Check::None, {}, {}, false},
        {QStringLiteral("mnuRemoteControl"), QStringLiteral("Remote Control (\u03b2eta)"),
         QStringLiteral("mnuReplay"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
         [](TfrmMain &window, QAction &) { window.mnuRemoteControlClick(); }},
        {QStringLiteral("mnuPlayUntil"), QStringLiteral("Play Until"), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), replayCommand<&ReplayPlayer::askStopPoint>, Check::None, {},
         QStringLiteral("Process replay file up to defined point."), false},
        {QStringLiteral("mnuJumpTo"), QStringLiteral("Jump To..."), QStringLiteral("mnuReplay"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), replayCommand<&ReplayPlayer::askJumpTo>, Check::None, {},
         QStringLiteral("Skip processing of file up to defined point."), false},
        {QStringLiteral("mnuDisableDB"), QStringLiteral("Disable DB"), QStringLiteral("mnuReplay"), {},
         [](TfrmMain &, QAction &item) { FeedCommands::DisableDB(item.isChecked()); }, Check::Off, {},
         QStringLiteral("Speeds up replay function by not logging results to session ABS file."), false},
        {QStringLiteral("mnuIgnoreNewSessionPrompt"), QStringLiteral("Ignore New Session Prompt"),
         QStringLiteral("mnuReplay"), {}, nullptr, Check::Off},

        // Help
        {QStringLiteral("mnuAbout"), QStringLiteral("About"), QStringLiteral("mnuHelp"), {},
         windowCommand<&TfrmMain::DisplayAbout>},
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
        {QStringLiteral("mnuInsertMessage"), QStringLiteral("Insert Message"), QStringLiteral("mnuHelp"),
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
         [](TfrmMain &window, QAction &) {
             // Needs a live FeedCommands object, as connecting, starting a log file and filtering
             // the session do, and does nothing while the window has none. HideAllCars and
             // DisableDB belong to the same class but are called on the class itself, so their
             // rows have no object to fetch and no null to test. DisableDB follows the check in
             // the way connecting does: its first click passes true, the second false.
             if (FeedCommands *commands = window.feedCommands())
                 commands->InsertMessage();
         }},
        {QStringLiteral("mnuCleanRegistry"), QStringLiteral("Clean Registry"), QStringLiteral("mnuHelp"), {},
         windowCommand<&TfrmMain::CleanRegistry>},
        {QStringLiteral("mnuOpenAllPopups"), QStringLiteral("Open all popups"), QStringLiteral("mnuHelp"), {},
         [](TfrmMain &window, QAction &) { window.OpenAllPopups(); }},
        {QStringLiteral("mnuRecalculatePasses"), QStringLiteral("Recalculate Passes"), QStringLiteral("mnuHelp"), {},
         [](TfrmMain &window, QAction &) {
             // Follows the same rule as the rows built with sessionDataCommand: the object is
             // fetched at the click, and a null one makes the click a no-op. The item sits in the
             // Help menu, yet it depends on the same object as New Database, Restore Session and
             // Copy Database, so a change to when the window creates that object affects all of
             // them together.
             if (SessionDataCommands *commands = window.sessionDataCommands())
                 commands->recalculatePasses();
         }},
        {QStringLiteral("mnuPopulateLapData"), QStringLiteral("Populate Lap Data"), QStringLiteral("mnuHelp"), {},
         windowCommand<&TfrmMain::PopulateLapData>},
        {QStringLiteral("mnuResetWindowLocations"), QStringLiteral("Reset Window Locations"),
         QStringLiteral("mnuTest"), {}, [](TfrmMain &window, QAction &) { window.updateWindowLocations(); }},
        {QStringLiteral("mnuFixMap"), QStringLiteral("Fix Map"), QStringLiteral("mnuTest"), {},
         [](TfrmMain &window, QAction &) { window.neighbours().primaryMap->FixMap(); }},
        {QStringLiteral("mnuRenderColorList"), QStringLiteral("Render ColorList"), QStringLiteral("mnuTest"), {},
         [](TfrmMain &, QAction &) { RenderColorList(); }},
        {QStringLiteral("mnuSetCurrentSection"), QStringLiteral("Set Current Section"), QStringLiteral("mnuTest"), {},
         windowCommand<&TfrmMain::mnuSetCurrentSectionClick>},
        {QStringLiteral("mnuSetFastLap"), QStringLiteral("Set Fast Lap"), QStringLiteral("mnuTest"), {},
         windowCommand<&TfrmMain::mnuSetFastLapClick>},
        {QStringLiteral("mnuTestProjLapTime"), QStringLiteral("Test ProjLapTime"), QStringLiteral("mnuTest"), {},
         windowCommand<&TfrmMain::mnuTestProjLapTimeClick>},
        {QStringLiteral("mnuUseThread"), QStringLiteral("Use ProcessInputThread"), QStringLiteral("mnuTest"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuDisplayRenderTimes"), QStringLiteral("Display Render Times"), QStringLiteral("mnuTest"),
         {}, nullptr, Check::Off},

        // Items of the menu bar itself
        {QStringLiteral("mnuMinimize"), QStringLiteral("Minimize"), {}, {},
         [](TfrmMain &window, QAction &) { window.showMinimized(); }},
        {QStringLiteral("mnuDisableDocking"), QStringLiteral("Docking Locked"), {},
         QKeySequence(Qt::CTRL | Qt::Key_D),
         [](TfrmMain &window, QAction &item) { window.mnuDisableDockingClick(item); }, Check::On},

        // Results grid popup
        {QStringLiteral("mnuEditColumn"), QStringLiteral("Edit Column"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.EditColumn(); }},
        {QStringLiteral("mnuAddColumn"), QStringLiteral("Insert Column"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.InsertColumn(); }},
        {QStringLiteral("mnuDeleteColumn"), QStringLiteral("Delete Column"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.DeleteColumn(); }},
        {QStringLiteral("mnuSortColumnTitles"), QStringLiteral("Sort Column Titles"),
         QStringLiteral("ppmSessionResults"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuResultsFont"), QStringLiteral("Font"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.setResultsFont(); }},
        {QStringLiteral("mnuAutoSizeResultsColumns1"), QStringLiteral("AutoSize Columns"),
         QStringLiteral("ppmSessionResults"), {}, windowCommand<&TfrmMain::AutoSizeResultsColumns1>},
        {QStringLiteral("mnuSetLapFactor"), QStringLiteral("Set Lap Factor"), QStringLiteral("ppmSessionResults"), {},
         windowCommand<&TfrmMain::SetLapFactor>},
        {QStringLiteral("mnuSessionTime"), QStringLiteral("Session Time"), QStringLiteral("ppmSessionResults"), {},
         toggleOption, Check::Off, {}, QStringLiteral("Display Session Time instead of Elapsed Time")},
        {QStringLiteral("mnuFullName"), QStringLiteral("Full Name"), QStringLiteral("ppmSessionResults"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuResultsShowAsSpeed"), QStringLiteral("Show As Speed"),
         QStringLiteral("ppmSessionResults"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuSortByNTR"), QStringLiteral("Sort By Non-Tow Rank"), QStringLiteral("ppmSessionResults"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuSortbyQRank"), QStringLiteral("Sort by QRank"), QStringLiteral("ppmSessionResults"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuSortByQRankPlus"), QStringLiteral("Sort By QRank+"), QStringLiteral("ppmSessionResults"),
         {}, itemCommand<&TfrmMain::setSortByQRankPlus>, Check::Off},
        {QStringLiteral("mnuIncludeTowCar"), QStringLiteral("Include Tow Car"), QStringLiteral("ppmSessionResults"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuFlipwithTrackMap"), QStringLiteral("Flip with Track Map"),
         QStringLiteral("ppmSessionResults"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuHeatMap"), QStringLiteral("Heat Map"), QStringLiteral("ppmSessionResults"), {}, nullptr,
         Check::Off, {}, QStringLiteral("Color Code Deltas")},
        {QStringLiteral("mnuLTR_AverageLap"), QStringLiteral("Average Lap"), QStringLiteral("mnuLapTimeRemaining"),
         {}, nullptr, Check::On, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_BestLap"), QStringLiteral("Best Lap"), QStringLiteral("mnuLapTimeRemaining"), {},
         nullptr, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_LastLap"), QStringLiteral("Last Lap"), QStringLiteral("mnuLapTimeRemaining"), {},
         nullptr, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_P1AverageLap"), QStringLiteral("P1 Average Lap"),
         QStringLiteral("mnuLapTimeRemaining"), {}, nullptr, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_P1BestLap"), QStringLiteral("P1 Best Lap"), QStringLiteral("mnuLapTimeRemaining"), {},
         nullptr, Check::Off, QStringLiteral("LapTimeRemaining")},
        {QStringLiteral("mnuLTR_P1LastLap"), QStringLiteral("P1 Last Lap"), QStringLiteral("mnuLapTimeRemaining"), {},
         nullptr, Check::Off, QStringLiteral("LapTimeRemaining")},

        // "Laps" never changes its own check: it follows only the settings file.
        {QStringLiteral("mnuGap2UsLaps"), QStringLiteral("Laps"), QStringLiteral("mnuGap2Us"), {},
         itemCommand<&TfrmMain::SetGap2UsType>, Check::Off},
        {QStringLiteral("mnuGap2UsCompareElapsedTime"), QStringLiteral("Compare ElapsedTime"),
         QStringLiteral("mnuGap2Us"), {}, itemCommand<&TfrmMain::SetGap2UsType>, Check::Off,
         QStringLiteral("Gap2UsType")},
        {QStringLiteral("mnuGap2UsCalculateLaptimes"), QStringLiteral("Calculate w/Laptimes"),
         QStringLiteral("mnuGap2Us"), {}, itemCommand<&TfrmMain::SetGap2UsType>, Check::On,
         QStringLiteral("Gap2UsType")},

        // Live sections popup
        {QStringLiteral("mnuFreezeColumns"), QStringLiteral("Freeze Columns"), QStringLiteral("ppmLiveSections"), {},
         windowCommand<&TfrmMain::FreezeColumns>},
        {QStringLiteral("mnuSetLiveSectionFont"), QStringLiteral("Font"), QStringLiteral("ppmLiveSections"), {},
         windowCommand<&TfrmMain::SetLiveSectionsFont>},
        {QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), QStringLiteral("ppmLiveSections"), {},
         [](TfrmMain &window, QAction &) { window.mnuHideColumnClick(); }},
        {QStringLiteral("mnuSnTn"), QStringLiteral("Track Sections (Sn/Tn)"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuIn"), QStringLiteral("Intermediates (In)"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuLn"), QStringLiteral("Logical Sections (Ln)"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuPn"), QStringLiteral("Pit Sections (Pn/Pxx)"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuSpeedSections"), QStringLiteral("Speed Sections (SPn)"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuCustomSections"), QStringLiteral("Custom Sections"), QStringLiteral("ppmLiveSections"),
         {}, toggleOption, Check::Off},
        {QStringLiteral("mnuTelemetry"), QStringLiteral("Telemetry Fields"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuBasicFieldsOnly"), QStringLiteral("Basic Fields Only"), QStringLiteral("ppmLiveSections"),
         {}, toggleOption, Check::On},
        {QStringLiteral("mnuResetonNewSession"), QStringLiteral("Reset on NewSession"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuShowAllLiveSections"), QStringLiteral("Show All Cars"), QStringLiteral("ppmLiveSections"),
         {}, toggleOption, Check::On},
        {QStringLiteral("mnuLiveSectionsExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuResetLiveSectionColumns"), QStringLiteral("Reset Columns"),
         QStringLiteral("ppmLiveSections"), {}, windowCommand<&TfrmMain::ResetLiveSectionColumns>},
        {QStringLiteral("mnuResetSectionColumns"), QStringLiteral("Reset Section Columns"),
         QStringLiteral("ppmLiveSections"), {}, windowCommand<&TfrmMain::ResetSectionColumns>},
        {QStringLiteral("mnuShowColumnAsSpeed"), QStringLiteral("Show Column as Speed"),
         QStringLiteral("ppmLiveSections"), {}, windowCommand<&TfrmMain::ShowColumnAsSpeed>},
        {QStringLiteral("mnuAllAsSpeed"), QStringLiteral("Show as Speed"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuHideDeltas"), QStringLiteral("Hide Deltas"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::On},
        {QStringLiteral("mnuOnlyDeltas"), QStringLiteral("Only Deltas"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuClearSectionsonNewLap"), QStringLiteral("ClearSectionsOnNewLap"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuHideSections"), QStringLiteral("Hide Sections"), QStringLiteral("ppmLiveSections"), {},
         toggleOption, Check::Off},
        {QStringLiteral("mnuLiveSectionsByTrackPosition"), QStringLiteral("Live Sections By Track Position"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuLiveSectionsbyProjRank"), QStringLiteral("Live Sections by ProjRank"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::Off},
        {QStringLiteral("mnuOnTrackOnly"), QStringLiteral("On Track Only"), QStringLiteral("ppmLiveSections"), {},
         nullptr, Check::Off},
        {QStringLiteral("mnuUseProjTimeForP1"), QStringLiteral("\u00b1 P1 = Proj - P1 Time"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuIncludeProjTimes"), QStringLiteral("P+ Include Proj. Times"),
         QStringLiteral("ppmLiveSections"), {}, toggleOption, Check::On},
        {QStringLiteral("mnuVsBS"), QStringLiteral("Delta vs BestSplits"), QStringLiteral("mnuDelta"), {},
         toggleOption, Check::Off, QStringLiteral("DeltaReference")},
        {QStringLiteral("mnuVsBL"), QStringLiteral("Delta vs Best Lap"), QStringLiteral("mnuDelta"), {}, toggleOption,
         Check::On, QStringLiteral("DeltaReference")},
        {QStringLiteral("mnuVsP1"), QStringLiteral("Delta vs P1 Lap"), QStringLiteral("mnuDelta"), {}, toggleOption,
         Check::Off, QStringLiteral("DeltaReference")},
        {QStringLiteral("mnuVsCarBestSplits"), QStringLiteral("Delta vs Car BestSplits"), QStringLiteral("mnuDelta"),
         {}, toggleOption, Check::Off, QStringLiteral("DeltaReference")},
        {QStringLiteral("mnuvsCarBestLap"), QStringLiteral("Delta vs Car Best Lap"), QStringLiteral("mnuDelta"), {},
         toggleOption, Check::Off, QStringLiteral("DeltaReference")},

        // Best splits popup
        {QStringLiteral("mnuvsOptimal"), QStringLiteral("vs Session Optimal"), QStringLiteral("ppmFastestSplits"), {},
         windowCommand<&TfrmMain::SetupFastestSplitsColumns>, Check::On, QStringLiteral("SplitsReference")},
        {QStringLiteral("mnuvsP1Optimal"), QStringLiteral("vs P1 Optimal"), QStringLiteral("ppmFastestSplits"), {},
         windowCommand<&TfrmMain::SetupFastestSplitsColumns>, Check::Off, QStringLiteral("SplitsReference")},
        {QStringLiteral("mnuHideTeamCar"), QStringLiteral("Hide Team Car"), QStringLiteral("ppmFastestSplits"), {},
         windowCommand<&TfrmMain::pnlSplitsResize>, Check::Off},
        {QStringLiteral("mnuHideDeltaRank"), QStringLiteral("Hide Delta Rank"), QStringLiteral("ppmFastestSplits"),
         {}, windowCommand<&TfrmMain::pnlSplitsResize>, Check::Off},
        {QStringLiteral("mnuHideLiveTeam"), QStringLiteral("Hide Team Live"), QStringLiteral("ppmFastestSplits"), {},
         windowCommand<&TfrmMain::pnlSplitsResize>, Check::Off},
        {QStringLiteral("mnuShowLoss"), QStringLiteral("% Loss"), QStringLiteral("ppmFastestSplits"), {},
         windowCommand<&TfrmMain::SetupFastestSplitsColumns>, Check::Off},

        // Announcement popup
        {QStringLiteral("mnuSaveAnnouncements"), QStringLiteral("Save Announcements"),
         QStringLiteral("ppmAnnouncements"), {}, windowCommand<&TfrmMain::SaveAnnouncements>},
        {QStringLiteral("mnuMonitorSteering"), QStringLiteral("Monitor Steering"), QStringLiteral("ppmAnnouncements"),
         {}, nullptr, Check::Off},
        {QStringLiteral("mnuClearAnnouncements"), QStringLiteral("Clear"), QStringLiteral("ppmAnnouncements"), {},
         windowCommand<&TfrmMain::mnuClearAnnouncementsClick>},
    } + PopUpMenuItems() + TelemetryMenuItems() + ResultsCommandItems();
    // The rows above come first in the list, then the popup, telemetry and results rows in that
    // order. An appended row can name one of the rows above in its "before" field, because that
    // item is built by then; a row above that named an appended one would land at the end of its
    // menu. Shortcuts have to stay distinct over all four parts, since a key claimed twice does
    // nothing: Ctrl+L loads a session, so loading a replay file takes Ctrl+Shift+L. Of the radio
    // groups above, only "Layouts" starts with no item checked.
    return items;
}
