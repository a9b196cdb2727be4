/*
 * Runs the life of an analysis window: its popup commands, its place and settings, and the
 * refreshes that keep its content current. Display notices and clicks lead to requestRefresh() or
 * refreshNow(), which end in the subclass's refresh(); a request the user could not see the result
 * of only sets m_stale, and showing the window or its tab picks that up. Loading settles the place
 * first, then the popup's checks, then the subclass's own keys. CreateAnalysisWindow() shows the
 * order in which a new window has to be set up.
 */
#include "mainwindow/frame/AnalysisWindow.h"

#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "ui/widgets/FormLayout.h"
#include "ui/widgets/MenuChecks.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTableView>

namespace {

// Pixels a grown window leaves beyond its grid.
constexpr int GridSlack = 20;

// Unites the monitors' rectangles, gaps included. Without a screen the result is empty, which
// makes restorePlace() leave the saved rectangle as it is.
QRect desktopRect()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    return desktop;
}

} // namespace

AnalysisWindow::AnalysisWindow(const QString &key, const QString &title, const AnalysisTraits &traits,
                               QWidget *parent)
    : WindowFrame(key, title, parent)
    , m_traits(traits)
    , m_popup(new QMenu(this))
{
    m_popup->setObjectName(QStringLiteral("ppmMenu"));
    // Called from the constructor, this reaches AnalysisWindow's own floatingType(), not a
    // subclass's override. m_detached is still false, so the window starts as a tool window until
    // applyDetachSwitch() runs.
    applyFloatingType();
    // Passing `this` as the context ends the connection with the window, so no notice reaches a
    // destroyed one.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this,
            [this](DisplayChanges changes) { runGuarded(this->key(), [&] { displayChanged(changes); }); });
    // A docked window's tab coming to the front shows it to the user without a show of its own.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refreshWhenStale();
    });
}

AnalysisWindow::~AnalysisWindow() = default;

QAction *AnalysisWindow::addCommand(const QString &name, const QString &caption, const QKeySequence &shortcut,
                                    std::function<void()> command)
{
    QAction *action = m_popup->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action belongs to the window as well as to the menu: its shortcut is tied to the widgets
    // it was added to, and must work while the menu is closed.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, name, command = std::move(command)] {
        if (command)
            runGuarded(key() + u'.' + name, command);
    });
    return action;
}

QAction *AnalysisWindow::addCheckItem(const QString &name, const QString &caption, bool checked,
                                      std::function<void(bool)> changed)
{
    // The empty command makes addCommand()'s own handler do nothing; the handler connected below
    // does the work. It listens to triggered, which setChecked() does not emit, so setting the
    // check from code neither calls `changed` nor refreshes.
    QAction *action = addCommand(name, caption, {}, {});
    action->setCheckable(true);
    action->setChecked(checked);
    connect(action, &QAction::triggered, this, [this, action, name, changed = std::move(changed)] {
        // By the time triggered arrives the action has already flipped, so isChecked() is the new
        // state. The refresh comes afterwards so that it sees what `changed` did.
        if (changed)
            runGuarded(key() + u'.' + name, [&] { changed(action->isChecked()); });
        refreshNow();
    });
    return action;
}

