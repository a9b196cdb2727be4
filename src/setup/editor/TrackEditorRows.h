#pragma once

#include "session/TrackRecords.h"

#include <QList>
#include <QStringList>
#include <optional>

// The Track Editor page's two grids as text: the track model shown in a chosen unit, and the section grid
// read back into the model on Save. Distances are held in metres, section lengths in miles.

enum class DistanceUnit { Metres = 0, Inches = 1, Miles = 2 };

enum TimelineColumn {
    TimelineLabel,
    TimelineDistance,
    TimelineTrack,
    TimelinePit,
    TimelineActive,
    TimelineColumnCount
};
enum SectionColumn {
    SectionName,
    SectionAlias,
    SectionStart,
    SectionEnd,
    SectionLength,
    SectionMinTime,
    SectionPhysical,
    SectionLogical,
    SectionSpeedTrap,
    SectionPitLane,
    SectionIntermediate,
    SectionCustom,
    SectionColumnCount
};

using GridRows = QList<QStringList>; // data rows, without the title row

QStringList TimelineTitles();
QStringList SectionTitles();

// A lap distance (metres) and a section length (miles) as the grids show them in the unit.
QString DistanceText(double metres, DistanceUnit unit);
QString LengthText(double miles, DistanceUnit unit);
// Typed text in the unit back to metres or miles; none when it is no number.
std::optional<double> MetresFromText(const QString &text, DistanceUnit unit);
std::optional<double> MilesFromText(const QString &text, DistanceUnit unit);

// One row per timeline in list order; with hideDisabled an inactive timeline is left out.
GridRows TimelineRows(const TTrackData &track, DistanceUnit unit, bool hideDisabled);
// One row per section in list order except STOPTIME (and, with hideDisabled, inactive sections). An empty
// alias takes the section's name in the model; SectionDefaults grows to the section list for the minimum
// times.
GridRows SectionRows(TTrackData &track, DistanceUnit unit, bool hideDisabled, int ticksPerMs);

// The kind letters a row's six kind cells give: "S" or else "L", then "T", "P", "I", "C" for each "Y".
QString SectionTypeFromRow(const QStringList &row);

// Save, first half: each row with a name updates its section, found by name, or appends one; an empty
// ALIAS cell takes the name (in the row too); START, END and Length only when typed.
void ApplySectionRows(TTrackData &track, GridRows &rows, DistanceUnit unit);
// Save, second half: every section's kinds and alias from its row (found by name, any case); STOPTIME,
// never listed, keeps no kind, while a section left out as inactive keeps its own. The lap distances are
// left for the rebuild (-1).
void ApplySectionKinds(TTrackData &track, const GridRows &rows);

// A tow timeline list with every label between commas: "SF,T1" gives ",SF,T1,"; empty stays empty.
QString FramedTowList(const QString &text);
