/*
 * Checks how the checked menu items are turned into one display type, on screen and on paper,
 * including no type at all when nothing is checked.
 */
#include "maps/analysis/MapDisplayType.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

std::function<bool(const QString &)> checks(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return [set](const QString &name) { return set.contains(name); };
}

} // namespace

TEST(MapDisplayTypeTest, SummaryWinsOnScreenAndTheRadioItemsDecideOnPaper)
{
    const auto checked = checks({"mnuDisplayTypeSummary", "mnuDisplayTypeDefault"});
    EXPECT_EQ(MapDisplayTypeOf(checked, false), TMapDisplayType::mdtSummary);
    EXPECT_EQ(MapDisplayTypeOf(checked, true), TMapDisplayType::mdtDefault);
    // Comparing two laps comes before the summary, which in turn comes before the default on the
    // screen.
    EXPECT_EQ(MapDisplayTypeOf(checks({"mnuCompare2Laps", "mnuDisplayTypeSummary"}), false),
              TMapDisplayType::mdtCompare2Laps);
    EXPECT_EQ(MapDisplayTypeOf(checks({}), false), std::nullopt);
}
