#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// The mark of a running instance started by an install or an update: a lock file named after the title,
// held for the life of the process, and a local server by the same name that brings this instance's main
// window forward when a later instance gives way to it.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &title);

    // Waits up to `waitSeconds` for an older instance to end. True when this instance now holds the mark;
    // otherwise the older instance has been asked to come forward and this one must end.
    bool ensure(int waitSeconds = 30);

    // Runs when a later instance asks this one to come forward.
    std::function<void()> raiseWindow;

private:
    void listen();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
