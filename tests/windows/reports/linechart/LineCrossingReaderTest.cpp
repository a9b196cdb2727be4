/*
 * Rows are written straight into a session database's crossing log, and the reader's passes are
 * checked through the lap slots, the grid texts and the read position in
 * LiveSessionInfo.LineChartValue. That position carries over from one pass to the next, so many
 * tests log, read, log again and read again. They cover when reading may begin, which rows are
 * passed over, how a hidden chart catches up, and that starting over gives the same chart as
 * reading in portions.
 */
#include "windows/reports/linechart/LineCrossingReader.h"

#include "LineChartFixture.h"
#include "storage/DbTable.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

// A crossing with defaults for what a test does not care about. Lap and leader's lap are optional
// so that a test can leave the database column unset, which differs from storing 0.
struct LogRow
{
    const char *car;
    qint64 elapsed;
    std::optional<qint32> lap = 1;
    std::optional<qint32> leaderLap = std::nullopt;
    const char *line = "SF";
    const char *session = "R1";
    qint64 tod = 0; // 0: the session start plus the elapsed time
};

// The reader over a fresh session database whose crossing log the tests fill.
class LineCrossingReaderTest : public LineChartTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first and the database is opened before the reader is built on its
        // connection. Practice is the default run type, so a test that needs a race sets "R"
        // itself.
        LineChartTest::SetUp();
        m_db = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path()));
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("linechart.abs"), true));
        m_reader = std::make_unique<LineCrossingReader>(m_db->connection(), m_placement);
        m_grid.setView(1, 1000);
        LiveSessionInfo.RunType = QStringLiteral("P");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
    }

    void log(const LogRow &r)
    {
        DbTable table = m_db->connection().table(u"LineCrossingLog");
        DbRow row = table.row();
        row.set(u"SessionCode", QString::fromLatin1(r.session))
            .set(u"Number", QString::fromLatin1(r.car))
            .set(u"TimeLine", QString::fromLatin1(r.line))
            .set(u"ElapsedTime", r.elapsed)
            .set(u"TOD", r.tod ? r.tod : Start + r.elapsed)
            .set(u"TrackStatus", QStringLiteral("G"))
            .set(u"CrossingStatus", QStringLiteral("T"));
        // An absent value is not written at all, so the column stays null in the inserted row.
        if (r.lap)
            row.set(u"Lap", *r.lap);
        if (r.leaderLap)
            row.set(u"LeaderLap", *r.leaderLap);
        ASSERT_GT(table.insert(row), 0);
    }

    void setLeader(const char *car)
    {
        ResultsOrder = {};
        // Entry 0 is a blank placeholder and the leader stands at entry 1.
        ResultsOrder.append(TScoreboard{});
        ResultsOrder.append(TScoreboard{QString::fromLatin1(car), 0, 1});
    }

    QString gridDump() const
    {
        const GridModel &grid = m_grid.crossings();
        QStringList rows;
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.columnCount(); ++column)
                cells << grid.cell(column, row);
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
    // Declared after the database, so it is destroyed first and its connection is never gone while
    // it exists.
    std::unique_ptr<LineCrossingReader> m_reader;
};

TEST_F(LineCrossingReaderTest, ARaceWaitsForALeaderThenReadsEveryRowSoFar)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    log({"1", 100000, 1, 1});
    log({"2", 101000, 1, 1});
    m_reader->ReadCrossings();
    EXPECT_TRUE(LapDetails.isEmpty());
    // The position stays at 0 while there is no leader, so the two rows already logged are not
    // lost: the next pass reads both and moves it to 2.
    EXPECT_EQ(LiveSessionInfo.LineChartValue, 0);

    setLeader("1");
    m_reader->ReadCrossings();
    EXPECT_EQ(dump(), QStringLiteral("0 SF=1,2"));
    EXPECT_EQ(LiveSessionInfo.LineChartValue, 2);
    EXPECT_EQ(m_reader->leaderCar(), QStringLiteral("1"));
}

TEST_F(LineCrossingReaderTest, Issue107ALeaderNamedOnlyByItsIndexOpensTheRace)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    addCar(QStringLiteral("5"));
    addCar(QStringLiteral("1"));
    log({"1", 100000, 1, 1});
    ResultsOrder = {};
    ResultsOrder.append(TScoreboard{});
    // The number is empty, so the leader must be looked up by index 1. Car 5 was added first and
    // has index 0, which makes car 1 the one found.
    ResultsOrder.append(TScoreboard{QString(), 1, 1}); // the results order fills only the index
    m_reader->ReadCrossings();
    EXPECT_EQ(m_reader->leaderCar(), QStringLiteral("1"));
    EXPECT_EQ(dump(), QStringLiteral("0 SF=1"));
}

