/*
 * Drives the window's replay menu with recorded files and checks which records come out and what
 * state the menu is left in. A log is loaded through a scripted file dialog and played after a
 * scripted pause prompt; its records then go through the client's dispatcher to decoders the tests
 * register. The end of a replay shows as Close File turning off, but decoding and database writes
 * can still be under way then, so the tests wait for their results separately.
 */
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeTestSupport.h"
#include "bridge/window/TfrmOdranModule.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelSettings.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Carries no leading time stamp, unlike the lap lines, so a replay has to accept both forms.
const QString Heartbeat = QStringLiteral("+GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":17796348000000000}");

QString lapLine(int id)
{
    // lapLine(2) ends in `Lap:{"Id":2}`; the decoder registered for Lap is expected to get just
    // `{"Id":2}`.
    return QStringLiteral("2026-05-24 9:00:00.000  - +GaskornSchema.Types.Lap:{\"Id\":%1}").arg(id);
}

class BridgeReplayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both folders are globals and must be set and created before the window is constructed.
        DatabasePath = dir.filePath(QStringLiteral("Databases/"));
        LogPath = dir.filePath(QStringLiteral("Logfiles/"));
        QDir().mkpath(DatabasePath);
        QDir().mkpath(LogPath);
        window = std::make_unique<TfrmOdranModule>(nullptr, dir.filePath(QStringLiteral("program")));
    }

    QString writeLog(const QStringList &lines)
    {
        const QString path = dir.filePath(QStringLiteral("recorded.log"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString &line : lines)
            file.write((line + QStringLiteral("\r\n")).toUtf8());
        // The QFile goes out of scope on return, which flushes and closes it, so the caller can
        // open the path at once.
        return path;
    }

    void load(const QString &path)
    {
        // The answer has to be queued before the trigger, since the file dialog is asked for while
        // the action runs.
        dialogs.queueFile(path);
        window->mnuLoadReplay->trigger();
    }

    void play(const QString &pause)
    {
        // Only starting or resuming asks for the pause. To pause a running replay, trigger the
        // action directly, or the queued input would be left over.
        dialogs.queueInput(pause);
        window->mnuPlayOdran->trigger();
    }

    // The no-file state: nothing loaded, Play and Close File off.
    void expectNoFile()
    {
        EXPECT_EQ(window->mnuLoadReplay->text(), QStringLiteral("Load Replay"));
        EXPECT_FALSE(window->mnuPlayOdran->isEnabled());
        EXPECT_FALSE(window->mnuPlayOdran->isChecked());
        EXPECT_EQ(window->mnuPlayOdran->text(), QStringLiteral("Play"));
        EXPECT_FALSE(window->mnuCloseFile->isEnabled());
    }

    // Members are destroyed in reverse order: the window goes first, while the scripted dialogs
    // and the temporary folder still exist.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    std::unique_ptr<TfrmOdranModule> window;
};

} // namespace

TEST_F(BridgeReplayWindow, PlayPauseAndPlayAgainFeedEveryLineOnceThenReturnToNoFile)
{
    // The decoder appends under this mutex and the waits read under it.
    QMutex mutex;
    QStringList laps;
    window->client().dispatcher().registerDecoder(u"Lap", [&](RecordContext &, QStringView json) {
        QMutexLocker locker(&mutex);
        laps.append(json.toString());
    });
    load(writeLog({lapLine(1), Heartbeat, lapLine(2), Heartbeat, lapLine(3)}));
    EXPECT_EQ(window->mnuLoadReplay->text(), QStringLiteral("Close File: recorded.log"));
    EXPECT_TRUE(window->mnuPlayOdran->isEnabled());
    EXPECT_TRUE(window->mnuCloseFile->isEnabled());
    EXPECT_FALSE(window->ckOdranBridge->isChecked());
    EXPECT_TRUE(dayLogLines(window->client()).join(u'\n').contains(u"--- Odran Bridge Client Replay - "));

    // Ten minutes between packets keeps the replay from reaching its end, so the pause below
    // surely finds lines left to play.
    play(QStringLiteral("600000"));
    EXPECT_EQ(window->mnuPlayOdran->text(), QStringLiteral("Pause"));
    ASSERT_TRUE(waitUntil([&] {
        QMutexLocker locker(&mutex);
        return !laps.isEmpty();
    }));
    window->mnuPlayOdran->trigger(); // pause
    EXPECT_EQ(window->mnuPlayOdran->text(), QStringLiteral("Play"));
    EXPECT_FALSE(window->mnuPlayOdran->isChecked());
    EXPECT_TRUE(window->mnuCloseFile->isEnabled());

    // A negative pause is accepted and kept as typed, and the replay still runs on to the end of
    // the file.
    play(QStringLiteral("-5"));
    ASSERT_TRUE(waitUntil([&] { return !window->mnuCloseFile->isEnabled(); }));
    // Close File turning off says only that the file is done; the last laps may reach the decoder
    // later. Three laps in order show that resuming neither repeats nor skips a line.
    ASSERT_TRUE(waitUntil([&] {
        QMutexLocker locker(&mutex);
        return laps.size() == 3;
    }));
    EXPECT_EQ(laps, QStringList({QStringLiteral("{\"Id\":1}"), QStringLiteral("{\"Id\":2}"),
                                 QStringLiteral("{\"Id\":3}")}));
    // Three triggers but two prompts: pausing asks nothing.
    EXPECT_EQ(dialogs.texts().count(QStringLiteral("Enter ms between Odran packets")), 2);
    EXPECT_EQ(window->replaypause(), -5);
    expectNoFile();
}

