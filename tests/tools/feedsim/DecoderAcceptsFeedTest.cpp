#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace feedsim;

namespace {

struct SessionCase
{
    const char *name;
    TrackKind track;
    SessionKind session;
    const char *protocol = "1.4.0";
};

class DecoderAcceptsFeed : public ::testing::TestWithParam<SessionCase>
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        ResetModelGlobals();
        SessionFilter.clear();
        JumpToPending = false;
        LogTelemetry = false;
        static QTemporaryDir logs; // the weather log of the whole test program
        LogPath = logs.path() + u'/';
    }
};

void PrintTo(const SessionCase &session, std::ostream *out)
{
    *out << session.name;
}

} // namespace

// Every simulator line is one framed message that the dispatcher routes without rejecting it; letters whose
// handler exists reach it and are not reported as invalid. The checks grow stronger as handlers land.
TEST_P(DecoderAcceptsFeed, EveryLineFramesAndDispatches)
{
    SimulationConfig config;
    config.track = GetParam().track;
    config.session = GetParam().session;
    config.protocol = GetParam().protocol;
    config.cars = 5;
    config.laps = 8;
    config.minutes = config.session == SessionKind::Race ? 0 : 8;
    config.cautions = config.session == SessionKind::Race ? 1 : 0;
    config.telemetryRate = 1;
    config.telemetryCars = 2;
    // A feed clock days ahead of the computer's makes the heartbeat warn; keep the session in the past.
    config.start = QDateTime::currentDateTimeUtc().addDays(-1);
    FeedSimulator simulator(config);

    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    FeedLine line;
    int count = 0;
    while (simulator.next(line)) {
        ++count;
        QByteArray framing = line.bytes;
        QByteArray message;
        TTimeGear::ExtractMessage(message, framing);
        ASSERT_EQ(message + "\r\n", line.bytes);
        ASSERT_TRUE(framing.isEmpty());

        QByteArray buffer = line.bytes;
        const FeedResult result = gear.ProcessMessage(buffer);
        // A manufacturer points message ends the pass by design; every other line is taken.
        if (!line.bytes.contains("Manufacturer Points:")) {
            ASSERT_NE(result.kind(), FeedResult::Kind::EndPass)
                << "line " << count << ": " << line.bytes.constData() << " " << result.error().toStdString();
        }
        ASSERT_TRUE(result.error().isEmpty())
            << line.bytes.constData() << " " << result.error().toStdString();
        ASSERT_TRUE(buffer.isEmpty());
        const FeedRoute *route =
            line.bytes.startsWith("$Urvo:") ? &gear.Routes().driverId() : gear.Routes().of(line.bytes.at(1));
        ASSERT_NE(route, nullptr) << line.bytes.constData();
        if (route->handler) {
            EXPECT_FALSE(CrossingStatusText.contains("Invalid Message")) << line.bytes.constData();
        }
    }
    EXPECT_EQ(gear.TotalMessageCount, count);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DecoderAcceptsFeed,
    ::testing::Values(SessionCase{"OvalRace", TrackKind::Oval, SessionKind::Race},
                      SessionCase{"RoadRace", TrackKind::Road, SessionKind::Race},
                      SessionCase{"RoadPractice", TrackKind::Road, SessionKind::Practice},
                      SessionCase{"OvalQualifying", TrackKind::Oval, SessionKind::Qualifying},
                      SessionCase{"RoadQualifying", TrackKind::Road, SessionKind::Qualifying},
                      SessionCase{"RoadRaceDecimal", TrackKind::Road, SessionKind::Race, "1.5.3"},
                      SessionCase{"RoadQualifyingDecimal", TrackKind::Road, SessionKind::Qualifying,
                                  "1.5.3"}),
    [](const ::testing::TestParamInfo<SessionCase> &info) { return std::string(info.param.name); });
