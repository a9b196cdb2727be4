/*
 * Replays half of a recorded race through the decoder and then opens gauge windows on the live
 * model it leaves. SetUp() stops right after a telemetry line and keeps that line split into
 * fields, so the model and the sample describe the same moment. The tests compare what a window
 * shows with those fields, or the car it chose with a search of the results order.
 */
#include "feed/DecoderFixture.h"
#include "session/CompetitorOrder.h"
#include "support/RecordedFeed.h"
#include "windows/telemetry/BarGauge.h"
#include "windows/telemetry/CircularGauge.h"
#include "windows/telemetry/LinearGauge.h"
#include "windows/telemetry/TfrmTelemDisplay.h"

#include <QLabel>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The simulator's oval race decoded headless up to the middle `$P` line, the order worked out from the
// ranks as the feed left them.
class TelemDisplayRaceTest : public ::testing::Test, public DecoderFixture
{
protected:
    void SetUp() override
    {
        // Set before the first line is processed, so that the whole replay is decoded with the
        // option on.
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(QStringLiteral("race.log")));
        qsizetype samples = 0;
        for (const QByteArray &line : lines)
            samples += line.startsWith("$P") ? 1 : 0;
        // A fatal failure here also keeps the test body from running, so no test indexes an empty
        // sample.
        ASSERT_GT(samples, 10);
        qsizetype left = samples / 2;
        for (const QByteArray &line : lines) {
            process(line);
            // The line is processed before this check, so the model already holds the sample at
            // which the replay stops. The countdown moves on telemetry lines alone: with 11 of
            // them it starts at 5 and stops at the fifth.
            if (line.startsWith("$P") && --left == 0) {
                // Fields are separated by the byte 0xA6. Index 0 holds the `$P` tag, so the data
                // starts at index 1, the car number.
                sample = line.split('\xa6');
                break;
            }
        }
        UpdateClassRank();
    }

    double field(int index) const { return sample[index].toDouble(); }

    QList<QByteArray> sample;
};

} // namespace

TEST_F(TelemDisplayRaceTest, AWindowOnTheSampledCarShowsItsValuesRounded)
{
    TfrmTelemDisplay window;
    window.show();
    window.setRegNr(QString::fromLatin1(sample[1]));
    // Passing false applies the number already set without asking for one.
    window.SetCarNo(false);
    EXPECT_EQ(window.findChild<CircularGauge *>(QStringLiteral("gfxSpeed"))->value().reading(), field(4));
    EXPECT_EQ(window.findChild<CircularGauge *>(QStringLiteral("gfxRPM"))->value().reading(), field(5));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("labGear"))->text(), QString::fromLatin1(sample[6]));
    // nearbyint rounds halves to the even number in the default rounding mode, so 30.5 is expected
    // as 30.
    EXPECT_EQ(window.findChild<BarGauge *>(QStringLiteral("gfxBrake"))->reading(), std::nearbyint(field(7)));
    EXPECT_EQ(window.findChild<BarGauge *>(QStringLiteral("gfxThrottle"))->reading(),
              std::nearbyint(field(8)));
    // Steering comes as a fraction of full lock; the needle shows it in percent, left negative.
    EXPECT_EQ(window.findChild<LinearGauge *>()->value().reading(), std::nearbyint(field(9) * -100));
    // With a steering of 0 the check above would pass whatever the sign or factor.
    EXPECT_NE(field(9), 0);
}

TEST_F(TelemDisplayRaceTest, AnAutoswitchWindowShowsTheFirstCarOnTrackOfTheOrder)
{
    // The expected car is worked out from the model itself, starting at slot 1 because slot 0
    // holds no car. An index may point at no competitor, so it is checked before use.
    QString leader;
    for (qsizetype slot = 1; slot < ResultsOrder.size() && leader.isEmpty(); ++slot) {
        const int index = ResultsOrder[slot].Index;
        if (LiveCompetitors.isValidIndex(index) && LiveCompetitors[index].Status == u"Active")
            leader = LiveCompetitors[index].Number;
    }
    // With no car on track there would be nothing to follow, and the comparison below would prove
    // nothing.
    ASSERT_FALSE(leader.isEmpty());
    TfrmTelemDisplay window;
    window.show();
    window.SetCarNo(false);
    EXPECT_TRUE(window.AutoSwitch());
    EXPECT_EQ(window.RegNr(), leader);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Telemetry - Car #") + leader + u" - "));
}
