#include "mainwindow/SettingsParticipants.h"

int SaveWindowGroup(IniFile &file, const QList<QPointer<QWidget>> &windows, const QString &sectionPrefix,
                    bool visibleOnly)
{
    int saved = 0;
    for (const QPointer<QWidget> &window : windows) {
        auto *settings = dynamic_cast<SectionSettings *>(window.data());
        if (!settings || (visibleOnly && !window->isVisible()))
            continue;
        settings->saveSettings(file, sectionPrefix + QString::number(saved));
        ++saved;
    }
    return saved;
}
