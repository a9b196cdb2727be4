#include "common/TimeText.h"
#include "feed/LapFeedFixture.h"
#include "windows/race/CustomDisplay.h"

#include <cmath>

namespace {

class CustomDisplayRaceTest : public LapFeedTest
{
protected:
    // The label a clock of that type shows now, reading the live session as its display copy.
    QString label(ClockType type)
    {
        const DisplayInputs inputs{LiveSessionInfo,
                                   LiveSessionInfo,
                                   LiveCompetitors,
                                   ResultsOrder,
                                   BestTimeOrder,
                                   TeamCar,
                                   TeamCarIndex,
                                   FlagPeriods,
                                   Track,
                                   LeaderAverageLapTime,
                                   0.0,
                                   0,
                                   3,
                                   0.0};
        return ComputeDisplay(type, inputs, m_state).label.value_or(QString());
    }

    CustomWindowState m_state;
};

qint64 hexField(const QList<QByteArray> &fields, int index)
{
    return fields.value(index).toLongLong(nullptr, 16);
}

// Whole seconds as the flag clocks write them: h:mm:ss, m:ss or s.
QString wholeSeconds(qint64 seconds)
{
    QString text = ReformatTimeText(SecondsToTimeText(double(seconds), false, 3));
    return text.remove(QStringLiteral(".000"));
}

} // namespace

// The simulator's oval race decoded line by line, with clocks of Green, Yellow, Laps To Go and Current/Total
// Laps: after every flag line the flag clocks show the line's own totals (the running flag's time cut to
// whole seconds, the others rounded; the yellow laps beside the yellow time), and after every heartbeat the
// lap clocks show its laps to go - the race's total before the start - and
// the largest laps to go seen as the race's total; after the chequered flag it says so, and nothing once
// the session is cold.
TEST_F(CustomDisplayRaceTest, ClocksFollowTheLogsHeartbeatAndFlagLines)
{
    const QList<QByteArray> lines = recordedRaceLines();
    ASSERT_FALSE(lines.isEmpty());
    enum { Flag = 4, GreenTime = 6, YellowTime = 8, YellowLaps = 9, LapsToGo = 7 };
    constexpr double TicksPerSecond = 10000.0; // the log is in tenths of a millisecond
    int flagLines = 0;
    int heartbeats = 0;
    bool sawYellow = false;
    qint64 mostLapsToGo = 0;
    for (const QByteArray &line : lines) {
        process(line);
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$F") && f.value(Flag) != "W") {
            ++flagLines;
            const QChar flag = QChar::fromLatin1(f.value(Flag).isEmpty() ? char(0) : f.value(Flag).at(0));
            const auto shown = [&](int field, QChar letter) {
                const double seconds = double(hexField(f, field)) / TicksPerSecond;
                return wholeSeconds(flag == letter ? qint64(std::trunc(seconds)) : std::llround(seconds));
            };
            EXPECT_EQ(label(ClockType::GreenTime), shown(GreenTime, u'G')) << line.toStdString();
            EXPECT_EQ(label(ClockType::YellowTime), shown(YellowTime, u'Y') + QStringLiteral(" / ") +
                                                        QString::number(hexField(f, YellowLaps)) +
                                                        QStringLiteral(" L"))
                << line.toStdString();
            sawYellow = sawYellow || flag == u'Y';
        } else if (line.startsWith("$H")) {
            ++heartbeats;
            const QChar flag = QChar::fromLatin1(f.value(Flag).isEmpty() ? char(0) : f.value(Flag).at(0));
            const QByteArray toGoField = f.value(LapsToGo);
            const qint64 toGo = toGoField == "FFFF" ? 0 : hexField(f, LapsToGo);
            mostLapsToGo = std::max(mostLapsToGo, toGo);
            const QString lapsToGo = label(ClockType::LapsToGo);
            if (flag == u'K' || flag == u'C')
                EXPECT_TRUE(lapsToGo == (flag == u'K' ? QStringLiteral("CHECKERED") : QString()) ||
                            lapsToGo.startsWith(u"0L"))
                    << line.toStdString() << " shows " << lapsToGo.toStdString();
            else
                EXPECT_TRUE(lapsToGo.startsWith(QString::number(flag == u'U' ? mostLapsToGo : toGo) + u'L'))
                    << line.toStdString() << " shows " << lapsToGo.toStdString();
            if (flag == u'G' || flag == u'Y') {
                EXPECT_TRUE(
                    label(ClockType::CurrentTotalLaps).endsWith(u" / " + QString::number(mostLapsToGo)))
                    << line.toStdString() << " shows " << label(ClockType::CurrentTotalLaps).toStdString();
            }
        }
    }
    EXPECT_GT(flagLines, 5);
    EXPECT_GT(heartbeats, 100);
    EXPECT_TRUE(sawYellow);
}

