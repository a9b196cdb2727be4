#include "input/OutputServers.h"

#include "platform/IniFile.h"
#include "session/ModelGlobals.h"

OutputServerSettings OutputServerSettings::read(const IniFile &ini)
{
    const QString section = QStringLiteral("frmOdranModule");
    OutputServerSettings s;
    const auto box = [&](const char *key, bool &value) {
        value = ini.readBool(section, QString::fromLatin1(key), value);
    };
    const auto text = [&](const char *key, QString &value) {
        value = ini.readString(section, QString::fromLatin1(key), value);
    };
    box("ckZeklo", s.zekloOn);
    text("edtZekloServerIP", s.zekloAddress);
    text("edtZekloServerPort", s.zekloPort);
    box("ckC", s.zeklo.completedLap);
    box("ckW", s.zeklo.weather);
    box("ckS", s.zeklo.section);
    box("ckL", s.zeklo.lineCrossing);
    box("ckF", s.zeklo.flag);
    box("ckI", s.zeklo.invalidLap);
    box("ckR", s.zeklo.run);
    box("ckT", s.zeklo.track);
    box("ckV", s.zeklo.version);
    box("ckO", s.zeklo.overall);
    box("ckU", s.zeklo.timelines);
    box("ckRefreshE", s.zeklo.entry);
    box("ckH", s.zeklo.heartbeat);
    box("ckTrovanHeartbeat", s.zeklo.seriesHeartbeat);
    box("ckP", s.zeklo.telemetry);
    s.refreshSeconds =
        std::max(0, ini.readInteger(section, QStringLiteral("edtRefreshInterval"), s.refreshSeconds));
    box("ckeRMONServer", s.rmonOn);
    text("edteRMONServerIP", s.rmonAddress);
    text("edteRMONServerPort", s.rmonPort);
    box("ckeRMONA", s.rmon.competitor);
    box("ckeRMONB", s.rmon.run);
    box("ckeRMONC", s.rmon.classes);
    box("ckeRMOND", s.rmon.competitorTimes);
    box("ckeRMONF", s.rmon.heartbeat);
    box("ckeRMONG", s.rmon.racePosition);
    box("ckeRMONH", s.rmon.bestLapPosition);
    box("ckeRMONI", s.rmon.init);
    box("ckeRMONJ", s.rmon.passing);
    box("ckeRMONL", s.rmon.lineCrossing);
    box("ckeRMONT", s.rmon.track);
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
    m_heartbeat.start();
    m_status.start();
}

void OutputServers::apply(const OutputServerSettings &settings)
{
    m_settings = settings;
    m_zeklo.options = settings.zeklo;
    m_rmon.options = settings.rmon;
    // A changed address or port takes effect at the next start.
    m_zeklo.server().toggle(settings.zekloOn, settings.zekloAddress, settings.zekloPort);
    m_rmon.server().toggle(settings.rmonOn, settings.rmonAddress, settings.rmonPort);
    if (settings.refreshSeconds > 0)
        m_refresh.start(settings.refreshSeconds * 1000);
    else
        m_refresh.stop();
}

void OutputServers::heartbeatTick()
{
    m_zeklo.sendHeartbeats();
    if (m_settings.rmonOn)
        m_rmon.sendHeartbeat();
}

void OutputServers::refreshTick()
{
    if (refreshBridge)
        refreshBridge();
    m_zeklo.sendRefreshHead();
    for (const TCompetitorInfo &car : LiveCompetitors) {
        m_zeklo.sendRefreshOf(car);
        m_rmon.sendResults(car, nullptr, true);
    }
}

void OutputServers::statusTick()
{
    if (m_settings.zekloOn != m_zeklo.server().isListening())
        m_zeklo.server().toggle(m_settings.zekloOn, m_settings.zekloAddress, m_settings.zekloPort);
    if (m_settings.rmonOn != m_rmon.server().isListening())
        m_rmon.server().toggle(m_settings.rmonOn, m_settings.rmonAddress, m_settings.rmonPort);
}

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
