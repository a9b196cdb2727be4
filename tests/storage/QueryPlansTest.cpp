#include "RestoreFixture.h"
#include "storage/DbCrossingRows.h"
#include "support/QueryPlanWatch.h"

#include <gtest/gtest.h>

namespace {

const QStringList GrowingLogs{"SessionLog", "SectionLog", "LineCrossingLog", "Telemetry"};

class QueryPlansTest : public RestoreTest
{
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        sessionInfo(QStringLiteral("R1"), 46000.5);
        for (const QString &number : {QStringLiteral("7"), QStringLiteral("12")}) {
            competitor(number);
            standings(number, number.toInt(), {{"Laps", 2}, {"FastLap", 2}});
            for (int l = 1; l <= 2; ++l) {
                lap(number, l, {{"LapTime", 90000}, {"ElapsedTime", l * 90000}});
                sectionTime(number, l, QStringLiteral("S1"), 30000, {{"ElapsedTime", l * 90000 - 60000}});
                crossing(number, l, QStringLiteral("SF"), {{"ElapsedTime", l * 90000}});
                crossing(number, l, QStringLiteral("I1"), {{"ElapsedTime", l * 90000 - 60000}});
            }
        }
    }

    // The failures' text: each statement that reads a log whole with its plan step.
    static std::string scans(const QueryPlanWatch &watch)
    {
        return watch.scansOf(GrowingLogs).join(u'\n').toStdString();
    }
};

} // namespace

// A restore reads each car's rows by the car, and the crossing log finds a row to rewrite and the cars
// passed between two crossings by their own index, however long the race: no log is read whole.
TEST_F(QueryPlansTest, RestoreAndCrossingLookupsReadTheLogsByIndex_Issue143)
{
    QueryPlanWatch watch(m_database->connection());
    restore();
    ASSERT_EQ(LiveCompetitors.size(), 2);
    DbCrossingLogStore crossings(m_database->connection());
    CrossingLogRow row;
    row.SessionCode = QStringLiteral("R1");
    row.Number = QStringLiteral("7");
    row.TimeLine = QStringLiteral("SF");
    row.ElapsedTime = 180000;
    row.Lap = 2;
    EXPECT_TRUE(crossings.save(row));
    const QList<PassingCrossing> passed = crossings.passingCrossings(
        QStringLiteral("R1"), QStringLiteral("I1"), 100000, QStringLiteral("SF"), 190000);
    EXPECT_EQ(passed.size(), 2); // both cars' second laps lie between the two crossings

    EXPECT_EQ(scans(watch), "");
    const QString lookup = watch.statementWith(QStringLiteral("SELECT IDX FROM main.\"LineCrossingLog\""));
    ASSERT_FALSE(lookup.isEmpty());
    EXPECT_TRUE(watch.plan(lookup).join(u' ').contains(u"LineCrossingLog_CrossingLookup"))
        << watch.plan(lookup).join(u'\n').toStdString();
    const QStringList passing = watch.plan(watch.statementWith(QStringLiteral("SELECT DISTINCT L1.Number")));
    ASSERT_FALSE(passing.isEmpty());
    EXPECT_TRUE(passing.first().contains(u"(ElapsedTime>? AND ElapsedTime<?)"))
        << passing.join(u'\n').toStdString();
}
