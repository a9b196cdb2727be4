/*
 * Checks what single track records do as they arrive. Each one is run through the client's
 * dispatcher to the installed handlers, which store it in the bridge database and, for tracks,
 * loops and sections, also update the global track model. Later records for the same id are merged
 * into what is there, so most tests send a full record first and then a partial one to see what
 * stays. The order of records matters too: loops and sections rely on the track that came before
 * them.
 */
#include "bridge/BridgeTrackRecords.h"

#include "RecordDecoding.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

namespace {

struct TrackDecoding : RecordDecoding
{
    TrackDecoding()
    {
        Track = TTrackData{};
        ResetSessionInfo();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        // The callback stands for the point where a track solution defines the track; here it is
        // only counted.
        records.install(client.dispatcher(), [this] { ++defined; });
    }
    BridgeTrackRecords records;
    int defined = 0;
};

TEST(BridgeTrackRecords, TrackRecordsSetTheTrackHeader)
{
    TrackDecoding d;
    d.run(QStringLiteral("Track"),
          QStringLiteral(R"({"Id":7,"Name":"Sim Oval","ShortName":"SIM","TrackType":0,"TrackLength":2.5})"));
    EXPECT_EQ(Track.TrackIndex, 7);
    EXPECT_EQ(Track.TrackName, u"Sim Oval");
    EXPECT_EQ(Track.Venue, u"SIM");
    EXPECT_TRUE(Track.Oval);
    // 2.5 miles × 1609.344 is 4023.36 metres.
    EXPECT_DOUBLE_EQ(Track.TrackLengthMetres, 4023.36);
    EXPECT_EQ(d.column("Track", 7, "TrackLength").toDouble(), 2.5);

    d.run(QStringLiteral("Track"), QStringLiteral(R"({"Id":7,"Name":"Sim Oval"})"));
    EXPECT_TRUE(Track.Oval) << "no TrackType leaves it";
    // The model's length is changed behind the stored row's 2.5. The next record brings no length,
    // and the metres come out as 3.0 × 1609.344 = 4828.032, not from the stored value.
    Track.TrackLength = 3.0;
    d.run(QStringLiteral("Track"), QStringLiteral(R"({"Id":7,"TrackType":1})"));
    EXPECT_FALSE(Track.Oval);
    EXPECT_DOUBLE_EQ(Track.TrackLengthMetres, 3.0 * 1609.344) << "the metres follow the model's length";
}

TEST(BridgeTrackRecords, LoopsBecomeTimelines)
{
    TrackDecoding d;
    d.run(QStringLiteral("Loop"), QStringLiteral(R"({"Id":100,"Name":"EARLY"})"));
    EXPECT_EQ(d.column("Loop", 100, "TrackID").toInt(), 0) << "before any Track record";
    d.run(QStringLiteral("Track"), QStringLiteral(R"({"Id":7,"TrackLength":2.5})"));
    // Drops any timeline left by the early loop, so the count below covers only the loops that
    // follow.
    Track.TimeLines = {};
    d.run(QStringLiteral("Loop"),
          QStringLiteral(R"({"Id":101,"Name":"SF","DistanceFromSF":0,"IsOnline":true})"));
    d.run(QStringLiteral("Loop"), QStringLiteral(R"({"Id":103,"Name":"T3","DistanceFromSF":-0.1})"));
    d.run(QStringLiteral("Loop"), QStringLiteral(R"({"Id":104,"Name":""})"));
    d.run(QStringLiteral("Loop"), QStringLiteral(R"({"Id":105})"));
    ASSERT_EQ(Track.TimeLines.size(), 2) << "loops without a name are stored only";
    // Loops 100, 101, 103, 104 and 105 all have a row, named or not.
    EXPECT_EQ(d.table("Loop").count(), 5);
    EXPECT_EQ(d.column("Loop", 103, "TrackID").toInt(), 7);
    // -0.1 miles wraps round the 2.5-mile lap to 2.4 miles, or 3862.4256 metres.
    EXPECT_NEAR(Track.TimeLines[1].LapDistance, 3862.4256, 1e-9);
    EXPECT_TRUE(Track.TimeLines[0].Active);

    // A track line other than the loop's own name makes it visible whether the next records keep
    // or replace it.
    Track.TimeLines[1].TrackLine = QStringLiteral("T2");
    d.run(QStringLiteral("Loop"),
          QStringLiteral(R"({"Id":103,"Name":"T3","DistanceFromSF":0.5,"IsInPit":true,)"
                         R"("IsPitIn":true})"));
    ASSERT_EQ(Track.TimeLines.size(), 2) << "a known loop keeps its place";
    EXPECT_EQ(Track.TimeLines[1].TrackLine, u"T2") << "a pit loop keeps its track line";
    EXPECT_TRUE(Track.TimeLines[1].Pit);
    EXPECT_EQ(PitInTimeline, u"T3");
    d.run(QStringLiteral("Loop"), QStringLiteral(R"({"Id":103,"Name":"T3","IsInPit":false})"));
    EXPECT_EQ(Track.TimeLines[1].TrackLine, u"T3") << "a track loop is its own track line";
}

TEST(BridgeTrackRecords, SectionsAreKeptPerSolutionAndReachTheModelAndSectionInfo)
{
    TrackDecoding d;
    d.run(QStringLiteral("Track"), QStringLiteral(R"({"Id":7,"TrackLength":2.5})"));
    d.run(QStringLiteral("Loop"), QStringLiteral(R"({"Id":101,"Name":"SF","DistanceFromSF":0})"));
    d.run(QStringLiteral("Loop"),
          QStringLiteral(R"({"Id":102,"Name":"PI","DistanceFromSF":0.2,"IsInPit":true})"));
    d.run(QStringLiteral("Section"), QStringLiteral(R"({"Id":1,"Name":"S1"})"));
    EXPECT_EQ(d.table("Section").count(), 0) << "no TrackSolutionId";

    // Each arg() call fills the lowest numbered place left: first the solution, then the
    // description, then any extra members, which must bring their own leading comma.
    const QString pitSection =
        QStringLiteral(R"({"Id":1,"TrackSolutionId":%1,"Name":"PIN","Description":"%2","EntryLoopId":102,)"
                       R"("ExitLoopId":101,"Length":0.2%3})");
    d.run(QStringLiteral("Section"), pitSection.arg(31).arg("Pit in").arg(""));
    d.run(QStringLiteral("Section"), pitSection.arg(32).arg("Other").arg(""));
    // Solution 31 already has section 1, so this updates that row; rows are told apart by solution
    // and id together.
    d.run(QStringLiteral("Section"), pitSection.arg(31).arg("Other").arg(""));
    EXPECT_EQ(d.table("Section").count(), 2) << "one id in two solutions";
    const int k = FindSection(QStringLiteral("PIN"));
    ASSERT_GE(k, 0);
    // PIN starts at the pit loop PI and is not marked as a lap section, which makes it type P.
    EXPECT_EQ(Track.SectionList[k].Type, u"P") << "once, however often";
    EXPECT_EQ(Track.SectionList[k].Alias, u"Pit in") << "an alias once set stays";
    EXPECT_EQ(Track.SectionList[k].Start, u"PI");
    EXPECT_NEAR(Track.SectionList[k].StartDistance, 0.2 * 1609.344, 1e-9);
    d.run(QStringLiteral("Section"),
          pitSection.arg(31).arg("x").arg(",\"LapSection\":true,\"UseSpeed\":true"));
    EXPECT_EQ(Track.SectionList[k].Type, u"ST");
    // This record leaves LapSection out, yet the type goes from ST to S and not back to P.
    d.run(QStringLiteral("Section"), pitSection.arg(31).arg("x").arg(",\"UseSpeed\":false"));
    EXPECT_EQ(Track.SectionList[k].Type, u"S");

    // SectionInfo is in the session database, so pending writes are committed before it is read.
    d.own.commit();
    DbTable info = d.session.connection().table(u"SectionInfo");
    const qint64 idx = info.locate(u"Name", {QStringLiteral("PIN")});
    ASSERT_GT(idx, 0);
    // 0.2 miles × 63360 inches is 12672.
    EXPECT_EQ(info.read(idx).value(u"Length").toInt(), 12672) << "inches";
    EXPECT_EQ(info.read(idx).value(u"SessionCode").toString(), u"R1");
}

TEST(BridgeTrackRecords, AnActiveTrackSolutionDefinesTheTrackAndJsonMembersAreKeptAsText)
{
    TrackDecoding d;
    d.run(QStringLiteral("TrackSolution"),
          QStringLiteral(R"({"Id":31,"Active":false,"LapCounter":[101,102]})"));
    EXPECT_EQ(d.defined, 0);
    EXPECT_TRUE(d.column("TrackSolution", 31, "LapCounter").toString().contains(u"102"));
    d.run(QStringLiteral("TrackSolution"), QStringLiteral(R"({"Id":31,"Active":true})"));
    // This record does not mention Active. The stored row is still active from the one before, so
    // the callback runs a second time.
    d.run(QStringLiteral("TrackSolution"), QStringLiteral(R"({"Id":31,"Name":"Oval"})"));
    EXPECT_EQ(d.defined, 2) << "an active row stays active";

    d.run(QStringLiteral("Sequence"),
          QStringLiteral(R"({"Id":5,"Name":"Track","SegmentOrder":{"12":0,"13":1}})"));
    // The object is stored as indented text with CRLF line ends, so a comparison has to match the
    // white space exactly.
    EXPECT_EQ(d.column("Sequence", 5, "SegmentOrder").toString(),
              QStringLiteral("{\r\n  \"12\": 0,\r\n  \"13\": 1\r\n}"));

    // "x1" is text but no number, and 4 is a number but not text; only "4" is stored.
    d.run(QStringLiteral("TrackIndex"), QStringLiteral(R"({"Id":"x1","Name":"A"})"));
    d.run(QStringLiteral("TrackIndex"), QStringLiteral(R"({"Id":4,"Name":"B"})"));
    d.run(QStringLiteral("TrackIndex"), QStringLiteral(R"({"Id":"4","Name":"C"})"));
    EXPECT_EQ(d.table("TrackIndex").count(), 1) << "only a whole-number text id";
}

} // namespace
