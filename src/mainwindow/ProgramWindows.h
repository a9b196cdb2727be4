#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class IniFile;
class QWidget;
class TfrmMain;

// Every window of the program once: the windows made at start-up in their fixed order (the configuration
// editor last) and the primary track map, made on demand. Start-up, the settings load and save, the menus,
// the window manager and shutdown walk this table; a window's unit fills in its factory and settings
// routines when it is built.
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
};

const QList<WindowRegistration> &ProgramWindows();

// The registration of that instance name; null when there is none.
const WindowRegistration *FindWindowRegistration(const QString &key);
