#pragma once

#include "maps/MapLabels.h"
#include "session/TrackRecords.h"

#include <QList>
#include <QPoint>
#include <QString>

class TextMetrics;

// The map's "Test" command: two plain-text reports for finding a misplaced label. Every line ends in
// CR LF; a report with nothing to say is empty.

// Which sections have a stored label position ("<name>= (0,0)" when not, "<name><> (0,0)" when so), and for
// the unplaced ones whose timelines are known, where their start and end disagree with those timelines.
QString SectionPositionReport(const TTrackData &track);

// Each section label against where the layout would put it: an unknown caption, or a top or left that
// differs from its section's middle point less half the name's width and its whole height.
QString SectionLabelReport(const TTrackData &track, const QList<MapLabelHandle> &labels,
                           const QList<QPoint> &trackScreenPoints, const TextMetrics &metrics);
