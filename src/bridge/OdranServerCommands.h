#pragma once

#include "bridge/BridgeId.h"

#include <QList>
#include <QString>
#include <optional>

// The server settings the helpers log in with, as the window's controls hold them when a sequence runs.
struct OdranServerSettings
{
    QString address; // timing server
    QString port;
    QString address2; // telemetry server
    QString port2;
    QString user;
    QString password;
};

// One command line and the bridge it goes to; none: each switched-on, connected bridge.
struct OdranCommand
{
    QString line;
    std::optional<BridgeId> target;
    bool operator==(const OdranCommand &) const = default;
};

// What the window sends the helpers about their servers, in order. A setting that is blank after
// trimming is not sent; one that is not blank is sent as typed.
namespace OdranServerCommands {

QList<OdranCommand> connectTimingServer(const OdranServerSettings &settings);
QList<OdranCommand> disconnectTimingServer();
// To the telemetry helper, then the same server relayed through the timing helper.
QList<OdranCommand> connectTelemetryServer(const OdranServerSettings &settings);
QList<OdranCommand> disconnectTelemetryServer();
// A changed user name or password (`line` its command): each switched-on server is disconnected, the line
// goes to both helpers, and those servers connect again.
QList<OdranCommand> credentialChanged(const QString &line, bool timingServerOn, bool telemetryServerOn);
// A changed timing port.
QList<OdranCommand> timingPortChanged(const QString &port, bool timingServerOn);
// A changed telemetry port, sent at once as the timing port is.
QList<OdranCommand> telemetryPortChanged(const QString &port, bool telemetryServerOn);
QList<OdranCommand> autoSeries(bool on);

// A line that carries a log-in (USER or PASSWORD): it goes only to a helper on this machine.
bool isCredentialLine(const QString &line);

} // namespace OdranServerCommands
