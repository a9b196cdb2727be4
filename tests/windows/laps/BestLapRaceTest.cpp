/*
 * Compares the best times of the analysis with times read directly from the lines of recorded
 * sessions. decode() sends each line through the feed and parses the lap lines a second time on
 * its own, so the expected values do not depend on the decoder. It has to run before compute(),
 * which works on what was decoded, either live or through a reader on the session database.
 */
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "windows/laps/BestLapAnalysis.h"

#include <map>

namespace {

// Recorded sessions of the simulator decoded headless into one session database.
class BestLapRaceTest : public LapFeedTest
{
protected:
    // Decodes a log; each car's fastest `$C` lap time of it, by the test's own reading of the lines.
    std::map<QString, qint64> decode(const QString &log)
    {
        std::map<QString, qint64> fastest;
        for (const QByteArray &line : recordedRaceLines(log)) {
            process(line);
            if (!line.startsWith("$C"))
                continue;
            // Fields are split at the byte 0xA6, and the lap time is hexadecimal. A time that does
            // not parse becomes 0 and is dropped by the test for a positive time.
            const QList<QByteArray> f = line.split('\xa6');
            const QString number = QString::fromLatin1(f[CompletedLap::Number]);
            const qint64 time = f[CompletedLap::LapTime].toLongLong(nullptr, 16);
            // The count comes first because operator[] would add a missing car with time 0, and no
            // lap is faster than that.
            if (time > 0 && (!fastest.count(number) || time < fastest[number]))
                fastest[number] = time;
        }
        SelectDisplayView();
        return fastest;
    }
    qint64 bestTime(const QString &number) const
    {
        const ResultTable &t = analysis.table();
        for (int row = 0; row < t.rowCount(); ++row)
            if (t.text(row, t.fieldIndex(u"No")).trimmed() == number)
                return t.integer(row, t.fieldIndex(u"BestTime"));
        // Expected times are above 0, so -1 can only mean that the car has no row.
        return -1;
    }

    BestLapAnalysis analysis;
    BestLapOptions options;
};

TEST_F(BestLapRaceTest, EachCarsBestTimeIsItsFastestLoggedLap)
{
    const std::map<QString, qint64> fastest = decode(QStringLiteral("road-race.log"));
    ASSERT_FALSE(fastest.empty());
    options.showAll = true;
    ASSERT_TRUE(analysis.compute(options, BestLapAnalysis::Rebuild).computed);
    for (const auto &[number, time] : fastest)
        EXPECT_EQ(bestTime(number), time) << number.toStdString();
}

TEST_F(BestLapRaceTest, DatabaseModeTakesTheFasterOfTwoSessions)
{
    std::map<QString, qint64> fastest = decode(QStringLiteral("practice.log"));
    // Folds the second session into the first, keeping the smaller time for a car that ran in
    // both.
    for (const auto &[number, time] : decode(QStringLiteral("race.log")))
        if (!fastest.count(number) || time < fastest[number])
            fastest[number] = time;
    DbBestLapLogReader reader(m_db->connection());
    options.showAll = true;
    options.useDatabase = true;
    const LapAnalysisOutcome outcome = analysis.compute(options, BestLapAnalysis::Rebuild, &reader);
    ASSERT_TRUE(outcome.computed) << outcome.error.toStdString();
    int compared = 0;
    for (const auto &[number, time] : fastest) {
        if (bestTime(number) < 0)
            continue; // a car of no competitor row
        EXPECT_EQ(bestTime(number), time) << number.toStdString();
        ++compared;
    }
    // Without this the test would pass even if every car had been skipped.
    EXPECT_GT(compared, 0);
}

} // namespace
