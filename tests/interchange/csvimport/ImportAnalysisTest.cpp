/*
 * Runs the analysis over a small hand-made session and checks what it leaves in the live cars, the
 * theoretical best lap and the log tables. A test fills the model and the logs through the
 * helpers, calls analyse with the options to be checked, then reads both back. Best splits and
 * fast laps are worked out even with no option checked; the options add gaps at timelines and
 * sections, pit stops, the replay of the laps and the race rank. Times are ticks of one
 * millisecond, and most expected gaps are differences between the TOD values of two rows.
 */
#include "interchange/csvimport/ImportAnalysis.h"

#include "ImportFixture.h"
#include "interchange/csvimport/DefineSection.h"
#include "session/Classes.h"
#include "session/RunningOrder.h"
#include "session/TrackLookups.h"

#include <set>

namespace {

using Option = ImportAnalysis::Option;

class ImportAnalysisTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        ASSERT_TRUE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral("SF to T1"), 0.4));
        ASSERT_TRUE(DefineSection(Track, QStringLiteral("S2"), QStringLiteral("T1 to SF"), 0.6));
        ASSERT_TRUE(DefineSection(Track, QStringLiteral("L2"), QStringLiteral("PI to PO"), 0.2));
        // An optimal lap is the sum of S1 and S2. The pit lane section L2 has no time in the tests
        // that check the sum, and does not hold it back.
        Track.SectionList[0].Type = QStringLiteral("S");
        Track.SectionList[1].Type = QStringLiteral("S");
        Track.SectionList[2].Type = QStringLiteral("P");
    }

    // The cars, added in this order; references stay valid until the next add.
    void addCars(std::initializer_list<const char *> numbers)
    {
        for (const char *number : numbers)
            FindCompetitor(QString::fromLatin1(number), -1, true);
    }
    // A lap of the car with times for S1 and S2 (0: none).
    static void addLap(TCompetitorInfo &car, int lap, qint64 s1, qint64 s2)
    {
        // LapList is indexed by lap number, so slot 0 exists as well, and adding lap 3 to an empty
        // list leaves blank laps 1 and 2.
        if (car.LapList.size() <= lap)
            car.LapList.setLength(lap + 1);
        TLapTimes &l = car.LapList[lap];
        l.Lap = lap;
        // An S2 of 0 still gives the lap a time, the S1 time alone. A test that needs an untimed
        // lap has to reset LapTime afterwards.
        l.LapTime = s1 + s2;
        l.Driver = QStringLiteral("Driver %1").arg(lap);
        l.Sections.setLength(2);
        l.Sections[0].SectionTime = s1;
        l.Sections[1].SectionTime = s2;
        car.Laps = std::max(car.Laps, lap);
    }
    void crossing(const char *number, const QString &timeline, qint64 tod, int lap, const char *code = "R")
    {
        // The default code is the session the fixture opens; another code makes a row the analysis
        // has to pass over. A failing ASSERT leaves just this helper, and the test runs on.
        ASSERT_GT(m_db->table(u"LineCrossingLog")
                      .insert(m_db->table(u"LineCrossingLog")
                                  .row()
                                  .set(u"SessionCode", QString::fromLatin1(code))
                                  .set(u"Number", QString::fromLatin1(number))
                                  .set(u"TimeLine", timeline)
                                  .set(u"TOD", tod)
                                  .set(u"Lap", qint64(lap))),
                  0);
    }
    void section(const char *number, const char *name, qint64 tod, int lap, const QVariant &status,
                 qint64 time = 20000)
    {
        DbTable table = m_db->table(u"SectionLog");
        DbRow row = table.row();
        // Elapsed time counts from a session start at tick 1000000, so the small TOD values used
        // by the tests give negative elapsed times.
        row.set(u"SessionCode", LiveSessionInfo.SessionCode)
            .set(u"Number", QString::fromLatin1(number))
            .set(u"Section", QString::fromLatin1(name))
            .set(u"TOD", tod)
            .set(u"Lap", qint64(lap))
            .set(u"SectionTime", time)
            .set(u"ElapsedTime", tod - 1000000);
        // A null status leaves the column unset, which is different from storing an empty text.
        if (!status.isNull())
            row.set(u"TrackStatus", status.toString());
        ASSERT_GT(table.insert(row), 0);
    }
    // A SessionLog row: the car's lap n ending at tod.
    void lapRow(const char *number, int laps, qint64 tod, qint64 elapsed, qint64 lapTime)
    {
        DbTable table = m_db->table(u"SessionLog");
        // Gap, rank, pit and status columns stay unset here, so whatever a test reads from them
        // later was written by the analysis.
        ASSERT_GT(table.insert(table.row()
                                   .set(u"SessionCode", LiveSessionInfo.SessionCode)
                                   .set(u"Number", QString::fromLatin1(number))
                                   .set(u"Laps", qint64(laps))
                                   .set(u"TOD", tod)
                                   .set(u"ElapsedTime", elapsed)
                                   .set(u"LapTime", lapTime)),
                  0);
    }
    // Unlike addLap, this leaves the car's Laps count alone: the lap pass has to raise it while it
    // replays the rows.
    static void setLap(TCompetitorInfo &car, int lap, qint64 lapTime, qint64 elapsed, const char *status = "")
    {
        if (car.LapList.size() <= lap)
            car.LapList.setLength(lap + 1);
        car.LapList[lap].LapTime = lapTime;
        car.LapList[lap].ElapsedTime = elapsed;
        car.LapList[lap].LapStatus = QString::fromLatin1(status);
    }
    // A SessionLog column in the order the rows were written.
    QStringList column(const char *name)
    {
        QStringList values;
        DbCursor cursor = m_db->table(u"SessionLog").cursor().setIndexFieldNames(u"IDX");
        // A column without a value reads as an empty text, which is how the tests recognise a row
        // that a pass left alone.
        for (bool more = cursor.open() && !cursor.eof(); more; more = cursor.next())
            values << cursor.value(QString::fromLatin1(name)).toString();
        EXPECT_EQ(cursor.lastError(), QString());
        return values;
    }
    // Runs the analysis with the options checked; unchecks one when told after so many captions.
    void analyse(std::set<Option> options)
    {
        m_options = std::move(options);
        // The job asks for an option through this function instead of taking a copy of the set, so
        // erasing one from m_options during a run acts like unchecking its box.
        ImportAnalysis job(&m_db->connection(),
                           {[this](Option o) { return m_options.contains(o); },
                            [this](const QString &caption) {
                                m_captions.append(caption);
                                if (m_onCaption)
                                    m_onCaption(caption);
                            },
                            [this](const QString &line) { m_memo.append(line); }},
                           m_clock);
        // Captions and memo lines pile up over several calls within a test, while the problems are
        // replaced by those of the latest run.
        SlicedRun::runToEnd(job);
        EXPECT_EQ(job.error(), QString());
        m_problems = job.problems();
    }
    QList<qint64> gaps(QStringView table)
    {
        QList<qint64> all;
        // A missing gap becomes -1 so that it can be told from a real gap of 0, which two cars on
        // the same tick produce.
        for (const DbRow &row : rows(table))
            all.append(row.value(u"GapOnTrack").isNull() ? -1 : row.value(u"GapOnTrack").toLongLong());
        return all;
    }

    // No test moves this clock, so every duration in the memo reads 0 s.
    ManualClock m_clock;
    std::set<Option> m_options;
    std::function<void(const QString &)> m_onCaption;
    QStringList m_captions;
    QStringList m_memo;
    QStringList m_problems;
};

} // namespace

