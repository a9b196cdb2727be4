/*
 * Drives ReplayPlayer over a recorded feed without real time passing. ReplayRig gives the player a
 * hand-moved clock and manual slices, so a test loads a file, starts play and then runs the
 * pending slices itself until none is left, which happens at a pause as well as at the end.
 * Replayed lines change the global model and the session database, and the tests read both back.
 * Pausing, jumping and ending are seen through the scripted dialogs, whose texts hold the
 * messages. Because the model is global, a result to be compared later has to be copied before the
 * next rig runs.
 */
#include "input/ReplayPlayer.h"

#include "LivePathRig.h"
#include "input/LineSplitter.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// The macro has to be a string literal, as the compiler joins it with the rest of the path.
const QString RaceLog = QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log");

// The pass sees the player's file as a loaded replay and may pause it around its new-session question.
struct ReplayServices : PassServices
{
    // The pointer is null until the rig has built its player, so a question asked before that
    // answers "not loaded".
    bool replayLoaded() const override { return player && player->isLoaded(); }
    void togglePlay() override { player->togglePlay(); }
    ReplayPlayer *player = nullptr;
};

// The live path of one program run in a folder of its own, with a player on a clock that moves only when
// the test says so (or by `lineCost` per replayed line).
class ReplayRig : public LivePathRig<ReplayServices>
{
public:
    // The pass is handed to the player and the services point back to that player, so the player
    // is built first and then entered into the services. Manual slices leave the calls of runSlice
    // to the test.
    ReplayRig()
    {
        // A global switch that other tests change, so the rig sets it; the session log rows read
        // back below depend on database writing.
        WriteToDatabase = true;
        player = std::make_unique<ReplayPlayer>(gear, buffer, *pass, *database);
        services.player = player.get();
        player->setManualSlices(true);
        player->setClock([this] { return clock; });
        // The clock moves while a slice is running, which is how a test makes the replay of lines
        // take time. With lineCost at 0, only the waits between slices count.
        QObject::connect(player.get(), &ReplayPlayer::lineReplayed, [this] { clock += lineCost; });
    }
    // clock and lineCost are declared after the player and would end before it. Resetting it here
    // ends the player while what its callbacks use still exists.
    ~ReplayRig() { player.reset(); }

    // Runs the scheduled slices until the run ends; the milliseconds waited between them.
    qint64 runSlices()
    {
        // Sums the delays alone. Time added by lineCost moves the clock but is not part of the
        // result, so the two can be told apart.
        qint64 waited = 0;
        while (const std::optional<int> delay = player->pendingSlice()) {
            // The clock moves before the slice runs, as if a timer had waited out the delay.
            clock += *delay;
            waited += *delay;
            player->runSlice();
        }
        return waited;
    }
    // Returns the waited milliseconds. It also returns at a pause, so a test that needs the end of
    // the file checks isLoaded afterwards.
    qint64 playToEnd(const QString &file, double speed)
    {
        EXPECT_TRUE(player->load(file));
        player->setSpeed(speed);
        player->togglePlay();
        return runSlices();
    }
    // Callers append a file name directly, so the path has to end in a separator.
    QString databaseFolder() const { return database->databasePath(); }

    std::unique_ptr<ReplayPlayer> player;
    qint64 clock = 1000;
    qint64 lineCost = 0;
};

// Reads the table through a connection of its own, in the order of insertion, and gives one text
// per row with its fields joined by "|". Two runs can then be compared as plain text.
QStringList sessionLogRows(const QString &path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replayrows"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(QStringLiteral("SELECT * FROM SessionLog ORDER BY rowid"), db);
        while (query.next()) {
            QStringList values;
            // TimeStamp is the wall clock of the write.
            for (int i = 0; i < query.record().count(); ++i)
                if (query.record().fieldName(i) != u"TimeStamp")
                    values << query.value(i).toString();
            rows << values.join(u'|');
        }
    }
    // Qt wants no database or query object left on a connection when it is removed; the inner
    // block ends both before this line.
    QSqlDatabase::removeDatabase(QStringLiteral("replayrows"));
    return rows;
}

