/*
 * Sends Run, Event, Series, data set and object type messages through a decoding client and checks
 * the tables, the live session, the day log and the order of the hooks. A run that becomes the
 * followed one clears the session before filling it; later records of that run only update it.
 * Series, events and tracks have to be stored before the records that refer to them, since names
 * are looked up in those rows. The live session is global, so the constructor resets it for each
 * test.
 */
#include "bridge/BridgeRunRecords.h"

#include "RecordDecoding.h"
#include "common/TimeText.h"
#include "session/ModelGlobals.h"

namespace {

// The run records on a decoding client; the hooks note the order they ran.
struct RunDecoding : RecordDecoding
{
    // Run id 0 means that no run is followed yet, so the first active run record starts a new
    // session. The hooks capture this, so the object must stay where it was built.
    RunDecoding()
    {
        ResetSessionInfo();
        LiveSessionInfo.TicksPerMs = 10;
        client.state().activeRunId = 0;
        client.state().overrideRun = false;
        BridgeRunHooks hooks;
        // Really empties the session, as well as noting the step. Were the session filled before
        // this hook ran, the run's name would be lost and the tests would notice.
        hooks.ClearData = [this] {
            steps.append(QStringLiteral("clear"));
            ResetSessionInfo();
        };
        hooks.DefineTrack = [this] { steps.append(QStringLiteral("track")); };
        hooks.RefreshDataSetList = [this] { steps.append(QStringLiteral("datasets")); };
        hooks.fitRunsColumns = [this] { steps.append(QStringLiteral("fit")); };
        hooks.PromptLoadAllData = [this] { steps.append(QStringLiteral("prompt")); };
        hooks.runApplied = [this] { steps.append(QStringLiteral("run")); };
        records.install(client.dispatcher(), client.state(), hooks);
    }

