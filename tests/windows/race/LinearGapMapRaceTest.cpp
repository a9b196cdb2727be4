#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "session/TrackLookups.h"
#include "session/TrackStatusLists.h"
#include "windows/race/LinearGapMap.h"

#include <QHash>

namespace {

class LinearGapMapRaceTest : public LapFeedTest
{
};

struct RoadCrossing
{
    QString car;
    qint64 elapsed = 0;
};

} // namespace

// The simulator's road race decoded line by line, the first car on the road as the reference: whenever the
// cars behind it in track order down to car k were, by the log's `$L` lines, the next to cross the line the
// reference car crossed last, and that is each one's latest line, car k's gap on the axis is its crossing
// time at that line less the reference car's.
TEST_F(LinearGapMapRaceTest, GapsAreTheCrossingTimeDifferencesAtTheSharedLine)
{
    const QList<QByteArray> lines = recordedRaceLines(QStringLiteral("road-race.log"));
    ASSERT_FALSE(lines.isEmpty());
    enum { Number = 4, Timeline = 6, Elapsed = 8 };
    QHash<QString, QList<RoadCrossing>> byLine;        // the crossings of each line in the log's order
    QHash<QString, std::pair<QString, qint64>> latest; // each car's latest line and time
    QList<double> gaps;
    int checked = 0;
    for (const QByteArray &line : lines) {
        process(line);
        if (!line.startsWith("$L"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        const QString car = QString::fromLatin1(f.value(Number));
        const QString timeline = QString::fromLatin1(f.value(Timeline));
        const qint64 elapsed = f.value(Elapsed).toLongLong(nullptr, 16);
        byLine[timeline].append({car, elapsed});
        latest[car] = {timeline, elapsed};

        SelectDisplayView();
        UpdateTrackStatusLists(false);
        if (TrackAndPitOrder.size() < 3 || !LiveCompetitors.isValidIndex(TrackAndPitOrder[1].Index))
            continue;
        const TCompetitorInfo &reference = LiveCompetitors[TrackAndPitOrder[1].Index];
        const auto [sharedLine, startElapsed] = latest.value(reference.Number);
        const QList<RoadCrossing> &order = byLine[sharedLine];
        qsizetype at = order.size() - 1;
        while (at >= 0 && order[at].car != reference.Number)
            --at;
        const int lineIndex = FindTimeLine(sharedLine);
        if (at < 0 || !Track.TimeLines.isValidIndex(lineIndex) || Track.TimeLines[lineIndex].Pit)
            continue;
        double range = 10000;
        ASSERT_TRUE(
            ComputeTrackGaps(TrackAndPitOrder, LiveCompetitors, reference, Track, 10, true, gaps, range)
                .computed);
        for (qsizetype slot = 2; slot < TrackAndPitOrder.size() && at + slot - 1 < order.size(); ++slot) {
            const RoadCrossing &next = order[at + slot - 1];
            const qsizetype k = TrackAndPitOrder[slot].Index;
            if (LiveCompetitors[k].Number != next.car || latest.value(next.car).second != next.elapsed)
                break;
            EXPECT_EQ(gaps[k], double(next.elapsed - startElapsed)) << "car " << next.car.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}
