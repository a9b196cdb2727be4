#pragma once

// Opening every window the main window's menus offer, for the tests that run the whole program over them.

#include "mainwindow/TfrmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>

// Clicks every item of the PopUps menu that opens a window (the list windows' items once each), then adds a
// map, a graph, a custom window and a telemetry table: the list windows twice.
inline void OpenEveryMenuWindow(TfrmMain &main)
{
    const QStringList notClicked{QStringLiteral("mnuUndockAll"), QStringLiteral("mnuCloseAllPopups"),
                                 QStringLiteral("mnuTimeCard"), QStringLiteral("mnuCompare2Laps")};
    for (QAction *item : main.menu(QStringLiteral("mnuPopUps"))->actions())
        if (!item->isSeparator() && !item->menu() && item->isEnabled() &&
            !notClicked.contains(item->objectName())) {
            item->trigger();
            QCoreApplication::processEvents();
        }
    for (const char *item : {"mnuAddMap", "mnuAddGraph", "mnuAddCustom", "mnuTelemetryTable"}) {
        main.menuItem(QLatin1String(item))->trigger();
        QCoreApplication::processEvents();
    }
}
