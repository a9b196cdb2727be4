#pragma once

#include <QByteArray>
#include <QString>

// Text of a file written by this program or another tool: UTF-8 when the bytes are valid UTF-8, else the
// Western Windows code page (1252) that older tools wrote, so letters such as Š, ’ and € survive.
QString DecodeEightBitText(const QByteArray &bytes);
