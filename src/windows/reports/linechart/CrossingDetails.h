#pragma once

#include "session/LapRecords.h"

#include <QString>

// The nine labels of the line chart's details panel for the selected crossing.
struct CrossingDetails
{
    QString number;     // labNr
    QString driver;     // labDriver
    QString lap;        // labLap: the crossing's lap and line, or "[slot]" when it is not held
    QString elapsed;    // labElapsedTime
    QString timeOfDay;  // labTOD
    QString carInFront; // labCarInFront: "# " and the car that crossed the line before
    QString gapBehind;  // labGapBehind: "-" and the time to it
    QString carBehind;  // labCarBehind: "# " and the car that crossed next
    QString gapLead;    // labGapLead: "+" and the time to it

    bool operator==(const CrossingDetails &) const = default;
};

// The panel for the crossing cell at index `index` of list (slot, line) whose text is `cellText`. The car
// in front of a slot's first crossing is the previous slot's last at that line, the car behind its last the
// next slot's first. An empty cell blanks the panel; a car the session does not know keeps the previous
// number and driver.
CrossingDetails DetailsOfCrossing(const QString &cellText, qsizetype slot, qsizetype line, qsizetype index,
                                  const CrossingDetails &previous, const DynArray<TLapDetails> &laps);
