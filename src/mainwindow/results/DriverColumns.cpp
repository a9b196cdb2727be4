/*
 * Turns facts held on one car into a cell's text, number or picture, with an empty cell or a dash
 * when there is no value. The best-lap writers share a lookup of the current driver, and the tyre
 * column formats the counts that CountTireLaps gathers from the stints. The laps-to-pass writer
 * also reads the global team car, so its result depends on more than the row's own car.
 */
#include "mainwindow/results/DriverColumns.h"

#include "common/FormatFixed.h"
#include "mainwindow/results/CellGauges.h"
#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ResultsTimeText.h"

#include <limits>

namespace {

// The current driver's entry in the car's team, found read-only (an unknown driver has none).
const TTeamDriver *currentTeamDriver(const TCompetitorInfo &car)
{
    // Without a driver name, an unnamed team entry must not match.
    if (car.Driver.isEmpty())
        return nullptr;
    for (qsizetype i = 0; i < car.TeamDrivers.size(); ++i)
        if (car.TeamDrivers[i].DisplayName == car.Driver)
            return &car.TeamDrivers[i];
    return nullptr;
}

} // namespace

CellOut WriteImprovement(const WriterArgs &args)
{
    return NumberCell(args.car.StartPosition - args.car.Rank);
}

CellOut WriteMarker(const WriterArgs &args)
{
    // Codes 4 and 5 become arrows, 0 leaves the cell empty, and other codes show as plain numbers.
    switch (args.car.OverallMessageValue) {
    case 0:
        return {};
    case 4:
        return TextCell(QStringLiteral("*\u2B9D"));
    case 5:
        return TextCell(QStringLiteral("-\u2B9F"));
    default:
        return NumberCell(args.car.OverallMessageValue);
    }
}

CellOut WriteDriverId(const WriterArgs &args)
{
    const QString id = QString::number(args.car.DriverId);
    const DynArray<QString> &extras = args.car.TextList;
    // The second extra text is put in front only when it differs from the driver id, so the same
    // id is not shown twice.
    if (extras.size() >= 2 && extras[1] != id)
        return TextCell(extras[1] + QLatin1Char('/') + id);
    return TextCell(id);
}

TireLapCounts CountTireLaps(const TCompetitorInfo &car)
{
    TireLapCounts counts;
    for (qsizetype i = 0; i < car.Stints.size(); ++i) {
        const TStint &stint = car.Stints[i];
        // A stint is still running when its end lies before its start, or when it reaches the lap
        // in progress.
        const bool running = stint.EndLap < stint.StartLap || stint.EndLap >= car.CrossingLap;
        qint64 laps = 0;
        QString tire;
        if (running) {
            // The lap in progress is not counted: a running stint from lap 11 with CrossingLap 15
            // gives 4 laps, 11 to 14. A finished stint counts both ends, so laps 1 to 10 give 10.
            laps = stint.StartLap < car.CrossingLap ? qint64(car.CrossingLap) - stint.StartLap : 0;
            tire = car.TireType;
        } else {
            laps = qint64(stint.EndLap) - stint.StartLap + 1;
            tire = stint.TireType;
        }
        // The order decides for a text holding both letters: it counts as alternate. The match is
        // case-sensitive, and an empty text counts as primary.
        int &counter = tire.contains(QLatin1Char('A'))   ? counts.alternate
                       : tire.contains(QLatin1Char('W')) ? counts.wet
                                                         : counts.primary;
        // The sum is made in 64 bits and clamped, so odd lap numbers cannot overflow the counter.
        counter = int(std::clamp<qint64>(counter + laps, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()));
    }
    return counts;
}

CellOut WriteTireLaps(const WriterArgs &args)
{
    const TireLapCounts counts = CountTireLaps(args.car);
    return TextCell(QStringLiteral("%1/%2/%3").arg(counts.primary).arg(counts.alternate).arg(counts.wet));
}

CellOut WriteAlwaysEmpty(const WriterArgs &)
{
    return {};
}

CellOut WriteDriverFastTime(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    // Once a team and a driver are known, only that driver's own time counts. A driver without one
    // leaves the cell empty instead of showing the car's best.
    if (!car.TeamDrivers.isEmpty() && !car.Driver.isEmpty()) {
        const TTeamDriver *driver = currentTeamDriver(car);
        const qint64 best = driver ? driver->DriverValue1 : 0;
        return best > 0 && IsShownLapTime(best) ? TextCell(ResultsTimeText(best, args.session)) : CellOut{};
    }
    return IsShownLapTime(car.FastTime) ? TextCell(ResultsTimeText(car.FastTime, args.session)) : CellOut{};
}

CellOut WriteDriverFastLap(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    if (!car.TeamDrivers.isEmpty() && !car.Driver.isEmpty()) {
        const TTeamDriver *driver = currentTeamDriver(car);
        const int32_t lap = driver ? driver->DriverValue2 : 0;
        return lap > 0 ? NumberCell(lap) : CellOut{};
    }
    return car.FastLap >= 1 ? NumberCell(car.FastLap) : CellOut{};
}

CellOut WriteLapsToPass(const WriterArgs &args)
{
    const QString none = QStringLiteral("-");
    if (TeamCar.Number.isEmpty() || TeamCarIndex < 0 || TeamCarIndex >= DisplayCompetitors.size())
        return TextCell(none);
    const TCompetitorInfo &team = DisplayCompetitors[TeamCarIndex];
    const TCompetitorInfo &car = args.car;
    const qint64 x = team.GreenAverageLapTime;
    const qint64 y = car.GreenAverageLapTime;
    // 64-bit sums cannot overflow on 64-bit times that fit a session; a gap beyond 32 bits is no gap.
    qint64 gap = 0;
    // The faster car by green average is the chaser, and the gap is how far it trails. If its
    // elapsed time is not the later one, a team-car lap is added, as it must come round again.
    if (x > y)
        gap = car.ElapsedTime > team.ElapsedTime ? car.ElapsedTime - team.ElapsedTime
                                                 : car.ElapsedTime - team.ElapsedTime + team.LapTime;
    else
        gap = car.ElapsedTime <= team.ElapsedTime ? team.ElapsedTime - car.ElapsedTime
                                                  : team.ElapsedTime - car.ElapsedTime + team.LapTime;
    if (gap < std::numeric_limits<int32_t>::min() || gap > std::numeric_limits<int32_t>::max())
        gap = 0;
    // Equal averages never close the gap, and this test also keeps the division below from having
    // a zero divisor.
    if (gap == 0 || x == y)
        return TextCell(none);
    // The sign tells who catches whom. With a gap of 10 and averages of 98 for the team car and
    // 100 for this car the result is 5; with the averages swapped it is -5.
    return TextCell(FormatFixed(double(gap) / double(y - x), 6, 3));
}

CellOut WriteHybrid(const WriterArgs &args)
{
    const TTelemetryData &telemetry = args.car.Telemetry;
    QString value;
    if (telemetry.DeployActive)
        value += QLatin1Char('+');
    if (telemetry.RegenActive)
        value += QLatin1Char('*');
    return TextCell(value + FormatFixed(telemetry.HybridRemain, 12, 0));
}

CellOut WriteHybridGauge(const WriterArgs &args)
{
    return {QString(), DrawHybridGaugeCell(args.car, QSize(args.columnWidth, args.rowHeight),
                                           args.options.gridColor == 0)};
}
