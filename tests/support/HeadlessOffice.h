#pragma once

// A LibreOffice of the tests' own: headless, with its profile in a temporary folder, accepting on a pipe no
// other run uses, in a process group of its own so that stopping it ends the processes it started and no
// other.

#include "interchange/uno/UnoCalcBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

class HeadlessOffice
{
public:
    HeadlessOffice() = default;
    HeadlessOffice(const HeadlessOffice &) = delete;
    HeadlessOffice &operator=(const HeadlessOffice &) = delete;
    ~HeadlessOffice() { stop(); }

    // The office program on the PATH; empty when no office is installed.
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

    // Starts the office and waits until it answers on its pipe, at most `wait`; false, with the reason, when
    // it does not.
    bool start(QString *error, std::chrono::seconds wait = std::chrono::seconds(60))
    {
        static int started = 0;
        m_pipe = QStringLiteral("tt_office_%1_%2").arg(QCoreApplication::applicationPid()).arg(++started);
        m_process.setProgram(program());
        m_process.setArguments(
            {QStringLiteral("--headless"), QStringLiteral("--nologo"), QStringLiteral("--norestore"),
             QStringLiteral("--nolockcheck"),
             QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile.path()).toString(),
             QStringLiteral("--accept=pipe,name=%1;urp;").arg(m_pipe)});
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *error = QStringLiteral("The office did not start: ") + m_process.errorString();
            return false;
        }
        m_group = pid_t(m_process.processId());
        UnoCalcBackend probe(options());
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        for (;;) {
            try {
                probe.connect();
                return true;
            } catch (const SpreadsheetError &failure) {
                if (m_process.state() == QProcess::NotRunning) {
                    *error = QStringLiteral("The office ended with code %1.").arg(m_process.exitCode());
                    return false;
                }
                if (std::chrono::steady_clock::now() >= giveUp) {
                    *error = QStringLiteral("The office did not answer within %1 s: %2")
                                 .arg(wait.count())
                                 .arg(failure.message());
                    stop();
                    return false;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }

    // How the backend under test reaches this office: attach only, never start another one, and wait longer
    // than the program does: on a loaded test machine the first workbook takes the office seconds. Every
    // call is waited for to its end or its deadline, and a failed connect may be tried again at once.
    UnoCalcOptions options() const
    {
        UnoCalcOptions options;
        options.pipeName = m_pipe;
        options.officeProgram.clear();
        options.openHidden = true;
        options.callDeadline = std::chrono::seconds(30);
        options.answerWait = std::chrono::minutes(2);
        options.connectWait = std::chrono::minutes(2);
        options.retryInterval = std::chrono::milliseconds(0);
        return options;
    }

    // Freezes the office, as a hung office looks to the program. A thread of it stops only once it is next
    // scheduled, and one that reads a call before then still answers it, so this waits until every thread
    // has stopped; false when they have not within the wait.
    bool suspend(std::chrono::seconds wait = std::chrono::seconds(30))
    {
        if (m_group == 0)
            return false;
        signalGroup(SIGSTOP);
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        while (!isStopped()) {
            if (std::chrono::steady_clock::now() >= giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void resume() { signalGroup(SIGCONT); }

    void stop()
    {
        if (m_group == 0)
            return;
        signalGroup(SIGCONT);
        signalGroup(SIGTERM);
        m_process.waitForFinished(5000);
        // The office proper may outlive its launcher by a moment.
        signalGroup(SIGKILL);
        m_process.waitForFinished(5000);
        m_group = 0;
    }

private:
    void signalGroup(int signal)
    {
        if (m_group > 0)
            ::kill(-m_group, signal);
    }

    // Whether every thread of every process in the office's group is stopped, or has ended.
    bool isStopped() const
    {
        const QDir processes(QStringLiteral("/proc"));
        for (const QString &process : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir threads(processes.filePath(process + QStringLiteral("/task")));
            for (const QString &thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile stat(threads.filePath(thread + QStringLiteral("/stat")));
                if (!stat.open(QIODevice::ReadOnly))
                    continue;
                // "tid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
                const QByteArray line = stat.readAll();
                const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
                if (fields.size() < 3 || fields[2].toLong() != m_group)
                    break;
                if (!QByteArray("TtZX").contains(fields[0]))
                    return false;
            }
        }
        return true;
    }

    QTemporaryDir m_profile;
    QProcess m_process;
    QString m_pipe;
    // The launcher's process id, which leads the office's process group.
    pid_t m_group = 0;
};