    BridgeRunRecords records;
    QStringList steps;
};

// The id also makes the name and the preamble: 812 gives Race 812 and R812, and the session code
// is later compared with the latter. extra must be empty or begin with a comma, as it follows the
// Active member directly.
QString runJson(int id, bool active, const QString &extra = {})
{
    return QStringLiteral("{\"Id\":%1,\"Name\":\"Race %1\",\"Preamble\":\"R%1\",\"RunType\":2,"
                          "\"FinishAtLap\":200,\"Active\":%2%3}")
        .arg(id)
        .arg(active ? u"true" : u"false")
        .arg(extra);
}

TEST(BridgeRunRecords, TheFollowedRunStartsOneNewSessionAndOtherRunsOnlyTheirRows)
{
    RunDecoding d;
    LiveSessionInfo.YellowSeconds = 7;
    d.run(QStringLiteral("Run"), runJson(812, true));
    EXPECT_EQ(d.table("Run").count(), 1);
    EXPECT_EQ(d.client.state().activeRunId.load(), 812);
    EXPECT_EQ(d.steps, QStringList({"clear", "track", "datasets", "fit", "prompt", "run", "datasets"}))
        << "cleared first, the session filled, the new run's list refreshed last";
    EXPECT_EQ(LiveSessionInfo.RunName, u"Race 812") << "filled after the clearing";
    EXPECT_EQ(LiveSessionInfo.SessionCode, u"R812");
    EXPECT_EQ(LiveSessionInfo.RunType, u"R");
    EXPECT_EQ(LiveSessionInfo.TotalLaps, 200);

    d.steps.clear();
    // Emptied so that the name can only return if the second record writes the session again.
    LiveSessionInfo.RunName.clear();
    d.run(QStringLiteral("Run"), runJson(812, true));
    EXPECT_EQ(d.table("Run").count(), 1) << "edited";
    EXPECT_EQ(d.steps, QStringList({"run"})) << "nothing cleared";
    EXPECT_EQ(LiveSessionInfo.RunName, u"Race 812") << "written again";

    d.steps.clear();
    LiveSessionInfo.YellowSeconds = 7;
    // Track state 0 matters here: it would let the yellow total into the session if the run were
    // followed, so the 7 stays only because 813 is another run. The row takes 1200000000 as 120
    // seconds, at ten million to the second.
    d.run(QStringLiteral("Run"),
          runJson(813, false,
                  QStringLiteral(",\"FlagTotalTime\":{\"Yellow\":1200000000},\"CurrentTrackState\":0")));
    EXPECT_EQ(d.table("Run").count(), 2);
    EXPECT_EQ(d.column("Run", 813, "YellowTime").toDouble(), 120.0);
    EXPECT_EQ(LiveSessionInfo.YellowSeconds, 7) << "another run's totals stay out of the session";
    EXPECT_EQ(LiveSessionInfo.RunName, u"Race 812");
    EXPECT_EQ(d.steps, QStringList({"datasets"})) << "a new run shows in the list, nothing cleared";

    d.steps.clear();
    d.client.state().overrideRun = true; // "LIVE Run" off
    // With the override on, an active run does not take over from 812. Its row is still edited,
    // and as 813 is already stored, the list needs no refresh.
    d.run(QStringLiteral("Run"), runJson(813, true));
    EXPECT_EQ(d.column("Run", 813, "Active").toBool(), true);
    EXPECT_EQ(d.client.state().activeRunId.load(), 812);
    EXPECT_TRUE(d.steps.isEmpty());
    EXPECT_EQ(LiveSessionInfo.RunName, u"Race 812");
}

// The bridge keeps its run ids in 32 bits: a run record whose id is beyond them is refused with its error,
// is not followed and leaves the followed run in the session, run id included (issue 171).
TEST(BridgeRunRecords, Issue171_ARunIdBeyond32BitsIsRefusedAndTheFollowedRunStays)
{
    RunDecoding d;
    d.run(QStringLiteral("Run"), runJson(812, true));
    d.steps.clear();
    // The largest signed 32-bit number is 2147483647. Cut down to 32 bits, this id would turn into
    // -1294967296 and be stored as a different run.
    d.run(QStringLiteral("Run"), QStringLiteral("{\"Id\":3000000000,\"Name\":\"Night\",\"Preamble\":\"R2\","
                                                "\"RunType\":2,\"FinishAtLap\":200,\"Active\":true}"));
    EXPECT_EQ(
        linesContaining(dayLogLines(d.client), QStringLiteral("*** ERROR Posting Run Id=3000000000")).size(),
        1);
    EXPECT_EQ(d.table("Run").count(), 1);
    EXPECT_TRUE(d.steps.isEmpty()) << "nothing cleared, nothing applied";
    EXPECT_EQ(d.client.state().activeRunId.load(), 812);
    EXPECT_EQ(LiveSessionInfo.RunId, 812);
    EXPECT_EQ(LiveSessionInfo.RunName, u"Race 812");
}

TEST(BridgeRunRecords, TheFollowedRunsNumbersReachTheSessionAsTheProgramReadsThem)
{
    RunDecoding d;
    // The start time counts ten million to the second from 1970: 17280000000000000 is exactly
    // 20000 days, and 1970 began on day 25569 of the session's calendar, giving 45569 with no time
    // of day left over. In the same unit 6000000000 to go is 600 seconds.
    d.run(QStringLiteral("Run"),
          runJson(812, true,
                  QStringLiteral(",\"ElapsedStartTime\":17280000000000000,\"TimeToGo\":6000000000,"
                                 "\"CurrentTrackState\":4,\"CurrentFlagState\":9")));
    EXPECT_DOUBLE_EQ(LiveSessionInfo.StartDateTime, 45569.0);
    EXPECT_EQ(LiveSessionInfo.StartDate, 45569);
    EXPECT_EQ(LiveSessionInfo.StartTime, 0);
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TimeToGoSeconds, 600.0);
    EXPECT_EQ(LiveSessionInfo.TimeToGoText, SecondsToTimeText(600, true, 0));
    EXPECT_EQ(LiveSessionInfo.TrackStatus, u"K ") << "K keeps its blank";
    EXPECT_EQ(LiveSessionInfo.SessionStatus, u"Unknown");

    // The SessionInfo row of the run, written on the thread's own session connection.
    d.own.commit();
    DbTable info = d.session.connection().table(u"SessionInfo");
    // The row is found by the session code, which is the run's preamble. Stopping here when there
    // is none keeps the read below from using an index that is not a row.
    const qint64 idx = info.locate(u"SessionCode", {QStringLiteral("R812")});
    ASSERT_GT(idx, 0);
    const DbRow row = info.read(idx);
    EXPECT_EQ(row.value(u"RunName").toString(), u"Race 812");
    EXPECT_EQ(row.value(u"RunType").toString(), u"R");
    EXPECT_EQ(row.value(u"StartDateTime").toDouble(), 45569.0);
    EXPECT_TRUE(row.value(u"StartTime").isNull()) << "a start at midnight writes no start time";
}

