/*
 * Builds the ordered lists of command lines for connecting, disconnecting and changing the
 * servers, without sending anything itself. Each function is a pure mapping from settings and
 * switch states to lines with a target bridge. Settings come ahead of the connect that uses them,
 * and a change to a running server is wrapped between a disconnect and a connect.
 */
#include "bridge/OdranServerCommands.h"

#include "bridge/BridgeCommands.h"

namespace OdranServerCommands {

namespace {

namespace BC = BridgeCommands;

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Trimming only decides whether the line is added; the command is built from the untrimmed value.
void addUnlessBlank(QList<OdranCommand> &commands, const QString &value, QString (*command)(QStringView),
                    std::optional<BridgeId> target)
{
    if (!blank(value))
        commands.append({command(value), target});
}

} // namespace

// With all four settings blank, two lines remain: the connect and the configuration request.
QList<OdranCommand> connectTimingServer(const OdranServerSettings &s)
{
    QList<OdranCommand> commands;
    addUnlessBlank(commands, s.address, BC::serverAddress, BridgeId::Timing);
    addUnlessBlank(commands, s.port, BC::serverPort, BridgeId::Timing);
    addUnlessBlank(commands, s.user, BC::serverUser, BridgeId::Timing);
    addUnlessBlank(commands, s.password, BC::serverPassword, BridgeId::Timing);
    commands.append({BC::serverConnect(), BridgeId::Timing});
    commands.append({BC::configuration(), BridgeId::Timing});
    return commands;
}

QList<OdranCommand> disconnectTimingServer()
{
    return {{BC::serverDisconnect(), BridgeId::Timing}};
}

// Filled-in settings give ten lines, six for the telemetry helper and then four for the timing
// helper. The relay part repeats only the address and port; user and password are not sent again
// with it.
QList<OdranCommand> connectTelemetryServer(const OdranServerSettings &s)
{
    QList<OdranCommand> commands;
    addUnlessBlank(commands, s.address2, BC::serverAddress, BridgeId::Telemetry);
    addUnlessBlank(commands, s.port2, BC::serverPort, BridgeId::Telemetry);
    addUnlessBlank(commands, s.user, BC::serverUser, BridgeId::Telemetry);
    addUnlessBlank(commands, s.password, BC::serverPassword, BridgeId::Telemetry);
    commands.append({BC::serverConnect(), BridgeId::Telemetry});
    commands.append({BC::configuration(), BridgeId::Telemetry});
    addUnlessBlank(commands, s.address2, BC::relayServerAddress, BridgeId::Timing);
    addUnlessBlank(commands, s.port2, BC::relayServerPort, BridgeId::Timing);
    commands.append({BC::relayConnect(), BridgeId::Timing});
    commands.append({BC::configuration(), BridgeId::Timing});
    return commands;
}

// Undoes both halves of the connect sequence: the telemetry helper's own connection and the relay
// in the timing helper.
QList<OdranCommand> disconnectTelemetryServer()
{
    return {{BC::serverDisconnect(), BridgeId::Telemetry}, {BC::relayDisconnect(), BridgeId::Timing}};
}

// With both servers on this gives five lines: two disconnects, the changed line, two connects.
// With both off only the line itself is sent, and it waits in the helpers for a later connect.
QList<OdranCommand> credentialChanged(const QString &line, bool timingServerOn, bool telemetryServerOn)
{
    QList<OdranCommand> commands;
    if (timingServerOn)
        commands.append({BC::serverDisconnect(), BridgeId::Timing});
    if (telemetryServerOn)
        commands.append({BC::serverDisconnect(), BridgeId::Telemetry});
    commands.append({line, std::nullopt});
    if (timingServerOn)
        commands.append({BC::serverConnect(), BridgeId::Timing});
    if (telemetryServerOn)
        commands.append({BC::serverConnect(), BridgeId::Telemetry});
    return commands;
}

// The port goes out even when the server is off; the disconnect and connect around it are added
// only when it is on.
QList<OdranCommand> timingPortChanged(const QString &port, bool timingServerOn)
{
    QList<OdranCommand> commands;
    if (timingServerOn)
        commands.append({BC::serverDisconnect(), BridgeId::Timing});
    commands.append({BC::serverPort(port), BridgeId::Timing});
    if (timingServerOn)
        commands.append({BC::serverConnect(), BridgeId::Timing});
    return commands;
}

QList<OdranCommand> telemetryPortChanged(const QString &port, bool telemetryServerOn)
{
    QList<OdranCommand> commands;
    if (telemetryServerOn)
        commands.append({BC::serverDisconnect(), BridgeId::Telemetry});
    commands.append({BC::serverPort(port), BridgeId::Telemetry});
    // The timing helper relays the same server, so it needs the new port too, whether or not the
    // server is on.
    commands.append({BC::relayServerPort(port), BridgeId::Timing});
    if (telemetryServerOn) {
        commands.append({BC::serverConnect(), BridgeId::Telemetry});
        commands.append({BC::relayConnect(), BridgeId::Timing});
    }
    return commands;
}

// Both lines have no target, and the subscribe line follows the switch for on and off alike.
QList<OdranCommand> autoSeries(bool on)
{
    return {{BC::autoSeries(on), std::nullopt}, {BC::autoSubscribe(), std::nullopt}};
}

// Matches the start of the line after trimming and in any case, so "  $odranserver user x" is
// true, while an address or port line is false.
bool isCredentialLine(const QString &line)
{
    const QString start = line.trimmed();
    return start.startsWith(u"$ODRANSERVER USER", Qt::CaseInsensitive) ||
           start.startsWith(u"$ODRANSERVER PASSWORD", Qt::CaseInsensitive);
}

} // namespace OdranServerCommands
