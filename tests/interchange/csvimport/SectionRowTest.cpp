/*
 * Checks how one row of a Sections report changes the live model, the session's best sections and
 * the SessionLog and SectionLog tables. A row is first parsed into a record, in one of two layouts
 * chosen by counting items, and the record is then applied to the car and lap it names. A full
 * lap, a pit lane passage and a plain section time have different effects. State carries over from
 * row to row, so several tests apply rows in a fixed order or clear the cars between cases.
 */
#include "interchange/csvimport/SectionRow.h"

#include "ImportFixture.h"
#include "interchange/csvimport/DefineSection.h"
#include "interchange/csvimport/PassingRow.h"
#include "session/TrackLookups.h"

namespace {

// The defaults are a full green lap of car 5 from 46800 s to 46882.5 s, which is the 82.5 s in
// time. Tests override members with designated initialisers, which must follow the order of
// declaration here, so moving a member can break them.
struct Row
{
    const char *number = "5";
    const char *shortName = "L1";
    const char *time = "82.5";
    int lap = 1;
    const char *flag = "G";
    const char *sectionName = "SF to SF";
    const char *exit = "46882.5";
    const char *entry = "46800";
    const char *firstName = "Kim";
    const char *lastName = "Ash";

    // CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,Lap,LeaderLap,
    // AccumulatedTime,Difference,Flag,EntryTOD
    QString text() const
    {
        // The eight texts fill %1 to %8 in one call, then the lap fills both %9 places, Lap and
        // LeaderLap, and the flag goes to %10. The order of the arg calls matters because each
        // takes the lowest number left.
        return QStringLiteral("%1,%2,%3,%4,%5,%6,150.2,%7,%8,%9,%9,100.0,0.0,%10,13:00:00")
            .arg(QLatin1String(number), QLatin1String(firstName), QLatin1String(lastName),
                 QLatin1String(sectionName), QLatin1String(shortName), QLatin1String(time),
                 QLatin1String(entry), QLatin1String(exit))
            .arg(lap)
            .arg(QLatin1String(flag));
    }
};

class SectionRowTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        ASSERT_TRUE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral("SF to T1"), 0.4));
        ASSERT_TRUE(DefineSection(Track, QStringLiteral("L2"), QStringLiteral("PI to PO"), 0.2));
        m_s1 = FindSection(QStringLiteral("S1"));
    }
    static void clearCars()
    {
        // The tables, the track and the session info keep their contents, so the logs go on
        // growing over the cases of a test.
        LiveCompetitors = {};
        TheoreticalBestLap = {};
    }

    SectionRecord apply(const Row &row, int lineNumber = 1) { return apply(row.text(), lineNumber); }
    SectionRecord apply(const QString &line, int lineNumber = 1)
    {
        // Parsing warnings stay in the returned record, while those from applying go to
        // m_target.warnings, so a test has to look in the right one.
        const SectionRecord record = SectionRow::parse(line, lineNumber, LiveSessionInfo.TicksPerMs);
        SectionRow::apply(record, m_target);
        return record;
    }
    TCompetitorInfo &car5() { return car(QStringLiteral("5")); }

    int m_s1 = -1;
};

} // namespace