TEST_F(ImportAnalysisTest, CarsGetTheirBestSplitsOptimalFastAndSecondBestLaps)
{
    addCars({"5", "7", "9"});
    TCompetitorInfo &fast = car(QStringLiteral("5"));
    fast.FirstName = QStringLiteral("Kim");
    fast.LastName = QStringLiteral("Ash");
    addLap(fast, 1, 30000, 50000);
    addLap(fast, 2, 29000, 52000);
    addLap(fast, 3, 31000, 0); // an S2 without a time never replaces a best one
    // Without this the lap would count as 31000 and become the fastest.
    fast.LapList[3].LapTime = 0;
    TCompetitorInfo &idle = car(QStringLiteral("7"));
    idle.LastName = QStringLiteral("Bay");
    idle.FastLap = 4;
    idle.SecondBestLap = 6;
    addLap(idle, 1, 28000, 0);
    idle.Laps = 0; // no completed lap: only the splits move
    TCompetitorInfo &single = car(QStringLiteral("9"));
    single.SecondBestLap = 12;
    single.SecondBestTime = 99000;
    addLap(single, 1, 32000, 51000);
    LiveSessionInfo.StartTime = 0;
    single.LapList[1].Crossings.setLength(1);
    single.LapList[1].Crossings[0].TOD = 46800000;
    single.LapList[1].Crossings[0].ElapsedTime = 5;

    analyse({});
    // The best S1 comes from lap 2 and the best S2 from lap 1, so the optimal lap is 29000 + 50000
    // = 79000, faster than either real lap (80000 and 81000).
    EXPECT_EQ(fast.BestSections.Sections[0].SectionTime, 29000);
    EXPECT_EQ(fast.BestSections.Sections[0].Lap, 2);
    EXPECT_EQ(fast.BestSections.Sections[1].SectionTime, 50000);
    EXPECT_EQ(fast.BestSections.LapTime, 79000);
    EXPECT_EQ(fast.FastLap, 1);
    EXPECT_EQ(fast.FastTime, 80000);
    EXPECT_EQ(fast.SecondBestLap, 2);
    // The name is now that of the driver of the last lap, "Driver 3", split at the space.
    EXPECT_EQ(fast.FirstName, QStringLiteral("Driver"));
    EXPECT_EQ(fast.LastName, QStringLiteral("3"));

    EXPECT_EQ(idle.BestSections.Sections[0].SectionTime, 28000);
    EXPECT_EQ(idle.LastName, QStringLiteral("Bay"));
    EXPECT_EQ(idle.FastLap, 4);
    EXPECT_EQ(idle.SecondBestLap, 6);
    EXPECT_EQ(idle.BestSections.LapTime, 0);

    EXPECT_EQ(single.FastLap, 1);
    // One timed lap gives no second best, so the earlier values stay instead of being cleared.
    EXPECT_EQ(single.SecondBestLap, 12);
    EXPECT_EQ(single.SecondBestTime, 99000);
    EXPECT_EQ(single.LapList[1].Crossings[0].ElapsedTime, 5); // no start time: left alone

    // S1 comes from car 7, which has completed no lap, and S2 from car 5: 28000 + 50000 = 78000.
    EXPECT_EQ(TheoreticalBestLap.Sections[0].SectionTime, 28000);
    EXPECT_EQ(TheoreticalBestLap.Sections[1].SectionTime, 50000);
    EXPECT_EQ(TheoreticalBestLap.LapTime, 78000);
    EXPECT_TRUE(m_problems.isEmpty());

    // Names as the Competitors rows carry them.
    const QList<DbRow> competitors = rows(u"Competitors");
    ASSERT_EQ(competitors.size(), 3);
    // The row still has the name from before the splits replaced it with "Driver 3", so it was
    // filled from the earlier name. Car 7 has no first name, and its short name gets no leading
    // space.
    EXPECT_EQ(competitors[0].value(u"ShortName").toString(), QStringLiteral("Kim Ash"));
    EXPECT_EQ(competitors[1].value(u"ShortName").toString(), QStringLiteral("Bay"));
    EXPECT_EQ(competitors[1].value(u"FullName").toString(), QStringLiteral("Bay"));
}

