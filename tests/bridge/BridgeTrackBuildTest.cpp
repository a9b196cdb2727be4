/*
 * Checks how rows of the day's bridge database become the global track model. The fixtures reset
 * that model, fill the tables and point the client's state at an active run; UpdateTrack then
 * follows the run to its event, track and solution and builds timelines and sections from them.
 * Callbacks that would refresh windows write their names into a list instead, so their order can
 * be compared. Since the model is global, constructing a second fixture wipes what the first one
 * built, and each scenario therefore gets its own.
 */
#include "bridge/BridgeTrackBuild.h"

#include "RecordDecoding.h"
#include "bridge/BridgeTrackRecords.h"
#include "bridgesim/RaceIds.h"
#include "bridgesim/TrackRecords.h"
#include "feed/TrackDefinitionServices.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"

namespace {

// Metres in a mile: the model keeps section lengths in miles, the simulated layouts in metres.
constexpr double Metres = 1609.344;

// A 2.5-mile track 7 whose start/finish loop lies 0.25 miles from the loops' origin, with solution 31 of run
// 812, its segments, sections and sequences, in the day's bridge database.
struct TrackLayout : RecordDecoding
{
    TrackLayout()
    {
        // The model starts with values no build would produce: a control line "X" that survives
        // only if the track is left alone, and a temperature of 30 that shows whether the
        // timelines were reset.
        Track = TTrackData{};
        Track.ControlLine = QStringLiteral("X");
        Track.TimeLines = {TTimeLine{}};
        Track.TimeLines[0].TrackTemp = 30;
        ResetSessionInfo();
        // Only the run is known at first. Event, track and solution start unresolved, so a build
        // has to find them through the rows below: run 812 leads to event 9 and solution 31, and
        // event 9 to track 7.
        client.state().activeRunId = 812;
        client.state().activeEventId = 0;
        client.state().activeTrackId = 0;
        client.state().activeTrackSolutionId = -1;
        DbConnection &db = display();
        db.table(u"Run").insert({{"Id", 812}, {"EventId", 9}, {"TrackSolutionId", 31}});
        db.table(u"Event").insert({{"Id", 9}, {"TrackId", 7}});
        db.table(u"TrackSolution")
            .insert(
                {{"Id", 31}, {"TrackId", 7}, {"Length", 2.5}, {"LapCounter", "[\r\n  101,\r\n  102\r\n]"}});
        // Miles are measured from the loops' origin, not from SF, and may be negative. The build
        // has to shift them by SF's 0.25 and wrap the result into the 2.5-mile lap.
        const struct
        {
            int id;
            const char *name;
            double miles;
            int order;
            bool pit;
        } loops[] = {{103, "T1", 0.1, 0, false},
                     {101, "SF", 0.25, 1, false},
                     {104, "T4", -0.05, 2, false},
                     {102, "PO", 0.2, 3, true}};
        for (const auto &l : loops)
            db.table(u"Loop").insert({{"Id", l.id},
                                      {"Name", l.name},
                                      {"DistanceFromSF", l.miles},
                                      {"Order", l.order},
                                      {"IsInPit", l.pit},
                                      {"TrackID", 7}});
        // Segments join neighbouring loops. Sections S1, S2, S3 and PIT below run between the same
        // loops as segments 12, 13, 14 and 15, which is how a sequence of segments can lead to
        // named sections.
        for (auto [id, entry, exit] :
             {std::tuple{12, 101, 103}, {13, 103, 104}, {14, 104, 101}, {15, 102, 101}})
            db.table(u"Segment")
                .insert({{"Id", id}, {"TrackId", 7}, {"EntryLoopId", entry}, {"ExitLoopId", exit}});
        int order = 0;
        // L1 and L2 span more than one segment, so no segment has their pair of loops; they are
        // the logical sections, which come in without being named by a sequence.
        for (auto [name, entry, exit, useSpeed] : {std::tuple{"S1", 101, 103, false},
                                                   {"S2", 103, 104, false},
                                                   {"S3", 104, 101, false},
                                                   {"PIT", 102, 101, false},
                                                   {"L1", 101, 104, false},
                                                   {"L2", 103, 101, true}})
            db.table(u"Section")
                .insert({{"Id", ++order},
                         {"TrackSolutionId", 31},
                         {"Name", name},
                         {"Description", name},
                         {"EntryLoopId", entry},
                         {"ExitLoopId", exit},
                         {"Length", 0.5},
                         {"Order", order},
                         {"UseSpeed", useSpeed},
                         {"TrackID", 7}});
        // The keys are segment ids and the values their positions. 13 is written before 12 here
        // although it comes second, so the order of the text must not be taken for the order of
        // the track.
        addSequence(1, "Track", R"({"13": 1, "12": 0, "14": 2})");
        // Segment 12 is in this sequence as well as in the first, which tests that its section is
        // not added twice.
        addSequence(2, "Pits", R"({"15": 0, "12": 1})");

        // The start/finish distance is logged in metres with three decimals and the outline flag
        // as 0 or 1; the other two arguments are not recorded.
        services.ReindexTrackMapPoints = [this](double sfd, bool outline, double, bool) {
            calls.append(QStringLiteral("reindex %1 %2").arg(sfd, 0, 'f', 3).arg(outline));
        };
        services.tabTrackEditorShow = [this] { calls.append(QStringLiteral("editor")); };
        services.SaveTrackConfiguration = [this] { calls.append(QStringLiteral("save")); };
        services.ResetSectionColumns = [this] { calls.append(QStringLiteral("columns")); };
        services.RedrawAllMaps = [this] { calls.append(QStringLiteral("maps")); };
        services.FixMap = [this] { calls.append(QStringLiteral("fix")); };
    }
    DbConnection &display() { return bridge.displayOdranDB(); }
    void addSequence(int id, const char *name, const char *order)
    {
        display()
            .table(u"Sequence")
            .insert({{"Id", id},
                     {"TrackSolutionId", 31},
                     {"Name", name},
                     {"SegmentOrder", order},
                     {"TrackID", 7}});
    }
    // With pitCounterSFP set, the pit counter loop PO goes by the name SFP in the model; without
    // it the loop keeps its own name. The result is true only when the track was built anew.
    bool update(bool pitCounterSFP = true)
    {
        return UpdateTrack(display(), client.state(), pitCounterSFP, services);
    }
    // Points into the global section list, so use it before the next update, which may rebuild
    // that list. Null means the section is not there.
    const TSectionData *section(const char *name)
    {
        const int k = FindSection(QString::fromLatin1(name));
        return k >= 0 ? &Track.SectionList[k] : nullptr;
    }
    // Gives -1 for an unknown line, which no expected distance can match because lap distances are
    // wrapped to zero or more.
    double distance(const char *line)
    {
        const int i = FindTimeLine(QString::fromLatin1(line));
        return i >= 0 ? Track.TimeLines[i].LapDistance : -1;
    }

