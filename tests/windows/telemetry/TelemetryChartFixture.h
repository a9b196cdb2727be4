#pragma once

#include "session/ModelGlobals.h"
#include "windows/graphs/GraphFixture.h"
#include "windows/telemetry/TelemetryChannels.h"

#include <memory>

// A graph window on the telemetry chart over a one-mile track, with laps that carry samples.
class TelemetryChartFixture : public GraphFixture
{
protected:
    TelemetryChartFixture()
    {
        Track.TrackLength = 1;
        check("mnuTelemetry");
    }

    void check(const char *item, bool on = true) { this->item(item)->setChecked(on); }

    // Samples at these lap distances, half a second apart from 10:00:00; speed = distance / 10.
    static TelemetryListRef samplesAt(const QList<double> &distances)
    {
        auto list = std::make_shared<TTelemetryList>();
        double tod = 36'000'000;
        for (const double distance : distances) {
            auto sample = std::make_unique<TTelemetryObj>();
            sample->Distance = distance;
            sample->TOD = tod;
            sample->Speed = distance / 10;
            sample->RPM = 5000;
            tod += 500;
            list->push_back(std::move(sample));
        }
        return list;
    }

    // A car whose lap `fastLap` (of `laps` laps) carries `samples`; its index in the live list.
    static int addLapCar(const QString &number, int laps, int fastLap, TelemetryListRef samples)
    {
        TCompetitorInfo &car = addCar(number);
        car.LapList.setLength(laps + 1);
        car.FastLap = fastLap;
        if (fastLap <= laps) {
            car.LapList[fastLap].Telemetry = samples;
            car.FastLapTimes = car.LapList[fastLap];
        }
        return int(LiveCompetitors.size() - 1);
    }

    static void setLeader(int index)
    {
        ResultsOrder.setLength(2);
        ResultsOrder[1].Index = index;
    }

    static const TelemetryChannel &channel(const char *item)
    {
        for (const TelemetryChannel &channel : TelemetryChannels()) {
            if (qstrcmp(channel.item, item) == 0)
                return channel;
        }
        throw std::invalid_argument(item);
    }

    QStringList seriesTitles() const
    {
        QStringList titles;
        for (const ChartSeries &series : window.chart.allSeries())
            titles << series.title;
        return titles;
    }

    const ChartSeries &series(int index) const { return window.chart.series(index); }
};
