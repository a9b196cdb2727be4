#include "interchange/csvimport/ImportRestorePoint.h"

#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"

#include <QBuffer>

bool ImportRestorePoint::capture(QString *error)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (!SaveSessionSnapshot(stream, error))
        return false;
    stream.seek(0);
    QString reason;
    if (!DecodeSessionSnapshot(stream, m_snapshot, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    m_sessionValues = LiveSessionInfo.Values.copy();
    m_theoreticalBestLap = TheoreticalBestLap;
    m_theoreticalBestLap.Sections = TheoreticalBestLap.Sections.copy();
    m_theoreticalBestLap.Crossings = TheoreticalBestLap.Crossings.copy();
    m_pitLaneSectionName = PitLaneSectionName;
    m_pitInTimeline = PitInTimeline;
    m_pitOutTimeline = PitOutTimeline;
    return true;
}

void ImportRestorePoint::restore()
{
    Track = m_snapshot.Track;
    LiveSessionInfo = m_snapshot.SessionInfo;
    LiveSessionInfo.Values = m_sessionValues;
    LiveCompetitors = m_snapshot.Competitors;
    // The copy carries each car's laps in time order as records; the live model keeps only that order.
    for (TCompetitorInfo &c : LiveCompetitors) {
        c.LapsByTime.clear();
        c.TimeOrder.rebuild(c.LapList);
    }
    TheoreticalBestLap = m_theoreticalBestLap;
    PitLaneSectionName = m_pitLaneSectionName;
    PitInTimeline = m_pitInTimeline;
    PitOutTimeline = m_pitOutTimeline;
}
