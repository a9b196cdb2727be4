/*
 * Runs two output servers, m_zeklo and m_rmon, from one settings object. read fills such an object
 * from the ini file through the two tables below; apply stores it, hands each server its options,
 * opens or closes the servers and sets the refresh period. From then on timers drive the periodic
 * work: heartbeats every second, a refresh over the live competitors at the chosen period, and a
 * check every 5 seconds that each server listens as the settings ask. Line crossings and results
 * records go to both servers as they are reported.
 */
#include "input/OutputServers.h"

#include "common/DatePattern.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"

namespace {

using S = OutputServerSettings;

// Each row ties an ini key and a label to one switch. The function returns a reference, so the
// same row serves to read the current value and to store a new one. The keys are the names looked
// up in the ini file: a renamed key no longer finds the value saved under the old one.
const OutputServerBox Boxes[] = {
    {QLatin1StringView("ckZeklo"), QLatin1StringView("Zeklo Server"),
     [](S &s) -> bool & { return s.zekloOn; }},
    {QLatin1StringView("ckC"), QLatin1StringView("$C"), [](S &s) -> bool & { return s.zeklo.completedLap; }},
    {QLatin1StringView("ckW"), QLatin1StringView("$W"), [](S &s) -> bool & { return s.zeklo.weather; }},
    {QLatin1StringView("ckS"), QLatin1StringView("$S"), [](S &s) -> bool & { return s.zeklo.section; }},
    {QLatin1StringView("ckL"), QLatin1StringView("$L"), [](S &s) -> bool & { return s.zeklo.lineCrossing; }},
    {QLatin1StringView("ckF"), QLatin1StringView("$F"), [](S &s) -> bool & { return s.zeklo.flag; }},
    {QLatin1StringView("ckI"), QLatin1StringView("$I"), [](S &s) -> bool & { return s.zeklo.invalidLap; }},
    {QLatin1StringView("ckR"), QLatin1StringView("$R"), [](S &s) -> bool & { return s.zeklo.run; }},
    {QLatin1StringView("ckT"), QLatin1StringView("$T"), [](S &s) -> bool & { return s.zeklo.track; }},
    {QLatin1StringView("ckV"), QLatin1StringView("$V"), [](S &s) -> bool & { return s.zeklo.version; }},
    {QLatin1StringView("ckO"), QLatin1StringView("$O"), [](S &s) -> bool & { return s.zeklo.overall; }},
    {QLatin1StringView("ckU"), QLatin1StringView("$U"), [](S &s) -> bool & { return s.zeklo.timelines; }},
    {QLatin1StringView("ckRefreshE"), QLatin1StringView("$E"), [](S &s) -> bool & { return s.zeklo.entry; }},
    {QLatin1StringView("ckH"), QLatin1StringView("$H - heartbeat"),
     [](S &s) -> bool & { return s.zeklo.heartbeat; }},
    {QLatin1StringView("ckTrovanHeartbeat"), QLatin1StringView("$X - TrovanHeartbeat"),
     [](S &s) -> bool & { return s.zeklo.seriesHeartbeat; }},
    {QLatin1StringView("ckP"), QLatin1StringView("$P"), [](S &s) -> bool & { return s.zeklo.telemetry; }},
    {QLatin1StringView("ckeRMONServer"), QLatin1StringView("dAZAR Server"),
     [](S &s) -> bool & { return s.rmonOn; }},
    {QLatin1StringView("ckeRMONA"), QLatin1StringView("RMON $A"),
     [](S &s) -> bool & { return s.rmon.competitor; }},
    {QLatin1StringView("ckeRMONB"), QLatin1StringView("RMON $B"), [](S &s) -> bool & { return s.rmon.run; }},
    {QLatin1StringView("ckeRMONC"), QLatin1StringView("RMON $C"),
     [](S &s) -> bool & { return s.rmon.classes; }},
    {QLatin1StringView("ckeRMOND"), QLatin1StringView("RMON $D"),
     [](S &s) -> bool & { return s.rmon.competitorTimes; }},
    {QLatin1StringView("ckeRMONF"), QLatin1StringView("RMON $F"),
     [](S &s) -> bool & { return s.rmon.heartbeat; }},
    {QLatin1StringView("ckeRMONG"), QLatin1StringView("RMON $G"),
     [](S &s) -> bool & { return s.rmon.racePosition; }},
    {QLatin1StringView("ckeRMONH"), QLatin1StringView("RMON $H"),
     [](S &s) -> bool & { return s.rmon.bestLapPosition; }},
    {QLatin1StringView("ckeRMONI"), QLatin1StringView("RMON $I"), [](S &s) -> bool & { return s.rmon.init; }},
    {QLatin1StringView("ckeRMONJ"), QLatin1StringView("RMON $J"),
     [](S &s) -> bool & { return s.rmon.passing; }},
    {QLatin1StringView("ckeRMONL"), QLatin1StringView("RMON $L"),
     [](S &s) -> bool & { return s.rmon.lineCrossing; }},
    {QLatin1StringView("ckeRMONT"), QLatin1StringView("RMON $T"),
     [](S &s) -> bool & { return s.rmon.track; }},
};

// The text settings, built like the rows above. Two rows share the label "Port", so a row is
// identified by its key. Ports stay text here and are checked only when the server is toggled.
const OutputServerEdit Edits[] = {
    {QLatin1StringView("edtZekloServerIP"), QLatin1StringView("Zeklo IP"),
     [](S &s) -> QString & { return s.zekloAddress; }},
    {QLatin1StringView("edtZekloServerPort"), QLatin1StringView("Port"),
     [](S &s) -> QString & { return s.zekloPort; }},
    {QLatin1StringView("edteRMONServerIP"), QLatin1StringView("dAZAR IP"),
     [](S &s) -> QString & { return s.rmonAddress; }},
    {QLatin1StringView("edteRMONServerPort"), QLatin1StringView("Port"),
     [](S &s) -> QString & { return s.rmonPort; }},
};

} // namespace

