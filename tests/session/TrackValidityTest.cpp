/*
 * Runs ApplyTrackValidity over a lap of three sections and checks which of them stay in use. Each
 * test builds the lap with setTrack, changes LastSeen, Active or the section list, then makes the
 * call. The return value is read as "something changed", while the effect itself is read from the
 * Active flags and the Type letters in Track.
 */
#include "session/TrackValidity.h"

#include "session/TrackFixtures.h"
#include "session/TrackModel.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace trackfixtures;

namespace {

// Days since 1899-12-30 with the time of day as the fraction, so 06:00 on 1899-12-31 gives 1.25.
double now()
{
    // One reading supplies both date and time, so midnight cannot fall between the two.
    const QDateTime current = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(current.date()) + current.time().msecsSinceStartOfDay() / 86400000.0;
}

class TrackValidityTest : public TrackTest
{
protected:
    // Three sections around the lap, named so that the rebuild leaves their kinds to the validity marks;
    // built once, so the blend line and STOPTIME exist, then everything is marked as seen at `seen`.
    void setTrack(double seen)
    {
        Track =
            track(2.0,
                  {section(QStringLiteral("A1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                   section(QStringLiteral("A2"), QStringLiteral("T1"), QStringLiteral("T2"), 1.0),
                   section(QStringLiteral("A3"), QStringLiteral("T2"), QStringLiteral("SF"), 0.5)},
                  {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1")), line(QStringLiteral("T2"))});
        Track.StartLine = QStringLiteral("SF");
        BuildTrackSections(Track);
        // Both loops overwrite what the build left. With Active false everywhere, the first
        // validity run has something to switch on.
        for (TSectionData &sec : Track.SectionList) {
            sec.LastSeen = seen;
            sec.Active = false;
        }
        for (TTimeLine &timeLine : Track.TimeLines) {
            timeLine.LastSeen = seen;
            timeLine.Active = false;
        }
    }
};

TEST_F(TrackValidityTest, SecondRunOnTheSameDayChangesNothing)
{
    setTrack(now());

    EXPECT_TRUE(ApplyTrackValidity(0));
    for (const TSectionData &sec : Track.SectionList)
        EXPECT_TRUE(sec.Active) << sec.Name.toStdString();
    for (const TTimeLine &timeLine : Track.TimeLines)
        EXPECT_TRUE(timeLine.Active) << timeLine.Name.toStdString();
    const QStringList order = sectionNames(Track);

    EXPECT_FALSE(ApplyTrackValidity(0));
    EXPECT_EQ(sectionNames(Track), order);
}

TEST_F(TrackValidityTest, SectionThatStoppedReportingEndsThePhysicalChain)
{
    const double today = now();
    setTrack(today);
    // A2 was last seen three days ago and the limit passed below is one day ago, so only A2 falls
    // behind it. Active is set first so that the test sees it being switched off.
    Track.SectionList[sectionIndex(Track, QStringLiteral("A2"))].LastSeen = today - 3;
    Track.SectionList[sectionIndex(Track, QStringLiteral("A2"))].Active = true;

    EXPECT_TRUE(ApplyTrackValidity(today - 1));

    const TSectionData &stopped = sectionNamed(Track, QStringLiteral("A2"));
    EXPECT_FALSE(stopped.Active);
    EXPECT_FALSE(stopped.Type.contains(u'S'));
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("A1")).Type, QStringLiteral("SL"));
    EXPECT_TRUE(sectionNamed(Track, QStringLiteral("A3")).Active);
    EXPECT_FALSE(sectionNamed(Track, QStringLiteral("A3")).Type.contains(u'S')); // beyond the gap
}

TEST_F(TrackValidityTest, LoopOfLabelsAwayFromTheStartLineEndsIssue7)
{
    setTrack(now());
    // X1 leads from T2 to A and X2 from A back to T2, so following the end labels through them
    // never arrives at SF.
    Track.SectionList.append(section(QStringLiteral("X1"), QStringLiteral("T2"), QStringLiteral("A"), 0.1));
    Track.SectionList.append(section(QStringLiteral("X2"), QStringLiteral("A"), QStringLiteral("T2"), 0.1));
    for (TSectionData &sec : Track.SectionList)
        sec.LastSeen = now();

    EXPECT_TRUE(ApplyTrackValidity(0)); // returns: the chain S1, S2, X1, X2, X1 ... is bounded
}

} // namespace
