#pragma once

#include <QObject>

class QAction;
class QKeySequence;
class QWidget;

// Decides a key that several enabled actions hold, as the program's windows expect: the action of the
// widget with the focus or of its nearest parent first (a window's own popup key), then the main window's
// (its menu's key). Qt would trigger none of them, so a window docked into the main window or floating on
// its own would lose every key its popup shares with the main menu.
class ShortcutPriority : public QObject
{
public:
    // Watches the application's shortcuts for as long as `mainWindow` lives.
    explicit ShortcutPriority(QWidget &mainWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The action `keys` triggers while the focus is in `focus`; none when no enabled action holds them.
    QAction *actionFor(const QKeySequence &keys, QWidget *focus) const;

    QWidget &m_mainWindow;
};
