/*
 * Tests how laps, sections, pit stops and line crossings come back from the session database into
 * the global model. The fixture's helpers store rows, restore() then runs the whole restore, and
 * car() looks up the resulting competitor. Where a later stage would rebuild the values of
 * interest, a test reads them from a progress callback during the restore or runs the steps for
 * each car itself.
 */
#include "RestoreFixture.h"

#include "storage/RestoreContext.h"

#include <optional>

namespace {

// The session starts at 36000000 ms, which is 10:00:00, the base for laps that have only an
// elapsed time: 36000000 + 61000 = 36061000.
class LapRestore : public RestoreTest
{
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        sessionInfo(QStringLiteral("R1"), 1.0, {{QStringLiteral("StartTime"), 36000000}});
    }
};

// The first row, lap 1, sizes the list to 1 + 20 = 21, and laps 2 and 5 fit without growing it.
// Lap 20 would still fit as the last index of 21, yet it takes the list to 20 + 20 = 40.
TEST_F(LapRestore, TheLapListGrowsByTwentyPastTheLapRead)
{
    competitor(QStringLiteral("7"));
    for (int number : {1, 2, 5})
        lap(QStringLiteral("7"), number, {{QStringLiteral("LapTime"), 60000 + number}});
    restore();
    EXPECT_EQ(car(QStringLiteral("7")).LapList.size(), 21);
    EXPECT_EQ(car(QStringLiteral("7")).LapList[5].LapTime, 60005);
    EXPECT_EQ(car(QStringLiteral("7")).LapList[3].Lap, 0) << "laps without a row stay empty";
    lap(QStringLiteral("7"), 20);
    restore();
    EXPECT_EQ(car(QStringLiteral("7")).LapList.size(), 40);
}

TEST_F(LapRestore, ColumnsRanksAndTimeOfDay)
{
    competitor(QStringLiteral("7"), {{QStringLiteral("StartPosition"), 5}});
    lap(QStringLiteral("7"), 1, {{QStringLiteral("Rank"), 3}, {QStringLiteral("ElapsedTime"), 61000},
                                 {QStringLiteral("Driver"), "Ann"}, {QStringLiteral("WindDirection"), "NE"}});
    lap(QStringLiteral("7"), 2, {{QStringLiteral("Rank"), 8}, {QStringLiteral("ElapsedTime"), 122000},
                                 {QStringLiteral("TOD"), 36500000}});
    lap(QStringLiteral("7"), 3, {{QStringLiteral("Rank"), 2}});
    // Laps -3 and 20000 are refused and account for the two log lines. The rank 1 of lap -3 does
    // not become the best position, and lap 20000 does not stretch the list past 21. Ranks 3, 8
    // and 2 leave 2 as best and 8 as worst.
    lap(QStringLiteral("7"), -3, {{QStringLiteral("Rank"), 1}});
    lap(QStringLiteral("7"), 20000);
    restore();
    const TCompetitorInfo &c = car(QStringLiteral("7"));
    EXPECT_EQ(c.LapList[1].TOD, 36061000) << "no time of day: the elapsed time from the session start";
    EXPECT_EQ(c.LapList[1].Driver, QStringLiteral("Ann"));
    EXPECT_EQ(c.LapList[1].WindDirection, QStringLiteral("NE"));
    EXPECT_EQ(c.LapList[2].TOD, 36500000);
    EXPECT_EQ(c.LapList[3].TOD, 0) << "neither time: the time of day stays";
    EXPECT_EQ(c.BestPosition, 2);
    EXPECT_EQ(c.WorstPosition, 8);
    EXPECT_EQ(c.LapList.size(), 21);
    EXPECT_EQ(LogFile().recentLines().filter(QStringLiteral("SessionLog row of car 7")).size(), 2);
}

