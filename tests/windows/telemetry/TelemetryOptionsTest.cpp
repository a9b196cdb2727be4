/*
 * Checks the telemetry options' helpers by calling them directly on plain values, without a
 * window. They turn a typed refresh rate into a timer interval, build the tyre limit captions,
 * write the audit text of a car's laps and reset a car's current telemetry. The tests share no
 * state and can run in any order.
 */
#include "windows/telemetry/TelemetryOptions.h"

#include "TelemFixture.h"
#include "session/TelemetryObj.h"

#include <gtest/gtest.h>

namespace {

// The samples are all alike and blank: the audit text depends on how many there are and not on
// what they hold.
TelemetryListRef Samples(int count)
{
    auto list = std::make_shared<TTelemetryList>();
    for (int i = 0; i < count; ++i)
        list->push_back(TTelemetryObj::fromSample(TTelemetryData{}, 3));
    return list;
}

} // namespace

TEST(TelemetryOptionsTest, RefreshRateGivesAnIntervalOfAtLeastTenMilliseconds)
{
    // The interval is 1000 ms divided by the rate: 3 per second gives 333, and 2500 per second
    // would give 0.4, which is raised to 10. Blanks around the number are ignored; zero, a
    // negative rate, text or no answer gives no interval at all.
    const struct
    {
        const char *answer;
        std::optional<int> interval;
    } cases[] = {
        {"4", 250},  {"3", 333},          {" 2 ", 500},         {"0.5", 2000},         {"2500", 10},
        {"1e9", 10}, {"0", std::nullopt}, {"-4", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RefreshIntervalForRate(QString::fromLatin1(c.answer)), c.interval) << c.answer;
}

TEST(TelemetryOptionsTest, TireLimitCaptionsShowTheFourLimitsWithThreeDecimals)
{
    EXPECT_EQ(TirePressureLimitsCaption(QStringLiteral("Minimum Tire Pressure"), {1, 1, 1, 1}),
              QStringLiteral("Minimum Tire Pressure (1.000/1.000/1.000/1.000)"));
    // 1.8125 is exact in binary and so a true tie at three decimals; it must round up to 1.813.
    EXPECT_EQ(TirePressureLimitsCaption(QStringLiteral("Maximum Tire Pressure"), {2.25, 4, 1.8125, 0}),
              QStringLiteral("Maximum Tire Pressure (2.250/4.000/1.813/0.000)"));
    // Unlike the captions, this text carries no padding zeros.
    EXPECT_EQ(ShortestDecimalText(1.9), QStringLiteral("1.9"));
    EXPECT_EQ(ShortestDecimalText(4), QStringLiteral("4"));
}

TEST(TelemetryOptionsTest, AuditTextCountsEveryLapsSamples)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("12"), -1, -1, -1);
    car.FirstName = QStringLiteral("Ada");
    car.LastName = QStringLiteral("Lee");
    // A new car has an empty lap list, so there are no lap lines and the count is 0/0, but the
    // three summary lines still appear.
    EXPECT_EQ(TelemetryAuditText(car), QStringLiteral("#12-Ada Lee \r\n"
                                                      "0/0 laps with valid telemetry data.\r\n"
                                                      "Best Lap: Lap 0 : NO records.\r\n"
                                                      "Current Lap: Lap 0 : NO records.\r\n"
                                                      "Last Lap: Lap 0 : NO records.\r\n"));

    // Lap 0 has no list, lap 1 an empty one, laps 2 and 3 their samples.
    car.LapList.setLength(4);
    car.LapList[1].Telemetry = Samples(0);
    car.LapList[2].Telemetry = Samples(2);
    car.LapList[3].Telemetry = Samples(120);
    car.FastLap = 3;
    car.FastLapTimes.Telemetry = car.LapList[3].Telemetry;
    // The current lap takes its number from CrossingLap and its samples from LapTelemetry, since
    // lap 4 has no entry in the four-entry list, which ends at lap 3.
    car.CrossingLap = 4;
    car.LapTelemetry = Samples(7);
    car.Laps = 3;
    // An empty list reads the same as no list, so 2 of the 4 entries count, lap 0 included in the
    // total. The last lap is number 3 but shows no records: its samples are not looked up in
    // LapList, where lap 3 has 120.
    EXPECT_EQ(TelemetryAuditText(car), QStringLiteral("#12-Ada Lee \r\n"
                                                      "Lap 0 : NO records.\r\n"
                                                      "Lap 1 : NO records.\r\n"
                                                      "Lap 2 : 2 records.\r\n"
                                                      "Lap 3 : 120 records.\r\n"
                                                      "2/4 laps with valid telemetry data.\r\n"
                                                      "Best Lap: Lap 3 : 120 records.\r\n"
                                                      "Current Lap: Lap 4 : 7 records.\r\n"
                                                      "Last Lap: Lap 3 : NO records.\r\n"));
}

TEST(TelemetryOptionsTest, ResetClearsTheCurrentValuesAndKeepsMaximaTyresAndCounts)
{
    TTelemetryData t;
    t.SampleFlag = true;
    // Every value that must be cleared starts at something other than 0, so a forgotten one shows
    // up.
    t.ArrivalTime = t.TOD = t.Distance = t.Speed = t.RPM = t.Gear = t.Brake = t.Throttle = t.Steering = 5;
    t.GPSAltitude = t.GPSLatitude = t.GPSLongitude = 5;
    t.MaxSpeed = 180;
    t.MaxRPM = 9000;
    t.FLP = 1.9;
    t.FLT = 80;
    t.TyreType = QStringLiteral("P");
    t.SampleCount = 40;
    t.FirstSampleAt = 2;
    t.FuelUsed = 12;
    t.OT_Remain = 150;
    t.SampleTimeOfDay = 4000;
    // A copy from before the reset, to compare the kept fields with.
    const TTelemetryData before = t;

    ResetCurrentTelemetry(t);
    EXPECT_FALSE(t.SampleFlag);
    for (const double value : {t.ArrivalTime, t.TOD, t.Distance, t.Speed, t.RPM, t.Gear, t.Brake, t.Throttle,
                               t.Steering, t.GPSAltitude, t.GPSLatitude, t.GPSLongitude})
        EXPECT_EQ(value, 0);
    // SampleTimeOfDay must survive although TOD is cleared: the two are separate fields.
    EXPECT_EQ(std::tuple(t.MaxSpeed, t.MaxRPM, t.FLP, t.FLT, t.TyreType, t.SampleCount, t.FirstSampleAt,
                         t.FuelUsed, t.OT_Remain, t.SampleTimeOfDay),
              std::tuple(before.MaxSpeed, before.MaxRPM, before.FLP, before.FLT, before.TyreType,
                         before.SampleCount, before.FirstSampleAt, before.FuelUsed, before.OT_Remain,
                         before.SampleTimeOfDay));
}
