/*
 * Brings the program up in two stages. registerVersion decides whether this copy may run and
 * prepares the folders, the text log and the session database. The first show event then leads to
 * FormShow, which restores the settings and builds the feed commands, the input pass and the
 * replay, each after the objects it needs. From then on a timer drives the input pass, and
 * activating the window may reconnect the feed.
 */
#include "common/DataFolder.h"
#include "common/ProgramFiles.h"
#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/LayoutTemplate.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/ProgramTextLog.h"
#include "mainwindow/SingleInstance.h"
#include "mainwindow/StartupOptions.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarPictures.h"
#include "session/CrossingSteps.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshot.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QThread>

namespace {

constexpr int SplashSeconds = 10;

} // namespace

// A false result means this copy must not go on. StartupAllowed holds the same answer for code
// that does not see the return value.
bool TfrmMain::registerVersion(const ProgramEnvironment &environment)
{
    // Only a start with one of these words on its command line goes through the single-instance
    // check. When ensure() refuses, the function ends before it opens any settings, log or
    // database.
    if (CommandLineHas(CommandLine, QStringLiteral("INSTALLING")) ||
        CommandLineHas(CommandLine, QStringLiteral("UPDATING"))) {
        m_singleInstance = std::make_unique<SingleInstance>(applicationTitle());
        m_singleInstance->raiseWindow = [this] {
            showNormal();
            raise();
            activateWindow();
        };
        if (!m_singleInstance->ensure())
            return StartupAllowed = false;
    }
    VersionText = environment.version;
    m_programFile = environment.programFile;
    // An update that launched its new copy ends here: this copy must not take the databases over.
    StartupAllowed = InitDataFolderAndVersionRegistry(environment);
    if (!StartupAllowed)
        return false;
    // Changes stay in memory until a flush; FormDestroy makes the last one and releases the
    // object.
    DriversIni =
        std::make_unique<IniFile>(DataFolder + QStringLiteral("Drivers.txt"), IniFile::Mode::InMemory);

    IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    // The running version is stored at once, before the rest of the start-up can fail. The reads
    // below use the same copy.
    settings.writeString(QStringLiteral("Application"), QStringLiteral("Version"), VersionText);
    settings.flush();
    // The window's own layout and menu checks first: the theme below follows the restored "Dark Theme".
    RestoreFormLayout(this, settings);
    QRankLap = settings.readInteger(QStringLiteral("QRank"), QStringLiteral("Lap"), -1);
    // The configured folder is handed over together with the default one and DataFolder as
    // alternatives. The text log below takes LogPath, so this has to come first.
    LogPath = UsableFolder(
        LogFolderFromSetting(settings.readString(QStringLiteral("Log"), QStringLiteral("Path")), DataFolder),
        DataFolder + QStringLiteral("Logfiles/"), DataFolder);
    DatabasePath =
        UsableFolder(DatabaseFolderFromSetting(
                         settings.readString(QStringLiteral("Database"), QStringLiteral("Path")), DataFolder),
                     DataFolder + QStringLiteral("Databases/"), DataFolder);
    // The text log of the whole run: the guarded steps' failures and the feed's connection events.
    m_textLog = std::make_unique<ProgramTextLog>(LogFile(), LogPath, DataFolder,
                                                 applicationTitle() + u' ' + VersionText);
    // A problem with the log is announced and the start goes on.
    if (const QString problem = m_textLog->problem(); !problem.isEmpty())
        InsertAnnouncement(problem);
    LapsToAverage =
        settings.readInteger(QStringLiteral("SessionResults"), QStringLiteral("LapsToAverage"), 3);
    applyTheme();
    installModelHooks();
    ResetSessionInfo();
    // Needs DatabasePath, which is set above.
    openSessionDatabase();
    setWindowTitle(QStringLiteral("ThreadID:") + QString::number(quintptr(QThread::currentThreadId())));
    return true;
}

void TfrmMain::installModelHooks()
{
    // The decoder answers null when the image cannot be loaded, so its users must expect that. A
    // null format lets Qt detect the type from the file's content.
    SetCarPictureDecoder([](const QString &path, const char *format) -> CarNumberImageRef {
        auto image = std::make_shared<QImage>();
        return image->load(path, format) ? image : nullptr;
    });
    // The hook holds this window's pointer; FormDestroy clears it so that no caption is sent to a
    // window that is gone.
    setSnapshotCaptionHook([this](const QString &caption) { setWindowTitle(caption); });
}

