/*
 * Carries window frames between the dock sites and keeps a record of the page in front at each
 * one. The user's gestures (dropAt, dropOnSite, dropOnFrame, dragOut) check the lock first and
 * then use the same placeFrame and floatFrame that commands call directly. A move takes the frame
 * out of its old site through leaveSite, reparents it, and then refreshes its features. While
 * m_moving is set, the handlers of the toolkit's visibility and floating signals stand back, so
 * the moving code updates m_current itself.
 */
#include "mainwindow/DockManager.h"

#include "mainwindow/TfrmDockHost.h"
#include "ui/widgets/PanelSplitter.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QTabBar>
#include <algorithm>

namespace {

// Builds a page without features, so the user can neither close, move nor float it. The other
// docks of its site can therefore rely on it as a partner to be tabbed with.
QDockWidget *permanentPage(const QString &name, const QString &title, QWidget *content)
{
    auto *page = new QDockWidget(title);
    page->setObjectName(name);
    page->setFeatures(QDockWidget::NoDockWidgetFeatures);
    page->setWidget(content ? content : new QWidget);
    return page;
}

// The toolkit cuts the captions of docked tabs that do not fit side by side (along the Main page's left
// edge, four make too many): the tabs of the site keep their captions whole and scroll instead.
void keepCaptionsWhole(QMainWindow &site)
{
    // Only direct children are searched, because the tab bars of docked widgets belong to the main
    // window itself. Tab bars inside the pages' own contents keep their settings.
    for (QTabBar *bar : site.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly)) {
        bar->setElideMode(Qt::ElideNone);
        bar->setUsesScrollButtons(true);
    }
}

} // namespace

DockManager::DockManager(QMainWindow &master, QWidget *liveSections)
    : QObject(&master)
    , m_master(master)
{
    // Qt::Widget makes this main window an embedded child instead of a window of its own, so it
    // can sit in the splitter below and still have dock areas.
    m_mainPage = new QMainWindow(nullptr, Qt::Widget);
    m_mainPage->setObjectName(QStringLiteral("pgMain"));
    m_mainPage->setDockOptions(QMainWindow::AllowTabbedDocks);
    m_mainPage->setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::West);
    m_liveSectionsDock =
        permanentPage(QStringLiteral("tabPQ"), QStringLiteral("Live Sections"), liveSections);
    m_mainPage->addDockWidget(Qt::LeftDockWidgetArea, m_liveSectionsDock);

    // The main window's own content over the pages; the splitter keeps the top panel's height.
    auto *mainContent = new PanelSplitter(Qt::Vertical);
    mainContent->setObjectName(QStringLiteral("splTop"));
    mainContent->setChildrenCollapsible(false);
    // Until a layout gives the top panel its height, the results and the pages share the page evenly.
    if (QWidget *own = master.takeCentralWidget()) {
        mainContent->addWidget(own);
        mainContent->setStretchFactor(mainContent->indexOf(own), 1);
    }
    mainContent->addWidget(m_mainPage);
    mainContent->setStretchFactor(mainContent->indexOf(m_mainPage), 1);
    m_mainDock = permanentPage(QStringLiteral("tabDefault"), QStringLiteral("Main"), mainContent);
    // Only the tabs name the pages; the permanent page needs no title bar of its own.
    m_mainDock->setTitleBarWidget(new QWidget);
    master.setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    // The Main page and the windows docked beside it fill the top area; the bottom one stays the main
    // window's own (the announcements).
    master.setTabPosition(Qt::TopDockWidgetArea, QTabWidget::South);
    master.addDockWidget(Qt::TopDockWidgetArea, m_mainDock);
    master.resizeDocks({m_mainDock}, {master.height()}, Qt::Vertical);
    // The record is seeded before the signals are connected, so both tabbed sites have a current
    // page from the start.
    m_current.insert(DockSite::Master, m_mainDock);
    m_current.insert(DockSite::Main, m_liveSectionsDock);
    // The user's click on a permanent page's tab makes it the current page, as one on a window's tab does.
    const auto followTab = [this](QDockWidget *page, DockSite site) {
        connect(page, &QDockWidget::visibilityChanged, this, [this, page, site](bool visible) {
            if (visible && !m_moving)
                m_current.insert(site, page);
        });
    };
    followTab(m_mainDock, DockSite::Master);
    followTab(m_liveSectionsDock, DockSite::Main);

    m_host = new TfrmDockHost(&master);
    connect(m_host, &TfrmDockHost::hidden, &master, [&master] { master.activateWindow(); });
}

