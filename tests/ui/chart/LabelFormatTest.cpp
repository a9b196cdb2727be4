/*
 * Checks how a label's number becomes text, and that sorting and renumbering a series moves each
 * label and colour along with its point. A series holds one format and each point only a number,
 * so the text is worked out from the two on request.
 */
#include "ChartFixtures.h"
#include "common/TimeText.h"

#include <gtest/gtest.h>
#include <type_traits>

TEST(LabelFormatTest, EachKindWritesItsText)
{
    // Fixes the decimal point and the colon, which the expected texts contain, whatever the
    // settings were before.
    const SeparatorsScope separators(u'.');
    const QStringList timelines{"SF", "T1", "T3"};
    // The lap-and-name format takes one number that carries both a lap and an index into the
    // names. With three names, index 2 gives T3, while index 5 is past the end and gives empty
    // text. A negative clock value counts back from midnight, so -0.25 is 18:00.
    const struct
    {
        LabelFormat format;
        double value;
        QString text;
    } cases[] = {
        {LabelFormat(), 12, ""},
        {LabelFormat::wholeNumber(), 12, "12"},
        {LabelFormat::wholeNumber(), 12.5, "12"}, // halves to even
        {LabelFormat::timeText(false, 3), 83.4567, "00:01:23.457"},
        {LabelFormat::timeText(true, 0), 3930, "1:05:30"},
        {LabelFormat::clockText("h:mm:ss"), 0.75, "18:00:00"},
        {LabelFormat::clockText("h:mm:ss"), 1.5 + 1.0 / 86400, "12:00:01"}, // whole days dropped
        {LabelFormat::clockText("hh:mm"), -0.25, "18:00"},
        {LabelFormat::textList(timelines), 1, "T1"},
        {LabelFormat::textList(timelines), 3, ""},
        {LabelFormat::lapAndName(timelines), LabelFormat::lapAndNameValue(12, 2), "12-T3"},
        {LabelFormat::lapAndName(timelines), LabelFormat::lapAndNameValue(0, 0), "0-SF"},
        {LabelFormat::lapAndName(timelines), LabelFormat::lapAndNameValue(4, 5), ""},
        {LabelFormat::fixedText(3, 2), 0.5314, "0.53"},
        {LabelFormat::fixedText(3, 2), 12.345, "12.30"}, // three digits, then two decimals
        {LabelFormat::wholeNumber(), std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.format.text(c.value), c.text) << int(c.format.kind()) << " " << c.value;
}

// Points keep a number for their label; the text is made when it is asked for.
TEST(LabelFormatTest, LongTimeTextSeriesHoldsNoStrings)
{
    static_assert(std::is_trivially_copyable_v<ChartPoint>, "a point holds no text");
    ChartSeries series = ChartSeries::ofKind(SeriesKind::Line);
    series.labels = LabelFormat::timeText(false, 3);
    for (int i = 0; i < 40000; ++i)
        series.add(i, 60 + i % 50, ChartDoc::SeriesColor, 54000 + i * 90.0);
    EXPECT_EQ(series.points.size() * sizeof(ChartPoint), 40000 * sizeof(ChartPoint));
    EXPECT_EQ(series.labelText(39999), SecondsToTimeText(54000 + 39999 * 90.0, false, 3));
}

TEST(LabelFormatTest, SortByYThenRenumberXKeepsEachPointsLabelAndColour)
{
    ChartSeries series = ChartSeries::ofKind(SeriesKind::Line);
    series.labels = LabelFormat::wholeNumber();
    const double times[] = {83.2, 81.9, 85.0, 81.9};
    for (int lap = 1; lap <= 4; ++lap)
        series.add(lap, times[lap - 1], lap == 3 ? 0x0000FFFF : ChartDoc::SeriesColor, lap);

    // Sorting reorders whole points and renumbering then sets x to 0, 1, 2, 3. The times order as
    // 81.9 (lap 2), 81.9 (lap 4), 83.2 (lap 1), 85.0 (lap 3), so the coloured lap 3 ends last.
    SortByY(series);
    RenumberX(series);
    QStringList labels;
    for (int i = 0; i < series.count(); ++i) {
        EXPECT_EQ(series.points[i].x, i);
        labels << series.labelText(i);
    }
    EXPECT_EQ(labels, QStringList({"2", "4", "1", "3"})); // equal times keep their order
    EXPECT_EQ(series.points[3].color, 0x0000FFFF);

    // Descending order brings the slowest time, 85.0 of lap 3, to the front.
    SortByY(series, true);
    EXPECT_EQ(series.labelText(0), "3");
}