// Qt sends a show event each time the window is shown again, so the flag limits the start-up work
// to the first time.
void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_startupComplete)
        FormShow();
}

// The order matters. Settings come first because the menu checks choose the template; the feed
// commands precede the input pass, which uses their input thread and the close-session object; the
// options are applied once the decoder exists; connecting comes near the end.
void TfrmMain::FormShow()
{
    if (m_startupComplete)
        return;
    InitForm(this);
    LoadSettings(this);
    // The checked layout's template, or the main settings file as the layout with its fonts and colours.
    QObject *layout = this;
    // The loop does not stop at a match, so with several items checked the last one in the list
    // wins. With none checked the window itself stays the layout.
    for (const QString &item : LayoutTemplateItems())
        if (isChecked(item))
            layout = menuItem(item);
    LoadTemplate(layout);
    LoadLiveSectionsLayout();
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    // registerVersion has normally opened the database already; the input pass below dereferences
    // it, so it must exist by now.
    if (!m_database)
        openSessionDatabase();
    createFeedCommands();
    startInputPass();
    m_neighbours.primaryMap->LoadStartupMap();
    createSessionDataCommands();
    createSessionTransfer(settings);
    createReplay();
    applyOptions();
    // A missing alert window, or one of another type, only means that no splash text appears.
    if (auto *alert = qobject_cast<TfrmAlert *>(programWindow(QStringLiteral("frmAlert")))) {
        QFont font = alert->txtAlert->font();
        font.setPointSize(12);
        alert->txtAlert->setFont(font);
        alert->ShowAlert(applicationTitle() + u' ' + VersionText, SplashSeconds);
    }
    startUpdateCheck();

    QAction *connectItem = menuItem(QStringLiteral("mnuConnecttoTimingScoring"));
    // The command line decides this check, whatever state the settings restored.
    connectItem->setChecked(AutomaticConnectionAllowed(CommandLine));
    if (connectItem->isChecked())
        m_feedCommands->ConnectToTimingScoring(true, false);
    m_neighbours.remoteSupport->InitRemoteSupport();
    // Set last, so an activation that arrives during start-up does not connect the feed in
    // FormActivate.
    m_startupComplete = true;
}

void TfrmMain::FormActivate()
{
    // Missing feed commands, a missing input thread and a lost connection all count as a closed
    // feed.
    const bool feedClosed = !m_feedCommands || !m_feedCommands->inputThread() ||
                            !m_feedCommands->inputThread()->connectionState().connected;
    // The start-up flag is tested first, which also guarantees that m_feedCommands exists when the
    // call below is reached.
    if (m_startupComplete && ActivationConnectsFeed(isChecked(QStringLiteral("mnuConnecttoTimingScoring")),
                                                    feedClosed, Bridge.timingConnected, CommandLine))
        m_feedCommands->ConnectToTimingScoring(true, false);
    if (!tmrStatus.isActive())
        tmrStatus.start();
    Q_EMIT activated();
}

void TfrmMain::NewLineCrossing(const TCrossingInfo &crossing)
{
    // A crossing that fails part-way stays applied as far as it got.
    try {
        // The event-driven windows are refreshed only when the crossing was taken. An exception
        // ends here without a refresh and does not reach the caller.
        if (StoreAndApplyCrossing(crossing))
            m_display.RefreshEventDrivenWindows();
    } catch (...) {
    }
}

// "C:/Apps/Timing.exe" gives "Timing.abs". The program file is known only after registerVersion
// has set it.
QString TfrmMain::programDatabaseName() const
{
    return QFileInfo(m_programFile).completeBaseName() + QStringLiteral(".abs");
}

void TfrmMain::openSessionDatabase()
{
    // Must come before the open below, which empties the session tables.
    KeepPreviousDatabase(DatabasePath, programDatabaseName());
    m_database = std::make_unique<SessionDatabase>(SessionDatabaseSettings::forProgram(DatabasePath));
    // After a failure the object still exists and holds the error text, so the start continues and
    // FormShow does not try a second time.
    if (!m_database->OpenSessionDatabase(programDatabaseName(), true))
        InsertAnnouncement(QStringLiteral("The session database could not be opened: ") +
                           m_database->lastError());
}

