#pragma once

#include <QString>
#include <QStringView>

// The command lines the program sends the bridge helper, one builder per command. A command is "$", the
// word in upper case and, for commands with an argument, one blank and the argument; the sender adds CR LF.
// "True" and "False" are spelled with a capital first letter only.
namespace BridgeCommands {

// An argument as it is sent: every CR, LF and NUL taken out, so that a name from the helper or a settings
// value can never end the line early and smuggle in a second command. Nothing else is changed.
QString commandArgument(QStringView text);

QString sleepTime(int milliseconds);

QString serverAddress(QStringView address);
QString serverPort(QStringView port);
QString serverUser(QStringView user);
QString serverPassword(QStringView password);
QString serverConnect();
QString serverDisconnect();
QString autoSeries(bool on);
QString autoSubscribe();
QString dataSet(QStringView name);
QString runId(qint64 id);

// What the timing helper relays to the telemetry server; RelayPrefix + the rest of the command.
inline constexpr QStringView RelayPrefix = u"$ODRANSERVER2 ";
QString relay(QStringView command);
QString relayServerAddress(QStringView address);
QString relayServerPort(QStringView port);
QString relayConnect();
QString relayDisconnect();

QString configuration();
QString dataSets();
QString objectTypes();
QString heartbeat();
// "$REFRESH" alone asks for every object of the followed run; with an object word, for that kind only.
QString refresh();
QString refresh(QStringView object);
QString quit();
QString show();
QString hide();

} // namespace BridgeCommands
