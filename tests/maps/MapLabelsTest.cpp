/*
 * Lays out labels on small hand-made tracks and checks their pixel positions, captions and flags.
 * The fixture keeps track, screen points, transform, metrics and options as plain fields; a test
 * changes them, then calls layout() or captions(), which run LayoutSectionLabels afresh on the
 * current values. Characters are 7 wide and 13 high and halves are cut to whole pixels, so the
 * expected numbers can be worked out by hand. Custom labels are tested through LayoutCustomLabels
 * without the fixture.
 */
#include "maps/MapLabels.h"

#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

// The end is in metres but the length in miles, so 0.25 stands for 402.336 m. Active is set
// because an inactive section gets no label.
TSectionData section(const char *name, const char *type, double endMetres, double lengthMiles)
{
    TSectionData s;
    s.Name = QString::fromLatin1(name);
    s.Type = QString::fromLatin1(type);
    s.LapDistance = endMetres;
    s.Length = lengthMiles;
    s.Active = true;
    return s;
}

// Screen entry d lies at (d, 2d): a label's anchor shows the metre it was taken from.
QList<QPoint> diagonal(int count)
{
    QList<QPoint> screen;
    for (int d = 0; d < count; ++d)
        screen.append(QPoint(d, 2 * d));
    return screen;
}

struct LabelFixture : ::testing::Test
{
    TTrackData track;
    QList<QPoint> screen = diagonal(3000);
    MapTransform transform;
    FixedTextMetrics metrics{7, 13};
    SectionLabelOptions options;

    LabelFixture() { track.TrackLength = 1.5; }

    QList<MapLabelHandle> layout() const
    {
        return LayoutSectionLabels(track, screen, transform, metrics, options);
    }
    QStringList captions() const
    {
        QStringList names;
        for (const MapLabelHandle &label : layout())
            names << label.caption;
        return names;
    }
};

TEST_F(LabelFixture, LabelStandsCentredOnTheMiddleOfItsSection)
{
    track.SectionList = {section("S1", "S", 1000, 0.25), section("S3", "S", 0, 0)};
    const QList<MapLabelHandle> labels = layout();
    ASSERT_EQ(labels.size(), 2);
    // Ends at 1000 m, a quarter mile long: starts at Trunc(1000 - 402.336) = 597, middle 597 + 403 div 2.
    EXPECT_EQ(labels[0].left, 798 - 7);
    EXPECT_EQ(labels[0].top, 1596 - 6);
    EXPECT_EQ(labels[0].tag, 0);
    EXPECT_EQ(labels[0].width, 14);
    // No end distance on a 1.5-mile track: it ends at Trunc(1.5 x 1609.344) = 2414 m.
    EXPECT_EQ(labels[1].left, 2414 - 7);
    EXPECT_EQ(labels[1].top, 4828 - 6);
}

TEST_F(LabelFixture, SectionTypesAndOptionsChooseTheLabels)
{
    // SP gets no label under the three option sets tried here.
    track.SectionList = {section("S1", "S", 500, 0), section("SP", "SP", 600, 0), section("C1", "C", 700, 0),
                         section("I1", "I", 800, 0), section("Off", "S", 900, 0)};
    track.SectionList[4].Active = false;
    EXPECT_EQ(captions(), QStringList({"S1"}));
    options.customSections = true;
    EXPECT_EQ(captions(), QStringList({"S1", "C1"}));
    options.standardSections = false;
    options.customSections = false;
    options.intermediateSections = true;
    EXPECT_EQ(captions(), QStringList({"I1"}));
}

