#pragma once

#include "input/InputSettings.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Runs the event loop until `done` holds or `ms` pass; whether it held.
template <typename Done> bool waitUntil(Done done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// A feed server on 127.0.0.1 that keeps every client it accepted.
struct LocalFeedServer
{
    QTcpServer server;
    QList<QTcpSocket *> clients;

    bool listen()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *client = server.nextPendingConnection())
                clients.append(client);
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }

    InputSettings settings(int idleTimeout = 10) const
    {
        InputSettings settings;
        settings.primary = {QStringLiteral("127.0.0.1"), QString::number(server.serverPort())};
        settings.idleTimeout = idleTimeout;
        return settings;
    }
};
