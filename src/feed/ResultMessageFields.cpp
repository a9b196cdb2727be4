/*
 * Copies the entrant and points fields into a car, with the points read strictly in one function
 * and leniently in the other.
 */
#include "feed/ResultMessageFields.h"

#include "feed/FeedText.h"
#include "feed/QualifyingStandings.h"
#include "feed/TTimeGear.h"
#include "session/CompetitorInfo.h"

void TakeEntrantFields(TCompetitorInfo &car, std::span<const QByteArray> fields, bool hexadecimal)
{
    car.Class = fromFeedText(fields[ResultField::Class]);
    car.Rookie = fields[ResultField::Licence] == "Rookie";
    car.TeamName = fromFeedText(fields[ResultField::Team]);
    // Read before the names, so a throw here leaves class, rookie and team changed but the names
    // untouched.
    car.Points = TTimeGear::FieldToInt(fields[ResultField::DriverPoints], hexadecimal);
    TakeDriverNames(car, fields[ResultField::FirstName], fields[ResultField::LastName]);
}

// DriverPoints comes from the same field as Points, but here an empty or unreadable field keeps
// the car's old value.
void ReadPointFields(TCompetitorInfo &car, std::span<const QByteArray> fields, bool hexadecimal)
{
    ReadOptionalNumber(fields[ResultField::DriverPoints], hexadecimal, car.DriverPoints);
    ReadOptionalNumber(fields[ResultField::EntrantPoints], hexadecimal, car.EntrantPoints);
    ReadOptionalNumber(fields[ResultField::ChassisPoints], hexadecimal, car.ChassisPoints);
    ReadOptionalNumber(fields[ResultField::EnginePoints], hexadecimal, car.EnginePoints);
}
