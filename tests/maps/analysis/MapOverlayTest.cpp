/*
 * Checks what is drawn over the finished map: timeline ticks with their names and temperatures,
 * and the start/finish line. The geometry is tested through direct calls that return the two ends
 * P and Q, and the placing of texts and lines through overlay, which draws everything into a
 * scene. Drawing also writes to the global Track, where it stores the place of a temperature, so
 * two overlays in one test are not independent. MapFixture resets Track and sets its length, and
 * so has to come before any timeline is added.
 */
#include "maps/analysis/MapOverlay.h"

#include "MapFixture.h"
#include "maps/analysis/MapScene.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Kind = MapSceneItem::Kind;

MapScene overlay(MapFixture &fixture, bool paper = false)
{
    MapScene scene;
    TMapDrawContext context;
    context.Owner = &fixture.owner;
    context.Target = &scene;
    context.Paper = paper;
    context.Width = 800;
    context.Height = 600;
    DrawMapOverlay(context, Track, DisplaySessionInfo);
    return scene;
}

} // namespace

TEST(MapOverlayTest, TickCrossesTheTrackWithPOnTheLeftOfTravel)
{
    const MapFixture fixture(600);
    const auto tick = TimelineTickOf(MapFixture::timeline("T1", 200), Track.TrackLength,
                                     fixture.owner.TrackScreenPoints, {}, false);
    ASSERT_TRUE(tick);
    // The timeline at 200 metres sits on point (200, 100) and the tick reaches 25 pixels to each
    // side. Travel runs to the right and y grows downwards, so the left side is the smaller y.
    EXPECT_EQ(tick->P, QPoint(200, 75));
    EXPECT_EQ(tick->Q, QPoint(200, 125));
}

TEST(MapOverlayTest, TimelinesNearTheEndOrBeyondTwoLaps)
{
    const MapFixture fixture(600);
    const QList<QPoint> &screen = fixture.owner.TrackScreenPoints;
    // 3 metres before the outline's end leaves no room for the tick's reach.
    EXPECT_FALSE(TimelineTickOf(MapFixture::timeline("T9", 597), Track.TrackLength, screen, {}, false));
    // Two laps or more: at the start/finish line on the screen, nowhere on paper.
    const TTimeLine far = MapFixture::timeline("FAR", 1300);
    const auto onScreen = TimelineTickOf(far, Track.TrackLength, screen, {}, false);
    ASSERT_TRUE(onScreen);
    EXPECT_EQ(onScreen->P, QPoint(0, 75));
    EXPECT_FALSE(TimelineTickOf(far, Track.TrackLength, screen, {}, true));
}

TEST(MapOverlayTest, LabelLiesOutsideTheTickOnItsSide)
{
    // A track running up the screen: Q lies 50 pixels right of P at its height.
    MapFixture fixture(600, true);
    Track.TimeLines.append(MapFixture::timeline("T1", 100));
    const MapScene scene = overlay(fixture);
    const QList<const MapSceneItem *> texts = scene.itemsOf(Kind::Text);
    // At 100 metres the track is at (100, 400), so P is at x = 75 and Q at x = 125. Half of the
    // text height 13 is 6 in whole numbers.
    ASSERT_EQ(texts.size(), 1);
    // "T1" is 14 x 13: centred on Q's height, starting at Q.
    EXPECT_EQ(texts[0]->position, QPoint(125, 400 - 6));
    fixture.check({"mnuFlipTimelineLabels"});
    const MapScene flippedScene = overlay(fixture);
    const QList<const MapSceneItem *> flipped = flippedScene.itemsOf(Kind::Text);
    ASSERT_EQ(flipped.size(), 1);
    // Centred on P's height, ending at P.
    EXPECT_EQ(flipped[0]->position, QPoint(75 - 14, 400 - 6));
}