TEST_F(SectionRowTest, ItemCountPicksTheLayout)
{
    struct Case
    {
        QString line;
        int items;
    };
    const Case cases[] = {
        {QStringLiteral("a,b,c"), 3},
        {QStringLiteral("  a , b\tc"), 3}, // blanks and control characters also separate
        {QStringLiteral("a,,b"), 3},       // an empty item between commas counts
        {QStringLiteral("a,b,"), 3},
        {QStringLiteral("\"x y\",z"), 2},      // a quoted text is one item
        {QStringLiteral("\"x \"\" y\" z"), 2}, // with a doubled quote inside it
        {QStringLiteral("\"open"), 1},
        {QString(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SectionRow::itemCount(c.line), c.items) << c.line.toStdString();

    const Row plain;
    EXPECT_EQ(SectionRow::itemCount(plain.text()), 17); // "SF to SF" is three items
    EXPECT_FALSE(SectionRow::parse(plain.text(), 1, 1).longLayout);
    // The blank in an unquoted first name makes 18 items, enough to select the long layout, while
    // the same name in quotes keeps the count at 17.
    const SectionRecord blank = SectionRow::parse(Row{.firstName = "Mary Ann"}.text(), 1, 1);
    EXPECT_TRUE(blank.longLayout);
    const SectionRecord quoted = SectionRow::parse(Row{.firstName = "\"Mary Ann\""}.text(), 1, 1);
    EXPECT_FALSE(quoted.longLayout);
    EXPECT_EQ(quoted.firstName, QStringLiteral("Mary Ann"));
}

TEST_F(SectionRowTest, FullLapFillsTheLapAndItsSessionLogRow)
{
    LiveSessionInfo.StartTime = 46000000;
    // A green full-lap row is booked one lap past the one it reports: 2 gives lap 3, so the list
    // grows to four entries, 0 to 3. The elapsed time is the exit minus the start time, 46882500 -
    // 46000000 = 882500.
    apply(Row{.lap = 2});
    const TCompetitorInfo &c = car5();
    ASSERT_EQ(c.LapList.size(), 4);
    const TLapTimes &lap = c.LapList[3];
    EXPECT_EQ(lap.Lap, 3);
    EXPECT_EQ(lap.LapTime, 82500);
    EXPECT_EQ(lap.TOD, 46882500);
    EXPECT_EQ(lap.ElapsedTime, 882500);
    EXPECT_EQ(lap.TrackStatus, QStringLiteral("G"));
    EXPECT_EQ(lap.Driver, QStringLiteral("Kim Ash"));
    EXPECT_EQ(c.Laps, 3);
    EXPECT_EQ(c.FastLap, 3);
    EXPECT_EQ(c.FastTime, 82500);
    EXPECT_EQ(c.FastLapTimes.LapTime, 82500);

    const QList<DbRow> log = rows(u"SessionLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value(u"SessionCode").toString(), QStringLiteral("R"));
    EXPECT_EQ(log[0].value(u"Number").toString(), QStringLiteral("5"));
    EXPECT_EQ(log[0].value(u"Driver").toString(), QStringLiteral("Kim Ash"));
    EXPECT_EQ(log[0].value(u"Laps").toInt(), 3);
    EXPECT_EQ(log[0].value(u"ElapsedTime").toLongLong(), 882500);
    EXPECT_EQ(log[0].value(u"TOD").toLongLong(), 46882500);
    EXPECT_EQ(log[0].value(u"LapTime").toLongLong(), 82500);
    EXPECT_EQ(log[0].value(u"FastTime").toLongLong(), 82500);
    EXPECT_EQ(log[0].value(u"FastLap").toInt(), 3);
    EXPECT_EQ(log[0].value(u"TrackStatus").toString(), QStringLiteral("G"));
    EXPECT_TRUE(log[0].value(u"LapStatus").isNull());
    EXPECT_FALSE(m_target.failure);
}

TEST_F(SectionRowTest, FlagUBooksTheReportedLap)
{
    // With flag U the lap is taken as reported, so 3 stays lap 3; the same number under G goes to
    // lap 4 and leaves the first entry untouched.
    apply(Row{.lap = 3, .flag = "U"});
    EXPECT_EQ(car5().LapList[3].LapTime, 82500);
    EXPECT_EQ(car5().Laps, 3);
    apply(Row{.time = "90", .lap = 3, .flag = "G"});
    EXPECT_EQ(car5().LapList[4].LapTime, 90000);
    EXPECT_EQ(car5().LapList[3].LapTime, 82500);
}

TEST_F(SectionRowTest, OnlyAFasterTimedGreenLapBecomesTheBest)
{
    struct Step
    {
        Row row;
        int fastLap;
        qint64 fastTime;
    };
    // The steps build on one another. Green is the single letter in either case, so the word Green
    // does not count; 82.9 is faster but under yellow; 82.7 is green but slower than 82.5; and a
    // time of 0 does not count as a lap time.
    const Step steps[] = {
        {{.time = "83.0", .lap = 1, .flag = "Y"}, 0, 0},
        {{.time = "83.0", .lap = 1, .flag = "Green"}, 0, 0}, // only the letter counts
        {{.time = "83.0", .lap = 1, .flag = "g"}, 2, 83000},
        {{.time = "82.9", .lap = 1, .flag = "Y"}, 2, 83000},
        {{.time = "82.5", .lap = 2, .flag = "G"}, 3, 82500},
        {{.time = "82.7", .lap = 3, .flag = "G"}, 3, 82500},
        {{.time = "0", .lap = 4, .flag = "G"}, 3, 82500},
    };
    for (const Step &step : steps) {
        apply(step.row);
        EXPECT_EQ(car5().FastLap, step.fastLap) << step.row.text().toStdString();
        EXPECT_EQ(car5().FastTime, step.fastTime) << step.row.text().toStdString();
    }
    EXPECT_EQ(car5().FastLapTimes.Lap, 3);
}

TEST_F(SectionRowTest, LatestLapValuesMoveOnlyForLapsTheListHeldBefore)
{
    apply(Row{.lap = 1});
    EXPECT_EQ(car5().Laps, 2);
    EXPECT_EQ(car5().LapTime, 0); // the lap list grew with the row: no latest-lap values

    // A Passings row makes lap 3 first; its lap count stays behind.
    PassingRow::apply(PassingRow::parse(QStringLiteral("5,Kim,Ash,T1,46900,100,False,2,2,Y"), 1, 1),
                      m_target);
    ASSERT_EQ(car5().LapList.size(), 4);
    ASSERT_EQ(car5().Laps, 2);
    apply(Row{.time = "84", .lap = 2, .flag = "Y", .exit = "46970"});
    EXPECT_EQ(car5().Laps, 3);
    EXPECT_EQ(car5().LapTime, 84000);
    EXPECT_EQ(car5().ElapsedTime, 46970000); // no start time yet: the time of day stands for it
    EXPECT_EQ(car5().TOD, 46970000);
    EXPECT_EQ(car5().TrackStatus, QStringLiteral("Y"));
}

TEST_F(SectionRowTest, PitLaneRowsBookOneStopOnTheLapBeforeTheControlLine)
{
    struct Case
    {
        int lap;
        const char *flag;
        int stopLap; // -1: none
    };
    // A stop takes the lap the row reports, without the step of one that a full lap gets. Lap -1
    // is no lap to mark, and the flags K and U book no stop.
    const Case cases[] = {{0, "G", 0}, {-1, "G", -1}, {0, "Y", 0}, {0, "R", 0}, {0, "K", -1}, {0, "U", -1}};
    for (const Case &c : cases) {
        clearCars();
        apply(
            Row{.shortName = "L2", .time = "31.2", .lap = c.lap, .flag = c.flag, .sectionName = "PI to PO"});
        const TCompetitorInfo &car = car5();
        if (c.stopLap < 0) {
            EXPECT_TRUE(car.PitStopList.isEmpty()) << c.lap << c.flag;
            continue;
        }
        ASSERT_EQ(car.PitStopList.size(), 1) << c.lap << c.flag;
        EXPECT_EQ(car.PitStopList[0].Lap, c.stopLap);
        EXPECT_EQ(car.PitStopList[0].SectionTime, 31200);
        EXPECT_EQ(car.PitStopList[0].Status, QStringLiteral("P"));
        EXPECT_EQ(car.LapList[c.stopLap].LapStatus, QStringLiteral("P"));
    }

    // A second row of the same pit lap adds no stop but marks the lap again.
    clearCars();
    apply(Row{.shortName = "L2", .time = "31.2", .lap = 2, .sectionName = "PI to PO"});
    TCompetitorInfo &car = car5();
    // Set by hand so that the second row's work shows: it has to put the status back to P and the
    // fuel to 0, while the stop keeps its first time of 31200.
    car.LapList[2].LapStatus = QStringLiteral("T");
    car.LapList[2].StintFuel = 4.5;
    apply(Row{.shortName = "L2", .time = "29.0", .lap = 2, .sectionName = "PI to PO"});
    ASSERT_EQ(car.PitStopList.size(), 1);
    EXPECT_EQ(car.PitStopList[0].SectionTime, 31200);
    EXPECT_EQ(car.LapList[2].LapStatus, QStringLiteral("P"));
    EXPECT_EQ(car.LapList[2].StintFuel, 0.0);

    // Where the pit lane ends at the control line itself the stop is on the row's lap.
    clearCars();
    Track.PitControlLine = Track.ControlLine;
    apply(Row{.shortName = "L2", .time = "31.2", .lap = 2, .sectionName = "PI to PO"});
    ASSERT_EQ(car5().PitStopList.size(), 1);
    EXPECT_EQ(car5().PitStopList[0].Lap, 3);

    const QList<DbRow> log = rows(u"SectionLog");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().value(u"LapStatus").toString(), QStringLiteral("P"));
    EXPECT_EQ(log.last().value(u"Status").toString(), QStringLiteral("P"));
}

TEST_F(SectionRowTest, SectionTimesKeepTheCarsAndTheSessionsBest)
{
    LiveSessionInfo.StartTime = 46000000;
    struct Step
    {
        const char *number;
        const char *time;
        qint64 carBest;
        qint64 sessionBest;
        const char *holder;
    };
    const Step steps[] = {
        {"5", "0", 0, 0, "5"},            // a 0 time fills a missing best
        {"5", "21.4", 21400, 21400, "5"}, // and a later time replaces it
        {"7", "22.0", 22000, 21400, "5"}, // another car's own best, not the session's
        {"7", "21.0", 21000, 21000, "7"}, // the session's with the car's
        {"5", "21.2", 21200, 21000, "7"}, // the car's own only
        {"5", "0", 21200, 21000, "7"},    // no time replaces a best
        {"5", "21.3", 21200, 21000, "7"},
    };
    // Each step gets a lap of its own: the step at index 1 reports lap 1 and is booked on lap 2,
    // the entry checked after the loop.
    int lap = 0;
    for (const Step &step : steps) {
        apply(Row{.number = step.number,
                  .shortName = "S1",
                  .time = step.time,
                  .lap = lap++,
                  .sectionName = "SF to T1"});
        const TCompetitorInfo &c = car(QString::fromLatin1(step.number));
        EXPECT_EQ(c.BestSections.Sections[m_s1].SectionTime, step.carBest) << lap;
        EXPECT_EQ(TheoreticalBestLap.Sections[m_s1].SectionTime, step.sessionBest) << lap;
        // In the session's best the Section text holds the number of the car that set the time,
        // whereas in a lap's entry it is the section's name.
        EXPECT_EQ(TheoreticalBestLap.Sections[m_s1].Section, QLatin1String(step.holder)) << lap;
    }

    const TSectionTimes &entry = car5().LapList[2].Sections[m_s1];
    EXPECT_EQ(entry.Lap, 2);
    EXPECT_EQ(entry.Section, QStringLiteral("S1"));
    EXPECT_EQ(entry.SectionTime, 21400);
    EXPECT_EQ(entry.TOD, 46882500);
    EXPECT_EQ(entry.ElapsedTime, 882500);
    EXPECT_EQ(entry.StartTime, 46800000);
    EXPECT_EQ(entry.GapOnTrack, -1);
    EXPECT_EQ(car5().BestSections.Sections[m_s1].EndTime, 46882500);

    const QList<DbRow> log = rows(u"SectionLog");
    // Each step writes a log row, also those that improve no best or have no time, so log[1] is
    // the second step, the 21.4 s of car 5.
    ASSERT_EQ(log.size(), std::size(steps));
    EXPECT_EQ(log[1].value(u"Section").toString(), QStringLiteral("S1"));
    EXPECT_EQ(log[1].value(u"ElapsedTime").toLongLong(), 882500);
    EXPECT_EQ(log[1].value(u"SectionTime").toLongLong(), 21400);
    EXPECT_EQ(log[1].value(u"Lap").toInt(), 2);
    EXPECT_EQ(log[1].value(u"LapStatus").toString(), QStringLiteral("T"));
    EXPECT_EQ(log[1].value(u"TrackStatus").toString(), QStringLiteral("G"));
}

TEST_F(SectionRowTest, UnknownSectionIsDefinedAndNotTimed)
{
    // The first row of an unknown section only defines it, with T1 as its start from the name; the
    // lap is made, but the section is neither timed nor logged. The same row again finds the
    // section and is timed.
    apply(Row{.shortName = "S2", .time = "30", .lap = 1, .sectionName = "T1 to SF"});
    const int s2 = FindSection(QStringLiteral("S2"));
    ASSERT_GE(s2, 0);
    EXPECT_EQ(Track.SectionList[s2].Start, QStringLiteral("T1"));
    EXPECT_TRUE(car5().LapList[2].Sections.isEmpty());
    EXPECT_EQ(m_db->table(u"SectionLog").count(), 0);

    apply(Row{.shortName = "S2", .time = "30", .lap = 1, .sectionName = "T1 to SF"});
    EXPECT_EQ(car5().LapList[2].Sections[s2].SectionTime, 30000);
}

TEST_F(SectionRowTest, LongLayoutCarriesTheSessionTheCarAndTheTrackLength)
{
    // Event,Track,Run,-,RunType,Car,LastName,Team,Make,ShortName,SectionName,Miles,Time,-,Entry,Exit,-,-,
    // Lap,-,Flag
    apply(QStringLiteral("Spring Race,Lime Park,Race 1,x,R1,9,Ash,Team Blue,Dallara,L1,SF to SF,2.5,80.25,"
                         ",46800,46880.25,,,4,,G"));
    // The names shift between the two objects: the event goes into Track.TrackName and the track's
    // own name into Track.Venue.
    EXPECT_EQ(LiveSessionInfo.EventName, QStringLiteral("Spring Race"));
    EXPECT_EQ(Track.TrackName, QStringLiteral("Spring Race"));
    EXPECT_EQ(LiveSessionInfo.TrackName, QStringLiteral("Lime Park"));
    EXPECT_EQ(Track.Venue, QStringLiteral("Lime Park"));
    EXPECT_EQ(LiveSessionInfo.RunName, QStringLiteral("Race 1"));
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R1"));
    EXPECT_EQ(Track.TrackLength, 2.5);
    EXPECT_EQ(LiveSessionInfo.TrackLength, 2.5);
    const TCompetitorInfo &c = car(QStringLiteral("9"));
    EXPECT_EQ(c.TeamName, QStringLiteral("Team Blue"));
    EXPECT_EQ(c.CarDescription, QStringLiteral("Dallara"));
    // The reported lap 4 is booked on lap 5 here too. This layout has no first name, so the driver
    // is the last name alone.
    EXPECT_EQ(c.LapList[5].LapTime, 80250);
    EXPECT_EQ(c.LapList[5].Driver, QStringLiteral("Ash"));

    // An empty run type changes the session's names and ends the row.
    apply(QStringLiteral(
        "Autumn Race,Lime Park,Race 2,x,,11,Birch,Team Red,Dallara,L1,SF to SF,2.5,80,,1,2,,,1,"
        ",G"));
    // The event name is set before the empty run type ends the row, so the session keeps its code
    // R1 and car 11 is not added.
    EXPECT_EQ(LiveSessionInfo.EventName, QStringLiteral("Autumn Race"));
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R1"));
    EXPECT_EQ(FindCompetitor(QStringLiteral("11")), -1);
}

TEST_F(SectionRowTest, BadValuesEndTheRowWithTheirWarning)
{
    struct Case
    {
        Row row;
        const char *warning;
    };
    // A time has to fit 32-bit ticks: 2147484 s at 1 tick per ms is 2147484000, just past
    // 2147483647. Only the first case, with no warning, is a good row.
    const Case cases[] = {
        {{.lap = 0, .flag = "G"}, nullptr},
        {{.time = "x"}, "Error processing Section Time:<x>"},
        {{.time = "-2147484"}, "Error processing Section Time:<-2147484>"}, // past 32-bit ticks
        {{.exit = "2147484"}, "Error processing Exit Time:<2147484>"},
        {{.entry = ""}, "Error processing Entry Time:<>"},
        {{.number = ""}, "Error processing line"},
    };
    for (const Case &c : cases) {
        clearCars();
        const SectionRecord record = apply(c.row, 7);
        if (!c.warning) {
            EXPECT_TRUE(record.warnings.isEmpty());
            continue;
        }
        ASSERT_EQ(record.warnings.size(), 1) << c.warning;
        EXPECT_EQ(record.warnings[0], (ReportWarning{7, QLatin1String(c.warning)}));
        for (const TCompetitorInfo &car : LiveCompetitors)
            EXPECT_TRUE(car.LapList.isEmpty()) << c.warning;
    }

    const QString badLap = Row{.lap = 1}.text().replace(QStringLiteral(",1,1,"), QStringLiteral(",x1,1,"));
    const SectionRecord lap = apply(badLap, 8);
    ASSERT_EQ(lap.warnings.size(), 1);
    EXPECT_EQ(lap.warnings[0].kind, QStringLiteral("Error processing Lap:<x1>"));
    EXPECT_TRUE(car5().LapList.isEmpty());
    // The one row comes from the good first case; clearing the cars does not touch the table, and
    // neither the bad times nor the bad lap added to it.
    EXPECT_EQ(m_db->table(u"SessionLog").count(), 1);
}

TEST_F(SectionRowTest, RowsTheModelCannotHoldWriteNothing)
{
    // A row is booked on the lap after its own, so MaxImportLap itself would need one lap too many
    // and 2147483647 + 1 would not fit 32 bits, while -2 gives -1. MaxImportLap - 1 is the highest
    // that fits and fills the list from 0 to MaxImportLap.
    apply(Row{.lap = MaxImportLap});
    apply(Row{.lap = 2147483647});
    apply(Row{.lap = -2});
    EXPECT_EQ(m_target.warnings.size(), 3);
    EXPECT_TRUE(car5().LapList.isEmpty());
    apply(Row{.lap = MaxImportLap - 1});
    EXPECT_EQ(car5().LapList.size(), MaxImportLap + 1);
}

TEST_F(SectionRowTest, LongLayoutLapLengthThatIsNoNumberRefusesTheFile)
{
    const SectionRecord record = SectionRow::parse(
        QStringLiteral("Spring Race,Lime Park,Race 1,x,R1,9,Ash,Team Blue,Dallara,L1,SF to SF,2.5 mi,80.25,"
                       ",46800,46880.25,,,4,,G"),
        12, 1);
    EXPECT_EQ(record.fileError, QStringLiteral("line 12: the track length \"2.5 mi\" is no number"));
    // Applying a record with a file error must change nothing: car 9 is not added and the event
    // name is not taken over.
    SectionRow::apply(record, m_target);
    EXPECT_EQ(FindCompetitor(QStringLiteral("9")), -1);
    EXPECT_NE(LiveSessionInfo.EventName, QStringLiteral("Spring Race"));

    // On a section row the same field leaves the new section without a length.
    apply(QStringLiteral("Spring Race,Lime Park,Race 1,x,R1,9,Ash,Team Blue,Dallara,S3,T1 to PI,far,20,"
                         ",46800,46820,,,4,,G"));
    // The text far leaves the length at 0 here and the section is still defined; on a full-lap row
    // the same field gives the length of the whole track.
    const int s3 = FindSection(QStringLiteral("S3"));
    ASSERT_GE(s3, 0);
    EXPECT_EQ(Track.SectionList[s3].Length, 0.0);
}
