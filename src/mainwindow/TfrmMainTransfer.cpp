#include "input/FeedCommands.h"
#include "input/FeedLineTap.h"
#include "input/GetSessionClient.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "input/InputThread.h"
#include "input/OutputServers.h"
#include "input/RelayServer.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/IniFile.h"

// The relay server, which every feed line taken in reaches, the Get Session client, whose download holds
// the input passes off, and the two feed output servers, off until their settings switch them on.
void TfrmMain::createSessionTransfer(const IniFile &settings)
{
    m_relayServer = new RelayServer(Announcements::program(), this);
    m_relayServer->setEndpoint(
        settings.readString(QStringLiteral("RelayServer"), QStringLiteral("Address"), QStringLiteral("0.0.0.0")),
        settings.readString(QStringLiteral("RelayServer"), QStringLiteral("Port"), QStringLiteral("9000")));
    setFeedLineTap([relay = m_relayServer](const QByteArray &line) { relay->relayLine(line); });
    m_feedCommands->toggleRelayServer = [this] {
        std::optional<FeedEndpoint> feed;
        if (const InputThread *input = m_feedCommands->inputThread())
            feed = input->connectionState().endpoint;
        m_relayServer->toggle(false, feed);
    };

    m_getSession = new GetSessionClient(*m_database, Announcements::program(), this);
    m_getSession->setEndpoint(
        settings.readString(QStringLiteral("ClientSocket"), QStringLiteral("Addr"), DefaultFeedAddress),
        settings.readString(QStringLiteral("ClientSocket"), QStringLiteral("Port"), DefaultFeedPort));
    m_getSession->setBusy = [this](bool busy) { m_inputPass->clearingData = busy; };
    connect(m_getSession, &GetSessionClient::statusChanged, this,
            [this](const QString &status) { showAnnouncement(status); });

    m_outputServers = new OutputServers(this);
    m_outputServers->apply(OutputServerSettings::read(settings));
}