TEST_F(ImportAnalysisTest, OptimalLapsNeedEveryTimedSection)
{
    addCars({"5", "6"});
    addLap(car(QStringLiteral("5")), 1, 30000, 0);
    TheoreticalBestLap.Sections.setLength(2);
    TheoreticalBestLap.Sections[1].SectionTime = 45000; // a positive best that a 0 time never replaces
    addLap(car(QStringLiteral("6")), 1, 0, 0);
    analyse({});
    // Car 5 has no S2 time of its own and gets no optimal lap. The theoretical lap does have one,
    // from the 45000 set above: 30000 + 45000 = 75000.
    EXPECT_EQ(car(QStringLiteral("5")).BestSections.LapTime, 0);
    EXPECT_EQ(TheoreticalBestLap.Sections[1].SectionTime, 45000);
    EXPECT_EQ(TheoreticalBestLap.LapTime, 75000);

    // With the preset S2 best gone, the same car leaves the theoretical lap incomplete, and its
    // time stays 0.
    LiveCompetitors = {};
    TheoreticalBestLap = {};
    m_memo.clear();
    addCars({"5"});
    addLap(car(QStringLiteral("5")), 1, 30000, 0);
    analyse({});
    EXPECT_EQ(TheoreticalBestLap.LapTime, 0);
    EXPECT_EQ(m_memo.first(), QStringLiteral("Calculate BestSplits."));
    EXPECT_EQ(m_memo[1], QStringLiteral("Competitor BestSplits populated. (0 s.)"));
    // Seconds are padded to two digits only when minutes stand before them.
    EXPECT_EQ(ImportAnalysis::timeText(7000), QStringLiteral("7"));
    EXPECT_EQ(ImportAnalysis::timeText(65000), QStringLiteral("1:05"));
}

