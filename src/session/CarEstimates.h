#pragma once

#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"

#include <QList>
#include <QString>

// Where the track map last put a car between its line crossings. Kept beside the competitor records (one
// entry per entry of the display list, never written to a file), so every map window advances the same
// estimate whichever one refreshes.
//
// Other names met for these fields: LastCrossingElapsed = LastLineTime; LastTimeLine =
// Telemetry.LastTimeLineIndex; LastLineElapsed = Telemetry.LastCrossingTime; SessionClock = ElapsedSeconds;
// SessionType = RunType; IsOval = Oval; LastLapTime = LapTime.
struct TCarEstimate
{
    // Integrated lap distance, metres.
    double EstimatedLapDistance = 0.0;
    // Date-time of the last advance; 0 = never advanced.
    double EstimateTime = 0.0;
    // Where the marker is drawn, metres: the estimate held behind the car ahead.
    double DisplayLapDistance = 0.0;
    // Ticks behind the linear map's reference car.
    int32_t GapToReference = 0;
    // The car may pass around the field under caution; nothing in the model sets it yet.
    bool PassAroundEligible = false;
    // Date-time of the last "GPS position off map" line for the car.
    double GPSOffMapLogTime = 0.0;

    // What the entry was started from: a new car, crossing or section starts it again.
    QString CarNumber;
    double LastCrossingAt = 0.0;
    int32_t CurrentSection = -1;
};

class CarEstimates
{
public:
    // The entry of competitor `index` of the display list. A different car at that index, a new crossing
    // or a new section restarts it at the start of the car's section, timed from the crossing: the reset a
    // crossing makes, without the crossing handler knowing about maps.
    TCarEstimate &of(qsizetype index, const TCompetitorInfo &car);
    // A switch between the live and the replay view drops every entry: the lists hold other cars.
    void followView(bool replay);
    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }

private:
    QList<TCarEstimate> m_entries;
    bool m_replay = false;
};

// The estimates of the display list that every map window shares.
CarEstimates &DisplayCarEstimates();

// "Unstick Cars": forgets the latest crossing time of every car and every timeline, so the gap reference
// of each line and the slow-in-section test start afresh.
void UnstickCars(ArrayOfCompetitors &cars, TTrackData &track);
