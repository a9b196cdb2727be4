#include "LapFeedFixture.h"
#include "session/LineCrossing.h"
#include "session/TrackModel.h"
#include "session/TrackStatusLists.h"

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

namespace {

// The cars on the track by where they are on the circuit, as the running order reads them after a pass.
// (Cars at one pit-lane line stand by when their data reached this computer, which no two decodes share.)
QStringList trackOrder()
{
    UpdateTrackStatusLists(false);
    QStringList numbers;
    for (qsizetype slot = 1; slot < TrackOrder.size(); ++slot) {
        const qint32 index = TrackOrder[slot].Index;
        numbers << (LiveCompetitors.isValidIndex(index) ? LiveCompetitors[index].Number : QString());
    }
    return numbers;
}

} // namespace

// A road race with pit stops whose timeline message puts the pit exit just past the start/finish line, where
// the track message's section lengths put it by the first split. Decoded with the message where the log has
// it, with the message in the middle of the race, and with the track rebuilt from the message's distances:
// from the moment each has had the message, the cars stand in the same order on the circuit after every
// line, so a car just out of the pits is placed by the track line its pit exit lies nearest.
TEST_F(LapFeedTest, Issue139TimelineMessageEarlyOrLateGivesTheSameOrderOnTheCircuit)
{
    QList<QByteArray> lines = recordedRaceLines(QStringLiteral("driver-changes.log"));
    for (QByteArray &line : lines) {
        if (line.startsWith("$U"))
            line.replace("POUT\xa6P\xa6"
                         "16535",
                         "POUT\xa6P\xa6"
                         "5000");
    }
    const auto firstTimelines = std::find_if(lines.begin(), lines.end(),
                                             [](const QByteArray &line) { return line.startsWith("$U"); });
    ASSERT_NE(firstTimelines, lines.end());
    ASSERT_TRUE(firstTimelines->contains("POUT\xa6P\xa6"
                                         "5000\xa6"));
    const qsizetype timelinesAt = firstTimelines - lines.begin();
    const qsizetype lateAt = lines.size() / 2;

    enum class Variant { AsLogged, Late, Rebuilt };
    std::map<Variant, QList<QStringList>> orders;
    for (const Variant variant : {Variant::AsLogged, Variant::Late, Variant::Rebuilt}) {
        ResetModelGlobals();
        buffer.clear();
        QList<QStringList> &seen = orders[variant];
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (variant == Variant::Late && i == timelinesAt)
                continue;
            process(lines[i]);
            if (variant == Variant::Rebuilt && i == timelinesAt)
                BuildTrackSections(Track);
            if (variant == Variant::Late && i == lateAt)
                process(*firstTimelines);
            if (i >= lateAt)
                seen.append(trackOrder());
        }
    }
    ASSERT_EQ(orders[Variant::AsLogged].size(), lines.size() - lateAt);
    int differences = 0;
    for (qsizetype k = 0; k < orders[Variant::AsLogged].size(); ++k) {
        for (const Variant variant : {Variant::Late, Variant::Rebuilt}) {
            if (orders[variant][k] != orders[Variant::AsLogged][k] && ++differences <= 3)
                ADD_FAILURE() << "line " << (lateAt + k) << " variant " << int(variant) << ": "
                              << orders[variant][k].join(u' ').toStdString() << " against "
                              << orders[Variant::AsLogged][k].join(u' ').toStdString();
        }
    }
    EXPECT_EQ(differences, 0);
}
