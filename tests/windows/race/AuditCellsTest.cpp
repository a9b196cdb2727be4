/*
 * Checks how an audit row becomes styled cells, how the selection caption is worded and how the
 * columns start out. The cell test takes the sample from row, lets a case change it or the paint
 * settings, and passes both with a column to StyleAuditCell, which fills in the CellStyle.
 * Expected times go through withSeparator, because the decimal separator comes from the format
 * settings.
 */
#include "windows/race/AuditCells.h"

#include "platform/FormatSettings.h"
#include "windows/race/TimelineMonitor.h"

#include <gtest/gtest.h>

namespace {

// The time of day is 3600000 + 120000 + 3500 = 3723500 ms, or 1:02:03.500. The section time is not
// set, which the case for a missing one relies on.
AuditRow row()
{
    AuditRow row;
    row.tod = 3723500;
    row.elapsed = 3600000;
    row.car = QStringLiteral("7");
    row.lap = 12;
    row.line = QStringLiteral("SF");
    row.delta = 1500;
    row.flag = QStringLiteral("G");
    return row;
}

QString withSeparator(QString text)
{
    return text.replace(u'.', FormatSettings::decimalSeparator());
}

} // namespace

// Each cell as a monitor draws it: times as compact clock text in the session's ticks, the flag and a pit
// line in their colours, the double-clicked car in the team colour (white text on blue), every text readable
// on its background, an unknown section time empty.
TEST(AuditCellsTest, CellsShowTimesFlagsPitLinesAndTheSelectedCar)
{
    // Each case names a column, an optional change to the sample and the look it expects; cases
    // without an alignment expect centred text.
    const struct
    {
        const char *name;
        AuditColumn column;
        std::function<void(AuditRow &, AuditPaint &)> change;
        TColor brush;
        QString text;
        Qt::Alignment alignment = Qt::AlignCenter;
    } cases[] = {
        {"time of day",
         AuditColumn::TOD,
         {},
         clWhite,
         withSeparator(QStringLiteral("1:02:03.500")),
         Qt::AlignRight | Qt::AlignVCenter},
        {"ten ticks per ms", AuditColumn::Delta,
         [](AuditRow &r, AuditPaint &p) { r.delta = 15000, p.ticksPerMs = 10; }, clWhite,
         withSeparator(QStringLiteral("1.500")), Qt::AlignRight | Qt::AlignVCenter},
        {"no section time",
         AuditColumn::SectionTime,
         {},
         clWhite,
         QString(),
         Qt::AlignRight | Qt::AlignVCenter},
        {"green", AuditColumn::Flag, {}, clLime, QStringLiteral("G")},
        {"yellow", AuditColumn::Flag, [](AuditRow &r, AuditPaint &) { r.flag = QStringLiteral("Y"); },
         clYellow, QStringLiteral("Y")},
        {"chequered", AuditColumn::Flag, [](AuditRow &r, AuditPaint &) { r.flag = QStringLiteral("K"); },
         clBlack, QStringLiteral("K")},
        {"pit line", AuditColumn::Line, [](AuditRow &r, AuditPaint &) { r.line = QStringLiteral("PIN"); },
         clRed, QStringLiteral("PIN")},
        {"track line", AuditColumn::Line, {}, clWhite, QStringLiteral("SF")},
        {"selected car", AuditColumn::Car,
         [](AuditRow &, AuditPaint &p) { p.selectedCar = QStringLiteral("7"); }, clBlue, QStringLiteral("7")},
        {"other car", AuditColumn::Lap,
         [](AuditRow &, AuditPaint &p) { p.selectedCar = QStringLiteral("8"); }, clWhite,
         QStringLiteral("12")},
    };
    for (const auto &c : cases) {
        AuditRow audited = row();
        AuditPaint paint;
        // Calling an empty std::function throws, so cases that change nothing skip the call.
        if (c.change)
            c.change(audited, paint);
        CellStyle style;
        // Starting from a text shows that a missing section time clears the cell and does not just
        // leave it untouched.
        style.text = QStringLiteral("raw");
        StyleAuditCell(audited, c.column, paint, style);
        EXPECT_EQ(style.brush, c.brush) << c.name;
        EXPECT_EQ(style.text, c.text) << c.name;
        EXPECT_EQ(style.alignment, c.alignment) << c.name;
        // The font colour only has to differ from the background here; the chequered flag's white
        // on black is checked below.
        EXPECT_NE(style.font, style.brush) << c.name;
    }
    CellStyle chequered;
    AuditRow finish = row();
    finish.flag = QStringLiteral("K");
    StyleAuditCell(finish, AuditColumn::Flag, {}, chequered);
    EXPECT_EQ(chequered.font, clWhite);
}

TEST(AuditCellsTest, TheCaptionNamesTheCarTheElapsedTimeAndTheTimeOfDay)
{
    // The time of day is the elapsed time plus the third argument: 3600000 + 7200000 is
    // 3:00:00.000.
    EXPECT_EQ(AuditSelectionCaption(QStringLiteral("12"), 3600000, 7200000, 1),
              withSeparator(QStringLiteral("Time Line Audit: #12 at 1:00:00.000 [TOD: 3:00:00.000]")));
    // At ten ticks per millisecond, 36000000 is again one hour.
    EXPECT_EQ(AuditSelectionCaption(QStringLiteral("12"), 36000000, 0, 10),
              withSeparator(QStringLiteral("Time Line Audit: #12 at 1:00:00.000 [TOD: 1:00:00.000]")));
}

TEST(AuditCellsTest, TheElapsedTimeColumnStartsHidden)
{
    const DataGridColumns columns = DefaultAuditColumns();
    // Ends the test on a mismatch, so that the casts below stay within the enum.
    ASSERT_EQ(columns.size(), int(AuditColumn::ColumnCount));
    for (int column = 0; column < columns.size(); ++column) {
        EXPECT_EQ(columns[column].field, AuditFieldName(AuditColumn(column)));
        // The name is put in lower case to check that the lookup does not depend on its spelling
        // in capitals.
        EXPECT_EQ(AuditColumnOf(columns[column].field.toLower()), AuditColumn(column));
        EXPECT_EQ(columns[column].isHidden(), AuditColumn(column) == AuditColumn::ElapsedTime);
    }
}
