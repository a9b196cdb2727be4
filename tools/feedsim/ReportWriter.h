#pragma once

#include "feedsim/SimulationObserver.h"

#include <QHash>
#include <QStringList>

namespace feedsim {

// The results system's CSV reports of a simulated session, gathered while it runs: the entrants
// ("Session-Detail"), every line crossing ("Passings-RawData"), every section time and completed lap
// ("Sections-RawData") and the final classification ("Results-Detail"). Times are written in seconds with as
// many decimals as the feed's ticks need, so each reads back to the very tick the feed sent.
class ReportWriter : public SimulationObserver
{
public:
    // The four files, each UTF-8 with a byte-order mark and CR LF line ends, written into the folder; the
    // paths written, or empty with the reason in error.
    QStringList write(const QString &folder, QString *error = nullptr) const;

    void sessionOpened(const SessionOpening &session) override;
    void entrant(SimTime time, int car, int driver) override;
    void crossing(SimTime time, int car, int timeline, int laps, const LineCrossingMessage &line) override;
    void sectionTime(SimTime time, int car, const SectionMessage &section) override;
    void completedLap(SimTime time, int car, const CompletedLapMessage &lap) override;
    void pitStop(SimTime, int, const PitStopTimeMessage &) override {}
    void flag(SimTime time, const FlagMessage &flag) override;
    void standing(SimTime time, int car, const Standing &standing) override;
    void weather(SimTime, const WeatherMessage &) override {}
    void telemetry(SimTime, int, const TelemetryMessage &) override {}
    void announcement(SimTime, const QByteArray &) override {}
    void sessionEnded(SimTime) override {}

private:
    int decimals() const { return m_ticksPerMs == 10 ? 4 : 3; }
    QByteArray seconds(qint64 ticks) const;
    QByteArray clock(qint64 ticks) const;
    qint64 timeOfDay(SimTime time) const;
    const Driver &driverOf(int car) const;
    QByteArray sessionDetail() const;
    QByteArray results() const;

    SessionDescription m_description;
    QByteArray m_controlLine;
    QHash<QByteArray, QByteArray> m_sectionNames; // short name: "start to end"
    QHash<QByteArray, double> m_sectionMiles;
    QList<Entrant> m_entrants;
    QList<int> m_drivers; // per car: the driver in it
    QHash<int, Standing> m_standings;
    int m_ticksPerMs = 10;
    SimTime m_green = 0;
    QByteArray m_flag = "U";
    int m_leaderLaps = 0;
    QByteArray m_passings;
    QByteArray m_sections;
};

// Simulates the session and writes its reports; the paths written, or empty with the reason in error.
QStringList writeReports(const SimulationConfig &config, const QString &folder, QString *error = nullptr);

} // namespace feedsim
