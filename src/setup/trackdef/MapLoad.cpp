/*
 * Loads a map in two phases. LoadMapFile first resolves the name and reads the outline, the pit
 * lane and the definition into locals, returning at the first failure. Only then does it replace
 * the shared lists, the track and the window, so a failed load leaves the map held before in
 * place.
 */
#include "setup/trackdef/MapLoad.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"
#include "setup/trackdef/MapOutlineFile.h"
#include "setup/trackdef/MapPoints.h"

#include <cmath>

namespace {

// The sections and timelines the feed's next messages rebuild.
void emptyTrack()
{
    // ApplyTrackDefinition may just have filled these lists; the names and the length it set stay.
    Track.TimeLines.clear();
    Track.SectionList.clear();
    Track.Sections = 0;
    Track.LSections = 0;
    Track.SSections = 0;
    Track.SPSections = 0;
    Track.LastTrackMessage = QStringLiteral("X");
    Track.LastTimelineMessage.clear();
    if (Track.CustomDefined) {
        Track.ControlLineIndex = FindTimeLine(Track, Track.ControlLine);
        Track.PitControlLineIndex = FindTimeLine(Track, Track.PitControlLine);
        PitEntryPointIndex = FindSection(Track, PitLaneSectionName);
    }
}

// The outline holds one point per metre: a track without a length takes the outline's, in miles to four
// decimals.
void takeLengthFromOutline()
{
    // The count includes the padding points. 4000 points give 24854.85, rounded to 24855, so
    // 2.4855 miles.
    if (Track.TrackLength == 0)
        Track.TrackLength =
            std::nearbyint(double(TrackMapPoints.size()) * 100000000.0 / 16093440.0) / 10000.0;
    if (Track.TrackLength > 0) {
        if (const auto &circle = MapHooks().setCircleTrack)
            circle();
    }
}

} // namespace

MapLoadResult LoadMapFile(const QString &fileName, MapWindowDefinition &window)
{
    Dialogs &dialogs = Dialogs::current();
    const ResolvedMapFile resolved = ResolveMapFileName(fileName, MapsFolder);
    if (resolved.missing)
        return MapLoadResult::Missing;
    if (!resolved.error.isEmpty()) {
        dialogs.showMessage(resolved.error);
        return MapLoadResult::Failed;
    }
    MapOutline map = ReadMapOutline(resolved.fileName);
    if (!map.error.isEmpty()) {
        dialogs.showMessage(map.error);
        return MapLoadResult::Failed;
    }
    // Read under the new file's name while MapFileName still holds the old one, as this step can
    // still fail.
    const IniFile file(TrackDefinitionFileName(resolved.fileName), IniFile::Mode::InMemory);
    const TrackDefinition definition = ReadTrackDefinition(file);
    if (!definition.error.isEmpty()) {
        dialogs.showMessage(definition.error);
        return MapLoadResult::Failed;
    }

    MapFileName = resolved.fileName;
    TrackMapPoints = std::move(map.outline);
    PitMapPoints = std::move(map.pit);
    // The order matters: applying sets the track's length, emptying drops the sections again, and
    // the outline's length is used only if the definition left it at 0.
    ApplyTrackDefinition(definition, window);
    emptyTrack();
    takeLengthFromOutline();
    return MapLoadResult::Loaded;
}
