#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "storage/ReadOnlyQuery.h"
#include "windows/laps/TimeCardQueries.h"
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

TEST_F(TimeCardRaceTest, GreenLapsAndTheComparedLapsAreTheOnesTheLogGives)
{
    ASSERT_GT(LiveCompetitors.size(), 2);
    const QString first = LiveCompetitors[1].Number;
    const QString second = LiveCompetitors[2].Number;
    // Each car's logged laps: flag and end, by lap number (a repeated line keeps the last).
    std::map<QString, std::map<int, std::pair<QString, qint64>>> logged;
    for (const QByteArray &line : std::as_const(lines)) {
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        const int lap = f[CompletedLap::Laps].toInt(nullptr, 16);
        if (lap >= 1)
            logged[QString::fromLatin1(f[CompletedLap::Number])][lap] = {
                QString::fromLatin1(f[CompletedLap::TrackStatus]),
                f[CompletedLap::Elapsed].toLongLong(nullptr, 16)};
    }

    table.setName(TimeCardTableName(1));
    const TimeCardFields fields(table, Track);
    WriteModelRows(table, fields, first, options, TimeCardPass::Everything, progress);
    ReadOnlyQuery::OwnRows rows;
    rows.tableName = table.name();
    for (const ResultTable::Field &field : table.fields())
        rows.fields << field.name;
    rows.rowCount = table.rowCount();
    rows.value = [this](int row, int field) { return table.value(row, field); };
    ReadOnlyQuery green;
    ASSERT_TRUE(
        green.run(m_db->connection(), TimeCardFilterQuery(TimeCardFilter::GreenLaps, table.name()), rows))
        << green.error().toStdString();
    int greenLogged = 0;
    for (const auto &[lap, flagAndEnd] : logged[first])
        greenLogged += flagAndEnd.first == u"G" ? 1 : 0;
    ASSERT_GT(greenLogged, 0);
    EXPECT_EQ(green.rowCount(), greenLogged);

    // A moment in the middle of the first car's race: each car's lap that ended next, as the log has it.
    const auto &firstLaps = logged[first];
    const qint64 moment = std::next(firstLaps.begin(), qsizetype(firstLaps.size() / 2))->second.second - 1;
    const auto endAfter = [&](const QString &car) {
        for (const auto &[lap, flagAndEnd] : logged[car])
            if (flagAndEnd.second >= moment)
                return flagAndEnd.second;
        return logged[car].rbegin()->second.second;
    };
    const qint64 end1 = LapEndAtOrAfter(LiveCompetitors[1].LapList, moment);
    const qint64 end2 = LapEndAtOrAfter(LiveCompetitors[2].LapList, moment);
    EXPECT_EQ(end1, endAfter(first));
    EXPECT_EQ(end2, endAfter(second));

    WriteModelRows(table, fields, second, options, TimeCardPass::Everything, progress);
    table.setFilter(CompareRangeFilter(table, end1, end2, LiveSessionInfo.TicksPerMs));
    QSet<QString> shownCars;
    for (const int row : table.viewRows())
        shownCars.insert(table.text(row, table.fieldIndex(u"Car")));
    EXPECT_EQ(shownCars, (QSet<QString>{first, second}));
}
