#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "windows/laps/TimeCardRows.h"

#include <map>
#include <tuple>

namespace {

// A lap as a card row or a `$C` line gives it: lap number, lap time in ticks and status letter.
using Lap = std::tuple<int, qint64, QString>;
using Laps = std::map<std::pair<QString, int>, Lap>; // by car and lap

// The simulator's road race decoded headless into a session database, and time cards written from it.
class TimeCardRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        lines = RecordedFeedLines(SimulatorLog(QStringLiteral("road-race.log")));
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            process(line);
        MakeTimeCardTable(table, Track);
    }

    // The laps of the `$C` lines, of one car or of all; the start line (lap 0) only when asked for.
    Laps loggedLaps(const QString &only = {}, bool withStart = false) const
    {
        Laps laps;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$C"))
                continue;
            const QList<QByteArray> f = line.split('\xa6');
            const QString number = QString::fromLatin1(f[CompletedLap::Number]);
            const int lap = f[CompletedLap::Laps].toInt(nullptr, 16);
            if (lap < (withStart ? 0 : 1) || (!only.isEmpty() && number != only))
                continue;
            const qint64 ticks = f[CompletedLap::LapTime].toLongLong(nullptr, 16);
            laps[{number, lap}] = {lap, ticks, QString::fromLatin1(f[CompletedLap::LapStatus].left(1))};
        }
        return laps;
    }

    // The card's lap rows.
    Laps cardLaps() const
    {
        Laps laps;
        const int car = table.fieldIndex(u"Car");
        const int lap = table.fieldIndex(u"Lap");
        const int time = table.fieldIndex(u"LapTime");
        const int status = table.fieldIndex(u"Status");
        for (int row = 0; row < table.rowCount(); ++row) {
            const int number = int(table.integer(row, lap));
            const auto key = std::make_pair(table.text(row, car), number);
            EXPECT_EQ(laps.count(key), 0u)
                << "two rows of car " << key.first.toStdString() << " lap " << number;
            laps[key] = {number, qRound64(table.number(row, time) * 1000 * LiveSessionInfo.TicksPerMs),
                         table.text(row, status)};
        }
        return laps;
    }

    QList<QByteArray> lines;
    ResultTable table;
    TimeCardOptions options;
    TimeCardProgress progress;
};

} // namespace

TEST_F(TimeCardRaceTest, CardsHoldARowPerCompletedLapFromTheModelAndTheDatabase)
{
    ASSERT_GT(LiveCompetitors.size(), 1);
    const QString car = LiveCompetitors[1].Number;
    const TimeCardFields fields(table, Track);
    WriteModelRows(table, fields, car, options, TimeCardPass::Everything, progress);
    const Laps ofCar = loggedLaps(car);
    ASSERT_GE(ofCar.size(), 4u);
    EXPECT_EQ(cardLaps(), ofCar);

    // The lap log also holds the start line, as a lap 0 without a time: the model keeps no lap for it.
    table.empty();
    WriteDatabaseRows(table, fields, m_db->connection(), car, options, TimeCardPass::Everything, progress);
    EXPECT_EQ(cardLaps(), loggedLaps(car, true));

    table.empty();
    for (const TCompetitorInfo &competitor : LiveCompetitors)
        WriteModelRows(table, fields, competitor.Number, options, TimeCardPass::Everything, progress);
    EXPECT_EQ(cardLaps(), loggedLaps());
}
