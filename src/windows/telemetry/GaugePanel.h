#pragma once

#include "common/Colors.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QRect>
#include <QString>
#include <optional>

// What a telemetry gauge window shows, as functions of the live model: the car it follows, the colours of
// its dials and of the window, the readings and the layout. The window only applies them.

// The fields of a car that a gauge window reads, copied at each refresh.
struct TelemCar
{
    QString Number;
    QString FirstName;
    QString LastName;
    QString Driver;
    QString Status;
    TTelemetryData Telemetry;
};
TelemCar TelemCarOf(const TCompetitorInfo &car);

// The window caption for a car number: "Car #<nr> - <driver>" for a car in the list (also with an empty
// driver), "Car #<nr>" without one.
QString CarCaption(const QString &regNr, const TCompetitorInfo *car);
// The caption once the order picked the car: "Telemetry - Car #<nr> - <driver>", or with the first and
// last name when the driver is empty.
QString AutoSelectCaption(const TCompetitorInfo &car);

// The car an autoswitch window follows: the first car of `order` (from position 1) whose slot names a car
// of `cars` and whose status is exactly "Active". Its index when that car is not `regNr` already; -1 when
// the window keeps its car (the same car, or no car on track).
int AutoSelectCar(const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars, const QString &regNr);

// A dial's face and pen colours.
struct DialColors
{
    TColor background;
    TColor pen;
    bool operator==(const DialColors &) const = default;
};
// By the gauge's accepted reading: a reading on a band's boundary belongs to the lower band.
DialColors SpeedDialColors(double reading);
DialColors RpmDialColors(double reading);

// The colour the window takes for the car's status and the speed reading, or none when it keeps
// `current`. A stopped car on track (below 10) turns it red at every refresh; the other colours are set
// only when the window has another one. The car and gear labels turn white with every colour set.
std::optional<TColor> StatusWindowColor(const QString &status, double speedReading, TColor current);

// The push-to-pass label: "<events>/<remaining>" on lime while push-to-pass is on, the remaining seconds
// on black otherwise.
struct PushToPassLabel
{
    QString text;
    TColor background;
    TColor textColor;
    bool operator==(const PushToPassLabel &) const = default;
};

// One refresh's values for the gauges, rounded to whole numbers (halves to even) where the gauge shows
// one. Speed and RPM go to the dials as they are: the dials refuse values outside their range.
struct GaugeReadings
{
    double speed = 0;
    double rpm = 0;
    int gear = 0;
    int steering = 0; // the needle, -100 ("Left") .. 100 ("Right")
    int throttle = 0;
    int brake = 0;
    PushToPassLabel pushToPass;
};
GaugeReadings GaugeReadingsOf(const TTelemetryData &telemetry);

// Where the controls go in a client area of `width` × `height`, every product truncated; the label fonts
// are half their label's height, in points.
struct GaugePanelLayout
{
    QRect car;
    QRect pushToPass;
    QRect steering;
    QRect throttle;
    QRect brake;
    QRect speed;
    QRect gear;
    QRect rpm;
    int carFont = 0;
    int pushToPassFont = 0;
    int gearFont = 0;
};
GaugePanelLayout GaugeLayout(int width, int height);
// The caption a resized window shows: its outer size, "w:<width> h:<height>".
QString SizeCaption(const QSize &outer);
