#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class ReplayPlayer;

// The Replay menu's side of the replay player: Load File, and the items following the player. Play, Close
// File, Play Until, Jump To... and Disable DB are the file items, enabled exactly while a file is loaded;
// Play reads "&Pause" while a run goes on; the menu's caption shows the progress. Loading a file unchecks
// Connect T&S.
class ReplayActions : public QObject
{
    Q_OBJECT

public:
    // `item` finds a menu item by its object name (null when there is none).
    ReplayActions(std::function<QAction *(const QString &name)> item, QMenu *replayMenu, ReplayPlayer &player,
                  QObject *parent = nullptr);

    // Asks for a file to open: title, filter ("Name|*.a;*.b|..."), folder; empty when cancelled. The file dialog unless replaced.
    std::function<QString(const QString &title, const QString &filter, const QString &folder)> chooseFile;

    // Replay > Load File: a ".zip" is extracted beside itself and its log (or text) file is played; when it
    // holds neither, the file is asked for again.
    void LoadFile();
    // The Replay menu's caption: the file's progress while one is loaded.
    void refreshCaption();

private:
    void updateItems();

    std::function<QAction *(const QString &)> m_item;
    QMenu *m_menu;
    ReplayPlayer &m_player;
};
