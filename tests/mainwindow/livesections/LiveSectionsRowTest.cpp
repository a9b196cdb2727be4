/*
 * Checks the cell writes LiveSectionLine produces for one car: the fixed columns, the projection
 * and the sections. Each call to row() takes a new context from the model, so tests edit the car
 * or session first and then read the writes by column title. The texts still carry the marks that
 * the cell style later turns into colours. A column that was not written differs from one written
 * blank: textOf() gives no value for the first and an empty string for the second.
 */
#include "LiveSectionsFixture.h"

// Car 1 leads with a best lap of 60 s; car 7, second, is on lap 6 with S1 run.
class LiveSectionsRowTest : public LiveSectionsFixture
{
protected:
    void SetUp() override
    {
        LiveSectionsFixture::SetUp();
        rankedCar("1");
        rankedCar("7");
        TCompetitorInfo &leader = LiveCompetitors[0];
        leader.FastTime = 60000;
        // The three timed sections add up to the 60 s lap; the 4 s of SP1 lie inside S2 and are
        // not added.
        leader.FastLapTimes = sectionLap({20000, 20000, 20000, 4000});
        leader.FastLapTimes.LapTime = 60000;
        TCompetitorInfo &car = LiveCompetitors[1];
        car.Laps = 5;
        car.LapTime = 62000;
        car.FastTime = 61000;
        car.FastLapTimes.LapTime = 61000;
        car.ElapsedTime = 900000;
        car.ProjectedLapTime = 61500;
        // Both deltas are given, not worked out by the row. They agree with the lap times: 61.5 s
        // is 0.5 s over the car's own best and 1.5 s over the leader's.
        car.DeltaToFastLap = 500;
        car.DeltaToReferenceCar = 1500;
        setLap(car, 5, {30000, 31000, 29000, 5000}, 900000);
        setLap(car, 6, {28000, 0, 0, 0}, 930000);
    }

    TCompetitorInfo &car() { return LiveCompetitors[1]; }
};

TEST_F(LiveSectionsRowTest, WritesTheProjectionColumnsOfAnActiveCar)
{
    const LiveRowWrites writes = row(car());
    EXPECT_EQ(writes.row, 1);
    EXPECT_EQ(text(writes, QStringLiteral("Proj.")), QStringLiteral("61.500"));
    EXPECT_EQ(text(writes, QStringLiteral("± FLT")), QStringLiteral("0.500"));
    EXPECT_EQ(text(writes, QStringLiteral("± P1")), QStringLiteral("1.500"));
    EXPECT_EQ(text(writes, QStringLiteral("P")), QStringLiteral("2"));
    EXPECT_EQ(text(writes, QStringLiteral("Time")), QStringLiteral("62.000"));
    EXPECT_EQ(text(writes, QStringLiteral("S1")), QStringLiteral("28.000"));
}

TEST_F(LiveSectionsRowTest, ATrackOfTwoSectionsWritesOnlyTheFixedColumns)
{
    // The grid keeps all its columns, so it is the short section list that leaves them without
    // writes.
    Track.SectionList.setLength(2);
    const LiveRowWrites writes = row(car());
    EXPECT_EQ(text(writes, QStringLiteral("Nr")), QStringLiteral("7"));
    EXPECT_FALSE(textOf(writes, QStringLiteral("Proj.")));
    EXPECT_FALSE(textOf(writes, QStringLiteral("S1")));
}

TEST_F(LiveSectionsRowTest, ACarNotActiveShowsItsStatusAndNoProjection)
{
    car().Status = QStringLiteral("IN PIT");
    const LiveRowWrites writes = row(car());
    EXPECT_EQ(text(writes, QStringLiteral("Proj.")), QString());
    EXPECT_EQ(text(writes, QStringLiteral("Gap")), QStringLiteral("IN PIT"));
    EXPECT_EQ(text(writes, QStringLiteral("± FLT")), QString());
    EXPECT_EQ(text(writes, QStringLiteral("± P1")), QString());
}