TEST_F(LineCrossingReaderTest, PracticeReadsAtOnceAndAHiddenChartCatchesUpInTimeOfDayOrder)
{
    log({"1", 10000});
    m_reader->ReadCrossings();
    EXPECT_EQ(dump(), QStringLiteral("0 SF=1"));

    m_reader->setVisible(false);
    // The later crossing is logged first. After the catch-up, 70000 has to stand in slot 1 and
    // 130000 in slot 2, whatever order the rows were inserted in.
    log({"1", 130000, 3});
    log({"1", 70000, 2});
    m_reader->ReadCrossings();
    EXPECT_EQ(LiveSessionInfo.LineChartValue, 1);

    m_reader->setVisible(true);
    m_reader->ReadCrossings();
    ASSERT_EQ(LapDetails.size(), 3);
    EXPECT_EQ(LapDetails[1].LineCrossings[0].Crossings[0].ElapsedTime, 70000);
    EXPECT_EQ(LapDetails[2].LineCrossings[0].Crossings[0].ElapsedTime, 130000);
    EXPECT_EQ(LiveSessionInfo.LineChartValue, 3);
}

TEST_F(LineCrossingReaderTest, NullLeaderLapIsUnknownAndANullLapRowIsSkippedForGood)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    setLeader("1");
    addCar(QStringLiteral("1"));
    log({"1", 100000, 1, std::nullopt});
    // This row has no lap and cannot be placed, yet the position moves past it to 2. The second
    // pass therefore neither charts it nor reads it again.
    log({"2", 101000, std::nullopt, 1});
    m_reader->ReadCrossings();
    // A leader's lap of 5 would have opened five slots.
    EXPECT_EQ(dump(), QStringLiteral("0 SF=1"));
    EXPECT_EQ(LiveSessionInfo.LineChartValue, 2);
    m_reader->ReadCrossings();
    EXPECT_EQ(dump(), QStringLiteral("0 SF=1"));
}

TEST_F(LineCrossingReaderTest, RowsOfAnotherSessionAreNotRead)
{
    // The row of the other session comes first in the log, so the reader has to get past it to
    // reach car 2.
    log({"1", 10000, 1, std::nullopt, "SF", "Q2"});
    log({"2", 11000});
    m_reader->ReadCrossings();
    EXPECT_EQ(dump(), QStringLiteral("0 SF=2"));
}

TEST_F(LineCrossingReaderTest, OnlyARestartAfterARedFlagRaisesTheChartPositions)
{
    setLines({"SF", "T1"});
    for (const char *before : {"R", "Y"}) {
        LiveCompetitors = {};
        addCar(QStringLiteral("1"), 0, 1);
        addCar(QStringLiteral("2"), 0, 8);
        // Column 0 is the index and two timelines fill 1-2, 3-4 and 5-6, so the last slot starts
        // at column 5. After the red flag car 1 rises from 1 to 5, while car 2 at 8 is already
        // beyond it and stays.
        m_grid.crossings().setColumnCount(7);
        LiveSessionInfo.TrackStatus = QString::fromLatin1(before);
        // This pass lets the reader see the earlier flag; without it the change to green would not
        // be noticed as a restart.
        m_reader->ReadCrossings();
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        m_reader->ReadCrossings();
        const QList<qint32> positions{LiveCompetitors[0].LineChartLap, LiveCompetitors[1].LineChartLap};
        EXPECT_EQ(positions, (*before == 'R' ? QList<qint32>{5, 8} : QList<qint32>{1, 8})) << before;
    }
}

TEST_F(LineCrossingReaderTest, RefreshRebuildsTheSameChartFromTheWholeLog)
{
    setLines({"SF", "T1", "T2"});
    LiveSessionInfo.RunType = QStringLiteral("R");
    setLeader("1");
    const char *cars[] = {"1", "2", "3", "4"};
    for (const char *car : cars)
        addCar(QString::fromLatin1(car));
    const char *lines[] = {"SF", "T1", "T2"};
    // Four cars, 12 s apart per line, car k losing k s a lap, read every few rows.
    qint32 rows = 0;
    for (qint32 lap = 1; lap <= 6; ++lap) {
        for (int line = 0; line < 3; ++line) {
            for (int k = 0; k < 4; ++k) {
                // On lap 1 at T1 the fourth car has 36000 + 12000 + 3 * 1300 = 51900. By lap 6 it
                // trails by 3 * 2800 = 8400, still less than the 12000 between lines, so the rows
                // are logged in time order.
                const qint64 elapsed = qint64(lap) * 36000 + line * 12000 + k * (1000 + lap * 300);
                log({cars[k], elapsed, lap, lap, lines[line]});
                if (++rows % 5 == 0)
                    m_reader->ReadCrossings();
            }
        }
    }
    // The loop logs 72 rows and last reads after row 70; this pass takes the final two.
    m_reader->ReadCrossings();
    const QString chart = dump();
    const QString cells = gridDump();
    ASSERT_EQ(LapDetails.size(), 6);

    m_reader->startOver();
    EXPECT_EQ(dump(), chart);
    EXPECT_EQ(gridDump(), cells);
}

TEST_F(LineCrossingReaderTest, ANewSessionOnATrackWithoutTimelinesLeavesTheIndexBeforeTheFirstRow)
{
    log({"1", 10000});
    m_reader->ReadCrossings();
    // Without timelines there is no slot to chart into. The reset then leaves the position at -1
    // instead of reading the logged row again.
    Track.TimeLines = {};
    m_reader->ResetChart();
    EXPECT_EQ(LiveSessionInfo.LineChartValue, -1);
    EXPECT_TRUE(LapDetails.isEmpty());
}

} // namespace
