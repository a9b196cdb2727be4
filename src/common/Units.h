#pragma once

// Kilometres per statute mile: tracks are measured in miles, and metric sessions show kilometres.
inline constexpr double KmPerMile = 1.609344;

// Litres per 100 km = this / miles per US gallon, and back: how metric sessions show fuel economy.
inline constexpr double MpgToLitresPer100Km = 235.21458432752723;