TEST_F(LiveSectionsRowTest, AnOutLapWithoutProjectionShowsThePaceText)
{
    TCompetitorInfo &c = car();
    c.Laps = 0;
    c.FastLapTimes.LapTime = 0;
    c.ProjectedLapTime = 0;
    // With no lap completed, lap 1 is the one in progress, and its S1 time shows that the car is
    // running.
    setLap(c, 1, {28000, 0, 0, 0}, 930000);
    EXPECT_EQ(text(row(c), QStringLiteral("Proj.")), QStringLiteral("Out Lap"));
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.ElapsedSeconds = 0.5;
    EXPECT_EQ(text(row(c), QStringLiteral("Proj.")), QStringLiteral("Pace Lap"));
}

TEST_F(LiveSectionsRowTest, ProjectionMarksFollowTheBestLapsAndTheHold)
{
    struct Case
    {
        const char *what;
        int projected;
        int deltaToFast;
        double distance;
        qint64 crossed;
        const char *proj;
        const char *flt;
    };
    options.fastLapMargin = 1000;
    options.holdTime = 50000;
    // The leader's best is 60 s, so 59.5 s earns **; 60.5 s beats just the car's own 61 s and
    // earns *. The plus appears past a third of the 2414 m lap, about 805 m, so at 1000 m but not
    // at 700 m. In the last case the line was crossed at 960 s and it is now 1000 s: 40 s is
    // within the 50 s hold, so Proj. shows the completed lap's 62.000, not 61.500.
    const Case cases[] = {
        {"beats P1, past a third", 59500, -1500, 1000, 900000, "**+59.500", "**+-1.500"},
        {"beats P1, early in the lap", 59500, -1500, 700, 900000, "**59.500", "**-1.500"},
        {"beats its own best within the margin", 60500, -500, 1000, 900000, "*+60.500", "*+-0.500"},
        {"an hour or more", 3600000, 0, 0, 900000, "/", "0.000"},
        {"held for 50 s after the line", 61500, 500, 0, 960000, "62.000", "0.500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same car serves all cases, so each one sets all four values and inherits nothing
        // from the case before.
        car().ProjectedLapTime = c.projected;
        car().DeltaToFastLap = c.deltaToFast;
        car().Telemetry.Distance = c.distance;
        car().ElapsedTime = c.crossed;
        const LiveRowWrites writes = row(car());
        EXPECT_EQ(text(writes, QStringLiteral("Proj.")), QString::fromLatin1(c.proj));
        EXPECT_EQ(text(writes, QStringLiteral("± FLT")), QString::fromLatin1(c.flt));
    }
}

TEST_F(LiveSectionsRowTest, NumberGapLapAndProjectedPlaceCarryTheirMarks)
{
    LiveSessionInfo.FlagStatus = QStringLiteral("K");
    LiveSessionInfo.QLaps = 4;
    Track.Venue = QStringLiteral("I");
    TCompetitorInfo &c = car();
    // K on the car's own status ends up behind its number. P+ joins the crossing rank 5 and the
    // projected rank 4, the on-track gap is preferred to the 1L to the leader, and Lap shows 6,
    // one more than the 5 completed.
    c.TrackStatus = QStringLiteral("K");
    c.Rank = 6;
    c.ProjectedRank = 4;
    c.ProjectedCrossingRank = 5;
    c.QLaps = 1;
    c.Telemetry.LastTimeLineIndex = 2;
    c.GapToLeader = QStringLiteral("1L");
    c.GapOnTrackText = QStringLiteral("*0.400");
    const LiveRowWrites writes = row(c);
    EXPECT_EQ(text(writes, QStringLiteral("Nr")), QStringLiteral("7K"));
    EXPECT_EQ(text(writes, QStringLiteral("P+")), QStringLiteral("*5-4"));
    EXPECT_EQ(text(writes, QStringLiteral("Gap")), QStringLiteral("*0.400"));
    EXPECT_EQ(text(writes, QStringLiteral("Lap")), QStringLiteral("*6"));
}

TEST_F(LiveSectionsRowTest, ANewLapBlanksTheSectionsUntilItsFirstSectionArrives)
{
    // Lap 6 now counts as completed and lap 7 has no times yet. The S1 time left on lap 6 must not
    // show up as if it belonged to the new lap.
    car().Laps = 6;
    car().ElapsedTime = 990000;
    const LiveRowWrites writes = row(car());
    for (const char *title : {"S1", "DS1", "S2", "DS2", "S3", "DS3"})
        EXPECT_EQ(text(writes, QString::fromLatin1(title)), QString()) << title;
    EXPECT_EQ(text(writes, QStringLiteral("Nr")), QStringLiteral("7"));
}

TEST_F(LiveSectionsRowTest, TelemetryColumnsShowDashesWithoutUsableTelemetry)
{
    car().Telemetry.SampleFlag = true;
    car().Telemetry.ServerStatus = 0;
    car().Telemetry.Speed = 181.4;
    car().Telemetry.Throttle = 90;
    options.throttleThreshold = 50;
    LiveRowWrites writes = row(car());
    EXPECT_EQ(text(writes, QStringLiteral("Speed")), QStringLiteral("181"));
    EXPECT_EQ(text(writes, QStringLiteral("Throttle")), QStringLiteral("*90"));
    // The car still holds its speed and throttle values, but this status makes the row write
    // dashes instead.
    car().Telemetry.ServerStatus = 5;
    writes = row(car());
    EXPECT_EQ(text(writes, QStringLiteral("Speed")), QStringLiteral("----"));
    EXPECT_EQ(text(writes, QStringLiteral("RPM")), QStringLiteral("----"));
}

TEST_F(LiveSectionsRowTest, ARowBelowOneStandsForTheRankAndNeedsOne)
{
    EXPECT_EQ(row(car(), QString(), 0).row, 2);
    // Without a rank there is no row to stand for, so nothing is written and the title row 0 stays
    // untouched.
    car().Rank = 0;
    EXPECT_EQ(row(car(), QString(), 0).row, 0);
    EXPECT_TRUE(row(car(), QString(), 0).cells.isEmpty());
}

// Sections placed once for a refresh write what sections found by name for each row write, also for a
// section name the track holds twice (the first of the name is the one shown) and one shown as a speed.
TEST_F(LiveSectionsRowTest, SectionsPlacedOnceWriteWhatSectionsFoundByNameWrite)
{
    // The name differs from S2 just in case. It is added after the layout, so it has no column of
    // its own and could only disturb the one of S2.
    addSection(QStringLiteral("s2"), QStringLiteral("I9"), 2100, QStringLiteral("T"), 0.2);
    const auto cells = [](const LiveRowWrites &writes) {
        QStringList list;
        // Column, text and underline all go into the string, and the list keeps the order of the
        // writes, so a difference in any of them fails the comparison.
        for (const LiveCellWrite &write : writes.cells)
            list << QStringLiteral("%1=%2%3").arg(write.column).arg(write.text, write.underline ? "_" : "");
        return list;
    };
    for (const bool speedForm : {false, true}) {
        if (speedForm)
            grid.setTitle(grid.findTitle(QStringLiteral("S1")), QStringLiteral("S1*"));
        const LiveSectionsContext c = context();
        const LiveRowWrites found = LiveSectionLine(car(), QString(), 1, LiveColumns(grid), c);
        const LiveRowWrites placed = LiveSectionLine(car(), QString(), 1, LiveColumns(grid, c.track), c);
        EXPECT_EQ(cells(placed), cells(found)) << speedForm;
        // Two empty lists would also be equal, so a known cell is looked for. Half a mile in 28 s
        // is 0.5 / 28 * 3600 = 64.286 miles an hour; the trailing _ is the underline of a section
        // run on the lap in progress.
        EXPECT_TRUE(cells(placed).contains(QStringLiteral("%1=%2_").arg(grid.findTitle(speedForm ? "S1*" : "S1"))
                                               .arg(speedForm ? "64.286" : "28.000")))
            << cells(placed).join(u' ').toStdString();
    }
}
