#pragma once

#include <QString>
#include <optional>

// The fuel boxes of the editor's "Pit Stops" tab and the pre-race calculator behind its "Calc" button. The
// model's units are miles, US gallons and mpg; metric boxes show km, litres and L/100 km. Times are 64-bit
// ticks, so a long race at ten ticks a millisecond cannot overflow.

// What Calc works with: economy G and Y (mpg), tank C (gallons), lap length L (miles), pace laps P, race
// duration D, green and yellow lap times GL and YL and the time a stop costs PT (ticks), race laps N and
// expected caution laps YN.
struct PreRaceInputs
{
    double green = 0;
    double yellow = 0;
    double capacity = 0;
    double trackLength = 0;
    int paceLaps = 0;
    qint64 duration = 0;
    qint64 greenLapTime = 0;
    qint64 yellowLapTime = 0;
    int raceLaps = 0;
    int cautionLaps = 0;
    qint64 pitTime = 0;
    int ticksPerMs = 1;
};

// Tanks beyond the first for g green laps and y caution laps, the pace laps run at caution economy.
double Stops(const PreRaceInputs &in, double g, double y);
// Time of g green and y caution laps and Ceil(s) stops, in ticks.
qint64 Time(const PreRaceInputs &in, qint64 g, qint64 y, double s);

// The texts of the tab's boxes Calc and the validation read and write.
struct PreRaceBoxes
{
    QString green;          // edtFuelEconomy_G
    QString yellow;         // edtFuelEconomy_Y
    QString perLapGreen;    // edtPerLap_G
    QString perLapYellow;   // edtPerLap_Y
    QString perTankGreen;   // edtPerTank_G
    QString perTankYellow;  // edtPerTank_Y
    QString capacity;       // edtCapacity
    QString trackLength;    // edtFuelEconomyTrackLength
    QString totalLaps;      // edtTotalLaps
    QString paceLaps;       // edtPaceLaps
    QString raceDuration;   // edtRaceDuration
    QString greenLapTime;   // edtGreenLapTime
    QString yellowLapTime;  // edtYellowLapTime
    QString yellowLaps;     // edtYellowLaps
    QString pitTime;        // edtPitTime
    QString stopsRequired;  // txtStopsRequired
    QString etaGreen;       // labETAGreen
    QString etaYellow;      // labETAYellow
    QString lapsWithYellow; // labTotalLapswYellow
};

// The session and global values the boxes stand for.
struct PreRaceSession
{
    double trackLength = 0; // miles
    int scheduledLaps = 0;
    int paceLaps = 0;
    double fuelCapacity = 0; // gallons
    qint64 pitStopTime = 0;  // ticks
    bool metric = false;
    int ticksPerMs = 1;
};

// What a validation or Calc leaves: the boxes and session values to apply (unchanged where the step ended
// early), the message to show when it ended early, and the box the focus goes to.
struct PreRaceOutcome
{
    PreRaceBoxes boxes;
    PreRaceSession session;
    QString message;
    QString focus;     // control name; empty for none
    bool save = false; // a validation that ran through ends with the fuel economy table's Save
};

// Leaving one of the fuel boxes (`sender` is its control name): the economy in all its forms, the track
// length, race and pace laps and tank in step with the boxes, and the running stops estimate. `changed`:
// the user typed into the box, so a per-lap or per-tank entry turns into the economy.
PreRaceOutcome ValidateField(const QString &sender, const PreRaceBoxes &boxes, bool changed,
                             const PreRaceSession &session);

// "Calc": asks through Dialogs for what is missing, then plans the race: its laps, stops and finish times
// with and without the caution laps. The green-only estimate repeats at most 50 times.
PreRaceOutcome CalculatePreRace(const PreRaceBoxes &boxes, const PreRaceSession &session);
