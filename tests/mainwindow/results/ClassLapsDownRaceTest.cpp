#include "ColumnWriterFixture.h"
#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"

#include <QMap>

namespace {

// A simulated road race of several classes, decoded line by line into the model without a database; the
// results grid's "Exclude Other Classes" is on.
class ClassLapsDownRaceTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        gear.OptionBoxes.buildDefaults();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        results.options().excludeOtherClasses = true;
    }

    void TearDown() override
    {
        WriteToDatabase = m_writing;
        ColumnWriterFixture::TearDown();
    }

    void process(const QByteArray &line)
    {
        QByteArray buffer = line + "\r\n";
        gear.ProcessMessage(buffer);
    }

    // "LD" of the car as the results grid writes it now.
    QString lapsDown(const QByteArray &number)
    {
        car = LiveCompetitors[FindCompetitor(QString::fromLatin1(number))];
        session = LiveSessionInfo;
        return write(QStringLiteral("LD"));
    }

    TTimeGear gear;

private:
    bool m_writing = std::exchange(WriteToDatabase, false);
};

} // namespace

// Laps down within the class count the laps the car has completed fewer than the leader of its class, as
// both stand: when a car completes a lap (also while its class leader stops in the pits under a caution),
// and at the end, when every car has taken the checkered flag, also a car that took it just ahead of its
// class leader on the road (issue 161).
TEST_F(ClassLapsDownRaceTest, Issue161LapsDownCountFromTheClassLeadersLapsThroughPitStopsAndTheFinish)
{
    feedsim::SimulationConfig config;
    config.track = feedsim::TrackKind::Road;
    config.cars = 20;
    config.laps = 24;
    config.cautions = 2;
    config.telemetryRate = 0;
    config.seed = 1;

    enum { Number = 5, Laps = 7 };                    // of a `$C`
    enum { CrossingNumber = 4, CrossingStatus = 10 }; // of a `$L`
    QMap<QByteArray, int> laps;   // each car's completed laps, as its latest `$C` gives them
    QMap<QByteArray, bool> inPit; // the car's latest `$L` was a crossing in the pit lane
    const auto expected = [&](const QByteArray &number) {
        const QString &className = LiveCompetitors[FindCompetitor(QString::fromLatin1(number))].Class;
        int most = 0;
        QByteArray leader;
        for (auto it = laps.cbegin(); it != laps.cend(); ++it)
            if (LiveCompetitors[FindCompetitor(QString::fromLatin1(it.key()))].Class == className &&
                it.value() > most) {
                most = it.value();
                leader = it.key();
            }
        return std::pair{QString::number(most - laps[number]), inPit.value(leader)};
    };

    int compared = 0;
    int whileLeaderInPit = 0;
    for (QByteArray line : feedsim::generateFeed(config).split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('$'))
            continue;
        process(line);
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$L") && f.size() > CrossingStatus)
            inPit[f[CrossingNumber]] = f[CrossingStatus] == "P";
        if (!line.startsWith("$C") || f.size() <= Laps)
            continue;
        laps[f[Number]] = f[Laps].toInt(nullptr, 16);
        const auto [want, leaderInPit] = expected(f[Number]);
        ASSERT_EQ(lapsDown(f[Number]), want) << "after " << line.toStdString();
        ++compared;
        whileLeaderInPit += leaderInPit;
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(whileLeaderInPit, 0) << "no car completed a lap while its class leader was in the pits";

    int lapped = 0;
    for (auto it = laps.cbegin(); it != laps.cend(); ++it) {
        const QString want = expected(it.key()).first;
        EXPECT_EQ(lapsDown(it.key()), want) << "car " << it.key().toStdString() << " at the end";
        lapped += want != u"0";
    }
    EXPECT_GT(lapped, 0);
}
