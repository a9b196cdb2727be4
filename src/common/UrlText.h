#pragma once

#include <QString>

// URL text as the download routines name files from it.

// Every "%" followed by two hexadecimal digits becomes the character with that code (0 to 255, no UTF-8
// decoding) and every "+" a blank; a "%" without two hex digits after it stays as it is.
QString UrlDecode(const QString &text);
// The URL up to and including the last of the `delimiters`, decoded.
QString UrlPathPart(const QString &url, const QString &delimiters);
// The URL after the last of the `delimiters` (the whole URL when there is none), decoded.
QString UrlFileNamePart(const QString &url, const QString &delimiters);
