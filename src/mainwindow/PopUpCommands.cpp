/*
 * Turns the window registrations into menu items and carries out what those items do: open, show,
 * hide, float or close program windows. A click reaches togglePopUps, which finds the registration
 * by the item's object name, makes the window if it is absent and has a factory, then hands it to
 * its own show routine or to ShowOrTogglePopUp; ShowPopUpWindow takes a similar path from a window
 * key. A new window is registered with TfrmMain at once, so that later lookups by key can find it.
 * The remaining functions route window settings to the right routine and name windows for lists.
 */
#include "mainwindow/PopUpCommands.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <algorithm>

namespace {

// The action's object name must equal the popUpItem of a registration; without a match nothing
// happens. The first match ends the search.
void togglePopUps(TfrmMain &main, QAction &item)
{
    // The search runs over the global table, not over the list that PopUpMenuItems was given, so
    // an item built from another list works only if its name is in the global table too.
    for (const WindowRegistration &registration : ProgramWindows())
        if (registration.popUpItem == item.objectName()) {
            QWidget *window = main.programWindow(registration.key);
            // A window made on demand (the lap chart graph, the pit stop analysis) is made by its first use.
            if (!window && registration.create) {
                // A factory may return null. Nothing is registered then, the tests below fail, and
                // ShowOrTogglePopUp ignores the null pointer.
                window = registration.create(main);
                if (window)
                    main.registerProgramWindow(registration.key, window);
            }
            if (window && registration.show) {
                // The last argument is true because a menu item made the request; ShowPopUpWindow
                // passes false.
                registration.show(main, *window, true);
                return;
            }
            // The window manager is only ever brought up, on top of the windows it arranges.
            if (window && registration.key == u"frmWindowManager") {
                window->show();
                window->raise();
                window->activateWindow();
                return;
            }
            ShowOrTogglePopUp(window);
            return;
        }
}

// Windows Undock All floats, in this order (the further graph windows just before the primary one; the
// other lists of further windows come with their windows).
const QStringList &UndockOrder()
{
    // Built on the first call and kept, so the returned reference stays valid. The strings are
    // registration keys, not menu item names.
    static const QStringList keys{
        QStringLiteral("F1"),
        QStringLiteral("F2"),
        QStringLiteral("F3"),
        QStringLiteral("F4"),
        QStringLiteral("frmTimeCard"),
        QStringLiteral("frmGraphAnalysis"),
        QStringLiteral("frmLapChart"),
        QStringLiteral("frmLapChartGraph"),
        QStringLiteral("frmRunningOrder"),
        QStringLiteral("F7"),
        QStringLiteral("frmPitStopAnalysis"),
        QStringLiteral("frmFlagTimes"),
        QStringLiteral("frmDriverPerformance"),
        QStringLiteral("frmPitWindows"),
        QStringLiteral("frmLineChart"),
        QStringLiteral("frmPitLaneMonitor"),
        QStringLiteral("frmTimeLineAudit"),
        QStringLiteral("frmStintReport"),
        QStringLiteral("frmLinearMap"),
        QStringLiteral("frmTelemetryTable"),
    };
    return keys;
}

// The PopUps menu from top to bottom, "-" a separator.
const QStringList &PopUpOrder()
{
    // The pieces are joined into one string and split at single spaces. A piece followed by
    // another must end in a space, or two names would fuse into one; a doubled space would add an
    // empty entry and shift the places after it.
    static const QStringList order =
        QStringLiteral(
            "mnuPitWindows mnuFastestSplits mnuTrapSpeeds mnuPitStopAnalysis mnuLapTimes mnuFastestLaps "
            "mnuTimeCard mnuCompare2Laps mnuScoreboard mnuLapChart mnuRunningOrder mnuLineChart "
            "mnuLineAudit mnuStintReport mnuPitLaneMonitor mnuFlagTimes - "
            "mnuAddGraph mnuLapGraph mnuAddMap mnuLinearMap mnuBestSplitsMap mnuBestRollingLapMap "
            "mnuBestLapMap - "
            "mnuAddCustom mnuMapLegend mnuPostPitSettings - "
            "mnuWindowManager mnuUndockAll mnuCloseAllPopups")
            .split(u' ');
    return order;
}

// An item's place in the PopUps menu; an item the order does not name goes last.
qsizetype popUpPlace(const QString &item)
{
    const qsizetype place = PopUpOrder().indexOf(item);
    // indexOf gives -1 for an unknown item, which would sort it first. The list has 32 entries, so
    // the size, 32, puts it behind mnuCloseAllPopups at place 31.
    return place < 0 ? PopUpOrder().size() : place;
}

// Accepts null. With onlyWhenFloating set, a docked window stays open.
void closeWindow(QWidget *window, bool onlyWhenFloating)
{
    if (window && (!onlyWhenFloating || IsFloatingWindow(window)))
        window->close();
}

} // namespace

