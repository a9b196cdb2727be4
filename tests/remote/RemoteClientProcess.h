#pragma once

#include "RemoteTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

// The client program as a child process with a folder of its own.
class ClientProcess
{
public:
    // TT_REMOTE_CLIENT_PROGRAM names the program unless another is given; the test program defines it.
    ClientProcess(quint16 port, const QString &folder, const QString &settingsFile = QString(),
                  const QString &program = QStringLiteral(TT_REMOTE_CLIENT_PROGRAM))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TT_REMOTE_PORT"), QString::number(port));
        environment.insert(QStringLiteral("TT_REMOTE_SECRET"), SecretWatch::TestSecret);
        environment.insert(QStringLiteral("TT_REMOTE_NAME"), QStringLiteral("Garage PC"));
        environment.insert(QStringLiteral("TT_REMOTE_FOLDER"), folder);
        environment.insert(QStringLiteral("TT_REMOTE_SETTINGS"), settingsFile);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, QStringList());
    }
    ~ClientProcess() { kill(); }

    bool started() { return m_process.waitForStarted(5000); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};
