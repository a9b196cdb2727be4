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
};

// The services the program installs at start-up, before its decoder is made (app/main.cpp); the main window
// gives its decoder a copy.
TrackDefinitionServices &ProgramTrackDefinitionServices();
