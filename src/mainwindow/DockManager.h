#pragma once

#include "mainwindow/WindowFrame.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class PanelSplitter;
class QMainWindow;
class TfrmDockHost;

// Runs the dock sites: the main window (its own content the permanent "Main" page, other windows docked as
// tabs along the bottom), the Main page's nested site (the permanent "Live Sections" page, tabs along the
// left), the right side of the main window (the linear map only), the main window's right edge and the
// place beside the results (the running order) and the dock host window. Every move of a
// frame between sites goes through here, so the docking lock, the host's visibility and the Main page's tab
// follow one set of rules whether the user dragged or a command or template moved the frame.
class DockManager : public QObject
{
    Q_OBJECT

public:
    // The master's central widget becomes the content of the "Main" page, above the nested site whose
    // permanent page holds `liveSections` (an empty page when null).
    explicit DockManager(QMainWindow &master, QWidget *liveSections = nullptr);
    ~DockManager() override;

    QMainWindow &master() const { return m_master; }
    QMainWindow &mainPage() const { return *m_mainPage; }
    TfrmDockHost &host() const { return *m_host; }
    QDockWidget &mainDock() const { return *m_mainDock; }
    QDockWidget &liveSectionsDock() const { return *m_liveSectionsDock; }

    // Locked: no drop or drag of the user docks or undocks anything (the right side's undock excepted).
    bool locked() const;
    void setLocked(bool locked);
    // The lock follows the check of this item from now on, however the check was set.
    void followLock(QAction *item);

    // The frame is placed by this manager from now on.
    void adopt(WindowFrame &frame);
    // The frame is going away: the manager no longer follows it.
    void forget(WindowFrame &frame);

    // The user's drops and drags. Each returns whether it was accepted.
    bool dropOnSite(WindowFrame &frame, DockSite site);
    bool dropOnFrame(WindowFrame &target, WindowFrame &dropped); // both go into the dock host
    bool dragOut(WindowFrame &frame);
    bool acceptsDragOverHost() const { return !locked(); }
    // A frame dragged by its caption let go at a point of the screen: onto another floating frame (which
    // takes it as its dock client), the dock host, or the main window: its Main page's nested site, the map
    // panel (the linear map only: the right side) or else beside the Main page. Elsewhere it stays where
    // it was let go.
    bool dropAt(WindowFrame &frame, const QPoint &globalPos);

    // Commands and layouts: place or float a frame whatever the lock.
    void placeFrame(WindowFrame &frame, DockSite site);
    void floatFrame(WindowFrame &frame);
    // Puts the frame inside another window's drawing at `bounds` (in the surface's coordinates): a clock on
    // the track map.
    void placeOver(WindowFrame &frame, QWidget &surface, const QRect &bounds);
    // Floats every docked frame of `frames` at its remembered rectangle; floating ones stay where they are.
    void undockAll(const QList<WindowFrame *> &frames);

    // A menu item's show-or-toggle: a floating frame shows or hides, a minimised one is restored, a docked
    // one is always brought up (its tab made current, its host shown), a frame on the right side toggles.
    void showOrToggle(WindowFrame *frame);

    // "Main": the main window shows its Main page, and the Main page its Live Sections page.
    void showMainPages();

    QList<WindowFrame *> pages(DockSite site) const;
    // The page the user sees in a tabbed site: a frame, the Main page or the Live Sections page.
    QDockWidget *currentPage(DockSite site) const;
    // The main window's tab bar shows once a window is docked beside the Main page.
    bool mainTabShown() const { return !pages(DockSite::Master).isEmpty(); }

    static constexpr const char *RightSideKey = "frmLinearMap";
    // The width the linear map takes on the right side: its floating width when it was docked there.
    int linearMapDockWidth() const { return m_linearMapDockWidth; }

private:
    QMainWindow *siteWindow(DockSite site) const;
    // Whether a frame in that site is one of its window's dock widgets.
    static bool inDockLayout(DockSite site);
    // The top panel's splitter of the map and the results; null before the main window made it.
    PanelSplitter *resultsSplitter() const;
    void leaveSite(WindowFrame &frame);
    void updateFeatures(WindowFrame &frame);

    QMainWindow &m_master;
    QMainWindow *m_mainPage;
    QDockWidget *m_mainDock;
    QDockWidget *m_liveSectionsDock;
    TfrmDockHost *m_host;
    bool m_locked = true;
    QPointer<QAction> m_lockItem;
    bool m_moving = false;
    int m_linearMapDockWidth = 0;
    QList<QPointer<WindowFrame>> m_frames;
    QHash<DockSite, QPointer<QDockWidget>> m_current;
};