// A race goes green for 46:27, yellow for 12:47 and green again, the heartbeat and the flag message
// repeating every 30 s: each period lasts until the next begins - in the list and in its FlagTimes row -
// the rows add up to the session's elapsed time, and "Previous Flag Time" shows the period before the
// running one (plus the second it counts in).
TEST_F(CustomDisplayRaceTest, Issue139FlagPeriodsLastUntilTheNextBegins)
{
    session.RunType = QStringLiteral("R");
    const qint64 yellowAt = 46 * 60 + 27;
    const qint64 greenAt = yellowAt + 12 * 60 + 47;
    const qint64 end = greenAt + 61;
    const auto send = [&](qint64 second) {
        const char flag = second < yellowAt || second >= greenAt ? 'G' : 'Y';
        const qint64 green = std::min(second, yellowAt) + std::max<qint64>(0, second - greenAt);
        const qint64 yellow = std::clamp<qint64>(second - yellowAt, 0, greenAt - yellowAt);
        const QByteArray clock = QByteArray::number(0x6A131270 + second, 16).toUpper();
        const auto ms = [](qint64 seconds) { return QByteArray::number(seconds * 1000, 16).toUpper(); };
        process("$H\xa6N\xa6"
                "1\xa6RA.1\xa6" +
                QByteArray(1, flag) + '\xa6' + clock + '\xa6' + ms(second) +
                "\xa6"
                "0");
        process("$F\xa6N\xa6"
                "2\xa6RA.1\xa6" +
                QByteArray(1, flag) + "\xa6\xa6" + ms(green) +
                "\xa6"
                "0\xa6" +
                ms(yellow) +
                "\xa6"
                "0\xa6"
                "0\xa6"
                "1\xa6"
                "7\xa6"
                "0\xa6"
                "100.0");
    };
    for (qint64 second = 0; second < end; second += 30) {
        // The flag changes between two repeats, as it does on the track.
        for (const qint64 change : {yellowAt, greenAt})
            if (change > second - 30 && change < second)
                send(change);
        send(second);
        if (second == 3000) {
            EXPECT_EQ(label(ClockType::PreviousFlagTime), u"46:28") << "under the yellow";
        }
    }
    send(end);

    ASSERT_EQ(FlagPeriods.size(), 3);
    const double durations[] = {double(yellowAt), double(greenAt - yellowAt), double(end - greenAt)};
    const QList<DbRow> flagRows = rows(u"FlagTimes");
    ASSERT_EQ(flagRows.size(), 3);
    double total = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(FlagPeriods[k].Duration, durations[k]) << k;
        EXPECT_DOUBLE_EQ(flagRows[k].value(u"Duration").toDouble(), durations[k]) << k;
        total += flagRows[k].value(u"Duration").toDouble();
    }
    EXPECT_DOUBLE_EQ(total, session.ElapsedSeconds);
    EXPECT_EQ(label(ClockType::PreviousFlagTime), u"12:48");
}
