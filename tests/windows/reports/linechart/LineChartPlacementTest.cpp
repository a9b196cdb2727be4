/*
 * Checks which slot a crossing goes into and where it stands there. Most cases are rows of a
 * table: BuildChart gets the crossings one by one in the order written, and the resulting
 * LapDetails are compared as text. That order is part of the input, since a crossing may open a
 * slot, move ahead of earlier ones or replace one. The tests after the table cover the clock
 * check, lines that share a column and the limit on a list's length.
 */
#include "LineChartFixture.h"
#include "platform/TextLog.h"

namespace {

// One crossing as it arrives. A leaderLap of -1 means that no leader's lap is given, which selects
// other placement rules than a lap of 0 or more.
struct Row
{
    const char *line;
    const char *car;
    qint32 elapsed;
    qint32 lap;
    qint32 leaderLap = -1;
    const char *status = "G";
    qint32 tod = 0; // 0: the session start plus the elapsed time
};

// chartPosition ends up in the competitor's LineChartLap, which the pre-start case uses to choose
// a slot.
struct Car
{
    const char *number;
    qint32 rank = 0;
    qint32 chartPosition = 0;
};

struct Case
{
    const char *name;
    const char *runType;
    std::initializer_list<const char *> lines;
    std::initializer_list<Car> cars;
    std::initializer_list<Row> rows;
    // In the form dump() writes. A slot without crossings appears as its bare number, as slot 1
    // does in the pre-start case.
    const char *expected;
    // Last, so that cases can omit it. The default equals the pit-out line set in the test, so
    // that line is charted unless a case names another.
    const char *blendLine = "PO";
};

// Two of the traces. In the R case with car 3 at 150000, it would order ahead of car 1 at 200000
// in slot 1, but it is on lap 1 against lap 2 and goes to the end of slot 0; type r leaves it in
// slot 1 as 3,1. In the ordering case, lap 1 compares 5000 with 5010 and gives 1,2, while lap 2
// compares elapsed 300000 with 290000 and gives 2,1.
const Case Cases[] = {
    {"practice: a car crossing again opens a slot",
     "P",
     {"SF"},
     {{"1"}, {"2"}},
     {{"SF", "1", 10000, 1}, {"SF", "2", 11000, 1}, {"SF", "1", 70000, 2}, {"SF", "2", 71000, 2}},
     "0 SF=1,2 | 1 SF=1,2"},
    {"practice: past the last line, the next control line crossing opens a slot; a slower car stays behind",
     "P",
     {"SF", "T1", "T2"},
     {{"1"}, {"2"}},
     {{"SF", "1", 10000, 1},
      {"SF", "2", 11000, 1},
      {"T1", "1", 20000, 1},
      {"T1", "2", 21000, 1},
      {"T2", "1", 30000, 1},
      {"SF", "1", 40000, 2},
      {"T2", "2", 41000, 1},
      {"SF", "2", 51000, 2}},
     "0 SF=1,2 T1=1,2 T2=1,2 | 1 SF=1,2"},
    {"the same car and time of day replaces its crossing",
     "R",
     {"SF"},
     {{"1"}, {"2"}},
     {{"SF", "1", 100000, 1, 1}, {"SF", "2", 101000, 1, 1}, {"SF", "2", 101000, 1, 1, "Y"}},
     "0 SF=1,2"},
    {"a lap-2 crossing read later with a smaller elapsed time moves ahead",
     "R",
     {"SF"},
     {{"1"}, {"2"}, {"3"}},
     {{"SF", "1", 100000, 1, 1},
      {"SF", "2", 101000, 1, 1},
      {"SF", "3", 102000, 1, 1},
      {"SF", "1", 200000, 2, 2},
      {"SF", "3", 203000, 2, 2},
      {"SF", "2", 202000, 2, 2}},
     "0 SF=1,2,3 | 1 SF=1,2,3"},
    {"lap 1 orders by time of day, lap 2 by elapsed time",
     "R",
     {"SF"},
     {{"1"}, {"2"}},
     {{"SF", "1", 100000, 1, 1, "G", 5000},
      {"SF", "2", 90000, 1, 1, "G", 5010},
      {"SF", "1", 300000, 2, 2, "G", 5300},
      {"SF", "2", 290000, 2, 2, "G", 5310}},
     "0 SF=1,2 | 1 SF=2,1"},
    {"a race car on a lower lap than the car behind it goes to the end of the slot before",
     "R",
     {"SF"},
     {{"1"}, {"2"}, {"3"}},
     {{"SF", "1", 100000, 1, 1},
      {"SF", "2", 110000, 1, 1},
      {"SF", "1", 200000, 2, 2},
      {"SF", "3", 150000, 1, 2}},
     "0 SF=1,2,3 | 1 SF=1"},
    {"session type r: race slots without the move to the slot before",
     "r",
     {"SF"},
     {{"1"}, {"2"}, {"3"}},
     {{"SF", "1", 100000, 1, 1},
      {"SF", "2", 110000, 1, 1},
      {"SF", "1", 200000, 2, 2},
      {"SF", "3", 150000, 1, 2}},
     "0 SF=1,2 | 1 SF=3,1"},
    {"slot 0 keeps a lower-lap car that orders first",
     "R",
     {"SF"},
     {{"1"}, {"3"}},
     {{"SF", "1", 100000, 1, 1}, {"SF", "3", 50000, 0, 1}},
     "0 SF=3,1"},
    {"pre-start crossings with a leader's lap: slot 0, or the chart position's slot, one further at the "
     "control "
     "line",
     "R",
     {"SF", "T1"},
     {{"1"}, {"2", 0, 3}},
     {{"T1", "1", 10000, 0, 0, "U"}, {"SF", "2", 20000, 0, 0, "U"}, {"T1", "2", 30000, 0, 0, "U"}},
     "0 T1=1 | 1 | 2 SF=2 T1=2"},
    {"the pit-out line is not charted unless it is the blend line",
     "P",
     {"SF", "PO"},
     {{"1"}},
     {{"SF", "1", 10000, 1}, {"PO", "1", 20000, 1}},
     "0 SF=1",
     "X"},
    {"the pit-out line that is the blend line is charted",
     "P",
     {"SF", "PO"},
     {{"1"}},
     {{"SF", "1", 10000, 1}, {"PO", "1", 20000, 1}},
     "0 SF=1 PO=1"},
    {"unknown cars: placed in practice", "P", {"SF"}, {}, {{"SF", "9", 10000, 1}}, "0 SF=9"},
    {"unknown cars: placed with a leader's lap", "R", {"SF"}, {}, {{"SF", "9", 10000, 1, 1}}, "0 SF=9"},
    {"unknown cars: not placed where the race rules need the chart position",
     "R",
     {"SF", "T1"},
     {{"1"}},
     {{"SF", "1", 100000, 1}, {"SF", "1", 200000, 2}, {"T1", "99", 210000, 1}},
     "0 SF=1 | 1 SF=1"},
};

// The base SetUp resets the globals for each parameter, so every case starts without slots or cars
// and with a new grid.
class LineChartPlacementTest : public LineChartTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(LineChartPlacementTest, PlacesScriptedCrossings)
{
    const Case &c = GetParam();
    LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
    // Replaces the single line set by the base fixture, and must come before the first crossing,
    // which is placed by the track's lines.
    setLines(c.lines);
    for (const Car &car : c.cars)
        addCar(QString::fromLatin1(car.number), car.rank, car.chartPosition);
    PitOutTimeline = QStringLiteral("PO");
    BlendLine = QString::fromLatin1(c.blendLine);
    for (const Row &row : c.rows) {
        // The time of day follows the elapsed time unless the row gives its own, so a row cannot
        // ask for a time of day of 0.
        m_placement.BuildChart(QString::fromLatin1(row.line), QString::fromLatin1(row.car), row.elapsed,
                               row.lap, QString::fromLatin1(row.status), QStringLiteral("T"),
                               row.tod ? row.tod : Start + row.elapsed, row.leaderLap);
    }
    EXPECT_EQ(dump(), QString::fromLatin1(c.expected)) << c.name;
}

// The parameters are copied, but an initializer_list copies only its reference to the elements.
// They stay valid because Cases has static lifetime.
INSTANTIATE_TEST_SUITE_P(Cases, LineChartPlacementTest, ::testing::ValuesIn(Cases));

TEST_F(LineChartTest, OneSlotPerClockTick)
{
    // Stands still until advanced, unlike the fixture's clock, so two requests can carry the same
    // time.
    ManualClock clock;
    LineChartPlacement placement(m_grid, clock);
    placement.AddLap(clock.now());
    // The same reading as the request before, so no second slot is added.
    placement.AddLap(clock.now());
    EXPECT_EQ(LapDetails.size(), 1);
    clock.advance(1);
    placement.AddLap(clock.now());
    EXPECT_EQ(LapDetails.size(), 2);
    // One label column plus two slots of one timeline.
    EXPECT_EQ(m_grid.crossings().columnCount(), 3);
}

TEST_F(LineChartTest, LineLikeItsEquivalentIsChartedInThatLinesColumnAndHidden)
{
    setLines({"SF", "T1", "T1P", "NEG"});
    // Sharing T1's track line makes T1P its equivalent, although it has a timeline entry of its
    // own.
    Track.TimeLines[2].TrackLine = QStringLiteral("T1");
    // A negative distance is enough to have the line's column hidden.
    Track.TimeLines[3].LapDistance = -1;
    LiveSessionInfo.RunType = QStringLiteral("P");
    m_grid.setView(1, 8);
    m_placement.BuildChart(QStringLiteral("T1P"), QStringLiteral("7"), 1000, 1, QStringLiteral("G"),
                           QStringLiteral("P"), Start + 1000, -1);
    const GridModel &grid = m_grid.crossings();
    // The crossing shows in T1's column, 2, instead of T1P's own, 3.
    EXPECT_EQ(grid.cell(2, LineChartGrid::FirstCrossingRow), QStringLiteral("7P"));
    // The crossing is stored in T1's list, but the list carries the name of the line actually
    // crossed. T1P's list, checked next, stays empty.
    EXPECT_EQ(LapDetails[0].LineCrossings[1].TimeLine, QStringLiteral("T1P"));
    EXPECT_TRUE(LapDetails[0].LineCrossings[2].Crossings.isEmpty());
    const QList<bool> hidden{grid.isColumnHidden(1), grid.isColumnHidden(2), grid.isColumnHidden(3),
                             grid.isColumnHidden(4)};
    EXPECT_EQ(hidden, (QList<bool>{false, false, true, true}));
    // A hidden column still gets its label.
    EXPECT_EQ(grid.cell(3, LineChartGrid::LabelRow), QStringLiteral("T1P"));
}

TEST_F(LineChartTest, CrossingsPastTheListCapAreLoggedNotCharted)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    // Runs once more than the limit. The cars all differ and share one lap, so they all belong in
    // slot 0 and the last finds its list full.
    for (qint32 k = 0; k <= LineChartPlacement::MaxCrossings; ++k)
        m_placement.BuildChart(QStringLiteral("SF"), QString::number(k), 1000 + k, 1, QStringLiteral("G"),
                               QStringLiteral("T"), Start + 1000 + k, 1);
    // An index, so a full list ends at the limit less one.
    EXPECT_EQ(LapDetails[0].LineCrossings[0].LastCrossing, LineChartPlacement::MaxCrossings - 1);
    // The crossing that did not fit leaves no trace in the chart; the newest log line is what
    // reports it.
    EXPECT_TRUE(LogFile().recentLines().last().contains(QStringLiteral("not charted")));
}

} // namespace