// Works in stages: items from the registrations, then the commands written out here, then the sort
// of the PopUps menu, and last the Track Editor for the File menu.
QList<MenuItemSpec> PopUpMenuItems(const QList<WindowRegistration> &windows)
{
    QList<MenuItemSpec> items;
    for (const WindowRegistration &registration : windows) {
        if (registration.popUpItem.isEmpty())
            continue;
        // The menu caption falls back to the window caption when no shorter one is given:
        // frmTelemetryTable appears as "Table", frmLapChart as "Lap Chart". Any group other than
        // "Telemetry" ends up under mnuPopUps, whatever its name.
        MenuItemSpec item{registration.popUpItem,
                          registration.popUpCaption.isEmpty() ? registration.caption
                                                              : registration.popUpCaption,
                          registration.menuGroup == u"Telemetry" ? QStringLiteral("mnuTelemetryPopup")
                                                                 : QStringLiteral("mnuPopUps"),
                          registration.shortcut, togglePopUps};
        // A window of a later part of the program has no factory yet: nothing to show.
        item.enabled = registration.create != nullptr;
        items.append(item);
    }
    // The commands that open a further window of a list; disabled while that kind of window is not built.
    const auto listBuilt = [&windows](WindowRegistration::ListKind kind) {
        // One registration of the kind with a factory is enough. An empty window list gives false,
        // so the list commands are then disabled.
        return std::any_of(windows.begin(), windows.end(), [kind](const WindowRegistration &registration) {
            return registration.list == kind && registration.create;
        });
    };
    using ListKind = WindowRegistration::ListKind;
    // A name passed here should also stand in PopUpOrder, since the sort below puts unknown names
    // at the end of the menu.
    const auto listItem = [&](const char *name, const char *caption, QKeySequence shortcut, ListKind kind,
                              MenuHandler handler) {
        MenuItemSpec item{QString::fromLatin1(name), QString::fromLatin1(caption),
                          QStringLiteral("mnuPopUps"), shortcut, handler};
        item.enabled = listBuilt(kind);
        items.append(item);
    };
    // This item and the next depend on the same list kind, so they are enabled together; the
    // sender value is what tells DisplayTimeCard which one was chosen.
    listItem("mnuTimeCard", "Time Card", QKeySequence(Qt::Key_F6), ListKind::TimeCards,
             [](TfrmMain &main, QAction &) { main.DisplayTimeCard(TimeCardSender::TimeCardItem); });
    listItem("mnuCompare2Laps", "Compare 2 Laps", QKeySequence(Qt::SHIFT | Qt::Key_F6), ListKind::TimeCards,
             [](TfrmMain &main, QAction &) { main.DisplayTimeCard(TimeCardSender::CompareItem); });
    listItem("mnuScoreboard", "Scoreboard", QKeySequence(Qt::Key_F7), ListKind::TimingWindows,
             [](TfrmMain &main, QAction &) { main.OpenTimingWindow(); });
    listItem("mnuAddGraph", "Add Graph", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F3),
             ListKind::GraphWindows, [](TfrmMain &main, QAction &) { main.OpenGraphWindow(); });
    listItem("mnuAddMap", "Add Map", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), ListKind::ExtraTrackMaps,
             [](TfrmMain &main, QAction &) { main.neighbours().primaryMap->CreateTrackMapWindow(); });
    listItem("mnuAddCustom", "Add Custom Popup", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
             ListKind::CustomWindows, [](TfrmMain &main, QAction &) { main.AddCustom(); });
    // Applies to the item appended last, so this line must directly follow the mnuAddCustom call.
    items.last().hint = QStringLiteral("Open Custom popup (Clocks, etc.)");
    items.append({QStringLiteral("mnuUndockAll"),
                  QStringLiteral("Undock All"),
                  QStringLiteral("mnuPopUps"),
                  {},
                  [](TfrmMain &main, QAction &) { UndockAllWindows(main); }});
    items.append({QStringLiteral("mnuCloseAllPopups"),
                  QStringLiteral("Close All Popups"),
                  QStringLiteral("mnuPopUps"),
                  {},
                  [](TfrmMain &main, QAction &) { CloseAllPopups(main); }});
    // The PopUps menu in its order with its separators; the other menus' items keep theirs.
    const auto popUps = std::stable_partition(
        items.begin(), items.end(), [](const MenuItemSpec &item) { return item.parent != u"mnuPopUps"; });
    // The partition has moved the PopUps items to the back, and popUps points at the first of
    // them. Nothing may be appended to items until the loop below is done, because that could
    // invalidate the iterator. A stable sort keeps items with equal places, such as several
    // unknown ones, in the order they were added.
    std::stable_sort(popUps, items.end(), [](const MenuItemSpec &a, const MenuItemSpec &b) {
        return popUpPlace(a.name) < popUpPlace(b.name);
    });
    for (auto item = popUps; item != items.end(); ++item) {
        const qsizetype place = popUpPlace(item->name);
        // A separator belongs to the item right after a "-" entry. mnuAddGraph has place 17 and
        // entry 16 is "-", so it gets one; mnuLapGraph at 18 follows mnuAddGraph and gets none. If
        // the item after a "-" is not in the list, that separator is not shown either.
        item->separatorBefore = place > 0 && PopUpOrder().value(place - 1) == u"-";
    }
    MenuItemSpec trackEditor{QStringLiteral("mnuTrackEditor"), QStringLiteral("Track Editor"),
                             QStringLiteral("mnuFile"), QKeySequence(Qt::CTRL | Qt::Key_T),
                             [](TfrmMain &main, QAction &) { main.ShowTrackEditor(); }};
    // The item is appended last, so its position in the File menu is given by naming the item it
    // precedes.
    trackEditor.before = QStringLiteral("mnuPrintSetup");
    // The Track Editor has no registration of its own here: it is enabled when frmSetup has a
    // factory, and disabled when the list holds no frmSetup at all.
    const WindowRegistration *setup = nullptr;
    for (const WindowRegistration &registration : windows)
        if (registration.key == u"frmSetup")
            setup = &registration;
    trackEditor.enabled = setup && setup->create;
    items.append(trackEditor);
    return items;
}

