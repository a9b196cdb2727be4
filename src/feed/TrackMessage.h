#pragma once

#include "session/TrackRecords.h"

#include <QByteArray>

// A track message read whole, before the track takes it: a malformed one is refused without touching the
// track in place.
struct TrackMessageContent
{
    QString sessionCode;
    // Name, venue, oval mark, length (miles), and the sections in message order with their kinds and
    // distances; no timelines.
    TTrackData track;
    DynArray<TSectionData> speedTraps; // "T" copies of the speed-trap sections
    bool hasPitLane = false;           // a section is named PitLaneSectionName
    QString pitInTimeline;
    QString pitOutTimeline;
    bool sectionAtControlLine = false; // a section starts or ends at the present control lines
};

// Reads a `$T` message (the kind rules look up PitLaneSectionName and the control lines of Track). Throws
// FeedFieldError for a malformed length or section count, or a count beyond any circuit's.
TrackMessageContent ReadTrackMessage(const QByteArray &text);