DockManager::~DockManager() = default;

// While a followed item exists, its check is the lock. If the item is destroyed, the guarded
// pointer turns null and the last value stored by setLocked counts again.
bool DockManager::locked() const
{
    return m_lockItem ? m_lockItem->isChecked() : m_locked;
}

void DockManager::followLock(QAction *item)
{
    m_lockItem = item;
    if (item)
        connect(item, &QAction::toggled, this, &DockManager::setLocked);
    // toggled reports only later changes, so the item's present check is taken over here. With a
    // null item this reapplies the stored value.
    setLocked(locked());
}

// The lock shows in the features of each frame, so they are all recomputed. Entries whose frame
// has been destroyed are null and are skipped.
void DockManager::setLocked(bool locked)
{
    m_locked = locked;
    for (const QPointer<WindowFrame> &frame : std::as_const(m_frames))
        if (frame)
            updateFeatures(*frame);
}

// May be called repeatedly, as placeFrame and placeOver do on each move. The early return keeps a
// frame from being listed twice and its signals from being connected twice.
void DockManager::adopt(WindowFrame &frame)
{
    if (m_frames.contains(&frame))
        return;
    m_frames.append(&frame);
    frame.attach(this);
    updateFeatures(frame);
    // A docked page becomes visible when its tab is brought to the front, which makes it the
    // current page of its site. Changes caused by a move in progress are ignored.
    connect(&frame, &QDockWidget::visibilityChanged, this, [this, f = &frame](bool visible) {
        if (visible && f->isDocked() && !m_moving)
            m_current.insert(f->dockSite(), f);
    });
    // The toolkit's own float button or drag takes a frame out of its site: keep the sites' rules.
    connect(&frame, &QDockWidget::topLevelChanged, this, [this, f = &frame](bool floating) {
        // The frame still carries its old site at this point, which is how a float started by the
        // toolkit is told from one made by floatFrame, where m_moving is set.
        if (floating && f->isDocked() && !m_moving)
            leaveSite(*f);
    });
}

void DockManager::forget(WindowFrame &frame)
{
    disconnect(&frame, nullptr, this, nullptr);
    m_frames.removeAll(&frame);
    // The frame is looked up by value, not by its site, so no entry can keep pointing to it.
    // erase() returns the next entry, so the iterator advances only when nothing was erased.
    for (auto it = m_current.begin(); it != m_current.end();)
        it = it.value() == &frame ? m_current.erase(it) : std::next(it);
}

bool DockManager::dropOnSite(WindowFrame &frame, DockSite site)
{
    // Floating is refused because it is not a place to drop on; dragOut is the user's way out of a
    // site.
    if (locked() || site == DockSite::Floating)
        return false;
    if (site == DockSite::RightSide && frame.key() != QLatin1String(RightSideKey))
        return false;
    placeFrame(frame, site);
    return true;
}

// Joins two windows in the dock host. A docked target is refused, so target.geometry() is that of
// a floating window and can be handed to the host.
bool DockManager::dropOnFrame(WindowFrame &target, WindowFrame &dropped)
{
    if (locked() || target.isDocked() || &target == &dropped)
        return false;
    // The first pair gives the empty host the place and size of the window dropped onto.
    if (pages(DockSite::Host).isEmpty())
        m_host->setGeometry(target.geometry());
    // The target goes in first and becomes the page the second one is tabbed with. The dropped
    // frame is placed last and so ends up in front as the host's current page.
    placeFrame(target, DockSite::Host);
    placeFrame(dropped, DockSite::Host);
    m_host->show();
    return true;
}

// The right side is exempt from the lock: a frame there can be dragged out while one in the other
// sites is held.
bool DockManager::dragOut(WindowFrame &frame)
{
    if (!frame.isDocked() || (locked() && frame.dockSite() != DockSite::RightSide))
        return false;
    floatFrame(frame);
    return true;
}

