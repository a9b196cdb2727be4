#include "maps/analysis/SectionDeltaDisplay.h"

#include "MapFixture.h"
#include "maps/LapMetres.h"
#include "session/SectionRanks.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Kind = MapSceneItem::Kind;

constexpr SectionDeltaColors Colors{1, 2, 3, 4, 5};
constexpr TColor TrackColour = 9;

TSectionData section(const char *name, const char *type, const char *start, const char *end, double startM,
                     double endM)
{
    TSectionData s;
    s.Name = QString::fromLatin1(name);
    s.Type = QString::fromLatin1(type);
    s.Start = QString::fromLatin1(start);
    s.End = QString::fromLatin1(end);
    s.StartDistance = startM;
    s.LapDistance = endM;
    s.Length = (endM - startM) / 1609.344;
    return s;
}

TLapTimes lapOf(std::initializer_list<qint64> times, qint64 lapTime = 0)
{
    TLapTimes lap;
    lap.LapTime = lapTime;
    for (qint64 t : times) {
        TSectionTimes e;
        e.SectionTime = t;
        lap.Sections.append(e);
    }
    return lap;
}

// A 4000 m outline with timelines every kilometre and the sections between them.
class SectionDeltaTest : public ::testing::Test
{
protected:
    SectionDeltaTest()
        : fixture(4000)
    {
        fixture.uncheck("mnuDisplayTypeDefault");
        fixture.check({"mnuDisplayTypeVsBestLap"});
        for (int k = 0; k < 4; ++k)
            track.TimeLines.append(MapFixture::timeline(QStringLiteral("L%1").arg(k), k * 1000));
        track.TrackLength = 4000 / 1609.344;
        fixture.owner.TrackColor = TrackColour;
        context.Owner = &fixture.owner;
        context.Target = &scene;
        context.Width = 4000;
        context.Height = 600;
        session.TicksPerMs = 1;
        session.Decimals = 3;
    }

    void draw(const TLapTimes &lap, const TLapTimes &reference, const TLapTimes &delta)
    {
        DrawSectionDeltas(context, track, session, lap, reference, delta, {Colors, 3});
    }

    QList<const MapSceneItem *> strokes() const { return scene.itemsOf(Kind::Polyline); }
    QStringList texts() const
    {
        QStringList found;
        for (const MapSceneItem *item : scene.itemsOf(Kind::Text))
            found.append(item->text);
        return found;
    }

    MapFixture fixture;
    TTrackData track;
    TSessionInfo session;
    MapScene scene;
    TMapDrawContext context;
};

} // namespace

TEST(SectionDeltaColorTest, LossRankAndValidity)
{
    struct Case
    {
        qint64 t1, t2, d;
        int rank;
        bool paper;
        TColor colour;
    } const cases[] = {
        {1000, 1000, 0, 1, false, Colors.DeltaGColor},  // no loss
        {1001, 1000, 1, 1, false, Colors.DeltaR1Color}, // a tick lost
        {1001, 1000, 1, 2, false, Colors.DeltaR2Color},
        {1001, 1000, 1, 3, false, Colors.DeltaR3Color},
        {1001, 1000, 1, 4, false, Colors.DeltaRColor},
        {3600000, 1000, 3599000, 1, false, TrackColour}, // an hour is no time on the screen
        {1000, 3600000, -1, 1, false, TrackColour},
        {3600000, 1000, 3599000, 1, true, Colors.DeltaR1Color}, // on paper it is compared
        {0, 1000, -1000, 1, true, TrackColour},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SectionDeltaColor(c.t1, c.t2, c.d, c.rank, Colors, TrackColour, c.paper), c.colour)
            << c.t1 << " " << c.t2 << " rank " << c.rank << (c.paper ? " paper" : "");
}

TEST(SectionStretchTest, CrossingTheLineRunsOnAndEndsAtItsEnd)
{
    QList<QPoint> outline;
    for (int d = 0; d < 4000; ++d)
        outline.append(QPoint(d, 0));
    const QList<QPoint> across = SectionStretchPoints(outline, 3900, 100, 10);
    ASSERT_EQ(across.size(), 381);
    EXPECT_EQ(across[10], QPoint(3999, 0)); // beyond the outline: its last point
    EXPECT_EQ(across.last(), QPoint(100, 0));
    EXPECT_EQ(SectionStretchPoints(outline, 50, 55, 10), QList<QPoint>{QPoint(55, 0)});
    // A span longer than any lap is no stretch: nothing is sized for it (issue 145).
    EXPECT_TRUE(SectionStretchPoints(outline, 0, 2000000000, 1).isEmpty());
    EXPECT_TRUE(SectionStretchPoints(outline, -2000000000, 2000000000, 10).isEmpty());
}

