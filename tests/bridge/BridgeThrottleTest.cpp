/*
 * Checks the arithmetic that paces the bridge helper and the texts that report it, using plain
 * values and no client or database. The current level and the backlog give the next level, which
 * picks a sleep time from a table built on the base pace. The level carries over from check to
 * check, so the order of a series matters.
 */
#include "bridge/BridgeThrottle.h"

#include "bridge/BridgeStatusTexts.h"

#include <gtest/gtest.h>

using namespace BridgeThrottleLevels;

namespace {

struct Check
{
    qsizetype backlog;
    int level;                // after the check
    std::optional<int> sleep; // the $SLEEPTIME sent, when the level changed
};

// The levels a series of checks goes through and what each change sends, with the base pace given.
void expectSeries(int base, const std::vector<Check> &checks)
{
    const SleepTable table = BuildThrottleSleepTable(base);
    int level = 0;
    for (const Check &check : checks) {
        const int next = levelFor(level, check.backlog);
        EXPECT_EQ(next, check.level) << "backlog " << check.backlog;
        // A sleep time is expected on a change of level, even where the table repeats itself: with
        // base 2, levels 0 and 1 both sleep 2.
        const std::optional<int> sent = next != level ? std::optional<int>(table[next]) : std::nullopt;
        EXPECT_EQ(sent, check.sleep) << "backlog " << check.backlog;
        level = next;
    }
}

} // namespace

TEST(BridgeThrottle, LevelsRiseStepsAtOnceHoldAboveTheReleaseAndReturnBelowIt)
{
    // 5000000 goes from level 0 straight to 2 and sends 5; 2000000 and 262144 hold that level, and
    // 262143 releases it to the base pace, 2.
    expectSeries(2, {{100000, 0, std::nullopt},
                     {5000000, 2, 5},
                     {2000000, 2, std::nullopt},
                     {262144, 2, std::nullopt},
                     {262143, 0, 2}});
    expectSeries(0, {{1048576, 0, std::nullopt}, {1048577, 1, 1}, {67108865, 4, 100}});
}

TEST(BridgeThrottle, TheSleepTableNeverGoesBelowTheBasePace)
{
    // A throttled step is the larger of the base and 1, 5, 10 or 100, so base 20 lifts the first
    // three; a negative base counts as 0.
    EXPECT_EQ(BuildThrottleSleepTable(2), (SleepTable{2, 2, 5, 10, 100}));
    EXPECT_EQ(BuildThrottleSleepTable(20), (SleepTable{20, 20, 20, 20, 100}));
    EXPECT_EQ(BuildThrottleSleepTable(-5), (SleepTable{0, 1, 5, 10, 100}));
}

TEST(BridgeThrottle, ALevelChangeIsLoggedWithItsBacklogAndSleepTime)
{
    EXPECT_EQ(logText(u"Odran Bridge 2", 5000000, 5, 2),
              QStringLiteral("*** Odran Bridge 2 throttle: backlog 5000000 chars, $SLEEPTIME 5 (level 2)"));
}

TEST(BridgeStatusTexts, TheBacklogReadsInGroupedDigitsOrMegabytes)
{
    using BridgeStatusTexts::backlogText;
    // One million still reads as digits, 1500000 as decimal megabytes with three places; a
    // negative backlog reads as 0.
    EXPECT_EQ(backlogText(0, 1234, 5678000, std::nullopt, u',', u'.'), QStringLiteral("0/1,234/5.678MB"));
    EXPECT_EQ(backlogText(2345000, 12000000, 250100000, 10, u',', u'.'),
              QStringLiteral("2.345MB/12.000MB/250.100MB [throttled 10ms]"));
    EXPECT_EQ(backlogText(100000, 1000000, 999, std::nullopt, u'.', u','),
              QStringLiteral("100.000/1.000.000/999"));
    EXPECT_EQ(backlogText(-3, 0, 1500000, std::nullopt, u'.', u','), QStringLiteral("0/0/1,500MB"));
}

TEST(BridgeStatusTexts, TheCollectionProgressNamesItsCollection)
{
    using BridgeStatusTexts::collectionProgressText;
    // Weather puts the counts before the percentage; a zero total leaves the bare name, so nothing
    // is divided by it.
    const struct
    {
        const char *name;
        int count;
        int total;
        const char *text;
    } cases[] = {
        {"SectionTime", 126, 280, "SectionTime(45% 126/280)"},
        {"PitStops", 5, 10, "PitStops(50% 5/10)"},
        {"Lap", 1, 3, "Lap(33% 1/3)"},
        {"LineCrossing", 0, 7, "LineCrossing(0% 0/7)"},
        {"Weather", 3, 10, "Weather(3/10 30%)"},
        {"Lap", 4, 0, "Lap"},
        {"Competitor", 4, 10, "Competitor"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(collectionProgressText(QString::fromLatin1(c.name), c.count, c.total),
                  QString::fromLatin1(c.text));
}