// An unknown key, or a window that neither exists nor can be made, is ignored. Without a show
// routine the call is a toggle: a visible, unminimised window that has no frame manager is hidden
// by it.
void ShowPopUpWindow(TfrmMain &main, const QString &key)
{
    const WindowRegistration *registration = FindWindowRegistration(key);
    if (!registration)
        return;
    QWidget *window = main.programWindow(key);
    if (!window && registration->create) {
        window = registration->create(main);
        if (window)
            main.registerProgramWindow(key, window);
    }
    if (!window)
        return;
    if (registration->show)
        registration->show(main, *window, false);
    else
        ShowOrTogglePopUp(window);
}

// A frame is judged by its own docked state, any other widget by whether Qt treats it as a
// top-level window. Null counts as not floating.
bool IsFloatingWindow(const QWidget *window)
{
    if (const auto *frame = qobject_cast<const WindowFrame *>(window))
        return !frame->isDocked();
    return window && window->isWindow();
}

void ShowOrTogglePopUp(QWidget *window)
{
    if (!window)
        return;
    // A frame with a manager leaves the decision to that manager, which knows about docking. The
    // rules below apply to plain widgets and to frames without a manager.
    auto *frame = qobject_cast<WindowFrame *>(window);
    if (frame && frame->manager()) {
        frame->manager()->showOrToggle(frame);
        return;
    }
    // Qt reports a minimised window as visible, so without this branch the toggle below would hide
    // it instead of bringing it back.
    if (window->isVisible() && window->isMinimized()) {
        window->showNormal();
        window->raise();
        return;
    }
    window->setVisible(!window->isVisible());
    // This tests the state after the change: the window gets the focus only if it has just been
    // shown.
    if (window->isVisible())
        window->activateWindow();
}

void UndockAllWindows(TfrmMain &main)
{
    for (const QString &key : UndockOrder()) {
        // The further graph windows float just before the primary one.
        if (key == u"frmGraphAnalysis")
            for (const QPointer<QWidget> &window :
                 std::as_const(main.windowList(WindowRegistration::ListKind::GraphWindows)))
                if (auto *frame = qobject_cast<WindowFrame *>(window.data()))
                    frame->Undock();
        // The cast gives null for a window that does not exist or has no frame, and such a key is
        // passed over. No window is made just to be floated.
        if (auto *frame = qobject_cast<WindowFrame *>(main.programWindow(key)))
            frame->Undock();
    }
}