// Distances of a track-definition file or a track message that no circuit has (NaN, 1e308, a length as
// long as the lap distance is large) are held in range before they become metres; the page and the screen
// draw what is left without undefined conversions (issue 145).
TEST_F(SectionDeltaTest, AbsurdDistancesDrawNoStretchOfThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    track.TimeLines.append(MapFixture::timeline(QStringLiteral("FAR"), 1e308));
    track.SectionList = {section("S1", "S", "L0", "L1", 0, 1000),
                         section("S2", "S", "L1", "FAR", 1000, 1e308),
                         section("S3", "S", "FAR", "L0", nan, nan)};
    track.SectionList[2].Length = -1e308;
    const TLapTimes times = lapOf({1000, 1000, 1000});
    for (const bool paper : {false, true}) {
        scene = MapScene();
        context.Paper = paper;
        if (paper)
            DrawSectionDeltasOnCanvas(context, track, session, times, times, lapOf({0, 0, 0}), {Colors, 3});
        else
            draw(times, times, lapOf({0, 0, 0}));
        const QList<const MapSceneItem *> drawn = scene.itemsOf(paper ? Kind::Bezier : Kind::Polyline);
        ASSERT_FALSE(drawn.isEmpty()) << paper;
        EXPECT_EQ(drawn[0]->points.last(), QPoint(1000, 100)) << paper;
        if (!paper) {
            EXPECT_EQ(drawn.size(), 1); // on the screen the labels' leaders are no strokes of sections
        }
    }
    const auto [start, end] = SectionLapSpan(track, track.SectionList[2]);
    EXPECT_EQ(end, int(4000 / 1609.344 * 1609.344)); // no end: the lap's
    EXPECT_EQ(start, MaxLapMetres);
}

TEST_F(SectionDeltaTest, SectionsColouredByLossAndTheLastRunsToTheTrackLength)
{
    track.SectionList = {section("S1", "S", "L0", "L1", 0, 1000), section("S2", "S", "L1", "L2", 1000, 2000),
                         section("S3", "S", "L2", "L0", 2000, 0), section("I1", "I", "L1", "L2", 1000, 2000)};
    TLapTimes delta = lapOf({0, 5, 10, 100});
    delta.Sections[1].Rank = 2;
    delta.Sections[2].Rank = 1;
    draw(lapOf({1000, 1005, 1010, 1100}), lapOf({1000, 1000, 1000, 1000}), delta);
    const QList<const MapSceneItem *> drawn = strokes();
    ASSERT_EQ(drawn.size(), 3); // the intermediate section needs its own view
    EXPECT_EQ(drawn[0]->color, Colors.DeltaGColor);
    EXPECT_EQ(drawn[1]->color, Colors.DeltaR2Color);
    EXPECT_EQ(drawn[2]->color, Colors.DeltaR1Color);
    EXPECT_EQ(drawn[2]->points.last(), QPoint(3999, 100)); // the line at 0: up to the track length
    EXPECT_TRUE(context.Drawn);
}

TEST_F(SectionDeltaTest, CustomViewRanksCustomSectionsAmongThemselves)
{
    fixture.uncheck("mnuStandardSections");
    fixture.check({"mnuCustomSections"});
    track.SectionList = {section("S1", "S", "L0", "L1", 0, 1000), section("C1", "C", "L1", "L2", 1000, 2000),
                         section("C2", "C", "L2", "L3", 2000, 3000)};
    TLapTimes lap = lapOf({1500, 1010, 1050});
    TLapTimes reference = lapOf({1000, 1000, 1000});
    TLapTimes delta;
    Track = track;
    CompareLaps(delta, lap, reference, false);
    draw(lap, reference, delta);
    const QList<const MapSceneItem *> drawn = strokes();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0]->color, Colors.DeltaR2Color);
    EXPECT_EQ(drawn[1]->color, Colors.DeltaR1Color);
}

