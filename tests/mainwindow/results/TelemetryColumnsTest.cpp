/*
 * Checks how telemetry fields are printed: their decimals, units and texts for missing data. The
 * sample rate depends on the time since the first sample, so its test replaces the clock with one
 * it can advance by hand.
 */
#include "ColumnWriterFixture.h"

#include "common/DateTimeValue.h"
#include "mainwindow/results/TelemetryColumns.h"
#include "platform/Clock.h"

class TelemetryColumnsTest : public ColumnWriterFixture
{
protected:
    void TearDown() override
    {
        // The manual clock is a local of its test, so the system clock is put back before later
        // tests can read the rate.
        SetTelemetryRateClock(Clock::system());
        ColumnWriterFixture::TearDown();
    }
};

TEST_F(TelemetryColumnsTest, ValuesAsTheyStand)
{
    // A car that never sent telemetry.
    for (const char *code : {"TeleSpeed", "TeleRPM", "TeleGear", "TeleThrottle", "TeleBrake", "TeleMaxRPM"})
        EXPECT_EQ(write(code), "0") << code;
    EXPECT_EQ(write("TeleTire"), "");
    EXPECT_EQ(write("TeleFreq"), "0.0");

    TTelemetryData &t = car.Telemetry;
    t.Speed = 187.6;
    t.Gear = 4;
    t.Steering = -12.34567;
    t.MaxSpeed = 201.2346;
    t.GPSLatitude = 39.7950001;
    t.GPSLongitude = -86.2345678;
    t.GPSAltitude = 220.456;
    t.TyreType = QStringLiteral("Alt");
    EXPECT_EQ(write("TeleSpeed"), "188");
    EXPECT_EQ(write("TeleGear"), "4");
    EXPECT_EQ(write("TeleSteering"), "-12.346");
    EXPECT_EQ(write("TeleMaxSpeed"), "201.235");
    EXPECT_EQ(write("GPSLat"), "39.7950001");
    EXPECT_EQ(write("GPSLong"), "-86.2345678");
    EXPECT_EQ(write("GPSAlt"), "220.46");
    EXPECT_EQ(write("TeleTire"), "Alt");

    t.OT_Remain = 150;
    t.OT_Event = 3;
    EXPECT_EQ(write("TeleP2P"), "150");
    t.OT_Status = true;
    EXPECT_EQ(write("TeleP2P"), "3/150");

    // The field holds litres: 37.854118 / 3.785411784 = 10.00 US gallons, and metric sessions
    // print it unconverted.
    t.FuelUsed = 37.854118;
    EXPECT_EQ(write("TeleFuelUsed"), "10.00");
    session.Metric = true;
    EXPECT_EQ(write("TeleFuelUsed"), "37.85");
}

TEST_F(TelemetryColumnsTest, SampleRateSinceTheFirstSample)
{
    ManualClock clock;
    SetTelemetryRateClock(clock);
    car.Telemetry.FirstSampleAt = ToDateTimeValue(clock.now());
    car.Telemetry.SampleCount = 250;
    // No time has passed since the first sample, so there is no rate to divide out.
    EXPECT_EQ(write("TeleFreq"), "-");
    clock.advance(10000);
    // 250 samples in 10000 ms are 25 a second.
    EXPECT_EQ(write("TeleFreq"), "25.0");
}
