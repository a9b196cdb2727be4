#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QMenu;
class QWidget;

// One item of a map window's option menu. Its name is also its settings key: the window's section keeps
// one Boolean per item.
struct MapMenuItem
{
    enum class Kind { Command, Check, Radio, SubMenu, Separator };

    QString name;
    QString caption;
    QString parent; // the submenu it sits in; empty: the menu itself
    Kind kind = Kind::Command;
    QString group; // the exclusive group of a radio item
    bool checked = false;
    QKeySequence shortcut;
    QString hint;
    bool visible = true;
    bool enabled = true;
};

// Every item of the option menu, in menu order, submenus before their items.
const QList<MapMenuItem> &MapMenuItems();

// Builds the items into `menu` as actions named after them (submenus as menus holding them). Shortcuts work
// while `shortcutOwner`'s window has the focus.
void BuildMapMenu(QMenu &menu, QWidget &shortcutOwner);