// A timeline's name is written readable on what lies under it: the map's dark background on the screen, the
// white page on paper, where white names vanished.
TEST(MapOverlayTest, TimelineNamesAreReadableOnTheScreenAndOnThePage_Issue177)
{
    MapFixture fixture(600, true);
    fixture.owner.BGColor = clBlack;
    fixture.owner.MapFontColor = clWhite;
    Track.TimeLines.append(MapFixture::timeline("T1", 100));
    // Both rounds use the same window and timeline, so the change of colour comes from Paper
    // alone.
    for (const bool paper : {false, true}) {
        const MapScene scene = overlay(fixture, paper);
        const QList<const MapSceneItem *> texts = scene.itemsOf(Kind::Text);
        ASSERT_EQ(texts.size(), 1) << paper;
        EXPECT_EQ(texts[0]->text, QStringLiteral("T1"));
        EXPECT_EQ(texts[0]->color, paper ? clBlack : clWhite) << "paper " << paper;
    }
}

TEST(MapOverlayTest, TemperatureIsWrittenInTheUnitAndItsPlaceStoredOnce)
{
    // 20 degrees are 20 * 9 / 5 + 32 = 68. The decimal point is taken from the locale, so the test
    // also holds where it is a comma.
    EXPECT_EQ(TemperatureText(20, false),
              QStringLiteral("68") + QLocale().decimalPoint() + QStringLiteral("0°F"));
    EXPECT_EQ(TemperatureText(20, true),
              QStringLiteral("20") + QLocale().decimalPoint() + QStringLiteral("0°C"));

    MapFixture fixture(600);
    fixture.owner.transform.MapScale = 1;
    // With the names off, the temperature is the only text in the scene.
    fixture.uncheck("mnuTimeLineLabels");
    TTimeLine line = MapFixture::timeline("T1", 200);
    line.TrackTemp = 20;
    line.TrackTempTime = 1;
    Track.TimeLines.append(line);
    // The first drawing stores the tick's P end, (200, 75), converted to map coordinates.
    overlay(fixture);
    const QPoint stored(Track.TimeLines[0].TempLocation_X, Track.TimeLines[0].TempLocation_Y);
    EXPECT_EQ(stored, fixture.owner.transform.ScreenToMap(QPoint(200, 75)));
    // Moving the map must not store a new place. The text still follows the map, since the stored
    // point goes through the changed transform, and it is raised by half its height.
    fixture.owner.transform.MapOffsetX = 10;
    const MapScene later = overlay(fixture);
    EXPECT_EQ(QPoint(Track.TimeLines[0].TempLocation_X, Track.TimeLines[0].TempLocation_Y), stored);
    const QList<const MapSceneItem *> texts = later.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->position, fixture.owner.transform.PointToScreen(stored) - QPoint(0, 6));
}

TEST(MapOverlayTest, StartFinishLineTurnsFromThePointItsLengthChooses)
{
    struct Case
    {
        int count;
        QPoint p;
        QPoint q;
    };
    // Along y = 100 the line through the first point is turned from point 0, 1, 5 or 50.
    for (const Case &c : {Case{3, {0, 100}, {0, 100}}, Case{80, {0, 99}, {0, 101}},
                          Case{500, {0, 95}, {0, 105}}, Case{1000, {0, 50}, {0, 150}}}) {
        const MapFixture fixture(c.count);
        const TimelineTick line = StartFinishLine(fixture.owner.TrackScreenPoints, {}, 800, 600, true);
        EXPECT_EQ(line.P, c.p) << c.count;
        EXPECT_EQ(line.Q, c.q) << c.count;
    }
    const MapFixture fixture(1000);
    // Q would be at 150, below an image 120 high, and is held at its last row, 119.
    const TimelineTick held = StartFinishLine(fixture.owner.TrackScreenPoints, {}, 800, 120, true);
    EXPECT_EQ(held.Q, QPoint(0, 119));
}

TEST(MapOverlayTest, StartFinishLineIsThreePixelsWideOnScreen)
{
    MapFixture fixture(1000);
    const MapScene scene = overlay(fixture);
    const QList<const MapSceneItem *> lines = scene.itemsOf(Kind::Line);
    ASSERT_EQ(lines.size(), 3);
    // The width comes from separate lines side by side, the outer ones a pixel to either side of x
    // = 0. The left one is kept at -1 although that lies outside the image.
    EXPECT_EQ(lines[1]->points, (QList<QPoint>{{-1, 50}, {-1, 150}}));
    EXPECT_EQ(lines[2]->points, (QList<QPoint>{{1, 50}, {1, 150}}));
    EXPECT_EQ(lines[0]->color, clRed);
}
