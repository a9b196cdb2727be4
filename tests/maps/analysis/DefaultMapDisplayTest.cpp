/*
 * Draws the default track map into an in-memory MapScene and checks which strokes, labels, boxes
 * and captions come out, in drawing order. The tests share the globals Track and
 * DisplaySessionInfo: constructing a MapFixture resets them, so a test builds its fixture first
 * and fills Track afterwards. From there drawDefault runs one whole drawing and hands back the
 * scene, while the colour, shade and caption rules are also called directly with plain values.
 */
#include "maps/analysis/DefaultMapDisplay.h"

#include "MapFixture.h"

#include <gtest/gtest.h>

namespace {

using Kind = MapSceneItem::Kind;

// Stores no start distance: the start has to be worked out as LapDistance minus Length. For 400 to
// 800 the length is 399.5 metres, so the start comes to 400.5 and truncates to 400. The alias is
// the name with a star, so a label shows which of the two was used.
TSectionData section(const QString &name, const QString &type, double startMetres, double endMetres)
{
    TSectionData s;
    s.Name = name;
    s.Alias = name + QStringLiteral("*");
    s.Type = type;
    s.LapDistance = endMetres;
    // Half a metre short, so that the start truncates to `startMetres` whatever the rounding of miles.
    s.Length = (endMetres - startMetres - 0.5) / 1609.344;
    s.Active = true;
    return s;
}

// Draws whatever Track and DisplaySessionInfo hold at the time of the call, so changes to them or
// to the fixture between two calls show up in the second scene. Every call also expects the
// drawing to report itself as done.
MapScene drawDefault(MapFixture &fixture, bool paper = false)
{
    MapScene scene;
    TMapDrawContext context;
    context.Owner = &fixture.owner;
    context.Target = &scene;
    context.Paper = paper;
    context.LineWidth = 5;
    if (paper)
        DrawDefaultMapOnCanvas(context, Track, DisplaySessionInfo);
    else
        DrawDefaultMap(context, Track, DisplaySessionInfo);
    EXPECT_TRUE(context.Drawn);
    return scene;
}

// The order is the order of drawing, so the outline's colour comes first and the sections' colours
// follow.
QList<TColor> strokeColors(const MapScene &scene)
{
    QList<TColor> colors;
    for (const MapSceneItem *item : scene.itemsOf(Kind::Polyline))
        colors.append(item->color);
    return colors;
}

} // namespace

TEST(DefaultMapDisplayTest, OutlineColourFollowsTheTrackStatus)
{
    const TColor track = clSilver;
    const TColor caution = clYellow;
    struct Case
    {
        const char *status;
        const char *lastGreenYellow;
        bool trackFlag;
        TColor background;
        TColor expected;
    };
    // Y gives the caution colour with or without the flag, whereas K and W give it only when the
    // last green or yellow was Y. G and C need the flag to leave the track colour, and G is then
    // lime on black but green on white. An empty status keeps the track colour even with the flag
    // set.
    for (const Case &c : {Case{"Y", "G", false, clBlack, caution}, Case{"Y", "G", true, clBlack, caution},
                          Case{"G", "", true, clBlack, clLime}, Case{"G", "", true, clWhite, clGreen},
                          Case{"G", "", false, clBlack, track}, Case{"K", "Y", false, clBlack, caution},
                          Case{"W", "Y", false, clBlack, caution}, Case{"K", "G", false, clBlack, track},
                          Case{"W", "G", true, clBlack, track}, Case{"R", "", false, clBlack, clRed},
                          Case{"C", "", true, clBlack, clBlue}, Case{"C", "", false, clBlack, track},
                          Case{"", "", true, clBlack, track}})
        EXPECT_EQ(TrackStatusColor(QString::fromLatin1(c.status), QString::fromLatin1(c.lastGreenYellow),
                                   {track, c.background, caution, c.trackFlag}),
                  c.expected)
            << c.status << " after " << c.lastGreenYellow;
}

TEST(DefaultMapDisplayTest, StandardSectionsAlternateAndAnOddLastOneIsLighter)
{
    const TColor v = 0x808080;
    const TColor w = DarkenColorByPercent(v, 25);
    const TColor x = LightenColorByPercent(v, 25);
    // Plain alternation of three would end on v again, the shade of the first section, which the
    // last one meets at the start/finish line of a closed lap. With four the last is already w, so
    // no third shade is needed.
    EXPECT_EQ(SectionShades(v, 3), (QList<TColor>{v, w, x}));
    EXPECT_EQ(SectionShades(v, 4), (QList<TColor>{v, w, v, w}));
    // A single section has nothing to be told apart from, so it gets no shade and, as the next
    // test shows, no stroke of its own.
    EXPECT_TRUE(SectionShades(v, 1).isEmpty());
}

