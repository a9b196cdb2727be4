#include "windows/strategy/DrawListPainter.h"

#include "ui/grid/CellStyle.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitWindowsPainter.h"

#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

// A race with lap 3 run under yellow and car 7 on a hatched stint, painted offscreen: the strip cell of
// lap 3 is yellow, and the stint shows both its hatch lines and the ground between them.
TEST(DrawListPainterTest, ReplaysStripAndHatchedStintOntoTheImage)
{
    TSessionInfo info;
    info.RunType = QStringLiteral("R");
    info.TotalLaps = 40;
    info.TrackStatus = QStringLiteral("G");
    ArrayOfCompetitors cars;
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Laps = 20;
    car.LapList.setLength(21);
    car.LapList[14].Driver = QStringLiteral("B");
    car.TeamDrivers = DynArray<TTeamDriver>{TTeamDriver{}, TTeamDriver{}};
    car.TeamDrivers[0].DisplayName = QStringLiteral("A");
    car.TeamDrivers[1].DisplayName = QStringLiteral("B");
    cars.append(car);
    TArrayOfScoreboard order;
    TCompetitorInfo team;
    DynArray<DynArray<TLapInfo>> lapOrder;
    lapOrder.setLength(4);
    TLapInfo first;
    first.TrackStatus = QStringLiteral("Y");
    lapOrder[3] = DynArray<TLapInfo>{TLapInfo{}, first};
    PitWindowsSession session{
        info, cars,     order,
        team, lapOrder, 18.5,
        {},   {},       [&](const QString &number) { return number == u"7" ? &cars[0] : nullptr; }};
    PitWindowsOptions options;
    options.drawDriver = true;
    options.includeStintLength = false;
    PitWindowsColors colors;
    colors.form = clWhite;
    const FixedTextMetrics metrics(7, 13);
    const QSize size(600, 100);
    PitWindowsPainter painter(session, options, colors, metrics, size, 16);
    BandElement stint;
    stint.Y = 40;
    stint.h = 16;
    stint.RegNr = QStringLiteral("7");
    stint.StartLap = 5;
    stint.stintlength = 10;
    stint.tiretype = QStringLiteral("W");

    QImage image(size, QImage::Format_RGB32);
    DrawList commands = painter.BackgroundCommands({});
    commands += painter.BandElementCommands(stint);
    PaintDrawList(image, commands, QFont());

    const int lapWidth = 580 / 40;
    EXPECT_EQ(image.pixelColor(3 * lapWidth + lapWidth / 2 + 1, 5), ToQColor(clYellow));
    EXPECT_EQ(image.pixelColor(2 * lapWidth + lapWidth / 2, 5), ToQColor(clSilver));

    // Driver B is the team's second: forward diagonal lines of the darkened tyre colour over the wet tyres'
    // aqua.
    QSet<QRgb> stintColours;
    for (int x = 6 * lapWidth + 20; x < 6 * lapWidth + 40; ++x)
        for (int y = 44; y < 52; ++y)
            stintColours.insert(image.pixel(x, y));
    EXPECT_EQ(stintColours.size(), 2);
    EXPECT_TRUE(stintColours.contains(ToQColor(clAqua).rgb()));
    EXPECT_TRUE(stintColours.contains(ToQColor(DarkenColorByPercent(clAqua, 25)).rgb()));
}
