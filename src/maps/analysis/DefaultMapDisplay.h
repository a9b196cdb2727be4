#pragma once

#include "maps/analysis/MapDrawContext.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

// The default display: the outline in the colour of the track status, the standard sections in alternating
// shades, speed-trap and section labels, and the caption "Track Map" or a "Telemetry" one.

struct TrackStatusColors
{
    TColor TrackColor = clSilver;
    TColor BGColor = clBlack;
    TColor CautionColor = clYellow;
    bool TrackFlag = false; // "Track Color=Flag"
};
// The outline's colour by the first letter of the track status (`lastGreenYellow`: the last status that
// began with G or Y).
TColor TrackStatusColor(const QString &status, const QString &lastGreenYellow,
                        const TrackStatusColors &colors);

// The colours of the standard sections in track order: V, W (25 % darker), V, W ..., and X (25 % lighter)
// for the last of an odd count so that it differs from the first; none for fewer than two.
QList<TColor> SectionShades(TColor statusColor, int count);

// The caption of the default display; none for other display types.
std::optional<QString> DefaultMapCaption(const std::function<bool(const QString &)> &checked);

void DrawDefaultMap(TMapDrawContext &context, const TTrackData &track, const TSessionInfo &session);
void DrawDefaultMapOnCanvas(TMapDrawContext &context, const TTrackData &track, const TSessionInfo &session);