TEST(BridgeRunRecords, TheTotalOfThePeriodStillRunningStaysOutOfTheSession)
{
    // With track state 1 the yellow period is still running, so the session keeps its 7; with
    // state 0 it takes the 120 seconds. The row gets the record's total both times.
    const struct
    {
        int trackState;
        double sessionYellow;
    } cases[] = {{1, 7.0}, {0, 120.0}};
    for (const auto &c : cases) {
        RunDecoding d;
        d.run(QStringLiteral("Run"), runJson(812, true));
        // Set only after the first record, because following a new run clears the session and
        // would wipe the 7.
        LiveSessionInfo.YellowSeconds = 7;
        d.run(QStringLiteral("Run"),
              runJson(812, true,
                      QStringLiteral(",\"CurrentTrackState\":%1,\"FlagTotalTime\":{\"Yellow\":1200000000}")
                          .arg(c.trackState)));
        EXPECT_EQ(d.column("Run", 812, "YellowTime").toDouble(), 120.0) << c.trackState;
        EXPECT_EQ(LiveSessionInfo.YellowSeconds, c.sessionYellow) << c.trackState;
    }
}

TEST(BridgeRunRecords, BadRunRecordsKeepWhatIsHeld)
{
    RunDecoding d;
    d.run(QStringLiteral("Run"), runJson(812, true));
    d.steps.clear();
    // This record has no FinishAtLap either, but the row of 812 already holds 200. Run 814 has
    // nothing to fall back on, which is why the two records log a single error.
    d.run(QStringLiteral("Run"), QStringLiteral("{\"Id\":812,\"Name\":\"Renamed\",\"Active\":true}"));
    d.steps.clear();
    d.run(QStringLiteral("Run"), QStringLiteral("{\"Id\":814,\"Active\":true}"));
    EXPECT_EQ(
        linesContaining(dayLogLines(d.client), QStringLiteral("*** ERROR processing Run record")).size(), 1)
        << "a followed run without FinishAtLap";
    // An error must not leave half of the work waiting for the main thread, where it would run
    // later and clear the session.
    EXPECT_EQ(d.client.mainThreadCalls().pendingSteps(), 0);
    EXPECT_TRUE(d.steps.isEmpty()) << "nothing queued for it";

    // A member of another kind, or a lap total beyond 32 bits: the row keeps what it held.
    d.run(QStringLiteral("Run"), QStringLiteral("{\"Id\":812,\"Name\":5,\"FinishAtLap\":10}"));
    // FinishAtLap 10 is valid in both records, yet the row stays at 200: one bad member refuses
    // the whole record, not just itself.
    d.run(QStringLiteral("Run"),
          QStringLiteral("{\"Id\":812,\"FinishAtLap\":10,\"FlagTotalLaps\":{\"Green\":3000000000}}"));
    EXPECT_EQ(d.column("Run", 812, "FinishAtLap").toInt(), 200);
    EXPECT_EQ(linesContaining(dayLogLines(d.client), QStringLiteral("*** ERROR Posting Run Id=812")).size(),
              2);
    // Neither an array nor a text id can name a row, so the table still holds just 812 and 814.
    d.run(QStringLiteral("Run"), QStringLiteral("[1,2]"));
    d.run(QStringLiteral("Run"), QStringLiteral("{\"Id\":\"x\"}"));
    EXPECT_EQ(d.table("Run").count(), 2) << "814 stored before its error";
}

