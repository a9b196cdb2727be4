/*
 * Replays the recorded race line by line and, beside the decoder, works out from the raw `$C`
 * lines which laps should have been logged. The SessionLog, Session and Competitors tables are
 * then compared with that independent list, car by car.
 */
#include "LapFeedFixture.h"

namespace {

struct LoggedLap
{
    QByteArray id;
    int laps = 0;
    // Starts below zero so that a car's first line, even at elapsed time 0, is not taken for a
    // repeat.
    qint64 elapsed = -1;
    qint64 lapTime = 0;
};

QList<QByteArray> fieldsOf(const QByteArray &line)
{
    return line.split('\xa6');
}

} // namespace

// The simulator's short race decoded from end to end: one SessionLog row per lap the log completes, in the
// log's order, and one Session row per car.
TEST_F(LapFeedTest, ShortRaceFromTheSimulatorLog)
{
    std::map<QByteArray, LoggedLap> last;
    std::map<QByteArray, QList<LoggedLap>> expected;
    for (const QByteArray &line : recordedRaceLines()) {
        const FeedResult result = process(line);
        ASSERT_TRUE(result.kind() != FeedResult::Kind::EndPass || endsPassByDesign(line))
            << line.constData() << result.error().toStdString();
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = fieldsOf(line);
        // The counts and times are hexadecimal, and the table must hold the same numbers unscaled.
        const LoggedLap lap{f[2], f[7].toInt(nullptr, 16), f[8].toLongLong(nullptr, 16),
                            f[9].toLongLong(nullptr, 16)};
        // The first line of a car creates a default entry here. A line equal to the one before it
        // is dropped, but the same lap with a later elapsed time counts as a new row.
        LoggedLap &before = last[f[5]];
        // The timing system's repeat: same id, no more laps, no later time and the same lap time.
        if (!(before.laps >= lap.laps && before.id == lap.id && before.elapsed >= lap.elapsed &&
              before.lapTime == lap.lapTime))
            expected[f[5]].append(lap);
        before = lap;
    }
    ASSERT_GE(expected.size(), 2u);

    std::map<QByteArray, QList<LoggedLap>> logged;
    for (const DbRow &row : rows(u"SessionLog")) {
        EXPECT_FALSE(row.value(u"Class").toString().isEmpty());
        logged[row.value(u"Number").toString().toLatin1()].append({{},
                                                                   row.value(u"Laps").toInt(),
                                                                   row.value(u"ElapsedTime").toLongLong(),
                                                                   row.value(u"LapTime").toLongLong()});
    }
    ASSERT_EQ(logged.size(), expected.size());
    for (const auto &[number, laps] : expected) {
        // Sizes are asserted first because the loop below indexes both lists; a car missing from
        // the log shows up here as an empty list.
        ASSERT_EQ(logged[number].size(), laps.size()) << number.constData();
        for (int i = 0; i < laps.size(); ++i) {
            EXPECT_EQ(logged[number][i].laps, laps[i].laps) << number.constData();
            EXPECT_EQ(logged[number][i].elapsed, laps[i].elapsed) << number.constData();
            EXPECT_EQ(logged[number][i].lapTime, laps[i].lapTime) << number.constData();
        }
    }

    const QList<DbRow> standings = rows(u"Session");
    ASSERT_EQ(standings.size(), qsizetype(expected.size()));
    // Standings follow the car's last `$C` line, repeats included.
    for (const DbRow &row : standings)
        EXPECT_EQ(row.value(u"Laps").toInt(), last[row.value(u"Number").toString().toLatin1()].laps);
    EXPECT_EQ(rowCount(u"Competitors"), qsizetype(expected.size()));
}
