#pragma once

#include "mainwindow/DisplayPass.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/WindowFrame.h"

#include <QKeySequence>
#include <QStringList>
#include <functional>
#include <span>

class QMenu;

// Where analysis windows differ in the frame's own rules.
struct AnalysisTraits
{
    // The display notices that redraw the window.
    DisplayChanges refreshOn;
    // With the "detach" switch the window floats as a window of its own, with its own taskbar entry.
    bool detachable = true;
    // A window dropped on it (floating, docking not locked) docks with it into the dock host.
    bool acceptsDrops = true;
    // Which saved "Visible" a settings load applies: in every case, or only when the load takes a docked
    // window out of its site (a floating window is otherwise shown by its menu item or a template).
    enum class RestoreVisible { Always, WhenDocked };
    RestoreVisible restoreVisible = RestoreVisible::WhenDocked;
    // The Close item: hides the window only while it floats; hides it in both states (giving the main
    // window the focus when docked); or closes it in both states.
    enum class Close { HideWhenFloating, HideAndFocusMain, Close };
    Close close = Close::HideWhenFloating;
    // When the window is hidden: the main window takes the focus; the window's section is written into the
    // main settings file.
    bool focusMainOnHide = false;
    bool saveOnHide = false;
    // Every refresh gives the window the main window's colour (a floating window would keep the program's).
    bool takesMainColor = true;
};

// The frame of every analysis window: a WindowFrame (key, title, docking, floating bounds) with a popup
// menu whose checks persist, a section of its own in the settings files, and a refresh that runs only
// while the user can see the window. A display notice that names what the window shows (its traits'
// refreshOn) refreshes it at once when it is shown, else marks it stale, and showing it catches up once;
// a refresh that throws is logged as "*** Error in <key>" and goes no further (a window computes its rows
// before it writes them, so it keeps what it showed). A floating window the user has never sized grows at
// its first showing with rows until its grid shows whole, within most of its screen.
//
//   class TfrmFlagTimes : public AnalysisWindow {
//       TfrmFlagTimes(TfrmMain &main) : AnalysisWindow("frmFlagTimes", "Flag Times", traits()) { ... }
//       void refresh() override;                                    // reads the model, fills the page
//   };
//   void InstallReportWindows() { AnalysisWindowRoutines<TfrmFlagTimes>(QStringLiteral("frmFlagTimes")); }
class AnalysisWindow : public WindowFrame
{
    Q_OBJECT

public:
    AnalysisWindow(const QString &key, const QString &title, const AnalysisTraits &traits,
                   QWidget *parent = nullptr);
    ~AnalysisWindow() override;

    const AnalysisTraits &traits() const { return m_traits; }
    // Whether a window dropped on this one docks with it from now on (the traits give the start).
    void setAcceptsDrops(bool accepts) { m_traits.acceptsDrops = accepts; }

    // The popup menu, opened by a right click anywhere in the window. Items are named (their check states
    // are saved under their names) and their shortcuts work while the window has the focus.
    QMenu *popup() const { return m_popup; }
    QAction *addCommand(const QString &name, const QString &caption, const QKeySequence &shortcut,
                        std::function<void()> command);
    // A check item: a click flips it, runs `changed` with the new state and refreshes the window.
    QAction *addCheckItem(const QString &name, const QString &caption, bool checked,
                          std::function<void(bool checked)> changed = {});
    // The popup item of that name; null when there is none.
    QAction *item(const QString &name) const;
    // Whether the popup item of that name is there and checked.
    bool checked(const QString &name) const;

    // The window's section: the frame's keys, the popup's check states, then the window's own keys. A
    // load docks the window where "Docked" says ("DockSite" empty or unknown: beside the main page), keeps
    // its floating bounds on the desktop and applies "Visible" as the traits say.
    void SaveSettings(IniFile &settings, const QString &section) const override;
    void LoadSettings(const IniFile &settings, const QString &section) override;
    // The section named after the key in the main settings file: written and flushed; read as start-up
    // reads the main settings (falling back to the program's own ".ini"). Nothing while the program has no
    // settings file.
    void saveToMainSettings() const;
    void loadFromMainSettings();

