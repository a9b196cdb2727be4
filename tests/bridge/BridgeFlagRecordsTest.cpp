/*
 * Sends HeartBeat, Flag and Message records as JSON through the fixture's run() and checks what
 * they leave in LiveSessionInfo, FlagPeriods, the announcements and the tables. Elapsed times
 * count from LiveSessionInfo.StartDateTime, so tests that need them set it before sending. Order
 * matters within a test: a later record either updates what an earlier one set or must leave it
 * alone.
 */
#include "SessionRecordsFixture.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

constexpr double May4 = 46146.0; // 2026-05-04 as a date-time value

class FlagRecords : public SessionRecordsTest
{
protected:
    // extra is pasted in right after the RunId number, so it must be empty or begin with a comma.
    void flag(const char *id, const QString &extra, qint64 run = ActiveRun)
    {
        // Qualified because the parameter run hides the method of the same name.
        SessionRecordsTest::run(
            u"Flag"_s,
            QStringLiteral("{\"Id\":\"%1\",\"RunId\":%2%3}").arg(QLatin1StringView(id)).arg(run).arg(extra));
    }
    qint64 flagTimesRows() { return session.table(u"FlagTimes").count(); }
};

} // namespace

TEST_F(FlagRecords, AHeartbeatSetsTheSessionClock)
{
    // The value counts 100 ns steps since 1970: 1728003600 s is 20000 days and one hour, and 45569
    // is 25569 (1970-01-01) plus 20000. Ticks are 0.1 ms, so the hour is 3600 * 10000.
    run(u"HeartBeat"_s, u"{\"TimeOfDay\":17280036000000000}"_s);
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TimeOfDay, 45569.0 + 1.0 / 24);
    EXPECT_EQ(LiveSessionInfo.TimeOfDayTicks, 36000000);
    EXPECT_EQ(LiveSessionInfo.TimeOfDayText, u"1:00:00");
    EXPECT_EQ(LiveSessionInfo.ElapsedSeconds, 0) << "no session start yet";

    LiveSessionInfo.StartDateTime = 45569.0 + 2.0 / 24;
    run(u"HeartBeat"_s, u"{\"TimeOfDay\":17280036000000000}"_s);
    EXPECT_EQ(LiveSessionInfo.ElapsedSeconds, 0) << "before the start";
    // This is 3:00 on the same day, one hour after the 2:00 start.
    run(u"HeartBeat"_s, u"{\"TimeOfDay\":17280108000000000}"_s);
    EXPECT_NEAR(LiveSessionInfo.ElapsedSeconds, 3600, 1e-3);
    // Without a TimeOfDay the elapsed time stays as it was.
    run(u"HeartBeat"_s, u"{\"Time\":1}"_s);
    EXPECT_NEAR(LiveSessionInfo.ElapsedSeconds, 3600, 1e-3);
}

TEST_F(FlagRecords, AFlagSentTwiceMakesOnePeriodAndItsDurationOnceItEnds)
{
    LiveSessionInfo.StartDateTime = May4 + 13.0 / 24;
    flag("f1", u",\"FlagStartTime\":\"2026-05-04T14:00:00Z\",\"FlagState\":1,\"TrackState\":1"_s);
    // The same Id again, now with an end but no TrackState: the period keeps its Yellow and lasts
    // 14:05 - 14:00 = 300 s.
    flag("f1", u",\"FlagStartTime\":\"2026-05-04T14:00:00Z\",\"FlagEndTime\":\"2026-05-04T14:05:00Z\""_s);
    ASSERT_EQ(FlagPeriods.size(), 1);
    EXPECT_EQ(FlagPeriods[0].TrackStatus, u"Yellow");
    EXPECT_EQ(FlagPeriods[0].ElapsedTime, 36000000);
    EXPECT_EQ(flagTimesRows(), 1);
    DbTable flagTimes = session.table(u"FlagTimes");
    EXPECT_NEAR(flagTimes.read(flagTimes.locate(u"SessionCode", {u"R1"_s})).value("Duration").toDouble(), 300,
                1e-3);
    EXPECT_NEAR(FlagPeriods[0].Duration, 300, 1e-3) << "the period in the list ends with its row (issue 139)";

    flag("f2", u",\"FlagStartTime\":\"2026-05-04T14:05:00Z\",\"FlagState\":0,\"TrackState\":0"_s);
    EXPECT_EQ(FlagPeriods.size(), 2);
    EXPECT_EQ(flagTimesRows(), 2);
}

TEST_F(FlagRecords, OnlyAnOpenFlagMatchingTheTrackStatusStartsTheRunningPeriod)
{
    LiveSessionInfo.StartDateTime = May4 + 13.0 / 24;
    LiveSessionInfo.TrackStatus = u"Y"_s;
    flag("g", u",\"FlagStartTime\":\"2026-05-04T13:30:00Z\",\"TrackState\":0"_s);
    EXPECT_EQ(LiveSessionInfo.FlagStartSeconds, 0);
    flag("y", u",\"FlagStartTime\":\"2026-05-04T14:00:00Z\",\"TrackState\":1"_s);
    EXPECT_NEAR(LiveSessionInfo.FlagStartSeconds, 3600, 1e-3);
    // It matches the track status but has already ended; if it counted, the start would move to
    // 4200 s.
    flag("y2", u",\"FlagStartTime\":\"2026-05-04T14:10:00Z\",\"FlagEndTime\":\"2026-05-04T14:20:00Z\","
               "\"TrackState\":1"_s);
    EXPECT_NEAR(LiveSessionInfo.FlagStartSeconds, 3600, 1e-3);
}

TEST_F(FlagRecords, AFlagOfAnotherRunFillsTheFlagTableOnly)
{
    flag("f1", u",\"FlagStartTime\":\"2026-05-04T14:00:00Z\",\"FlagState\":1"_s, ActiveRun + 1);
    // A flag without Id and RunId adds no row, so the count below stays at 1.
    run(u"Flag"_s, u"{\"FlagState\":1}"_s);
    EXPECT_EQ(rows(bridgeTable("Flag")), 1);
    EXPECT_EQ(bridgeRow("Flag", u"Id", {u"f1"_s}).value("FlagState").toInt(), 1);
    EXPECT_TRUE(FlagPeriods.isEmpty());
    EXPECT_EQ(flagTimesRows(), 0);
}

TEST_F(FlagRecords, MessagesBecomeAnnouncements)
{
    run(u"Message"_s, u"{\"MessageText\":\"Car 12 under review\"}"_s);
    run(u"Message"_s, u"{\"Id\":1,\"MessageText\":\"Car 12 under review\"}"_s);
    run(u"Message"_s, u"{\"Id\":2}"_s);
    // 5e10 does not fit a 32-bit integer, and the message yields no announcement.
    run(u"Message"_s, u"{\"Id\":3,\"RunId\":5e10,\"MessageText\":\"dropped\"}"_s);
    EXPECT_EQ(announcements, (QStringList{u"Car 12 under review"_s, QString()}));
}
