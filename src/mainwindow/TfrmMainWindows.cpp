/*
 * Keeps track of the program's windows: it registers, creates, lists, stops and frees them.
 * Windows with a key of their own live in one map, while those that can be open several times live
 * in a list per kind, indexed by slot. Both hold QPointers, so a window destroyed elsewhere turns
 * into a null entry, which the loops here skip. Window frames are also handed to the dock manager,
 * which is made on first use. At shutdown, stopping the windows silences their timers and notices
 * while they still exist, and freeing them deletes them.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/TPulTimer.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <iterator>
#include <utility>

namespace {

// Dynamic property that marks the actions updateWindowsList adds, so a rebuild removes those and
// leaves the menu's fixed items.
const char *const WindowsListItem = "windowsListItem";

using ListKind = WindowRegistration::ListKind;
// The order matters: freeProgramWindows walks it backwards, so custom windows go before the extra
// track maps, and time cards after both.
const ListKind ListKinds[] = {ListKind::TimingWindows, ListKind::TimeCards,     ListKind::ExtraTrackMaps,
                              ListKind::GraphWindows,  ListKind::CustomWindows, ListKind::TelemDisplays};

} // namespace

void TfrmMain::registerProgramWindow(const QString &key, QWidget *window)
{
    m_programWindows.insert(key, window);
    if (auto *frame = qobject_cast<WindowFrame *>(window))
        dockManager().adopt(*frame);
}

// Table windows come first, in table order, then the list windows by kind. A window registered
// under a key outside the table is not included; stopProgramWindows adds those itself.
QList<QWidget *> TfrmMain::programWindows() const
{
    QList<QWidget *> windows;
    for (const WindowRegistration &registration : ProgramWindows())
        if (QWidget *window = programWindow(registration.key))
            windows.append(window);
    // windowList hands out a changeable reference and so is not const; the lists are only read
    // here.
    auto *self = const_cast<TfrmMain *>(this);
    for (ListKind kind : ListKinds)
        for (const QPointer<QWidget> &window : std::as_const(self->windowList(kind)))
            if (window)
                windows.append(window);
    return windows;
}

// Returns the live list, so callers can fill or empty it in place. Time cards and None both end at
// the TimeCards list.
QList<QPointer<QWidget>> &TfrmMain::windowList(ListKind kind)
{
    switch (kind) {
    case ListKind::TimingWindows:
        return m_settingsParticipants.TimingWindows;
    case ListKind::GraphWindows:
        return m_settingsParticipants.GraphWindows;
    case ListKind::ExtraTrackMaps:
        return m_settingsParticipants.ExtraTrackMaps;
    case ListKind::CustomWindows:
        return m_settingsParticipants.CustomWindows;
    case ListKind::TelemDisplays:
        return m_settingsParticipants.TelemDisplays;
    case ListKind::TimeCards:
    case ListKind::None:
        break;
    }
    return m_settingsParticipants.TimeCards;
}

// A factory set here takes precedence over the create function in the window table.
void TfrmMain::setListWindowFactory(ListKind kind, std::function<QWidget *(TfrmMain &)> factory)
{
    m_listFactories.insert(kind, std::move(factory));
}

// Returns the window already in the slot, or makes one and puts it there; null when the kind has
// no factory or the factory yields nothing. The slot must not be negative.
QWidget *TfrmMain::openListWindow(ListKind kind, int slot)
{
    QList<QPointer<QWidget>> &list = windowList(kind);
    if (slot < list.size() && list[slot])
        return list[slot];
    std::function<QWidget *(TfrmMain &)> factory = m_listFactories.value(kind);
    if (!factory)
        for (const WindowRegistration &registration : ProgramWindows())
            if (registration.list == kind && registration.create)
                factory = registration.create;
    QWidget *window = factory ? factory(*this) : nullptr;
    if (!window)
        return nullptr;
    // Pads with null entries up to the slot: opening slot 2 of an empty list gives three entries,
    // the first two null, and a scoreboard there is named F7_2.
    while (list.size() <= slot)
        list.append(nullptr);
    list[slot] = window;
    // Scoreboards are named by their slot; their settings section follows it.
    if (kind == ListKind::TimingWindows)
        window->setObjectName(QStringLiteral("F7_%1").arg(slot));
    if (kind == ListKind::ExtraTrackMaps)
        window->setObjectName(QStringLiteral("Map_%1").arg(slot));
    window->setProperty("slot", slot);
    if (auto *frame = qobject_cast<WindowFrame *>(window))
        dockManager().adopt(*frame);
    return window;
}

// Empties the list before the first window goes, so code that runs during the destruction finds no
// half-freed entries. The last slot is freed first.
void TfrmMain::freeListWindows(ListKind kind, FreeWhen when)
{
    const QList<QPointer<QWidget>> windows = std::exchange(windowList(kind), {});
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (!*window)
            continue;
        if (when == FreeWhen::Now) {
            delete window->data();
            continue;
        }
        (*window)->hide();
        // Freed after the pass that runs this, which may still hold it.
        (*window)->deleteLater();
    }
}

// Leaves the windows alive but inactive: no display notice reaches them and their timers no longer
// fire.
void TfrmMain::stopProgramWindows()
{
    // The table's and the lists' windows, and those registered under a name of their own.
    QList<QWidget *> windows = programWindows();
    for (const QPointer<QWidget> &window : std::as_const(m_programWindows))
        if (window && !windows.contains(window))
            windows.append(window);
    for (QWidget *window : std::as_const(windows)) {
        // The main form is passed over, since the search below would take in its whole child tree.
        if (window == this)
            continue;
        // The search goes through all levels but leaves out the window itself, hence the append.
        QList<QObject *> parts = window->findChildren<QObject *>();
        parts.append(window);
        for (QObject *part : std::as_const(parts)) {
            // With signal and slot left null, this cuts every connection from the notice to that
            // object.
            disconnect(&DisplayNotice::program(), nullptr, part, nullptr);
            if (auto *timer = qobject_cast<QTimer *>(part))
                timer->stop();
            else if (auto *pulse = qobject_cast<TPulTimer *>(part))
                pulse->setEnabled(false);
        }
    }
}

void TfrmMain::freeProgramWindows()
{
    // The further windows first, the last opened first: a clock may sit on a map, a time card follow
    // another window.
    for (auto kind = std::rbegin(ListKinds); kind != std::rend(ListKinds); ++kind)
        freeListWindows(*kind, FreeWhen::Now);
    // Then the table's windows, the last made first.
    const QList<WindowRegistration> &table = ProgramWindows();
    // Taking the entry out of the map first means the last loop meets only windows with keys
    // outside the table. A key that was never registered yields null, and deleting that does
    // nothing.
    for (auto registration = table.rbegin(); registration != table.rend(); ++registration)
        if (registration->key != u"frmMain")
            delete m_programWindows.take(registration->key).data();
    for (const QPointer<QWidget> &window : std::exchange(m_programWindows, {}))
        delete window.data();
}

DockManager &TfrmMain::dockManager()
{
    // The pointer is set before the calls that follow, so a nested request finds this manager and
    // does not make a second one.
    if (!m_dockManager) {
        m_dockManager = new DockManager(*this, m_liveSections);
        m_dockManager->followLock(menuItem(QStringLiteral("mnuDisableDocking")));
        // The top panel now sits over the pages, at the height the layout gave it.
        applyTopPanelHeight();
    }
    return *m_dockManager;
}

void TfrmMain::mnuDisableDockingClick(QAction &item)
{
    // Toggled first, because the caption is chosen from the new state.
    toggleMenuItem(&item);
    item.setText(item.isChecked() ? QStringLiteral("Docking Locked") : QStringLiteral("Docking Unlocked"));
}

void TfrmMain::updateWindowsList()
{
    QMenu *list = menu(QStringLiteral("mnuWindows"));
    // The loop runs over a copy of the action list, so removing entries does not disturb it.
    for (QAction *item : list->actions())
        if (item->property(WindowsListItem).toBool()) {
            list->removeAction(item);
            item->deleteLater();
        }
    for (QWidget *window : programWindows()) {
        // Docked and hidden windows get no entry, nor does the main form.
        if (window == this || !window->isVisible() || !IsFloatingWindow(window))
            continue;
        QAction *item = list->addAction(WindowsListCaption(window->objectName()));
        item->setProperty(WindowsListItem, true);
        // The guarded pointer turns null if the window is freed while its entry is still in the
        // menu; SelectWindow then does nothing.
        connect(item, &QAction::triggered, this,
                [this, target = QPointer<QWidget>(window)] { SelectWindow(target); });
    }
}

void TfrmMain::SelectWindow(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    BringFormOnDesktop(window);
    // A hidden window is not shown by this, so it is not activated either.
    if (window->isVisible())
        window->activateWindow();
}
