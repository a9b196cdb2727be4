#include "LivePathRig.h"
#include "feed/FeedOptions.h"
#include "feedsim/FeedSimulator.h"
#include "storage/DbConnection.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

struct QuietServices : PassServices
{
};

class DemoRaceSectionRowsTest : public testing::Test, protected LivePathRig<QuietServices>
{
};

// The demo's race (the simulator's oval race behind the safety car) through the live path: every section
// passage of a car is one SectionLog row, the one its crossings closed and its section message edited, also
// the first passages from the start line, which the start's lap 0 record must leave to lap 1 (issue 176).
TEST_F(DemoRaceSectionRowsTest, EachSectionPassageIsLoggedOnceIssue176)
{
    ASSERT_TRUE(databaseOpened);
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    feedsim::SimulationConfig config;
    config.safetyCar = true;
    config.laps = 3;
    for (const QByteArray &line : feedsim::generateFeed(config).split('\n')) {
        if (line.trimmed().startsWith('$'))
            buffer.append(QByteArray(line.trimmed() + "\r\n"));
    }
    pass->tickBudgetMs = 60000;
    for (int passes = 0; buffer.size() > 4 && passes < 10000; ++passes)
        pass->run();
    ASSERT_LE(buffer.size(), 4);

    // A passage logged twice keeps its section time under two laps.
    QSqlQuery query(database->connection().database());
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT Number, Section, SectionTime, group_concat(Lap || ' ' || Status, ', ') FROM SectionLog "
        "GROUP BY Number, Section, SectionTime HAVING count(*) > 1 ORDER BY Number, Section")));
    QStringList twice;
    while (query.next())
        twice << QStringLiteral("car %1 %2 of %3: laps %4")
                     .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toString());
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();

    // The first racing lap's sections from the start line are lap 1's, as the section messages number them.
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT count(*), sum(Lap = 1) FROM SectionLog WHERE Section IN ('S1', 'I1') AND Lap <= 1")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2 * 33);
    EXPECT_EQ(query.value(1).toInt(), 2 * 33);
}

} // namespace
