#pragma once

#include "remote/RemoteProtocol.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

// Starts a test client and runs its event loop until the loop ends or the parent test process does; gives
// the process's exit code (1 when the client cannot start).
template <typename Client> int runChildClient(QCoreApplication &app, Client &client)
{
    // A test that dies leaves no client behind.
    const pid_t parent = ::getppid();
    QTimer orphanCheck;
    QObject::connect(&orphanCheck, &QTimer::timeout, &app, [parent] {
        if (::getppid() != parent)
            QCoreApplication::quit();
    });
    orphanCheck.start(500);

    try {
        client.StartClient();
    } catch (const RemoteError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return app.exec();
}