bool DockManager::dropAt(WindowFrame &frame, const QPoint &globalPos)
{
    if (locked())
        return false;
    // Other floating frames are tried before the host and the main window, since they may lie over
    // either of them. If several contain the point, the one adopted first takes the drop.
    for (const QPointer<WindowFrame> &target : std::as_const(m_frames))
        if (target && target != &frame && target->isWindow() && target->isVisible() && !target->isDocked() &&
            target->frameGeometry().contains(globalPos))
            return target->dockClient(frame);
    if (m_host->isVisible() && m_host->frameGeometry().contains(globalPos))
        return dropOnSite(frame, DockSite::Host);
    if (!m_master.isVisible() || !m_master.frameGeometry().contains(globalPos))
        return false;
    // Hidden widgets never match. The screen point is converted to the widget's own coordinates
    // because rect() starts at 0,0.
    const auto under = [&globalPos](const QWidget *widget) {
        return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos));
    };
    if (frame.key() == QLatin1String(RightSideKey) &&
        under(m_master.findChild<QWidget *>(QStringLiteral("pnlTrackMap"))))
        return dropOnSite(frame, DockSite::RightSide);
    // A point on the nested site docks there; anywhere else on the main window, including the map
    // panel for frames other than the linear map, means a tab beside the Main page.
    return dropOnSite(frame, under(m_mainPage) ? DockSite::Main : DockSite::Master);
}

// Docks a frame at a site without asking about the lock. The steps are: leave the old site,
// remember the floating rectangle, add the frame to the new site's window, join its tabs, then
// show it and record it as current.
void DockManager::placeFrame(WindowFrame &frame, DockSite site)
{
    if (site == DockSite::Floating) {
        floatFrame(frame);
        return;
    }
    adopt(frame);
    if (frame.isDocked())
        leaveSite(frame);
    // leaveSite has already set the site to Floating, but a frame coming from another site is
    // still a child widget. isWindow() is false for it, so its docked geometry does not replace
    // the remembered rectangle.
    if (!frame.isDocked() && frame.isWindow() && frame.isVisible())
        frame.rememberFloatingRect();

    // Taken to the site's parent, the frame is hidden for a moment: that is no closing of the window.
    const auto frameMoving = frame.moving();
    m_moving = true;
    // The results splitter is not a dock area, so this case is handled separately and must clear
    // m_moving before returning. Without a splitter the frame goes to the main window's right edge
    // instead.
    if (site == DockSite::ResultsEdge) {
        if (auto *results = resultsSplitter()) {
            // A pane of the top panel's splitter after the results; the splitter's handle sizes it.
            const int width = frame.floatingRect().isValid() ? frame.floatingRect().width() : frame.width();
            frame.setParent(nullptr, Qt::Widget);
            results->addWidget(&frame);
            results->setPaneExtent(&frame, width);
            frame.m_site = site;
            frame.show();
            m_moving = false;
            updateFeatures(frame);
            frame.placed();
            return;
        }
        site = DockSite::MainEdge;
    }
    QMainWindow *window = siteWindow(site);
    QDockWidget *tabbedWith = nullptr;
    switch (site) {
    case DockSite::Master:
        window->addDockWidget(Qt::TopDockWidgetArea, &frame);
        tabbedWith = m_mainDock;
        break;
    case DockSite::Main:
        window->addDockWidget(Qt::LeftDockWidgetArea, &frame);
        tabbedWith = m_liveSectionsDock;
        break;
    case DockSite::RightSide:
        // The right side takes the width the linear map had while it floated.
        m_linearMapDockWidth = frame.floatingRect().isValid() ? frame.floatingRect().width() : frame.width();
        // The right side runs the main window's whole height, beside the pages of the top area.
        window->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
        window->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
        window->addDockWidget(Qt::RightDockWidgetArea, &frame);
        break;
    case DockSite::Host: {
        // Taken before the frame receives its site, so the list holds only the pages already
        // there. The first page has nothing to be tabbed with; later ones join the first page's
        // group.
        const QList<WindowFrame *> hosted = pages(DockSite::Host);
        window->addDockWidget(Qt::BottomDockWidgetArea, &frame);
        tabbedWith = hosted.isEmpty() ? nullptr : hosted.first();
        break;
    }
    case DockSite::MainEdge:
        window->addDockWidget(Qt::RightDockWidgetArea, &frame);
        break;
    case DockSite::ResultsEdge:
    case DockSite::Overlay:
    case DockSite::Floating:
        break;
    }
    frame.setFloating(false);
    if (tabbedWith)
        window->tabifyDockWidget(tabbedWith, &frame);
    // The site is set before the frame is shown, and m_current is written by hand below, because
    // the visibility handler ignores everything while m_moving is set.
    frame.m_site = site;
    frame.show();
    frame.raise();
    if (site == DockSite::RightSide && m_linearMapDockWidth > 0)
        window->resizeDocks({&frame}, {m_linearMapDockWidth}, Qt::Horizontal);
    if (site == DockSite::MainEdge && frame.floatingRect().isValid())
        window->resizeDocks({&frame}, {frame.floatingRect().width()}, Qt::Horizontal);
    m_current.insert(site, &frame);
    // The site lays its docks out now, so the frame has its place before the next event.
    window->layout()->activate();
    // Done after the layout, so that a tab bar created for this frame is found as well.
    keepCaptionsWhole(*window);
    m_moving = false;
    updateFeatures(frame);
    frame.placed();
}

