#pragma once

// The team car is the first car of FollowedCars: TeamCarIndex and the TeamCar copy follow the list.

// Looks the list's first car up: found, TeamCarIndex is its index and TeamCar a copy of its record; an empty
// list clears both. A first car that is not in the session sets TeamCarIndex to -1 and, unless
// keepMissingTeamCar, clears TeamCar's number (the record itself stays for the windows that still show it).
void ApplyFollowedCars(bool keepMissingTeamCar);