    TrackDefinitionServices services;
    QStringList calls;
};

// The first loop id is the start/finish line and the second the pit line. A single id, bare or in
// brackets, serves as both and is not a separate pit line; text without a number gives neither.
TEST(BridgeTrackBuild, LapCountersNameTheStartFinishAndPitLines)
{
    const struct
    {
        const char *text;
        std::optional<qint64> line, pit;
        bool separate;
    } cases[] = {{"[101, 102]", 101, 102, true},
                 {"101", 101, 101, false},
                 {"[101]", 101, 101, false},
                 {"[\r\n  101,\r\n  102\r\n]", 101, 102, true},
                 {"[x]", std::nullopt, std::nullopt, false},
                 {"", std::nullopt, std::nullopt, false}};
    for (const auto &c : cases) {
        const LapCounterLoops loops = ReadLapCounter(QString::fromLatin1(c.text));
        EXPECT_EQ(loops.line, c.line) << c.text;
        EXPECT_EQ(loops.pitLine, c.pit) << c.text;
        EXPECT_EQ(loops.separatePitLine, c.separate) << c.text;
    }
}

TEST(BridgeTrackBuild, TheActiveSolutionBuildsTheTrackOnceAndTheWindowsFollowOnce)
{
    TrackLayout t;
    ASSERT_TRUE(t.update());
    // 0.25 miles × 1609.344 is 402.336 metres. The list comparison also pins the order of the
    // callbacks and that each ran once.
    EXPECT_EQ(t.calls, QStringList({"reindex 402.336 1", "editor", "save", "columns", "maps", "fix"}));
    EXPECT_EQ(t.client.state().activeTrackId.load(), 7);
    EXPECT_EQ(t.client.state().activeTrackSolutionId.load(), 31);
    EXPECT_EQ(Track.ControlLine, u"SF");
    EXPECT_EQ(Track.PitControlLine, u"SFP") << "PO counts as SFP";
    EXPECT_TRUE(Track.PitCrossesStartFinish);
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackLength, 2.5);
    EXPECT_NEAR(t.distance("SF"), 0.0, 1e-9);
    // T1 lies at 0.1 - 0.25 = -0.15 miles from SF, which wraps to 2.35 miles or 3781.9584 metres;
    // T4 at -0.05 - 0.25 = -0.30 wraps to 2.2 miles or 3540.5568 metres.
    EXPECT_NEAR(t.distance("T1"), 3781.9584, 1e-9);
    EXPECT_NEAR(t.distance("T4"), 3540.5568, 1e-9);
    EXPECT_EQ(Track.TimeLines[0].TrackTemp, 0) << "the start/finish line moved";

