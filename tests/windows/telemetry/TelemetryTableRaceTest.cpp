/*
 * Decodes the demo race up to its middle sample line and checks the telemetry table at that
 * moment, once by its cell texts and once by the pixels it paints. DecodeHalfTheDemoRace() fills
 * the shared model and returns each car's last raw line as the expected values. The table is then
 * built on a main window, shown offscreen and filled by updateTelemetry(). The settings folder,
 * dialogs and decoder are declared before the windows, so they outlive them.
 */
#include "common/Colors.h"
#include "feed/DecoderFixture.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorOrder.h"
#include "session/ModelSettings.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"
#include "ui/widgets/StringGridView.h"
#include "windows/telemetry/TfrmTelemetryTable.h"

#include <QHash>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fields of the simulator's `$P` line.
enum SampleField {
    // Positions after the line is split at byte 0xA6, with the tag as field 0. The enum is
    // unscoped so that its names can index the field list directly.
    Number = 1,
    Speed = 4,
    Rpm = 5,
    Gear = 6,
    PressureFL = 10,
    ServerStatus = 28,
    Latitude = 35
};

// The demo race decoded up to its middle `$P` line; the last sample line of each telemetry car.
QHash<QString, QList<QByteArray>> DecodeHalfTheDemoRace(DecoderFixture &decoder)
{
    // Set before the first line, so that the whole race is decoded with the same option.
    decoder.gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    // Counts down to the middle line: 9 sample lines give 4. With fewer than two the count starts
    // at 0, is never 0 after a decrement, and the whole log is decoded.
    qsizetype left =
        std::count_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("$P"); }) / 2;
    QHash<QString, QList<QByteArray>> lastSample;
    for (const QByteArray &line : lines) {
        decoder.process(line);
        if (line.startsWith("$P")) {
            const QList<QByteArray> fields = line.split('\xa6');
            // A later line replaces the earlier one, so each car ends up with its newest sample.
            lastSample[QString::fromLatin1(fields[Number])] = fields;
            // The line has already been decoded and stored, so the model and the returned samples
            // stand at the same moment.
            if (--left == 0)
                break;
        }
    }
    UpdateClassRank();
    return lastSample;
}

} // namespace

// The demo race decoded up to its middle `$P` line: each telemetry car's row holds its last sample, the
// timing system's own telemetry ("7") in figures, the other source as "-".
TEST(TelemetryTableRaceTest, EachTelemetryCarsRowHoldsItsLastSample)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    DecoderFixture decoder;
    const QHash<QString, QList<QByteArray>> lastSample = DecodeHalfTheDemoRace(decoder);
    ASSERT_EQ(lastSample.size(), 2);

    TfrmMain main;
    TfrmTelemetryTable table(main);
    // Lets show() lay the table out without a window appearing on the screen.
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.show();
    table.updateTelemetry();
    const GridModel &grid = table.grid();
    const auto column = [&](const char *title) { return grid.findTitle(QString::fromLatin1(title)); };
    bool sawTimingTelemetry = false;
    // Row 0 holds the titles, and the last row is left out as well.
    for (int row = 1; row < grid.rowCount() - 1; ++row) {
        const auto sample = lastSample.constFind(grid.cell(column("Car"), row));
        // A car that sent no sample line has nothing to compare with.
        if (sample == lastSample.constEnd())
            continue;
        const QList<QByteArray> &fields = *sample;
        const auto value = [&](SampleField field, int decimals) {
            // Rounds the raw field as the cell does: with 0 decimals, 213.6 becomes "214".
            return QString::number(fields[field].toDouble(), 'f', decimals);
        };
        if (fields[ServerStatus] != "7") {
            EXPECT_EQ(grid.cell(column("Speed"), row), QStringLiteral("-"));
            continue;
        }
        // Remembers that figures were really compared; without it the test would pass if every row
        // were skipped or held "-".
        sawTimingTelemetry = true;
        EXPECT_EQ(grid.cell(column("Speed"), row), value(Speed, 0));
        EXPECT_EQ(grid.cell(column("RPM"), row), value(Rpm, 0));
        EXPECT_EQ(grid.cell(column("Gear"), row), value(Gear, 0));
        EXPECT_EQ(grid.cell(column("Lat"), row), value(Latitude, 7));
        EXPECT_FALSE(grid.cell(column("Freq."), row).isEmpty());
        // The simulator sends tyre pressures in bar, as the model and the limits hold them.
        const double pressure = fields[PressureFL].toDouble();
        // These bounds check the unit of the logged field itself and not a cell of the table.
        EXPECT_GT(pressure, 1.4);
        EXPECT_LT(pressure, 2.3);
    }
    EXPECT_TRUE(sawTimingTelemetry);
}

// The table at mid-race drawn offscreen into a picture in the build folder: throttle bars, shaded rows and
// the team car's colour as the settings give them.
TEST(TelemetryTableRaceTest, PaintsBarsShadedRowsAndTheTeamCar)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    DecoderFixture decoder;
    const QHash<QString, QList<QByteArray>> lastSample = DecodeHalfTheDemoRace(decoder);

    TfrmMain main;
    TfrmTelemetryTable table(main);
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.resize(1400, 500);
    table.show();
    table.updateTelemetry();
    const GridModel &grid = table.grid();
    // Rows 1 to 3 are sampled below, and the last row is not one of them, so at least five are
    // needed.
    ASSERT_GT(grid.rowCount(), 4);
    const int carColumn = grid.findTitle(QStringLiteral("Car"));
    const int throttleColumn = grid.findTitle(QStringLiteral("Throttle"));
    const int plainColumn = grid.findTitle(QStringLiteral("P"));
    int throttleRow = -1;
    // Takes the first row with a throttle of 10 or more, so that the bar reaches the pixel sampled
    // near the cell's left edge. A "-" converts to 0 and is passed over.
    for (int row = 1; row < grid.rowCount() - 1 && throttleRow < 0; ++row)
        if (grid.cell(throttleColumn, row).toDouble() >= 10)
            throttleRow = row;
    ASSERT_GT(throttleRow, 0) << "no telemetry car on the throttle";

    // The settings change after the table was first filled, so it is updated again before the
    // picture is taken.
    TeamCarColor = 0x00A5FF;
    ShadedRowColor = 0xE0E0E0;
    RowsToShade = 1;
    FollowedCars = grid.cell(carColumn, 1);
    table.updateTelemetry();
    StringGridView &view = table.gridView();
    // The viewport alone is grabbed, because visualRect() gives its positions relative to it; a
    // picture of the whole table would be shifted by the headers.
    const QImage shot = view.viewport()->grab().toImage();
    EXPECT_TRUE(SaveScreenshot(table, QStringLiteral("telemetry-table-mid-race.png")));
    const auto pixel = [&](int column, int row, int dx) {
        // The view has no row for the titles, so grid row 1 is view row 0.
        const QRect cell = view.visualRect(view.model()->index(row - 1, column));
        return ColorValue(shot.pixelColor(cell.left() + dx, cell.center().y()));
    };
    const TColor bar = pixel(throttleColumn, throttleRow, 2);
    // Either bar colour will do; the point is that the bar is painted at all.
    EXPECT_TRUE(bar == clLime || bar == clGreen) << bar;
    // With one row shaded at a time, row 2 is shaded and row 3 stays white. Row 1 has the followed
    // car, whose own cell takes the team colour.
    EXPECT_EQ(pixel(carColumn, 1, 1), TeamCarColor);
    EXPECT_EQ(pixel(plainColumn, 2, 1), ShadedRowColor);
    EXPECT_EQ(pixel(plainColumn, 3, 1), clWhite);
}
