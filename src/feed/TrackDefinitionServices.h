#pragma once

#include <QString>
#include <functional>

struct TTrackData;

// What the decoder's start/finish check asks of the track definition (configuration editor) and the track
// maps, which sit above the decoder and install these at start-up. An operation not installed is skipped.
struct TrackDefinitionServices
{
    // Makes the two timelines the control line and the pit control line and rebuilds the track; runs
    // inside the input pass, as it changes the model.
    std::function<void(TTrackData &track, const QString &line, const QString &pitLine)> SetTrackControlLines;
    // Window work after a change, done in this order on the thread of the application object: the track
    // editor tab is refilled from the model, the track configuration is saved, the maps are fixed.
    std::function<void()> tabTrackEditorShow;
    std::function<void()> SaveTrackConfiguration;
    std::function<void()> FixMap;
    // After the bridge installed a new track model: the live-section columns laid out again, every map
    // redrawn, and the map outline (when there is one) re-indexed to the new start/finish and pit lines.
    std::function<void()> ResetSectionColumns;
    std::function<void()> RedrawAllMaps;
    std::function<void(double distance, bool outline, double pitDistance, bool pit)> ReindexTrackMapPoints;
};

// The services the program installs at start-up, before its decoder is made (app/ProgramParts.h); the main
// window gives its decoder a copy.
TrackDefinitionServices &ProgramTrackDefinitionServices();
