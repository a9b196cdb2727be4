#pragma once

#include <QString>
#include <QStringList>

// Names made from session, track, car, class or driver names, safe to use as one file name: no path
// separators, no characters the file systems refuse, never "." or "..", never longer than a file system
// takes.

// The longest file name the file systems take, in bytes of its UTF-8 form.
inline constexpr qsizetype MaxFileNameBytes = 255;

// "/" becomes "_"; backslash, ":", "*", "?", double quote, "<", ">", "|" and blanks become "-".
QString DashFileName(const QString &text);
// Trimmed of blanks and control characters; double quote, "*", "/", ":", "<", ">", "?", backslash, "|"
// and control characters become "_".
QString SanitizeFileName(const QString &text);

// `name` cut at the end of its base so that it stays within MaxFileNameBytes, its extension kept.
QString CapFileName(const QString &name);
// The parts of a file name whose other characters take `otherBytes`: the longest parts are cut alike, at
// character boundaries, until the whole stays within MaxFileNameBytes; parts short enough stay whole.
QStringList FitFileNameParts(QStringList parts, qsizetype otherBytes);
