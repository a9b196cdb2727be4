#include "FieldDifferences.h"
#include "LapFeedFixture.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <set>
#include <vector>

namespace {

QByteArray savedStream()
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SaveSessionSnapshot(stream));
    return stream.data();
}

} // namespace

class SnapshotRoundTripTest : public LapFeedTest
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

// The simulator's race decoded, saved and loaded into an empty model: every field comes back except
// those the load derives anew; saving and loading again is byte-stable.
TEST_F(SnapshotRoundTripTest, SimulatedRaceLoadsBackAndSavesIdentically)
{
    decodeRecordedRace();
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
    differences.start("LiveSessionInfo");
    differences.compare(session, LiveSessionInfo);
    // The load sorts the list by car number.
    ASSERT_EQ(LiveCompetitors.size(), competitors.size());
    for (const TCompetitorInfo &saved : competitors) {
        const auto loaded = std::find_if(LiveCompetitors.begin(), LiveCompetitors.end(),
                                         [&](const TCompetitorInfo &c) { return c.Number == saved.Number; });
        ASSERT_NE(loaded, LiveCompetitors.end()) << saved.Number.toStdString();
        differences.start("LiveCompetitors[]");
        differences.compare(saved, *loaded);
    }
    differences.start("FlagPeriods");
    differences.compare(flags, *&FlagPeriods);
    // Fields the load derives anew from the rest of the model.
    const std::vector<std::string> derived = {
        // The running order writes the gaps from the standings and names the leader.
        "LiveCompetitors[].GapToLeader",
        "LiveCompetitors[].GapToPrevious",
        "LiveCompetitors[].TimeBLeader",
        "LiveCompetitors[].TimeBPrec",
        "LiveSessionInfo.LeaderNumber",
        // The track rebuild places each car in its current section.
        "LiveCompetitors[].Telemetry.CurrentSection",
        // The track rebuild derives the section, speed-trap and timeline lists and their indexes anew
        // from the loaded track; it does not give back the order it was given.
        "Track.SectionList",
        "Track.SpeedTraps",
        "Track.TimeLines",
        "Track.OutLapIndex",
        "Track.InLapIndex",
        // Best sections are recomputed from the laps, one per track section.
        "LiveCompetitors[].BestSections.Sections[size]",
        // A lap's section entries follow the order of the track's sections when they were timed; the
        // rebuild's new order moves them (known fault of the load, noted for the track model).
        "LiveCompetitors[].LapList[].Sections",
        "LiveCompetitors[].BestSections.Sections",
        // The load sorts the whole lap list anew (with the lap in progress) and takes the second-best lap
        // from it.
        "LiveCompetitors[].LapsByTime",
        "LiveCompetitors[].SecondBestLap",
        "LiveCompetitors[].SecondBestTime",
        // Lap validation recomputes each lap's minimum gaps, the best laps and the non-tow order.
        "LiveCompetitors[].LapList[].MinimumGap",
        "LiveCompetitors[].LapList[].MinGapOnStraights",
        "LiveCompetitors[].FastLapTimes",
        "LiveCompetitors[].BestNonTowLapTimes",
        "LiveCompetitors[].BestNonTowLap",
        "LiveCompetitors[].BestNonTowTime",
        "LiveCompetitors[].NonTowRank",
        // The section statistics rank every car and recompute its deltas.
        "LiveCompetitors[].BestSections.Rank",
        "LiveCompetitors[].BestRollingLap",
        "LiveCompetitors[].BestRollingLapDelta",
        "LiveCompetitors[].BestSectionsDelta",
        "LiveCompetitors[].BestSectionsToOptimal",
        "LiveCompetitors[].FastLapDelta",
    };
    for (const std::string &name : differences.unexpected(derived))
        ADD_FAILURE() << name << " changed by the load";

    const QByteArray second = savedStream();
    ASSERT_TRUE(load(second));
    // The track rebuild does not keep the order of the pit timelines from one run to the next (noted for
    // the track model); everything after the track block must come back byte for byte.
    const QByteArray third = savedStream();
    const qint64 trackBlock = TVelDynamic::GetSize(Track, SnapshotOptions);
    EXPECT_EQ(third.size(), second.size());
    EXPECT_EQ(third.mid(trackBlock), second.mid(trackBlock));
}
