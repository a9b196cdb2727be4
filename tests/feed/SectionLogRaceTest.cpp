#include "LapFeedFixture.h"
#include "storage/DbCrossingRows.h"

#include <map>
#include <tuple>

namespace {

// The simulator's races decoded with the section rows of the crossings written, as the input pass attaches
// them.
class SectionLogRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        m_sections = std::make_unique<DbSectionLogRows>(m_db->connection());
        SectionLogTable = m_sections.get();
    }
    void TearDown() override
    {
        SectionLogTable = nullptr;
        LapFeedTest::TearDown();
    }

    std::unique_ptr<DbSectionLogRows> m_sections;
};

} // namespace

// A section without a timed start (the first lap's, a car first seen mid-race) writes no time: SectionLog
// holds at most one row per car, section and lap, and no row times a section with a time of day (the first
// lap's last section was 546271533 ticks beside the right 271533) (issue 145).
TEST_F(SectionLogRaceTest, Issue145OneRowPerCarSectionAndLapAndNoTimeOfDayForATime)
{
    for (const char *log : {"race.log", "road-race.log"}) {
        SCOPED_TRACE(log);
        ResetModelGlobals();
        ASSERT_TRUE(
            m_db->OpenSessionDatabase(QStringLiteral("sections-%1.abs").arg(QLatin1String(log)), true));
        m_sections = std::make_unique<DbSectionLogRows>(m_db->connection());
        SectionLogTable = m_sections.get();
        decodeRecordedRace(QLatin1String(log));
        m_db->connection().commit();

        std::map<std::tuple<QString, QString, int>, int> rowsOf;
        const QList<DbRow> logged = rows(u"SectionLog");
        ASSERT_GT(logged.size(), 20);
        const qint64 hour = 3600 * 1000 * LiveSessionInfo.TicksPerMs;
        for (const DbRow &row : logged) {
            const auto key = std::tuple{row.value(u"Number").toString(), row.value(u"Section").toString(),
                                        row.value(u"Lap").toInt()};
            ++rowsOf[key];
            EXPECT_LT(row.value(u"SectionTime").toLongLong(), hour)
                << "car " << std::get<0>(key).toStdString() << " " << std::get<1>(key).toStdString()
                << " lap " << std::get<2>(key);
        }
        for (const auto &[key, count] : rowsOf)
            EXPECT_EQ(count, 1) << "car " << std::get<0>(key).toStdString() << " "
                                << std::get<1>(key).toStdString() << " lap " << std::get<2>(key);
    }
}