TEST_F(ImportAnalysisTest, TimelinePassWritesGapsOnTrackAndMinimumGaps)
{
    Track.TimeLines[1].Name = QStringLiteral("T'1"); // bound, not spliced into the filter
    addCars({"5", "6"});
    TCompetitorInfo &five = car(QStringLiteral("5"));
    TCompetitorInfo &six = car(QStringLiteral("6"));
    crossing("5", QStringLiteral("SF"), 1000, 1);
    crossing("6", QStringLiteral("SF"), 1000, 1); // same tick: gap 0
    crossing("5", QStringLiteral("T'1"), 1500, 1);
    crossing("6", QStringLiteral("T'1"), 1800, 1);
    crossing("6", QStringLiteral("SF"), 3000, 2);
    crossing("5", QStringLiteral("SF"), 500, 1, "Q"); // another session's row
    section("6", "S1", 1750, 1, QStringLiteral("G"));
    section("5", "S1", 1700, 1, QStringLiteral("G")); // 50 behind car 5 at S1's end: lap 1's smallest gap

    analyse({Option::Crossings, Option::Sections});
    // Each gap is the distance to the previous crossing of the same timeline, and the first one
    // counts from 0. Car 6 at T'1 gets 1800 - 1500 = 300 and on its second SF crossing 3000 - 1000
    // = 2000. The row of session Q stays without a gap.
    EXPECT_EQ(gaps(u"LineCrossingLog"), QList<qint64>({1000, 0, 1500, 300, 2000, -1}));
    // Car 6 was inserted first but ended S1 later, so the pass goes by TOD and not by insertion:
    // 1750 - 1700 = 50.
    EXPECT_EQ(gaps(u"SectionLog"), QList<qint64>({50, 1700}));
    EXPECT_EQ(five.LapList[1].Crossings[0].GapOnTrack, 1000);
    EXPECT_EQ(five.LapList[1].Crossings.size(), Track.TimeLines.size());
    EXPECT_EQ(six.LapList[1].Crossings[0].GapOnTrack, 0);
    EXPECT_EQ(five.LapList[1].MinimumGap, 1000);
    // Lap 1 of car 6 has the gaps 0, 300 and 50. The 0 from the shared tick does not count as a
    // minimum.
    EXPECT_EQ(six.LapList[1].MinimumGap, 50);
    EXPECT_EQ(six.LapList[1].Sections[0].GapOnTrack, 50);
    EXPECT_EQ(six.LapList[1].Sections.size(), Track.SectionList.size());
    EXPECT_EQ(six.LapList[2].Crossings[0].GapOnTrack, 2000);
    EXPECT_TRUE(m_memo.contains(QStringLiteral("GapOnTrack for TimeLine: T'1 complete, 2 crossings.")));
}

