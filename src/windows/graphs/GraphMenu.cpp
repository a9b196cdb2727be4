/*
 * Makes Qt menus and actions from menu rows and finds them again by name. Rows must come in tree
 * order, since add() looks up the parent among the submenus it has already made. Qt's parent-child
 * ownership frees the submenus, actions and groups with the popup, so the tables hold plain
 * pointers.
 */
#include "windows/graphs/GraphMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

GraphMenu::GraphMenu()
    : m_popup(std::make_unique<QMenu>())
{
    m_popup->setObjectName(QStringLiteral("ppmChart"));
}

// Defined here because unique_ptr needs the complete QMenu type to delete it.
GraphMenu::~GraphMenu() = default;

QAction *GraphMenu::add(const GraphMenuItem &row)
{
    QMenu *parent = row.parent.isEmpty() ? m_popup.get() : m_menus.value(row.parent);
    Q_ASSERT_X(parent, "GraphMenu::add", qPrintable(row.parent));
    QAction *action = nullptr;
    if (row.has(GraphMenuItem::Submenu)) {
        QMenu *menu = parent->addMenu(row.caption);
        menu->setObjectName(row.name);
        m_menus.insert(row.name, menu);
        action = menu->menuAction();
    } else if (row.has(GraphMenuItem::Separator)) {
        action = parent->addSeparator();
    } else {
        action = parent->addAction(row.caption);
        action->setShortcut(row.shortcut);
    }
    action->setObjectName(row.name);
    action->setCheckable(row.has(GraphMenuItem::Checkable));
    if (row.group != 0) {
        // The key holds parent and number: "mnuSelectBaseLap/3" and "/3" are separate groups. The
        // reference into the hash stores a newly made group at once.
        QActionGroup *&group = m_groups[row.parent + QLatin1Char('/') + QString::number(row.group)];
        if (!group)
            group = new QActionGroup(parent);
        group->addAction(action);
    }
    // The mark is set after the item joins its group, so the group's exclusivity takes it into
    // account.
    action->setChecked(row.has(GraphMenuItem::Checked));
    action->setVisible(!row.has(GraphMenuItem::Hidden));
    action->setEnabled(!row.has(GraphMenuItem::Disabled));
    if (row.has(GraphMenuItem::DefaultItem))
        parent->setDefaultAction(action);
    if (row.has(GraphMenuItem::ChecksItself))
        m_selfChecking.insert(action);
    // A run-time item whose name an item has already (a section alias) never takes that name over.
    if (!m_items.contains(row.name))
        m_items.insert(row.name, action);
    return action;
}

// Where assertions are compiled out, an unknown name gives null, which the callers below test for.
QAction *GraphMenu::item(const QString &name) const
{
    QAction *action = m_items.value(name);
    Q_ASSERT_X(action, "GraphMenu::item", qPrintable(name));
    return action;
}

QMenu *GraphMenu::submenu(const QString &name) const
{
    return m_menus.value(name);
}

bool GraphMenu::isChecked(const QString &name) const
{
    const QAction *action = item(name);
    return action && action->isChecked();
}

// Qt does not emit triggered for this, so no click action runs.
void GraphMenu::setChecked(const QString &name, bool checked)
{
    if (QAction *action = item(name))
        action->setChecked(checked);
}

void GraphMenu::setVisible(const QString &name, bool visible)
{
    if (QAction *action = item(name))
        action->setVisible(visible);
}

bool GraphMenu::isRadio(const QAction *item)
{
    return item->actionGroup() != nullptr;
}
