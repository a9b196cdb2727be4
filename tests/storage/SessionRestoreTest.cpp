/*
 * Writes session rows into a database, restores them, and compares the global models, the prompt
 * and the progress texts. The fixture supplies the row helpers, scripted dialogs and a recording
 * progress display. A restore locates a SessionInfo row, asks for the session code, and then reads
 * the flag periods and cars stored under that code. It reports three phases: the cars, their lap
 * times and their section times. Since the models are global, a test that restores more than once
 * either resets them or relies on the restore to replace what is there.
 */
#include "RestoreFixture.h"
#include "common/TimeText.h"

namespace {

class SessionRestore : public RestoreTest
{
};

TEST_F(SessionRestore, ChoosesTheSessionByStartTimeElseTheNewestAndAsksForItsCode)
{
    sessionInfo(QStringLiteral("Q1"), 46000.25, {{QStringLiteral("EventName"), QStringLiteral("Spring")}});
    sessionInfo(QStringLiteral("R1"), 46001.5, {{QStringLiteral("EventName"), QStringLiteral("Summer")}});
    // The oldest session is written last, so the newest one has to be found by start time and not
    // by row order.
    sessionInfo(QStringLiteral("P1"), 45999.0);
    const struct
    {
        double start;
        const char *code;
        const char *event;
    } cases[] = {
        {0, "R1", "Summer"}, {-1, "R1", "Summer"}, {12.0, "R1", "Summer"}, {46000.25, "Q1", "Spring"}};
    for (const auto &c : cases) {
        // Cleared on each round so that the count of one question belongs to this restore alone.
        m_dialogs.clear();
        restore(c.start);
        ASSERT_EQ(m_dialogs.questions().size(), 1) << c.start;
        const ScriptedDialogs::Question question = m_dialogs.questions().first();
        EXPECT_EQ(question.title, QStringLiteral("Restore Session"));
        EXPECT_EQ(question.text, QStringLiteral("SessionCode of session to restore"));
        EXPECT_EQ(question.defaultText, QLatin1String(c.code)) << c.start;
        // A cancelled prompt restores the proposed session.
        EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String(c.code));
        EXPECT_EQ(LiveSessionInfo.EventName, QLatin1String(c.event));
        EXPECT_EQ(LiveSessionInfo.RunType, QStringLiteral("R"));
    }
}

TEST_F(SessionRestore, ATypedCodeSelectsTheCarsAndOnlyAsAValue)
{
    sessionInfo(QStringLiteral("R1"), 1.0, {{QStringLiteral("TrackName"), QStringLiteral("Harbour")}});
    competitor(QStringLiteral("7"));
    add(u"FlagTimes",
        {{QStringLiteral("SessionCode"), QStringLiteral("R1")}, {QStringLiteral("TrackStatus"), "G"}});
    // Put into the statement as text, the second input would make the condition true for every
    // row. As a bound value it is just a code that no row has, so it finds nothing, like ZZ.
    for (const QString &typed : {QStringLiteral("ZZ"), QStringLiteral("' OR '1'='1")}) {
        ResetModelGlobals();
        m_dialogs.queueInput(typed);
        restore();
        EXPECT_EQ(LiveSessionInfo.SessionCode, typed);
        // The row is located before the prompt appears, so its track stays even when the typed
        // code belongs to no session.
        EXPECT_EQ(Track.TrackName, QStringLiteral("Harbour")) << "the track comes from the located row";
        EXPECT_TRUE(LiveCompetitors.isEmpty());
        EXPECT_TRUE(FlagPeriods.isEmpty());
    }
    // The same data with the right code gives one car and one period, which proves that the empty
    // lists above were due to the code.
    m_dialogs.queueInput(QStringLiteral("R1"));
    restore();
    EXPECT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(FlagPeriods.size(), 1);
}

TEST_F(SessionRestore, ARowWithoutCodeKeepsTheModelsCodeWithoutAsking)
{
    add(u"SessionInfo", {{QStringLiteral("EventName"), QStringLiteral("Open day")}});
    competitor(QStringLiteral("7"));
    // The located row has no code, so the one already in the model decides which cars are read.
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    restore();
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R1"));
    EXPECT_EQ(LiveCompetitors.size(), 1);
}

TEST_F(SessionRestore, RestoringTwiceFindsTheCarsAgain)
{
    sessionInfo(QStringLiteral("R1"), 1.0);
    competitor(QStringLiteral("7"));
    competitor(QStringLiteral("12"));
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 2}});
    lap(QStringLiteral("7"), 1);
    lap(QStringLiteral("7"), 2);
    restore();
    restore();
    // The second restore must find the existing cars by number; appending them again would give
    // four.
    ASSERT_EQ(LiveCompetitors.size(), 2);
    // The car has 2 laps but 21 entries, so the length of the list must not be taken for a lap
    // count.
    EXPECT_EQ(car(QStringLiteral("7")).LapList.size(), 21);
}

TEST_F(SessionRestore, AnAbortInPhaseOneEndsItAfterTheRowAndStillCompletes)
{
    sessionInfo(QStringLiteral("R1"), 1.0);
    for (const char *number : {"1", "2", "3"}) {
        competitor(QString::fromLatin1(number));
        standings(QString::fromLatin1(number), QString::fromLatin1(number).toInt(),
                  {{QStringLiteral("Laps"), 1}});
        lap(QString::fromLatin1(number), 1, {{QStringLiteral("LapTime"), 60000}});
    }
    // The flag is assigned at each call, not just switched on, so a call with another number turns
    // it off again. The restore therefore has to act on the abort when it sees it.
    m_progress.onShow = [this](int shown) { m_progress.cancel = shown == 1; };
    restore();
    ASSERT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].Number, QStringLiteral("1"));
    EXPECT_EQ(LiveCompetitors[0].LapList.size(), 0) << "no laps are read once the abort is asked for";
    // An aborted restore still ends with its closing text, so the display is not left on a
    // percentage.
    EXPECT_TRUE(m_progress.texts.last().startsWith(QStringLiteral("Loaded Session \r\n")));
}

