#pragma once

#include "session/LapRecords.h"
#include "storage/SessionSnapshot.h"

#include <QByteArray>

// What the report readers change of the live model, copied whole before a report is applied, so that a
// report that fails part way can leave the model as it found it: the session record, the competitors,
// the track, the session's best sections and the pit-lane settings. The model's arrays share their nested
// lists between copies, so the copy goes through the snapshot serializer, which copies every level; it is
// kept as the serializer wrote it, a fraction of the model's own size, and read back only when it is needed.
class ImportRestorePoint
{
public:
    // False, with the reason, when the model could not be copied: nothing may then be applied.
    bool capture(QString *error);
    // Puts the copied values back in place of the live ones; a copy that cannot be read back (which only a
    // fault of the program would make) is logged and leaves the model as it is.
    void restore();

private:
    QByteArray m_model;
    DynArray<TValuePair> m_sessionValues; // the snapshot does not carry them
    TLapTimes m_theoreticalBestLap;
    QString m_pitLaneSectionName;
    QString m_pitInTimeline;
    QString m_pitOutTimeline;
};
