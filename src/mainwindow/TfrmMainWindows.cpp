#include "mainwindow/DockManager.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/widgets/FormLayout.h"

#include <QAction>
#include <QMenu>

namespace {

const char *const WindowsListItem = "windowsListItem";

} // namespace

void TfrmMain::registerProgramWindow(const QString &key, QWidget *window)
{
    m_programWindows.insert(key, window);
    if (auto *frame = qobject_cast<WindowFrame *>(window))
        dockManager().adopt(*frame);
}

QList<QWidget *> TfrmMain::programWindows() const
{
    QList<QWidget *> windows;
    for (const WindowRegistration &registration : ProgramWindows())
        if (QWidget *window = programWindow(registration.key))
            windows.append(window);
    return windows;
}

DockManager &TfrmMain::dockManager()
{
    if (!m_dockManager) {
        m_dockManager = new DockManager(*this);
        m_dockManager->followLock(menuItem(QStringLiteral("mnuDisableDocking")));
    }
    return *m_dockManager;
}

void TfrmMain::mnuDisableDockingClick(QAction &item)
{
    toggleMenuItem(&item);
    item.setText(item.isChecked() ? QStringLiteral("Docking Locked") : QStringLiteral("Docking Unlocked"));
}

void TfrmMain::updateWindowsList()
{
    QMenu *list = menu(QStringLiteral("mnuWindows"));
    for (QAction *item : list->actions())
        if (item->property(WindowsListItem).toBool()) {
            list->removeAction(item);
            item->deleteLater();
        }
    for (const WindowRegistration &registration : ProgramWindows()) {
        QWidget *window = programWindow(registration.key);
        if (!window || window == this || !window->isVisible() || !IsFloatingWindow(window))
            continue;
        QAction *item = list->addAction(WindowsListCaption(window->objectName()));
        item->setProperty(WindowsListItem, true);
        connect(item, &QAction::triggered, this,
                [this, target = QPointer<QWidget>(window)] { SelectWindow(target); });
    }
}

void TfrmMain::SelectWindow(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    KeepFormOnDesktop(window);
    if (window->isVisible())
        window->activateWindow();
}
