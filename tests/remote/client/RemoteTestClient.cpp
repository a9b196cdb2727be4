// A remote-support client for the end-to-end tests, run by them as a child process. It connects to
// 127.0.0.1 on the port in TT_REMOTE_PORT with the secret in TT_REMOTE_SECRET (kept out of the command line),
// calls itself TT_REMOTE_NAME, lets the supporter browse the folder TT_REMOTE_FOLDER and answers two custom
// commands: "echo" gives its arguments back, "stall" blocks the main thread for a minute. It logs to standard
// error and ends when its parent does.

#include "remote/TestRemoteCore.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestRemoteCore core;
    core.setPort(quint16(qEnvironmentVariableIntValue("TT_REMOTE_PORT")));
    core.setSecret(qEnvironmentVariable("TT_REMOTE_SECRET"));
    core.setServerHost(QStringLiteral("127.0.0.1"));
    core.setClientName(qEnvironmentVariable("TT_REMOTE_NAME"));
    core.setAllowedFolders({qEnvironmentVariable("TT_REMOTE_FOLDER")});
    core.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
    core.OnLog = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    core.OnCustomCommand = [](const QString &name, const QJsonObject *args, RemoteMessage &reply,
                              bool &handled) {
        if (name == u"echo" && args) {
            for (auto it = args->begin(); it != args->end(); ++it)
                reply.set(it.key(), it.value());
            handled = true;
        } else if (name == u"stall") {
            QThread::sleep(60);
            handled = true;
        }
    };

    // A test that dies leaves no client behind.
    const pid_t parent = ::getppid();
    QTimer orphanCheck;
    QObject::connect(&orphanCheck, &QTimer::timeout, &app, [parent] {
        if (::getppid() != parent)
            QCoreApplication::quit();
    });
    orphanCheck.start(500);

    try {
        core.StartClient();
    } catch (const RemoteError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return app.exec();
}
