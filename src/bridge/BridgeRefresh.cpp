/*
 * Asks the timing helper to send its data again, either all of it with one command or a fixed list
 * of objects with one command each. Both ways first run start, which stamps the time, resets burst
 * counts and looks up the active run's track, and only then announce the refresh and send.
 */
#include "bridge/BridgeRefresh.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeRunSelection.h"
#include "platform/Announcements.h"
#include "storage/DbConnection.h"

BridgeRefresh::BridgeRefresh(BridgeClient &client, DbConnection *display)
    : m_client(client)
    , m_display(display)
{
}

const QStringList &BridgeRefresh::minimalObjects()
{
    // Built on the first call and then shared, so the reference stays valid. The sequence here is
    // the sequence in which RefreshMinimal sends its commands.
    static const QStringList objects = {
        QStringLiteral("TRACKINFO"), QStringLiteral("FLAG"),    QStringLiteral("TEAM"),
        QStringLiteral("ENTRANT"),   QStringLiteral("DRIVER"),  QStringLiteral("COMPETITOR"),
        QStringLiteral("RUN"),       QStringLiteral("RESULTS"), QStringLiteral("PITSTOP")};
    return objects;
}

const QStringList &BridgeRefresh::runChoiceObjects()
{
    // Differs from the minimal list in leaving out RUN, adding LAP and naming FLAG twice, so a
    // caller walking the list requests flags two times.
    static const QStringList objects = {QStringLiteral("TRACKINFO"), QStringLiteral("FLAG"),
                                        QStringLiteral("TEAM"),      QStringLiteral("ENTRANT"),
                                        QStringLiteral("DRIVER"),    QStringLiteral("COMPETITOR"),
                                        QStringLiteral("RESULTS"),   QStringLiteral("FLAG"),
                                        QStringLiteral("LAP"),       QStringLiteral("PITSTOP")};
    return objects;
}

void BridgeRefresh::start(const QString &kind)
{
    BridgeState &state = m_client.state();
    state.StartGetRefresh = m_client.clock().now().toMSecsSinceEpoch();
    m_client.Logfile.writeEvent(QStringLiteral("*** REFRESH (%1) start").arg(kind));
    // The section-time count runs on across refreshes.
    for (BridgeBurst kind :
         {BridgeBurst::LineCrossings, BridgeBurst::Weather, BridgeBurst::Laps, BridgeBurst::PitStops})
        state.burst(kind).count = 0;
    // Without an open display connection the lookup is skipped and the refresh still goes ahead.
    if (m_display && m_display->isOpen())
        FindActiveRunTrack(*m_display, state);
}

void BridgeRefresh::RefreshAll()
{
    start(QStringLiteral("All"));
    Announcements::program().post(QStringLiteral("Refreshing Odran Data"));
    m_client.SendOdranMessage(BridgeCommands::refresh(), BridgeId::Timing);
}

void BridgeRefresh::RefreshMinimal()
{
    start(QStringLiteral("Minimal"));
    Announcements::program().post(QStringLiteral("Refreshing Odran Data (minimal)"));
    for (const QString &object : minimalObjects())
        m_client.SendOdranMessage(BridgeCommands::refresh(object), BridgeId::Timing);
}
