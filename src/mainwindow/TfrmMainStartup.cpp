#include "common/DataFolder.h"
#include "common/ProgramFiles.h"
#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "input/RawLog.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/StartupOptions.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/IniFile.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_startupComplete)
        FormShow();
}

void TfrmMain::FormShow()
{
    if (m_startupComplete)
        return;
    InitForm(this);
    LoadSettings(this);
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    LogPath =
        LogFolderFromSetting(settings.readString(QStringLiteral("Log"), QStringLiteral("Path")), DataFolder);
    m_database =
        std::make_unique<SessionDatabase>(SessionDatabaseSettings::forProgram(DatabaseFolderFromSetting(
            settings.readString(QStringLiteral("Database"), QStringLiteral("Path")), DataFolder)));
    openSessionDatabase();
    createFeedCommands();
    startInputPass();
    createSessionTransfer(settings);
    createReplay();

    QAction *connectItem = menuItem(QStringLiteral("mnuConnecttoTimingScoring"));
    connectItem->setChecked(AutomaticConnectionAllowed(QCoreApplication::arguments()));
    if (connectItem->isChecked())
        m_feedCommands->ConnectToTimingScoring(true, false);
    m_startupComplete = true;
}

void TfrmMain::openSessionDatabase()
{
    if (!m_database->OpenSessionDatabase(QStringLiteral("lastdatabase.abs"), false))
        InsertAnnouncement(QStringLiteral("The session database could not be opened: ") +
                           m_database->lastError());
}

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
    m_timeGear->OptionBoxes.buildDefaults();
    TimeGear = m_timeGear.get();
    m_inputPass = std::make_unique<InputPass>(*m_timeGear, LiveInputBuffer, *m_database,
                                              Announcements::program(), *this);
    m_inputPass->setCloseSession(m_closeSession.get());
    m_inputPass->setDefaultDatabase(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                                    QStringLiteral(".abs"));
    tmrProcessInput.setInterval(125);
    tmrProcessInput.OnTimer = [this] {
        // The connect command makes a new input thread at every connection.
        m_inputPass->setRawLog(m_rawLog.get(), m_feedCommands->inputThread());
        updatePassOptions();
        m_inputPass->tick();
    };
    tmrProcessInput.setEnabled(true);
}

void TfrmMain::updatePassOptions()
{
    InputPassOptions &options = m_inputPass->options();
    options.combineQSessions = isChecked(QStringLiteral("mnuCombineQ"));
    options.ignoreNewSessionPrompt = isChecked(QStringLiteral("mnuIgnoreNewSessionPrompt"));
    options.autoTemplate = isChecked(QStringLiteral("mnuAutoTemplate"));
    options.mergePitLane = isChecked(QStringLiteral("mnuMergePitLane"));
    options.monitorSteering = isChecked(QStringLiteral("mnuMonitorSteering"));
    options.sortByQRank = isChecked(QStringLiteral("mnuSortbyQRank"));
    options.calculateQRollingAverage = isChecked(QStringLiteral("mnuCalculateQRollingLapAverage"));
}
