#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

struct TCompetitorInfo;

// What the qualifying and overall results messages share: the status codes, the gap texts, the driver and
// off-track fields, and the three order lists they place a car in.

// Index of the competitor whose qualifying attempt is running (status "Qualifying"); -1 = none.
extern int QualifyingCarIndex;

// Positions the two messages may give; a larger one ends the message before any list grows.
inline constexpr int MaxFeedPosition = 10000;

// The status code of a status field of one to four characters, read by protocol; -1 for any other text.
int QualifyingStatusCode(const QByteArray &field, bool decimal);

// Sets the car's QStatus: the field's text for code -1, else the text of the code, and first the session's
// laps of a qualifying run (2 for the multi-lap codes, else 1).
void ApplyQualifyingStatus(TCompetitorInfo &car, int index, int code, const QString &field);

// The behind-leader and behind-preceding texts, re-written with the results grid's decimals when those
// differ from the session's.
void SetQualifyingGapTexts(TCompetitorInfo &car, const QString &behindLeader, const QString &behindPreceding);

// Slot Rank of ResultsOrder and slot QualifyingPosition of QualifyingOrder and BestTimeOrder (with the
// qualifying laps as value) take the car; each list is lengthened as needed, never cleared here.
void PlaceInQualifyingOrders(int index);

// A position field: by protocol, within 0 .. MaxFeedPosition; FeedFieldError otherwise.
int FeedPosition(const QByteArray &field, bool decimal);

// An optional number field: `value` takes it when present and readable, and stays as it was otherwise.
void ReadOptionalNumber(const QByteArray &field, bool hexadecimal, int32_t &value);

// The driver's first and last name (and the full name made of them), while the car has neither yet.
void TakeDriverNames(TCompetitorInfo &car, const QByteArray &firstName, const QByteArray &lastName);

// The off-track flag field ("1" = off); an active car that is off takes the status "Off-Track".
void TakeOffTrack(TCompetitorInfo &car, const QByteArray &field);
