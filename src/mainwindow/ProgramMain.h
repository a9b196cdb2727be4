#pragma once

#include "common/ProgramEnvironment.h"
#include "mainwindow/ProgramWindows.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class TfrmMain;

// The windows of one run, made in the registration table's order: the main window (its create step runs
// first), the alert showing "Loading <title>..." and the bridge module; the other windows only when the
// main window's create step allows start-up. The main window owns them all: destroying the run destroys it,
// and it frees its windows first.
class ProgramRun
{
public:
    explicit ProgramRun(const ProgramEnvironment &environment,
                        const QList<WindowRegistration> &windows = ProgramWindows());
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool startupAllowed() const;
    TfrmMain &mainWindow() const { return *m_main; }
    // The instance of that name; null when it was not made (not allowed, or not built yet).
    QWidget *window(const QString &key) const;
    // The registrations walked, in order, whether or not their window exists yet.
    const QStringList &created() const { return m_created; }

private:
    QWidget *create(const WindowRegistration &registration);

    std::unique_ptr<TfrmMain> m_main;
    QStringList m_created;
};

// The program: its windows, then the message loop when start-up is allowed; the exit code.
int ProgramMain(const ProgramEnvironment &environment = ProgramEnvironment::fromApplication());
