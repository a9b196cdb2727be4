/*
 * Checks RunQuickPrint by running it against a RecordingPrintTarget and comparing the drawing
 * steps it leaves with expected strings. The tests build their choices with ticked, tell the
 * target where a table ends or which item is missing or throws, then read target.steps and the
 * returned QuickPrintResult. All positions follow from the target's fixed page, so a change to its
 * page numbers moves most of the strings here.
 */
#include "RecordingPrintTarget.h"

#include <gtest/gtest.h>

namespace {

using Item = QuickPrintItem;

// Fields not set here, such as fontSize and copies, keep the defaults of QuickPrintChoices; tests
// that need other values set them on the returned object.
QuickPrintChoices ticked(std::initializer_list<Item> items, bool groupReports, bool groupMaps = false)
{
    QuickPrintChoices choices;
    for (Item item : items)
        choices.items[size_t(item)] = true;
    choices.groupReports = groupReports;
    choices.groupMaps = groupMaps;
    return choices;
}

// Recorded as x then y, here the page's left and top offsets. A table below this heading starts at
// 40 + 20 = 60.
const QString Header = QStringLiteral("text Heading 50 40");
const QString Footer = QStringLiteral("text Heading 50 1340"); // 1400 - 40 - 20

TEST(QuickPrintPlan, GroupedTrapSpeedsHaveTheMapBesideThemAndAFooter)
{
    RecordingPrintTarget target;
    target.tables[Item::TrapSpeeds] = {500, 600};
    const QuickPrintResult result = RunQuickPrint(ticked({Item::TrapSpeeds}, true), target);
    // The map starts a heading's height below the table's top and reaches down to the footer's line
    // (issue 170: down to the table's end, three rows left it a sliver).
    EXPECT_EQ(target.steps, QStringList({"begin", Header, "table F2 top 60 font 0",
                                         "map frmCarTracker 610 80 390 1260", Footer, "end"}));
    EXPECT_EQ(result.printed, 1);
    EXPECT_TRUE(result.error.isEmpty());
}

TEST(QuickPrintPlan, UngroupedTablesEachPrintADocumentWithHeaderAndFooter)
{
    RecordingPrintTarget target;
    const QuickPrintResult result =
        RunQuickPrint(ticked({Item::BestLaps, Item::BestSplits, Item::TrapSpeeds}, false), target);
    QStringList expected;
    // These are the window keys of the three items in print order. Ungrouped, the trap speeds (F2)
    // print without a map.
    for (const char *key : {"F4", "F1", "F2"})
        expected << "begin" << Header << QStringLiteral("table %1 top 60 font 0").arg(QLatin1String(key))
                 << Footer << "end";
    EXPECT_EQ(target.steps, expected);
    EXPECT_EQ(result.printed, 3);
}

TEST(QuickPrintPlan, GroupedTablesShareOneDocumentAndLapTimesGetTheirOwn)
{
    RecordingPrintTarget target;
    target.tables[Item::BestLaps] = {400, 600};
    target.tables[Item::TrapSpeeds] = {900, 950}; // too wide for the map beside it
    target.tables[Item::LapTimes] = {1380, 900};  // no room left for the footer
    RunQuickPrint(ticked({Item::BestLaps, Item::TrapSpeeds, Item::LapTimes}, true), target);
    EXPECT_EQ(target.steps, QStringList({"begin", Header, "table F4 top 60 font 0", "table F2 top 400 font 0",
                                         Footer, "end", "begin", Header, "map frmCarTracker 50 80 950 1260",
                                         Footer, "end", "begin", Header, "table F3 top 60 font 0", "end"}));
}

TEST(QuickPrintPlan, ATrapSpeedTableThatWentOnToAnotherPageHasItsMapFromThatPagesTop)
{
    RecordingPrintTarget target;
    // F2 starts at 1200 but ends at 400: an end above the start means the table ran on to a new
    // page. The map then starts at 60 and is 1340 - 60 = 1280 high.
    target.tables[Item::BestLaps] = {1200, 600};
    target.tables[Item::TrapSpeeds] = {400, 600};
    RunQuickPrint(ticked({Item::BestLaps, Item::TrapSpeeds}, true), target);
    ASSERT_EQ(target.steps.size(), 7);
    EXPECT_EQ(target.steps[4], QStringLiteral("map frmCarTracker 610 60 390 1280"));
}

// Issue 170: a trap-speed table that starts low on its page leaves the map too little room beside it: the map
// goes to a page of its own, as when the table is too wide.
TEST(QuickPrintPlan, ATrapSpeedTableLowOnThePageSendsItsMapToAPageOfItsOwn_Issue170)
{
    RecordingPrintTarget target;
    // F2 starts at 1100, so a map beside it would run from 1120 to 1340, only 220 high, although
    // the width would do.
    target.tables[Item::BestLaps] = {1100, 600};
    target.tables[Item::TrapSpeeds] = {1160, 600};
    RunQuickPrint(ticked({Item::BestLaps, Item::TrapSpeeds}, true), target);
    EXPECT_EQ(target.steps,
              QStringList({"begin", Header, "table F4 top 60 font 0", "table F2 top 1100 font 0", Footer,
                           "end", "begin", Header, "map frmCarTracker 50 80 950 1260", Footer, "end"}));
}

TEST(QuickPrintPlan, GroupedMapsShareAPageTheSecondFromMidPageOrBelowTheFirst)
{
    struct Case
    {
        int overrun;
        int secondTop;
        bool footer; // the second block leaves room for it
    } cases[] = {{0, 700, true},
                 {100, 760, false}}; // the first block ends at 660 (+ overrun); mid-page is 700
    for (const Case &c : cases) {
        RecordingPrintTarget target;
        target.mapOverrun = c.overrun;
        const QuickPrintResult result =
            RunQuickPrint(ticked({Item::BestLapMap, Item::BestSplitMap}, false, true), target);
        // Half a page less the offset and three heading lines: 700 - 40 - 60.
        QStringList expected{"begin", Header, "map BestLap 0 60 1000 600",
                             QStringLiteral("map BestSplits 0 %1 1000 600").arg(c.secondTop)};
        if (c.footer)
            expected << Footer;
        EXPECT_EQ(target.steps, expected + QStringList{"end"}) << c.overrun;
        EXPECT_EQ(result.printed, 2);
    }
}

TEST(QuickPrintPlan, UngroupedMapsPrintAPageEach)
{
    RecordingPrintTarget target;
    const QuickPrintResult result =
        RunQuickPrint(ticked({Item::BestLapMap, Item::BestSplitMap}, false), target);
    // A mapPage step stands for a whole page, so no begin, heading, footer or end surrounds it.
    EXPECT_EQ(target.steps, QStringList({"mapPage BestLap", "mapPage BestSplits"}));
    EXPECT_EQ(result.printed, 2);
}

TEST(QuickPrintPlan, CountsWhatWasPrinted)
{
    RecordingPrintTarget nothing;
    const QuickPrintResult none = RunQuickPrint(ticked({}, true, true), nothing);
    EXPECT_TRUE(nothing.steps.isEmpty());
    EXPECT_EQ(QuickPrintMessage(none.printed), QStringLiteral("0 Reports Printed."));

    const auto all = {Item::BestLaps, Item::BestSplits, Item::TrapSpeeds,
                      Item::LapTimes, Item::BestLapMap, Item::BestSplitMap};
    RecordingPrintTarget six;
    EXPECT_EQ(QuickPrintMessage(RunQuickPrint(ticked(all, true, true), six).printed),
              QStringLiteral("6 Reports Printed."));

    // A window that does not exist is left out and not counted.
    RecordingPrintTarget someMissing;
    someMissing.missing = {Item::BestSplits, Item::BestSplitMap};
    const QuickPrintResult four = RunQuickPrint(ticked(all, true, true), someMissing);
    EXPECT_EQ(four.printed, 4);
    EXPECT_EQ(four.skipped, QStringList({"F1", "BestSplits"}));
    EXPECT_FALSE(someMissing.steps.join(u'|').contains(QStringLiteral("F1")));
}

TEST(QuickPrintPlan, FontSizeTextOutsideTheListPrintsWithTheAutomaticSize)
{
    // Size 0 stands for the automatic size. A bad font text falls back to it and still prints,
    // whereas a bad copies text stops the print.
    const struct
    {
        const char *text;
        int size;
    } cases[] = {{"Auto", 0}, {"5", 5},    {"12", 12}, {"20", 20}, {"22", 0},
                 {"4", 0},    {"12.5", 0}, {"big", 0}, {"", 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(QuickPrintFontSize(QLatin1String(c.text)), c.size) << c.text;
        QuickPrintChoices choices = ticked({Item::BestLaps}, true);
        choices.fontSize = QLatin1String(c.text);
        RecordingPrintTarget target;
        RunQuickPrint(choices, target);
        EXPECT_EQ(target.steps[2], QStringLiteral("table F4 top 60 font %1").arg(c.size)) << c.text;
    }
}

TEST(QuickPrintPlan, CopiesThatAreNotAWholeNumberStopBeforeAnythingPrints)
{
    for (const char *text : {"two", "1.5", ""}) {
        QuickPrintChoices choices = ticked({Item::BestLaps}, true);
        choices.copies = QLatin1String(text);
        RecordingPrintTarget target;
        const QuickPrintResult result = RunQuickPrint(choices, target);
        EXPECT_FALSE(result.error.isEmpty()) << text;
        EXPECT_TRUE(target.steps.isEmpty()) << text;
        EXPECT_EQ(result.printed, 0);
    }
    QuickPrintChoices choices = ticked({Item::BestLaps}, true);
    choices.copies = QStringLiteral("3");
    RecordingPrintTarget target;
    RunQuickPrint(choices, target);
    EXPECT_EQ(target.copies, 3);
}

TEST(QuickPrintPlan, ASourceThatThrowsEndsTheOpenDocument)
{
    RecordingPrintTarget target;
    // F4 is already drawn when F1 throws. F4 stays in the count, the exception's text becomes the
    // error, no footer or map follows, and "end" still closes the document.
    target.throwing = {Item::BestSplits};
    const QuickPrintResult result =
        RunQuickPrint(ticked({Item::BestLaps, Item::BestSplits, Item::BestLapMap}, true), target);
    EXPECT_EQ(target.steps, QStringList({"begin", Header, "table F4 top 60 font 0", "end"}));
    EXPECT_EQ(result.error, QStringLiteral("table failed"));
    EXPECT_EQ(result.printed, 1);
}

} // namespace
