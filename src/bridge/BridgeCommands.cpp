/*
 * Builds each command as a finished line of text without its line end; nothing is sent from here
 * and no state is kept. Commands with an argument go through withArgument(), which puts one blank
 * between the command and the text cleaned by commandArgument(). Commands with fixed wording need
 * no cleaning. Relayed commands put RelayPrefix in front, and because that prefix ends in a blank,
 * the words after it start without one.
 */
#include "bridge/BridgeCommands.h"

namespace BridgeCommands {

namespace {

// An empty argument still leaves the blank at the end of the line, so a caller that wants no such
// line must skip the call, as BridgeConnectDialogue::serverSettings() does for blank values.
QString withArgument(QStringView command, QStringView argument)
{
    return command + QLatin1Char(' ') + commandArgument(argument);
}

} // namespace

QString commandArgument(QStringView text)
{
    QString argument;
    argument.reserve(text.size());
    for (const QChar c : text)
        if (c != u'\r' && c != u'\n' && c != QChar::Null)
            argument.append(c);
    return argument;
}

QString sleepTime(int milliseconds)
{
    return withArgument(u"$SLEEPTIME", QString::number(milliseconds));
}

QString serverAddress(QStringView address)
{
    return withArgument(u"$ODRANSERVER SERVER", address);
}

QString serverPort(QStringView port)
{
    return withArgument(u"$ODRANSERVER PORT", port);
}

QString serverUser(QStringView user)
{
    return withArgument(u"$ODRANSERVER USER", user);
}

QString serverPassword(QStringView password)
{
    return withArgument(u"$ODRANSERVER PASSWORD", password);
}

QString serverConnect()
{
    return QStringLiteral("$ODRANSERVER CONNECT");
}

QString serverDisconnect()
{
    return QStringLiteral("$ODRANSERVER DISCONNECT");
}

QString autoSeries(bool on)
{
    return on ? QStringLiteral("$ODRANSERVER AUTOSERIES True")
              : QStringLiteral("$ODRANSERVER AUTOSERIES False");
}

QString autoSubscribe()
{
    return QStringLiteral("$ODRANSERVER AUTOSUBSCRIBE True");
}

QString dataSet(QStringView name)
{
    return withArgument(u"$ODRANSERVER DATASET", name);
}

QString runId(qint64 id)
{
    return withArgument(u"$ODRANSERVER RUNID", QString::number(id));
}

// The whole command is cleaned as one argument: relay(u"CONNECT") gives the same line as
// relayConnect().
QString relay(QStringView command)
{
    return RelayPrefix + commandArgument(command);
}

QString relayServerAddress(QStringView address)
{
    return RelayPrefix + withArgument(u"SERVER", address);
}

// Port 4000 gives "$ODRANSERVER2 PORT 4000".
QString relayServerPort(QStringView port)
{
    return RelayPrefix + withArgument(u"PORT", port);
}

QString relayConnect()
{
    return RelayPrefix + QLatin1String("CONNECT");
}

QString relayDisconnect()
{
    return RelayPrefix + QLatin1String("DISCONNECT");
}

QString configuration()
{
    return QStringLiteral("$CONFIGURATION");
}

QString dataSets()
{
    return QStringLiteral("$DATASETS");
}

QString objectTypes()
{
    return QStringLiteral("$OBJECTTYPES");
}

QString heartbeat()
{
    return QStringLiteral("$HEARTBEAT");
}

QString refresh()
{
    return QStringLiteral("$REFRESH");
}

// Upper case is applied here, so "lap" gives "$REFRESH LAP".
QString refresh(QStringView object)
{
    return withArgument(u"$REFRESH", object.toString().toUpper());
}

QString quit()
{
    return QStringLiteral("$QUIT");
}

QString show()
{
    return QStringLiteral("$SHOW");
}

QString hide()
{
    return QStringLiteral("$HIDE");
}

} // namespace BridgeCommands
