#pragma once

// An FTP server on 127.0.0.1 for tests (pyftpdlib), serving a folder for as long as the object lives, with
// one account and what it saw of the logins.

#include <QByteArrayList>
#include <QFile>
#include <QProcess>
#include <QString>

class LocalFtpServer
{
public:
    // `mode`: "ok", "failfirst" (the first upload is refused) or "failall" (every upload is refused).
    LocalFtpServer(const QString &root, const char *mode, const QString &user = QStringLiteral("timing"),
                   const QString &password = QStringLiteral("s3cret"))
    {
        // The system's Python, which the python3-pyftpdlib package serves.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        m_process.start(python, {QStringLiteral(TT_TEST_DATA_DIR "/../support/FtpTestServer.py"), root, user,
                                 password, QString::fromLatin1(mode)});
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~LocalFtpServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The logins seen so far.
    int logins() { return count("login"); }
    // How often the server saw `event`: "login" (a login accepted) or "password" (a password received).
    int count(const char *event)
    {
        m_process.waitForReadyRead(50);
        while (m_process.canReadLine())
            m_events.append(m_process.readLine().trimmed());
        return int(m_events.count(QByteArray(event)));
    }

private:
    QProcess m_process;
    int m_port = 0;
    QByteArrayList m_events;
};
