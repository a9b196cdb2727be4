#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Cuts the next field off the front of Source and leaves the rest in it; the delimiter is consumed.
// A field that starts with a double quote ends at the first closing quote directly followed by the
// delimiter, so it may hold the delimiter itself; inner quotes are not un-doubled. Fields come back
// untrimmed. An empty delimiter takes the whole source.
QString GetNextToken(QString delimiter, QString &source);

// The same on 8-bit feed text; the decoder splits on the broken bar byte 0xA6. No code page conversion.
QByteArray GetNextTokenAnsi(QByteArray delimiter, QByteArray &source);

// The same with a one-byte delimiter over a view: the field and the rest are views of Source's bytes, so
// splitting a whole message copies nothing.
QByteArrayView GetNextTokenView(char delimiter, QByteArrayView &source);

// The field separator of every $-line message and of the raw feed log.
inline constexpr char FeedFieldSeparator = '\xA6';
