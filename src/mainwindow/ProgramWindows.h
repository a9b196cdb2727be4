#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class IniFile;
class QWidget;
class TfrmMain;

// Every window of the program once: the windows made at start-up in their fixed order (the configuration
// editor last) and the primary track map, made on demand. Start-up, the settings load and save, the menus,
// the window manager and shutdown walk this table. The windows live in families above the main window,
// which includes none of them: each family offers Install<Family>Windows() (InstallRaceWindows(),
// InstallLapWindows(), ...), which puts its windows' routines into their rows through
// InstallWindowRoutines; InstallProgramParts() (app/) calls every family's before ProgramMain(), and a
// family's tests call its own. A row without routines is a window not built yet: its menu item stays
// disabled.
struct WindowRegistration
{
    enum class Creation {
        Always,      // made before the start-up gate: the main window, the alert and the bridge module
        WhenAllowed, // made only when start-up is allowed
        OnDemand,    // made by its first use
    };

    QString key;       // instance name, the window's settings section
    QString className; // "TfrmRunningOrder"
    QString caption;
    QString menuGroup; // the menu that opens it ("PopUps", "Telemetry", "File", "Replay"); empty: none
    QKeySequence shortcut;
    Creation creation = Creation::WhenAllowed;
    // The menu item that shows, hides or brings the window up; empty: none.
    QString popUpItem = {};
    QString popUpCaption = {}; // the item's caption; empty: the window's caption
    // The list further windows of this kind are opened into; None: a single window.
    enum class ListKind {
        None,
        TimingWindows,
        GraphWindows,
        ExtraTrackMaps,
        CustomWindows,
        TelemDisplays,
        TimeCards
    };
    ListKind list = ListKind::None;
    QWidget *(*create)(TfrmMain &main) = nullptr; // null: not built yet
    void (*loadSettings)(QWidget &window, const IniFile &settings) = nullptr;
    void (*saveSettings)(QWidget &window, IniFile &settings) = nullptr;
    // What the menu item does with the window instead of the show-or-toggle rule; fromItem is false for a
    // layout template. Null: the rule.
    void (*show)(TfrmMain &main, QWidget &window, bool fromItem) = nullptr;
};

const QList<WindowRegistration> &ProgramWindows();

// What a window's unit gives its row: the factory (the window made hidden, its settings read) and the
// routines that read and write its section of a settings file.
struct WindowRoutines
{
    QWidget *(*create)(TfrmMain &main) = nullptr;
    void (*loadSettings)(QWidget &window, const IniFile &settings) = nullptr;
    void (*saveSettings)(QWidget &window, IniFile &settings) = nullptr;
    void (*show)(TfrmMain &main, QWidget &window, bool fromItem) = nullptr;
};

// Puts the routines into the row of that instance name, before the main window is made (its menus read
// the table once); returns the routines the row held, so a test can put them back. An unknown name
// changes nothing and is logged.
WindowRoutines InstallWindowRoutines(const QString &key, const WindowRoutines &routines);

// The registration of that instance name; null when there is none.
const WindowRegistration *FindWindowRegistration(const QString &key);