TEST_F(SectionDeltaTest, TrapsSkipPitTrapsAndAnUntimedTrapIsGreen)
{
    track.SectionList = {section("P", "ST", "L0", "L1", 0, 1000),
                         section("P1", "ST", "L1", "L2", 1000, 2000)};
    TSectionData trap = track.SectionList[0];
    track.SpeedTraps = {track.SectionList[1], trap};
    fixture.uncheck("mnuStandardSections");
    draw(lapOf({0, 0}), lapOf({0, 0}), lapOf({0, 0}));
    const QList<const MapSceneItem *> drawn = strokes();
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0]->color, Colors.DeltaGColor);
    EXPECT_EQ(drawn[0]->points.first(), QPoint(0, 100));
    EXPECT_TRUE(scene.itemsOf(Kind::Text).isEmpty()); // untimed: no label

    scene = {};
    fixture.check({"mnuHideSpeedTraps"});
    draw(lapOf({0, 0}), lapOf({0, 0}), lapOf({0, 0}));
    EXPECT_TRUE(strokes().isEmpty());
}

TEST(SectionDeltaLabelTest, Texts)
{
    const auto size = [](const QString &text) { return QSize(7 * int(text.size()), 13); };
    struct Case
    {
        const char *what;
        std::function<void(SectionDeltaValues &)> change;
        const char *first;
        const char *second;
    } const cases[] = {
        {"plain", [](SectionDeltaValues &) {}, "S1 [2] -10.00%", "1.000/-50.00%"},
        {"no alias, no rank",
         [](SectionDeltaValues &v) {
             v.name.clear();
             v.lapRank = 0;
         },
         " -10.00%", "1.000/-50.00%"},
        {"no lap difference, no share", [](SectionDeltaValues &v) { v.deltaLapTime = 0; }, "S1 [2] -10.00%",
         "1.000"},
        {"hide %", [](SectionDeltaValues &v) { v.hidePercent = true; }, "S1 [2]", "1.000"},
        {"report digits 0", [](SectionDeltaValues &v) { v.reportDigits = 0; }, "S1 [2] -10%", "1/-50%"},
        {"report digits 5", [](SectionDeltaValues &v) { v.reportDigits = 5; }, "S1 [2] -10.00%",
         "1.000/-50.00%"},
        // 0.5 mile: 180 mph against 163.6 mph, in km/h; positive when the lap was faster.
        {"speed, metric, faster",
         [](SectionDeltaValues &v) {
             v.showSpeed = true;
             v.metric = true;
             v.t1 = 10000;
             v.t2 = 11000;
             v.d = -1000;
             v.lengthMiles = 0.5;
         },
         "S1 [2] 9.09%", "26.335/50.00%"},
        {"trap: name only, speed and loss",
         [](SectionDeltaValues &v) {
             v.trap = true;
             v.lengthMiles = 0.5;
         },
         "S1", "-16.364/-10.00%"},
    };
    for (const Case &c : cases) {
        SectionDeltaValues v;
        v.name = QStringLiteral("S1");
        v.t1 = 11000;
        v.t2 = 10000;
        v.d = 1000;
        v.lapRank = 2;
        v.deltaLapTime = 2000;
        v.decimals = 3;
        v.reportDigits = 3;
        c.change(v);
        SectionDeltaPlace place;
        place.width = 800;
        place.height = 600;
        const SectionDeltaLabelLayout layout = SectionDeltaLabel(v, place, size, QStringLiteral("S1"));
        EXPECT_EQ(layout.first, QString::fromLatin1(c.first)) << c.what;
        EXPECT_EQ(layout.second, QString::fromLatin1(c.second)) << c.what;
    }
}

TEST(SectionDeltaLabelTest, ClampsAndLeader)
{
    const auto size = [](const QString &text) { return QSize(7 * int(text.size()), 13); };
    SectionDeltaValues v;
    v.name = QStringLiteral("S1");
    v.t1 = 1100;
    v.t2 = 1000;
    v.hidePercent = true; // lines "S1" (14 px) and "0.100" (35 px)
    SectionDeltaPlace place;
    place.width = 800;
    place.height = 600;
    place.topLeft = QPoint(790, 595);
    place.anchor = QPoint(780, 590);
    SectionDeltaLabelLayout layout = SectionDeltaLabel(v, place, size, v.name);
    EXPECT_EQ(layout.box, QRect(QPoint(764, 569), QPoint(798, 595))); // ends at W - 1, cut at W - 2
    ASSERT_TRUE(layout.leader);
    EXPECT_EQ(layout.leader->p2(), QPoint(780, 590));
    EXPECT_EQ(layout.secondAt, QPoint(764, 582));

    place.leader = false;
    place.topLeft = QPoint(-20, -20);
    layout = SectionDeltaLabel(v, place, size, v.name);
    EXPECT_FALSE(layout.leader);
    EXPECT_EQ(layout.firstAt, QPoint(0, 0));
}

