#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"

#include <QAction>

void TfrmMain::registerProgramWindow(const QString &key, QWidget *window)
{
    m_programWindows.insert(key, window);
    if (auto *frame = qobject_cast<WindowFrame *>(window))
        dockManager().adopt(*frame);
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
