/*
 * Runs complete drawing passes, to an 800 by 600 screen image and to a painter standing in for
 * paper, and checks the outcome, the window's caption and the pixels. MapBackground carries the
 * state from one pass to the next: Drawing marks a pass under way, RebuildBackground asks for a
 * new picture, bmpBackground keeps the finished one and bmpBuffer receives its copy. A test that
 * wants a second real drawing must therefore set RebuildBackground or start with a fresh
 * MapBackground.
 */
#include "maps/analysis/MapDrawingPass.h"

#include "MapFixture.h"
#include "maps/analysis/MapDisplayType.h"
#include "maps/analysis/MapScenePainter.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Kind = MapSceneItem::Kind;
using Result = MapPassOutcome::Result;

const QSize ImageSize(800, 600);

// Goes through RgbColor so that the result can be compared directly with the cl constants.
TColor pixelAt(const QImage &image, QPoint point)
{
    const QColor c = image.pixelColor(point);
    return RgbColor(c.red(), c.green(), c.blue());
}

} // namespace

TEST(MapDrawingPassTest, EarlyReturnsLeaveTheWindowAsItWas)
{
    MapFixture fixture;
    MapBackground background;
    // An owner without outline points is turned away before anything is written to it, so its
    // caption stays unset. A missing image is noticed later and does leave a message in the
    // caption.
    MapDrawOwner empty;
    EXPECT_EQ(DrawMap(background, empty, ImageSize).result, Result::NoOutline);
    EXPECT_FALSE(empty.caption);
    EXPECT_EQ(DrawMap(background, fixture.owner, std::nullopt).result, Result::NoImage);
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("No where to draw."));
    // Stands for a pass already under way: the nested call must return at once and leave the
    // background image null.
    background.Drawing = true;
    EXPECT_EQ(DrawMap(background, fixture.owner, ImageSize).result, Result::Busy);
    EXPECT_TRUE(background.bmpBackground.isNull());
}

TEST(MapDrawingPassTest, WithoutARequestTheSecondPassOnlyCopiesTheBackground)
{
    MapFixture fixture;
    MapBackground background;
    const MapPassOutcome first = DrawMap(background, fixture.owner, ImageSize);
    EXPECT_EQ(first.result, Result::Rebuilt);
    EXPECT_TRUE(first.drawn);
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("Track Map"));
    EXPECT_FALSE(background.Drawing);
    EXPECT_EQ(background.bmpBackground.size(), ImageSize);
    // Emptying the buffer first proves that the copying pass fills it again, rather than leaving
    // the first pass's image there.
    background.bmpBuffer = QImage();
    EXPECT_EQ(DrawMap(background, fixture.owner, ImageSize).result, Result::Copied);
    EXPECT_EQ(background.bmpBuffer, background.bmpBackground);
    background.RebuildBackground = true;
    EXPECT_EQ(DrawMap(background, fixture.owner, ImageSize).result, Result::Rebuilt);
    // The request is used up by the pass that serves it; otherwise each later pass would rebuild
    // too.
    EXPECT_FALSE(background.RebuildBackground);
}

TEST(MapDrawingPassTest, PitLaneTakesTheColourOfThePitStatus)
{
    MapFixture fixture;
    fixture.owner.PitColor = clSilver;
    fixture.owner.CautionColor = clYellow;
    for (int d = 0; d < 100; ++d)
        fixture.owner.PitScreenPoints.append(QPoint(d, 200));
    for (const auto &[status, colour] :
         {std::pair{u'C', clRed}, std::pair{u'M', clYellow}, std::pair{u'O', clSilver}}) {
        DisplaySessionInfo.PitStatus = QChar(status);
        // A fresh background for each status forces a rebuild; a reused one would only be copied
        // and its scene would not show the new colour.
        MapBackground background;
        const MapPassOutcome outcome = DrawMap(background, fixture.owner, ImageSize);
        const QList<const MapSceneItem *> strokes = outcome.scene.itemsOf(Kind::Polyline);
        ASSERT_FALSE(strokes.isEmpty());
        // The pit lane is stroked before the track outline, so it is the first polyline.
        EXPECT_EQ(strokes[0]->color, colour) << char(status);
        // Every tenth point and the last, at half the track's width.
        EXPECT_EQ(strokes[0]->points.size(), 10);
        EXPECT_EQ(strokes[0]->points.last(), QPoint(99, 200));
        // The track width of 5 is halved in whole numbers, which gives 2.
        EXPECT_EQ(strokes[0]->width, 2);
    }
}

TEST(MapDrawingPassTest, CompareTwoLapsWithoutTheLapsDrawsTheDefaultUnderTheStoredLaps)
{
    MapFixture fixture;
    fixture.uncheck("mnuDisplayTypeDefault");
    fixture.check({"mnuCompare2Laps"});
    fixture.owner.RegNr1 = QStringLiteral("12");
    fixture.owner.LapCode1 = QStringLiteral("99");
    fixture.owner.RegNr2 = QStringLiteral("X");
    fixture.owner.LapCode2 = QStringLiteral("OPT");
    fixture.owner.CompareLap1.Lap = 4;
    // With zero ticks per millisecond the lap time in the caption cannot be worked out by plain
    // division, yet the pass must still finish and draw.
    DisplaySessionInfo.TicksPerMs = 0;
    MapBackground background;
    const MapPassOutcome outcome = DrawMap(background, fixture.owner, ImageSize);
    EXPECT_TRUE(outcome.drawn);
    // The lap number comes from the stored CompareLap1, not from LapCode1. Only the start is
    // compared, which leaves the time in the brackets open.
    EXPECT_TRUE(fixture.owner.caption->startsWith(QStringLiteral("Compare 2 Laps: Car #12 Lap 4 (")));
    fixture.owner.docked = true;
    // Without this request the second pass would only copy the background.
    background.RebuildBackground = true;
    DrawMap(background, fixture.owner, ImageSize);
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("Compare Map"));
}

