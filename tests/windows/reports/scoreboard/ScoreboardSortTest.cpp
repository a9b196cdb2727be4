/*
 * Checks sorting by a double click on a column title. The sort state holds the current key and the
 * one before it; a click changes both and reorders the table, with the earlier key breaking ties.
 * The table must be filled before a sort, and the same state has to be passed to each following
 * click, since the direction depends on it.
 */
#include "windows/reports/scoreboard/ScoreboardSort.h"

#include "ScoreboardFixture.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

namespace {

using ScoreboardSortTest = ScoreboardTest;

TEST_F(ScoreboardSortTest, RepeatedDoubleClicksAlternateAndKeepThePreviousKeySecond)
{
    // Cars 2 and 3 have equal laps, so their order can only come from the second key.
    addCar(QStringLiteral("1"), 1).Laps = 12;
    addCar(QStringLiteral("2"), 2).Laps = 10;
    addCar(QStringLiteral("3"), 3).Laps = 10;
    addCar(QStringLiteral("4"), 4).Laps = 11;
    ScoreboardOptions options;
    options.autoDisplayMode = false;
    RefreshScoreboard(m_table, m_pass, options);
    SortState sort{QStringLiteral("P DESC"), {}};
    const char *const keys[] = {"Laps", "Laps DESC", "Laps"};
    for (const char *key : keys) {
        ASSERT_TRUE(SortScoreboardByTitle(m_table, sort, QStringLiteral("Laps")));
        EXPECT_EQ(sort.field, QString::fromUtf8(key));
        // Clicking the same title again must not push "Laps" into the previous key, or the
        // tie-break would be lost.
        EXPECT_EQ(sort.previous, u"P DESC");
    }
    // Ties on laps keep the position order descending, the key sorted by before.
    EXPECT_EQ(numbers(m_table), (QStringList{"3", "2", "4", "1"}));
    // The title "POS" stands for the field "P". A change of field starts ascending and moves
    // "Laps" to second place.
    ASSERT_TRUE(SortScoreboardByTitle(m_table, sort, QStringLiteral("POS")));
    EXPECT_EQ(sort.field, u"P");
    EXPECT_EQ(sort.previous, u"Laps");
    EXPECT_EQ(numbers(m_table), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(ScoreboardSortTest, ATitleThatNamesNoFieldKeepsTheOrderAndKeys)
{
    addCar(QStringLiteral("1"), 1);
    addCar(QStringLiteral("2"), 2);
    RefreshScoreboard(m_table, m_pass, {});
    SortState sort{QStringLiteral("P DESC"), QStringLiteral("Laps")};
    // The state only names the keys, so the table is put into that order by hand. It is the
    // reverse of the position order, which makes an accidental reset visible.
    ASSERT_TRUE(m_table.setCurrentIndex(FindOrCreateSortIndex(sort.field, {}, m_table)));
    for (const char *title : {"Nonsense", ""}) {
        EXPECT_FALSE(SortScoreboardByTitle(m_table, sort, QString::fromUtf8(title)));
        EXPECT_EQ(sort.field, u"P DESC");
        EXPECT_EQ(sort.previous, u"Laps");
        EXPECT_EQ(numbers(m_table), (QStringList{"2", "1"}));
    }
}

} // namespace
