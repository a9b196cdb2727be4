#pragma once

#include "session/CompetitorInfo.h"
#include "ui/chart/ChartSeries.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <vector>

// What a lap chart has drawn of each car's laps, so that a refresh adds only the laps completed since the
// last one to the series instead of building every series again. The chart is built anew when what its
// points depend on changes (its signature: chart, options, cars, track), and a car anew when its laps were
// cut back or its last lap drawn in full is no longer the one drawn (the session was replaced). A car's
// newest lap is drawn again at each refresh: what arrives late about it (its gap, its status) shows.
class LapSeriesProgress
{
public:
    // Starts a refresh of the chart with that signature; a signature other than the last one's builds every
    // series anew.
    void begin(const QString &signature);
    // Forgets what was drawn: the next refresh builds every series anew (laps edited, session cleared).
    void clear();
    // Ends a refresh: one that did not begin a kept chart built its series without the progress, so what
    // the progress holds no longer describes them and is forgotten.
    void endRefresh();

    // The first lap of `car` (null: a car not drawn) to add to its series at `position`, kept under `key`
    // (the car's number, or a series' own), the series cut back to the points before that lap: lap 1 with
    // the series emptied when it is drawn anew (another key at this place). `last` is the car's last
    // completed lap.
    qsizetype resume(int position, const QString &key, const TCompetitorInfo *car, ChartSeries &series,
                     qsizetype last);
    // The series holds the car's points of every lap before `lap`: the next refresh resumes there. Their
    // extent is recorded in the series.
    void mark(int position, const TCompetitorInfo *car, qsizetype lap, ChartSeries &series);
    // Running totals a chart keeps per car beside its points, of the laps before the marked one; emptied
    // with the car's series.
    std::vector<qint64> &totals(int position) { return m_cars[position].totals; }

    // What a sorted chart keeps of a car: its points in lap order, kept by resume() and mark() as any series
    // (the series drawn holds them sorted), and the sorted points of its first `settledCount` of them.
    struct SortedLaps
    {
        ChartSeries laps;
        QList<ChartPoint> settled;
        qsizetype settledCount = 0;
    };
    // Emptied with the car's series.
    SortedLaps &sortedLaps(int position);
    // How many points the series at `position` keeps at the next refresh: those before the marked lap.
    int keptPoints(int position) const { return m_cars.at(position).pointsBefore; }

private:
    // What tells a lap drawn in full from another in its place.
    struct LapMark
    {
        qint64 elapsed = 0;
        qint64 tod = 0;
        qint64 lapTime = 0;
        qint64 gapOnTrack = 0;
        qint64 pushToPass = 0;
        qint64 passes = 0;
        bool operator==(const LapMark &) const = default;
    };
    static LapMark markOf(const TCompetitorInfo *car, qsizetype lap);

    struct Car
    {
        QString key; // the car's number, or the series' own key
        qsizetype nextLap = 1;
        int pointsBefore = 0;
        LapMark lastDrawn; // of lap nextLap - 1
        std::vector<qint64> totals;
        SortedLaps sorted;
    };

    QString m_signature;
    QList<Car> m_cars;    // by series position
    bool m_begun = false; // this refresh began a kept chart
};

// The last completed lap of a car: 0 for none, or for no car.
inline qsizetype LastCompletedLap(const TCompetitorInfo *car)
{
    return car ? std::min<qsizetype>(car->LapList.size() - 1, car->Laps) : 0;
}

// One refresh of a kept series over the laps of `car` (null: none) up to `last`: resumed where the last
// refresh marked it, and marked again before the first lap whose point may still change, one not settled
// yet or drawn from the car's newest lap (`newest` on: what arrives late about that lap shows). Without
// `keep` the series is built whole: from lap 1, unmarked.
class KeptSeries
{
public:
    // The series at `position`, kept under `key`: empty for the car's number, or a key of its own (a line
    // drawn from the car's laps beside its own series).
    KeptSeries(LapSeriesProgress &progress, int position, const TCompetitorInfo *car, ChartSeries &series,
               qsizetype last, qsizetype newest, bool keep = true, const QString &key = {})
        : m_progress(progress)
        , m_position(position)
        , m_car(car)
        , m_series(series)
        , m_keep(keep)
        , m_markAt(std::max<qsizetype>(std::min(last, newest), 1))
        , m_first(keep
                      ? progress.resume(position, key.isEmpty() && car ? car->Number : key, car, series, last)
                      : 1)
    {
    }

    // The first lap to draw.
    qsizetype first() const { return m_first; }
    // Before the point of lap j is drawn; `settled` when it can no longer change. True when the series was
    // marked here.
    bool before(qsizetype j, bool settled)
    {
        if (!m_keep)
            return false;
        if (j < m_markAt && !settled)
            m_markAt = j;
        return j == m_markAt && mark();
    }
    // After the last lap; true when the series was marked here.
    bool end(qsizetype last) { return m_keep && m_markAt > last && mark(); }

private:
    bool mark()
    {
        m_progress.mark(m_position, m_car, m_markAt, m_series);
        return true;
    }

    LapSeriesProgress &m_progress;
    int m_position;
    const TCompetitorInfo *m_car;
    ChartSeries &m_series;
    bool m_keep;
    qsizetype m_markAt;
    qsizetype m_first;
};

// Adds the laps of `car` (null: none) from where its series at `position` stands up to its last completed
// lap with `addLap(k)` for each lap k, keeping what was added for the next refresh.
template <class AddLap>
void AddNewLaps(LapSeriesProgress &progress, int position, const TCompetitorInfo *car, ChartSeries &series,
                AddLap addLap)
{
    const qsizetype last = LastCompletedLap(car);
    KeptSeries kept(progress, position, car, series, last, last);
    for (qsizetype k = kept.first(); k <= last; ++k) {
        kept.before(k, true);
        addLap(k);
    }
    kept.end(last);
}
