#include "LapFeedFixture.h"
#include "session/LineCrossing.h"

#include <map>

namespace {

// Per car and lap: each crossing's elapsed time and each regenerated section time, by name.
using RaceTimes = std::map<std::tuple<QString, qsizetype, QString>, qint64>;

RaceTimes crossingsAndRegeneratedSections()
{
    RaceTimes times;
    for (TCompetitorInfo &car : LiveCompetitors) {
        ProcessLineCrossing(car, true);
        for (qsizetype lap = 0; lap < car.LapList.size(); ++lap) {
            const DynArray<TCrossingInfo> &crossings = car.LapList[lap].Crossings;
            for (qsizetype line = 0; line < crossings.size(); ++line) {
                if (crossings[line].TimeLine.isEmpty())
                    continue;
                EXPECT_EQ(crossings[line].TimeLine, Track.TimeLines[line].Name)
                    << "car " << car.Number.toStdString();
                times[{car.Number, lap, crossings[line].TimeLine}] = crossings[line].ElapsedTime;
            }
            for (const TSectionTimes &section : car.LapList[lap].Sections) {
                if (!section.Section.isEmpty())
                    times[{car.Number, lap, u'#' + section.Section}] = section.SectionTime;
            }
        }
    }
    return times;
}

} // namespace

// The timeline message lays the lines out by distance. Arriving in the middle of a race it re-sorts them:
// the crossings the cars already hold move with their lines, so the race ends as it does when the message
// comes first.
TEST_F(LapFeedTest, Issue129TimelineMessageMidRaceKeepsEachCrossingOnItsLine)
{
    const QList<QByteArray> lines = recordedRaceLines(QStringLiteral("road-race.log"));
    QList<QByteArray> late;
    QByteArray timelines;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("$U"))
            late.append(line);
        else if (timelines.isEmpty())
            timelines = line;
    }
    ASSERT_FALSE(timelines.isEmpty());
    late.insert(late.size() / 2, timelines);

    for (const QByteArray &line : lines)
        process(line);
    const RaceTimes inOrder = crossingsAndRegeneratedSections();
    ResetModelGlobals();
    buffer.clear();
    for (const QByteArray &line : late)
        process(line);
    const RaceTimes midRace = crossingsAndRegeneratedSections();

    EXPECT_GT(inOrder.size(), 500u);
    EXPECT_EQ(midRace, inOrder);
}
