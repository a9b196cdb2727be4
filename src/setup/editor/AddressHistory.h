#pragma once

#include <QString>
#include <QStringList>

// The feed server addresses used before, most recent first, one a line: "ServerAddress.txt" in the data
// folder. It is the item list of the editor's address box.
QString AddressHistoryFile(const QString &dataFolder);

// The lines of the file (UTF-8, else the Western Windows code page of older tools); a missing or unreadable
// file gives no lines. A last line break adds no empty entry.
QStringList ReadAddressHistory(const QString &fileName);

// Writes the lines, each ending CR LF, replacing the file in one step so a failed write leaves the old one.
// False with the reason in `error` when the file could not be written.
bool WriteAddressHistory(const QString &fileName, const QStringList &lines, QString *error);
