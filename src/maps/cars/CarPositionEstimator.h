#pragma once

#include "session/CarEstimates.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

class Clock;

// The map options the estimate reads.
struct EstimatorOptions
{
    bool Spacing = false;           // "Spacing": keep a gap between consecutive markers
    bool SideBySide = false;        // "Side By Side": a third of the automatic gap
    bool FreeFlow = false;          // "Free Flow": under green a faster car passes the one ahead
    bool TelemetryCarSpeed = false; // "Telemetry Car Speed": fresh telemetry speed always wins
    bool HidePitCars = false;
    bool PitEntryOrder = false;
};

// Everything an estimate reads besides the car: the track and session of the display view, the reference
// laps, the pit lines, the window's settings and how its outline and fonts measure.
struct CarPositionInput
{
    const TTrackData *track = nullptr;
    const TLapTimes *referenceLap = nullptr;
    const TLapTimes *idealLap = nullptr;
    const TSessionInfo *session = nullptr;
    int TicksPerMs = 1;
    bool replay = false;
    int PitLaneStartIndex = -1; // timeline of the pit-in line
    int PitLaneEndIndex = -1;   // timeline of the pit-out line
    int PitEntryPointIndex = -1;
    QString PitInTimeline = QStringLiteral("PI");
    QString PitLaneSectionName = QStringLiteral("L2");
    qsizetype PitLaneOrderLength = 0; // slot 0 counted

    double CautionSpeed = 50;       // mph
    double MinSpacing = 0;          // metres; 5 or less: the width of "XX"
    double PlaybackSpeed = 1.0;     // the window's time factor
    double GPSSpeedThreshold = 0;   // mph
    double MapScale = 1;            // pixels per metre
    qsizetype ScreenPointCount = 0; // outline points on the screen: the lap spans 0 .. count - 1 metres
    qsizetype PitPointCount = 0;
    qsizetype TrackMapPointCount = 0;
    int WidthXX = 0;  // pixels of "XX" in the car font
    int WidthXXX = 0; // pixels of "XXX"
    EstimatorOptions options;
};

// Moves every car round the outline between its line crossings: at racing pace from its own, the
// reference or the ideal section times, at caution speed otherwise, held at the end of its section until it
// crosses the next line, and never drawn ahead of the car in front of it on track.
class CarPositionEstimator
{
public:
    CarPositionEstimator(const CarPositionInput &input, const Clock &clock);

    // Advances and bounds the car's estimate and sets where it is drawn; returns the distance that limits
    // the next car (normally where this one is drawn). `limit` 0 or less: no limit.
    double estimate(TCompetitorInfo &car, TCarEstimate &estimate, double limit) const;
    // The estimates of slots 1 .. high of an order list of `cars`, each held behind the one before.
    void AssignCarPositions(const TArrayOfScoreboard &order, qsizetype high, ArrayOfCompetitors &cars,
                            CarEstimates &estimates) const;

    // The speed the car is expected to run at in its section, metres per millisecond.
    double expectedSpeed(const TCompetitorInfo &car) const;
    // Racing pace applies: the flag is green (or C, G, K, W straight after green), or oval qualifying.
    bool greenRunning(const TCompetitorInfo &car) const;
    // The outline's lap length in metres.
    double outlineLength() const { return double(m_input.ScreenPointCount - 1); }

private:
    double replayEstimate(const TCompetitorInfo &car, TCarEstimate &estimate) const;
    double sectionMetres(int section) const;
    double trackMetres() const;
    double cautionSpeed() const;

    CarPositionInput m_input;
    double m_now;
};

// The car's most recent time through `section`, ticks: this lap's when it has passed the section already,
// else the lap before's; 0 for none.
int64_t LastSectionTime(const TCompetitorInfo &car, int section);