TEST_F(SessionRestore, ProgressTextsNameTheDatabaseAndTheTimes)
{
    sessionInfo(QStringLiteral("R1"), 1.0);
    competitor(QStringLiteral("1"));
    competitor(QStringLiteral("2"));
    standings(QStringLiteral("1"), 1, {{QStringLiteral("Laps"), 1}});
    standings(QStringLiteral("2"), 2, {{QStringLiteral("Laps"), 1}});
    lap(QStringLiteral("1"), 1);
    lap(QStringLiteral("2"), 1);
    restore();
    // Each text moves the fixed clock on by one second.
    const QStringList expected = {
        QStringLiteral("Loading Session \r\nmy race\r\n0.00%"),
        QStringLiteral("Loading Session\r\nmy race\r\n50.00%\r\nPhase 1: Elapsed: %1\r\n Estimated: %2")
            .arg(SecondsToTimeText(1, true, 0), SecondsToTimeText(2, true, 0)),
        QStringLiteral("Loading Session \r\nmy race\r\n0.00%"),
        QStringLiteral(
            "Loading Session\r\nmy race\r\n50.00%\r\nPhase 2 - Restore LapTimes\r\nElapsed: %1\r\n "
            "Estimated: %2")
            .arg(SecondsToTimeText(3, true, 0), SecondsToTimeText(2 + 2 * 1, true, 0)),
        QStringLiteral("Restoring Session my race 0.00%"),
        QStringLiteral("Restoring Session\r\nmy race 100.00% \r\nPhase 3 - section times \r\nElapsed: %1\r\n "
                       "Estimated: %2")
            .arg(SecondsToTimeText(5, true, 0), SecondsToTimeText(4 + 1, true, 0)),
        QStringLiteral("Loaded Session \r\nmy race\r\n Load Time: %1").arg(SecondsToTimeText(6, true, 0)),
    };
    EXPECT_EQ(m_progress.texts, expected);
    EXPECT_EQ(m_progress.lapsRestoredCalls, 1);
    // Each line break becomes " - ". The double space before "Estimated" comes from the blank that
    // already starts that line.
    EXPECT_EQ(oneLineProgress(expected[1]),
              QStringLiteral("Loading Session - my race - 50.00% - Phase 1: Elapsed: %1 -  Estimated: %2")
                  .arg(SecondsToTimeText(1, true, 0), SecondsToTimeText(2, true, 0)));
}

TEST_F(SessionRestore, FlagPeriodsOfTheSessionComeBackInTimeOrder)
{
    sessionInfo(QStringLiteral("R1"), 1.0);
    add(u"FlagTimes", {{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                       {QStringLiteral("TrackStatus"), "G"},
                       {QStringLiteral("ElapsedTime"), 2.5},
                       {QStringLiteral("GreenTime"), 1200}});
    add(u"FlagTimes",
        {{QStringLiteral("SessionCode"), QStringLiteral("Q1")}, {QStringLiteral("TrackStatus"), "R"}});
    add(u"FlagTimes", {{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                       {QStringLiteral("TrackStatus"), "Y"},
                       {QStringLiteral("Comment"), QStringLiteral("debris")}});
    // A period left over from before must be gone afterwards; if the restore only appended, the
    // size would be 3.
    FlagPeriods.append(TFlagInfo{});
    restore();
    ASSERT_EQ(FlagPeriods.size(), 2);
    EXPECT_EQ(FlagPeriods[0].TrackStatus, QStringLiteral("G"));
    // 2.5 lies midway between 2 and 3 and goes to the even neighbour, where ordinary rounding
    // would give 3.
    EXPECT_EQ(FlagPeriods[0].ElapsedTime, 2) << "halves round to even";
    EXPECT_EQ(FlagPeriods[0].GreenTime, 1200);
    EXPECT_EQ(FlagPeriods[1].TrackStatus, QStringLiteral("Y"));
    EXPECT_EQ(FlagPeriods[1].Comment, QStringLiteral("debris"));
    // The key of the stored row, not the place in the list: the Q1 row took key 2, so the second
    // period carries 3.
    EXPECT_EQ(FlagPeriods[1].IDX, 3);
}

// The bridge stores a period's start as a date-time; the period keeps it as its time of day in ticks, as
// the bridge's own periods do.
TEST_F(SessionRestore, Issue139AFlagPeriodsStartComesBackAsItsTimeOfDay)
{
    sessionInfo(QStringLiteral("R1"), 1.0);
    add(u"FlagTimes", {{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                       {QStringLiteral("TrackStatus"), "G"},
                       {QStringLiteral("TOD"), 46146.75},
                       {QStringLiteral("Duration"), 300.5}});
    restore();
    ASSERT_EQ(FlagPeriods.size(), 1);
    // 18 hours are 64800000 ms, multiplied by the ticks per millisecond, with at least 1 used when
    // that field is 0. The 64-bit start of the product matters, as it outgrows 32 bits once the
    // factor passes 33.
    EXPECT_EQ(FlagPeriods[0].TOD, qint64(18) * 3600 * 1000 * std::max(1, LiveSessionInfo.TicksPerMs));
    // Unlike ElapsedTime, the duration keeps its fraction.
    EXPECT_DOUBLE_EQ(FlagPeriods[0].Duration, 300.5);
}

} // namespace