TEST_F(BridgeReplayWindow, LoadWhileLoadedClosesTheFile)
{
    load(writeLog({Heartbeat}));
    EXPECT_TRUE(window->mnuCloseFile->isEnabled());
    // With a file loaded the same action closes it, without a dialog: the one question counted
    // below comes from the first load.
    window->mnuLoadReplay->trigger();
    expectNoFile();
    EXPECT_EQ(dialogs.questions().size(), 1);

    // A file that cannot be opened must leave the menu as if nothing had been chosen.
    dialogs.queueFile(dir.filePath(QStringLiteral("missing.log")));
    window->mnuLoadReplay->trigger();
    expectNoFile();
}

TEST_F(BridgeReplayWindow, TheRecordedRaceReachesTheDispatcherOnceAndItsTelemetryTheDatabase)
{
    const QString race = QStringLiteral(TT_TEST_DATA_DIR "/bridge/race.log");
    const QList<Record> sent = recordsOf(sentLines(race));
    ASSERT_FALSE(sent.isEmpty());
    QMutex mutex;
    QList<Record> decoded;
    // Telemetry types and TPMS get no recording decoder here, so their records stay with the
    // window's own handling, which the row count in the database checks.
    for (const BridgeRecordType &type : bridgeRecordTypes())
        if (!QString(type.name).contains(u"Telemetry") && type.name != QLatin1StringView("TPMS"))
            window->client().dispatcher().registerDecoder(
                QString(type.name), [&](RecordContext &context, QStringView json) {
                    QMutexLocker locker(&mutex);
                    decoded.append({context.type().toString(), json.toString()});
                });
    window->ckLogTelemetry->setChecked(true);
    load(race);
    play(QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return !window->mnuCloseFile->isEnabled(); }, 60000));
    int baseSamples = 0;
    QList<Record> expected;
    for (const Record &record : sent) {
        // A list record stands for as many samples as it has items: one list of 3 and one single
        // record make 4 rows.
        if (record.type == u"BaseTelemetryList")
            baseSamples += QJsonDocument::fromJson(record.json.toUtf8()).object()[u"Items"].toArray().size();
        else if (record.type == u"BaseTelemetry")
            ++baseSamples;
        else if (!record.type.contains(u"Telemetry") && record.type != u"TPMS")
            expected.append(record);
    }
    // Without telemetry in the recording, 0 rows would equal 0 samples and the check would prove
    // nothing.
    ASSERT_GT(baseSamples, 0);
    DbConnection &bridge = window->database().displayOdranDB();
    // Decoding and database writes end at different times, so both are polled together. The cursor
    // is opened anew on each try to count the rows present at that moment. An extra row or record
    // makes the wait fail as well, because the sizes must be equal.
    ASSERT_TRUE(waitUntil(
        [&] {
            QMutexLocker locker(&mutex);
            DbCursor rows = bridge.table(u"TelemetryLog").cursor();
            int count = 0;
            for (rows.open(); !rows.eof(); rows.next())
                ++count;
            return decoded.size() == expected.size() && count == baseSamples;
        },
        60000));
    // Both lists have the same size after the wait, so one index serves both; comparing by
    // position also checks the order.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(decoded[i].type, expected[i].type) << i;
        EXPECT_EQ(decoded[i].json, expected[i].json) << i;
    }
}
