#include "setup/editor/PreRaceCalculator.h"

#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// A 2.5-mile track, 2 pace laps, 3.25 / 7.0 mpg, an 18.5-gallon tank, 60 s green and 90 s yellow laps, 10
// caution laps expected and 30 s a stop, one tick per millisecond.
class PreRaceCalculatorTest : public ::testing::Test
{
protected:
    PreRaceCalculatorTest()
        : scope(dialogs)
    {
        FormatSettings::setDecimalSeparator(u'.');
        FormatSettings::setTimeSeparator(u':');
        boxes.green = QStringLiteral("3.25");
        boxes.yellow = QStringLiteral("7.0");
        boxes.capacity = QStringLiteral("18.5");
        boxes.trackLength = QStringLiteral("2.5");
        boxes.totalLaps = QStringLiteral("100");
        boxes.paceLaps = QStringLiteral("2");
        boxes.raceDuration = QStringLiteral("00:00:00");
        boxes.greenLapTime = QStringLiteral("1:00.000");
        boxes.yellowLapTime = QStringLiteral("1:30.000");
        boxes.yellowLaps = QStringLiteral("10");
        boxes.pitTime = QStringLiteral("30.000");
        boxes.stopsRequired = QStringLiteral("kept");
        session.trackLength = 2.5;
        session.scheduledLaps = 100;
        session.paceLaps = 2;
        session.fuelCapacity = 18.5;
    }

    ScriptedDialogs dialogs;
    DialogsScope scope;
    PreRaceBoxes boxes;
    PreRaceSession session;
};

} // namespace

// A fuel per lap typed and left turns into the economy, and every other form follows it.
TEST_F(PreRaceCalculatorTest, PerLapEntryBecomesTheEconomy)
{
    boxes.perLapGreen = QStringLiteral("0.75");
    const PreRaceOutcome out = ValidateField(QStringLiteral("edtPerLap_G"), boxes, true, session);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_TRUE(out.save);
    EXPECT_EQ(out.boxes.green, "3.3333");
    EXPECT_EQ(out.boxes.perLapGreen, "0.750");
    EXPECT_EQ(out.boxes.perTankGreen, "24.67");
    EXPECT_EQ(out.boxes.stopsRequired, "3.1 stops");
    EXPECT_DOUBLE_EQ(out.session.fuelCapacity, 18.5);

    // Left without typing: the economy box holds.
    const PreRaceOutcome unchanged = ValidateField(QStringLiteral("edtPerLap_G"), boxes, false, session);
    EXPECT_EQ(unchanged.boxes.green, "3.2500");
    EXPECT_EQ(unchanged.boxes.perLapGreen, "0.769");
    EXPECT_EQ(unchanged.boxes.perTankYellow, "51.80");
}

TEST_F(PreRaceCalculatorTest, ValidationKeepsTheSessionInStep)
{
    boxes.totalLaps = QStringLiteral("120");
    PreRaceOutcome out = ValidateField(QStringLiteral("edtTotalLaps"), boxes, true, session);
    EXPECT_EQ(out.session.scheduledLaps, 120);

    // No track length: the per-lap and per-tank forms read 0.0 and the estimate stays.
    boxes.trackLength = QStringLiteral("0");
    out = ValidateField(QStringLiteral("edtFuelEconomyTrackLength"), boxes, true, session);
    EXPECT_EQ(out.session.trackLength, 0);
    for (const QString &text :
         {out.boxes.perLapGreen, out.boxes.perLapYellow, out.boxes.perTankGreen, out.boxes.perTankYellow})
        EXPECT_EQ(text, "0.0");
    EXPECT_EQ(out.boxes.stopsRequired, "kept");
}

TEST_F(PreRaceCalculatorTest, ValidationRefusesWhatIsNotANumber)
{
    struct Case
    {
        const char *sender;
        const char *text;
        const char *message;
    };
    for (const Case &c : {Case{"edtCapacity", "abc", "Value must be numeric"},
                          Case{"edtTotalLaps", "12.5", "Value must be a whole number"},
                          Case{"edtPaceLaps", "1.5", "Value must be a whole number"}}) {
        PreRaceBoxes typed = boxes;
        if (c.sender == QLatin1String("edtCapacity"))
            typed.capacity = QString::fromLatin1(c.text);
        else if (c.sender == QLatin1String("edtTotalLaps"))
            typed.totalLaps = QString::fromLatin1(c.text);
        else
            typed.paceLaps = QString::fromLatin1(c.text);
        const PreRaceOutcome out = ValidateField(QLatin1String(c.sender), typed, true, session);
        EXPECT_EQ(out.message, c.message) << c.sender;
        EXPECT_EQ(out.focus, c.sender);
        EXPECT_FALSE(out.save);
        EXPECT_EQ(out.session.scheduledLaps, 100);
        EXPECT_EQ(out.boxes.green, "3.25");
    }
}

