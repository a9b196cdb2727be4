#include "feed/DecoderFixture.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorOrder.h"
#include "support/RecordedFeed.h"
#include "windows/telemetry/TfrmTelemetryTable.h"

#include <QHash>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fields of the simulator's `$P` line.
enum SampleField {
    Number = 1,
    Speed = 4,
    Rpm = 5,
    Gear = 6,
    PressureFL = 10,
    ServerStatus = 28,
    Latitude = 35
};

} // namespace

// The demo race decoded up to its middle `$P` line: each telemetry car's row holds its last sample, the
// timing system's own telemetry ("7") in figures, the other source as "-".
TEST(TelemetryTableRaceTest, EachTelemetryCarsRowHoldsItsLastSample)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    DecoderFixture decoder;
    decoder.gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    qsizetype left =
        std::count_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("$P"); }) / 2;
    ASSERT_GT(left, 10);
    QHash<QString, QList<QByteArray>> lastSample;
    for (const QByteArray &line : lines) {
        decoder.process(line);
        if (line.startsWith("$P")) {
            const QList<QByteArray> fields = line.split('\xa6');
            lastSample[QString::fromLatin1(fields[Number])] = fields;
            if (--left == 0)
                break;
        }
    }
    UpdateClassRank();
    ASSERT_EQ(lastSample.size(), 2);

    TfrmMain main;
    TfrmTelemetryTable table(main);
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.show();
    table.updateTelemetry();
    const GridModel &grid = table.grid();
    const auto column = [&](const char *title) { return grid.findTitle(QString::fromLatin1(title)); };
    bool sawTimingTelemetry = false;
    for (int row = 1; row < grid.rowCount() - 1; ++row) {
        const auto sample = lastSample.constFind(grid.cell(column("Car"), row));
        if (sample == lastSample.constEnd())
            continue;
        const QList<QByteArray> &fields = *sample;
        const auto value = [&](SampleField field, int decimals) {
            return QString::number(fields[field].toDouble(), 'f', decimals);
        };
        if (fields[ServerStatus] != "7") {
            EXPECT_EQ(grid.cell(column("Speed"), row), QStringLiteral("-"));
            continue;
        }
        sawTimingTelemetry = true;
        EXPECT_EQ(grid.cell(column("Speed"), row), value(Speed, 0));
        EXPECT_EQ(grid.cell(column("RPM"), row), value(Rpm, 0));
        EXPECT_EQ(grid.cell(column("Gear"), row), value(Gear, 0));
        EXPECT_EQ(grid.cell(column("Lat"), row), value(Latitude, 7));
        EXPECT_FALSE(grid.cell(column("Freq."), row).isEmpty());
        // The simulator sends tyre pressures in bar, as the model and the limits hold them.
        const double pressure = fields[PressureFL].toDouble();
        EXPECT_GT(pressure, 1.4);
        EXPECT_LT(pressure, 2.3);
    }
    EXPECT_TRUE(sawTimingTelemetry);
}