void DockManager::placeOver(WindowFrame &frame, QWidget &surface, const QRect &bounds)
{
    adopt(frame);
    if (!frame.isDocked() && frame.isWindow() && frame.isVisible())
        frame.rememberFloatingRect();
    const auto frameMoving = frame.moving();
    m_moving = true;
    // removeDockWidget has to come before leaveSite, which resets the site that both the test and
    // siteWindow depend on.
    if (frame.isDocked() && inDockLayout(frame.dockSite()))
        siteWindow(frame.dockSite())->removeDockWidget(&frame);
    leaveSite(frame);
    // The parent is set first, since the bounds count from the surface's corner and would
    // otherwise be taken as screen coordinates. raise() then puts the frame above the surface's
    // other children.
    frame.setParent(&surface, Qt::Widget);
    frame.setGeometry(bounds);
    frame.m_site = DockSite::Overlay;
    frame.show();
    frame.raise();
    m_moving = false;
    updateFeatures(frame);
    frame.placed();
}

// Turns a docked frame into a window of its own, whatever the lock. A frame in a splitter or over
// a drawing is not in a dock layout, so changing its parent is enough to detach it.
void DockManager::floatFrame(WindowFrame &frame)
{
    if (!frame.isDocked())
        return;
    const auto frameMoving = frame.moving();
    m_moving = true;
    if (inDockLayout(frame.dockSite()))
        siteWindow(frame.dockSite())->removeDockWidget(&frame);
    // Only the window type bits are exchanged; the other flags, such as title bar hints, are kept.
    frame.setParent(nullptr, (frame.windowFlags() & ~Qt::WindowType_Mask) | frame.floatingType());
    m_moving = false;
    leaveSite(frame);
    // A frame that never floated has no valid rectangle and keeps its present size.
    if (frame.floatingRect().isValid())
        frame.setGeometry(frame.floatingRect());
    frame.show();
    updateFeatures(frame);
    frame.placed();
}

void DockManager::undockAll(const QList<WindowFrame *> &frames)
{
    for (WindowFrame *frame : frames)
        if (frame && frame->isDocked())
            frame->Undock();
}

void DockManager::showOrToggle(WindowFrame *frame)
{
    if (!frame)
        return;
    // A minimised window still counts as visible, so without this case the toggle below would hide
    // it instead of restoring it.
    if (frame->isVisible() && frame->isWindow() && frame->isMinimized()) {
        frame->showNormal();
        frame->raise();
        return;
    }
    switch (frame->dockSite()) {
    case DockSite::Floating:
    case DockSite::RightSide:
    case DockSite::MainEdge:
    case DockSite::ResultsEdge:
    case DockSite::Overlay:
        frame->setVisible(!frame->isVisible());
        break;
    case DockSite::Host:
        if (m_host->isMinimized())
            m_host->showNormal();
        m_host->show();
        m_host->raise();
        [[fallthrough]];
    case DockSite::Master:
    case DockSite::Main:
        // A page of the nested site can be seen only while the Main page is in front, so that one
        // is raised first. Frames in the host or beside the Main page skip this step.
        if (frame->dockSite() == DockSite::Main) {
            m_mainDock->raise();
            m_current.insert(DockSite::Master, m_mainDock);
        }
        frame->show();
        frame->raise();
        m_current.insert(frame->dockSite(), frame);
        break;
    }
    // After a toggle that hid the frame, the keyboard goes back to the main window.
    if (frame->isVisible()) {
        frame->activateWindow();
        frame->setFocus();
    } else {
        m_master.activateWindow();
    }
}