// A race of 100 laps: stops and finish times with and without the caution laps.
TEST_F(PreRaceCalculatorTest, RaceOfLaps)
{
    PreRaceOutcome out = CalculatePreRace(boxes, session);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(out.boxes.stopsRequired, "3.2 stops");
    EXPECT_EQ(out.boxes.etaGreen, "1:42:00.000");
    EXPECT_EQ(out.boxes.etaYellow, "1:46:30.000");
    EXPECT_EQ(out.boxes.lapsWithYellow, "100L (3.0 PS)");
    EXPECT_EQ(out.session.scheduledLaps, 100);
    EXPECT_EQ(out.session.pitStopTime, 30000);
    EXPECT_TRUE(dialogs.questions().isEmpty());

    // Without a green lap time the finish times are the stops' pit time and the caution laps.
    boxes.greenLapTime = QStringLiteral("0:00.000");
    out = CalculatePreRace(boxes, session);
    EXPECT_EQ(out.boxes.etaGreen, "2:00.000");
    EXPECT_EQ(out.boxes.etaYellow, "16:30.000");
}

// A 100-minute race: 98 laps at green pace with its stops, 94 with the caution laps.
TEST_F(PreRaceCalculatorTest, TimedRace)
{
    boxes.totalLaps = QStringLiteral("0");
    boxes.raceDuration = QStringLiteral("1:40:00");
    PreRaceOutcome out = CalculatePreRace(boxes, session);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(out.boxes.totalLaps, "98");
    EXPECT_EQ(out.session.scheduledLaps, 98);
    EXPECT_EQ(out.boxes.stopsRequired, "3.2 stops");
    EXPECT_EQ(out.boxes.etaGreen, "1:40:00.000");
    EXPECT_EQ(out.boxes.etaYellow, "1:40:30.000");
    EXPECT_EQ(out.boxes.lapsWithYellow, "94L (2.7 PS)");

    // A 90 s stop makes the estimate alternate between 94 and 96 laps: it still ends.
    boxes.pitTime = QStringLiteral("1:30.000");
    out = CalculatePreRace(boxes, session);
    EXPECT_TRUE(out.boxes.totalLaps == u"94" || out.boxes.totalLaps == u"96")
        << out.boxes.totalLaps.toStdString();

    // With a lap limit the estimate never passes it.
    boxes.pitTime = QStringLiteral("30.000");
    boxes.totalLaps = QStringLiteral("90");
    out = CalculatePreRace(boxes, session);
    EXPECT_EQ(out.boxes.totalLaps, "90");
    EXPECT_TRUE(out.boxes.lapsWithYellow.startsWith(u"90L")) << out.boxes.lapsWithYellow.toStdString();
}

TEST_F(PreRaceCalculatorTest, MissingInputs)
{
    boxes.totalLaps = QStringLiteral("0");
    PreRaceOutcome out = CalculatePreRace(boxes, session);
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Race Duration (hh:mm:ss)"),
                                            QStringLiteral("Race Length (Laps)")}));
    EXPECT_EQ(out.message, "Race Distance or Duration must be entered");
    EXPECT_EQ(out.focus, "edtTotalLaps");
    EXPECT_TRUE(out.boxes.etaGreen.isEmpty());

    boxes.totalLaps = QStringLiteral("-5");
    out = CalculatePreRace(boxes, session);
    EXPECT_EQ(out.message, "TotalLaps or Race Duration Required");

    // A tank left at 0 would divide by it: Calc ends naming the box.
    boxes.totalLaps = QStringLiteral("100");
    boxes.capacity = QStringLiteral("0");
    dialogs.clear();
    out = CalculatePreRace(boxes, session);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Fuel Tank Capacity (gallons)")});
    EXPECT_EQ(out.message, "Fuel Tank Capacity must be above 0");
    EXPECT_TRUE(out.boxes.etaGreen.isEmpty());

    // A green economy typed at the prompt is used.
    boxes.capacity = QStringLiteral("18.5");
    boxes.green = QStringLiteral("0");
    dialogs.clear();
    dialogs.queueInput(QStringLiteral("3.25"));
    out = CalculatePreRace(boxes, session);
    EXPECT_EQ(out.boxes.green, "3.25");
    EXPECT_EQ(out.boxes.stopsRequired, "3.2 stops");
}
