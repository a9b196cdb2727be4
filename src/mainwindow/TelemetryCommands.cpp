/*
 * Builds the Telemetry menu's entries and carries out its commands on the main window's list of
 * gauge windows. Commands that change the layout work in the same stages: collect the live
 * windows, read their bounds, let a placement function compute new bounds, and apply them through
 * place(). Adding all cars and setting the size both finish with SetTelemetryAlignment, which
 * reads the checked Alignment item to put the block where the user wants it. The order of windows
 * in the list is therefore also the order in which bounds are matched to them.
 */
#include "mainwindow/TelemetryCommands.h"

#include "feed/TTimeGear.h"
#include "mainwindow/GaugeArrangement.h"
#include "mainwindow/TelemDisplayControl.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

using ListKind = WindowRegistration::ListKind;

// One table feeds both the menu items and SetTelemetryAlignment, which looks each item up by its
// name, so an alignment added here appears in the menu and is recognised when chosen.
struct AlignmentItem
{
    const char *name;
    const char *caption;
    GaugeAlignment alignment;
};
const AlignmentItem AlignmentItems[] = {
    {"mnuAlignTopLeft", "Top Left", GaugeAlignment::TopLeft},
    {"mnuAlignTopRight", "Top Right", GaugeAlignment::TopRight},
    {"mnuAlignCenter", "Center", GaugeAlignment::Center},
    {"mnuAlignBottomLeft", "Bottom Left", GaugeAlignment::BottomLeft},
    {"mnuAlignBottomRight", "Bottom Right", GaugeAlignment::BottomRight},
};

QRect desktopRect()
{
    // Starts as a null rectangle, which united() ignores, so the result is the bounding box of the
    // screens. Its left or top can be negative when a screen lies left of or above the primary
    // one.
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

QList<QWidget *> gauges(TfrmMain &main)
{
    QList<QWidget *> windows;
    // The list holds QPointers, which turn null when a window is destroyed; those entries are
    // skipped.
    for (const QPointer<QWidget> &window : std::as_const(main.windowList(ListKind::TelemDisplays)))
        if (window)
            windows.append(window);
    return windows;
}

void place(const QList<QWidget *> &windows, const QList<QRect> &bounds)
{
    // Held for the whole loop, so that no single move drags the other gauges along and spoils
    // positions already set.
    const TelemDisplayMoveGuard guard;
    // The shorter list sets the limit: windows without computed bounds stay where they are.
    for (qsizetype i = 0; i < std::min(windows.size(), bounds.size()); ++i) {
        windows[i]->move(bounds[i].topLeft());
        windows[i]->resize(bounds[i].size());
    }
}

QList<QRect> boundsOf(const QList<QWidget *> &windows)
{
    QList<QRect> bounds;
    // pos() includes the window frame while size() does not. place() uses the matching pair,
    // move() and resize(), so applying these bounds unchanged leaves a window where it was.
    for (const QWidget *window : windows)
        bounds.append(QRect(window->pos(), window->size()));
    return bounds;
}

// A new gauge window, shown. With `car` it shows that car; without, the user is asked for one.
QWidget *openGauge(TfrmMain &main, const std::optional<QString> &car = std::nullopt)
{
    // The current length of the list is the index of the next free place, so the new window goes
    // at the end.
    QWidget *window =
        main.openListWindow(ListKind::TelemDisplays, int(main.windowList(ListKind::TelemDisplays).size()));
    if (!window)
        return nullptr;
    // Shown before SetCarNo, because that call refreshes the gauges and a hidden window ignores
    // UpdateDisplay.
    window->show();
    if (TelemDisplayControl *gauge = TelemDisplayOf(window)) {
        if (car)
            gauge->setRegNr(*car);
        // With a car given, its number is already stored and no question is asked; without one,
        // SetCarNo asks.
        gauge->SetCarNo(!car);
    }
    return window;
}

QString carsText()
{
    return QString::number(LiveCompetitors.size()) + QStringLiteral(" cars.");
}

} // namespace

QList<MenuSpec> TelemetryMenus()
{
    return {
        {QStringLiteral("mnuTelemetryAlignment"), QStringLiteral("Alignment"), QStringLiteral("mnuTelemetryPopup")},
        {QStringLiteral("mnuTelemetrySortOrder"), QStringLiteral("Sort Order"), QStringLiteral("mnuTelemetryPopup")},
    };
}

