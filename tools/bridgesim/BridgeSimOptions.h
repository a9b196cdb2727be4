#pragma once

#include "feedsim/FeedSimulator.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace bridgesim {

inline constexpr quint16 DefaultTimingPort = 23230;
inline constexpr quint16 DefaultTelemetryPort = 23231;

// Deliberate misbehaviour, for tests of the program's error handling; 0 switches each off.
struct BridgeFaults
{
    int malformedEvery = 0;   // every n-th record line carries broken JSON
    int unknownTypeEvery = 0; // after every n-th record line, one of a type no program knows
    int silentAfter = 0;      // seconds after a client connects: nothing more is sent
    int dropAfter = 0;        // seconds after a client connects: the connection is dropped
};

struct BridgeSimOptions
{
    feedsim::SimulationConfig race; // the live race; its seed also makes the practice before it
    int practiceMinutes = 20;       // the finished practice the helper also knows; 0: none
    bool telemetry = false;         // serves the telemetry bridge instead of the timing bridge
    quint16 port = DefaultTimingPort;
    quint16 telemetryPort = DefaultTelemetryPort;
    double speed = 1.0;               // race seconds per second
    std::optional<qint64> startEpoch; // UTC seconds of the race clock's zero; unset: the first log-in
    QString dayLog;                   // every line sent, in the program's day-log form
    QString commandLog;               // every command received, the password masked
    bool record = false;              // no listening: the whole race into the day log at once
    bool bothBridges = false;         // a recording holds the lines of both bridges
    QString odranServer;              // the helper's --odran-server=, reported only
    bool visible = false;
    BridgeFaults faults;

    quint16 listenPort() const { return telemetry ? telemetryPort : port; }
};

// Reads the helper's own command line (--odran-server=<address> [--visible]) and the stand-in's options.
// The program starts a helper with a fixed command line, so the stand-in's options also come from the
// environment variable TT_BRIDGESIM_ARGS, read first; the command line wins where both set an option. A
// program file whose name ends in "-Telemetry" before its extension serves the telemetry bridge.
// `arguments` starts with the program path. Returns nothing and sets `error` on a bad option; `help` is
// set when only the usage was asked for, with the usage text in `error`.
std::optional<BridgeSimOptions> parseBridgeSimOptions(const QStringList &arguments,
                                                      const QString &environment, QString &error, bool &help);

} // namespace bridgesim
