/*
 * Builds a session database by hand, restores it into the live model and gives tests ways to look
 * at the result. A test inserts rows through the helpers, which add the session code and car
 * number, then calls restore and reads the cars and other globals. Dialogs are scripted and the
 * clock is manual, so a restore runs without a user or real time; the progress object records what
 * was shown and moves that clock. The model is global, so set-up must come before the rows and
 * tear-down must undo what it changed.
 */
#pragma once

#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackFixtures.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionRestore.h"
#include "support/SessionSettingsIn.h"

#include <functional>
#include <memory>

// Records what a restore shows; can ask it to stop, and moves the fixed clock on one second per text.
class RecordingProgress : public RestoreProgress
{
public:
    explicit RecordingProgress(ManualClock &clock)
        : m_clock(clock)
    {
    }
    void show(const QString &text) override
    {
        // Stored before the callback, which therefore gets 1 for the first text and can set cancel
        // at a chosen one.
        texts.append(text);
        // An empty std::function throws when called, and most tests leave this one unset.
        if (onShow)
            onShow(texts.size());
        // Moved on last, so the callback still sees the time at which the text was shown.
        m_clock.advance(1000);
    }
    bool cancelled() const override { return cancel; }
    void lapsRestored() override { ++lapsRestoredCalls; }

    QStringList texts;
    std::function<void(int shown)> onShow;
    bool cancel = false;
    int lapsRestoredCalls = 0;

private:
    ManualClock &m_clock;
};

using RowValues = QList<std::pair<QString, QVariant>>;

// A live model over a hand-built session database "my_race.abs" with session R1 on a two-section track
// with a pit lane; transponders equal car numbers.
class RestoreTest : public trackfixtures::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        LiveSessionInfo.TicksPerMs = 1;
        const SessionDatabaseSettings settings = SessionSettingsIn(m_folder.path());
        m_database = std::make_unique<SessionDatabase>(settings);
        // A failure ends the set-up and skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_database->OpenSessionDatabase(QStringLiteral("my_race.abs"), true))
            << m_database->lastError().toStdString();
        using namespace trackfixtures;
        // S1 runs from SF to I1 and S2 from I1 back to SF; their lengths 0.5 and 1.0 make up the
        // track's 1.5. The pit lane's 0.1 is not part of that sum.
        Track = track(1.5,
                      {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("I1"), 0.5, QStringLiteral("S")),
                       section(QStringLiteral("S2"), QStringLiteral("I1"), QStringLiteral("SF"), 1.0, QStringLiteral("S")),
                       section(QStringLiteral("PIT"), QStringLiteral("SFP"), QStringLiteral("PO"), 0.1,
                               QStringLiteral("SP"))},
                      {line(QStringLiteral("SF")), line(QStringLiteral("I1")), line(QStringLiteral("SFP"))});
        PitLaneSectionName = QStringLiteral("PIT");
        // Done last, so lines logged during set-up are not taken for those of the test.
        LogFile().clearRecentLines();
    }
    void TearDown() override
    {
        // A global flag that would otherwise carry over into the next test.
        RestoreFromSetup = false;
        // The database is released before the base class clears up.
        m_database.reset();
        TrackTest::TearDown();
    }

    void add(QStringView table, const RowValues &values)
    {
        DbTable t = m_database->table(table);
        DbRow row = t.row();
        for (const auto &[column, value] : values)
            row.set(column, value);
        // The assertion returns from this helper only: a failed insert is reported, and the
        // calling test goes on without the row.
        ASSERT_NE(t.insert(row), DbTable::Failed) << m_database->connection().lastError().toStdString();
    }
    static RowValues keyed(const QString &number, const RowValues &extra)
    {
        // For example, lap("7", 2) writes R1, car 7, transponder 7 and Laps 2. A number that is
        // not numeric gives transponder 0, since toInt returns 0 for it.
        RowValues values{{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                         {QStringLiteral("Number"), number},
                         {QStringLiteral("TransponderID"), number.toInt()}};
        return values + extra;
    }
    void sessionInfo(const QString &code, double startDateTime, const RowValues &extra = {})
    {
        RowValues values{{QStringLiteral("SessionCode"), code}, {QStringLiteral("StartDateTime"), startDateTime},
                         {QStringLiteral("RunType"), QStringLiteral("R")}};
        add(u"SessionInfo", values + extra);
    }
    void competitor(const QString &number, const RowValues &extra = {}) { add(u"Competitors", keyed(number, extra)); }
    void standings(const QString &number, int rank, const RowValues &extra = {})
    {
        add(u"Session", keyed(number, RowValues{{QStringLiteral("Rank"), rank}} + extra));
    }
    void lap(const QString &number, int lap, const RowValues &extra = {})
    {
        // The lap number's column is "Laps" here but "Lap" in the section and crossing logs.
        add(u"SessionLog", keyed(number, RowValues{{QStringLiteral("Laps"), lap}} + extra));
    }
    void sectionTime(const QString &number, int lap, const QString &section, int time, const RowValues &extra = {})
    {
        add(u"SectionLog", keyed(number, RowValues{{QStringLiteral("Lap"), lap},
                                                   {QStringLiteral("Section"), section},
                                                   {QStringLiteral("SectionTime"), time}} +
                                             extra));
    }
    void crossing(const QString &number, int lap, const QString &timeline, const RowValues &extra = {})
    {
        add(u"LineCrossingLog",
            keyed(number, RowValues{{QStringLiteral("Lap"), lap}, {QStringLiteral("TimeLine"), timeline}} + extra));
    }

    // A second restore in one test uses the same progress object and clock, so texts and time add
    // up.
    void restore(double startDateTime = 0) { RestoreSession(*m_database, m_progress, true, startDateTime, m_clock); }

    // A car already in the model, with laps 1.. of those lap statuses.
    static int addCar(const QString &number, const QStringList &lapStatus)
    {
        TCompetitorInfo c = NewCompetitorInfo(number, number.toInt(), -1, -1);
        // Laps are indexed by their number and element 0 is lap 0, so two statuses need a length
        // of 3.
        c.LapList.setLength(lapStatus.size() + 1);
        for (int lap = 1; lap <= lapStatus.size(); ++lap)
            c.LapList[lap].LapStatus = lapStatus[lap - 1];
        LiveCompetitors.append(c);
        return int(LiveCompetitors.size()) - 1;
    }

    const TCompetitorInfo &car(const QString &number)
    {
        const int index = FindCompetitorIndex(number);
        EXPECT_GE(index, 0) << number.toStdString();
        // A missing car is reported and the first car is returned in its place, so the test can go
        // on; the model must hold at least one.
        return LiveCompetitors[std::max(index, 0)];
    }
    static int FindCompetitorIndex(const QString &number)
    {
        for (int i = 0; i < LiveCompetitors.size(); ++i) {
            if (LiveCompetitors[i].Number == number)
                return i;
        }
        return -1;
    }

    // Order matters here: the scope refers to m_dialogs and the progress to m_clock. Members are
    // built from the top down and destroyed in reverse, so what is referred to outlives its user.
    ScriptedDialogs m_dialogs;
    DialogsScope m_dialogsScope{m_dialogs};
    ManualClock m_clock;
    RecordingProgress m_progress{m_clock};
    std::unique_ptr<SessionDatabase> m_database;
};
