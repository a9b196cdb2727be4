#pragma once

#include "windows/graphs/GraphMenuItems.h"

#include <QHash>
#include <QSet>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;

// A graph window's chart popup `ppmChart`: named QActions built from GraphMenuItem rows, found by name.
// A submenu is found by its name too (its menu action). Each radio group under each parent is one exclusive
// QActionGroup. Hidden and disabled items keep their check marks, and every checkable item (separators
// included) saves its mark under its name (SaveMenuChecks on popup()).
class GraphMenu
{
public:
    GraphMenu();
    ~GraphMenu();
    GraphMenu(const GraphMenu &) = delete;
    GraphMenu &operator=(const GraphMenu &) = delete;

    QMenu *popup() const { return m_popup.get(); }

    // Appends an item under the row's parent, which must exist already, in the row's design state.
    QAction *add(const GraphMenuItem &row);

    // The item of that name; the first one added when two share it. Asking for a name the menu never had is
    // a programming error.
    QAction *item(const QString &name) const;
    QMenu *submenu(const QString &name) const;

    bool isChecked(const QString &name) const;
    // Checking a radio item unchecks the other items of its group.
    void setChecked(const QString &name, bool checked = true);
    void setVisible(const QString &name, bool visible);

    // Whether a click checks and unchecks the item before its action runs.
    bool checksItself(const QAction *item) const { return m_selfChecking.contains(item); }
    static bool isRadio(const QAction *item);

private:
    std::unique_ptr<QMenu> m_popup;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QActionGroup *> m_groups; // by parent and group number
    QSet<const QAction *> m_selfChecking;
};