TEST(MapDrawingPassTest, PaperStrokesBeziersAndPrintsAWhiteTrackBlack)
{
    // A chain of cubic curves needs 3n + 1 points: the first, then three for each curve. Five
    // points are padded to seven by repeating the last one, and seven pass through unchanged.
    EXPECT_EQ(PadToBezier({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}),
              (QList<QPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 4}, {4, 4}}));
    const QList<QPoint> seven{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    EXPECT_EQ(PadToBezier(seven), seven);

    MapFixture fixture;
    fixture.owner.TrackColor = clWhite;
    QImage page(ImageSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    MapBackground background;
    const MapPassOutcome outcome =
        DrawMapOnCanvas(background, fixture.owner, painter, 10, 20, 780, 560, 26, 13);
    const QList<const MapSceneItem *> outline = outcome.scene.itemsOf(Kind::Bezier);
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_EQ(outline[0]->color, clBlack);
    // Twice the screen's text height: twice the track width.
    EXPECT_EQ(outline[0]->width, 10);
    EXPECT_EQ(outline[0]->points.first(), QPoint(10, 120));
    // White is swapped for black only in what is drawn on the page; the window's own setting must
    // survive printing.
    EXPECT_EQ(fixture.owner.TrackColor, clWhite);
    EXPECT_TRUE(outcome.scene.itemsOf(Kind::Polyline).size() >= 1); // the start/finish line
}

TEST(MapDrawingPassTest, RenderedOutlineHasTheStatusColour)
{
    MapFixture fixture(600);
    fixture.owner.BGColor = clBlack;
    fixture.owner.CautionColor = clYellow;
    DisplaySessionInfo.TrackStatus = QStringLiteral("Y");
    MapBackground background;
    DrawMap(background, fixture.owner, ImageSize);
    // The first pixel lies on the outline, which runs along y = 100, and the second lies well
    // below it on the bare background.
    EXPECT_EQ(pixelAt(background.bmpBackground, QPoint(300, 100)), clYellow);
    EXPECT_EQ(pixelAt(background.bmpBackground, QPoint(300, 300)), clBlack);
}

TEST(MapDrawingPassTest, FailingDisplayLeavesItsCaptionAndAFailedPassDoesNotFreezeTheMap)
{
    MapFixture fixture;
    fixture.uncheck("mnuDisplayTypeDefault");
    fixture.check({"mnuDisplayTypeVsBestLap"});
    // The registry is shared by the whole program, so the test puts the kept copy back at its end.
    // The checks in between are all EXPECT and not ASSERT, because a failing ASSERT would return
    // early and leave the throwing routines registered.
    MapDisplayRoutines &routines = RegisteredMapDisplays();
    const MapDisplayRoutines kept = routines;
    const auto fail = [](TMapDrawContext &, const TTrackData &, const TSessionInfo &) {
        throw std::runtime_error("no reference lap");
    };
    routines.screen[int(TMapDisplayType::mdtVsBestLap)] = fail;
    routines.paper[int(TMapDisplayType::mdtVsBestLap)] = fail;
    MapBackground background;
    const MapPassOutcome outcome = DrawMap(background, fixture.owner, ImageSize);
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("Error drawing Best lap"));
    EXPECT_EQ(outcome.scene.itemsOf(Kind::Line).size(), 3u); // the overlay still drawn
    QImage page(ImageSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    // On the screen the error ends up in the caption, but on paper it reaches the caller. Drawing
    // must be cleared on that way out as well, or every later pass would return Busy.
    EXPECT_THROW(DrawMapOnCanvas(background, fixture.owner, painter, 0, 0, 800, 600, 13, 13),
                 std::runtime_error);
    EXPECT_FALSE(background.Drawing);
    routines = kept;
}

TEST(MapDrawingPassTest, StepBelowOneIsTakenAsOne)
{
    MapFixture fixture;
    // A step of zero would never move along the points and a width of zero is no usable stroke, so
    // both are raised to one. The pit lane then keeps all of its 50 points.
    fixture.owner.SmoothFactor = 0;
    fixture.owner.TrackWidth = 0;
    for (int d = 0; d < 50; ++d)
        fixture.owner.PitScreenPoints.append(QPoint(d, 200));
    MapBackground background;
    const MapPassOutcome outcome = DrawMap(background, fixture.owner, ImageSize);
    const QList<const MapSceneItem *> strokes = outcome.scene.itemsOf(Kind::Polyline);
    ASSERT_GE(strokes.size(), 2);
    EXPECT_EQ(strokes[0]->points.size(), 50);
    EXPECT_EQ(strokes[1]->width, 1);
}
