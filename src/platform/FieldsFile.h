#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A grid's column set file: one column title per line, in column order.

// Limits a caller puts on what it reads.
struct FieldsFileLimits
{
    qint64 maxBytes = 64 * 1024; // a bigger file is refused
    int maxTitles = 100;         // titles beyond these are dropped
};

// The titles of the file: honours a UTF-8 or UTF-16 byte-order mark, else UTF-8 when valid, else the
// 8-bit code page; line ends CR LF or LF. None (with the reason) when the file cannot be opened or is too
// big.
std::optional<QStringList> ReadFieldsFile(const QString &path, const FieldsFileLimits &limits,
                                          QString *error = nullptr);

// Writes the titles in UTF-8 without a byte-order mark, replacing the file only once it is written whole.
bool WriteFieldsFile(const QString &path, const QStringList &titles, QString *error = nullptr);
