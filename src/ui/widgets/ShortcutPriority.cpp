/*
 * Filters the application's events for ambiguous shortcuts and triggers one enabled action itself;
 * returning true then keeps the event from going further.
 */
#include "ui/widgets/ShortcutPriority.h"

#include <QAction>
#include <QApplication>
#include <QShortcutEvent>
#include <QWidget>

namespace {

QAction *ownAction(const QWidget &widget, const QKeySequence &keys)
{
    for (QAction *action : widget.actions())
        if (action->isEnabled() && action->shortcuts().contains(keys))
            return action;
    return nullptr;
}

} // namespace

ShortcutPriority::ShortcutPriority(QWidget &mainWindow)
    : QObject(&mainWindow)
    , m_mainWindow(mainWindow)
{
    QApplication::instance()->installEventFilter(this);
}

QAction *ShortcutPriority::actionFor(const QKeySequence &keys, QWidget *focus) const
{
    // The walk doesn't stop at a window's edge: a floating window's parent widgets are asked too.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget())
        if (QAction *action = ownAction(*widget, keys))
            return action;
    return ownAction(m_mainWindow, keys);
}

bool ShortcutPriority::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    const auto *shortcut = static_cast<QShortcutEvent *>(event);
    if (!shortcut->isAmbiguous())
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Without a focus widget the search starts at the active window; if that is null too, only the
    // main window's actions are left to ask.
    QAction *action = actionFor(shortcut->key(), focus ? focus : QApplication::activeWindow());
    if (!action)
        return false;
    action->trigger();
    return true;
}
