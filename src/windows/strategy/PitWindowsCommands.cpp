/*
 * Corrects fuel and pit stop data in LiveCompetitors on the user's orders, with the questions
 * going through Dialogs::current(). Commands on a table row go from the row to the text of its
 * "Nr" cell, then to the live car of that number. Because the list may change while a box is open,
 * they keep the number rather than the car and look it up again before writing. Refused or
 * unreadable answers leave the data as it was.
 */
#include "windows/strategy/PitWindowsCommands.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "windows/strategy/PitStopTitles.h"

#include <cmath>
#include <limits>

namespace {

// Empty for the title row, a row past the end or a table without an "Nr" column; callers take that
// as no car.
QString rowNumber(const GridModel &grid, int row)
{
    const int column = grid.findTitle(QStringLiteral("Nr"));
    if (column < 0 || row < 1 || row >= grid.rowCount())
        return {};
    return grid.cell(column, row).trimmed();
}

// The car of a number asked about before a box was shown: the feed may have re-sorted the list meanwhile.
TCompetitorInfo *liveCar(const QString &number)
{
    if (number.isEmpty())
        return nullptr;
    const qint32 index = FindCompetitor(number);
    return LiveCompetitors.isValidIndex(index) ? &LiveCompetitors[index] : nullptr;
}

bool confirmed(const QString &text)
{
    return Dialogs::current().message(QStringLiteral("Confirm"), text, Dialogs::Icon::Question,
                                      Dialogs::Button::Yes | Dialogs::Button::Abort) == Dialogs::Button::Yes;
}

// At 10 ticks per millisecond, 250000 ticks give 25 s. The max keeps an unset 0 from dividing.
double secondsOf(qint64 ticks)
{
    return double(ticks) / 1000 / std::max(LiveSessionInfo.TicksPerMs, 1);
}

} // namespace

int PitWindowsRowCar(const GridModel &grid, int row)
{
    const QString number = rowNumber(grid, row);
    if (number.isEmpty())
        return -1;
    const qint32 index = FindCompetitor(number);
    return LiveCompetitors.isValidIndex(index) ? index : -1;
}

void AskFuelInCar(const GridModel &grid, int column, int row)
{
    if ((column != Nr && column != Name && column != Fuel) || row < 1)
        return;
    const QString number = rowNumber(grid, row);
    const TCompetitorInfo *car = liveCar(number);
    // StintFuel is read at LapList[Laps], so the list must hold more entries than the car has
    // laps: at 12 laps, at least 13.
    if (!car || car->LapList.size() <= car->Laps || car->Laps < 0)
        return;
    const bool metric = LiveSessionInfo.Metric;
    // The lap holds the fuel used in the stint, not the fuel left: a tank of 18 gallons with 5
    // used shows 13, and an answer of 14 stores 4. Litres exist only in the box; the stored value
    // stays in gallons.
    const double inCar = car->TankCapacity - car->LapList[car->Laps].StintFuel;
    const QString prompt = QStringLiteral("#%1-%2 %3")
                               .arg(car->Number, car->LastName,
                                    metric ? QStringLiteral("(Litres)") : QStringLiteral("(gallons)"));
    const std::optional<QString> answer =
        Dialogs::current().input(QStringLiteral("Set Fuel In Car"), prompt,
                                 FormatFixed(metric ? inCar * LitresPerGallon : inCar, 5, 2));
    const std::optional<double> value = answer ? ReadDecimal(*answer) : std::nullopt;
    // The car found before the box may have moved and its lap count may have grown, so both the
    // car and its lap entry are checked again.
    TCompetitorInfo *target = liveCar(number);
    if (!value || !target || target->LapList.size() <= target->Laps || target->Laps < 0)
        return;
    target->LapList[target->Laps].StintFuel =
        target->TankCapacity - (metric ? *value / LitresPerGallon : *value);
}

QString FuelCapacityText()
{
    return FormatFixed(LiveSessionInfo.Metric ? FuelCapacity * LitresPerGallon : FuelCapacity, 3, 1);
}

void SetMinimumPitStopTime(bool askUser)
{
    if (askUser) {
        const qint32 standard = DefaultMinimumPitStopTime();
        // Zero or less means no minimum is set, so the box offers the standard one.
        const qint32 current = MinimumPitStopTime > 0 ? MinimumPitStopTime : standard;
        const int decimals = LiveSessionInfo.Decimals;
        QString prompt = QStringLiteral(
            "Enter minimum Pit Lane Time for Pit Stop, stops less than this will not reset fuel");
        if (standard > 0)
            prompt += QStringLiteral("\r\nPit lane at 50mph plus 5s fuelling is %1s")
                          .arg(FormatFixed(secondsOf(standard), 6, decimals));
        const QString shown = FormatFixed(secondsOf(current), 6, decimals);
        const QString answer =
            Dialogs::current().inputBox(QStringLiteral("Minimum Pit Lane Time for Pit Stop"), prompt, shown);
        const std::optional<double> seconds = ReadDecimal(answer);
        const double ticks = seconds ? std::round(*seconds * 1000 * LiveSessionInfo.TicksPerMs) : 0;
        // Checked before the cast, since converting a double outside qint32's range is undefined
        // in C++. A bad answer leaves without counting the stops again.
        if (!seconds || !std::isfinite(ticks) || ticks < std::numeric_limits<qint32>::min() ||
            ticks > std::numeric_limits<qint32>::max()) {
            Dialogs::current().showError(
                QStringLiteral("'%1' is not a valid minimum pit lane time in seconds").arg(answer));
            return;
        }
        MinimumPitStopTime = qint32(ticks);
    }
    for (TCompetitorInfo &car : LiveCompetitors)
        UpdateLastPitLap(car);
}

void DeletePitStop(const GridModel &grid, int column, int row)
{
    if (column < 0 || row < 1)
        return;
    const QString number = rowNumber(grid, row);
    const TCompetitorInfo *car = liveCar(number);
    if (!car || car->PitStopList.isEmpty())
        return;
    const int lap = car->PitStopList[car->PitStopList.size() - 1].Lap;
    if (!confirmed(QStringLiteral("Delete Pit Stop for #%1 Lap %2").arg(car->Number).arg(lap)))
        return;
    TCompetitorInfo *target = liveCar(number);
    if (target && !target->PitStopList.isEmpty())
        ::DeletePitStop(*target, int(target->PitStopList.size() - 1));
}

void DeleteLastNonGreenPitStops()
{
    if (!confirmed(QStringLiteral("Delete Last Non-Green Pit Stop for all active cars.")))
        return;
    for (TCompetitorInfo &car : LiveCompetitors) {
        if (car.PitStopList.isEmpty() || (car.Status != u"Active" && car.Status != u"In Pit"))
            continue;
        const int last = int(car.PitStopList.size() - 1);
        const int lap = car.PitStopList[last].Lap;
        // The stop's lap needs its own LapList entry to tell its flag; without one the stop is
        // kept. Any status but exactly "G" counts as not green, an empty one included.
        if (lap >= 1 && lap < car.LapList.size() && car.LapList[lap].TrackStatus != u"G")
            ::DeletePitStop(car, last);
    }
}

void RecalculatePitWindows()
{
    RecalculateAllPitWindows(true);
}
