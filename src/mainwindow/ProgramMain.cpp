/*
 * Starts one run of the program: ProgramRun makes the main window and then the registered windows
 * in table order, and ProgramMain shows the main window and enters the event loop. All creation
 * happens in the constructor, so startupAllowed gives the answer that decides whether to go on.
 */
#include "mainwindow/ProgramMain.h"

#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"

#include <QApplication>

ProgramRun::ProgramRun(const ProgramEnvironment &environment, const QList<WindowRegistration> &windows)
    : m_main(std::make_unique<TfrmMain>())
{
    m_created.append(QStringLiteral("frmMain"));
    m_main->registerVersion(environment);
    for (const WindowRegistration &registration : windows) {
        if (registration.key == u"frmMain" || registration.creation == WindowRegistration::Creation::OnDemand)
            continue;
        // This ends the loop rather than skipping one row, so when start-up is refused, later rows
        // marked Always are not made either. Such rows must stand before the first WhenAllowed
        // one.
        if (registration.creation == WindowRegistration::Creation::WhenAllowed && !startupAllowed())
            break;
        QWidget *made = create(registration);
        if (auto *alert = qobject_cast<TfrmAlert *>(made))
            alert->ShowAlert(
                QStringLiteral("Loading ") + TfrmMain::applicationTitle() + QStringLiteral("..."), 0);
    }
}

ProgramRun::~ProgramRun() = default;

bool ProgramRun::startupAllowed() const
{
    return m_main->StartupAllowed;
}

QWidget *ProgramRun::window(const QString &key) const
{
    return m_main->programWindow(key);
}

QWidget *ProgramRun::create(const WindowRegistration &registration)
{
    m_created.append(registration.key);
    QWidget *made = registration.create ? registration.create(*m_main) : nullptr;
    if (!made)
        return nullptr;
    m_main->registerProgramWindow(registration.key, made);
    // The window's own sections go with every settings save and load of the main window.
    if (registration.saveSettings || registration.loadSettings) {
        SettingsParticipant participant{registration.caption, {}, {}};
        // The participant may outlive its window. The QPointer turns null when the window is
        // destroyed, and the routine is then skipped.
        const QPointer<QWidget> window(made);
        if (auto save = registration.saveSettings)
            participant.save = [window, save](IniFile &file) {
                if (window)
                    save(*window, file);
            };
        if (auto load = registration.loadSettings)
            participant.load = [window, load](const IniFile &file) {
                if (window)
                    load(*window, file);
            };
        m_main->settingsParticipants().parts.append(participant);
    }
    return made;
}

int ProgramMain(const ProgramEnvironment &environment)
{
    ProgramRun run(environment);
    // The main window exists by now but is not shown, and the event loop is not entered.
    if (!run.startupAllowed())
        return 0;
    run.mainWindow().show();
    return QApplication::exec();
}
