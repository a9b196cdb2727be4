#pragma once

#include <QString>
#include <QStringList>

// Writes the lines as text in UTF-8 without a byte-order mark, each ended by CR LF, replacing the file only
// once it is written whole. False (with the reason) when it cannot be written.
bool WriteTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);
