#pragma once

#include <QColor>
#include <QMainWindow>

class QListView;

// The program's main window: the results grid, the menus and the host of the docked analysis windows.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    static QString applicationTitle();

    // Posts an announcement from any thread; it becomes the top line of lstAnnouncements.
    static void InsertAnnouncement(const QString &text);
    // Lets the user choose the announcement list's font.
    void SetAnnouncementFont();

    // The announcements, newest first; a new one scrolls it to the top and colours it.
    QListView *lstAnnouncements;
    QColor AnnouncementHighlightColor = QColor(255, 255, 160);
};