TEST(SectionDeltaLabelTest, PageTrapBoxIsOneLineUnderTheNameAndAsWideAsTheSecondLine)
{
    const auto size = [](const QString &text) { return QSize(7 * int(text.size()), 13); };
    SectionDeltaValues v;
    v.name = QStringLiteral("Speed Trap"); // 70 px, wider than the second line
    v.trap = true;
    v.t1 = 1100;
    v.t2 = 1000;
    v.lengthMiles = 0.5;
    v.hidePercent = true; // second line "-163.636": 56 px
    SectionDeltaPlace place;
    place.width = 800;
    place.height = 600;
    place.topLeft = QPoint(740, 100);
    struct Case
    {
        bool paper;
        QRect box;
        bool firstInBox;
    } const cases[] = {
        {false, QRect(QPoint(729, 100), QPoint(799 - 1, 126)), true}, // the name's width pushes it left
        {true, QRect(QPoint(740, 113), QPoint(796, 126)), false},
    };
    for (const Case &c : cases) {
        place.paper = c.paper;
        const SectionDeltaLabelLayout layout = SectionDeltaLabel(v, place, size, v.name);
        EXPECT_EQ(layout.second, QStringLiteral("-163.636"));
        EXPECT_EQ(layout.box, c.box) << (c.paper ? "paper" : "screen");
        EXPECT_EQ(layout.firstInBox, c.firstInBox);
        EXPECT_EQ(layout.secondAt, QPoint(c.box.left(), layout.firstAt.y() + 13));
    }
}

TEST_F(SectionDeltaTest, PageWritesHandleNamesAndPutsTrapLinesInAOneLinePurpleBox)
{
    track.SectionList = {section("S1", "S", "L0", "L1", 0, 1000), section("T1", "T", "L1", "L2", 1000, 2000)};
    track.SpeedTraps = {track.SectionList[1]};
    fixture.owner.BGColor = clWhite;
    fixture.owner.MapFontColor = clWhite;
    fixture.owner.SectionLabelControls.resize(1);
    fixture.owner.SectionLabelControls[0].left = 493;
    fixture.owner.SectionLabelControls[0].top = 87;
    fixture.owner.SectionLabelControls[0].textColor = clLime; // readable on white: the screen keeps it
    context.Paper = true;
    context.OffsetX = 10;
    context.OffsetY = 20;
    context.PrintScale = 3;
    TLapTimes delta = lapOf({100, 100}, 200);
    delta.Sections[0].Rank = 1;
    DrawSectionDeltasOnCanvas(context, track, session, lapOf({1100, 1100}), lapOf({1000, 1000}), delta,
                              {Colors, 3});

    // The section: its name where the handle stands, the leader at the page's line width, the box, two lines.
    QList<MapSceneItem::Kind> kinds;
    for (const MapSceneItem &item : scene.items)
        kinds.append(item.kind);
    const QList<MapSceneItem::Kind> expected = {
        Kind::Bezier, Kind::Bezier, Kind::Text,     Kind::Polyline,   Kind::FilledRect, Kind::Text,
        Kind::Text,   Kind::Text,   Kind::Polyline, Kind::FilledRect, Kind::Text};
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(scene.items[2].text, QStringLiteral("S1"));
    EXPECT_EQ(scene.items[2].position, QPoint(503, 107));
    EXPECT_EQ(scene.items[3].width, 3);
    EXPECT_EQ(scene.items[4].alpha, 255);
    EXPECT_EQ(scene.items[5].text, QStringLiteral("S1 -10.00%"));

    // The trap: its name above a purple box one line high, as wide as the speed line it holds, in white; the
    // name stands on the paper and is written readable there.
    const MapSceneItem &name = scene.items[7];
    const MapSceneItem &box = scene.items[9];
    const MapSceneItem &line = scene.items[10];
    EXPECT_EQ(name.text, QStringLiteral("T1"));
    EXPECT_EQ(name.position, QPoint(1500 - 7 + 10, 100 + 20)); // the handle's place on the map, offset once
    EXPECT_EQ(box.color, TColor(0x800080));
    EXPECT_EQ(box.rect, QRect(name.position + QPoint(0, 13), QSize(7 * int(line.text.size()) + 1, 14)));
    EXPECT_EQ(line.position, box.rect.topLeft());
    EXPECT_EQ(name.color, clBlack);
    EXPECT_EQ(line.color, clWhite);

    // Every handle takes the page's text colour, made readable on the map's background.
    const QList<MapLabelHandle> &handles = fixture.owner.SectionLabelControls;
    ASSERT_EQ(handles.size(), 2);
    EXPECT_EQ(handles[0].left, 493); // kept where the screen put it
    EXPECT_EQ(handles[0].textColor, clBlack);
    EXPECT_EQ(handles[1].textColor, clBlack);

    // With alternate names the page's trap handle shows the section's alias even when it is empty.
    fixture.owner.UseAlternateSectionNames = true;
    scene = {};
    DrawSectionDeltasOnCanvas(context, track, session, lapOf({1100, 1100}), lapOf({1000, 1000}), delta,
                              {Colors, 3});
    EXPECT_EQ(fixture.owner.SectionLabelControls[1].caption, QString());
}

