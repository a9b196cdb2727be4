/*
 * Checks how one car's state and the session settings become a marker's fill, outline, shape,
 * flash state and hit rectangle. A test takes a plain green-flag race from raceInput, switches on
 * the menu items it needs by name, builds a car with markerCar and passes both to StyleGapMarker.
 * The helpers hand out distinct colours, so the colour in an expectation tells which rule decided.
 * Where a rule has several conditions or depends on the time, the same input is changed step by
 * step between calls, so the order of those assignments matters.
 */
#include "windows/race/GapMarkerStyle.h"

#include "maps/cars/MarkerPainter.h"

#include <gtest/gtest.h>

namespace {

const QSize Bitmap(1000, 400);
const QPoint Centre(500, 300);

// Menu items not named in checkedItems read as unchecked, so an option-driven rule stays out of a
// test unless it is asked for.
GapMarkerInput raceInput(QStringList checkedItems = {})
{
    GapMarkerInput input;
    input.sessionType = input.liveSessionType = QStringLiteral("R");
    input.trackStatus = input.liveTrackStatus = QStringLiteral("G");
    input.teamCarNumber = QStringLiteral("21");
    input.textHeight = 12; // s = 9
    input.carAlpha = 255;
    input.colours.TeamColor = clFuchsia;
    input.colours.PitColor = clSilver;
    input.colours.LeaderColor = clLime;
    input.colours.AlternateTireColor = clOrange;
    input.colours.Top6Color = clGreen;
    // The list is captured by copy because the parameter is gone by the time the style asks for a
    // menu item.
    input.checked = [checkedItems](const QString &name) { return checkedItems.contains(name); };
    return input;
}

// The default rank of 5 keeps a car from being styled as the leader; tests that need the leader
// pass 1. Number 7 or 3 also keeps it apart from team car 21.
TCompetitorInfo markerCar(const char *number, int rank = 5)
{
    TCompetitorInfo c;
    c.Number = QString::fromLatin1(number);
    c.Rank = rank;
    c.LiveRank = rank;
    c.CarColor = clBlue;
    c.PenColor = clWhite;
    c.Status = QStringLiteral("Active");
    c.Telemetry.LastLine = QStringLiteral("S1");
    return c;
}

} // namespace

TEST(GapMarkerStyleTest, PitCarsTakeThePitColourButTheTeamCarKeepsItsOwn)
{
    const GapMarkerInput input = raceInput();
    TCompetitorInfo other = markerCar("7");
    // The status stays "Active" here, so the last line alone has to put this car in the pit. The
    // team car below gets there through its status instead.
    other.Telemetry.LastLine = QStringLiteral("PI");
    EXPECT_EQ(StyleGapMarker(other, false, 0, Centre, Bitmap, input).fill, ToArgb(clSilver));
    TCompetitorInfo team = markerCar("21");
    team.Status = QStringLiteral("IN PIT");
    EXPECT_EQ(StyleGapMarker(team, false, 0, Centre, Bitmap, input).fill, ToArgb(clFuchsia));
}

TEST(GapMarkerStyleTest, TyreTypeColoursTheOutline)
{
    const GapMarkerInput input = raceInput({QStringLiteral("mnuTireType")});
    const struct
    {
        const char *tyre;
        TColor outline;
    } cases[] = {{"A", clOrange}, {"W", clAqua}, {"P", clBlack}};
    for (const auto &c : cases) {
        TCompetitorInfo marked = markerCar("7");
        marked.TireType = QString::fromLatin1(c.tyre);
        const GapMarkerStyle style = StyleGapMarker(marked, false, 0, Centre, Bitmap, input);
        EXPECT_EQ(style.outline, ToArgb(c.outline)) << c.tyre;
        EXPECT_TRUE(style.wideOutline) << c.tyre;
    }
}

