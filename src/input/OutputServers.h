#pragma once

#include "input/RMonServer.h"
#include "input/ZekloServer.h"

#include <QDateTime>
#include <QTimer>
#include <functional>
#include <span>

class IniFile;

// The switches, addresses and record choices of the two feed output servers, as the bridge module window
// keeps them in its settings section; both servers are off until switched on.
struct OutputServerSettings
{
    bool zekloOn = false;
    QString zekloAddress = QStringLiteral("0.0.0.0");
    QString zekloPort = QStringLiteral("50003");
    ZekloOptions zeklo;
    // Seconds between refreshes; 0 = none.
    int refreshSeconds = 30;
    bool rmonOn = false;
    QString rmonAddress = QStringLiteral("0.0.0.0");
    QString rmonPort = QStringLiteral("50001");
    RMonOptions rmon;

    // [frmOdranModule], keyed by the names of the window's boxes.
    static OutputServerSettings read(const IniFile &settings);
};

// The boxes and edits of the settings, by the names and captions the bridge window's Output tab shows them
// under (the refresh interval aside).
struct OutputServerBox
{
    QLatin1StringView key;
    QLatin1StringView caption;
    bool &(*value)(OutputServerSettings &);
};
struct OutputServerEdit
{
    QLatin1StringView key;
    QLatin1StringView caption;
    QString &(*value)(OutputServerSettings &);
};
std::span<const OutputServerBox> outputServerBoxes();
std::span<const OutputServerEdit> outputServerEdits();

// Owns the `$`-line and the comma-record output servers and runs their timers: the one-second heartbeat,
// the refresh and the five-second check that starts a server that should listen (a failed listen is tried
// again there) and stops one switched off. The bridge hands its decoded crossings and results records to
// both through here, on the GUI thread.
class OutputServers : public QObject
{
    Q_OBJECT

public:
    explicit OutputServers(QObject *parent = nullptr);

    ZekloServer &zeklo() { return m_zeklo; }
    RMonServer &rmon() { return m_rmon; }
    const OutputServerSettings &settings() const { return m_settings; }

    // Takes the settings and switches the servers to match them.
    void apply(const OutputServerSettings &settings);
    // The refresh's commands to the bridge, sent before the servers refresh.
    std::function<void()> refreshBridge;

    void heartbeatTick();
    void refreshTick();
    void statusTick();
    // The banners the next clients get, stamped with the time: "dAZAR Server - " and "Zembrit Zeklo
    // Server -" with the date and time. The bridge module's status tick stamps them.
    void stampBanners(const QDateTime &now);

    void onLineCrossing(const TCrossingInfo &crossing);
    void onResultsRecord(const TCompetitorInfo &car);
    void onTelemetry(const TCompetitorInfo &car) { m_zeklo.onTelemetry(car); }
    // A car named by the bridge's competitor records, the followed run's values applied: the comma
    // records of what changed. The heartbeat tick sends them too, whatever changed them (the feed's
    // entries and run).
    void onEntriesChanged() { m_rmon.sendEntryChanges(); }

private:
    ZekloServer m_zeklo;
    RMonServer m_rmon;
    OutputServerSettings m_settings;
    QTimer m_heartbeat;
    QTimer m_refresh;
    QTimer m_status;
};
