/*
 * Compares the text of two map reports with strings worked out from one hand-built track. The
 * section report tells placed from unplaced sections and adds ends that disagree with their
 * timelines; the label report holds given label positions against the section middles. Each test
 * builds its own track, so changes stay inside it.
 */
#include "maps/MapTestReports.h"

#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

TTimeLine timeline(const char *name, double distance)
{
    TTimeLine line;
    line.Name = QString::fromLatin1(name);
    line.LapDistance = distance;
    return line;
}

TSectionData section(const char *name, const char *start, const char *end, double from, double to)
{
    TSectionData s;
    s.Name = QString::fromLatin1(name);
    s.Start = QString::fromLatin1(start);
    s.End = QString::fromLatin1(end);
    s.StartDistance = from;
    s.LapDistance = to;
    return s;
}

// A hand-built track: A unplaced with an end that disagrees with its timeline, B placed, C unplaced on
// timelines the track does not know.
TTrackData handBuiltTrack()
{
    TTrackData track;
    // Distances are compared as whole metres: A's start, 100.7 against 100.2, agrees as 100, while
    // its end gives 500 against 480.
    track.TimeLines = {timeline("T1", 100.7), timeline("T2", 500.2)};
    track.SectionList = {section("A", "T1", "T2", 100.2, 480.9), section("B", "T1", "T2", 0, 0),
                         section("C", "X1", "X2", 0, 0)};
    // One coordinate other than 0 is enough to count as placed.
    track.SectionList[1].X = 5;
    return track;
}

TEST(MapTestReports, SectionPositionReportListsUnplacedSectionsAndTheirDistances)
{
    EXPECT_EQ(SectionPositionReport(handBuiltTrack()),
              QStringLiteral("A= (0,0)\r\nSection: A End: 500<>480\r\nB<> (0,0)\r\nC= (0,0)\r\n"));
    TTrackData placed = handBuiltTrack();
    for (TSectionData &s : placed.SectionList)
        s.X = s.Y = 9;
    // A's end still disagrees, but a placed section gets no distance line. The (0,0) is fixed text
    // and does not show the 9s.
    EXPECT_EQ(SectionPositionReport(placed), QStringLiteral("A<> (0,0)\r\nB<> (0,0)\r\nC<> (0,0)\r\n"));
    EXPECT_EQ(SectionPositionReport(TTrackData{}), QString());
}

TEST(MapTestReports, SectionLabelReportComparesEveryLabelWithItsSectionMiddle)
{
    const TTrackData track = handBuiltTrack();
    QList<QPoint> screen;
    for (int d = 0; d < 600; ++d)
        screen.append(QPoint(d, 1000 - d));
    const FixedTextMetrics metrics(8, 12);
    // A's middle: 100 + (480 - 100) div 2 = 290; expected left 290 - 4, top 710 - 12.
    MapLabelHandle good;
    good.caption = QStringLiteral("A");
    good.left = 286;
    good.top = 698;
    MapLabelHandle moved = good;
    moved.left = 300;
    moved.top = 704;
    MapLabelHandle ghost;
    ghost.caption = QStringLiteral("Ghost");
    MapLabelHandle blank;
    // The label's own value stands before the expected one, and top before left. The label without
    // a caption adds no line.
    EXPECT_EQ(SectionLabelReport(track, {good, moved, ghost, blank}, screen, metrics),
              QStringLiteral("Section: A Top: 704<>698\r\nSection: A Left: 300<>286\r\n"
                             "Label: Ghost not found in Track.SectionData.\r\n"));
}

} // namespace
