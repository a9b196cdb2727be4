/*
 * Tests how the followed run leads to an event, a track and a track solution, and how choosing a
 * run fills the session info. A Selection seeds the bridge tables and resets the ids; each test
 * then adds Run and Track rows and calls FindActiveRunTrack or ChooseRun. Both leave their results
 * in the client's state, and ChooseRun also shows in LiveSessionInfo, so the order of calls within
 * a test matters.
 */
#include "bridge/BridgeRunSelection.h"

#include "RecordDecoding.h"
#include "session/ModelGlobals.h"

namespace {

// The seeded event names no track (TrackId 0) and solution 31 points to track 5, which has no row
// yet, so track 4 is the only one to be found until a test inserts track 5.
struct Selection : RecordDecoding
{
    Selection()
    {
        ResetSessionInfo();
        LiveSessionInfo.TrackName.clear(); // a reset keeps the track
        Track = TTrackData{};
        state().activeRunId = 0;
        state().activeEventId = 0;
        state().activeTrackId = 0;
        state().activeTrackSolutionId = -1;
        db().table(u"Event").insert({{"Id", 9}, {"Name", "Sim 500"}, {"TrackId", 0}});
        db().table(u"TrackSolution").insert({{"Id", 31}, {"TrackId", 5}});
        db().table(u"Track").insert({{"Id", 4}, {"Name", "Sim Oval"}, {"TrackLength", 2.5}});
    }
    DbConnection &db() { return bridge.displayOdranDB(); }
    BridgeState &state() { return client.state(); }
};

TEST(BridgeRunSelection, TheActiveRunsTrackFallsBackToTheOnlyTrackThenTheSolution)
{
    Selection s;
    s.db().table(u"Run").insert({{"Id", 812}, {"EventId", 9}, {"TrackSolutionId", 31}});
    FindActiveRunTrack(s.db(), s.state());
    EXPECT_EQ(s.state().activeTrackId.load(), 0) << "no run followed: the ids stay";

    s.state().activeRunId = 812;
    FindActiveRunTrack(s.db(), s.state());
    EXPECT_EQ(s.state().activeEventId.load(), 9);
    EXPECT_EQ(s.state().activeTrackId.load(), 4) << "the only track";
    EXPECT_EQ(s.state().activeTrackSolutionId.load(), 31);

    // A second track ends the only-track fallback, so the lookup now goes from run 812 to solution
    // 31 to track 5.
    s.db().table(u"Track").insert({{"Id", 5}, {"Name", "Sim Road"}});
    FindActiveRunTrack(s.db(), s.state());
    EXPECT_EQ(s.state().activeTrackId.load(), 5) << "then the track solution's";
}

TEST(BridgeRunSelection, AChosenRunWithoutEventKeepsEventAndTrackUnlessItsSolutionLeadsToOne)
{
    Selection s;
    s.db().table(u"Track").insert({{"Id", 5}, {"Name", "Sim Road"}, {"TrackLength", 3.0}});
    s.db().table(u"Run").insert({{"Id", 812}, {"EventId", 9}, {"Name", "Race"}});
    // Run 813 has neither an event nor a track solution, so 812's event name stays; its RunType 7
    // reads back as T.
    s.db().table(u"Run").insert({{"Id", 813}, {"Name", "Warm-up"}, {"RunType", 7}});
    s.db().table(u"Run").insert({{"Id", 814}, {"Name", "Test"}, {"TrackSolutionId", 31}});
    ASSERT_TRUE(ChooseRun(s.db(), s.state(), 812, 10));
    EXPECT_EQ(LiveSessionInfo.EventName, u"Sim 500");
    const std::optional<RunChoice> warmUp = ChooseRun(s.db(), s.state(), 813, 10);
    ASSERT_TRUE(warmUp);
    EXPECT_EQ(LiveSessionInfo.EventName, u"Sim 500");
    EXPECT_EQ(warmUp->row.RunType, u"T");
    EXPECT_TRUE(LiveSessionInfo.TrackName.isEmpty()) << "two tracks, none chosen";
    ASSERT_TRUE(ChooseRun(s.db(), s.state(), 814, 10));
    EXPECT_EQ(LiveSessionInfo.TrackName, u"Sim Road") << "its solution leads to a track";
    EXPECT_EQ(s.state().activeTrackId.load(), 5);
    EXPECT_FALSE(ChooseRun(s.db(), s.state(), 999, 10)) << "no such run";
}

} // namespace
