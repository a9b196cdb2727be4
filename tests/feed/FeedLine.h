#pragma once

#include <QByteArray>

// Feed text written readably: "|" stands for the broken-bar separator byte 0xA6.
inline QByteArray feed(const char *text)
{
    QByteArray bytes(text);
    bytes.replace('|', '\xa6');
    return bytes;
}
