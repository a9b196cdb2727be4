/*
 * Works out the bands behind a chart from the session model and stores them in the window's chart.
 * LapStatusBands() first asks bandsWanted(), then lets the x choice pick timeBands(), which takes
 * its ends from the leaders' times in LapOrderTable, or lapBands(), which walks the laps of the
 * visible axis and asks yellowLap() for each. The marker of the present is decided separately by
 * presentPosition(), so it can appear without any yellow band.
 */
#include "windows/graphs/LapStatusBands.h"

#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphWindowState.h"

#include <QAction>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkerWidth = 5; // pixels

ChartBand yellowBand(double from, double to)
{
    // Only the ends are set; the band's look is left to ChartBand's defaults.
    ChartBand band;
    band.from = from;
    band.to = to;
    return band;
}

bool isRace()
{
    return LiveSessionInfo.RunType.toUpper() == u"R";
}

bool bandsWanted(const GraphWindowState &window)
{
    // The item must be visible as well as checked: a check mark left on a hidden item does not
    // count.
    const QAction *lapStatus = window.menu.item(QStringLiteral("mnuLapStatus"));
    if (!lapStatus->isVisible() || !lapStatus->isChecked() || !isRace())
        return false;
    if (window.checked("mnuGapAnalysis"))
        return true;
    const QAction *vsLsp = window.menu.item(QStringLiteral("mnuvsLSP"));
    return !window.checked("mnuSortByLapTimes") && !window.checked("mnuExcludeTow") &&
           !(vsLsp->isVisible() && vsLsp->isChecked());
}

double ticksPerMs()
{
    // At least 1, since ticksToDays() divides by it.
    return std::max(LiveSessionInfo.TicksPerMs, 1);
}

double ticksToDays(double ticks)
{
    // With 10 ticks per millisecond, 432,000,000 ticks give 5 / 10 = 0.5, which is noon on a time
    // of day axis.
    return ticks / 86400000.0 / ticksPerMs();
}

// A row of the table that names its lap's leader.
const TLapInfo *leaderOf(qsizetype lap)
{
    if (lap < 0 || lap >= LapOrderTable.size())
        return nullptr;
    // The leader stands at index 1, so a row of one entry names none.
    const DynArray<TLapInfo> &row = LapOrderTable[lap];
    return row.size() > 1 && !row[1].Number.isEmpty() ? &row[1] : nullptr;
}

// Bands between the leaders' times at the laps around each yellow lap: time of day or elapsed time.
void timeBands(QList<ChartBand> &bands, bool timeOfDay)
{
    const qsizetype rows = LapOrderTable.size();
    const auto leaderDays = [timeOfDay](const TLapInfo &leader) {
        if (!timeOfDay)
            return ticksToDays(leader.ElapsedTime);
        // A FullElapsedTime of zero counts as missing.
        const qint64 tod = leader.FullElapsedTime != 0
                               ? leader.FullElapsedTime
                               : qint64(leader.ElapsedTime) + LiveSessionInfo.StartTime;
        return ticksToDays(double(tod));
    };
    // Stops one row short of the table's end because a band needs the leader of the following lap:
    // yellow on lap 8 spans the leaders' times at laps 7 and 9, and the table's last lap has no
    // band until another row arrives.
    for (qsizetype lap = 1; lap <= rows - 2; ++lap) {
        const TLapInfo *before = leaderOf(std::max<qsizetype>(lap - 1, 0));
        const TLapInfo *after = leaderOf(std::min(lap + 1, rows - 1));
        const TLapInfo *leader = leaderOf(lap);
        if (before && after && leader && leader->TrackStatus == u"Y")
            bands.append(yellowBand(leaderDays(*before), leaderDays(*after)));
    }
}

bool isYellow(const QString &status)
{
    return status.startsWith(u'Y');
}

