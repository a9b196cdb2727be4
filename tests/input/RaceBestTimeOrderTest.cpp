#include "LivePathRig.h"
#include "feed/FeedOptions.h"
#include "support/RecordedFeed.h"

#include <gtest/gtest.h>

namespace {

struct QuietServices : PassServices
{
};

// A recorded race, and the run name its run message is given: a race need not be called "Race".
struct RecordedRace
{
    const char *name;
    const char *log;
    const char *runName;
};

const RecordedRace Races[] = {{"RoadRace", "restored-race.log", "Race"},
                              {"OvalRace", "safety-car-race.log", "Race"},
                              {"OvalFeatureRace", "safety-car-race.log", "Harbour City 500 Feature"}};

class RaceBestTimeOrderTest : public testing::TestWithParam<RecordedRace>,
                              protected LivePathRig<QuietServices>
{
protected:
    // Where the order breaks its rule, or empty: every car with a best time ranked by it, the fastest first,
    // and each listed car's rank its slot.
    static QString breach()
    {
        int64_t previous = 0;
        for (qsizetype slot = 1; slot < BestTimeOrder.size(); ++slot) {
            const qint32 index = BestTimeOrder[slot].Index;
            if (!LiveCompetitors.isValidIndex(index))
                return QStringLiteral("slot %1 holds no car").arg(slot);
            const TCompetitorInfo &car = LiveCompetitors[index];
            if (car.OverallRank != slot)
                return QStringLiteral("car %1 in slot %2 has rank %3")
                    .arg(car.Number)
                    .arg(slot)
                    .arg(car.OverallRank);
            if (car.OverallBestTime <= 0)
                continue;
            if (car.OverallBestTime < previous)
                return QStringLiteral("car %1 in slot %2 is faster than the car ahead")
                    .arg(car.Number)
                    .arg(slot);
            previous = car.OverallBestTime;
        }
        for (const TCompetitorInfo &car : LiveCompetitors) {
            if (car.OverallBestTime > 0 && car.OverallRank < 1)
                return QStringLiteral("car %1 has a best time and no place").arg(car.Number);
        }
        return {};
    }
};

// In a race the best-time order names the fastest car first at the end of every pass, whatever the results
// messages' qualifying positions (the starting grid) say, and whatever the race is called (issue 182).
TEST_P(RaceBestTimeOrderTest, TheFastestCarLeadsTheOrderAtEveryPassIssue182)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QByteArray runName = GetParam().runName;
    QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(QLatin1String(GetParam().log)));
    ASSERT_FALSE(lines.isEmpty());
    for (QByteArray &line : lines) {
        if (line.startsWith("$R"))
            line.replace(QByteArray("\xA6Race\xA6"), QByteArray("\xA6" + runName + "\xA6"));
    }

    pass->tickBudgetMs = 60000;
    QStringList breaches;
    for (const QByteArray &line : lines) {
        buffer.append(QByteArray(line + "\r\n"));
        for (int passes = 0; buffer.size() > 4 && passes < 100; ++passes)
            pass->run();
        if (const QString found = breach(); !found.isEmpty() && breaches.size() < 10)
            breaches << QString::fromLatin1(line.left(40)) + QStringLiteral(": ") + found;
    }
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join(u'\n').toStdString();
    EXPECT_EQ(LiveSessionInfo.RunName, QString::fromLatin1(runName));

    // The race is one whose pole-sitter did not set the fastest lap, the case the grid order gets wrong.
    ASSERT_GE(BestTimeOrder.size(), 2);
    const TCompetitorInfo &fastest = LiveCompetitors[BestTimeOrder[1].Index];
    EXPECT_GT(fastest.StartPosition, 1) << "car " << fastest.Number.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RecordedRaces, RaceBestTimeOrderTest, testing::ValuesIn(Races),
                         [](const testing::TestParamInfo<RecordedRace> &info) { return info.param.name; });

} // namespace