QAction *AnalysisWindow::item(const QString &name) const
{
    for (QAction *action : m_popup->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

bool AnalysisWindow::checked(const QString &name) const
{
    const QAction *action = item(name);
    return action && action->isChecked();
}

void AnalysisWindow::arrangePopup(std::span<const char *const> order)
{
    // The items are collected before the menu is emptied. Removing an action does not delete it,
    // as the menu stays its parent; a separator from an earlier call is found by name and used
    // again.
    QHash<QString, QAction *> byName;
    for (QAction *action : m_popup->actions())
        byName.insert(action->objectName(), action);
    for (QAction *action : m_popup->actions())
        m_popup->removeAction(action);
    for (const char *name : order) {
        // An item left out of the order is no longer found by item() and counts as unchecked in
        // checked(), but it is still an action of the window, so its shortcut stays.
        if (QAction *action = byName.value(QString::fromLatin1(name)))
            m_popup->addAction(action);
        else if (name[0] == 'N')
            m_popup->addSeparator()->setObjectName(QString::fromLatin1(name));
    }
}

void AnalysisWindow::SaveSettings(IniFile &settings, const QString &section) const
{
    WindowFrame::SaveSettings(settings, section);
    SaveMenuChecks(m_popup, settings, section);
    saveOwnSettings(settings, section);
}

void AnalysisWindow::LoadSettings(const IniFile &settings, const QString &section)
{
    // Stands in for WindowFrame::LoadSettings(), which is not called: the place follows this
    // class's rules for sites and visibility.
    restorePlace(settings, section);
    LoadMenuChecks(m_popup, settings, section);
    loadOwnSettings(settings, section);
}

void AnalysisWindow::restorePlace(const IniFile &settings, const QString &section)
{
    // Read before Undock() below changes the site, since the "Visible" rule depends on where the
    // window was before the load.
    const bool wasDocked = isDocked();
    loadFloatingRect(settings, section);
    if (const QRect desktop = desktopRect(); !desktop.isEmpty() && floatingRect().isValid())
        setFloatingRect(KeepOnDesktop(floatingRect(), desktop));
    if (settings.readBool(section, QStringLiteral("Docked"), false)) {
        DockSite site = DockSiteFromName(settings.readString(section, QStringLiteral("DockSite")));
        // The right side holds the linear map alone; any other place the file names means the main window.
        if (site == DockSite::Floating || site == DockSite::RightSide)
            site = DockSite::Master;
        // Without a manager a section that says "Docked" moves nothing; only the floating
        // rectangle has been taken over.
        if (manager())
            manager()->placeFrame(*this, site);
    } else {
        Undock();
        if (m_traits.restoreVisible == AnalysisTraits::RestoreVisible::Always || wasDocked)
            setVisible(settings.readBool(section, QStringLiteral("Visible"), false));
    }
}

void AnalysisWindow::saveToMainSettings() const
{
    if (SettingsFileBase.isEmpty())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    SaveSettings(settings, key());
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".SaveSettings"), settings.errorString());
}

void AnalysisWindow::loadFromMainSettings()
{
    if (SettingsFileBase.isEmpty())
        return;
    LoadSettings(IniFile(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory), key());
}

void AnalysisWindow::loadOwnSettings(const IniFile &, const QString &) {}

void AnalysisWindow::saveOwnSettings(IniFile &, const QString &) const {}

void AnalysisWindow::displayChanged(DisplayChanges changes)
{
    // The clearing goes first, so a subclass can drop its old session data before the refresh
    // reads anything.
    if (changes & DisplayChange::SessionCleared)
        sessionCleared();
    if (changes & m_traits.refreshOn)
        requestRefresh();
}

void AnalysisWindow::sessionCleared()
{
    requestRefresh();
}

void AnalysisWindow::requestRefresh()
{
    if (isShownToUser())
        refreshNow();
    else
        m_stale = true;
}

void AnalysisWindow::refreshNow()
{
    // Cleared before the work, so a request that comes in during refresh() while the window is out
    // of sight can mark it stale again.
    m_stale = false;
    if (m_traits.takesMainColor)
        takeMainColor();
    runGuarded(key(), [this] { refresh(); });
}

void AnalysisWindow::takeMainColor()
{
    if (!manager())
        return;
    const QColor color = manager()->master().palette().color(QPalette::Window);
    // An unchanged colour stops here, which spares a palette change, and the repaint it causes, on
    // every refresh.
    if (palette().color(QPalette::Window) == color)
        return;
    QPalette own = palette();
    own.setColor(QPalette::Window, color);
    setPalette(own);
}

void AnalysisWindow::refreshWhenStale()
{
    if (m_stale && isShownToUser())
        refreshNow();
}

bool AnalysisWindow::isShownToUser() const
{
    // A docked window whose tab is not the current one stays visible, but nothing of it can be seen.
    return isVisible() && (!isDocked() || !visibleRegion().isEmpty());
}

bool AnalysisWindow::dockClient(WindowFrame &dropped)
{
    // The window's own refusal is tested first, so the base class is not asked to dock anything
    // when drops are off.
    return m_traits.acceptsDrops && WindowFrame::dockClient(dropped);
}

