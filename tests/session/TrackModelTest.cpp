/*
 * Runs small tracks through BuildTrackSections and checks what it derives: line distances, section
 * types and counts, the order of the lists and the STOPTIME section it inserts. The build changes
 * the track in place and may move its entries, so results are looked up by name unless the order
 * itself is the point. Lengths are given in miles and distances in metres, hence the conversions
 * in the expected values. Some tests build the same track twice, because a rebuild must leave its
 * own result alone. WrapDownToLimit is tested directly at the end.
 */
#include "session/TrackModel.h"

#include "common/Units.h"
#include "session/TrackFixtures.h"

#include <gtest/gtest.h>

using namespace trackfixtures;

namespace {

class TrackModelTest : public TrackTest
{
};

TEST_F(TrackModelTest, TrackWithoutSectionsOnlyGetsItsUnitAndLength)
{
    // A tick rate of 0 is replaced by 1, and this happens even though the track has no sections.
    LiveSessionInfo.TicksPerMs = 0;
    TTrackData t = track(2.0, {}, {line(QStringLiteral("SF"), 0)});
    // A speed trap left over from earlier. The build renews this list from the sections, so with
    // no sections it ends up empty.
    t.SpeedTraps.append(section(QStringLiteral("T1"), {}, {}, 0.1));

    BuildTrackSections(t);

    EXPECT_EQ(LiveSessionInfo.TicksPerMs, 1);
    EXPECT_TRUE(t.SpeedTraps.isEmpty());
    EXPECT_DOUBLE_EQ(t.TrackLengthMetres, 2 * MetresPerMile);
    EXPECT_TRUE(t.SectionList.isEmpty());
    EXPECT_EQ(lineNames(t), QStringList{QStringLiteral("SF")}); // no blend line, no STOPTIME
}

TEST_F(TrackModelTest, ChainOfPhysicalSectionsNumbersTheLapWithoutKnownDistances)
{
    // The sections are listed out of lap order and no line has a distance, so the positions can
    // only come from following the chain that starts at SF: T1 is at 0 + 0.5 miles and T2 at 0.5 +
    // 1.0 = 1.5 miles.
    TTrackData t =
        track(2.0,
              {section(QStringLiteral("S3"), QStringLiteral("T2"), QStringLiteral("SF"), 0.5),
               section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
               section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("T2"), 1.0)},
              {line(QStringLiteral("T2")), line(QStringLiteral("SF")), line(QStringLiteral("T1"))});

    BuildTrackSections(t);

