#pragma once

#include "bridgesim/TimedRecord.h"
#include "feedsim/TrackLayout.h"

#include <QList>

namespace bridgesim {

// The track information of a layout as the race information system describes it, in the order the helper
// sends it: the track, its loops (one per timeline), the segments that cut the lap and the pit lane, every
// timed section, the "Track" and "Pits" sequences of segments, the loop index and the track solution whose
// lap counters are the start/finish loop and the pit lane's.
QList<TimedRecord> trackRecords(const feedsim::TrackLayout &track, feedsim::SimTime time);

// The record types of the track information, in that order.
const QList<QByteArray> &trackRecordTypes();

} // namespace bridgesim
