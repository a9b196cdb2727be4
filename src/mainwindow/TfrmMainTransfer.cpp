/*
 * Sets up the objects that pass session data between programs and keeps their endpoints in step
 * with the settings held in MainForm. Endpoints are read from the settings file once, handed to
 * the relay server and the Get Session client, and copied back after each toggle or run, since
 * both may end with another address or port. Results return through signals and callbacks that
 * update the menu, the announcements and the input pass.
 */
#include "input/FeedCommands.h"
#include "input/FeedLineTap.h"
#include "input/GetSessionClient.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "input/InputThread.h"
#include "input/OutputServers.h"
#include "input/RelayServer.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/GetSessionProgress.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/IniFile.h"

#include <QAction>

// The relay server, which every feed line taken in reaches, the Get Session client, whose download holds
// the input passes off and shows its progress with a Cancel, and the two feed output servers, off until
// their settings switch them on.
void TfrmMain::createSessionTransfer(const IniFile &settings)
{
    // The feed commands and the database must exist before this runs, as both are dereferenced
    // here; the input pass is needed only once a download reports busy.
    QAction *relayItem = menuItem(QStringLiteral("mnuRelayServer"));
    m_relayServer = new RelayServer(Announcements::program(), this);
    connect(m_relayServer, &RelayServer::captionChanged, relayItem, &QAction::setText);
    connect(m_relayServer, &RelayServer::checkedChanged, relayItem, &QAction::setChecked);
    connect(m_relayServer, &RelayServer::statusChanged, this,
            [this](const QString &status) { showAnnouncement(status); });
    MainForm.RelayAddress =
        settings.readString(QStringLiteral("RelayServer"), QStringLiteral("Address"), QStringLiteral("0.0.0.0"));
    MainForm.RelayPort =
        settings.readString(QStringLiteral("RelayServer"), QStringLiteral("Port"), QStringLiteral("9000"));
    m_relayServer->setEndpoint(MainForm.RelayAddress, MainForm.RelayPort);
    // The tap and the toggle callback below outlive this call, so they capture the server's
    // pointer and the form, not locals.
    setFeedLineTap([relay = m_relayServer](const QByteArray &line) { relay->relayLine(line); });
    m_feedCommands->toggleRelayServer = [this] { toggleRelayServer(false); };

    m_getSession = new GetSessionClient(*m_database, Announcements::program(), this);
    MainForm.ClientAddress =
        settings.readString(QStringLiteral("ClientSocket"), QStringLiteral("Addr"), DefaultFeedAddress);
    MainForm.ClientPort = settings.readString(QStringLiteral("ClientSocket"), QStringLiteral("Port"), DefaultFeedPort);
    m_getSession->setEndpoint(MainForm.ClientAddress, MainForm.ClientPort);
    // Raised while the client is busy and lowered when it reports the end, so each busy call needs
    // its counterpart.
    m_getSession->setBusy = [this](bool busy) { m_inputPass->clearingData = busy; };
    m_getSession->sessionLoaded = [this] {
        setTeamCar();
        followLoadedSession();
    };
    connect(m_getSession, &GetSessionClient::statusChanged, this,
            [this](const QString &status) { showAnnouncement(status); });
    new GetSessionProgress(*m_getSession, this);

    m_outputServers = new OutputServers(this);
    m_outputServers->apply(OutputServerSettings::read(settings));
}

void TfrmMain::toggleRelayServer(bool fromMenu)
{
    // Stays empty when no input thread runs, so the server can tell that there is no feed
    // endpoint.
    std::optional<FeedEndpoint> feed;
    if (const InputThread *input = m_feedCommands->inputThread())
        feed = input->connectionState().endpoint;
    // The server takes over the menu's check state before it toggles; the other way round it would
    // act on its old state.
    m_relayServer->setChecked(isChecked(QStringLiteral("mnuRelayServer")));
    m_relayServer->toggle(fromMenu, feed);
    // The settings save keeps what the prompts chose.
    MainForm.RelayAddress = m_relayServer->address();
    MainForm.RelayPort = m_relayServer->port();
}

void TfrmMain::mnuGetSessionClick()
{
    // The endpoint is read back only after the run, so MainForm holds the one the client ended
    // with.
    m_getSession->run();
    MainForm.ClientAddress = m_getSession->address();
    MainForm.ClientPort = m_getSession->port();
}