    ASSERT_NE(t.section("S1"), nullptr);
    EXPECT_EQ(t.section("S1")->Type, u"S") << "in both sequences, once, as a track section";
    EXPECT_EQ(t.section("S1")->Start, u"SF");
    EXPECT_EQ(t.section("S1")->End, u"T1");
    EXPECT_NE(t.section("PIT"), nullptr);
    ASSERT_NE(t.section("L1"), nullptr);
    // Logical sections get a type starting with L: L1, stored without UseSpeed, reads LT, and L2,
    // stored with it, reads L.
    EXPECT_EQ(t.section("L1")->Type, u"LT");
    EXPECT_EQ(t.section("L2")->Type, u"L");
    const qsizetype sections = Track.SectionList.size();

    // The same records again: nothing changes, nothing is refreshed, the temperatures stay.
    t.calls.clear();
    for (TTimeLine &line : Track.TimeLines)
        line.TrackTemp = 30;
    // The first update left track 7 and solution 31 in the client's state, and this one runs
    // against that state and unchanged rows.
    const bool again = t.update();
    EXPECT_FALSE(again);
    EXPECT_TRUE(t.calls.isEmpty());
    EXPECT_EQ(Track.TimeLines[0].TrackTemp, 30);
    EXPECT_EQ(Track.SectionList.size(), sections);
}

TEST(BridgeTrackBuild, WhatIsMissingKeepsTheTrackInUse)
{
    {
        TrackLayout t;
        t.client.state().activeRunId = 0;
        EXPECT_FALSE(t.update());
        EXPECT_TRUE(t.calls.isEmpty()) << "no active run";
        EXPECT_EQ(t.client.state().activeTrackId.load(), 0);
    }
    {
        TrackLayout t;
        // On a table, empty() removes the rows; it is not the question the standard containers
        // answer under that name.
        t.display().table(u"Sequence").empty();
        EXPECT_FALSE(t.update());
        EXPECT_EQ(Track.ControlLine, u"X") << "no sequences";
    }
    {
        TrackLayout t;
        EXPECT_TRUE(t.update(false));
        EXPECT_EQ(Track.PitControlLine, u"PO") << "the pit counter keeps its name";
    }
}

TEST(BridgeTrackBuild, SectionsFollowTheSequencesPositionsOrDefault)
{
    {
        TrackLayout t;
        t.display().table(u"Sequence").empty();
        // Segment 99 has no row and "x" is no id; both are passed over without failing the build.
        // Segment 13 is left out, so S2, which only it leads to, must not appear.
        t.addSequence(1, "Track", R"({"12": 0, "14": 2, "99": 1, "x": 3})");
        // Only the logical sections besides.
        ASSERT_TRUE(t.update());
        EXPECT_NE(t.section("S1"), nullptr);
        EXPECT_NE(t.section("S3"), nullptr);
        EXPECT_EQ(t.section("S2"), nullptr) << "a segment not in the order";
    }
    {
        TrackLayout t;
        t.display().table(u"Sequence").empty();
        // Without Section rows the build falls back on default names: S01 for the first segment
        // and LAP for the whole lap. Only the first letter of their types is checked.
        t.display().table(u"Section").empty();
        t.addSequence(1, "Track", R"({"12": 0})");
        ASSERT_TRUE(t.update());
        ASSERT_NE(t.section("S01"), nullptr);
        ASSERT_NE(t.section("LAP"), nullptr);
        EXPECT_EQ(t.section("S01")->Type.left(1), u"S");
        EXPECT_EQ(t.section("LAP")->Type.left(1), u"L");
    }
}

} // namespace

