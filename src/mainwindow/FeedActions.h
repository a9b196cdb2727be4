#pragma once

#include <QObject>

class FeedCommands;
class QAction;
class QMainWindow;

// The main window's items for the feed connection, the raw log and the session boundary, each bound to its
// command: "Connect T&S" and "Logfile" in File, "Filter Session" and "Hide All Cars" in Options, "Disable DB"
// in Replay, "Insert Message" in Help.
class FeedActions : public QObject
{
    Q_OBJECT

public:
    FeedActions(QMainWindow &window, FeedCommands &commands);

    QAction *mnuConnecttoTimingScoring;
    QAction *mnuNewLogfile;
    QAction *mnuFilterSession;
    QAction *mnuHideAllCars;
    QAction *mnuDisableDB;
    QAction *mnuInsertMessage;
};
