/*
 * Ties windows with settings sections of their own to the main settings file: a group is saved
 * into numbered sections, and registration rows become save and load callbacks. Windows are held
 * by QPointer, so a destroyed one is passed over.
 */
#include "mainwindow/SettingsParticipants.h"

#include "mainwindow/ProgramWindows.h"

int SaveWindowGroup(IniFile &file, const QList<QPointer<QWidget>> &windows, const QString &sectionPrefix,
                    bool visibleOnly)
{
    int saved = 0;
    for (const QPointer<QWidget> &window : windows) {
        // Null for a destroyed window as well as for one without SectionSettings, so isVisible()
        // is never called on a null pointer.
        auto *settings = dynamic_cast<SectionSettings *>(window.data());
        if (!settings || (visibleOnly && !window->isVisible()))
            continue;
        // Numbered by windows saved, not by list position: with the second of three left out, the
        // sections end in 0 and 1.
        settings->saveSettings(file, sectionPrefix + QString::number(saved));
        ++saved;
    }
    return saved;
}

QList<SettingsParticipant>
RegisteredWindowSettings(const QList<WindowRegistration> &table,
                         const std::function<QWidget *(const QString &key)> &windowOf)
{
    QList<SettingsParticipant> parts;
    for (const WindowRegistration &registration : table) {
        if (!registration.loadSettings && !registration.saveSettings)
            continue;
        const QPointer<QWidget> window = windowOf(registration.key);
        if (!window)
            continue;
        SettingsParticipant part{registration.caption, {}, {}};
        // The callback may run after the window is gone, hence its own test; a missing routine
        // leaves the callback empty.
        if (auto save = registration.saveSettings)
            part.save = [window, save](IniFile &file) {
                if (window)
                    save(*window, file);
            };
        if (auto load = registration.loadSettings)
            part.load = [window, load](const IniFile &file) {
                if (window)
                    load(*window, file);
            };
        parts.append(part);
    }
    return parts;
}
