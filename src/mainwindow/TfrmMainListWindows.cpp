/*
 * Opens the main window's extra windows and keeps some of them in step with it. Each opener works
 * out a slot number, asks openListWindow for the window of that slot, and loads the settings
 * stored under the slot; a null window ends the command. Open all popups collects the menu's items
 * once and then triggers them one by one from a chain of single-shot timers. When the main window
 * moves, the visible custom windows are told to follow the docked track map.
 */
#include "common/DataFolder.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

using ListKind = WindowRegistration::ListKind;

constexpr int OpenAllStepMs = 10;

// The items Open all popups never clicks, by caption.
const QStringList &NotOpenedByOpenAll()
{
    static const QStringList captions{QStringLiteral("Undock All"), QStringLiteral("Close All Popups"),
                                      QStringLiteral("Compare 2 Laps"), QStringLiteral("Time Card")};
    return captions;
}

// The list an Add item fills; Open all popups clicks it only while that list is empty.
std::optional<ListKind> ListOfItem(const QString &item)
{
    if (item == u"mnuAddGraph")
        return ListKind::GraphWindows;
    if (item == u"mnuAddMap")
        return ListKind::ExtraTrackMaps;
    if (item == u"mnuAddCustom")
        return ListKind::CustomWindows;
    if (item == u"mnuScoreboard")
        return ListKind::TimingWindows;
    // No list means the item is clicked without looking for a window that is already open.
    return std::nullopt;
}

// A QPointer turns null when its window is destroyed, so the list's length says nothing about open
// windows. A window that is merely hidden still counts as open here.
bool hasOpenWindow(const QList<QPointer<QWidget>> &list)
{
    return std::any_of(list.begin(), list.end(),
                       [](const QPointer<QWidget> &window) { return !window.isNull(); });
}

// Clicks the next item, then waits before the following one so each window gets drawn first.
void OpenAllStep(TfrmMain &main, const std::shared_ptr<QList<QPointer<QAction>>> &items)
{
    if (items->isEmpty())
        return;
    // Taking the item off before it is triggered shortens the list on every step, which is what
    // ends the chain. The QPointer covers an action deleted between two steps.
    const QPointer<QAction> item = items->takeFirst();
    if (item && item->isEnabled()) {
        const std::optional<ListKind> list = ListOfItem(item->objectName());
        if (!list || !hasOpenWindow(main.windowList(*list))) {
            try {
                item->trigger();
            } catch (const std::exception &) {
                // One window failing to open does not stop the others.
            }
        }
    }
    // With the main window as context the timer call is dropped once that window is destroyed, so
    // the captured reference is not used after it. The shared pointer keeps the remaining items
    // alive between steps.
    QTimer::singleShot(OpenAllStepMs, &main, [&main, items] { OpenAllStep(main, items); });
}

} // namespace

void TfrmMain::OpenTimingWindow()
{
    // A new scoreboard starts from the results grid's columns.
    IniFile settings(mainSettingsFile(), IniFile::Mode::InMemory);
    SaveResultsColumns(settings);
    settings.flush();

    QList<QWidget *> scoreboards;
    for (const QPointer<QWidget> &window : std::as_const(windowList(ListKind::TimingWindows)))
        scoreboards.append(window);
    // Destroyed windows go in as null entries, so every window keeps its position in the list.
    const int slot = ScoreboardSlot(scoreboards);
    QWidget *window = openListWindow(ListKind::TimingWindows, slot);
    if (!window)
        return;
    window->setFont(sgdSessionResults->font());
    window->show();
    LoadWindowSettings(*window, IniFile(activeLayoutFile(), IniFile::Mode::InMemory),
                       ScoreboardSection(slot));
}

void TfrmMain::AddCustom()
{
    const IniFile settings(mainSettingsFile(), IniFile::Mode::InMemory);
    // The slot is the number of entries, null ones included: with two entries the new window reads
    // section Clock_2.
    const int slot = int(windowList(ListKind::CustomWindows).size());
    QWidget *window = openListWindow(ListKind::CustomWindows, slot);
    if (!window)
        return;
    window->show();
    LoadWindowSettings(*window, settings, QStringLiteral("Clock_%1").arg(slot));
}

void TfrmMain::OpenGraphWindow()
{
    const QList<QPointer<QWidget>> &graphs = windowList(ListKind::GraphWindows);
    int slot = 0;
    // The first slot whose window is gone or hidden is used again. With windows 0 and 2 visible
    // and 1 hidden, slot becomes 1 and Graph_1.ini is read; with all three visible it becomes 3.
    while (slot < graphs.size() && graphs[slot] && !graphs[slot]->isHidden())
        ++slot;
    QWidget *window = openListWindow(ListKind::GraphWindows, slot);
    if (!window)
        return;
    const IniFile slotFile(DataFolder + QStringLiteral("Graph_%1.ini").arg(slot), IniFile::Mode::InMemory);
    LoadWindowSettings(*window, slotFile, window->objectName());
    window->show();
}

void TfrmMain::OpenAllPopups()
{
    // Items are left out by their exact caption, so a renamed menu item must be renamed in
    // NotOpenedByOpenAll too.
    auto items = std::make_shared<QList<QPointer<QAction>>>();
    for (QAction *item : menu(QStringLiteral("mnuPopUps"))->actions())
        if (!item->isSeparator() && !item->menu() && !NotOpenedByOpenAll().contains(item->text()))
            items->append(item);
    OpenAllStep(*this, items);
}

void TfrmMain::ShowTrackEditor()
{
    m_neighbours.configurationEditor->showEditor(QStringLiteral("tabTrackEditor"));
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    updateWindowLocations();
}

// Does nothing while the display timer is stopped, as it is during a display pass or an import, or
// while the map floats, since a floating window does not move with this one. FollowTrackMap is
// called by name, so it must stay invokable through Qt's meta-object system.
void TfrmMain::updateWindowLocations()
{
    QWidget *map = programWindow(QStringLiteral("frmCarTracker"));
    if (!tmrDisplay.isActive() || !map || IsFloatingWindow(map))
        return;
    for (const QPointer<QWidget> &window : std::as_const(windowList(ListKind::CustomWindows)))
        if (window && window->isVisible())
            QMetaObject::invokeMethod(window, "FollowTrackMap");
}
