/*
 * Gives the input tests a TCP server on loopback and settings that point at it; listen() has to
 * succeed first, because settings() reads the port the server was given.
 */
#pragma once

#include "input/InputSettings.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QTcpServer>
#include <QTcpSocket>

// A feed server on 127.0.0.1 that keeps every client it accepted.
struct LocalFeedServer
{
    QTcpServer server;
    QList<QTcpSocket *> clients;

    bool listen()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied.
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
