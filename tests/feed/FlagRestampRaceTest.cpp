#include "LapFeedFixture.h"
#include "session/CrossingRows.h"
#include "session/FlagStamps.h"
#include "session/LapInfoTable.h"
#include "storage/DbCrossingRows.h"

#include <utility>

namespace {

// The elapsed time and flag of every logged crossing, then of every crossing of the cars' completed laps.
QList<std::pair<qint64, QString>> crossingFlags(const QList<DbRow> &logged)
{
    QList<std::pair<qint64, QString>> flags;
    for (const DbRow &row : logged)
        flags.append({row.value(u"ElapsedTime").toLongLong(), row.value(u"TrackStatus").toString()});
    for (const TCompetitorInfo &car : LiveCompetitors) {
        for (qsizetype lap = 0; lap <= std::min<qsizetype>(car.Laps, car.LapList.size() - 1); ++lap) {
            for (const TCrossingInfo &crossing : car.LapList[lap].Crossings) {
                if (!crossing.TimeLine.isEmpty())
                    flags.append({crossing.ElapsedTime, crossing.TrackStatus});
            }
        }
    }
    return flags;
}

} // namespace

// "Populate Lap Data" re-stamps the laps, crossings and log rows from the flag periods, each found from when
// its flag message arrived: on a race with a caution every crossing keeps the flag the feed gave it. The
// leader's crossing at the very moment a flag changes is stamped with the new flag, as a lap completed
// exactly at the start of a period counts in it.
TEST_F(LapFeedTest, Issue129RestampedRaceKeepsTheFlagsOfItsCrossings)
{
    DbCrossingLogStore store(m_db->connection());
    LineCrossingLogTable = &store;
    // Without the series heartbeat, which brings the start of each period, the flag and heartbeat messages
    // open the periods.
    gear.OptionBoxes.setChecked(FeedOption::SeriesHeartbeat, false);
    decodeRecordedRace();
    ASSERT_GE(FlagPeriods.size(), 4);
    const auto fed = crossingFlags(rows(u"LineCrossingLog"));
    ASSERT_GT(fed.size(), 200);

    BuildLapInfoTable(false);
    ApplyFlagPeriods();
    const auto restamped = crossingFlags(rows(u"LineCrossingLog"));
    LineCrossingLogTable = nullptr;
    ASSERT_EQ(restamped.size(), fed.size());
    QStringList flagsSeen;
    int atAChange = 0;
    for (qsizetype i = 0; i < fed.size(); ++i) {
        const auto &[elapsed, flag] = fed[i];
        flagsSeen << flag;
        QString expected = flag;
        for (const TFlagInfo &period : FlagPeriods) {
            if (period.ElapsedTime == elapsed && elapsed > 0) {
                expected = period.TrackStatus;
                ++atAChange;
            }
        }
        EXPECT_EQ(restamped[i].second, expected) << "crossing " << i << " at " << elapsed;
    }
    EXPECT_LT(atAChange, 20);
    for (const char *flag : {"G", "Y", "W", "K"})
        EXPECT_TRUE(flagsSeen.contains(QLatin1String(flag))) << flag;
}