void CloseAllPopups(TfrmMain &main)
{
    using ListKind = WindowRegistration::ListKind;
    // These kinds are handed to the main window to be freed, rather than looked up by key and
    // closed one at a time.
    for (ListKind kind :
         {ListKind::TimingWindows, ListKind::CustomWindows, ListKind::TelemDisplays, ListKind::TimeCards})
        main.freeListWindows(kind);
    // The true flag leaves docked windows open. A window not made yet comes back as null, which
    // closeWindow skips.
    for (const char *key :
         {"F1", "F2", "F3", "F4", "frmLapChart", "frmLapChartGraph", "frmRunningOrder", "frmPostPitCar",
          "frmLegend", "frmLineChart", "frmFlagTimes", "frmStintReport", "frmLinearMap", "frmPitStopAnalysis",
          "frmGraphAnalysis", "frmTimeCard", "BestLap", "BestSplits", "BestRollingLap"})
        closeWindow(main.programWindow(QString::fromLatin1(key)), true);
    // These are closed whether they float or not, F7 included.
    for (const char *key : {"frmReplayRemote", "F7", "frmQuickPrint", "frmCSVImporter", "frmWindowManager",
                            "frmExcelInterface", "frmSetup", "frmDockHost", "frmAlert"})
        closeWindow(main.programWindow(QString::fromLatin1(key)), false);
    main.neighbours().excelInterfaces->closeFurtherWindows();
}

// A freed slot (null) or a hidden window can be reused. Visible, null, hidden gives 1; three
// visible ones give 3, and an empty list gives 0. A result equal to the list size is one past the
// end, so the caller must check it before reading the list.
int ScoreboardSlot(const QList<QWidget *> &scoreboards)
{
    for (qsizetype slot = 0; slot < scoreboards.size(); ++slot)
        if (!scoreboards[slot] || !scoreboards[slot]->isVisible())
            return int(slot);
    return int(scoreboards.size());
}

QString ScoreboardSection(int slot)
{
    return QStringLiteral("TimingWindow_%1").arg(slot);
}

// The match is case-sensitive and drops exactly the three prefix letters: "frmLapChart" becomes
// "LapChart", while "BestLap" stays as it is.
QString WindowsListCaption(const QString &name)
{
    return name.startsWith(QLatin1String("frm")) ? name.mid(3) : name;
}

// Captions come from object names, not window titles, and keep the order of the input. Null
// entries are skipped, and a minimised window is still listed because Qt counts it as visible.
QStringList WindowsListCaptions(const QList<QWidget *> &windows, const QWidget *mainWindow)
{
    QStringList captions;
    for (const QWidget *window : windows)
        if (window && window != mainWindow && window->isVisible() && IsFloatingWindow(window))
            captions.append(WindowsListCaption(window->objectName()));
    return captions;
}

void LoadWindowSettings(QWidget &window, const IniFile &layout, const QString &section)
{
    // The window's own routine receives no section name, so it is used only when the requested
    // section equals the registration key. A window named "F7" asked to load "TimingWindow_1"
    // therefore goes through its frame instead.
    if (const WindowRegistration *registration = FindWindowRegistration(window.objectName());
        registration && registration->loadSettings && section == registration->key) {
        registration->loadSettings(window, layout);
        return;
    }
    // A window with neither a matching routine nor a frame is left unchanged.
    if (auto *frame = qobject_cast<WindowFrame *>(&window))
        frame->LoadSettings(layout, section);
}

void SaveWindowSettings(QWidget &window, IniFile &layout, const QString &section)
{
    // The choice mirrors LoadWindowSettings, so that a section is written by the same kind of
    // routine that reads it back.
    if (const WindowRegistration *registration = FindWindowRegistration(window.objectName());
        registration && registration->saveSettings && section == registration->key) {
        registration->saveSettings(window, layout);
        return;
    }
    // A window without a frame has its form layout written instead; the section name is not passed
    // on in that case.
    if (auto *frame = qobject_cast<WindowFrame *>(&window))
        frame->SaveSettings(layout, section);
    else
        WriteFormLayout(&window, layout, true, false);
}
