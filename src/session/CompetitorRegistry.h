#pragma once

#include "session/CompetitorInfo.h"

#include <QString>
#include <QtGlobal>
#include <span>

// LiveCompetitors is found by car number: the text exactly as the feed gave it (case-sensitive, not
// trimmed). One number can have two entries when two transponders report it.

// Index in LiveCompetitors of the last entry whose Number equals Number and that passes every filter of 0
// or more: ClassFilter (a class that is set and differs fails), TransponderFilter (a TransponderID that is
// not -1 and differs fails) and QualifyingFilter (a positive QualID that differs fails). When none matches
// and AddIfMissing is set, a new entry is appended with TransponderID = TransponderFilter and, unless the
// number is "PPS", its per-car settings (colours, picture, fuel economy, practice time, points); with
// ReloadSettings a found entry loads them again. -1 for a blank Number, or when nothing matches and
// nothing is added.
qint32 FindCompetitor(const QString &Number, qint32 ClassFilter = -1, bool AddIfMissing = false,
                      qint32 TransponderFilter = -1, qint32 QualifyingFilter = -1,
                      bool ReloadSettings = false);
// The class filter comes second: an add flag in its place would silently filter by class 0 or 1.
template <class... Rest>
qint32 FindCompetitor(const QString &Number, bool AddIfMissing, Rest... rest) = delete;

// Every entry with that Number that passes the filters (as FindCompetitor, but a negative TransponderID
// passes any transponder), in ascending order: the first ones go into Indices, up to its size; the result
// is the number of matches, which may be larger.
qint32 FindCompetitors(const QString &Number, std::span<qint32> Indices, qint32 ClassFilter = -1,
                       qint32 TransponderFilter = -1, qint32 QualifyingFilter = -1);

// Index in the car's TeamDrivers of the driver with that DisplayName (exact); a new name is appended.
qint32 FindTeamDriver(TCompetitorInfo &Competitor, const QString &DisplayName);
// The same index without adding: -1 for a name the list does not hold (readers that only draw use this).
qint32 TeamDriverIndex(const TCompetitorInfo &Competitor, const QString &DisplayName);

// Loads the car's own settings from the data folder: colours and chart style, picture, fuel economy
// (and the session's PaceLaps while it is 0), practice time and championship points.
void LoadCompetitorSettings(TCompetitorInfo &car);
