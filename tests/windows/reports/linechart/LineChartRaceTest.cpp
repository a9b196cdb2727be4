/*
 * A recorded race is decoded into a session database, and the chart built from its crossing log is
 * compared with expectations drawn from that same log. The fixture decodes once per test and keeps
 * the logged rows in memory, so a test can empty the table and feed the rows back in portions. One
 * test compares the chart after many small passes with the chart of a single pass; the other
 * matches the charted crossings against the log and checks their order within each line.
 */
#include "LineChartFixture.h"
#include "feed/LapFeedFixture.h"
#include "session/CrossingRows.h"
#include "session/TrackLookups.h"
#include "storage/DbCrossingRows.h"
#include "storage/DbTable.h"
#include "windows/reports/linechart/LineCrossingReader.h"

#include <algorithm>
#include <tuple>

namespace {

using Crossing = std::tuple<QString, QString, qint64>; // car, line as logged, elapsed time

// The simulator's road race decoded headless into a session database, then charted from its crossing log.
class LineChartRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        m_store = std::make_unique<DbCrossingLogStore>(m_db->connection());
        m_reader = std::make_unique<LineCrossingReader>(m_db->connection(), m_placement);
        // The global must point at the store before decoding starts, because that is how the
        // decoded crossings reach the table. It is cleared again afterwards so that it does not
        // outlive the store.
        LineCrossingLogTable = m_store.get();
        decodeRecordedRace(QStringLiteral("road-race.log"));
        LineCrossingLogTable = nullptr;
        m_logged = rows(u"LineCrossingLog");
        m_grid.setView(1, 100000);
    }

    QString chart() const
    {
        QStringList cells;
        const GridModel &grid = m_grid.crossings();
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column)
                cells << grid.cell(column, row);
        QStringList slots;
        for (const TLapDetails &slot : LapDetails) {
            for (const TLineCrossings &list : slot.LineCrossings) {
                QStringList held{list.TimeLine};
                // LastCrossing is the index of the last crossing held, hence the inclusive bound.
                // The list may be longer than that, and entries past the index stay out of the
                // text.
                for (qsizetype k = 0; k <= list.LastCrossing && k < list.Crossings.size(); ++k)
                    held << list.Crossings[k].Number + u'@' + QString::number(list.Crossings[k].ElapsedTime);
                slots << held.join(u' ');
            }
        }
        return slots.join(u'\n') + u'\n' + cells.join(u'|');
    }

    std::unique_ptr<DbCrossingLogStore> m_store;
    QList<DbRow> m_logged;
    SteppingClock m_clock;
    LineChartGrid m_grid;
    LineChartPlacement m_placement{m_grid, m_clock};
    std::unique_ptr<LineCrossingReader> m_reader;
};

TEST_F(LineChartRaceTest, PassesOfFiftyRowsChartWhatOnePassCharts)
{
    ASSERT_GT(m_logged.size(), 200);
    m_reader->ResetChart();
    const QString whole = chart();
    ASSERT_GT(LapDetails.size(), 5);

    DbTable table = m_db->connection().table(u"LineCrossingLog");
    ASSERT_TRUE(table.empty());
    m_reader->startOver();
    for (qsizetype i = 0; i < m_logged.size(); ++i) {
        ASSERT_GT(table.insert(m_logged[i]), 0);
        // With 230 rows, passes run after rows 50, 100, 150 and 200, and the call after the loop
        // reads the remaining 30.
        if (i % 50 == 49)
            m_reader->ReadCrossings();
    }
    m_reader->ReadCrossings();
    EXPECT_EQ(chart(), whole);
}

TEST_F(LineChartRaceTest, EveryChartedCrossingStandsOnceInCrossingOrder)
{
    m_reader->ResetChart();
    QList<Crossing> expected;
    for (const DbRow &row : m_logged) {
        const QString line = row.value(u"TimeLine").toString();
        // A crossing is expected when its line is one of the track's timelines. The pit-out line
        // is left out unless it is also the blend line.
        if (FindTimeLine(line) >= 0 && (line != PitOutTimeline || PitOutTimeline == BlendLine))
            expected.append({row.value(u"Number").toString(), line, row.value(u"ElapsedTime").toLongLong()});
    }
    QList<Crossing> charted;
    int unordered = 0;
    for (const TLapDetails &slot : LapDetails) {
        for (const TLineCrossings &list : slot.LineCrossings) {
            for (qsizetype k = 0; k <= list.LastCrossing && k < list.Crossings.size(); ++k) {
                const TCrossingInfo &c = list.Crossings[k];
                charted.append({c.Number, c.TimeLine, c.ElapsedTime});
                if (k > 0) {
                    const TCrossingInfo &before = list.Crossings[k - 1];
                    // Up to lap 1 the order within a line goes by time of day, from lap 2 on by
                    // elapsed time. Equal times count as ordered.
                    const bool ordered =
                        c.Lap <= 1 ? before.TOD <= c.TOD : before.ElapsedTime <= c.ElapsedTime;
                    unordered += ordered ? 0 : 1;
                }
            }
        }
    }
    // The chart groups crossings by slot and line while the log is one sequence, so both are
    // sorted first. Comparing the sorted lists shows a missing crossing as well as a doubled one.
    std::sort(expected.begin(), expected.end());
    std::sort(charted.begin(), charted.end());
    EXPECT_GT(expected.size(), 200);
    EXPECT_EQ(charted, expected);
    EXPECT_EQ(unordered, 0);
}

} // namespace