    // Fills the window from the display view; runs only through the frame's refresh rules.
    virtual void refresh() = 0;
    // The display notice: a session clearing reaches sessionCleared(), what the traits name refreshes.
    virtual void displayChanged(DisplayChanges changes);
    // The session was cleared; by default the window refreshes (or marks itself stale).
    virtual void sessionCleared();
    // Refreshes now when the user sees the window, else the next time it is shown.
    void requestRefresh();
    // Refreshes now, seen or not (the "Refresh" item).
    void refreshNow();
    bool isStale() const { return m_stale; }
    // Visible, and when docked its page is the current one of a site that is shown.
    bool isShownToUser() const;

    // Another window dropped onto this one: both go into the dock host as tabs (unless this window is
    // docked, refuses drops, or docking is locked). True when it docked them.
    bool dockClient(WindowFrame &dropped) override;

    // The Close item, as the traits say.
    void closeWindow();

    // The commands each window binds to its own items ("Print", "Save CSV", "Copy to Clipboard", "Copy
    // Image To Clipboard"); the frame's do nothing.
    virtual void printWindow() {}
    virtual void saveCsv() {}
    virtual void copyText() {}
    virtual void copyImage() {}

    // The "detach" switch: the program's command line, of which only the first parameter counts.
    void applyDetachSwitch(const QStringList &commandLine);
    bool isDetached() const { return m_detached; }
    // True when the first parameter holds "detach" (this case exactly, anywhere in it).
    static bool DetachSwitch(const QStringList &commandLine);

    Qt::WindowType floatingType() const override;

protected:
    // Where the section puts the window: its floating bounds kept on the desktop, docked where "Docked"
    // and "DockSite" say or floated with "Visible" as the traits say.
    virtual void restorePlace(const IniFile &settings, const QString &section);
    // The window's own keys of its section, after the frame's.
    virtual void loadOwnSettings(const IniFile &settings, const QString &section);
    virtual void saveOwnSettings(IniFile &settings, const QString &section) const;

    void showEvent(QShowEvent *event) override;
    void windowHidden() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Lays the popup out again in `order`: each item by its name, and a name starting with 'N' that names no
    // item as a separator of that name (a column break). Items the order does not name leave the popup.
    void arrangePopup(std::span<const char *const> order);

private:
    void refreshWhenStale();
    void applyFloatingType();
    void takeMainColor();
    // A floating window shown with rows in its grid grows, within three quarters of its screen's height
    // and nine tenths of its width, until the grid shows whole; never smaller. False without rows to show.
    bool growToGrid();

    AnalysisTraits m_traits;
    QMenu *m_popup;
    bool m_stale = true;
    bool m_detached = false;
    // Grown to its grid once, or placed by the user from a settings file: opened at that size from then on.
    bool m_openedToGrid = false;
};

// Makes the window hidden for the main window: placed by its dock manager, the detach switch of the
// program's command line, its section read from the main settings file.
QWidget *CreateAnalysisWindow(TfrmMain &main, AnalysisWindow *window);

// The window table's row of `key` for the window class W (made as W(TfrmMain &)): its factory and its
// settings routines over the window's section. Returns what the row held.
template <typename W> WindowRoutines AnalysisWindowRoutines(const QString &key)
{
    WindowRoutines routines;
    routines.create = [](TfrmMain &main) -> QWidget * { return CreateAnalysisWindow(main, new W(main)); };
    routines.loadSettings = [](QWidget &window, const IniFile &settings) {
        if (auto *frame = qobject_cast<AnalysisWindow *>(&window))
            frame->LoadSettings(settings, frame->key());
    };
    routines.saveSettings = [](QWidget &window, IniFile &settings) {
        if (auto *frame = qobject_cast<AnalysisWindow *>(&window))
            frame->SaveSettings(settings, frame->key());
    };
    return InstallWindowRoutines(key, routines);
}
