#pragma once

// Kilometres per statute mile: tracks are measured in miles, and metric sessions show kilometres.
inline constexpr double KmPerMile = 1.609344;