// The span views a constant table that lives as long as the program, so callers may keep it; it
// follows the order of the rows.
std::span<const OutputServerBox> outputServerBoxes()
{
    return Boxes;
}

std::span<const OutputServerEdit> outputServerEdits()
{
    return Edits;
}

OutputServerSettings OutputServerSettings::read(const IniFile &ini)
{
    const QString section = QStringLiteral("frmOdranModule");
    OutputServerSettings s;
    // The value already in s is passed as the fallback, so the defaults stay in
    // OutputServerSettings and are not repeated here.
    for (const OutputServerBox &box : Boxes)
        box.value(s) = ini.readBool(section, box.key, box.value(s));
    for (const OutputServerEdit &edit : Edits)
        edit.value(s) = ini.readString(section, edit.key, edit.value(s));
    // A negative interval becomes 0, which apply takes as no periodic refresh.
    s.refreshSeconds =
        std::max(0, ini.readInteger(section, QStringLiteral("edtRefreshInterval"), s.refreshSeconds));
    return s;
}

OutputServers::OutputServers(QObject *parent)
    : QObject(parent)
{
    m_heartbeat.setInterval(1000);
    m_status.setInterval(5000);
    connect(&m_heartbeat, &QTimer::timeout, this, &OutputServers::heartbeatTick);
    connect(&m_refresh, &QTimer::timeout, this, &OutputServers::refreshTick);
    connect(&m_status, &QTimer::timeout, this, &OutputServers::statusTick);
    // These two run from construction on, before the first apply, and work with the default
    // settings until then. m_refresh has no period yet and waits for apply.
    m_heartbeat.start();
    m_status.start();
}

// Toggling closes a server before it listens again, so each call disconnects the clients of both
// servers, even when address and port are unchanged.
void OutputServers::apply(const OutputServerSettings &settings)
{
    m_settings = settings;
    m_zeklo.options = settings.zeklo;
    m_rmon.options = settings.rmon;
    // A changed address or port takes effect at the next start.
    m_zeklo.server().toggle(settings.zekloOn, settings.zekloAddress, settings.zekloPort);
    m_rmon.server().toggle(settings.rmonOn, settings.rmonAddress, settings.rmonPort);
    // Starting a running timer restarts it: 30 seconds gives 30000 ms counted from this call.
    if (settings.refreshSeconds > 0)
        m_refresh.start(settings.refreshSeconds * 1000);
    else
        m_refresh.stop();
}

void OutputServers::heartbeatTick()
{
    m_zeklo.sendHeartbeats();
    // Only the m_rmon side is held back here by its switch; the m_zeklo heartbeats are requested
    // whatever zekloOn says.
    if (m_settings.rmonOn) {
        m_rmon.sendEntryChanges();
        m_rmon.sendHeartbeat();
    }
}

void OutputServers::refreshTick()
{
    // The callback is optional, and calling an empty one would fail. When set, it runs before
    // anything is sent to the servers.
    if (refreshBridge)
        refreshBridge();
    m_zeklo.sendRefreshHead();
    // Without live competitors a refresh consists of the head alone.
    for (const TCompetitorInfo &car : LiveCompetitors) {
        m_zeklo.sendRefreshOf(car);
        m_rmon.sendResults(car, nullptr, true);
    }
}

// Acts only where the wanted and the actual state differ, because toggling a server that already
// listens would disconnect its clients. With zekloOn set and a port that was taken during apply,
// isListening is false, so the listen is tried again every 5 seconds until it succeeds; after that
// the two agree and the server is left alone.
void OutputServers::statusTick()
{
    if (m_settings.zekloOn != m_zeklo.server().isListening())
        m_zeklo.server().toggle(m_settings.zekloOn, m_settings.zekloAddress, m_settings.zekloPort);
    if (m_settings.rmonOn != m_rmon.server().isListening())
        m_rmon.server().toggle(m_settings.rmonOn, m_settings.rmonAddress, m_settings.rmonPort);
}

// Changes only what later clients are greeted with: clients already connected are sent nothing.
// setBanner adds the CR LF, so the texts here must not end in one.
void OutputServers::stampBanners(const QDateTime &now)
{
    const QByteArray time = FormatDatePattern(QStringLiteral("yyyy-mm-dd h:nn:ss"), now).toLatin1();
    m_rmon.server().setBanner("dAZAR Server - " + time);
    m_zeklo.server().setBanner("Zembrit Zeklo Server -" + time);
}

// Both servers get each crossing, m_zeklo first, with no look at the on switches here.
void OutputServers::onLineCrossing(const TCrossingInfo &crossing)
{
    m_zeklo.onLineCrossing(crossing);
    m_rmon.onLineCrossing(crossing);
}

void OutputServers::onResultsRecord(const TCompetitorInfo &car)
{
    m_zeklo.onResultsRecord(car);
    m_rmon.onResultsRecord(car);
}