QList<MenuItemSpec> TelemetryMenuItems(const QList<WindowRegistration> &windows)
{
    // A registration counts only if it can create a window; one listed without a create function
    // leaves the items disabled.
    const bool gaugesBuilt = std::any_of(windows.begin(), windows.end(), [](const WindowRegistration &registration) {
        return registration.list == ListKind::TelemDisplays && registration.create;
    });
    const QString menu = QStringLiteral("mnuTelemetryPopup");
    using Check = MenuItemSpec::Check;
    QList<MenuItemSpec> items{
        {QStringLiteral("mnuTelemetryEnabled"), QStringLiteral("Enabled"), menu, {},
         [](TfrmMain &, QAction &item) {
             // TimeGear can be null; toggling the item then has no effect on the decoder.
             if (TimeGear)
                 TimeGear->TelemetryEnabled = item.isChecked();
         },
         Check::Off},
        {QStringLiteral("mnuAddTelemDisplay"), QStringLiteral("Add Display"), menu, {},
         [](TfrmMain &main, QAction &) { AddTelemDisplay(main); }},
        {QStringLiteral("mnuTelemetryAllCars"), QStringLiteral("Include All Cars"), menu,
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), [](TfrmMain &main, QAction &) { TelemetryAllCars(main); }},
    };
    // Positions 1 and 2 are Add Display and Include All Cars in the list above; inserting an item
    // before them means changing these indexes.
    items[1].enabled = gaugesBuilt;
    items[2].enabled = gaugesBuilt;
    // The handler is the same for each alignment: it does not pass on which item was clicked, as
    // SetTelemetryAlignment finds the checked one itself.
    for (const AlignmentItem &alignment : AlignmentItems)
        items.append({QString::fromLatin1(alignment.name), QString::fromLatin1(alignment.caption),
                      QStringLiteral("mnuTelemetryAlignment"), {},
                      [](TfrmMain &main, QAction &) { SetTelemetryAlignment(main); },
                      alignment.alignment == GaugeAlignment::TopLeft ? Check::On : Check::Off,
                      QStringLiteral("TelemetryAlignment")});
    const QString sortOrder = QStringLiteral("mnuTelemetrySortOrder");
    items.append({QStringLiteral("mnuSortCarNumber"), QStringLiteral("Car Number"), sortOrder,
                  QKeySequence(Qt::ALT | Qt::Key_N), nullptr, Check::On, QStringLiteral("TelemetrySortOrder")});
    items.append({QStringLiteral("mnuSortTrackPosition"), QStringLiteral("Track Position"), sortOrder,
                  QKeySequence(Qt::ALT | Qt::Key_T), nullptr, Check::Off, QStringLiteral("TelemetrySortOrder")});
    items.append({QStringLiteral("mnuSortRank"), QStringLiteral("Rank"), sortOrder, QKeySequence(Qt::ALT | Qt::Key_R),
                  nullptr, Check::Off, QStringLiteral("TelemetrySortOrder")});
    items.append({QStringLiteral("mnuSetWindowSize"), QStringLiteral("Set Window Size"), menu, {},
                  [](TfrmMain &main, QAction &) { SetTelemetryWindowSize(main); }});
    items.append({QStringLiteral("mnuTelemetryGrouped"), QStringLiteral("Grouped"), menu, {}, nullptr, Check::On});
    return items;
}

void AddTelemDisplay(TfrmMain &main)
{
    openGauge(main);
}

void TelemetryAllCars(TfrmMain &main)
{
    const QString answer = Dialogs::current().inputBox(QStringLiteral("Add All Telemetry, ") + carsText(),
                                                       QStringLiteral("Enter the number of columns x rows"), {});
    const DimensionAnswer cells = ParseDimensionAnswer(answer);
    // An answer without an "x" is taken as a car number: "12" opens one more gauge for car 12 and
    // leaves the existing ones open.
    if (!cells.hasX) {
        openGauge(main, cells.text);
        return;
    }
    if (cells.first < 1 || cells.second < 1) {
        Dialogs::current().showMessage(InvalidColumnsRowsMessage(cells.first, cells.second));
        return;
    }
    // The old gauges go only once the answer has proved valid, so a mistyped size does not cost
    // the user the present windows.
    main.freeListWindows(ListKind::TelemDisplays);
    // Multiplied in 64 bits, as two large answers could overflow an int. With 4 x 3 cells, 40 live
    // cars give 12 windows and 10 cars give 10.
    const int count = int(std::min<qint64>(qint64(LiveCompetitors.size()), qint64(cells.first) * cells.second));
    QList<QWidget *> windows;
    for (int i = 0; i < count; ++i)
        if (QWidget *window = openGauge(main, LiveCompetitors[i].Number))
            windows.append(window);
    if (windows.isEmpty())
        return;
    // The first window's size is passed for the grid cells, and the count is of windows really
    // opened, so a failed one leaves no gap.
    place(windows, GaugeGridPlacement(int(windows.size()), cells.first, windows.first()->size(), desktopRect()));
    SetTelemetryAlignment(main);
}

void SetTelemetryAlignment(TfrmMain &main)
{
    // Top left applies when no item is checked.
    GaugeAlignment alignment = GaugeAlignment::TopLeft;
    for (const AlignmentItem &item : AlignmentItems)
        if (main.isChecked(QString::fromLatin1(item.name)))
            alignment = item.alignment;
    const QList<QWidget *> windows = gauges(main);
    place(windows, AlignGaugeBlock(boundsOf(windows), alignment, desktopRect()));
}

void SetTelemetryWindowSize(TfrmMain &main)
{
    const QList<QWidget *> windows = gauges(main);
    if (windows.isEmpty())
        return;
    const QString answer = Dialogs::current().inputBox(QStringLiteral("Set Telemetry Window Size, ") + carsText(),
                                                       QStringLiteral("Enter the number of width x height"), {});
    const DimensionAnswer size = ParseDimensionAnswer(answer);
    // Both dimensions must be at least 1; otherwise the user is told and the windows keep their
    // size.
    if (size.first < 1 || size.second < 1) {
        Dialogs::current().showMessage(InvalidGaugeSizeMessage(size.first, size.second));
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    place(windows, ResizeGaugeBlock(boundsOf(windows), QSize(size.first, size.second), screen));
    // New sizes change the extent of the block, so it has to be brought back to its corner or the
    // centre.
    SetTelemetryAlignment(main);
}