void DockManager::showMainPages()
{
    m_mainDock->raise();
    m_current.insert(DockSite::Master, m_mainDock);
    if (m_current.value(DockSite::Main) != m_liveSectionsDock) {
        m_liveSectionsDock->raise();
        m_current.insert(DockSite::Main, m_liveSectionsDock);
    }
}

// Lists the frames in the order they were adopted, which need not be the order of their tabs.
// Hidden frames are included.
QList<WindowFrame *> DockManager::pages(DockSite site) const
{
    QList<WindowFrame *> result;
    for (const QPointer<WindowFrame> &frame : m_frames)
        if (frame && frame->dockSite() == site)
            result.append(frame);
    return result;
}

// Null for a site with no recorded page and for one whose recorded page has been destroyed.
QDockWidget *DockManager::currentPage(DockSite site) const
{
    return m_current.value(site);
}

QMainWindow *DockManager::siteWindow(DockSite site) const
{
    switch (site) {
    case DockSite::Main:
        return m_mainPage;
    case DockSite::Host:
        return m_host;
    case DockSite::Master:
    case DockSite::RightSide:
    case DockSite::MainEdge:
    case DockSite::ResultsEdge:
    case DockSite::Overlay:
    case DockSite::Floating:
        break;
    }
    return &m_master;
}

// Tells callers whether removeDockWidget applies; in the other sites the frame is an ordinary
// child widget or a separate window.
bool DockManager::inDockLayout(DockSite site)
{
    return site != DockSite::ResultsEdge && site != DockSite::Overlay && site != DockSite::Floating;
}

// What a site does once a frame has left it: the main window falls back to its Main page, the dock host
// hides when no page of it is left in sight.
void DockManager::leaveSite(WindowFrame &frame)
{
    // The site is cleared before pages() is asked, so the leaving frame is not counted among those
    // left.
    const DockSite site = frame.dockSite();
    frame.m_site = DockSite::Floating;
    if (m_current.value(site) == &frame)
        m_current.remove(site);
    const QList<WindowFrame *> left = pages(site);
    switch (site) {
    case DockSite::Master:
        // If the leaving frame was a tab in the background, the current page stays in front; the
        // Main page is raised when the current one left or no docked window remains.
        if (left.isEmpty() || !m_current.value(site)) {
            m_mainDock->raise();
            m_current.insert(site, m_mainDock);
        }
        break;
    case DockSite::Main:
        if (!m_current.value(site)) {
            m_liveSectionsDock->raise();
            m_current.insert(site, m_liveSectionsDock);
        }
        break;
    case DockSite::Host: {
        // isHidden() looks at the page's own state alone. isVisible() would also be false for each
        // page whenever the host itself is out of sight.
        const bool anyShown =
            std::any_of(left.begin(), left.end(), [](WindowFrame *page) { return !page->isHidden(); });
        if (left.isEmpty() || !anyShown)
            m_host->hide();
        else if (!m_current.value(site))
            m_current.insert(site, left.last());
        break;
    }
    case DockSite::RightSide:
    case DockSite::MainEdge:
    case DockSite::ResultsEdge:
    case DockSite::Overlay:
    case DockSite::Floating:
        break;
    }
}

// Looked up by object name on each call, so renaming the splitter would send frames meant for this
// place to the main window's right edge.
PanelSplitter *DockManager::resultsSplitter() const
{
    return m_master.findChild<PanelSplitter *>(QStringLiteral("splSessionResults"));
}

void DockManager::updateFeatures(WindowFrame &frame)
{
    // A frame can be closed in any state. When locked, one docked beside the Main page loses
    // moving and floating, while a floating one or one on the right side keeps both.
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable;
    if (!locked() || !frame.isDocked() || frame.dockSite() == DockSite::RightSide)
        features |= QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    frame.setFeatures(features);
}
