/*
 * Checks which time card columns are visible and how wide they are for a given set of options.
 * TimeCardColumnWidth returns 0 for a hidden column and otherwise a width measured from a sample
 * text, while TimeCardSectionShown decides from the section type alone whether a section appears.
 * Fixed text metrics keep the expected widths independent of installed fonts.
 */
#include "windows/laps/TimeCardColumns.h"

#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

// 7 pixels a character: "000" is 31 wide, "000.0000" 66, "00:00:00.000" 94, twelve X 94, fifteen X 115.
const FixedTextMetrics metrics;

struct WidthCase
{
    const char *title;
    const char *field;
    // Empty for a column that is not a track section; otherwise the section's type letters.
    std::optional<QString> sectionType;
    TimeCardColumnOptions options;
    // Expected pixels, 7 for each sample character plus 10: one character gives 17, two give 24
    // and eight give 66. Zero means hidden.
    int width;
};

// Starts from the default options and lets the callback change a few. The parameter is a plain
// function pointer, so a lambda passed here cannot capture anything.
TimeCardColumnOptions with(void (*set)(TimeCardColumnOptions &))
{
    TimeCardColumnOptions options;
    set(options);
    return options;
}

} // namespace

TEST(TimeCardColumnsTest, ColumnsFollowTheSectionKindsAndOptions)
{
    const TimeCardColumnOptions standard;
    const auto pits = with([](TimeCardColumnOptions &o) { o.pitSections = true; });
    const auto seen = with([](TimeCardColumnOptions &o) {
        o.pushToPassSeen = true;
        o.tyreTypeSeen = true;
    });
    const auto weather = with([](TimeCardColumnOptions &o) { o.weather = true; });
    const auto engineAndTeam = with([](TimeCardColumnOptions &o) { o.engine = o.team = true; });
    // Section S1 shows by default while SP1 needs pit sections, which leave S1 in place. P2P_OT
    // stays hidden even when push-to-pass was seen.
    const WidthCase cases[] = {
        {"Lap", "Lap", {}, standard, 31},
        {"Status", "Status", {}, standard, 31},
        {"S1", "S1", QStringLiteral("S"), standard, 66},
        {"SP1", "SP1", QStringLiteral("SP"), standard, 0},
        {"SP1", "SP1", QStringLiteral("SP"), pits, 66},
        {"S1", "S1", QStringLiteral("S"), pits, 66},
        {"T1", "T1", QStringLiteral("T"), standard, 0},
        {"PSTOPTIME", "PSTOPTIME", {}, standard, 0},
        {"OT_Remain", "OT_Remain", {}, standard, 0},
        {"OT_Used", "OT_Used", {}, seen, 24},
        {"P2P_OT", "P2P_OT", {}, seen, 0},
        {"Tire", "Tire", {}, standard, 0},
        {"Tire", "Tire", {}, seen, 17},
        {"Ambient", "Ambient", {}, standard, 0},
        {"WindChill", "WindChill", {}, standard, 0},
        {"Pressure", "Pressure", {}, weather, 66},
        {"Engine", "Engine", {}, standard, 0},
        {"Team", "Team", {}, engineAndTeam, 94},
        {"ElapsedTime", "ElapsedTime", {}, standard, 94},
        {"TOD", "TOD", {}, standard, 94},
        {"Driver", "Driver", {}, standard, 115},
        {"LapTime", "LapTime", {}, standard, 66},
    };
    for (const WidthCase &c : cases)
        EXPECT_EQ(TimeCardColumnWidth(QString::fromLatin1(c.title), QString::fromLatin1(c.field),
                                      c.sectionType, c.options, metrics),
                  c.width)
            << c.title << ' ' << c.sectionType.value_or(QString()).toStdString();
}

TEST(TimeCardColumnsTest, ASectionShowsWhenOneOfItsKindsIsChecked)
{
    // Track sections are switched off as well, because they are on by default and type S would
    // otherwise still show.
    const auto logical = with([](TimeCardColumnOptions &o) {
        o.trackSections = false;
        o.logicalSections = true;
    });
    EXPECT_TRUE(TimeCardSectionShown(QStringLiteral("L"), logical));
    EXPECT_FALSE(TimeCardSectionShown(QStringLiteral("LP"), logical));
    EXPECT_FALSE(TimeCardSectionShown(QStringLiteral("S"), logical));
    const auto custom = with([](TimeCardColumnOptions &o) { o.customSections = true; });
    EXPECT_TRUE(TimeCardSectionShown(QStringLiteral("CP"), custom));
    const auto intermediate = with([](TimeCardColumnOptions &o) { o.intermediateSections = true; });
    EXPECT_TRUE(TimeCardSectionShown(QStringLiteral("IP"), intermediate));
}
