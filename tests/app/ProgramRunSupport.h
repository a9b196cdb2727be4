#pragma once

// What the tests that run the whole program share: waiting on it, and the settings that point it at a feed.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Runs the event loop until `done` holds or `ms` pass; whether it held.
template <typename Done> bool waitUntil(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A settings file's text that points the program's primary feed at a server on this machine's `port`.
inline QByteArray FeedSettings(quint16 port)
{
    return "[Primary]\r\nAddr=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\n";
}
