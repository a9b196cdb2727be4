/*
 * Paints one marker of each kind on a small picture and compares the pixel at its centre with the
 * expected colour. Each row of a table becomes a car and an estimate, DecideMarker turns these
 * into a marker, and DrawMarker paints it over a coloured stretch of track. The picture is saved
 * before the colours are compared, so it can be looked at even when a colour is wrong.
 */
#include "maps/cars/CarMarkerDecider.h"
#include "maps/cars/MarkerPainter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// One map picture with a car of each marker kind round an outline and a post-pit stretch, kept in the
// build folder as "map-markers.png" to look at; the fill at each marker's centre is the kind's colour.
TEST(MapMarkersPicture, EachKindInItsColour)
{
    QList<QPoint> outline;
    for (int d = 0; d < 600; ++d)
        outline.append(QPoint(20 + d, 60));
    QList<QPoint> pitLane;
    for (int d = 0; d < 200; ++d)
        pitLane.append(QPoint(220 + d, 110));

    MarkerInput input;
    input.screenPoints = &outline;
    input.pitScreenPoints = &pitLane;
    input.sessionType = QStringLiteral("R");
    input.trackStatus = QStringLiteral("Y");
    input.teamCarNumber = QStringLiteral("44");
    // Full opacity keeps the background out of the fill, so the colours can be compared exactly.
    input.colours.CarAlpha = 255;
    input.checked = [](const QString &name) {
        return name == u"mnuHighlightSlowCars" || name == u"mnuHighlightTeamCar";
    };
    // Every car gets a white CarColor, so only "7" shows its own colour; rank, laps down, team
    // number, car number or last line decides the others. Cars on the outline stand 100 points
    // apart to keep their markers clear of each other.
    const struct
    {
        const char *number;
        int rank;
        int lapsDown;
        const char *lastLine;
        double distance;
        QColor fill;
    } cars[] = {
        {"7", 5, 0, "T1", 60, ToArgb(clWhite)},   {"1", 1, 0, "T1", 160, ToArgb(clLime)},
        {"9", 9, 1, "T1", 260, ToArgb(clYellow)}, {"44", 3, 0, "T1", 360, ToArgb(clFuchsia)},
        {"PC", 0, 0, "T1", 460, ToArgb(clRed)},   {"12", 6, 0, "PIN", 100, ToArgb(clSilver)},
    };
    QImage picture(640, 140, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QList<QPoint> centres;
    {
        // The inner block ends the painter before the picture is saved and read.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stretch goes down first so that it cannot cover a marker's centre.
        DrawTrackStretch(painter, outline, 480, 100, StretchColor(-1, clFuchsia), 10, 5);
        for (const auto &c : cars) {
            TCompetitorInfo car;
            car.CarNumber = QString::fromLatin1(c.number);
            car.Status = QStringLiteral("Active");
            car.Rank = c.rank;
            car.LapsBLeader = c.lapsDown;
            car.CarColor = clWhite;
            car.Telemetry.LastLine = QString::fromLatin1(c.lastLine);
            TCarEstimate estimate;
            estimate.EstimatedLapDistance = estimate.DisplayLapDistance = c.distance;
            const MarkerSpec spec = DecideMarker(car, estimate, input);
            // Stopping at an undrawn marker keeps centres in step with cars, which the colour
            // check pairs by index.
            ASSERT_TRUE(spec.drawn) << c.number;
            // The first seven members are carried over and the rest left false or empty, so
            // nothing they control is painted. The values are positional and must follow the
            // member order of MarkerSpec.
            DrawMarker(painter,
                       MarkerSpec{spec.drawn,
                                  spec.counts,
                                  spec.point,
                                  spec.shape,
                                  spec.size,
                                  spec.fill,
                                  spec.edge,
                                  false,
                                  false,
                                  false,
                                  {},
                                  {},
                                  false},
                       1, 0);
            centres.append(spec.point);
        }
    }
    ASSERT_TRUE(picture.save(QDir::current().filePath(QStringLiteral("map-markers.png"))));
    for (qsizetype i = 0; i < centres.size(); ++i)
        EXPECT_EQ(picture.pixelColor(centres[i]), cars[i].fill) << cars[i].number;
    // The stretch lies on the outline beyond the markers.
    EXPECT_NE(picture.pixelColor(530, 60), QColor(Qt::black));
}

} // namespace
