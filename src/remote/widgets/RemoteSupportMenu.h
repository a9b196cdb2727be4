#pragma once

#include "mainwindow/MainWindowNeighbours.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

class QAction;
class TfrmMain;
class TRemoteSupport;

// The main window's side of remote support: Help > "Remote Support" with its six items (told apart by the
// tag each carries as data), the submenu's caption showing the link's status, a disabled "Remote clients: n"
// item at the end of the menu bar while the program is the support server, and the settings a pull brings
// loaded, as the supporter confirms before a pull. The port, secret, host and name are kept in
// "RemoteSupport.ini" in the data folder, which only its owner may read since it holds the secret; the
// client keeps its ticket there too.
class RemoteSupportMenu : public QObject, public RemoteSupportHooks
{
    Q_OBJECT

public:
    enum Tag {
        StopTag = 0,
        ServerTag = 1,
        ClientTag = 2,
        PushTag = 3,
        PullTag = 4,
        SubmenuTag = 99,
        IndicatorTag = 98
    };

    RemoteSupportMenu(TfrmMain &main, TRemoteSupport &support);
    ~RemoteSupportMenu() override;

    static QString settingsFileName();

    // Reads the settings, points the object at the main settings file and the folders a supporter may
    // browse, takes its events and builds the submenu.
    void InitRemoteSupport() override;
    void Stop() override;

    void RemoteSupportMenuClick(int tag);
    void RemoteSupportStatus(const QString &text);
    void UpdateRemoteIndicator();
    void RemoteSupportApplied(const QStringList &fileNames);

    QMenu *submenu() const { return m_submenu; }
    QAction *item(int tag) const;

private:
    // The submenu, one of its items or the clients item: what the supporter's clicks do here alone.
    bool isOwnItem(const QObject *target) const;
    // Asks for what a start needs; false when the user cancelled.
    bool askStartSettings(bool asClient);
    void saveSettings() const;
    void releaseEvents();

    TfrmMain &m_main;
    TRemoteSupport &m_support;
    QPointer<QMenu> m_submenu;
};
