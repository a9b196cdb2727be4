#pragma once

#include <QString>

// Names made from session, track, car, class or driver names, safe to use as one file name: no path
// separators, no characters the file systems refuse, never "." or "..".

// "/" becomes "_"; backslash, ":", "*", "?", double quote, "<", ">", "|" and blanks become "-".
QString DashFileName(const QString &text);
// Trimmed of blanks and control characters; double quote, "*", "/", ":", "<", ">", "?", backslash, "|"
// and control characters become "_".
QString SanitizeFileName(const QString &text);