TEST_F(SectionDeltaTest, HandlesGrowTakeTheirTextsAndAStoredZeroIsNotAPlace)
{
    track.SectionList = {section("S1", "S", "L0", "L1", 0, 1000), section("S2", "S", "L1", "L2", 1000, 2000)};
    track.SectionList[0].X = 0;
    track.SectionList[0].Y = 40;
    track.SectionList[1].Alias = QStringLiteral("Back");
    fixture.owner.UseAlternateSectionNames = true;
    fixture.owner.SectionLabelControls.resize(1);
    fixture.owner.SectionLabelControls[0].color = 77;
    fixture.owner.MapFontColor = clLime;
    draw(lapOf({1000, 1000}), lapOf({1000, 1000}), lapOf({0, 0}));
    const QList<MapLabelHandle> &handles = fixture.owner.SectionLabelControls;
    ASSERT_EQ(handles.size(), 2);
    EXPECT_EQ(handles[0].caption, QString()); // an empty alias stays empty
    EXPECT_EQ(handles[0].color, 77);          // a handle keeps the colour it was made with
    EXPECT_EQ(handles[0].left, 500 - 7);      // centred on the section's middle, not at the stored Y
    EXPECT_EQ(handles[0].top, 100 - 13);
    EXPECT_EQ(handles[1].caption, QStringLiteral("Back"));
    EXPECT_EQ(handles[1].tag, 1);
    EXPECT_EQ(handles[1].color, Colors.DeltaGColor);
    EXPECT_EQ(handles[0].textColor, clWhite); // an existing handle keeps its text colour on the screen
    EXPECT_EQ(handles[1].textColor, clLime);  // a new one starts in its label's
    EXPECT_EQ(texts().size(), 4);
}

TEST_F(SectionDeltaTest, PageKeepsTheScreenPlacesAndRepairsAnUnknownEnd)
{
    track.SectionList = {section("S1", "S", "L0", "L1", 0, 1000), section("S2", "S", "L1", "L2", -1, -1)};
    track.SectionList[1].Length = 1000 / 1609.344;
    fixture.owner.SectionLabelControls.resize(1);
    fixture.owner.SectionLabelControls[0].left = 33;
    fixture.owner.SectionLabelControls[0].top = 44;
    context.Paper = true;
    DrawSectionDeltasOnCanvas(context, track, session, lapOf({3600000, 1200}), lapOf({1000, 1000}),
                              lapOf({3599000, 200}), {Colors, 3});
    const QList<const MapSceneItem *> drawn = scene.itemsOf(Kind::Bezier);
    ASSERT_EQ(drawn.size(), 1);                     // the unknown end is not drawn on this page
    EXPECT_EQ(drawn[0]->color, Colors.DeltaRColor); // an hour is a time on paper
    EXPECT_EQ(fixture.owner.SectionLabelControls[0].left, 33);
    EXPECT_EQ(fixture.owner.SectionLabelControls[0].top, 44);
    EXPECT_EQ(track.SectionList[1].LapDistance, 2000);
    EXPECT_NEAR(track.SectionList[1].StartDistance, 1000, 1e-6);
    ASSERT_EQ(fixture.owner.SectionLabelControls.size(), 2);
    EXPECT_EQ(fixture.owner.SectionLabelControls[1].left, 1500 - 7); // this page's label uses the repair
}
