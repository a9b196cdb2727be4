#include "mainwindow/ProgramMain.h"

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"

#include <QApplication>

ProgramRun::ProgramRun(const ProgramEnvironment &environment)
    : m_main(std::make_unique<TfrmMain>())
{
    m_created.append(QStringLiteral("frmMain"));
    m_main->registerVersion(environment);
    for (const WindowRegistration &registration : ProgramWindows()) {
        if (registration.key == u"frmMain" || registration.creation == WindowRegistration::Creation::OnDemand)
            continue;
        if (registration.creation == WindowRegistration::Creation::WhenAllowed && !startupAllowed())
            break;
        QWidget *made = create(registration.key, registration.create);
        if (auto *alert = qobject_cast<TfrmAlert *>(made))
            alert->ShowAlert(
                QStringLiteral("Loading ") + TfrmMain::applicationTitle() + QStringLiteral("..."), 0);
    }
}

ProgramRun::~ProgramRun()
{
    // Windows made after the main window go first, the last made first.
    for (qsizetype i = m_created.size() - 1; i > 0; --i)
        delete window(m_created[i]);
}

bool ProgramRun::startupAllowed() const
{
    return m_main->StartupAllowed;
}

QWidget *ProgramRun::window(const QString &key) const
{
    return m_main->programWindow(key);
}

QWidget *ProgramRun::create(const QString &key, QWidget *(*factory)(TfrmMain &))
{
    m_created.append(key);
    QWidget *made = factory ? factory(*m_main) : nullptr;
    if (made)
        m_main->registerProgramWindow(key, made);
    return made;
}

int ProgramMain(const ProgramEnvironment &environment)
{
    ProgramRun run(environment);
    if (!run.startupAllowed())
        return 0;
    run.mainWindow().show();
    return QApplication::exec();
}
