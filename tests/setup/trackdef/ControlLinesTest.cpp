/*
 * Checks how the outline and the pit lane are turned to begin at new control lines.
 * ReindexTrackMapPoints rotates the point lists and renumbers their lap distances;
 * SetTrackControlLines looks up the labels, uses their distances as shifts and makes the track ask
 * for its timelines again. Everything works on globals: the track, both point lists, the start
 * index and the map hooks. The fixture therefore sets them before each test and clears the lists
 * and hooks after it.
 */
#include "setup/trackdef/ControlLines.h"

#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "setup/trackdef/MapPoints.h"

#include <gtest/gtest.h>

namespace {

// Point i has lap distance i and X 100 + i, so after a rotation the X still tells where a point
// came from: 103 was the one at 3 metres.
QList<TTrackArray> points(int count)
{
    QList<TTrackArray> list;
    for (int i = 0; i < count; ++i)
        list.append(TTrackArray{double(i), double(100 + i), double(-i), 0, false});
    return list;
}

QList<double> distances(const QList<TTrackArray> &list)
{
    QList<double> result;
    for (const TTrackArray &point : list)
        result.append(point.LapDistance);
    return result;
}

QList<double> xs(const QList<TTrackArray> &list)
{
    QList<double> result;
    for (const TTrackArray &point : list)
        result.append(point.X);
    return result;
}

class ControlLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        Track = TTrackData{};
        TrackMapPoints = points(10);
        PitMapPoints = points(10);
        TrackMapStartIndex = 0;
        // Ten points one metre apart make a lap of 10 metres, the amount added to distances that
        // fall below zero.
        Track.TrackLengthMetres = 10;
    }
    void TearDown() override
    {
        TrackMapPoints.clear();
        PitMapPoints.clear();
        // A test's hook captures a local counter by reference, so it must not stay behind when
        // that test ends.
        MapHooks() = {};
    }
};

TEST_F(ControlLines, RotatingTheOutlineStartsItAtTheShift)
{
    // With a shift of 3 the point at 3 m comes first with distance 0, and those at 0 to 2 m go to
    // the end: 0 - 3 + 10 = 7. The start index 7 is the new place of the old first point. A shift
    // of 3.5 rotates by 3 whole points but takes 3.5 off the distances, so the first point gets 3
    // - 3.5 + 10 = 9.5.
    const struct
    {
        double shift;
        QList<double> x;
        QList<double> distance;
        int startIndex;
    } cases[] = {
        {3, {103, 104, 105, 106, 107, 108, 109, 100, 101, 102}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 7},
        {0, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        // A shift of the whole count wraps to the same order; distances drop by it and come back by a lap.
        {10, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {3.5,
         {103, 104, 105, 106, 107, 108, 109, 100, 101, 102},
         {9.5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5},
         7},
    };
    for (const auto &c : cases) {
        // The points are refilled for each case but the start index is not, so the second case
        // also shows that it is set afresh and not added to the 7 left behind.
        TrackMapPoints = points(10);
        ReindexTrackMapPoints(c.shift, true, 0, false);
        EXPECT_EQ(xs(TrackMapPoints), c.x) << c.shift;
        EXPECT_EQ(distances(TrackMapPoints), c.distance) << c.shift;
        EXPECT_EQ(TrackMapStartIndex, c.startIndex) << c.shift;
        EXPECT_EQ(xs(PitMapPoints), xs(points(10))); // the pit lane was not asked for
    }
}

TEST_F(ControlLines, PitLaneTakesTheOutlinesDistancesBesideIt)
{
    PitMapPoints = points(13);
    // Only the pit lane is rotated, by 2, while the outline stays as it is and supplies the
    // distances by position.
    ReindexTrackMapPoints(0, false, 2, true);
    EXPECT_EQ(xs(PitMapPoints),
              QList<double>({102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 100, 101}));
    // Points beyond the outline's count take its last point's distance.
    EXPECT_EQ(distances(PitMapPoints), QList<double>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}));

    // Empty lists must pass through with a shift that is not zero, leaving the start index alone.
    TrackMapPoints.clear();
    PitMapPoints.clear();
    ReindexTrackMapPoints(5, true, 5, true);
    EXPECT_TRUE(TrackMapPoints.isEmpty());
    EXPECT_EQ(TrackMapStartIndex, 0);
}