TEST(BridgeRunRecords, DataSetsAndObjectTypesReachTheMainThreadWhole)
{
    // Objects with a Code are listed by it, and an object in place of the array by its member
    // values. Without a Code the name is put together from the members' values and kinds. The
    // blanks at the end belong to the expected names.
    const struct
    {
        const char *json;
        QStringList names;
    } cases[] = {
        {R"([{"Code":"A"},{"Code":"B"}])", {"A", "B"}},
        {R"([{"X":1,"Y":"t"}])", {"t (1) String  "}},
        {R"([{}])", {"Object  "}},
        {R"([{"X":null,"Y":true}])", {"1-Literal "}},
        {R"({"a":"One","b":"Two"})", {"One", "Two"}},
    };
    for (const auto &c : cases) {
        // A fresh client for each case, or names and steps would pile up from one case to the
        // next.
        RunDecoding d;
        d.line(QStringLiteral("*DATASETS=GaskornSchema.Types.Collections.DataSet.List:") +
               QString::fromUtf8(c.json));
        EXPECT_EQ(d.client.state().DataSetList.names(), c.names) << c.json;
        EXPECT_EQ(d.steps, QStringList({"datasets"}));
    }
    RunDecoding d;
    d.line(QStringLiteral("*DATASETS=GaskornSchema.Types.Collections.DataSet.List:[{\"Code\":1}]"));
    EXPECT_EQ(
        linesContaining(dayLogLines(d.client), QStringLiteral("*** ERROR ProcessOdranBridgeMessage")).size(),
        1)
        << "a code that is no text fails the batch";
    // The schema prefix is dropped from the name, and a type that was already announced is not
    // listed twice.
    d.line(QStringLiteral("*OBJECTTYPES=GaskornSchema.Lap"));
    d.line(QStringLiteral("*OBJECTTYPES=GaskornSchema.Run"));
    d.line(QStringLiteral("*OBJECTTYPES=GaskornSchema.Lap"));
    EXPECT_EQ(d.client.state().ObjectTypeList.names(), QStringList({"Lap", "Run"}));
    // Adding a known type returns its place in the list, counted from 0, instead of appending it.
    EXPECT_EQ(d.records.AddObjectType(QStringLiteral("Run")), 1);
}