TEST_F(ImportAnalysisTest, PitLaneRecordsUnderRacingFlagsBookOneStopPerLap)
{
    addCars({"5"});
    TCompetitorInfo &five = car(QStringLiteral("5"));
    addLap(five, 3, 30000, 50000);
    section("5", "L2", 1000, 1, QStringLiteral("Y")); // pit line apart: lap 0, no lap marked
    section("5", "L2", 2000, 2, QStringLiteral("K")); // no stop under the chequered flag
    section("5", "L2", 3000, 3, QStringLiteral("W"));
    section("5", "L2", 4000, 3, QVariant()); // takes the last status read: "W"
    section("5", "L2", 5000, 4, QStringLiteral("G"));
    section("5", "L2", 6000, 4, QStringLiteral("Green")); // the same pit lap again
    analyse({Option::Sections, Option::PitStops});
    // A stop is booked on the lap before the one in the record: the record of lap 1 gives lap 0,
    // and the first record of lap 4 gives lap 3. Laps 1 and 2 get no stop because their records
    // carry K and W.
    ASSERT_EQ(five.PitStopList.size(), 2);
    EXPECT_EQ(five.PitStopList[0].Lap, 0);
    EXPECT_EQ(five.PitStopList[1].Lap, 3);
    EXPECT_EQ(five.PitStopList[1].TOD, 5000);
    // The start is the record's elapsed time less its section time of 20000; it is negative here
    // because the TOD lies before tick 1000000.
    EXPECT_EQ(five.PitStopList[1].StartTime, 5000 - 1000000 - 20000);
    EXPECT_EQ(five.LapList[3].LapStatus, QStringLiteral("P"));
    EXPECT_TRUE(five.LapList[1].LapStatus.isEmpty());
    EXPECT_TRUE(five.LapList[2].LapStatus.isEmpty());
}

TEST_F(ImportAnalysisTest, UncheckingABoxEndsItsPassAndTheNextStillRuns)
{
    addCars({"5"});
    for (int i = 0; i < 300; ++i)
        crossing("5", QStringLiteral("SF"), 1000 + i, 1);
    // This row belongs to the next pass. Its gap of 1700 at the end shows that the pass ran
    // although the one before it was cut short.
    section("5", "S1", 1700, 1, QStringLiteral("G"));
    // The handler runs inside the job, at the second progress caption of the first of five
    // timelines.
    m_onCaption = [this](const QString &caption) {
        if (caption.startsWith(QStringLiteral("Applying GapOnTrack to TL: SF (1/5) [2%]")))
            m_options.erase(Option::Crossings);
    };
    analyse({Option::Crossings, Option::Sections});
    EXPECT_EQ(m_captions.mid(0, 3),
              QStringList({QStringLiteral("Applying GapOnTrack to SF"),
                           QStringLiteral("Applying GapOnTrack to TL: SF (1/5) [1%]"),
                           QStringLiteral("Applying GapOnTrack to TL: SF (1/5) [2%]")}));
    const QList<qint64> crossings = gaps(u"LineCrossingLog");
    EXPECT_EQ(crossings.count(-1), 294); // 3 records a progress step, two steps and the one in hand
    EXPECT_EQ(gaps(u"SectionLog"), QList<qint64>({1700}));
}

