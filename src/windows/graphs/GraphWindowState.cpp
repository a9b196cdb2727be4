/*
 * Holds the state of one graph window and connects its menu to the commands. The constructor
 * builds the menu and registers a command under an item's name, and runCommand later finds it by
 * the triggered item's object name. Commands that change the chart directly finish with redraw,
 * which brings the lap status bands up to date before drawing.
 */
#include "windows/graphs/GraphWindowState.h"

#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/ChartInteraction.h"
#include "windows/graphs/GapCommands.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/GraphStyleCommands.h"
#include "windows/graphs/LapStatusBands.h"
#include "windows/graphs/RefreshChart.h"

#include <QAction>
#include <algorithm>

GraphWindowState::GraphWindowState()
{
    // Must come first: setCommand looks up the items this creates. The commands capture this, so
    // they are valid only while the object stays at its address.
    BuildGraphMenu(*this);
    setCommand(QStringLiteral("mnuSynchronizeCarList"),
               [this](QAction *item) { SynchronizeCarList(*this, item); });
    setCommand(QStringLiteral("mnuCustomCarList"), [this](QAction *item) { EditCarList(*this, item); });
    setCommand(QStringLiteral("mnuLineWidth"), [this](QAction *item) { SetLineWidth(*this, item); });
    setCommand(QStringLiteral("mnuPointSize"), [this](QAction *item) { SetPointSize(*this, item); });
    setCommand(QStringLiteral("mnuDarkMode"), [this](QAction *item) { TogglDarkMode(*this, item); });
    setCommand(QStringLiteral("mnuBaseLapColor"), [this](QAction *item) { SetBaseLapColor(*this, item); });
    setCommand(QStringLiteral("mnuSetMinMax"), [this](QAction *item) { SetMinMax(*this, item); });
    setCommand(QStringLiteral("mnuTimeRange"), [this](QAction *item) { TimeRangePrompts(*this, item); });
    setCommand(QStringLiteral("mnuAddVirtualCar"), [this](QAction *item) { AddVirtualCar(*this, item); });
    setCommand(QStringLiteral("mnuExtrapolateLaps"), [this](QAction *) { SetExtrapolateLaps(*this); });
    setCommand(QStringLiteral("mnuTest"), [this](QAction *) {
        AddTelemetryTest(*this);
        redraw();
    });
    tmrUpdate.setObjectName(QStringLiteral("tmrUpdate"));
    tmrUpdate.setInterval(30000);
    tmrUpdate.OnTimer = [this] { RefreshChart(*this, RefreshSender::Timer); };
}

void GraphWindowState::setCommand(const QString &item, std::function<void(QAction *)> command)
{
    // Registering a second command for the same item replaces the first.
    m_commands.insert(item, std::move(command));
    menu.item(item)->setEnabled(true);
}

void GraphWindowState::redraw()
{
    // Done before drawing so that the picture has the current bands, and done even when no draw
    // function is set.
    UpdateLapStatusBands(*this);
    if (draw)
        draw(chart);
}

void GraphWindowState::forgetLaps()
{
    sessionLogRows.clear();
    sectionLogRows.clear();
    lapProgress.clear();
}

void GraphWindowState::runCommand(QAction *item)
{
    const auto command = m_commands.constFind(item->objectName());
    // An item without a registered command is ignored.
    if (command != m_commands.cend())
        (*command)(item);
}

void GraphWindowState::addVirtualCar(const QString &entry)
{
    const auto lessIgnoringCase = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // The binary search relies on the list being sorted without regard to case, an order kept by
    // inserting at the place found: "Bravo" lands between "alpha" and "charlie".
    const auto place = std::lower_bound(VirtualCars.begin(), VirtualCars.end(), entry, lessIgnoringCase);
    // An entry differing only in case counts as present, and the spelling already listed stays.
    if (place == VirtualCars.end() || place->compare(entry, Qt::CaseInsensitive) != 0)
        VirtualCars.insert(place, entry);
}

void GraphWindowState::removeVirtualCar(const QString &entry)
{
    // Removing keeps the order of the rest, so addVirtualCar can go on searching; an entry not
    // listed changes nothing.
    VirtualCars.removeIf([&](const QString &car) { return car.compare(entry, Qt::CaseInsensitive) == 0; });
}
