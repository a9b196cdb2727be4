#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class TfrmMain;

// The main window's menus and items are data: one table of menus and one of items, which later windows and
// commands extend with their own rows. An item's object name is the name the settings file stores its check
// state under and the name every other window asks for it by.

// A menu: a top-level menu of the menu bar, a submenu of another menu, or a popup menu of a grid or list.
struct MenuSpec
{
    QString name;    // object name, e.g. "mnuFile"
    QString caption; // "&File"
    QString parent;  // the menu it hangs in; empty: the menu bar; "popup": a context menu of its own
};

using MenuHandler = void (*)(TfrmMain &, QAction &);

// An item of a menu: a command, or a check item that toggles itself and whose check is an option.
struct MenuItemSpec
{
    enum class Check { None, Off, On };

    QString name;    // object name, e.g. "mnuConnecttoTimingScoring"
    QString caption; // as shown; "&&" shows one ampersand
    QString parent;  // the menu's object name; empty: an item of the menu bar itself
    QKeySequence shortcut = {};
    MenuHandler handler =
        nullptr;               // runs on every click, after a check item toggled; none: a command disabled
    Check check = Check::None; // whether it is a check item, and its state before settings are applied
    QString group = {};        // radio group: the checked item of a group unchecks the others
    QString hint = {};
    bool enabled = true; // the replay enables its items when a file is loaded
    QString before = {}; // an item of the same menu it stands before; empty or not built yet: at the end
    bool separatorBefore = false;
};

const QList<MenuSpec> &MainMenus();
const QList<MenuItemSpec> &MainMenuItems();

// The menus and items built into one window, found by object name.
class MainMenu
{
public:
    // Builds every menu and item of the tables into the window's menu bar and popups; each handler receives
    // the window.
    explicit MainMenu(TfrmMain &window, const QList<MenuSpec> &menus = MainMenus(),
                      const QList<MenuItemSpec> &items = MainMenuItems());

    // Null for a name the tables do not hold.
    QAction *item(const QString &name) const { return m_items.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    // A menu's or an item's action: what visibility, enabling and checks act on.
    QAction *action(const QString &name) const;
    const QHash<QString, QAction *> &items() const { return m_items; }

private:
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_items;
    QHash<QString, QActionGroup *> m_groups;
};
