/*
 * Checks the catalogue of results column codes and the matcher that turns a column title into a
 * rule number. The tests that match codes share one small track with two sections, so that section
 * codes have something to resolve to. One test pins the catalogue's size and order, one runs a
 * table of codes through MatchResultField, and the last feeds each offered code back to the
 * matcher.
 */
#include "mainwindow/results/ResultFieldCodes.h"
#include "session/ModelGlobals.h"

#include <gtest/gtest.h>

namespace {

TTrackData trackWithSections()
{
    // T1 sits at index 0 and has an alias, S2 at index 1 has none; the case table below expects
    // these indexes in its section column.
    TTrackData track;
    TSectionData t1;
    t1.Name = QStringLiteral("T1");
    t1.Alias = QStringLiteral("Turn One");
    track.SectionList.append(t1);
    TSectionData s2;
    s2.Name = QStringLiteral("S2");
    track.SectionList.append(s2);
    return track;
}

} // namespace

TEST(ResultFieldCodesTest, CatalogueHoldsEveryRuleInOrder)
{
    const auto rules = ResultFieldRules();
    ASSERT_EQ(rules.size(), 165u);
    // Rule numbers start at 1, which leaves 0 free to mean that no rule takes a code.
    for (int i = 0; i < int(rules.size()); ++i)
        EXPECT_EQ(rules[i].rule, i + 1);
    EXPECT_EQ(ResultFieldRuleAt(ResultRule::Number).text, "Nr");
    EXPECT_EQ(ResultFieldRuleAt(13).text, "± FLT");
    EXPECT_EQ(ResultFieldRuleAt(165).text, "PitStopTime");
}

TEST(ResultFieldCodesTest, CodesMatchTheFirstRuleThatTakesThem)
{
    const TTrackData track = trackWithSections();
    // laps matters to the percentage codes only: 50% of 9 laps gives 4, while 50% of 0 laps still
    // gives 1.
    const struct
    {
        const char *code;
        int laps;
        int rule;
        int number;
        bool valid;
        int section;
    } cases[] = {
        {"Laps", 0, 10, 0, true, -1},
        {"laps", 0, 0, 0, true, -1}, // letter case matters: no rule
        {"", 0, 0, 0, true, -1},
        {"WP", 0, 0, 0, true, -1},
        {"LastTime", 0, 9, 0, true, -1},
        {"QRank", 0, 73, 0, true, -1}, // exact before the "QRank_" family
        {"3rdFTime", 0, 138, 3, true, -1},
        {"21stFTime", 0, 138, 21, true, -1},
        {"FTime", 0, 138, 0, false, -1},
        {"LAP_12", 0, 139, 12, true, -1},
        {"LAP_x", 0, 139, 0, false, -1},
        {"LRank_4", 0, 140, 4, true, -1},
        {"QRank_2", 0, 141, 2, true, -1},
        {"TOP_5", 0, 142, 5, true, -1},
        {"TOP_50%", 9, 142, 4, true, -1}, // 4.5 rounds to even
        {"TOP_50%", 0, 142, 1, true, -1},
        {"TOP_%", 9, 142, 0, false, -1},
        {"T1", 0, 143, 0, true, 0},
        {"Turn One", 0, 143, 0, true, 0},
        {"BL_S2", 0, 144, 0, true, 1},
        {"BLD_T1", 0, 145, 0, true, 0}, // "BLD_" does not contain "BL_"
        {"BS_T1", 0, 146, 0, true, 0},
        {"BSD_S2", 0, 147, 0, true, 1},
        {"TeleSpeed", 0, 148, 0, true, -1},
        {"PitStopTime", 0, 165, 0, true, -1},
    };
    for (const auto &c : cases) {
        const ResultFieldMatch match = MatchResultField(QString::fromUtf8(c.code), c.laps, track);
        EXPECT_EQ(match.rule, c.rule) << c.code;
        EXPECT_EQ(match.valid, c.valid) << c.code;
        // A malformed code such as "LAP_x" still reports its family's rule, 139, but its number
        // means nothing and is not compared.
        if (c.valid) {
            EXPECT_EQ(match.number, c.number) << c.code;
        }
        EXPECT_EQ(match.section, c.section) << c.code;
    }
}

TEST(ResultFieldCodesTest, EveryCodeOfferedIsTakenByARule)
{
    const TTrackData track = trackWithSections();
    ASSERT_EQ(ResultFieldCodes().size(), 105);
    for (const QString &code : ResultFieldCodes())
        EXPECT_NE(MatchResultField(code, 10, track).rule, 0) << code.toStdString();
}