TEST(GapMarkerStyleTest, TheLeaderFlashesUnderCaution)
{
    GapMarkerInput input = raceInput({QStringLiteral("mnuFlashLeaderunderCaution")});
    // liveTrackStatus stays "G", so the flash is expected to follow trackStatus.
    input.trackStatus = QStringLiteral("Y");
    const TCompetitorInfo leader = markerCar("3", 1);
    input.ms = 100; // the first 600 ms of the second
    const GapMarkerStyle flashing = StyleGapMarker(leader, false, 0, Centre, Bitmap, input);
    EXPECT_EQ(flashing.shape, MarkerShape::Diamond);
    EXPECT_TRUE(flashing.flash);
    EXPECT_EQ(flashing.fill, ToArgb(clRed));
    EXPECT_EQ(flashing.outline, ToArgb(clYellow));
    input.ms = 700;
    const GapMarkerStyle steady = StyleGapMarker(leader, false, 0, Centre, Bitmap, input);
    EXPECT_FALSE(steady.flash);
    EXPECT_EQ(steady.fill, ToArgb(clLime));
}

TEST(GapMarkerStyleTest, FastSixColoursOnlyInBramboQualifyingOffOvals)
{
    GapMarkerInput input = raceInput({QStringLiteral("mnuFast6Colors")});
    input.sessionType = input.liveSessionType = QStringLiteral("Q");
    input.series = QStringLiteral("Brambo");
    const TCompetitorInfo third = markerCar("7", 3);
    EXPECT_EQ(StyleGapMarker(third, false, 0, Centre, Bitmap, input).fill, ToArgb(clGreen));
    // Each step breaks one condition: first the oval, then, with the oval reset, the series.
    // Without the reset the last check would pass whatever the series did. Both fall back to the
    // car's own blue.
    input.oval = true;
    EXPECT_EQ(StyleGapMarker(third, false, 0, Centre, Bitmap, input).fill, ToArgb(clBlue));
    input.oval = false;
    input.series = QStringLiteral("Other");
    EXPECT_EQ(StyleGapMarker(third, false, 0, Centre, Bitmap, input).fill, ToArgb(clBlue));
}

TEST(GapMarkerStyleTest, HitRectanglesAndNumbers)
{
    const GapMarkerInput input = raceInput();
    const GapMarkerStyle circle = StyleGapMarker(markerCar("7"), false, 0, Centre, Bitmap, input);
    EXPECT_EQ(circle.shape, MarkerShape::Circle);
    // QRect built from two points includes both corners, so 496 to 504 is 9 pixels, the symbol
    // size s for a text height of 12. The leader's diamond below reaches s to either side of the
    // centre, 500 - 9 to 500 + 9.
    EXPECT_EQ(circle.hit, QRect(QPoint(496, 296), QPoint(504, 304)));
    EXPECT_TRUE(circle.numberShown);
    const GapMarkerStyle diamond = StyleGapMarker(markerCar("3", 1), false, 0, Centre, Bitmap, input);
    EXPECT_EQ(diamond.hit, QRect(QPoint(491, 291), QPoint(509, 309)));
    // The centre lies 4 pixels left of the bitmap, so the number is dropped.
    EXPECT_FALSE(StyleGapMarker(markerCar("7"), false, 0, QPoint(-4, 300), Bitmap, input).numberShown);
}

TEST(GapMarkerStyleTest, ACarSlowInItsSectionFlashes)
{
    GapMarkerInput input = raceInput({QStringLiteral("mnuHighlightSlowCarsInSection")});
    input.colours.SlowColor = clYellow;
    input.startTime = 1;
    // The clock is in seconds while LastLineTime and SectionTime are in milliseconds: 100 s less
    // 60 s gives the 40 s since the last line.
    input.sessionClock = 100;
    TLapTimes reference;
    reference.Sections.setLength(1);
    reference.Sections[0].SectionTime = 10000;
    // The input keeps a bare pointer, so reference must outlive the calls below.
    input.referenceLap = &reference;
    TCompetitorInfo slow = markerCar("7");
    slow.Telemetry.CurrentSection = 0;
    slow.LastLineTime = 60000; // 40 s in a 10 s section
    input.ms = 100;
    EXPECT_EQ(StyleGapMarker(slow, false, 0, Centre, Bitmap, input).fill, ToArgb(clYellow));
    input.ms = 700;
    const GapMarkerStyle off = StyleGapMarker(slow, false, 0, Centre, Bitmap, input);
    // In the off phase the fill is white, not the car's blue, and the slow colour moves to the
    // outline, so the car stays marked between flashes.
    EXPECT_EQ(off.fill, ToArgb(clWhite));
    EXPECT_EQ(off.outline, ToArgb(clYellow));
}