    EXPECT_DOUBLE_EQ(lineNamed(t, QStringLiteral("SF")).LapDistance, 0);
    EXPECT_DOUBLE_EQ(lineNamed(t, QStringLiteral("T1")).LapDistance, 0.5 * MetresPerMile);
    EXPECT_DOUBLE_EQ(lineNamed(t, QStringLiteral("T2")).LapDistance, 1.5 * MetresPerMile);
    EXPECT_DOUBLE_EQ(sectionNamed(t, QStringLiteral("S3")).StartDistance, 1.5 * MetresPerMile);
    // S3 ends at SF. As a line SF is at 0, but as the end of a section it counts as the full lap.
    EXPECT_DOUBLE_EQ(sectionNamed(t, QStringLiteral("S3")).LapDistance, t.TrackLengthMetres);
    // The sections are now in lap order, and the build has added STOPTIME to them and PO to the
    // lines, neither of which the track had.
    EXPECT_EQ(sectionNames(t), (QStringList{QStringLiteral("S1"), QStringLiteral("STOPTIME"),
                                            QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_EQ(lineNames(t), (QStringList{QStringLiteral("SF"), QStringLiteral("T1"), QStringLiteral("T2"),
                                         QStringLiteral("PO")}));
    // The list holds four sections, but the inserted STOPTIME is left out of both counts.
    EXPECT_EQ(t.SSections, 3);
    EXPECT_EQ(t.Sections, 3);
}

TEST_F(TrackModelTest, SectionWithTwoSubSectionsIsLogical)
{
    // S1 runs from SF to T2 and is made up of S1A and S1B, 0.5 + 0.5 = 1.0 mile, so it becomes
    // "L". S2 contains only S2A, which covers half of it, so S2 stays an "S" section like the
    // sub-sections.
    TTrackData t = track(2.0,
                         {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T2"), 1.0),
                          section(QStringLiteral("S1A"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                          section(QStringLiteral("S1B"), QStringLiteral("T1"), QStringLiteral("T2"), 0.5),
                          section(QStringLiteral("S2"), QStringLiteral("T2"), QStringLiteral("SF"), 1.0),
                          section(QStringLiteral("S2A"), QStringLiteral("T2"), QStringLiteral("T3"), 0.5)},
                         {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1")),
                          line(QStringLiteral("T2")), line(QStringLiteral("T3"))});

    BuildTrackSections(t);

    EXPECT_EQ(sectionNamed(t, QStringLiteral("S1")).Type, QStringLiteral("L"));
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S1A")).Type, QStringLiteral("S"));
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S1B")).Type, QStringLiteral("S"));
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S2")).Type, QStringLiteral("S"));
    EXPECT_EQ(sectionNamed(t, QStringLiteral("S2A")).Type, QStringLiteral("S"));
    EXPECT_EQ(t.LSections, 1);
}

TEST_F(TrackModelTest, SpeedTrapsAreKnownByTheirNames)
{
    // The trap names take several forms: SPD in either case, a T at the start or the end, and S/T.
    // SPS and STOPTIME below are the counterexamples, close in spelling but not traps.
    const QStringList traps{QStringLiteral("SPD"), QStringLiteral("spd"), QStringLiteral("T1"),
                            QStringLiteral("P1T"), QStringLiteral("S/T"), QStringLiteral("TSF"),
                            QStringLiteral("SFT")};
    TTrackData t =
        track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2.0),
                    section(QStringLiteral("SPS"), QStringLiteral("A"), QStringLiteral("B"), 0.1),
                    section(QStringLiteral("STOPTIME"), QStringLiteral("PI"), QStringLiteral("PO"), 0)});
    for (const QString &name : traps)
        t.SectionList.append(section(name, QStringLiteral("A"), QStringLiteral("B"), 0.1));

    BuildTrackSections(t);

    QStringList copies;
    for (const TSectionData &trap : t.SpeedTraps)
        copies.append(trap.Name);
    // Both lists are sorted before comparing, since the order of the copies is not what this test
    // is about.
    copies.sort();
    QStringList expected = traps;
    expected.sort();
    EXPECT_EQ(copies, expected);
    for (const QString &name : traps)
        EXPECT_EQ(sectionNamed(t, name).Type, QStringLiteral("T")) << name.toStdString();
    EXPECT_NE(sectionNamed(t, QStringLiteral("SPS")).Type, QStringLiteral("T"));
    // A STOPTIME that came with the track keeps its empty type, while the one the build inserts
    // itself gets a type starting with P.
    EXPECT_EQ(sectionNamed(t, QStringLiteral("STOPTIME")).Type, QString());
    EXPECT_EQ(t.SPSections, traps.size());
}

TEST_F(TrackModelTest, TrackLinesGoBeforePitLinesAndPitLinesTakeTheNearerTrackLine)
{
    const double lap = 2 * MetresPerMile;
    // S1 is 1000 metres long, which agrees with T3 at 1000. P3 is at the same distance and is
    // listed first, yet T3 must come before it. T5 lies 100 metres beyond the lap and wraps round
    // to 100, which puts it second. PI at 1500 is 500 metres from both T3 and T4.
    TTrackData t = track(
        2.0,
        {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T3"), 1000 / MetresPerMile)},
        {line(QStringLiteral("P3"), 1000), line(QStringLiteral("T4"), 2000), line(QStringLiteral("T3"), 1000),
         line(QStringLiteral("PI"), 1500), line(QStringLiteral("SF"), 0),
         line(QStringLiteral("T5"), lap + 100)});

    BuildTrackSections(t);

    EXPECT_EQ(lineNames(t), (QStringList{QStringLiteral("SF"), QStringLiteral("T5"), QStringLiteral("T3"),
                                         QStringLiteral("P3"), QStringLiteral("PI"), QStringLiteral("T4"),
                                         QStringLiteral("PO")}));
    // A tolerance is needed because taking the lap off lap + 100 can leave a small rounding error.
    EXPECT_NEAR(lineNamed(t, QStringLiteral("T5")).LapDistance, 100, 1e-9);
    EXPECT_EQ(lineNamed(t, QStringLiteral("P3")).TrackLine, QStringLiteral("T3"));
    EXPECT_TRUE(lineNamed(t, QStringLiteral("P3")).Pit);
    EXPECT_EQ(lineNamed(t, QStringLiteral("PI")).TrackLine, QStringLiteral("T4")); // halfway: the later one
    EXPECT_EQ(lineNamed(t, QStringLiteral("T3")).TrackLine, QStringLiteral("T3"));
    EXPECT_FALSE(lineNamed(t, QStringLiteral("T3")).Pit);
}

TEST_F(TrackModelTest, StopTimeIsInsertedOnceAfterTheSectionAtThePitControlLine)
{
    PitLaneSectionName = QStringLiteral("L2");
    // Of these sections only L1 starts at SFP, the pit control line, so STOPTIME belongs directly
    // after L1 and not after the pit lane section L2.
    TTrackData t = track(2.0,
                         {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 1.0),
                          section(QStringLiteral("L2"), QStringLiteral("PI"), QStringLiteral("PO"), 0.3),
                          section(QStringLiteral("L1"), QStringLiteral("SFP"), QStringLiteral("PO"), 0.1)},
                         {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), MetresPerMile),
                          line(QStringLiteral("PI"), 3000), line(QStringLiteral("SFP"), 0),
                          line(QStringLiteral("PO"), 300)});