TEST_F(ImportAnalysisTest, LapPassReplaysTheLapsInTheOrderTheyEnded)
{
    addCars({"5", "6", "7"});
    TCompetitorInfo &five = car(QStringLiteral("5"));
    TCompetitorInfo &six = car(QStringLiteral("6"));
    TCompetitorInfo &seven = car(QStringLiteral("7"));
    setLap(five, 1, 0, 90000); // no time: the fast lap while the fast time is 0
    setLap(five, 2, 80000, 170000, "P");
    setLap(five, 3, 79000, 249000); // beats the fast lap
    setLap(five, 4, 79500, 328500); // beats only the second best: nothing changes
    five.LapList[3].MinimumGap = 700;
    setLap(six, 1, 70000, 92000, "P");
    setLap(six, 2, 81000, 173000, "P"); // the same stop: its pit lane spans the line
    six.PrevBestTime = 75000;           // the results report's best: a faster lap is no best
    setLap(seven, 1, 60000, 60000);
    lapRow("5", 1, 1090000, 90000, 0);
    lapRow("6", 1, 1092000, 92000, 70000);
    lapRow("5", 2, 1170000, 170000, 80000);
    lapRow("5", 2, 1170500, 170500, 80000); // a second row of the pit lap: a second stop
    lapRow("6", 2, 1173000, 173000, 81000);
    lapRow("5", 3, 1249000, 249000, 79000);
    lapRow("5", 4, 1328500, 328500, 79500);
    lapRow("7", 9, 1400000, 60000, 60000); // beyond the car's laps: the row only

    analyse({Option::Laps});
    // Gaps run across all cars in TOD order, whatever lap each is on: the second row is 1092000 -
    // 1090000 = 2000, the fourth 1170500 - 1170000 = 500.
    EXPECT_EQ(column("GapOnTrack"),
              QStringList({"1090000", "2000", "78000", "500", "2500", "76000", "79500", "71500"}));
    // The row takes the smaller of its own gap and the minimum the lap already has. Only lap 3 of
    // car 5 has one, so its 76000 becomes 700.
    EXPECT_EQ(column("MinimumGap"),
              QStringList({"1090000", "2000", "78000", "500", "2500", "700", "79500", "71500"}));
    // Car 6 is in the pits on laps 1 and 2 in a row, which stays one stop. Car 5 has two rows for
    // the same pit lap 2, which makes two.
    EXPECT_EQ(column("PitStops"), QStringList({"0", "1", "1", "2", "1", "2", "2", "0"}));
    EXPECT_EQ(column("LapStatus"), QStringList({"T", "P", "P", "P", "P", "T", "T", "T"}));
    // Each row holds the fast lap as it stood at that moment. Car 6 shows 0 after its first lap,
    // since 70000 is below its previous best of 75000, and 2 after the lap of 81000.
    EXPECT_EQ(column("FastLap"), QStringList({"1", "0", "2", "2", "2", "3", "3", "0"}));
    EXPECT_EQ(five.FastLap, 3);
    EXPECT_EQ(five.FastTime, 79000);
    // When lap 3 took over as fast lap, lap 2 moved down to second best. The 79500 of lap 4 would
    // beat its 80000 but does not replace it.
    EXPECT_EQ(five.SecondBestLap, 2);
    EXPECT_EQ(five.SecondBestTime, 80000);
    EXPECT_EQ(five.PitStops, 2);
    EXPECT_EQ(five.LastPitLap, 2);
    EXPECT_EQ(five.Laps, 4);
    EXPECT_EQ(six.PitStops, 1);
    EXPECT_EQ(six.LastPitLap, 2);
    EXPECT_EQ(six.FastLap, 2);
    EXPECT_EQ(six.FastTime, 81000);
    // The row says lap 9 while the car's list ends at lap 1, so the gap is written but the car is
    // not moved on.
    EXPECT_EQ(seven.Laps, 0);
    EXPECT_EQ(five.LapList[4].Rank, 1);
    EXPECT_EQ(six.LapList[2].Rank, 2);
    EXPECT_TRUE(m_memo.contains(QStringLiteral("GapOnTrack applied to 8 Lap Crossings. (0 s.)")));
}

