#pragma once

#include <QString>
#include <QStringList>

// Small services of the operating system: rights, the user's own processes, and the names and addresses
// of this machine. None shows a message; failures give false or the empty text or list.

// Raising rights through a prompt does not exist here: always false, nothing is started.
bool RunElevated(const QString &program, const QString &parameters);
// Both mean the effective user is root.
bool IsAdministrator();
bool IsElevated();

// The user's own processes whose program file name equals `programFileName` without regard to case
// (a full path compares with the full program path) get SIGTERM; the count signalled.
int KillProcessByName(const QString &programFileName);
bool IsProcessRunning(const QString &programFileName);

QString GetLocalComputerName();
QString GetLocalUserName();
// The IPv4 address of every address of every interface, in the order the system lists them.
QStringList GetLocalIPAddresses();