TEST_F(LapRestore, TheBestNonTowLapNeedsClearGapsAndATimedLap)
{
    TowThreshold = 1000;
    competitor(QStringLiteral("7"));
    // Lap 6 would win on time alone, but its 58000 lies below the 59000 stored here as the car's
    // fast time.
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 6}, {QStringLiteral("FastTime"), 59000}});
    const struct
    {
        int lap;
        int time;
        int gap;
        int straights;
        const char *status;
    } laps[] = {
        {1, 60500, 1000, 5000, "T"}, // gap at the threshold is a tow
        {2, 60400, 5000, 1000, "T"}, // on the straights too
        {3, 60300, 5000, 5000, "P"}, // not a timed lap
        {4, 60200, 5000, 5000, "T"}, // the best
        {5, 60200, 5000, 5000, "T"}, // a tie keeps the first
        {6, 58000, 5000, 5000, "T"}, // faster than the fast lap
    };
    for (const auto &l : laps) {
        lap(QStringLiteral("7"), l.lap,
            {{QStringLiteral("LapTime"), l.time}, {QStringLiteral("GapOnTrack"), l.gap},
             {QStringLiteral("MinGapOnStraights"), l.straights}, {QStringLiteral("LapStatus"), l.status}});
    }
    // Validation rebuilds the non-tow lap at the end; what the laps gave is taken when they are all read.
    std::optional<int> bestAfterLaps;
    std::optional<int> timeAfterLaps;
    // Calls back from inside RestoreSession. The optionals stay empty if that never happens, and
    // the checks against 4 and 60200 then fail.
    struct Hide : RecordingProgress
    {
        using RecordingProgress::RecordingProgress;
        std::function<void()> atLapsRestored;
        void lapsRestored() override { atLapsRestored(); }
    } progress{m_clock};
    // Set before the restore starts, since calling an empty std::function throws. The lambda
    // refers to locals of this test, which outlive the restore.
    progress.atLapsRestored = [&] {
        bestAfterLaps = car(QStringLiteral("7")).BestNonTowLap;
        timeAfterLaps = car(QStringLiteral("7")).BestNonTowTime;
    };
    RestoreSession(*m_database, progress, true, 0, m_clock);
    EXPECT_EQ(bestAfterLaps, 4);
    EXPECT_EQ(timeAfterLaps, 60200);
}

// In these cases the smallest of the three times wins. For car 4, the previous 65000 leaves 62000
// alone and the fast 61000 then replaces it.
TEST_F(LapRestore, OverallBestTimeIsSettledFromThePreviousAndTheFastTime)
{
    const struct
    {
        const char *number;
        int overall;
        int previous;
        int fast;
        int expected;
    } cases[] = {
        {"1", 70000, 60000, 65000, 60000}, // above a smaller previous best
        {"2", 0, 60000, 65000, 0},         // zero is never raised
        {"3", 70000, 65000, 60000, 60000}, // above both, the fast time smaller
        {"4", 62000, 65000, 61000, 61000}, // only the fast time is below it
    };
    for (const auto &c : cases) {
        const QString number = QString::fromLatin1(c.number);
        competitor(number, {{QStringLiteral("PrevBestTime"), c.previous}});
        standings(number, number.toInt(),
                  {{QStringLiteral("OverallBestTime"), c.overall}, {QStringLiteral("FastTime"), c.fast}});
    }
    restore();
    for (const auto &c : cases)
        EXPECT_EQ(car(QString::fromLatin1(c.number)).OverallBestTime, c.expected) << c.number;
}

// No standings row is stored, so there is no lap count to measure progress against; the text must
// still hold a plain percentage.
TEST_F(LapRestore, WithoutLapsInTheStandingsThePhaseShowsAHundredPercent)
{
    competitor(QStringLiteral("7"));
    lap(QStringLiteral("7"), 1);
    restore();
    ASSERT_GE(m_progress.texts.size(), 2);
    EXPECT_TRUE(m_progress.texts[1].startsWith(QStringLiteral("Loading Session\r\nmy race\r\n100.00%\r\nPhase 2")))
        << m_progress.texts[1].toStdString();
}

class SectionRestore : public RestoreTest
{
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        sessionInfo(QStringLiteral("R1"), 1.0);
        // Rows may name the first section A1 or S1; the tests below use both.
        Track.SectionList[0].Alias = QStringLiteral("A1");
    }
};

