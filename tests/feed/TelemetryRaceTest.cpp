#include "LapFeedFixture.h"
#include "session/TelemetryLog.h"
#include "session/TelemetryObj.h"

namespace {

struct Sample
{
    double distance = 0, speed = 0;
    bool operator==(const Sample &) const = default;
};

QList<Sample> samplesOf(const TTelemetryList &list)
{
    QList<Sample> result;
    for (const auto &sample : list)
        result.append({sample->Distance, sample->Speed});
    return result;
}

} // namespace

// The simulator's short race with telemetry logging on: a Telemetry row and a log sample per `$P` line, and
// each lap's samples are the lines between the `$C` lines that bound it.
TEST_F(LapFeedTest, TelemetryOfTheSimulatorRace)
{
    gear.MaxTelemSize = 36000;
    LogTelemetry = true;
    // A sample joins the lap in progress once a line crossing has made that lap's entry.
    const bool lapsInProgress = bool(gear.Routes().of('L')->handler);

    QList<QList<QByteArray>> telemetryLines;
    std::map<QByteArray, QList<Sample>> sinceCapture; // lines of each car since its last closed lap
    std::map<QByteArray, const TTelemetryList *> lastCaptured;
    std::map<QByteArray, QList<Sample>> lastLap;
    int checkedLaps = 0;
    for (const QByteArray &line : recordedRaceLines()) {
        ASSERT_TRUE(process(line).kind() != FeedResult::Kind::EndPass || endsPassByDesign(line))
            << line.constData();
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$P")) {
            telemetryLines.append(f);
            sinceCapture[f[1]].append({f[3].toDouble(), f[4].toDouble()});
            continue;
        }
        if (!lapsInProgress || !line.startsWith("$C"))
            continue;
        const QByteArray number = f[5];
        const int index = FindCompetitor(QString::fromLatin1(number), -1, false, -1, -1, false);
        ASSERT_GE(index, 0);
        const TCompetitorInfo &c = LiveCompetitors[index];
        if (!c.LastLapTelemetry || c.LastLapTelemetry.get() == lastCaptured[number])
            continue;
        lastCaptured[number] = c.LastLapTelemetry.get();
        const QList<Sample> lap = samplesOf(*c.LapList[c.Laps].Telemetry);
        const QList<Sample> lines = std::exchange(sinceCapture[number], {});
        const QList<Sample> before = std::exchange(lastLap[number], lap);
        if (before.isEmpty())
            continue; // the first closed lap began with the car's first lap message
        // The carried-over end of the lap before at distance 0, then this lap's lines up to the distance
        // wrap.
        ASSERT_FALSE(lap.isEmpty());
        EXPECT_EQ(lap[0], (Sample{0, before.last().speed}));
        ASSERT_LE(lap.size() - 1, lines.size());
        EXPECT_EQ(lap.mid(1), lines.first(lap.size() - 1));
        for (qsizetype i = lap.size() - 1; i < lines.size(); ++i)
            EXPECT_LT(lines[i].distance, lap.last().distance);
        ++checkedLaps;
    }
    if (lapsInProgress) {
        EXPECT_GE(checkedLaps, 3);
    }

    const QList<DbRow> stored = rows(u"Telemetry");
    ASSERT_EQ(stored.size(), telemetryLines.size());
    QList<Sample> logged;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QList<QByteArray> &f = telemetryLines[i];
        EXPECT_EQ(stored[i].value(u"Car").toString(), QString::fromLatin1(f[1]));
        EXPECT_EQ(stored[i].value(u"Distance").toDouble(), f[3].toDouble());
        EXPECT_EQ(stored[i].value(u"Speed").toDouble(), f[4].toDouble());
        EXPECT_EQ(stored[i].value(u"rpm").toInt(), f[5].toInt());
        logged.append({f[3].toDouble(), f[4].toDouble()});
    }
    const ArrayOfTelemetryData *entry = telemetryLogFor(QString::fromLatin1(telemetryLines[0][1]));
    ASSERT_TRUE(entry);
    QList<Sample> ring;
    for (const TTelemetryData &sample : entry->Samples)
        ring.append({sample.Distance, sample.Speed});
    EXPECT_EQ(ring, logged); // one telemetry car in this log
}
