/*
 * Feeds $H heartbeats through process() and checks the clock, elapsed time, laps and flag they
 * leave in session and gear, and the flag periods they open. The heartbeat() helper fills in a
 * complete line, so a test names just the fields it varies. A heartbeat without a time of day,
 * from a filtered session or with a clock far in the future does not count as seen. For an
 * accepted one, a flag change during a race also opens a period with its FlagTimes row.
 */
#include "SessionFeedFixture.h"

#include <QCoreApplication>

namespace {

// 2024-03-09 14:05:30 UTC.
constexpr const char *Clock = "65EC6CAA";
// The same instant as a day count from 1899-12-30, where 25569 is 1970-01-01. The whole part,
// 45360, is the expected StartDate, and the fraction is 14:05:30.
constexpr double ClockDateTime = 1709993130 / 86400.0 + 25569.0;

// Numbers are hexadecimal: 36EE80 is 3600000 ms or one hour elapsed, 14 is 20 laps and 1B7740 is
// 1800000 ms or 30 minutes to go. The parameter order differs from the line's order, in which the
// session code comes first and the clock follows the flag.
QByteArray heartbeat(const char *flag, const char *elapsed = "36EE80", const char *lapsToGo = "14",
                     const char *timeToGo = "1B7740", const char *code = "R1", const char *clock = Clock)
{
    return feed("$H|N|1A|") + code + feed("|") + flag + feed("|") + clock + feed("|") + elapsed + feed("|") +
           lapsToGo + feed("|") + timeToGo;
}

class HeartbeatMessage : public SessionFeedTest
{
protected:
    // The run type matters here: a flag change opens a period in a race, but not in practice.
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.RunType = QStringLiteral("R");
        session.SessionCode = QStringLiteral("R1");
    }
};

TEST_F(HeartbeatMessage, HandCheckedRaceHeartbeat)
{
    session.TrackStatus.clear();
    EXPECT_EQ(process(heartbeat("G")).code(), 0);
    EXPECT_EQ(session.TimeOfDayTicks, 50730000);
    EXPECT_EQ(session.TimeOfDayText, "14:05:30");
    EXPECT_DOUBLE_EQ(session.TimeOfDay, ClockDateTime);
    EXPECT_EQ(session.StartDate, 45360);
    EXPECT_DOUBLE_EQ(session.ElapsedSeconds, 3600.0);
    EXPECT_EQ(session.ElapsedText, "1:00:00");
    EXPECT_EQ(session.LapsToGo, 20);
    EXPECT_EQ(session.TotalLaps, 20);
    EXPECT_DOUBLE_EQ(session.TimeToGoSeconds, 1800.0);
    // The session's length is the elapsed time plus the time to go, 3600 + 1800 = 5400 s.
    EXPECT_DOUBLE_EQ(session.SessionLengthSeconds, 5400.0);
    EXPECT_EQ(session.TimeToGoText, "30:00");
    EXPECT_EQ(session.SessionStatus, "In Progress");
    EXPECT_EQ(session.TrackStatus, "G");
    EXPECT_EQ(gear.LastHeartbeatElapsed, "36EE80");
    EXPECT_TRUE(gear.HeartbeatSeen);
    EXPECT_TRUE(FlagPeriods.isEmpty()); // no previous flag: no change to record
}

TEST_F(HeartbeatMessage, WithoutTimeOfDayNothingChanges)
{
    session.TrackStatus = QStringLiteral("Y");
    // The field after the flag is empty, so the whole heartbeat is skipped, its valid elapsed time
    // and flag included.
    process(feed("$H|N|1A|R1|G||36EE80|14|1B7740"));
    EXPECT_EQ(session.TrackStatus, "Y");
    EXPECT_EQ(session.ElapsedSeconds, 0.0);
    EXPECT_EQ(session.TimeOfDayTicks, 0);
    EXPECT_FALSE(gear.HeartbeatSeen);
    EXPECT_TRUE(gear.LastHeartbeatElapsed.isEmpty());
}

TEST_F(HeartbeatMessage, LapsToGo)
{
    // FFFF and an empty field both read as 0 laps to go, the same as a plain 0. A is hexadecimal
    // for 10.
    const std::pair<const char *, int> cases[] = {{"FFFF", 0}, {"", 0}, {"0", 0}, {"A", 10}};
    for (const auto &[field, laps] : cases) {
        process(heartbeat("G", "36EE80", field));
        EXPECT_EQ(session.LapsToGo, laps) << field;
    }
    EXPECT_EQ(session.TotalLaps, 10); // only grows
}

TEST_F(HeartbeatMessage, FinishedFlagKeepsTheElapsedTime)
{
    process(heartbeat("G"));
    // 4C4B40 is 5000 s. Under flag C the elapsed time stays at 3600 s; the same value is taken
    // once the flag is K.
    process(heartbeat("C", "4C4B40"));
    EXPECT_DOUBLE_EQ(session.ElapsedSeconds, 3600.0);
    EXPECT_EQ(session.SessionStatus, "FINISHED");
    process(heartbeat("K", "4C4B40"));
    EXPECT_DOUBLE_EQ(session.ElapsedSeconds, 5000.0);
    EXPECT_EQ(session.SessionStatus, "In Progress");
}

