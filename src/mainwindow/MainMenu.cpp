#include "mainwindow/MainMenu.h"

#include "mainwindow/TfrmMain.h"
#include "ui/widgets/ShortcutPriority.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString PopupParent = QStringLiteral("popup");

} // namespace

MainMenu::MainMenu(TfrmMain &window, const QList<MenuSpec> &menus, const QList<MenuItemSpec> &items)
{
    // A key that a window's own popup shares with this menu is the window's while it has the focus.
    new ShortcutPriority(window);
    QMenuBar *bar = window.menuBar();
    // Menus come before the items of the bar itself, so "Minimize" and "Docking Locked" end the bar.
    for (const MenuSpec &spec : menus) {
        QMenu *owner = m_menus.value(spec.parent);
        auto *menu = new QMenu(spec.caption, owner ? static_cast<QWidget *>(owner) : &window);
        menu->setObjectName(spec.name);
        menu->menuAction()->setObjectName(spec.name);
        if (owner)
            owner->addMenu(menu);
        else if (spec.parent.isEmpty())
            bar->addMenu(menu);
        else
            Q_ASSERT(spec.parent == PopupParent);
        m_menus.insert(spec.name, menu);
    }
    for (const MenuItemSpec &spec : items) {
        QObject *owner = spec.parent.isEmpty() ? static_cast<QObject *>(bar) : m_menus.value(spec.parent);
        Q_ASSERT_X(owner, "MainMenu", qPrintable(spec.name));
        if (!owner)
            continue;
        auto *action = new QAction(spec.caption, owner);
        action->setObjectName(spec.name);
        action->setShortcut(spec.shortcut);
        action->setStatusTip(spec.hint);
        // A command whose window does not exist yet has no handler and stays disabled.
        action->setEnabled(spec.enabled && (spec.handler || spec.check != MenuItemSpec::Check::None));
        action->setToolTip(spec.hint.isEmpty() ? spec.caption : spec.hint);
        if (spec.check != MenuItemSpec::Check::None) {
            action->setCheckable(true);
            action->setChecked(spec.check == MenuItemSpec::Check::On);
        }
        if (!spec.group.isEmpty()) {
            QActionGroup *&group = m_groups[spec.group];
            if (!group) {
                group = new QActionGroup(&window);
                group->setObjectName(spec.group);
            }
            group->addAction(action);
        }
        if (auto *menu = qobject_cast<QMenu *>(owner)) {
            QAction *next = m_items.value(spec.before);
            menu->insertAction(next && next->parent() == menu ? next : nullptr, action);
            if (spec.separatorBefore)
                menu->insertSeparator(action);
        } else {
            bar->addAction(action);
        }
        // Shortcuts of items in popups and hidden menus work too, and in every window of the program that no
        // modal dialog blocks: a floating window has no menu of its own to take them.
        action->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(action);
        if (spec.handler)
            QObject::connect(action, &QAction::triggered, &window,
                             [handler = spec.handler, &window, action] { handler(window, *action); });
        m_items.insert(spec.name, action);
    }
}

QAction *MainMenu::action(const QString &name) const
{
    if (QAction *item = m_items.value(name))
        return item;
    if (QMenu *menu = m_menus.value(name))
        return menu->menuAction();
    return nullptr;
}
