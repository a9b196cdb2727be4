/*
 * Sends line crossings through cross() and checks what reaches the per-timeline lists in
 * TimelineCrossings: how their storage grows, how a late crossing is sorted in by time, when a
 * change of order is booked as a pass, and which car becomes TeamCar. Real entries run from index
 * 1 to LastCrossing. The pass tests write earlier crossings into the cars by hand first, because a
 * pass is judged against the order at a line crossed before.
 */
#include "LineCrossingFixture.h"

namespace {

QList<qint64> listTimes(const TLineCrossings &list)
{
    QList<qint64> times;
    for (int i = 1; i <= list.LastCrossing; ++i)
        times << list.Crossings[i].ElapsedTime;
    return times;
}

TEST_F(LineCrossingTest, TimelineListGrowsFromTwentyByDoubling)
{
    cross("5", "T1", 1000);
    const TLineCrossings &list = TimelineCrossings[line("T1")];
    // The outer list runs parallel to Track.TimeLines, which is why line() can index both.
    EXPECT_EQ(TimelineCrossings.size(), Track.TimeLines.size());
    EXPECT_EQ(list.LastCrossing, 1);
    EXPECT_EQ(list.Crossings.size(), 20);
    EXPECT_EQ(list.Crossings[0].Number, "");
    EXPECT_EQ(list.Crossings[1].Number, "5");
    EXPECT_EQ(list.LastNumber, "5");
    EXPECT_EQ(list.LastElapsedTime, 1000);

    // Slot 0 stays blank, so the twentieth crossing needs index 20, one past a size of 20, and the
    // list doubles to 40.
    for (int i = 2; i <= 20; ++i)
        cross("5", "T1", 1000 * i);
    EXPECT_EQ(TimelineCrossings[line("T1")].Crossings.size(), 40);
    EXPECT_EQ(TimelineCrossings[line("T1")].LastCrossing, 20);
}

// Car 5 leads car 7 over SF in lap 4; at T1 car 7 is first, but its crossing arrives after car 5's.
class RacePassTest : public LineCrossingTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(RacePassTest, LateCrossingIsPlacedInTimeOrderAndCountsAPassInARace)
{
    session.RunType = QString::fromLatin1(GetParam());
    const bool race = session.RunType == QLatin1String("R");
    Track.SectionList = {TSectionData(), TSectionData()};
    Track.SectionList[1].Start = QStringLiteral("SF");
    Track.SectionList[1].End = QStringLiteral("T1");
    for (const char *number : {"5", "7"}) {
        TCompetitorInfo &c = car(number);
        c.CrossingLap = 4;
        c.LapList.setLength(5);
        c.LapList[4].Sections.setLength(2);
        c.LapList[4].Crossings.setLength(Track.TimeLines.size());
        // A plain == would compare pointers, so the view makes this a comparison of the text.
        c.LapList[4].Crossings[line("SF")].ElapsedTime = number == QByteArrayView("5") ? 1000 : 1200;
    }
    // Car 9 gives the list an earlier entry, so car 7's 2500 has to go between 2000 and 3000
    // rather than simply to the front.
    cross("9", "T1", 2000);
    cross("5", "T1", 3000);
    cross("7", "T1", 2500);

    const TLineCrossings &list = TimelineCrossings[line("T1")];
    EXPECT_EQ(listTimes(list), (QList<qint64>{2000, 2500, 3000}));
    EXPECT_EQ(list.Crossings[2].Number, "7");
    EXPECT_EQ(list.LastNumber, "5"); // the latest crossing in time
    const int expected = race ? 1 : 0;
    EXPECT_EQ(car("7").LapList[4].Passes, expected);
    EXPECT_EQ(car("5").LapList[4].TimesPassed, expected);
    // The pass belongs to the section that ends at T1, index 1; the section ending at SF gets
    // none.
    EXPECT_EQ(car("7").LapList[4].Sections[1].Passes, expected);
    EXPECT_EQ(car("5").LapList[4].Sections[1].TimesPassed, expected);
    EXPECT_EQ(car("7").LapList[4].Sections[0].Passes, 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, RacePassTest, testing::Values("R", "P"));

TEST_F(LineCrossingTest, PassAtTheStartOfALapComparesTheLapBefore)
{
    // Car 5 crossed no line before SF in lap 4: the lap before decides (car 5 at T3 first, then car 7).
    for (const auto &[number, t3] : {std::pair{"5", 80000}, std::pair{"7", 81000}}) {
        TCompetitorInfo &c = car(number);
        c.CrossingLap = 4;
        c.LapList.setLength(5);
        c.LapList[3].Crossings.setLength(Track.TimeLines.size());
        c.LapList[3].Crossings[line("T3")].ElapsedTime = t3;
        c.LapStartTime = 100000; // no new lap at this line
    }
    // Car 5 led at T3, 80000 against 81000, but car 7 reaches SF at 90500 against 91000, so the
    // order has turned although car 7's crossing arrives second.
    cross("5", "SF", 91000);
    cross("7", "SF", 90500);
    EXPECT_EQ(car("7").LapList[4].Passes, 1);
    EXPECT_EQ(car("5").LapList[4].TimesPassed, 1);
}

TEST_F(LineCrossingTest, TeamCarIsTheFirstFollowedCar)
{
    // Blanks around a number are ignored, but a leading comma makes the first item empty, so 12 no
    // longer counts as first.
    for (const auto &[followed, refreshed] : {std::pair{"12,5", true}, std::pair{" 12 ", true},
                                              std::pair{",12,5,", false}, std::pair{"5,12", false}}) {
        // Cleared for each case, or the number left by an earlier one would hide a missing
        // refresh.
        TeamCar = {};
        FollowedCars = QString::fromLatin1(followed);
        cross("12", "T1", 1000);
        EXPECT_EQ(TeamCar.Number, refreshed ? "12" : "") << followed;
    }
}

} // namespace