    BuildTrackSections(t);
    const QStringList once = sectionNames(t);
    // The second build meets the STOPTIME of the first one in the list and must not add another or
    // move it.
    BuildTrackSections(t);

    EXPECT_EQ(sectionNames(t), once);
    EXPECT_EQ(once.count(QStringLiteral("STOPTIME")), 1);
    const int stop = sectionIndex(t, QStringLiteral("STOPTIME"));
    // Stops the test if STOPTIME is missing (-1) or first (0), because the next check reads the
    // entry before it.
    ASSERT_GT(stop, 0);
    EXPECT_EQ(t.SectionList[stop - 1].Start, QStringLiteral("SFP"));
    const TSectionData &stopTime = t.SectionList[stop];
    EXPECT_EQ(stopTime.Start, QStringLiteral("PO"));
    EXPECT_EQ(stopTime.End, QStringLiteral("PO"));
    EXPECT_TRUE(stopTime.Type.startsWith(u'P'));
    // SectionDefaults runs parallel to the section list, so the inserted section needs an entry of
    // its own at the same index; without it the defaults of later sections would be one place off.
    EXPECT_EQ(SectionDefaults[stop].Section, QStringLiteral("STOPTIME"));
    EXPECT_EQ(SectionDefaults[stop].SectionTime, 0);
}

TEST_F(TrackModelTest, CustomSectionsAreMeasuredBetweenTheirLines)
{
    const double lap = 2 * MetresPerMile;
    // Both custom sections come with a length of 9 miles, longer than the whole lap, so a length
    // that was not measured anew would show at once.
    TTrackData t = track(
        2.0,
        {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2.0),
         section(QStringLiteral("C1"), QStringLiteral("T2"), QStringLiteral("SF"), 9, "C"),
         section(QStringLiteral("C2"), QStringLiteral("T2"), QStringLiteral("T1"), 9, "C")},
        {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 800), line(QStringLiteral("T2"), 2000)});

    BuildTrackSections(t);

    const TSectionData &toLine = sectionNamed(t, QStringLiteral("C1"));
    EXPECT_DOUBLE_EQ(toLine.LapDistance, lap); // an end line at 0 is the end of the lap
    // C1 runs from T2 at 2000 metres to the end of the lap, which is about 1219 metres on a
    // two-mile lap. With SF taken as 0 the difference would be negative.
    EXPECT_DOUBLE_EQ(toLine.Length, (lap - 2000) / MetresPerMile);
    // T2 is at 2000 and T1 at 800, a difference of -1200 metres; the length becomes 0 rather than
    // negative or a way round through SF.
    EXPECT_EQ(sectionNamed(t, QStringLiteral("C2")).Length, 0); // ends before it starts
}