TEST_F(ImportAnalysisTest, RaceRankRanksTheCarsAtTheEndOfEveryLap)
{
    addCars({"5", "6", "7"});
    TCompetitorInfo &five = car(QStringLiteral("5"));
    TCompetitorInfo &six = car(QStringLiteral("6"));
    TCompetitorInfo &seven = car(QStringLiteral("7"));
    five.ClassNr = FindClass(QStringLiteral("GT"), true);
    seven.ClassNr = five.ClassNr;
    // A class of -1 means no class, so this car gets an overall rank but no class rank.
    six.ClassNr = -1;
    for (int lap = 1; lap <= 2; ++lap) {
        setLap(five, lap, 80000, lap * 80000);
        setLap(six, lap, 81000, lap * 81000);
        setLap(seven, lap, 82000, lap * 82000);
    }
    lapRow("5", 1, 1080000, 80000, 80000);
    lapRow("6", 1, 1081000, 81000, 81000);
    lapRow("7", 1, 1082000, 82000, 82000);
    lapRow("5", 2, 1160000, 160000, 80000);
    lapRow("6", 2, 1162000, 162000, 81000);
    lapRow("7", 2, 1164000, 1000, 82000); // ends before it began: not ranked

    analyse({Option::Laps, Option::RaceRank});
    // The last row has a rank although the race rank pass skips it: the lap pass ranks cars too,
    // and its 3 stays.
    EXPECT_EQ(column("Rank"), QStringList({"1", "2", "3", "1", "2", "3"}));
    // Measured against the leader's elapsed time at the same lap: 162000 - 160000 = 2000 for car 6
    // on lap 2.
    EXPECT_EQ(column("TimeBLeader"), QStringList({"0", "1000", "2000", "0", "2000", ""}));
    // Car 7 is third overall on lap 1 but second in its class, because car 6 does not count there.
    EXPECT_EQ(column("ClassRank"), QStringList({"1", "", "2", "1", "", ""}));
    // A running total for each car, so the leader's second lap shows 2.
    EXPECT_EQ(column("LapsLed"), QStringList({"1", "0", "0", "2", "0", ""}));
    EXPECT_EQ(five.LapsLed, 2);
    EXPECT_EQ(seven.LapList[1].ClassRank, 2);
    EXPECT_EQ(six.LapList[2].Rank, 2);
    EXPECT_TRUE(m_memo.contains(QStringLiteral("Rank applied to 6 Lap Crossings. (0 s.)")));
}

TEST_F(ImportAnalysisTest, RaceRankNeedsALeaderWithLapsAndItsBox)
{
    addCars({"5", "6"});
    for (const char *number : {"5", "6"})
        for (int lap = 1; lap <= 2; ++lap)
            setLap(car(QString::fromLatin1(number)), lap, 80000, lap * 80000);
    lapRow("5", 1, 1080000, 80000, 80000);
    lapRow("6", 1, 1081000, 80000, 80000);
    lapRow("5", 2, 1160000, 160000, 80000);
    // setLap left Laps at 0 for both cars, and without the lap pass nothing raises it, so the
    // running order has no leader with laps to rank against.
    BuildRunningOrder(); // no car has completed a lap yet
    analyse({Option::RaceRank});
    EXPECT_EQ(column("Rank"), QStringList({"", "", ""}));

    // Now the lap pass runs first and provides the laps. The race rank box is unchecked at the
    // pass's own opening caption, before it has written a row.
    m_onCaption = [this](const QString &caption) {
        if (caption == u"Calculating Race Rank for each completed lap")
            m_options.erase(Option::RaceRank);
    };
    analyse({Option::Laps, Option::RaceRank});
    EXPECT_EQ(column("LapsLed"), QStringList({"", "", ""}));
    EXPECT_EQ(car(QStringLiteral("5")).LapsLed, 0);
}
