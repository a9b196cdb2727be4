#pragma once

#include "input/PassServices.h"
#include "platform/TPulTimer.h"

#include <QColor>
#include <QMainWindow>
#include <memory>

class CloseSession;
class FeedActions;
class FeedCommands;
class GetSessionClient;
class IniFile;
class InputPass;
class QListView;
class RawLog;
class RelayServer;
class SessionDatabase;
class TTimeGear;

// The program's main window: the results grid, the menus and the host of the docked analysis windows.
class TfrmMain : public QMainWindow, public PassServices
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    static QString applicationTitle();

    // Posts an announcement from any thread; it becomes the top line of lstAnnouncements.
    static void InsertAnnouncement(const QString &text);
    // Lets the user choose the announcement list's font.
    void SetAnnouncementFont();

    // The first show completes start-up: the day-log folder, the session database "lastdatabase.abs", the
    // raw log and the feed commands with their menu items, the decoder and the input pass with its 125 ms
    // timer, and the feed connection when automatic connection is on. Runs once; later shows change nothing.
    void FormShow();
    bool startupComplete() const { return m_startupComplete; }

    RawLog *rawLog() const { return m_rawLog.get(); }
    SessionDatabase *sessionDatabase() const { return m_database.get(); }
    FeedCommands *feedCommands() const { return m_feedCommands.get(); }
    FeedActions *feedActions() const { return m_feedActions; }
    RelayServer *relayServer() const { return m_relayServer; }
    GetSessionClient *getSessionClient() const { return m_getSession; }

    void setCaption(const QString &caption) override { setWindowTitle(caption); }

    // The announcements, newest first; a new one scrolls it to the top and colours it.
    QListView *lstAnnouncements;
    QColor AnnouncementHighlightColor = QColor(255, 255, 160);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openSessionDatabase();
    void createFeedCommands();
    void startInputPass();
    void createSessionTransfer(const IniFile &settings);

    // Declared in the order they are made, so the feed commands (and the input thread with them) end before
    // the raw log they write.
    std::unique_ptr<SessionDatabase> m_database;
    std::unique_ptr<RawLog> m_rawLog;
    std::unique_ptr<CloseSession> m_closeSession;
    std::unique_ptr<FeedCommands> m_feedCommands;
    FeedActions *m_feedActions = nullptr;
    std::unique_ptr<TTimeGear> m_timeGear;
    std::unique_ptr<InputPass> m_inputPass;
    TPulTimer tmrProcessInput;
    RelayServer *m_relayServer = nullptr;
    GetSessionClient *m_getSession = nullptr;
    bool m_startupComplete = false;
};