TEST_F(ControlLines, NewLinesRotateTheListsAndAskForTheTimelinesAgain)
{
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    int resized = 0;
    MapHooks().resizeAllMaps = [&] { ++resized; };
    const auto timeline = [](const char *name, double distance, bool pit) {
        TTimeLine line;
        line.Name = QString::fromLatin1(name);
        line.LapDistance = distance;
        line.Pit = pit;
        return line;
    };
    // Each call below rotates the lists and may wipe the distances, so every part starts from
    // fresh ones with T1 at 4 m and the pit line SFP at 2 m.
    const auto prepare = [&] {
        Track.TimeLines = {timeline("SF", 0, false), timeline("T1", 4, false), timeline("SFP", 2, true)};
        TSectionData section;
        section.Name = QStringLiteral("S1");
        section.Start = QStringLiteral("SF");
        section.End = QStringLiteral("T1");
        Track.SectionList = {section};
        TrackMapPoints = points(10);
        PitMapPoints = points(10);
        Track.LastTrackMessage = QStringLiteral("$T...");
    };

    prepare();
    // SF lies at distance 0, so the outline keeps its order and T1 keeps its 4 metres.
    SetTrackControlLines(Track, QStringLiteral("SF"), QStringLiteral("SFP"));
    ASSERT_GE(FindTimeLine(Track, QStringLiteral("T1")), 0); // kept, and rebuilt
    EXPECT_EQ(Track.TimeLines[FindTimeLine(Track, QStringLiteral("T1"))].LapDistance, 4);
    EXPECT_EQ(xs(TrackMapPoints), xs(points(10)));
    EXPECT_EQ(Track.LastTrackMessage, QStringLiteral("X"));
    EXPECT_EQ(resized, 1);
    EXPECT_TRUE(dialogs.questions().isEmpty());

    prepare();
    // T1 lies at 4 m, so the point with X 104 comes first and the old start moves to 10 - 4 = 6.
    SetTrackControlLines(Track, QStringLiteral("T1"), QStringLiteral("T1"));
    EXPECT_EQ(Track.ControlLine, QStringLiteral("T1"));
    EXPECT_EQ(Track.StartLine, QStringLiteral("T1"));
    EXPECT_EQ(Track.PitControlLine, QStringLiteral("T1"));
    EXPECT_EQ(TrackMapPoints[0].X, 104);
    EXPECT_EQ(TrackMapStartIndex, 6);
    // The timelines went; the rebuild knows their labels again but none of their distances.
    for (const TTimeLine &line : Track.TimeLines)
        EXPECT_EQ(line.LapDistance, -1) << line.Name.toStdString();
    // The section's distance came from the timelines, so it becomes unknown with them.
    EXPECT_EQ(Track.SectionList[FindSection(Track, QStringLiteral("S1"))].LapDistance, -1);
    EXPECT_EQ(Track.LastTrackMessage, QStringLiteral("X"));

    // An unknown start/finish label is reported once; the known pit label still rotates the pit lane.
    Track = TTrackData{};
    Track.TrackLengthMetres = 10;
    prepare();
    // Differs from the label asked for below, so the change to SFP can be seen.
    Track.PitControlLine = QStringLiteral("P0");
    SetTrackControlLines(Track, QStringLiteral("NOPE"), QStringLiteral("SFP"));
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("Track Control Line (NOPE) not found."));
    EXPECT_EQ(Track.ControlLine, QStringLiteral("SF"));
    EXPECT_EQ(Track.PitControlLine, QStringLiteral("SFP"));
    EXPECT_EQ(xs(TrackMapPoints), xs(points(10)));
    EXPECT_EQ(PitMapPoints[0].X, 102);
}

TEST_F(ControlLines, ATrackWithoutLengthTakesTheOutlines)
{
    Track.TrackLengthMetres = 0;
    SetTrackControlLines(Track, Track.ControlLine, Track.PitControlLine);
    // The length is the distance of the outline's last point, 9, and not the count of 10 points.
    EXPECT_EQ(Track.TrackLengthMetres, 9);
}

} // namespace