TEST(BridgeRunRecords, EventsAndSeriesAreStoredOnlyWithANumberId)
{
    RunDecoding d;
    // Of the four entries only 1 and 3 are stored: the second has no id and the last has its id as
    // text. A bad entry does not stop those after it, as Three still arrives.
    d.line(QStringLiteral("*SERIES=GaskornSchema.Types.Collections.Series.List:"
                          "[{\"Id\":1,\"Name\":\"One\"},{\"Name\":\"Two\"},{\"Id\":3,\"Name\":\"Three\"},"
                          "{\"Id\":\"4\"}]"));
    EXPECT_EQ(d.table("Series").count(), 2);
    EXPECT_EQ(d.column("Series", 3, "Name").toString(), u"Three");

    d.run(QStringLiteral("Event"), QStringLiteral("{\"Name\":\"No id\"}"));
    d.run(QStringLiteral("Event"), QStringLiteral("{\"Id\":\"9\",\"Name\":\"Text id\"}"));
    EXPECT_EQ(d.table("Event").count(), 0);
    // The series name One is looked up through SeriesId 1, so the series list above has to come
    // first. The event reaches the session although no run is followed.
    d.run(QStringLiteral("Event"), QStringLiteral("{\"Id\":9,\"SeriesId\":1,\"Name\":\"Sim 500\","
                                                  "\"BeginDate\":\"2026-05-04T00:00:00Z\",\"TrackId\":4}"));
    EXPECT_EQ(d.column("Event", 9, "TrackId").toInt(), 4);
    EXPECT_EQ(LiveSessionInfo.EventName, u"Sim 500");
    EXPECT_EQ(LiveSessionInfo.Series, u"One");
    // Dates are held as days since 30 December 1899, which makes 4 May 2026 day 46146.
    EXPECT_EQ(LiveSessionInfo.StartDate, QDate(2026, 5, 4).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

TEST(BridgeRunRecords, Issue140_AnEventWithoutSeriesOrDateIsStoredAndNamesItsRun)
{
    RunDecoding d;
    // Values that the event does not bring, so that a field overwritten with an empty one would
    // show.
    LiveSessionInfo.Series = QStringLiteral("Cup");
    LiveSessionInfo.StartDate = 46000;
    d.run(QStringLiteral("Event"), QStringLiteral("{\"Id\":10,\"Name\":\"Night 300\",\"TrackId\":4}"));
    ASSERT_EQ(d.table("Event").count(), 1);
    EXPECT_EQ(d.column("Event", 10, "TrackId").toInt(), 4);
    EXPECT_TRUE(d.column("Event", 10, "BeginDate").isNull());
    EXPECT_TRUE(d.column("Event", 10, "SeriesId").isNull());
    EXPECT_EQ(LiveSessionInfo.EventName, u"Night 300");
    EXPECT_EQ(LiveSessionInfo.Series, u"Cup") << "no series: the session keeps its own";
    EXPECT_EQ(LiveSessionInfo.StartDate, 46000) << "no date: the session keeps its own";

    // A later record with the date alone completes the row; what the first brought stays.
    d.run(QStringLiteral("Event"), QStringLiteral("{\"Id\":10,\"BeginDate\":\"2026-05-04T00:00:00Z\"}"));
    EXPECT_EQ(d.column("Event", 10, "TrackId").toInt(), 4);
    EXPECT_EQ(LiveSessionInfo.EventName, u"Night 300");
    EXPECT_EQ(LiveSessionInfo.StartDate, QDate(2026, 5, 4).toJulianDay() - QDate(1899, 12, 30).toJulianDay());

    ASSERT_GT(d.table("Track").insert({{"Id", 4}, {"Name", "Sim Oval"}, {"TrackLength", 2.5}}), 0);
    // With the name emptied, it can only come back from the stored event that the run refers to by
    // EventId.
    LiveSessionInfo.EventName.clear();
    d.run(QStringLiteral("Run"), runJson(812, true, QStringLiteral(",\"EventId\":10")));
    EXPECT_EQ(LiveSessionInfo.EventName, u"Night 300");
    EXPECT_EQ(LiveSessionInfo.TrackName, u"Sim Oval");
    EXPECT_EQ(d.client.state().activeEventId.load(), 10);
}

TEST(BridgeRunRecords, TheFollowedRunTakesItsEventAndTrack)
{
    RunDecoding d;
    d.run(
        QStringLiteral("Event"),
        QStringLiteral("{\"Id\":9,\"SeriesId\":1,\"Name\":\"Sim 500\",\"BeginDate\":\"2026-05-04T00:00:00Z\","
                       "\"TrackId\":0}"));
    // Tracks are put straight into their table, and before the run record, because the run looks
    // them up when it is applied. The event itself names track 0, which has no row.
    ASSERT_GT(d.table("Track").insert(
                  {{"Id", 4}, {"Name", "Sim Oval"}, {"ShortName", "SIM"}, {"TrackLength", 2.5}}),
              0);
    ASSERT_GT(d.table("TrackSolution").insert({{"Id", 31}, {"TrackId", 4}}), 0);
    d.run(QStringLiteral("Run"), runJson(812, true, QStringLiteral(",\"EventId\":9,\"TrackSolutionId\":31")));
    EXPECT_EQ(LiveSessionInfo.EventName, u"Sim 500");
    EXPECT_EQ(LiveSessionInfo.TrackName, u"Sim Oval") << "the only track serves every run";
    // The table holds the length in miles, the live track in metres: 2.5 miles are 4023.36 metres.
    EXPECT_DOUBLE_EQ(Track.TrackLengthMetres, 2.5 * 1609.344);
    EXPECT_EQ(Track.Venue, u"SIM");
    // The session's venue and run id, which the comma records' run record carries (issue 161).
    EXPECT_EQ(LiveSessionInfo.Venue, u"SIM");
    EXPECT_EQ(LiveSessionInfo.RunId, 812);
    EXPECT_EQ(d.client.state().activeEventId.load(), 9);
    EXPECT_EQ(d.client.state().activeTrackId.load(), 4);

    // With two tracks, the run's track solution leads to its track.
    ASSERT_GT(d.table("Track").insert({{"Id", 5}, {"Name", "Sim Road"}, {"TrackLength", 3.0}}), 0);
    ASSERT_GT(d.table("TrackSolution").insert({{"Id", 32}, {"TrackId", 5}}), 0);
    // Run 812 is already followed, so nothing is cleared and the event name survives. Solution 32
    // points to track 5, which replaces track 4 as the active one.
    d.run(QStringLiteral("Run"), runJson(812, true, QStringLiteral(",\"TrackSolutionId\":32")));
    EXPECT_EQ(LiveSessionInfo.EventName, u"Sim 500") << "a run without EventId keeps the event";
    EXPECT_EQ(LiveSessionInfo.TrackName, u"Sim Road");
    EXPECT_EQ(d.client.state().activeTrackId.load(), 5);
}

} // namespace
