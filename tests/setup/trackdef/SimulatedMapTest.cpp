#include "feed/TTimeGear.h"
#include "feedsim/MapFiles.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/MapPoints.h"
#include "support/RecordedFeed.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The simulator's map of its oval, loaded and then given the track of its race log: every section ends on
// the outline point of its lap distance, where the simulator's GPS positions put the cars.
TEST(SimulatedMap, SectionsOfTheDecodedRaceLieOnTheOutlineWhereTheirGpsPositionsAre)
{
    ResetModelGlobals();
    const QTemporaryDir folder;
    const feedsim::TrackLayout oval = feedsim::ovalTrack();
    QString error;
    ASSERT_TRUE(feedsim::writeMapFiles(oval, folder.path(), QStringLiteral("oval"), &error))
        << error.toStdString();

    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    MapsFolder = folder.path();
    MapWindowDefinition window;
    ASSERT_EQ(LoadMapFile(folder.filePath(QStringLiteral("oval.csv")), window), MapLoadResult::Loaded);
    EXPECT_EQ(Track.TrackName, QStringLiteral("Kestrel Motor Speedway"));

    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    QByteArray buffer;
    for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QStringLiteral("race.log")))) {
        if (line.startsWith("$T")) {
            buffer += line + "\r\n";
            gear.ProcessMessage(buffer);
        }
    }
    ASSERT_GE(Track.SectionList.size(), 10);

    int checked = 0;
    for (const TSectionData &section : Track.SectionList) {
        const int end = oval.timelineIndex(section.End.toLatin1());
        // Timed sections only (speed traps, pit and logical sections are placed by other messages); those
        // ending on the control line end at metre 0 of the outline.
        const bool timed =
            !section.Type.contains(u'T') && !section.Type.contains(u'P') && !section.Type.contains(u'L');
        if (!timed || end < 0 || oval.timelines[end].distance == 0)
            continue;
        const double distance = oval.timelines[end].distance;
        EXPECT_NEAR(section.LapDistance, distance, 1.0) << section.Name.toStdString();
        const TTrackArray &point =
            TrackMapPoints[qsizetype(std::lround(section.LapDistance)) % TrackMapPoints.size()];
        EXPECT_NEAR(point.LapDistance, std::fmod(section.LapDistance, oval.lapLength()), 1.0);
        const feedsim::GpsPosition car = oval.position(distance);
        EXPECT_NEAR(point.X, (car.longitude - SFLongitude) * LongitudeScale, 1.0)
            << section.Name.toStdString();
        EXPECT_NEAR(point.Y, (car.latitude - SFLatitude) * LatitudeScale, 1.0) << section.Name.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 4); // S1, S2, S3 and I1
    TrackMapPoints.clear();
    PitMapPoints.clear();
    ResetModelGlobals();
}

} // namespace