void AnalysisWindow::closeWindow()
{
    switch (m_traits.close) {
    case AnalysisTraits::Close::HideWhenFloating:
        if (!isDocked())
            hide();
        break;
    case AnalysisTraits::Close::HideAndFocusMain:
        hide();
        if (isDocked() && manager())
            manager()->master().activateWindow();
        break;
    case AnalysisTraits::Close::Close:
        close();
        break;
    }
}

void AnalysisWindow::applyDetachSwitch(const QStringList &commandLine)
{
    m_detached = m_traits.detachable && DetachSwitch(commandLine);
    applyFloatingType();
}

bool AnalysisWindow::DetachSwitch(const QStringList &commandLine)
{
    // Element 0 is the program itself. "--detach" as the first parameter counts; "Detach", or
    // "detach" as the second one, does not.
    return commandLine.size() > 1 && commandLine[1].contains(QLatin1String("detach"), Qt::CaseSensitive);
}

Qt::WindowType AnalysisWindow::floatingType() const
{
    // Without the switch a floating window belongs to the program's window: no taskbar entry of its own.
    return m_detached ? Qt::Window : Qt::Tool;
}

void AnalysisWindow::applyFloatingType()
{
    // Docked frames and child widgets keep their flags, and an unchanged type returns early
    // because setting flags would hide the window for nothing.
    if (isDocked() || !isWindow() || windowType() == floatingType())
        return;
    const bool shown = isVisible();
    // setWindowFlags() hides a visible window. Holding the guard until the end keeps that from
    // counting as the user hiding it, which would call windowHidden(); the window is then shown
    // again.
    const auto frameMoving = moving();
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | floatingType());
    if (shown)
        show();
}

void AnalysisWindow::showEvent(QShowEvent *event)
{
    WindowFrame::showEvent(event);
    refreshWhenStale();
    // Once laid out, a window never sized by the user grows to show its grid.
    if (!m_openedToGrid && !hasSavedBounds())
        QMetaObject::invokeMethod(
            this, [this] { m_openedToGrid = growToGrid(); }, Qt::QueuedConnection);
}

bool AnalysisWindow::growToGrid()
{
    // Each false return means there is nothing to measure yet, so m_openedToGrid stays false and a
    // later showing tries again.
    if (isDocked() || !isVisible() || !widget())
        return false;
    auto *grid = qobject_cast<QTableView *>(widget());
    if (!grid)
        grid = widget()->findChild<QTableView *>();
    if (!grid || !grid->isVisible() || !grid->model() || grid->model()->rowCount() == 0 ||
        grid->model()->columnCount() == 0)
        return false;
    const QSize content(grid->horizontalHeader()->length(), grid->verticalHeader()->length());
    // Room beside the grid for a scroll bar that may stay.
    const QSize wanted = size() + content - grid->viewport()->size() + QSize(GridSlack, GridSlack);
    QSize limit = wanted;
    if (const QScreen *screen = this->screen()) {
        const QSize available = screen->availableGeometry().size();
        // On a screen with 1920x1040 available the limit is 1728x780.
        limit = QSize(available.width() * 9 / 10, available.height() * 3 / 4);
    }
    // The limit is applied first and the present size last, so a window already beyond the limit
    // keeps its size.
    const QSize grown = size().expandedTo(wanted.boundedTo(limit));
    if (grown != size()) {
        resize(grown);
        BringFormOnDesktop(this);
    }
    return true;
}

void AnalysisWindow::windowHidden()
{
    if (m_traits.saveOnHide)
        saveToMainSettings();
    if (m_traits.focusMainOnHide && manager())
        manager()->master().activateWindow();
}

void AnalysisWindow::contextMenuEvent(QContextMenuEvent *event)
{
    m_popup->popup(event->globalPos());
    // Accepting keeps the event from going on to the parent, which could open a menu of its own
    // when the window is docked.
    event->accept();
}

QWidget *CreateAnalysisWindow(TfrmMain &main, AnalysisWindow *window)
{
    // The order matters: the manager must be attached before the settings can dock the window, and
    // the detach switch is applied while it still floats, as a docked window's flags are left
    // alone.
    main.dockManager().adopt(*window);
    window->applyDetachSwitch(main.CommandLine);
    window->loadFromMainSettings();
    return window;
}