// The raw log is made first because both other objects are built on it, and the close-session
// object before the feed commands that receive it.
void TfrmMain::createFeedCommands()
{
    m_rawLog = std::make_unique<RawLog>(
        applicationTitle(), GetFileVersionText(QCoreApplication::applicationFilePath()), LogPath, DataFolder);
    m_closeSession =
        std::make_unique<CloseSession>(*m_rawLog, Announcements::program(), SettingsFileBase, DataFolder);
    m_feedCommands =
        std::make_unique<FeedCommands>(*m_rawLog, LiveInputBuffer, *m_closeSession, SettingsFileBase);
}

void TfrmMain::startInputPass()
{
    m_timeGear = std::make_unique<TTimeGear>();
    // These services belong to the whole program and can outlive the window; the guarded pointer
    // then turns the call into a no-op.
    ProgramTrackDefinitionServices().ResetSectionColumns = [main = QPointer<TfrmMain>(this)] {
        if (main)
            main->ResetSectionColumns();
    };
    // Assigned after ResetSectionColumns is filled in, so the decoder receives that function with
    // the rest.
    m_timeGear->TrackDefinition = ProgramTrackDefinitionServices();
    // The decoder's own settings: its feed options, telemetry records per car and clock choice.
    m_timeGear->Create(SettingsFileBase);
    m_timeGear->OnClockWarning = &TfrmMain::InsertAnnouncement;
    m_timeGear->OnAnnouncementLine = &TfrmMain::InsertAnnouncement;
    // Every completed lap goes to the live CSV file while "AutoSave CSV" is checked, restored or clicked.
    m_timeGear->OnCompletedLap = [this](TCompetitorInfo &car, int laps) { SaveLiveCSV(car, laps); };
    // The global only points to the decoder; m_timeGear keeps the ownership.
    TimeGear = m_timeGear.get();
    m_inputPass = std::make_unique<InputPass>(*m_timeGear, LiveInputBuffer, *m_database,
                                              Announcements::program(), *this);
    m_inputPass->setCloseSession(m_closeSession.get());
    m_inputPass->setDefaultDatabase(programDatabaseName());
    // 125 ms makes about eight passes a second.
    tmrProcessInput.setInterval(125);
    tmrProcessInput.OnTimer = [this] {
        // The connect command makes a new input thread at every connection.
        m_inputPass->setRawLog(m_rawLog.get(), m_feedCommands->inputThread());
        // Reading the menu before each pass lets a click take effect at the next tick, with no
        // handler of its own.
        updatePassOptions();
        m_inputPass->tick();
    };
    tmrProcessInput.setEnabled(true);
}

// Needs the decoder that startInputPass makes. Either service may be unset and is then skipped;
// the editor is shown after the lines have been stored.
void TfrmMain::setTrackControlLines(const QString &line, const QString &pitLine)
{
    const TrackDefinitionServices &services = m_timeGear->TrackDefinition;
    if (services.SetTrackControlLines)
        services.SetTrackControlLines(Track, line, pitLine);
    if (services.tabTrackEditorShow)
        services.tabTrackEditorShow();
}

// Calls the menu handlers with null in place of a clicked item. FormShow uses it once the decoder
// exists, and InitForm after a later load.
void TfrmMain::applyOptions()
{
    toggleMenuItem(nullptr);
    SetGap2UsType(nullptr);
    setSortByQRankPlus(nullptr);
}

void TfrmMain::updatePassOptions()
{
    // A reference, so the values land directly in the options the next tick() reads.
    InputPassOptions &options = m_inputPass->options();
    options.combineQSessions = isChecked(QStringLiteral("mnuCombineQ"));
    options.ignoreNewSessionPrompt = isChecked(QStringLiteral("mnuIgnoreNewSessionPrompt"));
    options.autoTemplate = isChecked(QStringLiteral("mnuAutoTemplate"));
    options.mergePitLane = isChecked(QStringLiteral("mnuMergePitLane"));
    options.monitorSteering = isChecked(QStringLiteral("mnuMonitorSteering"));
    options.sortByQRank = isChecked(QStringLiteral("mnuSortbyQRank"));
    options.calculateQRollingAverage = isChecked(QStringLiteral("mnuCalculateQRollingLapAverage"));
}
