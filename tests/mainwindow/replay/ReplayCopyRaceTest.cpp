#include "feed/TTimeGear.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "mainwindow/replay/ReplayCopy.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// What the end-to-end comparison looks at: per car its laps, times, best lap, laps led and last pit lap,
// and the running order.
QStringList standings(const ArrayOfCompetitors &cars, const TArrayOfScoreboard &order)
{
    QStringList lines;
    for (const TCompetitorInfo &c : cars)
        lines << QStringLiteral("#%1 laps %2 total %3 last %4 best %5 at %6 led %7 pit %8")
                     .arg(c.Number)
                     .arg(c.Laps)
                     .arg(c.ElapsedTime)
                     .arg(c.LapTime)
                     // A car without a lap has no best lap: the copy says so with the largest time, the
                     // live record with 0.
                     .arg(c.Laps == 0 ? 0 : c.FastTime)
                     .arg(c.FastLap)
                     .arg(c.LapsLed)
                     .arg(c.LastPitLap);
    QStringList running;
    for (qsizetype slot = 1; slot < order.size(); ++slot)
        if (cars.isValidIndex(order[slot].Index))
            running << cars[order[slot].Index].Number;
    lines << u"order " + running.join(u' ');
    return lines;
}

// The simulator's race decoded through the input pass into a fresh model, up to the heartbeat that reaches
// `until` ticks (all of it by default). Records each heartbeat's elapsed ticks and flag.
struct RaceDecode
{
    explicit RaceDecode(qint64 until = std::numeric_limits<qint64>::max())
    {
        ResetModelGlobals();
        LogPath = dir.path() + u'/';
        gear.OptionBoxes.buildDefaults();
        const SessionDatabaseSettings settings = SessionSettingsIn(dir.path(), true);
        SessionDatabase database(settings);
        database.OpenSessionDatabase(QStringLiteral("Pellumo.abs"), true);
        InputPass pass(gear, buffer, database, announcements, services);
        QFile log(QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        for (const QByteArray &line : log.readAll().split('\n')) {
            buffer.append(QByteArray(line.trimmed() + "\r\n"));
            pass.run();
            if (!line.startsWith("$H"))
                continue;
            const TSessionInfo &s = LiveSessionInfo;
            heartbeats.append({std::llround(s.ElapsedSeconds * 1000 * s.TicksPerMs), s.TrackStatus});
            if (heartbeats.last().first >= until)
                break;
        }
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    TTimeGear gear;
    InputBuffer buffer;
    Announcements announcements;
    PassServices services;
    QList<std::pair<qint64, QString>> heartbeats;
};

TEST(ReplayCopyRace, TheCopyAtAMomentIsTheRaceDecodedUpToThatMoment)
{
    QList<qint64> moments;
    QStringList wholeRace;
    {
        RaceDecode whole;
        const auto &beats = whole.heartbeats;
        ASSERT_GT(beats.size(), 100);
        moments << beats[beats.size() * 2 / 5].first;
        const auto caution = std::find_if(beats.begin(), beats.end(), [&beats](const auto &beat) {
            return beat.second.startsWith(u'Y') && &beat > &beats[beats.size() / 3];
        });
        ASSERT_NE(caution, beats.end());
        // Near the end: the leader has taken the chequered flag, the others are finishing. (Later, on the
        // lap after the flag, the live cars' elapsed time follows their crossings of the control line, while
        // the copy's is that of their last completed lap.)
        const auto chequered = std::find_if(beats.begin(), beats.end(),
                                            [](const auto &beat) { return beat.second.startsWith(u'K'); });
        ASSERT_LT(chequered + 10, beats.end());
        moments << caution->first << (chequered + 10)->first;
        wholeRace = standings(LiveCompetitors, ResultsOrder);

        QList<QStringList> copies;
        for (qint64 moment : moments) {
            BuildReplayCopy(moment);
            copies << standings(ReplayState.Competitors, ReplayState.ResultsOrder());
        }
        LeaveReplayCopy();
        EXPECT_EQ(standings(LiveCompetitors, ResultsOrder), wholeRace) << "the live model stays as it was";

        for (int i = 0; i < moments.size(); ++i) {
            SCOPED_TRACE(moments[i]);
            RaceDecode upTo(moments[i]);
            EXPECT_EQ(copies[i].join(u'\n').toStdString(),
                      standings(LiveCompetitors, ResultsOrder).join(u'\n').toStdString());
        }
    }
    ResetModelGlobals();
}

} // namespace
