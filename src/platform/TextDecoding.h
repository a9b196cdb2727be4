#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text of a file written by this program or another tool: UTF-8 when the bytes are valid UTF-8, else the
// Western Windows code page (1252) that older tools wrote, so letters such as Š, ’ and € survive.
QString DecodeEightBitText(const QByteArray &bytes);

// Text in the Western Windows code page (1252), the program's 8-bit code page: every byte is one character.
QString DecodeWindows1252(QByteArrayView bytes);
