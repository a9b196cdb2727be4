/*
 * Keeps, for each series position, what of a chart's points carries over from one refresh to the
 * next. A refresh runs begin(), then resume() before a series gets points and mark() where the
 * next refresh is to take up, and last endRefresh(). The signature decides for the whole chart,
 * the stored lap mark for a single series.
 */
#include "windows/graphs/LapSeriesProgress.h"

void LapSeriesProgress::begin(const QString &signature)
{
    m_begun = true;
    if (signature == m_signature)
        return;
    clear();
    m_signature = signature;
}

void LapSeriesProgress::endRefresh()
{
    if (!m_begun)
        clear();
    m_begun = false;
}

void LapSeriesProgress::clear()
{
    m_signature.clear();
    m_cars.clear();
}

LapSeriesProgress::LapMark LapSeriesProgress::markOf(const TCompetitorInfo *car, qsizetype lap)
{
    if (!car || !car->LapList.isValidIndex(lap))
        return {};
    const TLapTimes &drawn = car->LapList[lap];
    return {drawn.ElapsedTime, drawn.TOD, drawn.LapTime, drawn.GapOnTrack, drawn.PushToPass, drawn.Passes};
}

qsizetype LapSeriesProgress::resume(int position, const QString &key, const TCompetitorInfo *car,
                                    ChartSeries &series, qsizetype last)
{
    if (position >= m_cars.size())
        m_cars.resize(position + 1);
    Car &drawn = m_cars[position];
    // Another series at this place, laps cut back or replaced, or points the progress does not know of: the
    // series is drawn from the car's first lap.
    if (drawn.key != key || last < drawn.nextLap || series.count() < drawn.pointsBefore ||
        markOf(car, drawn.nextLap - 1) != drawn.lastDrawn) {
        drawn = Car{key};
        series.clear();
        return 1;
    }
    // After mark() at lap 12, the points of laps 1 to 11 stay and drawing goes on at 12, whose old
    // point is cut off here.
    series.cutBack(drawn.pointsBefore);
    return drawn.nextLap;
}

LapSeriesProgress::SortedLaps &LapSeriesProgress::sortedLaps(int position)
{
    if (position >= m_cars.size())
        m_cars.resize(position + 1);
    return m_cars[position].sorted;
}

void LapSeriesProgress::mark(int position, const TCompetitorInfo *car, qsizetype lap,
                             ChartSeries &series)
{
    // The list does not grow here, so resume() must have made this position's entry first.
    Car &drawn = m_cars[position];
    drawn.nextLap = lap;
    drawn.pointsBefore = series.count();
    series.recordKept();
    drawn.lastDrawn = markOf(car, lap - 1);
}
