#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class IniFile;
struct WindowRegistration;

// What the main window's settings save and load reach besides its own keys: windows and grids that keep
// sections of their own in the main settings file. They write into the save's one copy of the file in
// memory, so the file is written once, with everything.

// A window or grid with its own sections, saved and loaded in the order registered.
struct SettingsParticipant
{
    QString name; // shown in the save's progress: " Saving " + name + " Settings."
    std::function<void(IniFile &file)> save;
    std::function<void(const IniFile &file)> load;
};

// A window of which several may exist, each saving into a numbered section ("TimingWindow_" + n).
class SectionSettings
{
public:
    virtual ~SectionSettings() = default;
    virtual void saveSettings(IniFile &file, const QString &section) = 0;
};

struct SettingsParticipants
{
    QList<SettingsParticipant> parts;
    // Scoreboard windows: only visible ones are saved, as "TimingWindow_" + n; [Application] TimingWindows.
    QList<QPointer<QWidget>> TimingWindows;
    // Extra map windows: existing and visible ones; [Application] Maps.
    QList<QPointer<QWidget>> ExtraTrackMaps;
    // Graph windows: every existing one; [Application] Graphs.
    QList<QPointer<QWidget>> GraphWindows;
    // Custom windows (clocks and the like): visible ones, as "Clock_" + n; [Clock] Number.
    QList<QPointer<QWidget>> CustomWindows;
    // Telemetry gauge windows and time cards: not saved by the layouts.
    QList<QPointer<QWidget>> TelemDisplays;
    QList<QPointer<QWidget>> TimeCards;
};

// The windows of the registration table that exist and have settings routines, as participants in table
// order; windowOf finds a window by its instance name.
QList<SettingsParticipant>
RegisteredWindowSettings(const QList<WindowRegistration> &table,
                         const std::function<QWidget *(const QString &key)> &windowOf);

// Saves the windows of a group that implement SectionSettings into sectionPrefix + n, n counting the saved
// ones from 0; with visibleOnly a hidden window is left out. The number saved.
int SaveWindowGroup(IniFile &file, const QList<QPointer<QWidget>> &windows, const QString &sectionPrefix,
                    bool visibleOnly);
