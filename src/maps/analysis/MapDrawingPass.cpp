/*
 * Turns the state of a map window into a MapScene and paints it, on screen through DrawMap or on a
 * page through DrawMapOnCanvas. Both take the window's Drawing flag, fill a TMapDrawContext and
 * hand it to BuildMapScene, which queues the layers from bottom to top and picks the display
 * routine for the checked menu item. MapScenePainter paints the scene once it is complete. DrawMap
 * also copies bmpBackground to bmpBuffer, so that a refresh without a rebuild request costs only
 * that copy.
 */
#include "maps/analysis/MapDrawingPass.h"

#include "maps/analysis/CompareTwoLaps.h"
#include "maps/analysis/DefaultMapDisplay.h"
#include "maps/analysis/MapDisplayType.h"
#include "maps/analysis/MapOverlay.h"
#include "maps/analysis/MapScenePainter.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "session/SectionRanks.h"

#include <QPainter>
#include <cmath>
#include <exception>

namespace {

// Clears Drawing however the pass ends, so that a failure does not freeze the map until the next resize.
class DrawingGuard
{
public:
    explicit DrawingGuard(bool &drawing)
        : m_drawing(drawing)
    {
        m_drawing = true;
    }
    ~DrawingGuard() { m_drawing = false; }
    DrawingGuard(const DrawingGuard &) = delete;
    DrawingGuard &operator=(const DrawingGuard &) = delete;

private:
    bool &m_drawing;
};

void drawDefault(TMapDrawContext &context)
{
    if (context.Paper)
        DrawDefaultMapOnCanvas(context, Track, DisplaySessionInfo);
    else
        DrawDefaultMap(context, Track, DisplaySessionInfo);
}

// The laps chosen are kept in the owner, so CompareLaps, the routine and the caption work on the
// same pair. When no pair is found the owner's laps stay as they were, and the caption is built
// from those.
void drawComparison(TMapDrawContext &context)
{
    MapDrawOwner &owner = *context.Owner;
    const std::optional<ComparedLaps> laps =
        ChooseComparedLaps(owner.RegNr1, owner.LapCode1, owner.RegNr2, owner.LapCode2, DisplayCompetitors,
                           LiveCompetitors.size(), ResultsOrder, TheoreticalBestLap);
    if (laps) {
        owner.CompareLap1 = laps->first;
        owner.CompareLap2 = laps->second;
    }
    const MapDisplayRoutines &routines = RegisteredMapDisplays();
    const MapComparisonRoutine &compare = context.Paper ? routines.comparePaper : routines.compareScreen;
    if (laps && compare) {
        TLapTimes delta;
        CompareLaps(delta, owner.CompareLap1, owner.CompareLap2, SectionRankByPercent);
        compare(context, owner.CompareLap1, owner.CompareLap2, delta);
    } else {
        drawDefault(context);
    }
    owner.caption =
        CompareCaption(owner.docked, owner.RegNr1, owner.CompareLap1, owner.RegNr2, owner.CompareLap2,
                       DisplaySessionInfo.TicksPerMs, DisplaySessionInfo.Decimals);
}

void drawDisplay(TMapDrawContext &context, TMapDisplayType type)
{
    if (type == TMapDisplayType::mdtCompare2Laps) {
        drawComparison(context);
        return;
    }
    const MapDisplayRoutines &routines = RegisteredMapDisplays();
    const MapDisplayRoutine &routine = (context.Paper ? routines.paper : routines.screen)[int(type)];
    const auto draw = [&] {
        if (routine) {
            RankBestSections();
            routine(context, Track, DisplaySessionInfo);
        } else {
            drawDefault(context);
        }
    };
    // Paper routines run unguarded: a failed page is the print command's to report.
    if (context.Paper) {
        draw();
        return;
    }
    try {
        draw();
    } catch (const std::exception &error) {
        // The pass goes on after a failure: the overlay is still drawn and the result is still
        // Rebuilt, so the failure shows in the caption and the log.
        context.Owner->caption = DisplayErrorCaption(type);
        LogFile().writeError(DisplayErrorCaption(type), QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

MapScene BuildMapScene(MapDrawOwner &owner, TMapDrawContext &context, bool clearBackground)
{
    MapScene scene;
    // Target points at the local scene, so the context must not be drawn into once this method has
    // returned.
    context.Owner = &owner;
    context.Target = &scene;
    if (clearBackground)
        scene.addFilledRect(QRect(0, 0, context.Width, context.Height), owner.BGColor);
    if (!context.Paper && !owner.BackgroundImage.isNull()) {
        const QImage &picture = owner.BackgroundImage;
        // Centres the picture: 600 wide in a width of 800 starts at 100, and 1000 wide starts at
        // -100, which cuts both sides alike.
        scene.addImage(QPoint((context.Width - picture.width()) / 2, (context.Height - picture.height()) / 2),
                       picture);
    }
    DrawPitLane(context, DisplaySessionInfo.PitStatus);
    if (context.Paper)
        context.PenWidth = context.LineWidth;
    if (const std::optional<TMapDisplayType> type = MapDisplayTypeOf(owner.checked, context.Paper))
        drawDisplay(context, *type);
    DrawMapOverlay(context, Track, DisplaySessionInfo);
    return scene;
}

MapPassOutcome DrawMap(MapBackground &background, MapDrawOwner &owner, std::optional<QSize> imageSize,
                       QImage *target, int offsetX, int offsetY, int width, int height)
{
    using Result = MapPassOutcome::Result;
    MapPassOutcome outcome;
    if (owner.TrackScreenPoints.isEmpty())
        return outcome;
    if (!imageSize) {
        owner.caption = QStringLiteral("No where to draw.");
        outcome.result = Result::NoImage;
        return outcome;
    }
    if (background.Drawing) {
        outcome.result = Result::Busy;
        return outcome;
    }
    // Taken only after the Busy test: a guard made by a nested pass would clear the flag of the
    // pass still running.
    const DrawingGuard guard(background.Drawing);
    if (!background.RebuildBackground && !background.bmpBackground.isNull()) {
        // A background without width is no picture: the next pass draws one.
        if (background.bmpBackground.width() <= 1)
            background.RebuildBackground = true;
        // QImage shares its pixels until one copy is drawn on, so the assignment is cheap and cars
        // drawn on the buffer leave the background alone.
        background.bmpBuffer = background.bmpBackground;
        outcome.result = Result::Copied;
        return outcome;
    }
    const bool own = target == nullptr;
    if (own) {
        // A new QImage has undefined pixels, which is why `own` is also passed as clearBackground
        // below; a caller's image keeps what it shows under the map.
        background.bmpBackground = QImage(*imageSize, QImage::Format_ARGB32_Premultiplied);
        target = &background.bmpBackground;
        width = target->width();
        height = target->height();
    } else {
        width = width == 0 ? target->width() : width;
        height = height == 0 ? target->height() : height;
    }
    TMapDrawContext context;
    context.OffsetX = offsetX;
    context.OffsetY = offsetY;
    context.Width = width;
    context.Height = height;
    context.LineWidth = std::max(owner.TrackWidth, 1);
    outcome.scene = BuildMapScene(owner, context, own);
    outcome.drawn = context.Drawn;
    outcome.result = Result::Rebuilt;
    // An empty picture size gives a null image, which cannot be painted on. The scene is still
    // returned, and the null background makes the next pass rebuild.
    if (!target->isNull()) {
        QPainter painter(target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        MapScenePainter::paint(outcome.scene, painter);
    }
    if (own) {
        background.bmpBuffer = background.bmpBackground;
        background.RebuildBackground = false;
    }
    return outcome;
}

MapPassOutcome DrawMapOnCanvas(MapBackground &background, MapDrawOwner &owner, QPainter &painter, int offsetX,
                               int offsetY, int width, int height, int canvasTextHeight, int screenTextHeight)
{
    MapPassOutcome outcome;
    if (owner.TrackScreenPoints.isEmpty() || background.Drawing)
        return outcome;
    const DrawingGuard guard(background.Drawing);
    // White on white paper would vanish: the outline prints black, the window keeps its colour.
    const TColor trackColor = owner.TrackColor;
    if (ColorToRgb(owner.TrackColor) == clWhite)
        owner.TrackColor = clBlack;
    TMapDrawContext context;
    context.Paper = true;
    context.OffsetX = offsetX;
    context.OffsetY = offsetY;
    context.Width = width;
    context.Height = height;
    const int trackWidth = std::max(owner.TrackWidth, 1);
    // Example: a text height of 60 on the page and 12 on the screen turns a track width of 3 into
    // 15, and PrintScale below becomes 15 / 3 = 5. Both are held at 1 or more, so a page coarser
    // than the screen still gets visible lines.
    context.LineWidth = std::max(
        int(std::nearbyint(double(canvasTextHeight) * trackWidth / std::max(screenTextHeight, 1))), 1);
    context.PrintScale = std::max(context.LineWidth / trackWidth, 1);
    outcome.scene = BuildMapScene(owner, context, false);
    // The scene's items hold their own colours, so the window's colour can come back before
    // painting.
    owner.TrackColor = trackColor;
    outcome.drawn = context.Drawn;
    outcome.result = MapPassOutcome::Result::Rebuilt;
    MapScenePainter::paint(outcome.scene, painter);
    return outcome;
}