TEST_F(HeartbeatMessage, ZeroTimeToGoEndsTheSessionOnlyUnderTheFinishFlag)
{
    process(heartbeat("G")); // session end 5400
    process(heartbeat("G", "36EE80", "14", "0"));
    EXPECT_DOUBLE_EQ(session.SessionLengthSeconds, 5400.0);
    // With flag F, zero time to go ends the session at the elapsed 3600 s. Under green the same
    // zero left the end at 5400 s.
    process(heartbeat("F", "36EE80", "14", "0"));
    EXPECT_DOUBLE_EQ(session.SessionLengthSeconds, 3600.0);
}

TEST_F(HeartbeatMessage, Issue8RaceFlagChangeOpensOnePeriodWithARowOfTheLiveSession)
{
    process(heartbeat("G"));
    process(heartbeat("Y"));
    ASSERT_EQ(FlagPeriods.size(), 1);
    EXPECT_EQ(FlagPeriods[0].TrackStatus, "Y");
    EXPECT_EQ(FlagPeriods[0].IDX, 0x1A);
    EXPECT_EQ(session.PitStatus, u'U'); // the previous flag was green
    EXPECT_EQ(session.FlagStatus, "G");
    EXPECT_DOUBLE_EQ(session.FlagStartSeconds, 3600.0);
    // The repeated yellow is no change, so it adds neither a period nor a row. The duration stays
    // 0 because these heartbeats all carry the same elapsed time.
    process(heartbeat("Y"));
    EXPECT_EQ(FlagPeriods.size(), 1);
    const QList<DbRow> flagRows = rows(u"FlagTimes");
    ASSERT_EQ(flagRows.size(), 1);
    EXPECT_EQ(flagRows[0].value(u"TrackStatus"), "Y");
    EXPECT_EQ(flagRows[0].value(u"Duration").toDouble(), 0.0);
    EXPECT_EQ(flagRows[0].value(u"SessionCode"), "R1"); // so a restore of the session finds it
    // A heartbeat has no leader field, so the row's column stays NULL.
    EXPECT_TRUE(flagRows[0].value(u"Leader").isNull());
}

TEST_F(HeartbeatMessage, PracticeFlagChangeOpensNoPeriod)
{
    session.RunType = QStringLiteral("P");
    process(heartbeat("G"));
    process(heartbeat("Y"));
    EXPECT_EQ(session.TrackStatus, "Y");
    EXPECT_TRUE(FlagPeriods.isEmpty());
    EXPECT_TRUE(rows(u"FlagTimes").isEmpty());
}

TEST_F(HeartbeatMessage, SessionFilter)
{
    struct Case
    {
        const char *filter;
        const char *code;
        bool passes;
    };
    // The filter ignores case and has to match the whole code: R1 accepts r1 but not R12, while
    // the asterisks in *R1* let xr1x through.
    const Case cases[] = {
        {"*R1*", "R1", true}, {"*R1*", "xr1x", true}, {"R1", "r1", true},
        {"R1", "R12", false}, {"*Q*", "R1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + c.code);
        // Starts from fresh state, so that a flag or heartbeat accepted for one case cannot pass
        // for the result of the next.
        reset();
        sessionFilter = c.filter;
        process(heartbeat("G", "36EE80", "14", "1B7740", c.code));
        EXPECT_EQ(gear.HeartbeatSeen, c.passes);
        gear.HeartbeatSeen = false;
        // A rejected heartbeat leaves a notice in place of the flag, for example "SESSION R12
        // FILTERED".
        EXPECT_EQ(session.TrackStatus,
                  c.passes ? QStringLiteral("G") : "SESSION " + QString(c.code) + " FILTERED");
    }
}

TEST_F(HeartbeatMessage, Issue8ClockWarningIsOneQueuedNoticePerEpisode)
{
    QStringList notices;
    gear.OnClockWarning = [&notices](const QString &text) { notices << text; };
    // Ten days ahead of the machine's own clock, in hexadecimal seconds like Clock, so the time is
    // in the future whenever the test runs.
    const QByteArray future = QByteArray::number(qint64(QDateTime::currentSecsSinceEpoch() + 10 * 86400), 16);
    process(heartbeat("G", "36EE80", "14", "1B7740", "R1", future.constData()));
    process(heartbeat("G", "36EE80", "14", "1B7740", "R1", future.constData()));
    EXPECT_TRUE(notices.isEmpty()); // shown from the event loop, not inside the pass
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("System Clock (")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].endsWith("), please check system clock."));
    EXPECT_FALSE(gear.HeartbeatSeen); // the heartbeats were skipped
    EXPECT_EQ(session.ElapsedSeconds, 0.0);

    // The default clock lies in the past, so this heartbeat is accepted and ends the episode. The
    // next future one therefore raises a second notice.
    process(heartbeat("G"));
    process(heartbeat("G", "36EE80", "14", "1B7740", "R1", future.constData()));
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.size(), 2); // a new episode
}

} // namespace
