#include "FieldDifferences.h"
#include "LapFeedFixture.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <map>
#include <vector>

namespace {

QByteArray savedStream()
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SaveSessionSnapshot(stream));
    return stream.data();
}

// Where each section of `before` stands in `after`; -1 for one `after` lacks.
QList<int> sectionMoves(const TTrackData &before, const TTrackData &after)
{
    QList<int> moves;
    for (const TSectionData &section : before.SectionList) {
        const auto found = std::find_if(after.SectionList.begin(), after.SectionList.end(),
                                        [&](const TSectionData &s) { return s.Name == section.Name; });
        moves.append(found == after.SectionList.end() ? -1 : int(found - after.SectionList.begin()));
    }
    return moves;
}

// The section times of a lap by section name.
std::map<QString, qint64> timesByName(const TLapTimes &lap)
{
    std::map<QString, qint64> times;
    for (const TSectionTimes &entry : lap.Sections) {
        if (!entry.Section.isEmpty())
            times[entry.Section] = entry.SectionTime;
    }
    return times;
}

} // namespace

class SnapshotRoundTripTest : public LapFeedTest, public testing::WithParamInterface<const char *>
{
protected:
    bool load(const QByteArray &bytes)
    {
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        QString error;
        const bool loaded = LoadSessionSnapshot(stream, *m_db, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return loaded;
    }
};

// A recorded race decoded, saved and loaded into an empty model: every field comes back except those a
// step of the load computes anew; each lap shows its section times under the loaded track's sections; saving
// and loading again is byte-stable.
TEST_P(SnapshotRoundTripTest, Issue129DecodedRaceLoadsBackAndSavesIdentically)
{
    decodeRecordedRace(QString::fromLatin1(GetParam()));
    ASSERT_GE(LiveCompetitors.size(), 2);

    const QByteArray first = savedStream();
    const TTrackData track = Track;
    TSessionInfo session = LiveSessionInfo;
    session.Values.clear();
    const ArrayOfCompetitors competitors = LiveCompetitors.copy();
    const ArrayOfFlagInfo flags = FlagPeriods.copy();

    ResetModelGlobals();
    ASSERT_TRUE(load(first));
    FieldDifferences differences;
    differences.start("Track");
    differences.compare(track, Track);
    // The rebuild of the loaded track may order its sections anew: section entries are compared with the
    // entry of the same section.
    differences.sectionIndex = sectionMoves(track, Track);
    differences.start("LiveSessionInfo");
    differences.compare(session, LiveSessionInfo);
    // The load sorts the list by car number.
    ASSERT_EQ(LiveCompetitors.size(), competitors.size());
    int lapsWithSections = 0;
    for (const TCompetitorInfo &saved : competitors) {
        const auto loaded = std::find_if(LiveCompetitors.begin(), LiveCompetitors.end(),
                                         [&](const TCompetitorInfo &c) { return c.Number == saved.Number; });
        ASSERT_NE(loaded, LiveCompetitors.end()) << saved.Number.toStdString();
        differences.start("LiveCompetitors[]");
        differences.compare(saved, *loaded);
        ASSERT_EQ(loaded->LapList.size(), saved.LapList.size());
        for (qsizetype lap = 0; lap < saved.LapList.size(); ++lap) {
            const DynArray<TSectionTimes> &sections = loaded->LapList[lap].Sections;
            for (qsizetype k = 0; k < sections.size(); ++k) {
                if (!sections[k].Section.isEmpty() && Track.SectionList.isValidIndex(k)) {
                    EXPECT_EQ(sections[k].Section, Track.SectionList[k].Name)
                        << "car " << saved.Number.toStdString() << " lap " << lap;
                }
            }
            EXPECT_EQ(timesByName(loaded->LapList[lap]), timesByName(saved.LapList[lap]))
                << "car " << saved.Number.toStdString() << " lap " << lap;
            lapsWithSections += sections.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(lapsWithSections, 10);
    differences.start("FlagPeriods");
    differences.compare(flags, *&FlagPeriods);
    // Fields a step of the load computes anew from the rest of the model, by step.
    const std::vector<std::string> derived = {
        // Rebuilding the track's sections derives their distances, kinds and order, the speed traps, the
        // timelines' track lines and the lap-section indexes from the loaded track (the live track was last
        // rebuilt before the timeline message laid out its lines), and places each car in its current
        // section.
        "Track.SectionList",
        "Track.SpeedTraps",
        "Track.TimeLines[].TrackLine",
        "Track.OutLapIndex",
        "Track.InLapIndex",
        "LiveCompetitors[].Telemetry.CurrentSection",
        // Building the running order of the loaded session ranks the cars, writes the gaps from the standings
        // and names the leader with the lap it is on.
        "LiveCompetitors[].Rank",
        "LiveCompetitors[].GapToLeader",
        "LiveCompetitors[].GapToPrevious",
        "LiveCompetitors[].TimeBLeader",
        "LiveCompetitors[].TimeBPrec",
        "LiveSessionInfo.LeaderNumber",
        "LiveSessionInfo.LeaderLap",
        // Lap validation: each lap's minimum gaps, the best laps with and without tow, the non-tow order.
        "LiveCompetitors[].LapList[].MinimumGap",
        "LiveCompetitors[].LapList[].MinGapOnStraights",
        "LiveCompetitors[].FastLapTimes",
        "LiveCompetitors[].BestNonTowLapTimes",
        "LiveCompetitors[].BestNonTowLap",
        "LiveCompetitors[].BestNonTowTime",
        "LiveCompetitors[].NonTowRank",
        // Per competitor: the laps sorted by time (the live model keeps only their order) and the second-best
        // lap taken from that sort, which includes the lap in progress.
        "LiveCompetitors[].LapsByTime",
        "LiveCompetitors[].SecondBestLap",
        "LiveCompetitors[].SecondBestTime",
        // Lap validation and the best sections of each competitor: recomputed from the laps, an hour for a
        // section no lap timed.
        "LiveCompetitors[].BestSections.Sections",
        // Section statistics: every car's section ranks and its delta laps.
        "LiveCompetitors[].BestSections.Rank",
        "LiveCompetitors[].BestRollingLap",
        "LiveCompetitors[].BestRollingLapDelta",
        "LiveCompetitors[].BestSectionsDelta",
        "LiveCompetitors[].BestSectionsToOptimal",
        "LiveCompetitors[].FastLapDelta",
        // Track temperatures read more than five minutes before the load (by the wall clock) are cleared.
        "Track.TimeLines[].TrackTemp",
        "Track.TimeLines[].TrackTempTime",
    };
    for (const std::string &name : differences.unexpected(derived))
        ADD_FAILURE() << name << " changed by the load";

    const QByteArray second = savedStream();
    ASSERT_TRUE(load(second));
    EXPECT_EQ(savedStream(), second);
}

// The live session and the same session loaded from its snapshot list their sections in one order, so
// the columns that follow the section list stay where they were after a load (issue 145).
TEST_P(SnapshotRoundTripTest, Issue145TheLoadedTrackListsItsSectionsInTheLiveOrder)
{
    decodeRecordedRace(QString::fromLatin1(GetParam()));
    QStringList live;
    for (const TSectionData &section : Track.SectionList)
        live.append(section.Name);
    ASSERT_GE(live.size(), 5);
    const QByteArray saved = savedStream();
    ResetModelGlobals();
    ASSERT_TRUE(load(saved));
    QStringList loaded;
    for (const TSectionData &section : Track.SectionList)
        loaded.append(section.Name);
    EXPECT_EQ(loaded.join(u','), live.join(u','));
}

INSTANTIATE_TEST_SUITE_P(OvalAndRoadRace, SnapshotRoundTripTest,
                         testing::Values("race.log", "road-race.log"));