namespace {

// The track model the stand-in's track records of a layout build.
struct BuiltLayout : RecordDecoding
{
    // Sends a layout through the whole path: its records are decoded into the tables, then the
    // track is built from those tables. The handlers must be installed before the first record
    // runs.
    explicit BuiltLayout(const feedsim::TrackLayout &layout)
    {
        Track = TTrackData{};
        ResetSessionInfo();
        BridgeState &state = client.state();
        state.activeRunId = 1;
        state.activeEventId = 0;
        state.activeTrackId = 0;
        state.activeTrackSolutionId = -1;
        records.install(client.dispatcher(), {});
        for (const bridgesim::TimedRecord &record : bridgesim::trackRecords(layout, 0))
            run(QString::fromUtf8(record.type), QString::fromUtf8(record.json));
        bridge.displayOdranDB().table(u"Run").insert({{"Id", 1},
                                                      {"EventId", bridgesim::ids::Event},
                                                      {"TrackSolutionId", bridgesim::ids::TrackSolution}});
        // The event takes its track id from the model, where the Track record has just put it, so
        // this row can only be written after the records have run.
        bridge.displayOdranDB().table(u"Event").insert(
            {{"Id", bridgesim::ids::Event}, {"TrackId", Track.TrackIndex}});
        // Decoding has already put timelines and sections into the model. They are cleared so that
        // whatever the test finds afterwards came from UpdateTrack.
        Track.TimeLines = {};
        Track.SectionList = {};
        built = UpdateTrack(bridge.displayOdranDB(), state, true, TrackDefinitionServices{});
    }
    BridgeTrackRecords records;
    // Keeps UpdateTrack's result, which a constructor cannot return, for the test to assert first.
    bool built = false;
};

} // namespace

TEST(BridgeTrackBuild, TheStandInsTrackRecordsBuildItsLayout)
{
    for (const feedsim::TrackLayout &layout : {feedsim::ovalTrack(), feedsim::roadCourse()}) {
        BuiltLayout b(layout);
        ASSERT_TRUE(b.built) << layout.name.toStdString();
        EXPECT_EQ(Track.ControlLine, QString::fromUtf8(layout.controlLine));
        EXPECT_EQ(Track.PitControlLine, QString::fromUtf8(layout.pitControlLine));
        EXPECT_NEAR(Track.TrackLengthMetres, layout.lapLength(), 1e-4);
        for (const feedsim::TrackTimeline &line : layout.timelines) {
            // Lines and sections are looked up by name, so the test does not depend on the order
            // in which the build lists them.
            const int i = FindTimeLine(QString::fromUtf8(line.name));
            ASSERT_GE(i, 0) << line.name.toStdString();
            EXPECT_NEAR(Track.TimeLines[i].LapDistance, line.distance, 1e-4) << line.name.toStdString();
            EXPECT_EQ(bool(Track.TimeLines[i].Pit), line.pit) << line.name.toStdString();
        }
        for (const feedsim::TrackSection &section : layout.sections) {
            const int k = FindSection(QString::fromUtf8(section.name));
            ASSERT_GE(k, 0) << section.name.toStdString();
            EXPECT_EQ(Track.SectionList[k].Start, QString::fromUtf8(section.start))
                << section.name.toStdString();
            EXPECT_EQ(Track.SectionList[k].End, QString::fromUtf8(section.end)) << section.name.toStdString();
            // The model's miles are turned back into metres before the comparison.
            EXPECT_NEAR(Track.SectionList[k].Length * Metres, section.length, 1e-3)
                << section.name.toStdString();
        }
    }
}
