#pragma once

#include "GraphFixture.h"
#include "windows/graphs/GraphBuild.h"

#include <functional>

// A graph window over cars whose laps a test writes: lap n of a car ends at 13:00 + n minutes of the day
// and n minutes into the session, 90 s long unless the test changes it.
class LapChartFixture : public GraphFixture
{
protected:
    static constexpr qint64 StartOfDayMs = 13 * 3600 * 1000;

    // A car with `count` laps; `edit` changes each lap after it was made.
    TCompetitorInfo &carWithLaps(const QString &number, int count,
                                 const std::function<void(int, TLapTimes &)> &edit = {})
    {
        TCompetitorInfo &car = addCar(number);
        TLapTimesArray laps;
        laps.setLength(count + 1);
        for (int n = 1; n <= count; ++n) {
            TLapTimes &lap = laps[n];
            lap.Lap = n;
            lap.LapTime = 90000 * LiveSessionInfo.TicksPerMs;
            lap.TOD = (StartOfDayMs + n * 60000) * LiveSessionInfo.TicksPerMs;
            lap.ElapsedTime = n * 60000 * LiveSessionInfo.TicksPerMs;
            lap.LapStatus = QStringLiteral("T");
            lap.TrackStatus = QStringLiteral("G");
            lap.GapOnTrack = 5000;
            if (edit)
                edit(n, lap);
        }
        car.LapList = laps;
        car.Laps = count;
        return car;
    }

    // Runs a builder on the window's chart with the cars given as its car list.
    void build(void (*builder)(GraphBuild &), const QStringList &cars)
    {
        window.CarList = cars;
        GraphBuild step{window, window.chart};
        builder(step);
        window.chart.truncateSeries(step.counter);
        counter = step.counter;
        largest = step.largestValue;
    }

    void check(const char *item, bool on = true) { window.menu.setChecked(QLatin1String(item), on); }

    const ChartSeries &series(int index = 0) const { return window.chart.series(index); }

    static QList<double> xs(const ChartSeries &series)
    {
        QList<double> values;
        for (const ChartPoint &point : series.points)
            values.append(point.x);
        return values;
    }

    static QList<double> ys(const ChartSeries &series)
    {
        QList<double> values;
        for (const ChartPoint &point : series.points)
            values.append(point.y);
        return values;
    }

    static QStringList labels(const ChartSeries &series)
    {
        QStringList texts;
        for (int i = 0; i < series.count(); ++i)
            texts.append(series.labelText(i));
        return texts;
    }

    int counter = 0;
    double largest = 0;
};
