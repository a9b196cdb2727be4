/*
 * Checks the brush, font colour and text that TimeCardCellStyle returns for one cell of a time
 * card. Both tests start from the paint data built by paint() and run a table of cases through the
 * function: the first covers row shading, flag letters and the fastest lap, the second how a float
 * turns into a time, a speed or a converted quantity. Each case's name or field is printed on
 * failure, since all cases share the same expectations.
 */
#include "windows/laps/TimeCardCellStyle.h"

#include <gtest/gtest.h>

namespace {

const TColor Window = 0xEEEEEE;
const TColor Shaded = 0xDDDDDD;

// Car 12 has its fastest lap on lap 4; car 9 is unknown.
TimeCardPaint paint()
{
    TimeCardPaint p;
    p.lap.settings.gridColor = Window;
    p.lap.settings.shadedRowColor = Shaded;
    p.lap.settings.gridFontColor = clBlack;
    TCompetitorInfo car;
    car.Number = QStringLiteral("12");
    car.FastLap = 4;
    p.lap.cars.append(car);
    // Has to follow the append, so that the index covers car 12 when its fastest lap is looked up.
    p.lap.indexCars();
    p.decimals = 3;
    p.trackLength = 2.0;
    return p;
}

struct StyleCase
{
    const char *name;
    int row;
    const char *field;
    ResultTable::FieldType type;
    QVariant value;
    // The lap number of the cell's row, matched against the car's FastLap of 4; the other cases
    // use lap 2 to stay clear of it.
    QVariant lap;
    TColor brush;
    TColor font;
    QString text;
};

} // namespace

TEST(TimeCardCellStyleTest, RowsLettersAndFastLapsAreColoured)
{
    const TimeCardPaint p = paint();
    const QVariant lap2(2);
    const StyleCase cases[] = {
        {"odd row", 1, "Driver", ResultTable::Text, QStringLiteral("Ann"), lap2, Window, clBlack, "Ann"},
        {"even row", 2, "Driver", ResultTable::Text, QStringLiteral("Ann"), lap2, Shaded, clBlack, "Ann"},
        {"fast lap", 2, "Lap", ResultTable::Integer, 4, 4, clLime, clBlack, "4"},
        {"green", 1, "Flag", ResultTable::Text, QStringLiteral("G"), lap2, clLime, clBlack, "G"},
        {"yellow flag", 1, "Flag", ResultTable::Text, QStringLiteral("Y"), lap2, clYellow, clBlack, "Y"},
        {"red flag", 1, "Flag", ResultTable::Text, QStringLiteral("R"), lap2, clRed, clWhite, "R"},
        {"black flag", 1, "Flag", ResultTable::Text, QStringLiteral("K"), lap2, clBlack, clWhite, "K"},
        {"pit status", 1, "Status", ResultTable::Text, QStringLiteral("P"), lap2, Window, 0x8B, "P"},
        {"empty text", 1, "Gap", ResultTable::Text, QVariant(), lap2, Window, clBlack, " "},
        {"tow lap", 1, "TowLap", ResultTable::Boolean, true, lap2, Window, clBlack, ""},
    };
    for (const StyleCase &c : cases) {
        // The car number is passed with a trailing blank, yet the fast lap case still has to find
        // car 12. That case also sits on even row 2, so lime has to win over the shaded colour.
        const CellStyle style = TimeCardCellStyle(c.row, QString::fromLatin1(c.field), c.type, c.value,
                                                  QStringLiteral("12 "), c.lap, p);
        EXPECT_EQ(style.brush, c.brush) << c.name;
        EXPECT_EQ(style.font, c.font) << c.name;
        EXPECT_EQ(style.text, c.text) << c.name;
    }
    // An unknown car has no fastest lap.
    EXPECT_EQ(TimeCardCellStyle(1, "Lap", ResultTable::Integer, 4, QStringLiteral("9"), 4, p).brush, Window);
}

TEST(TimeCardCellStyleTest, FloatsAreTimesOrNumbersByFieldAndOptions)
{
    TimeCardPaint minutes = paint();
    TimeCardPaint seconds = paint();
    seconds.showMinutes = false;
    TimeCardPaint mpg = paint();
    mpg.mpg = true;
    // Copied from mpg, so both flags are set and fuel per lap becomes litres per 100 km.
    TimeCardPaint litres = mpg;
    litres.metric = true;
    struct FloatCase
    {
        const char *field;
        double value;
        const TimeCardPaint *paint;
        const char *text;
    };
    // With showMinutes off, LapTime drops its minutes but ElapsedTime and TOD keep them: 3690.5 s
    // is 1 h, 1 min and 30.5 s. Half a gallon over the 2-mile track is 2.0 / 0.5 = 4 miles per
    // gallon, or 235.215 / 4 = 58.804 in metric. A lap time of zero gives an empty text.
    const FloatCase cases[] = {
        {"LapTime", 90.5, &minutes, "1:30.500"},
        {"LapTime", 90.5, &seconds, "90.500"},
        {"ElapsedTime", 3690.5, &seconds, "1:01:30.500"},
        {"TOD", 90.5, &seconds, "1:30.500"},
        {"T1", 201.25, &minutes, "201.250"},
        {"SP3", 12.5, &minutes, "12.500"},
        {"Speed", 120.5, &minutes, "120.500"},
        {"LapTime", 0.0, &minutes, ""},
        {"LapFuelUsed", 0.5, &mpg, "4.000"},
        {"LapFuelUsed", 0.5, &litres, "58.804"},
        {"LapFuelUsed", 0.5, &minutes, "0.500"},
        {"FuelUsed", 2.0, &litres, "7.571"},
        {"Pressure", 29.921, &seconds, "29.92"},
        {"WindSpeed", 12.6, &seconds, "13"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(TimeCardCellStyle(1, QString::fromLatin1(c.field), ResultTable::Float, c.value,
                                    QStringLiteral("12"), 2, *c.paint)
                      .text,
                  QString::fromLatin1(c.text))
            << c.field << ' ' << c.value;
}
