#pragma once

// What the tests that run the whole program share: waiting on it, and the settings that point it at a feed.

#include "support/WaitUntil.h"

#include <QByteArray>

// A settings file's text that points the program's primary feed at a server on this machine's `port`.
inline QByteArray FeedSettings(quint16 port)
{
    return "[Primary]\r\nAddr=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\n";
}
