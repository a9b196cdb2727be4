#include "LapFeedFixture.h"
#include "session/Stints.h"

namespace {

// The figures a stint report and the pit stop analysis read of a stint.
struct StintFigures
{
    qint32 startLap = 0;
    qint32 endLap = 0;
    qint32 greenLaps = 0;
    qint32 otherLaps = 0;
    qint32 bestLap = 0;
    double averageLap = 0;
    double greenAverage = 0;
    double otherAverage = 0;
    double bestTime = 0;

    explicit StintFigures(const TStint &s)
        : startLap(s.StartLap)
        , endLap(s.EndLap)
        , greenLaps(s.GreenLaps)
        , otherLaps(s.OtherLaps)
        , bestLap(s.BestLap)
        , averageLap(s.AverageLap)
        , greenAverage(s.GreenAverage)
        , otherAverage(s.OtherAverage)
        , bestTime(s.BestTime)
    {
    }
    bool operator==(const StintFigures &) const = default;
};

void PrintTo(const StintFigures &s, std::ostream *out)
{
    *out << "laps " << s.startLap << ".." << s.endLap << ": " << s.greenLaps << " green, " << s.otherLaps
         << " other, best " << s.bestTime << " s (lap " << s.bestLap << "), average " << s.averageLap
         << " s, green " << s.greenAverage << " s, other " << s.otherAverage << " s";
}

QList<StintFigures> figuresOf(const TCompetitorInfo &car)
{
    QList<StintFigures> figures;
    for (const TStint &stint : car.Stints)
        figures.append(StintFigures(stint));
    return figures;
}

} // namespace

// Whole races decoded line by line (one with pit stops under a caution, one with driver changes at the
// stops): after every completed lap a car's stints hold the figures its laps give, the chequered lap
// included in the last, open stint; recomputing them from the laps afterwards changes nothing.
TEST_F(LapFeedTest, Issue139EveryStintCountsItsLapsUpToTheChequeredLap)
{
    for (const QString &log : {DemoRaceLog(), SimulatorLog(QStringLiteral("driver-changes.log"))}) {
        ResetModelGlobals();
        buffer.clear();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(log);
        ASSERT_FALSE(lines.isEmpty()) << log.toStdString();
        for (const QByteArray &line : lines) {
            const FeedResult result = process(line);
            if (result.kind() != FeedResult::Kind::LapCompleted)
                continue;
            TCompetitorInfo &car = LiveCompetitors[result.competitorIndex()];
            if (car.Stints.isEmpty())
                continue;
            const QList<StintFigures> stored = figuresOf(car);
            CalculateStintAverages(car);
            ASSERT_EQ(figuresOf(car), stored)
                << log.toStdString() << " car " << car.Number.toStdString() << " lap " << car.Laps;
        }

        int stints = 0;
        int open = 0;
        for (const TCompetitorInfo &car : LiveCompetitors) {
            if (car.Stints.isEmpty())
                continue;
            const TStint &last = car.Stints.last();
            open += last.EndLap == 0;
            int timed = 0;
            for (qint32 lap = std::max(last.StartLap, 1); lap <= (last.EndLap == 0 ? car.Laps : last.EndLap);
                 ++lap)
                timed += car.LapList[lap].LapTime > 0;
            EXPECT_GT(timed, 0) << car.Number.toStdString();
            EXPECT_EQ(last.GreenLaps + last.OtherLaps, timed) << car.Number.toStdString();
            stints += int(car.Stints.size());
        }
        EXPECT_GT(open, 0) << "cars that finish running";
        EXPECT_GT(stints, int(LiveCompetitors.size())) << "the race has pit stops";
    }
}