// Flattens the global model into one line per car and a closing line for the session. The closing
// line is added even without cars, so the result is never empty.
QStringList modelSummary()
{
    QStringList lines;
    for (const TCompetitorInfo &c : LiveCompetitors)
        lines << QStringLiteral("%1 laps %2 last %3 best %4 led %5 at %6")
                     .arg(c.Number)
                     .arg(c.Laps)
                     .arg(c.LapTime)
                     .arg(c.FastTime)
                     .arg(c.LapsLed)
                     .arg(c.ElapsedTime);
    lines << QStringLiteral("lap %1 flag %2 elapsed %3")
                 .arg(LiveSessionInfo.LeaderLap)
                 .arg(LiveSessionInfo.TrackStatus)
                 .arg(LiveSessionInfo.ElapsedSeconds);
    return lines;
}

// The file is closed, and so flushed, when the local object ends. Returning the path lets a call
// stand directly as the argument of playToEnd.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Opened without text translation, so that carriage returns and the separator byte stay as
// recorded and byte counts hold.
QByteArray raceBytes()
{
    QFile file(RaceLog);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A "TOD=" prefix selects the time of day, a colon the elapsed time, a capital letter the flag,
// and other text the lap. Unreadable values give -1, meaning no stop point. Fractions are rounded:
// 15:02:03.6 is 54000 + 120 + 3.6 seconds and becomes 54124, while 1:00:00.4 becomes 3600.
TEST(ReplayStopPoints, TypedTextsSetTheirOwnStopPoint)
{
    struct Case
    {
        const char *text;
        ReplayStopPoints::Kind kind;
        int value; // lap, elapsed or time of day
        const char *flag;
    };
    using K = ReplayStopPoints::Kind;
    const Case cases[] = {
        {"TOD=1:00:00", K::TimeOfDay, 3600, ""},
        {" TOD= 15:02:03.6", K::TimeOfDay, 54124, ""},
        {"TOD=soon", K::TimeOfDay, -1, ""},
        {"0:30", K::Elapsed, 30, ""},
        {"1:00:00.4", K::Elapsed, 3600, ""},
        {"12", K::Lap, 12, ""},
        {" 7 ", K::Lap, 7, ""},
        {"Y", K::Flag, -1, "Y"},
        {"RED", K::Flag, -1, "RED"},
        {"y", K::Lap, -1, ""},
        {"", K::Lap, -1, ""},
        {"x:1", K::Elapsed, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ReplayStopPoints stops;
        stops.lap = 99; // a lap set earlier stays unless the text sets the lap
        const K kind = stops.parse(QString::fromUtf8(c.text));
        EXPECT_EQ(kind, c.kind);
        // A flag has no number and falls through to the lap here, which the check below expects to
        // be still 99. The lower-case "y" counts as a lap text and so replaces the 99 by -1.
        const int value = kind == K::TimeOfDay ? stops.timeOfDay
                          : kind == K::Elapsed ? stops.elapsed
                                               : stops.lap;
        if (kind != K::Flag)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(stops.lap, 99);
        EXPECT_EQ(stops.flag, QString::fromUtf8(c.flag));
    }
}

// A single letter is compared with the first letter of the status, a longer text with the whole of
// it, both without regard to case. So "Y" matches "YELLOW", but "RED" does not match "R".
TEST(ReplayStopPoints, FlagsMatchTheirFirstLetterOrTheWholeStatus)
{
    struct Case
    {
        const char *flag;
        const char *status;
        bool matches;
    };
    const Case cases[] = {
        {"Y", "Y", true},         {"Y", "YELLOW", true}, {"y", "yellow", true},
        {"RED", "RED", true},     {"RED", "R", false},   {"RED", "Y", false},
        {"GREEN", "green", true}, {"G", "Y", false},     {"GREEN", "G", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StopFlagMatches(QString::fromUtf8(c.flag), QString::fromUtf8(c.status)), c.matches)
            << c.flag << " / " << c.status;
}

TEST(ReplayStopPoints, ReachedPointsGiveTheirMessagesInOrderAndAreCleared)
{
    TSessionInfo session;
    session.LeaderLap = 12;
    session.ElapsedSeconds = 90.5;
    session.TrackStatus = QStringLiteral("YELLOW");
    session.TicksPerMs = 10;
    // With 10 ticks per millisecond a second has 10000 ticks, so this is 1:00:00, exactly the time
    // of day set as a stop point below.
    session.TimeOfDayTicks = qint64(3600) * 10000;
    // The values are lap, elapsed seconds, time of day and flag. All four are reached at once: 12
    // equals the lap, 90 lies below 90.5, 3600 equals the time, and "Y" fits "YELLOW". The
    // messages come in the order lap, elapsed, flag, time of day.
    ReplayStopPoints stops{12, 90, 3600, QStringLiteral("Y")};
    EXPECT_EQ(stops.defaultText(), QStringLiteral("Y"));
    EXPECT_EQ(stops.takeReached(session, QStringLiteral("0:00:01.250")),
              (QStringList{QStringLiteral("Replay paused on Lap 12. 0:00:01.250."),
                           QStringLiteral("Replay paused at 1:30. 0:00:01.250."),
                           QStringLiteral("Replay paused at Flag=Y. 0:00:01.250."),
                           QStringLiteral("Replay paused at 1:00:00. 0:00:01.250.")}));
    EXPECT_EQ(stops.lap, -1);
    EXPECT_EQ(stops.elapsed, -1);
    EXPECT_EQ(stops.timeOfDay, -1);
    EXPECT_TRUE(stops.flag.isEmpty());

    // Each point lies just out of reach: lap 13 after 12, 91 seconds after 90.5, one second past
    // the time of day, and another flag.
    ReplayStopPoints ahead{13, 91, 3601, QStringLiteral("RED")};
    EXPECT_TRUE(ahead.takeReached(session, {}).isEmpty());
    EXPECT_EQ(ahead.defaultText(), QStringLiteral("RED"));
    // 3723004 ms are 3600000 + 120000 + 3000 + 4, hence one hour, two minutes, three seconds and
    // four milliseconds.
    EXPECT_EQ(ReplayDurationText(3723004), QStringLiteral("1:02:03.004"));
}

// The first speed supplies the reference and the others are compared with it. Speed may change
// when slices run, but not what the lines do to the model or the log.
TEST(ReplayPlayer, EverySpeedGivesTheSameModelAndSessionLog)
{
    QStringList firstModel;
    QStringList firstRows;
    for (double speed : {1.0, 10.0, 45.0, 99.0}) {
        SCOPED_TRACE(speed);
        ReplayRig rig;
        rig.lineCost = 3;
        rig.playToEnd(RaceLog, speed);
        EXPECT_FALSE(rig.player->isLoaded());
        const QStringList model = modelSummary();
        // The rows are read through a second connection to the same file, so the rig's database is
        // closed first. The file name comes from the event and session in the feed.
        rig.database->close();
        const QStringList rows =
            sessionLogRows(rig.databaseFolder() + QStringLiteral("Harbour City 500_R1.I.abs"));
        // A summary always has its session line, so an empty reference means the first pass.
        if (firstModel.isEmpty()) {
            firstModel = model;
            firstRows = rows;
            // One row is expected per such line in the feed. The check on the cars below keeps two
            // empty models from passing as equal.
            EXPECT_EQ(rows.size(), raceBytes().count("\n$C\xa6"));
            EXPECT_GE(LiveCompetitors.size(), 4);
        } else {
            EXPECT_EQ(model.join(u'\n').toStdString(), firstModel.join(u'\n').toStdString());
            EXPECT_EQ(rows.join(u'\n').toStdString(), firstRows.join(u'\n').toStdString());
        }
    }
}

// A heartbeat stands for one second of the recording, divided by the speed: 1000 ms at speed 1 and
// 100 ms at speed 10. The expected wait is therefore the number of heartbeats times that interval.
TEST(ReplayPlayer, HeartbeatsPaceTheRunAtLowSpeeds)
{
    const qint64 heartbeats = raceBytes().count("\n$H\xa6");
    {
        ReplayRig rig;
        EXPECT_EQ(rig.playToEnd(RaceLog, 1), heartbeats * 1000);
    }
    {
        ReplayRig rig;
        EXPECT_EQ(rig.playToEnd(RaceLog, 10), heartbeats * 100);
    }
    {
        // Lines take time of their own: the wait makes up the rest of the second.
        ReplayRig rig;
        // With 20 ms per line, ten lines between two heartbeats would use up 200 ms and leave 800
        // ms to wait. The total must fall below the full time, yet stay above half of it.
        rig.lineCost = 20;
        const qint64 waited = rig.playToEnd(RaceLog, 1);
        EXPECT_LT(waited, heartbeats * 1000);
        EXPECT_GT(waited, heartbeats * 500);
    }
    {
        ReplayRig rig;
        // The same feed without heartbeats has nothing to pace it, so it runs through with no wait
        // at all.
        QByteArray withoutHeartbeats;
        for (const QByteArray &line : raceBytes().split('\n'))
            if (!line.startsWith("$H"))
                withoutHeartbeats += line + '\n';
        EXPECT_EQ(
            rig.playToEnd(writeFile(rig.m_dir.filePath(QStringLiteral("quiet.log")), withoutHeartbeats), 1),
            0);
    }
}

// At these speeds a slice lasts until the clock has moved by the interval. With 10 ms per line,
// 1200 lines take 12000 ms: about 12 slices at speed 45 and about 2 at speed 99.
TEST(ReplayPlayer, FastRunsUpdateTheWindowsOnceASecondOrEveryFiveSeconds)
{
    const qsizetype lines = raceBytes().count('\n');
    for (const auto &[speed, interval] : {std::pair{45.0, 1000}, std::pair{99.0, 5000}}) {
        SCOPED_TRACE(speed);
        ReplayRig rig;
        rig.lineCost = 10;
        QStringList progress;
        QObject::connect(rig.player.get(), &ReplayPlayer::progressChanged,
                         [&progress](const QString &caption) { progress << caption; });
        int slices = 0;
        ASSERT_TRUE(rig.player->load(RaceLog));
        rig.player->setSpeed(speed);
        rig.player->togglePlay();
        // The delay is not added to the clock here, so time passes through replayed lines alone
        // and the slice count depends on nothing else.
        while (rig.player->pendingSlice()) {
            ++slices;
            rig.player->runSlice();
        }
        const qsizetype expected = lines * rig.lineCost / interval;
        // The tolerance covers the started interval at the end of the file and the slices around
        // start and close.
        EXPECT_NEAR(slices, expected, 2);
        if (speed == 99) {
            EXPECT_NEAR(progress.size(), expected, 2);
            EXPECT_TRUE(progress.first().startsWith(QStringLiteral("Replay (")));
            // Once the file has closed, the caption loses its progress part.
            EXPECT_EQ(progress.last(), QStringLiteral("Replay"));
        }
    }
}

TEST(ReplayPlayer, TheSeriesHeartbeatPacesWhenItIsTheOnlyHeartbeatOption)
{
    // The literals are split after the separator because a hexadecimal escape would take in a
    // digit that follows it. The feed holds two $X lines and one $H line.
    const QByteArray log = "$X\xa6N\xa6"
                           "1\r\n$H\xa6N\xa6"
                           "1\r\n$X\xa6N\xa6"
                           "2\r\n";
    ReplayRig rig;
    const QString file = writeFile(rig.m_dir.filePath(QStringLiteral("x.log")), log);
    // Only the $H line counts at first, giving one second. With the options swapped, the two $X
    // lines count and give two seconds.
    EXPECT_EQ(rig.playToEnd(file, 1), 1000);
    // The player works with the rig's gear, so the change applies to the next run without building
    // a new player.
    rig.gear.OptionBoxes.setChecked(FeedOption::HeartBeat, false);
    rig.gear.OptionBoxes.setChecked(FeedOption::SeriesHeartbeat, true);
    EXPECT_EQ(rig.playToEnd(file, 1), 2000);
}

// Runs one file in four legs, each going on from where the last one paused. A reached point pauses
// play, keeps the file loaded, shows a message and is cleared, so it cannot stop the next leg.
TEST(ReplayPlayer, StopPointsPauseTheRunShowTheirMessageAndAreCleared)
{
    ReplayRig rig;
    ASSERT_TRUE(rig.player->load(RaceLog));
    rig.player->setSpeed(10);
    rig.player->setStopPoint(QStringLiteral("3"));
    rig.player->togglePlay();
    // Returns at the pause, since a paused player has no slice pending.
    rig.runSlices();
    EXPECT_FALSE(rig.player->isPlaying());
    EXPECT_TRUE(rig.player->isLoaded());
    EXPECT_EQ(LiveSessionInfo.LeaderLap, 3);
    ASSERT_EQ(rig.dialogs.texts().size(), 1);
    EXPECT_TRUE(rig.dialogs.texts()[0].startsWith(QStringLiteral("Replay paused on Lap 3. 0:00:")));
    EXPECT_EQ(rig.player->stopPoints().lap, -1);

    rig.player->setStopPoint(QStringLiteral("Y"));
    rig.player->togglePlay();
    rig.runSlices();
    EXPECT_EQ(LiveSessionInfo.TrackStatus.left(1), QStringLiteral("Y"));
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Replay paused at Flag=Y. ")));
    EXPECT_TRUE(rig.player->stopPoints().flag.isEmpty());

    rig.player->setStopPoint(QStringLiteral("TOD=15:03:00"));
    rig.player->togglePlay();
    rig.runSlices();
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Replay paused at 15:03:00. ")));
    // 15:03:00 is 54180 seconds. The time in the feed moves in steps, so the pause may come a
    // little after the point but not before it.
    EXPECT_GE(LiveSessionInfo.TimeOfDayTicks, qint64(15 * 3600 + 180) * 1000 * LiveSessionInfo.TicksPerMs);

    // Play on to the end: the file closes and the run reports its time.
    WriteToDatabase = false;
    rig.player->togglePlay();
    rig.runSlices();
    EXPECT_FALSE(rig.player->isLoaded());
    // Switched off just before the last leg, database writing is on again after the run has ended.
    EXPECT_TRUE(WriteToDatabase);
    EXPECT_EQ(rig.player->menuCaption(), QStringLiteral("Replay"));
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Replay took: ")));
}

// jumpTo does its work within the call: no slice is run by the test before the results are
// checked. The conditions are functions because they must read the global model after the jump,
// not when the table is built.
TEST(ReplayPlayer, JumpToDecodesAheadToTheFirstPointReached)
{
    struct Case
    {
        const char *text;
        std::function<bool()> reached;
        const char *message;
    };
    const Case cases[] = {
        {"0:02:00", [] { return LiveSessionInfo.ElapsedSeconds >= 120; }, "Replay paused at 2:00. "},
        {"TOD=15:02:30",
         [] { return LiveSessionInfo.TimeOfDayTicks >= qint64(54150) * 1000 * LiveSessionInfo.TicksPerMs; },
         "Replay paused at 15:02:30. "},
        {"Y", [] { return LiveSessionInfo.TrackStatus.startsWith(u'Y'); }, "Replay paused at Flag=Y. "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ReplayRig rig;
        ASSERT_TRUE(rig.player->load(RaceLog));
        rig.player->jumpTo(QString::fromUtf8(c.text));
        EXPECT_TRUE(c.reached());
        // The global mark of a jump in progress must be down again, or later code would still take
        // itself to be inside a jump.
        EXPECT_FALSE(JumpToPending);
        ASSERT_EQ(rig.dialogs.texts().size(), 1);
        EXPECT_TRUE(rig.dialogs.texts()[0].startsWith(QString::fromUtf8(c.message)))
            << rig.dialogs.texts()[0].toStdString();
        // Playing on starts after the jump's point and still ends the file.
        rig.player->setSpeed(99);
        rig.player->togglePlay();
        rig.runSlices();
        EXPECT_FALSE(rig.player->isLoaded());
    }
}

// A point that is not found stays set, unlike a reached one, and survives loading the file again.
// That is why the lap typed for the failed jump still pauses the later play.
TEST(ReplayPlayer, AJumpToAPointNeverReachedKeepsItForTheNextPlay)
{
    ReplayRig rig;
    ASSERT_TRUE(rig.player->load(RaceLog));
    rig.player->jumpTo(QStringLiteral("TOD=23:00:00"));
    ASSERT_EQ(rig.dialogs.texts().size(), 1);
    EXPECT_TRUE(rig.dialogs.texts()[0].startsWith(QStringLiteral("Jump To Point not found. 0:00:")));
    EXPECT_EQ(rig.player->stopPoints().timeOfDay, 23 * 3600);
    EXPECT_EQ(rig.player->stopPoints().defaultText(), QStringLiteral("23:00:00"));

    // Laps come from lap and crossing messages, which a jump skips: a lap is only reached by playing.
    rig.player->stopPoints().timeOfDay = -1;
    // Loading again starts the file from its beginning, as the failed jump has already read ahead
    // through it.
    ASSERT_TRUE(rig.player->load(RaceLog));
    rig.player->jumpTo(QStringLiteral("3"));
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Jump To Point not found. ")));
    // No stop point is set after this load; the pause on lap 3 comes from the text given to
    // jumpTo.
    ASSERT_TRUE(rig.player->load(RaceLog));
    rig.player->setSpeed(10);
    rig.player->togglePlay();
    rig.runSlices();
    EXPECT_TRUE(rig.player->isLoaded());
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Replay paused on Lap 3. ")));
}

// The speed cases build on one another: zero and negative numbers give 1, while unreadable or
// empty text keeps the speed before it, here 45.
TEST(ReplayPlayer, SpeedTextsAndCommandsWithoutAFile)
{
    ReplayRig rig;
    const std::pair<const char *, double> cases[] = {{"0", 1},    {"-1", 1}, {"45", 45},
                                                     {"abc", 45}, {"", 45},  {"2.5", 2.5}};
    for (const auto &[text, speed] : cases) {
        rig.player->setSpeedText(QString::fromUtf8(text));
        EXPECT_EQ(rig.player->speed(), speed) << text;
    }
    // An empty answer stands for a cancelled dialog, which leaves the speed at 2.5.
    rig.dialogs.queueInput(std::nullopt);
    rig.player->askSpeed();
    EXPECT_EQ(rig.player->speed(), 2.5);

    // Without a file there is nothing to play, so the command leaves the player stopped.
    rig.player->togglePlay();
    EXPECT_FALSE(rig.player->isPlaying());
    EXPECT_FALSE(rig.player->load(rig.m_dir.filePath(QStringLiteral("missing.log"))));
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Unable to open file:")));
    EXPECT_FALSE(rig.player->isLoaded());
}

TEST(ReplayPlayer, ClosingWhilePlayingEndsTheRunWithoutItsTime)
{
    ReplayRig rig;
    ASSERT_TRUE(rig.player->load(RaceLog));
    rig.player->setSpeed(1);
    rig.player->togglePlay();
    // The bound of 20 slices stops within the recording, so that the file is closed in the middle
    // of a run.
    for (int i = 0; i < 20 && rig.player->pendingSlice(); ++i) {
        rig.clock += *rig.player->pendingSlice();
        rig.player->runSlice();
    }
    ASSERT_TRUE(rig.player->isPlaying());
    EXPECT_TRUE(rig.player->menuCaption().startsWith(QStringLiteral("Replay [>] (")));
    rig.player->closeFile();
    // Lets a slice that is still pending after the close come to its end; it must neither reopen
    // the run nor report a time.
    rig.runSlices();
    EXPECT_FALSE(rig.player->isLoaded());
    EXPECT_FALSE(rig.player->isPlaying());
    EXPECT_TRUE(WriteToDatabase);
    EXPECT_TRUE(rig.dialogs.texts().filter(QStringLiteral("Replay took")).isEmpty());
}

// not used
TEST(ReplayPlayer, AFileOfGarbagePlaysToItsEndAndLeavesTheModelAlone)
{
    ReplayRig rig;
    QByteArray garbage;
    // 7919 is odd, so the values go through all 256 bytes before they repeat, line ends included.
    // The lines added after it are cut short, overlong or left with few fields.
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 7919) % 256);
    garbage += "\r\n$C\xa6\xa6\xa6\r\n$H\xa6N\r\n" + QByteArray(200000, '$') + "\n$L\r\n";
    rig.playToEnd(writeFile(rig.m_dir.filePath(QStringLiteral("garbage.log")), garbage), 99);
    EXPECT_FALSE(rig.player->isLoaded());
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Replay took: ")));
}

TEST(ReplayPlayer, Issue131_ALineLongerThanTheLiveInputTakesIsSkippedNotHeld)
{
    // The reference comes from the feed without the long lines. Its rig ends with the block,
    // before the second one starts on the same global model.
    QStringList plainModel;
    {
        ReplayRig rig;
        rig.playToEnd(RaceLog, 99);
        plainModel = modelSummary();
    }
    const QByteArray race = raceBytes();
    // The position just after a line end near the middle, so that the insertion splits no recorded
    // line.
    const qsizetype middle = race.indexOf('\n', race.size() / 2) + 1;
    const QByteArray huge = "$C\xa6" + QByteArray(3 * LineSplitter::MaximumLineLength, '7');
    ReplayRig rig;
    // The log is shared by the whole program; clearing it leaves just the messages of this run to
    // be counted.
    LogFile().clearRecentLines();
    qsizetype longest = 0;
    QObject::connect(rig.player.get(), &ReplayPlayer::lineReplayed,
                     [&longest](const QByteArray &line) { longest = qMax(longest, line.size()); });
    // The long line goes in twice: in the middle with its line end, and at the very end of the
    // file without one, where no later line end can finish it.
    rig.playToEnd(writeFile(rig.m_dir.filePath(QStringLiteral("huge.log")),
                            race.left(middle) + huge + "\r\n" + race.mid(middle) + huge),
                  99);
    EXPECT_LE(longest, LineSplitter::MaximumLineLength);
    EXPECT_EQ(modelSummary().join(u'\n').toStdString(), plainModel.join(u'\n').toStdString());
    const QStringList logged = LogFile().recentLines().filter(QStringLiteral("Replay: a line of "));
    ASSERT_EQ(logged.size(), 2);
    // The reported size includes the line end: two bytes more for the first line, none for the
    // unfinished last one.
    EXPECT_TRUE(logged[0].contains(QStringLiteral("Replay: a line of %1 bytes").arg(huge.size() + 2)));
    EXPECT_TRUE(logged[1].contains(QStringLiteral("Replay: a line of %1 bytes").arg(huge.size())));
}

TEST(ReplayPlayer, ARecordedSessionIsReplayedIntoADatabaseOfItsOwn)
{
    ReplayRig rig;
    // The folder need not exist before a database is opened in it, and the recorded file has to be
    // there before the replay starts.
    QDir().mkpath(rig.databaseFolder());
    const QString recorded = rig.databaseFolder() + QStringLiteral("Harbour City 500_R1.I.abs");
    // Plain text in place of a database makes any write to the file show up in the comparison
    // below.
    writeFile(recorded, "recorded session");
    rig.playToEnd(RaceLog, 99);
    EXPECT_TRUE(QFile::exists(rig.databaseFolder() + QStringLiteral("Harbour City 500_R1.I_replay.abs")));
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("recorded session"));
}

} // namespace
