#pragma once

#include "maps/cars/CarMarkerDecider.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <functional>

// How the linear gap map draws one car: shape, size, fill, outline, flash and number colour by the car's role
// (team car, followed car, leader, pit lane), its tyres, push-to-pass, the qualifying projections of "Fast 6
// Colors", slow traffic and a car slow in its section. The track map's colour helpers decide the shared
// rules.

struct GapMarkerInput
{
    QString sessionType; // of the display view
    QString trackStatus;
    QString liveSessionType;
    QString liveTrackStatus;
    QString series;
    double sessionClock = 0; // seconds, of the display view
    int64_t startTime = 0;   // ticks; 0 = not known
    int ticksPerMs = 1;
    bool oval = false;
    double lapMetres = 0;
    OutLapTrack outLap;
    QString teamCarNumber;
    QString followedCars;
    const TLapTimes *referenceLap = nullptr;
    const TLapTimes *idealLap = nullptr;
    double now = 0; // the computer's date-time, for the age of telemetry
    int ms = 0;     // the millisecond of the wall clock
    int flashrate = 300;
    double slowThreshold = 1.5;
    int carAlpha = 200;
    int textHeight = 13; // of the car number
    // The team car, highlight, pit, default, tyre, pass-around, leader, slow and Fast 6 colours.
    MarkerColours colours;
    std::function<bool(const QString &)> checked = [](const QString &) { return false; };
};

struct GapMarkerStyle
{
    MarkerShape shape = MarkerShape::Circle;
    int size = 0; // radius
    QColor fill;
    QColor outline;
    bool flash = false;       // the leader's caution flash: 2 px larger, blinking outline
    bool wideOutline = false; // the second, wider outline of tyres and pass-around cars
    TColor number = clBlack;
    QRect hit;
    bool numberShown = false; // the centre lies on the bitmap
};

// The flash phase: the first 2 x flashrate milliseconds of each second.
bool GapFlashPhase(int ms, int flashrate);

GapMarkerStyle StyleGapMarker(const TCompetitorInfo &car, bool passAroundEligible, double lapDistance,
                              QPoint at, QSize bitmap, const GapMarkerInput &input);
