/*
 * Replays a recorded race log into the live model and compares each car's trap times, as
 * TrapSpeeds computes them, with the smallest times read straight from the `$S` lines. One loop
 * feeds the model and builds the expected values, so both see the same lines.
 */
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "windows/laps/TrapSpeeds.h"

#include <map>

namespace {

// The simulator's road race decoded headless, and the trap speeds computed from the model.
class TrapSpeedsRaceTest : public LapFeedTest
{
};

TEST_F(TrapSpeedsRaceTest, EachTrapHoldsTheCarsSmallestLoggedTime)
{
    std::map<std::pair<QString, QString>, qint64> smallest; // by car and section, over the `$S` lines
    for (const QByteArray &line : recordedRaceLines(QStringLiteral("road-race.log"))) {
        process(line);
        if (!line.startsWith("$S"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        // The time is hexadecimal text; a field that does not parse gives 0, which the check for
        // time > 0 drops.
        const qint64 time = f[8].toLongLong(nullptr, 16);
        const std::pair key{QString::fromLatin1(f[4]), QString::fromLatin1(f[6])};
        if (time > 0 && (!smallest.count(key) || time < smallest[key]))
            smallest[key] = time;
    }
    SelectDisplayView();
    TrapSpeeds traps;
    TrapSpeedOptions options;
    options.showAll = true;
    // The map above takes times whatever the state of their lap, so the computation must not leave
    // invalidated laps out.
    options.includeInvalidatedLaps = true;
    traps.compute(options, TrapSpeeds::Rebuild);
    const ResultTable &table = traps.table();
    ASSERT_GE(traps.traps().size(), 2u);
    ASSERT_GT(table.rowCount(), 0);
    // Pairs without a logged time are skipped, so this count proves that comparisons took place at
    // all.
    int compared = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString number = table.text(row, table.fieldIndex(u"Nr"));
        for (const TrapSpeeds::Trap &trap : traps.traps()) {
            const auto logged = smallest.find({number, trap.name});
            if (logged == smallest.end())
                continue;
            EXPECT_EQ(table.integer(row, trap.value), logged->second)
                << number.toStdString() << ' ' << trap.name.toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);
}

} // namespace