// The flag of a lap on the lap axis: the own car's, else the lap's leader of its class, else (no own car)
// the lap leader's exactly "Y".
bool yellowLap(qsizetype lap)
{
    const bool ownCar = !TeamCar.Number.isEmpty();
    // An empty status on the own car's lap does not mean green; the lap order table is asked
    // instead.
    if (ownCar && lap >= 0 && lap < TeamCar.LapList.size() && !TeamCar.LapList[lap].TrackStatus.isEmpty())
        return isYellow(TeamCar.LapList[lap].TrackStatus);
    if (lap < 0 || lap >= LapOrderTable.size() || LapOrderTable[lap].size() <= 1)
        return false;
    const DynArray<TLapInfo> &row = LapOrderTable[lap];
    if (!ownCar)
        return row[1].TrackStatus == u"Y";
    // The loop ends before the last entry, so i stays inside the row; that entry's flag is used
    // when none before it is of the own car's class.
    qsizetype i = 1;
    for (; i < row.size() - 1; ++i) {
        const qint32 index = FindCompetitor(row[i].Number);
        if (index >= 0 && index < DisplayCompetitors.size() &&
            DisplayCompetitors[index].ClassNr == TeamCar.ClassNr)
            break;
    }
    return isYellow(row[i].TrackStatus);
}

void lapBands(QList<ChartBand> &bands, const AxisRange &bottom)
{
    // An axis from 0.6 to 10.4 is read as laps 1 to 10. Yellow on lap 5 gives 4 to 6, on lap 1
    // gives 1 to 2, and on lap 10, handled after the loop, 9 to 10.
    const double first = std::nearbyint(bottom.minimum);
    const double last = std::nearbyint(bottom.maximum);
    if (!std::isfinite(first) || !std::isfinite(last))
        return;
    // A lap axis reaches no further than the table or the own car's laps.
    const double reach = double(std::max(LapOrderTable.size(), TeamCar.LapList.size()));
    for (double lap = std::max(first, -1.0); lap <= std::min(last - 1, reach); ++lap) {
        if (yellowLap(qsizetype(lap)))
            bands.append(yellowBand(std::max(lap - 1, 1.0), lap + 1));
    }
    // The bounds are tested before the conversion, so a far zoomed axis never turns an oversized
    // value into a lap index.
    if (last >= 0 && last <= reach && yellowLap(qsizetype(last)))
        bands.append(yellowBand(last - 1, last));
}

std::optional<double> presentPosition(const GraphWindowState &window)
{
    if (window.ExtrapolateLaps <= 0 || !isRace() || !window.checked("mnuExtrapolateLaps") ||
        !window.checked("mnuGapAnalysis"))
        return std::nullopt;
    // TeamCarIndex is checked against the display list; without a usable own car the session's
    // values are taken.
    const TCompetitorInfo *own =
        !TeamCar.Number.isEmpty() && TeamCarIndex >= 0 && TeamCarIndex < DisplayCompetitors.size()
            ? &DisplayCompetitors[TeamCarIndex]
            : nullptr;
    if (window.checked("mnuvsTimeOfDay"))
        return own ? ticksToDays(double(own->TOD)) : ticksToDays(double(DisplaySessionInfo.TimeOfDayTicks));
    if (window.checked("mnuvsElapsedTime"))
        return own ? ticksToDays(double(own->ElapsedTime)) : DisplaySessionInfo.ElapsedSeconds / 86400;
    return own ? own->Laps : DisplaySessionInfo.LeaderLap - 1;
}

} // namespace

QList<ChartBand> LapStatusBands(const GraphWindowState &window, const AxisRange &bottom)
{
    QList<ChartBand> bands;
    if (bandsWanted(window)) {
        if (window.checked("mnuvsTimeOfDay"))
            timeBands(bands, true);
        else if (window.checked("mnuvsElapsedTime"))
            timeBands(bands, false);
        else
            lapBands(bands, bottom);
    }
    // Both ends are the same point, so the bar's width comes from MarkerWidth and not from the
    // axis scale.
    if (const std::optional<double> present = presentPosition(window))
        bands.append({*present, *present, MarkerWidth, clBlack, clWhite});
    return bands;
}

void UpdateLapStatusBands(GraphWindowState &window)
{
    // The list is replaced whole, so repeated calls do not pile up bands.
    window.chart.bands = LapStatusBands(window, EffectiveRange(window.chart, AxisId::Bottom));
}
