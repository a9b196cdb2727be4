#include "SessionFeedFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"

namespace {

using Kind = FeedResult::Kind;

class TrackTimeline : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        Track.LastTrackMessage = QStringLiteral("$T");
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
        for (const char *name : {"SFP", "SF", "T1"})
            FindTimeLine(QString::fromLatin1(name), true);
        for (TTimeLine &line : Track.TimeLines)
            line.LapDistance = 0;
    }

    QStringList order() const
    {
        QStringList names;
        for (const TTimeLine &line : Track.TimeLines)
            names << line.Name;
        return names;
    }
};

TEST_F(TrackTimeline, LaysOutTheLinesAroundTheMarkedStartFinish)
{
    const QByteArray line = feed("$U|N|1|R1|||1.5|4|SF*|T|0|T1|T|40000|T3|T|-40000|SFP*|P|0");
    EXPECT_EQ(process(line).kind(), Kind::Nothing);
    EXPECT_EQ(order(), QStringList({"SF", "SFP", "T1", "T3"}));
    EXPECT_NEAR(Track.TimeLines[2].LapDistance, 1016.0, 0.001);
    EXPECT_NEAR(Track.TimeLines[3].LapDistance, 1398.016, 0.001); // one lap of 2414.016 m on
    EXPECT_EQ(Track.ControlLineIndex, 0);
    EXPECT_EQ(Track.PitControlLineIndex, 1);
    EXPECT_EQ(Track.LastTimelineMessage, QString::fromLatin1(line));
    // Track lines no section names stand for themselves, so a car last seen at one has its place on the road
    // (issue 67); the pit line stands for the track line beside it (issue 139).
    EXPECT_EQ(Track.TimeLines[2].TrackLine, u"T1");
    EXPECT_EQ(Track.TimeLines[3].TrackLine, u"T3");
    EXPECT_EQ(Track.TimeLines[1].TrackLine, u"SF");

    crossingStatusText = QStringLiteral("unchanged");
    EXPECT_EQ(process(line).kind(), Kind::Nothing);
    EXPECT_EQ(crossingStatusText, ">");
}

// The message gives the pit exit its distance: it now stands for the track line it lies nearest, whatever
// the layout before gave it, and a car last seen there is placed on the road by that line.
TEST_F(TrackTimeline, Issue139PitLinesTakeTheTrackLineNearestTheirNewDistance)
{
    PitOutTimeline = QStringLiteral("PO");
    const int po = FindTimeLine(QStringLiteral("PO"), true);
    const int t2 = FindTimeLine(QStringLiteral("T2"), true);
    Track.TimeLines[po].TrackLine = QStringLiteral("T2"); // as the track message's layout left it
    const int car = FindCompetitor(QStringLiteral("7"), -1, true);
    LiveCompetitors[car].Telemetry.LastTimeLineIndex = po;
    LiveCompetitors[car].Telemetry.TrackTimeLineIndex = t2;

    process(feed("$U|N|1|R1|||1.5|5|SF*|T|0|SFP*|P|0|PO|P|24000|T1|T|31500|T2|T|60000"));
    const int t1 = FindTimeLine(QStringLiteral("T1"));
    const TTimeLine &exit = Track.TimeLines[FindTimeLine(QStringLiteral("PO"))];
    EXPECT_EQ(exit.TrackLine, u"T1");
    EXPECT_TRUE(exit.Pit);
    EXPECT_EQ(LiveCompetitors[car].Telemetry.TrackTimeLineIndex, t1);
    EXPECT_EQ(LiveCompetitors[car].Telemetry.LastTimeLineIndex, FindTimeLine(QStringLiteral("PO")));
    ResetTrackSettings();
}

TEST_F(TrackTimeline, StartFinishLabelsForTheCaller)
{
    const struct
    {
        const char *line;
        Kind kind;
        const char *status;
    } cases[] = {
        {"$U|N|1|R1|||1.5|1|T1|T|100", Kind::ControlLines, ","},
        {"$U|N|1|R1|||1.5| 1 |T1|T|100", Kind::ControlLines, ","}, // nothing marked: handled every time
        {"$U|N|1|R1|||1.5|1|T1*|P|0", Kind::ControlLines, "T1,T1"},
        {"$U|N|1|R1|||1.5|1|XX*|T|0", Kind::Nothing, "$U SF Line XX not found."},
        {"$U|N|1|R1|||1.5|zz|XX*|T|0", Kind::ControlLines, ","}, // unreadable count: no timelines
    };
    for (const auto &c : cases) {
        EXPECT_EQ(process(feed(c.line)).kind(), c.kind) << c.line;
        EXPECT_EQ(crossingStatusText, c.status) << c.line;
    }
    EXPECT_TRUE(Track.LastTimelineMessage.isEmpty());

    Track.LastTrackMessage.clear();
    EXPECT_EQ(process(feed("$U|N|1|R1|||1.5|1|T9|T|100")).kind(), Kind::Nothing);
    EXPECT_EQ(FindTimeLine(QStringLiteral("T9")), -1);
}

TEST_F(TrackTimeline, HostileCountsAndLengths)
{
    // A count beyond the fields sent, and a lap of a thousandth of an inch: bounded, no endless loop.
    EXPECT_EQ(process(feed("$U|N|1|R1|||0.00000001|7FFFFFFF|T2|T|-999999999")).kind(), Kind::ControlLines);
    const int t2 = FindTimeLine(QStringLiteral("T2"));
    ASSERT_GE(t2, 0);
    EXPECT_GE(Track.TimeLines[t2].LapDistance, 0);

    QByteArray many = "$U|N|2|R1|||1.5|1F4";
    for (int i = 0; i < 500; ++i)
        many += "|L" + QByteArray::number(i) + "|T|" + QByteArray::number(i);
    process(feed(many.constData()));
    EXPECT_EQ(Track.TimeLines.size(), 256);
}

TEST_F(TrackTimeline, DriverIdNamesTheDriverOfATransponder)
{
    const int car = FindCompetitor(QStringLiteral("7"), -1, true, 1234);
    LiveCompetitors[car].TeamDrivers.setLength(1);
    LiveCompetitors[car].TeamDrivers[0].DisplayName = QStringLiteral("John Smith");
    EXPECT_EQ(process(feed("$Urvo:DRIVERID|x|1234|x|3|Jane Doe")).kind(), Kind::EntriesChanged);
    const TCompetitorInfo &c = LiveCompetitors[car];
    EXPECT_EQ(c.Driver, "Jane Doe");
    EXPECT_EQ(c.FirstName, "Jane");
    EXPECT_EQ(c.LastName, "Doe");
    ASSERT_EQ(c.TeamDrivers.size(), 4);
    EXPECT_EQ(c.TeamDrivers[0].DisplayName, "John Smith");
    EXPECT_TRUE(c.TeamDrivers[2].DisplayName.isEmpty());
    EXPECT_EQ(c.TeamDrivers[3].DisplayName, "Jane Doe");
    EXPECT_EQ(c.TeamDrivers[3].DriverId, 3);

    EXPECT_EQ(process(feed("$Urvo:DRIVERID|x|1234|x|2147483647|Jane Doe")).kind(), Kind::EntriesChanged);
    EXPECT_EQ(c.TeamDrivers.size(), 4);
    EXPECT_EQ(process(feed("$Urvo:DRIVERID|x|99|x|1|Nobody")).kind(), Kind::EntriesChanged);
    EXPECT_EQ(process(feed("$Urvo:PING|x|1234|x|1|Nobody")).kind(), Kind::Nothing);
    EXPECT_EQ(c.Driver, "Jane Doe");
}

} // namespace
