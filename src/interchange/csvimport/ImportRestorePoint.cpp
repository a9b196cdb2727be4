/*
 * Saves the live session's globals before an import and writes them back when it fails. capture()
 * serializes the model into a byte array and copies beside it the values that array lacks;
 * restore() decodes the array and assigns both parts, so it needs a capture() that returned true.
 */
#include "interchange/csvimport/ImportRestorePoint.h"

#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"

#include <QBuffer>

bool ImportRestorePoint::capture(QString *error)
{
    m_model.clear();
    QBuffer stream(&m_model);
    stream.open(QIODevice::WriteOnly);
    if (!SaveSessionSnapshot(stream, error)) {
        // A failed save may leave part of the stream behind, so the buffer is emptied again.
        m_model.clear();
        return false;
    }
    m_sessionValues = LiveSessionInfo.Values.copy();
    m_theoreticalBestLap = TheoreticalBestLap;
    // The plain assignment above still shares these two lists with the live laps; without their
    // own copies, later changes by the import could reach the saved values.
    m_theoreticalBestLap.Sections = TheoreticalBestLap.Sections.copy();
    m_theoreticalBestLap.Crossings = TheoreticalBestLap.Crossings.copy();
    m_pitLaneSectionName = PitLaneSectionName;
    m_pitInTimeline = PitInTimeline;
    m_pitOutTimeline = PitOutTimeline;
    return true;
}

void ImportRestorePoint::restore()
{
    // Decoding goes into a local first, so a failure returns before any global has changed.
    SessionSnapshot snapshot;
    {
        QBuffer stream(&m_model);
        stream.open(QIODevice::ReadOnly);
        QString reason;
        if (!DecodeSessionSnapshot(stream, snapshot, reason)) {
            LogFile().writeError(QStringLiteral("Import restore point"), reason);
            return;
        }
    }
    Track = snapshot.Track;
    LiveSessionInfo = snapshot.SessionInfo;
    // Has to follow the line above, which replaces the whole session record, Values included.
    LiveSessionInfo.Values = m_sessionValues;
    LiveCompetitors = snapshot.Competitors;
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