TEST_F(TrackModelTest, HugeDistanceOnATinyLapWrapsAtOnceIssue7)
{
    // The lap is under two thousandths of a millimetre and T1 is at 1e15 metres. At that size
    // neighbouring doubles are more than a tenth of a metre apart, so subtracting one lap at a
    // time would leave the value unchanged and a loop would never end.
    TTrackData t =
        track(1e-9, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 1e-10)},
              {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 1e15)});

    BuildTrackSections(t);

    for (const TTimeLine &timeLine : t.TimeLines) {
        EXPECT_GE(timeLine.LapDistance, 0);
        // A line may lie exactly at the full lap, so the upper bound is included.
        EXPECT_LE(timeLine.LapDistance, t.TrackLengthMetres);
    }
}

// The distances of every line, section and speed trap, and the order of all three.
QStringList layoutOf(const TTrackData &t)
{
    // With 17 significant digits two different doubles never print alike, so equal texts mean
    // equal distances down to the last bit.
    QStringList layout;
    for (const TTimeLine &timeLine : t.TimeLines)
        layout << QStringLiteral("%1 %2").arg(timeLine.Name).arg(timeLine.LapDistance, 0, 'g', 17);
    for (const auto *sections : {&t.SectionList, &t.SpeedTraps}) {
        for (const TSectionData &sec : *sections)
            layout << QStringLiteral("%1 %2 %3")
                          .arg(sec.Name)
                          .arg(sec.StartDistance, 0, 'g', 17)
                          .arg(sec.LapDistance, 0, 'g', 17);
    }
    return layout;
}

// Lines the track came with, measured by the timing system, keep their distances where the lengths of
// the sections between them add up a little differently: a rebuilt track, rebuilt again, is given back.
TEST_F(TrackModelTest, Issue129ARebuildGivesBackTheDistancesItWasGiven)
{
    // By length, SS1 would be at 0.625 miles, about 1005.84 metres, but it was measured at
    // 1006.0102. SS2 is about a third of a metre off in the same way. S3 and I2 even join the same
    // two lines with different lengths, so recomputing from lengths could give a different answer
    // depending on the section used.
    TTrackData t = track(2.5,
                         {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SS1"), 0.625),
                          section(QStringLiteral("S2"), QStringLiteral("SS1"), QStringLiteral("SS2"), 0.625),
                          section(QStringLiteral("S3"), QStringLiteral("SS2"), QStringLiteral("SF"), 1.25),
                          section(QStringLiteral("I2"), QStringLiteral("SS2"), QStringLiteral("SF"), 1.2498),
                          section(QStringLiteral("TB"), QStringLiteral("BA"), QStringLiteral("BB"), 0.0621)},
                         {line(QStringLiteral("SF"), 0), line(QStringLiteral("SS1"), 1006.0102),
                          line(QStringLiteral("BA"), 1700), line(QStringLiteral("BB"), 1799.9),
                          line(QStringLiteral("SS2"), 2012.0102)});

    BuildTrackSections(t);
    EXPECT_DOUBLE_EQ(lineNamed(t, QStringLiteral("SS2")).LapDistance, 2012.0102);
    // The section start follows the measured line and not the sum of the lengths before it.
    EXPECT_DOUBLE_EQ(sectionNamed(t, QStringLiteral("S3")).StartDistance, 2012.0102);
    const QStringList once = layoutOf(t);
    // The second build starts from the sorted lists and filled-in distances of the first, so any
    // drift in values or order would show in the comparison.
    BuildTrackSections(t);
    EXPECT_EQ(layoutOf(t), once);
}

TEST(WrapDownToLimit, MatchesRepeatedSubtraction)
{
    struct Case
    {
        double distance, lap, limit, expected;
    };
    // The limit is the highest value that may stay, and the lap is the step taken off. With 200
    // and limit 100 one step gives 100, which stays, so an exact lap does not become 0. With 250
    // and limit 101 the steps are 150 and 50. A lap of 0 or below cannot bring the value down, so
    // 150 is returned as it is.
    const Case cases[] = {{50, 100, 100, 50},   {100, 100, 100, 100}, {150, 100, 100, 50},
                          {200, 100, 100, 100}, {250, 100, 101, 50},  {101.5, 100, 101, 1.5},
                          {150, 0, 0, 150},     {150, -5, -5, 150}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(WrapDownToLimit(c.distance, c.lap, c.limit), c.expected)
            << c.distance << " " << c.limit;
}

} // namespace
