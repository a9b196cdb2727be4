#pragma once

// Kilometres per statute mile: tracks are measured in miles, and metric sessions show kilometres.
inline constexpr double KmPerMile = 1.609344;
// Inches per statute mile: the timing feed gives line distances in inches.
inline constexpr double InchesPerMile = 63360.0;
// Metres per statute mile: track distances and lap positions are kept in metres.
inline constexpr double MetresPerMile = 1609.344;

// Litres per 100 km = this / miles per US gallon, and back: how metric sessions show fuel economy.
inline constexpr double MpgToLitresPer100Km = 235.21458432752723;
