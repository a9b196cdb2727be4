/*
 * Checks the widths and the look of the pit stop table's columns. The width test hands a small
 * track, a set of options and a fixed text measure to PitStopColumnWidth and compares pixels. The
 * cell tests share one car and one group of paint settings; a test changes these before it asks
 * PitStopCellStyle for brush, font and text, so earlier changes in a test carry into its later
 * checks.
 */
#include "windows/strategy/PitStopColumns.h"

#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"
#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

TTrackData sections(std::initializer_list<std::pair<const char *, const char *>> list)
{
    TTrackData track;
    for (const auto &[name, kind] : list) {
        TSectionData section;
        section.Name = QString::fromLatin1(name);
        section.Type = QString::fromLatin1(kind);
        track.SectionList.append(section);
    }
    return track;
}

// Switches on all seven items and clears the one `off` points to; null leaves them all on. The
// values go by position, so a member added to the options needs its own value here.
PitStopColumnOptions allBut(bool PitStopColumnOptions::*off)
{
    PitStopColumnOptions options{true, true, true, true, true, true, true};
    if (off)
        options.*off = false;
    return options;
}

} // namespace

TEST(PitStopColumnsTest, WidthsFollowTheItemsAndTheSectionKinds)
{
    const TTrackData track = sections(
        {{"S1", "S"}, {"L1", "L"}, {"P1", "P"}, {"SI", "SI"}, {"TP", "TP"}, {"T1", "T"}, {"C1", "C"}});
    const FixedTextMetrics metrics(7);
    const int number = 8 * 7 + 10;
    // A width of 0 hides the column. A number column is eight characters of 7 pixels plus 10, so
    // 66. IN-SI disappears when either physicalSections or intermediateSections is off, whereas
    // IN-TP keeps its 66 pixels without physicalSections, and STOPTIME goes with the logical
    // sections.
    const struct
    {
        const char *field;
        bool PitStopColumnOptions::*off;
        int width;
    } cases[] = {
        {"Engine", &PitStopColumnOptions::engine, 0},
        {"Engine", nullptr, number},
        {"IN-S1", &PitStopColumnOptions::engine, number},
        {"Lap", nullptr, 3 * 7 + 10},
        {"TOD", nullptr, 13 * 7 + 10},
        {"Driver", nullptr, 17 * 7 + 10},
        {"PitStopTime", nullptr, 11 * 7 + 10}, // its title whole
        {"InRank", nullptr, 6 * 7 + 10},
        {"OutRank", nullptr, 7 * 7 + 10},
        {"Pit+2", &PitStopColumnOptions::postPitLaps, 0},
        {"Pit-2", &PitStopColumnOptions::postPitLaps, number},
        {"Pit-2", &PitStopColumnOptions::prePitLaps, 0},
        {"STOPTIME", &PitStopColumnOptions::logicalSections, 0},
        {"IN-L1", &PitStopColumnOptions::logicalSections, 0},
        {"OUT-P1", &PitStopColumnOptions::logicalSections, 0},
        {"OUT-S1", &PitStopColumnOptions::logicalSections, number},
        {"IN-SI", &PitStopColumnOptions::physicalSections, 0},
        {"IN-SI", &PitStopColumnOptions::intermediateSections, 0},
        {"IN-TP", &PitStopColumnOptions::physicalSections, number},
        {"T1", &PitStopColumnOptions::physicalSections, 0},
        {"OUT-C1", &PitStopColumnOptions::customSections, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PitStopColumnWidth(QString::fromLatin1(c.field), allBut(c.off), track, metrics), c.width)
            << c.field;
}

namespace {

class PitStopCellTest : public ::testing::Test
{
protected:
    PitStopCellTest()
    {
        paint.windowColor = clWhite;
        paint.shadedRowColor = 0xEEEEEE;
        paint.teamCarColor = 0x00CCFF;
        paint.highlightColor = 0xCCFFCC;
        paint.defaultCarColor = 0x808080;
        paint.alternateTireColor = 0x0080FF;
        // The lane limits are in milliseconds but the PitLane cell value is in seconds, so 60000
        // here is compared with 60.0 in the cases.
        paint.minimumRequiredPitTime = 60000;
        paint.pitBoxToPitOutTime = 10000;
        paint.decimals = 3;
        car.Number = QStringLiteral("7");
        car.CarColor = 0x400000;
        car.PenColor = clBlack;
    }

    CellStyle style(const char *field, ResultTable::FieldType type, const QVariant &value, int row = 1) const
    {
        return PitStopCellStyle(QString::fromLatin1(field), type, value, row, &car, paint);
    }

    PitStopPaint paint;
    TCompetitorInfo car;
};

} // namespace

TEST_F(PitStopCellTest, PitLaneThresholds)
{
    // With a minimum of 60 s and 10 s from box to pit-out, 49.0 s lies under 50 s and is red,
    // 59.999 s lies between 50 and 60 s and is yellow, and 60.0 s meets the minimum.
    const struct
    {
        double seconds;
        qint64 minimum;
        TColor brush, font;
    } cases[] = {
        {60.0, 60000, clWhite, clBlack},
        {59.999, 60000, clYellow, clBlack},
        {49.0, 60000, clRed, clWhite},
        {40.0, 0, 0x400000, clWhite}, // no minimum: the car's row colours (contrast-corrected)
    };
    // Car colours are on for the whole table of cases, so the first three also show that a set
    // minimum wins over them.
    paint.carColorRows = true;
    for (const auto &c : cases) {
        paint.minimumRequiredPitTime = c.minimum;
        const CellStyle cell = style("PitLane", ResultTable::Float, c.seconds);
        EXPECT_EQ(cell.brush, c.brush) << c.seconds;
        EXPECT_EQ(cell.font, c.font) << c.seconds;
    }
}

TEST_F(PitStopCellTest, TyreFlagAndCarColours)
{
    EXPECT_EQ(style("Tire", ResultTable::Text, QStringLiteral("AW")).brush, paint.alternateTireColor);
    const CellStyle primary = style("Tire", ResultTable::Text, QStringLiteral("G"));
    EXPECT_EQ(primary.brush, clBlack) << "a tyre letter is no flag";
    EXPECT_EQ(primary.font, clWhite);

    paint.followedCars = QStringLiteral("7,9");
    EXPECT_EQ(style("Car", ResultTable::Text, QStringLiteral("7")).brush, paint.teamCarColor);
    const CellStyle yellow = style("Flag", ResultTable::Text, QStringLiteral("Y"));
    EXPECT_EQ(yellow.brush, clYellow);
    EXPECT_EQ(yellow.font, clBlack);

    paint.followedCars.clear();
    paint.carColorRows = true;
    const CellStyle dark = style("Driver", ResultTable::Text, QStringLiteral("Smith"));
    EXPECT_EQ(dark.brush, car.CarColor);
    EXPECT_EQ(dark.font, clWhite) << "black text on a dark car colour";
    // A car that still has the default colour does not tint its row: even with carColorRows on,
    // row 2 falls back to the shading.
    car.CarColor = paint.defaultCarColor;
    car.PenColor = 0;
    EXPECT_EQ(style("Driver", ResultTable::Text, QStringLiteral("Smith"), 2).brush, paint.shadedRowColor);
}

TEST_F(PitStopCellTest, TextsByType)
{
    paint.showMinutes = false;
    // A lap time of 0 shows empty, like a null. FuelUsed has two decimals although paint.decimals
    // is 3, and TOD is split into hours and minutes although showMinutes is false: 3723.5 s is 1 h
    // 2 min 3.5 s. A null text gives one space.
    const struct
    {
        const char *field;
        ResultTable::FieldType type;
        QVariant value;
        const char *text;
    } cases[] = {
        {"InLap", ResultTable::Float, 0.0, ""},
        {"InLap", ResultTable::Float, QVariant(), ""},
        {"InLap", ResultTable::Float, 83.4567, "83.457"},
        {"FuelUsed", ResultTable::Float, 3.456, "3.46"},
        {"TOD", ResultTable::Float, 3723.5, "1:02:03.500"},
        {"Lap", ResultTable::Integer, 12, "12"},
        {"Driver", ResultTable::Text, QVariant(), " "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(style(c.field, c.type, c.value).text, QString::fromLatin1(c.text)) << c.field;
}