TEST(DefaultMapDisplayTest, OutlineThenOneStrokePerStandardSection)
{
    MapFixture fixture(1200);
    fixture.owner.TrackColor = 0x808080;
    fixture.owner.SmoothFactor = 10;
    // The pit section has type SP and lies between the standard ones in the list. It must neither
    // get a stroke nor use up a shade, or S3 would no longer be the odd last one.
    Track.SectionList = {section("S1", "S", 0, 400), section("S2", "S", 400, 800),
                         section("PIT", "SP", 100, 200), section("S3", "S", 800, 1200)};
    const MapScene scene = drawDefault(fixture);
    const TColor v = 0x808080;
    EXPECT_EQ(strokeColors(scene),
              (QList<TColor>{v, v, DarkenColorByPercent(v, 25), LightenColorByPercent(v, 25)}));
    const QList<const MapSceneItem *> strokes = scene.itemsOf(Kind::Polyline);
    // 1200 points thinned by 10: entries 0, 10, ... 1190 and the last point.
    EXPECT_EQ(strokes[0]->points.size(), 121);
    EXPECT_EQ(strokes[0]->points.last(), QPoint(1199, 100));
    // S2: 400 to 800 every 10 metres, ending on point 800.
    EXPECT_EQ(strokes[2]->points.first(), QPoint(400, 100));
    EXPECT_EQ(strokes[2]->points.size(), 41);
    EXPECT_EQ(strokes[2]->points.last(), QPoint(800, 100));

    Track.SectionList = {section("S1", "S", 0, 1200)};
    EXPECT_EQ(strokeColors(drawDefault(fixture)), QList<TColor>{v});
}

TEST(DefaultMapDisplayTest, ShortOutlineIsStrokedWhole)
{
    // At 800 points the smoothing step of 10 is ignored, while the 1200 points of the test above
    // are thinned by it.
    MapFixture fixture(800);
    fixture.owner.SmoothFactor = 10;
    const MapScene scene = drawDefault(fixture);
    const QList<const MapSceneItem *> strokes = scene.itemsOf(Kind::Polyline);
    ASSERT_FALSE(strokes.isEmpty());
    EXPECT_EQ(strokes[0]->points, fixture.owner.TrackScreenPoints);
}

TEST(DefaultMapDisplayTest, SpeedTrapsStartingWithPAreNotLabelledAndSectionsNeedTheirItem)
{
    MapFixture fixture(1000);
    Track.SectionList = {section("S1", "S", 0, 500), section("P1", "T", 100, 200),
                         section("P", "T", 300, 400)};
    Track.SpeedTraps = {Track.SectionList[1], Track.SectionList[2]};
    // The scene is kept in a named variable because itemsOf returns pointers into it; looping over
    // the items of a temporary would leave them dangling.
    const MapScene labelled = drawDefault(fixture);
    QStringList texts;
    for (const MapSceneItem *item : labelled.itemsOf(Kind::Text))
        texts.append(item->text);
    // P1 gets no label, but a trap named just P does. Trap labels are drawn before section labels,
    // which is why P comes first although S1 leads the list.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("P"), QStringLiteral("S1")}));

    fixture.owner.UseAlternateSectionNames = true;
    const MapScene alternate = drawDefault(fixture);
    const QList<const MapSceneItem *> boxes = alternate.itemsOf(Kind::FilledRect);
    ASSERT_EQ(boxes.size(), 2);
    // "S1*" stands on point 250: 21 x 13, centred.
    EXPECT_EQ(boxes[1]->rect, QRect(250 - 10, 100 - 13, 21, 13));

    // This one item switches off the trap labels together with the section labels.
    fixture.uncheck("mnuSectionLabels");
    EXPECT_TRUE(drawDefault(fixture).itemsOf(Kind::Text).isEmpty());
}

TEST(DefaultMapDisplayTest, TelemetryCaptionNamesTheChannel)
{
    MapFixture fixture;
    fixture.uncheck("mnuDisplayTypeDefault");
    // The predicate looks into the fixture's set at each call, so every caption() sees the items
    // checked or unchecked just before it.
    const auto caption = [&fixture] { return DefaultMapCaption(fixture.owner.checked); };
    EXPECT_EQ(caption(), std::nullopt);
    fixture.check({"mnuDisplayTypeTelemetry", "mnuTelemetryGear"});
    EXPECT_EQ(caption(), QStringLiteral("Telemetry - Gear"));
    fixture.uncheck("mnuTelemetryGear");
    fixture.check({"mnuTelemetrySpeed"});
    // Speed adds no channel name to the caption, unlike gear.
    EXPECT_EQ(caption(), QStringLiteral("Telemetry"));
    // The telemetry items are still checked here, so this also shows that the default display
    // takes precedence.
    fixture.check({"mnuDisplayTypeDefault"});
    EXPECT_EQ(caption(), QStringLiteral("Track Map"));
}
