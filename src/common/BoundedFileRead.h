#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The whole of a file that may hold at most maxBytes. Its size is checked first and only what it holds is
// read, so a file of a few kilobytes costs no buffer of the limit's size. Nothing, with the reason in error
// (the system's text, or LargerThanText), when the file cannot be opened or read or holds more than
// maxBytes, also when it grew past them while it was read.
std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 maxBytes, QString *error);

// "larger than 64 MiB" (in bytes when the limit is no whole number of MiB): why a file over the limit is
// refused.
QString LargerThanText(qint64 maxBytes);