// The three pit rows of lap 1 share one section slot, where the last row wins: 40000, 41000, then
// 42000. Pit stops are stricter: only the two upper-case rows of lap 1 count, since lap 2 ran
// under K.
TEST_F(SectionRestore, SectionRowsFillTheLapsAndThePitStops)
{
    competitor(QStringLiteral("7"));
    lap(QStringLiteral("7"), 1, {{QStringLiteral("TrackStatus"), "G"}});
    lap(QStringLiteral("7"), 2, {{QStringLiteral("TrackStatus"), "K"}});
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("A1"), 20000, {{QStringLiteral("GapOnTrack"), 900}});
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("PIT"), 40000);
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("PIT"), 41000);
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("pit"), 42000);
    sectionTime(QStringLiteral("7"), 2, QStringLiteral("PIT"), 43000);
    sectionTime(QStringLiteral("7"), 2, QStringLiteral("NOPE"), 43000);
    // A row without a time still brings its status.
    sectionTime(QStringLiteral("7"), 2, QStringLiteral("S2"), 0, {{QStringLiteral("Status"), "T"}});
    restore();
    const TCompetitorInfo &c = car(QStringLiteral("7"));
    ASSERT_EQ(c.LapList[1].Sections.size(), 3);
    EXPECT_EQ(c.LapList[1].Sections[0].Section, QStringLiteral("A1")) << "stored under the aliased section";
    EXPECT_EQ(c.LapList[1].Sections[0].SectionTime, 20000);
    EXPECT_EQ(c.LapList[1].Sections[0].GapOnTrack, 900);
    EXPECT_EQ(c.LapList[1].Sections[2].SectionTime, 42000) << "the lower-case row is the same section";
    ASSERT_EQ(c.PitStopList.size(), 2) << "two rows of lap 1; none under the chequered flag or in lower case";
    EXPECT_EQ(c.PitStopList[1].SectionTime, 41000);
    EXPECT_EQ(c.PitStops, 2);
    EXPECT_EQ(c.LastPitLap, 1);
    EXPECT_EQ(c.LapList[2].Sections[1].SectionTime, 0);
    EXPECT_EQ(c.LapList[2].Sections[1].Status, QStringLiteral("T"));
}

TEST_F(SectionRestore, SectionBestsOfTheCarAndTheSession)
{
    // The car's own steps, before validation rebuilds the bests from the laps.
    IgnoreInLapSectionTimes = true;
    // The session row is not restored here, so the code is set by hand to the one SetUp stored.
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    const int seven = addCar(QStringLiteral("7"), {QStringLiteral("T"), QStringLiteral("I")});
    const int eight = addCar(QStringLiteral("8"), {QStringLiteral("T")});
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("S1"), 21000);
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("S2"), 40000);
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("PIT"), 90000);
    // Lap 2 has status I: its 20000 is kept out of the car's own best, which stays 21000, but
    // still sets the session's best.
    sectionTime(QStringLiteral("7"), 2, QStringLiteral("S1"), 20000);
    sectionTime(QStringLiteral("8"), 1, QStringLiteral("S1"), 20000);
    RestoreContext context(m_database->connection(), m_progress, m_clock);
    // Car 7 goes first and so becomes the holder of 20000; the equal time of car 8 does not
    // displace it.
    for (const int car : {seven, eight}) {
        RestoreCompetitorSections(context, car);
        RecalculateRestoredCar(car);
    }
    const TCompetitorInfo &c = LiveCompetitors[seven];
    EXPECT_EQ(c.BestSections.Sections[0].SectionTime, 21000) << "a lap that is not timed sets no best of the car";
    EXPECT_EQ(c.BestSections.LapTime, 61000) << "the pit lane does not count";
    // Car 8 has no S2 row, so its sum is given as 0 instead of the 20000 of S1 alone.
    EXPECT_EQ(LiveCompetitors[eight].BestSections.LapTime, 0) << "a section without a time";
    EXPECT_EQ(TheoreticalBestLap.Sections[0].SectionTime, 20000);
    EXPECT_EQ(TheoreticalBestLap.Sections[0].Section, QStringLiteral("7")) << "an equal time keeps the first holder";
}

// No lap row is stored, yet lap 1 is there with one slot for each of the track's three lines. The
// I1 row fills slot 1, and X9 finds no slot.
TEST_F(SectionRestore, CrossingsOfKnownTimelines)
{
    competitor(QStringLiteral("7"));
    crossing(QStringLiteral("7"), 1, QStringLiteral("I1"),
             {{QStringLiteral("ElapsedTime"), 30000}, {QStringLiteral("GapOnTrack"), 2500},
              {QStringLiteral("CrossingStatus"), "T"}});
    crossing(QStringLiteral("7"), 1, QStringLiteral("X9"));
    restore();
    const TLapTimes &lap1 = car(QStringLiteral("7")).LapList[1];
    ASSERT_EQ(lap1.Crossings.size(), 3);
    EXPECT_EQ(lap1.Crossings[1].TimeLine, QStringLiteral("I1"));
    EXPECT_EQ(lap1.Crossings[1].Number, QStringLiteral("7"));
    EXPECT_EQ(lap1.Crossings[1].ElapsedTime, 30000);
    EXPECT_EQ(lap1.Crossings[1].CrossingStatus, QStringLiteral("T"));
    EXPECT_EQ(Track.TimeLines.size(), 3) << "an unknown timeline is not added";
}

} // namespace
