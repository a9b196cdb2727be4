/*
 * Checks the rules behind the lap time averages by calling free functions with small hand-made
 * inputs, so no session or window has to exist. A lap is first classed by its own status and the
 * one before it, then the number of laps to average is worked out, then a car's fastest laps are
 * tallied, and finally the records are ranked into header columns. The table-driven tests put the
 * whole rule in their rows, so a changed rule shows up as a changed row.
 */
#include "windows/laps/LapTimeAverages.h"

#include <gtest/gtest.h>

namespace {

// Statuses of laps 1.. with a caption per lap: which laps come out green (G) or yellow (Y).
TEST(LapTimeAveragesTest, GreenLapsFollowAGreenValidLapAndYellowLapsACaution)
{
    struct Case
    {
        const char *lapStatuses;
        const char *trackStatuses;
        const char *classes;
        qint64 time = 90000;
    };
    // In "TTPTT" lap 1 has no predecessor, lap 3 is a pit lap and lap 4 follows one, which leaves
    // laps 2 and 5 green. In "GYYG" the first yellow lap still follows a green one and lap 4
    // follows a yellow one, so lap 3 alone counts as yellow. The last two cases show that a time
    // equal to the limit and a time of zero give no class.
    for (const Case &c : {Case{"TTPTT", "GGGGG", "-G--G"}, Case{"TTTT", "GYYG", "--Y-"},
                          Case{"TT", "GG", "--", 100000}, Case{"TT", "YY", "--", 0}}) {
        SCOPED_TRACE(c.lapStatuses + std::string(" ") + c.trackStatuses);
        QChar previousTrack = u'U';
        QChar previousLap = u'U';
        QString classes;
        for (size_t i = 0; c.lapStatuses[i]; ++i) {
            const QString lap(QChar::fromLatin1(c.lapStatuses[i]));
            const QString track(QChar::fromLatin1(c.trackStatuses[i]));
            const LapClass kind = ClassifyLap(c.time, lap, track, previousTrack, previousLap, 100000);
            classes += kind == LapClass::Green ? u'G' : kind == LapClass::Yellow ? u'Y' : u'-';
            // The predecessor moves on after the lap is classed; setting it earlier would compare
            // the lap with itself.
            previousTrack = track.front();
            previousLap = lap.front();
        }
        EXPECT_EQ(classes, QString::fromLatin1(c.classes));
    }
}

TEST(LapTimeAveragesTest, LapsToAverageFollowTheLapsRun)
{
    struct Case
    {
        double fraction;
        int count;
        int classLeaderLaps;
        int leaderLap;
        int expected;
        const char *caption;
    };
    for (const Case &c : {
             // One lap is taken off before the fraction applies: (21 - 1) * 0.5 = 10. The class
             // leader's 21 laps win over the leader's 30.
             Case{0.5, 0, 21, 30, 10, "# Laps To Average (10Laps, 50%)"},
             Case{0.5, 0, -1, 21, 10, "# Laps To Average (10Laps, 50%)"},
             Case{1.0, 0, -1, 21, 20, "# Laps To Average (20Laps, 100%)"},
             Case{1.0, 0, -1, 0, 9999, "# Laps To Average (9999Laps, 100%)"},
             Case{0, 12, 21, 30, 12, "# Laps To Average (12Laps)"},
         }) {
        const AverageLapCount result = LapsToAverageOf(c.fraction, c.count, c.classLeaderLaps, c.leaderLap);
        EXPECT_EQ(result.count, c.expected);
        EXPECT_EQ(result.caption, QString::fromLatin1(c.caption));
    }
}

TEST(LapTimeAveragesTest, TopAverageLeavesOutFasterThanTheBestAndInvalidatedLaps)
{
    // Lap 1 is faster than the car's best (its fast lap was taken out), lap 3 was invalidated.
    const QList<SortedLap> sorted{{80000, 80000, 1, true},
                                  {90000, 90000, 2, true},
                                  {91000, 91000, 3, false},
                                  {92000, 92000, 4, true},
                                  {0, NoLapTime, 0, true}};
    // Laps 2 and 4 remain, 90000 + 92000 = 182000; the closing start entry has no time to add.
    const TopTally tally = TopAverageTally(sorted, 90000, false, 3599999, 3);
    EXPECT_EQ(tally.count, 2);
    EXPECT_EQ(tally.sum, 182000);
    EXPECT_EQ(tally.best, 90000);
    EXPECT_EQ(TopAverageTally(sorted, 90000, true, 3599999, 3).count, 3);
}

TEST(LapTimeAveragesTest, RankingHeaderOrdersByBestLapAndTopAverage)
{
    QList<AverageTimesRecord> records(3);
    records[0] = {1, QStringLiteral("5"), {}, 88000, 0, 0, 0, 0, 0, 0, 91800};
    records[1] = {2, QStringLiteral("12"), {}, 87000, 0, 0, 0, 0, 0, 0, 90000};
    // Car 8 has neither a best lap nor a top average, so it must not take up a column.
    records[2] = {3, QStringLiteral("8"), {}, 0, 0, 0, 0, 0, 0, 0, std::nullopt};
    LapTimesFormat format;
    int ranked = 0;
    const QList<RankingColumn> header = RankingHeader(records, 10, format, false, &ranked);
    EXPECT_EQ(ranked, 2);
    ASSERT_EQ(header.size(), 2);
    EXPECT_EQ(header[0][0], QStringLiteral("12"));
    // The gap is a percentage of the car's own average: (91800 - 90000) / 91800 = 1.96 %.
    EXPECT_EQ(header[1][0], QStringLiteral("5 (1.96)"));
    EXPECT_EQ(header[0][2], QStringLiteral("12"));
    EXPECT_EQ(header[0][3], QStringLiteral("87.000"));
    // Ranked by the green average: nobody has one.
    RankingHeader(records, 0, format, false, &ranked);
    EXPECT_EQ(ranked, 0);
}

} // namespace