TEST_F(LabelFixture, StoredPositionsCountOnlyWithBothCoordinatesSet)
{
    track.SectionList = {section("A", "S", 500, 0), section("B", "S", 500, 0), section("C", "S", 500, 0)};
    track.SectionList[0].X = 0; // on the map's y axis: not placed
    track.SectionList[0].Y = 50;
    track.SectionList[1].X = 30;
    track.SectionList[1].Y = 40;
    transform.MapScale = 2;
    transform.MapOffsetX = 5;
    transform.MapOffsetY = -400;
    const QList<MapLabelHandle> labels = layout();
    ASSERT_EQ(labels.size(), 3);
    // A's X is 0, so its stored Y is ignored and it takes point 500 of the screen list. Those
    // points are already screen positions, so scale and offsets leave them alone; one character is
    // 7 wide, hence 3 off the left.
    EXPECT_EQ(QPoint(labels[0].left, labels[0].top), QPoint(500 - 3, 1000 - 6));
    // A stored position becomes the label's top left corner, without centring.
    EXPECT_EQ(QPoint(labels[1].left, labels[1].top), transform.PointToScreen(QPoint(30, 40)));
}

TEST_F(LabelFixture, AnchorsOutsideTheScreenListTakeItsEnds)
{
    // The third section is about 100000 m long but ends at 10 m, so its middle lies near -49990.
    track.SectionList = {section("Past", "S", 5000, 0), section("Line", "S", 0.5, 0),
                         section("Before", "S", 10, 100 / 1609.344 * 1000)};
    track.TrackLength = 0;
    const QList<MapLabelHandle> labels = layout();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].left, 2999 - 14); // beyond the list: its last point
    EXPECT_EQ(labels[1].left, 2999 - 14); // on the line: the last point as well
    EXPECT_EQ(labels[2].left, 0 - 21);    // a middle before the line: point 0
}

TEST_F(LabelFixture, SpeedTrapsHangBelowTheirPointUnlessHiddenOrInThePits)
{
    track.SectionList = {section("T1", "T", 1200, 0), section("P1", "T", 1300, 0),
                         section("P", "T", 1400, 0)};
    track.SpeedTraps = track.SectionList;
    options.standardSections = false;
    options.backgroundColor = clWhite;
    const QList<MapLabelHandle> labels = layout();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].caption, u"T1");
    EXPECT_EQ(labels[0].kind, MapLabelHandle::Kind::Trap);
    // Point 1200 has y = 2400, and no text height is taken off as it is for a section label.
    EXPECT_EQ(labels[0].top, 2400);
    EXPECT_EQ(labels[0].color, TrapLabelColor);
    EXPECT_EQ(labels[0].textColor, ReadableTextColor(clWhite, clWhite));
    options.hideSpeedTraps = true;
    EXPECT_TRUE(layout().isEmpty());
}

TEST_F(LabelFixture, VisibilityAndCaptionFollowTheOptions)
{
    track.SectionList = {section("S1", "S", 500, 0)};
    track.SectionList[0].Alias = QStringLiteral("Turn 1");
    options.sectionLabels = false;
    // A hidden label is still laid out and returned, with visible false. The sectionLabels switch
    // stops mattering once the default display is off.
    EXPECT_FALSE(layout()[0].visible);
    options.defaultDisplay = false;
    EXPECT_TRUE(layout()[0].visible);
    EXPECT_EQ(layout()[0].caption, u"S1");
    options.useAlternateSectionNames = true;
    EXPECT_EQ(layout()[0].caption, u"Turn 1");
    EXPECT_TRUE(LayoutSectionLabels(track, {}, transform, metrics, options).isEmpty());
}

TEST(MapLabels, CustomLabelsAreCentredOnTheirMapPositions)
{
    MapTransform transform;
    transform.MapScale = 2;
    transform.MapOffsetY = -500;
    CustomMapLabel pits;
    pits.X = 100;
    pits.Y = 50;
    pits.Caption = QStringLiteral("Pits");
    const QList<MapLabelHandle> labels = LayoutCustomLabels(
        {pits}, transform, QStringLiteral("frmCarTracker"),
        [](const CustomMapLabel &) { return QSize(40, 11); }, clBlack);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].name, u"CustomLabel_0_frmCarTracker");
    // x is 2 x 100 = 200 and y is 500 - 2 x 50 = 400, so a larger map y lies higher on the screen.
    // The callback's size of 40 by 11 then takes off 20 and 5.
    EXPECT_EQ(labels[0].left, 200 - 20);
    EXPECT_EQ(labels[0].top, 400 - 5);
    EXPECT_EQ(labels[0].kind, MapLabelHandle::Kind::Custom);
}

} // namespace
