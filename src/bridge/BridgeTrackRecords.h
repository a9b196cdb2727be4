#pragma once

#include <QString>
#include <atomic>
#include <functional>

class BridgeDispatcher;
class RecordContext;
class TJsonObject;

// The race information system's description of the circuit: Track, Loop, Segment, Section, Sequence,
// TrackIndex and TrackSolution records, each kept as the latest row of its bridge table (the input of the
// track build). A Track record sets the track model's identity and length, a Loop its timeline, a Section
// its section and SessionInfo row, and an active TrackSolution has the track model built again.
class BridgeTrackRecords
{
public:
    // `defineTrack` runs on the main thread after an active TrackSolution record.
    void install(BridgeDispatcher &dispatcher, std::function<void()> defineTrack);

    void ProcessTrack(RecordContext &context, QStringView json);
    void ProcessLoop(RecordContext &context, QStringView json);
    void ProcessSegment(RecordContext &context, QStringView json);
    void ProcessSection(RecordContext &context, QStringView json);
    void ProcessSequence(RecordContext &context, QStringView json);
    void ProcessTrackIndex(RecordContext &context, QStringView json);
    void ProcessTrackSolution(RecordContext &context, QStringView json);

private:
    // The track id the Loop, Section and Sequence rows carry: that of the last Track record applied, else
    // the model's.
    qint64 trackId(RecordContext &context) const;

    std::function<void()> m_defineTrack;
    std::atomic<qint64> m_trackId = -1;
};
