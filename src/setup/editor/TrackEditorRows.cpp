/*
 * Turns the track model into grid text and takes edited section text back into the model.
 * Distances pass through miles: a value is brought to miles, then divided by the miles in one
 * shown unit, and typed text goes the opposite way. Saving takes two steps in a fixed order:
 * ApplySectionRows first creates or updates sections by name, then ApplySectionKinds walks the
 * resulting list and sets kinds, so a section added by the first step gets its letters in the
 * second.
 */
#include "setup/editor/TrackEditorRows.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"

namespace {

constexpr int Precision = 7;

int decimalsOf(DistanceUnit unit)
{
    switch (unit) {
    case DistanceUnit::Metres:
        return 4;
    case DistanceUnit::Inches:
        return 0;
    case DistanceUnit::Miles:
        break;
    }
    return 6;
}

// Divide miles by this to show them, multiply typed text by it to read them: half a mile in metres
// is 0.5 / (1 / MetresPerMile).
double milesPerUnit(DistanceUnit unit)
{
    switch (unit) {
    case DistanceUnit::Metres:
        return 1 / MetresPerMile;
    case DistanceUnit::Inches:
        return 1 / InchesPerMile;
    case DistanceUnit::Miles:
        break;
    }
    return 1;
}

QString yes(const QString &type, QChar letter)
{
    return type.contains(letter) ? QStringLiteral("Y") : QString();
}

// Only a capital "Y" counts; "y", "X" or a cell beyond the end of a short row is a no.
bool isYes(const QStringList &row, int column)
{
    return column < row.size() && row[column] == u"Y";
}

QString cell(const QStringList &row, int column)
{
    return column < row.size() ? row[column] : QString();
}

} // namespace

// The titles must stay in the order of TimelineColumn, because cells are addressed by that enum.
QStringList TimelineTitles()
{
    return {QStringLiteral("TL"), QStringLiteral("Distance"), QStringLiteral("Track"), QStringLiteral("Pit"),
            QStringLiteral("Active")};
}

QStringList SectionTitles()
{
    return {QStringLiteral("SEC"), QStringLiteral("ALIAS"),  QStringLiteral("START"),
            QStringLiteral("END"), QStringLiteral("Length"), QStringLiteral("MinTime"),
            QStringLiteral("PHY"), QStringLiteral("LOG"),    QStringLiteral("SPD"),
            QStringLiteral("PIT"), QStringLiteral("INT"),    QStringLiteral("CUS")};
}

QString DistanceText(double metres, DistanceUnit unit)
{
    return FormatFixed(metres / MetresPerMile / milesPerUnit(unit), Precision, decimalsOf(unit));
}

QString LengthText(double miles, DistanceUnit unit)
{
    return FormatFixed(miles / milesPerUnit(unit), Precision, decimalsOf(unit));
}

std::optional<double> MetresFromText(const QString &text, DistanceUnit unit)
{
    const std::optional<double> value = ReadDecimal(text);
    if (!value)
        return std::nullopt;
    // Metres are returned as typed, which spares them the rounding of a trip through miles.
    return unit == DistanceUnit::Metres ? *value : *value * milesPerUnit(unit) * MetresPerMile;
}

std::optional<double> MilesFromText(const QString &text, DistanceUnit unit)
{
    const std::optional<double> value = ReadDecimal(text);
    if (!value)
        return std::nullopt;
    return *value * milesPerUnit(unit);
}

GridRows TimelineRows(const TTrackData &track, DistanceUnit unit, bool hideDisabled)
{
    GridRows rows;
    for (const TTimeLine &line : track.TimeLines) {
        if (hideDisabled && !line.Active)
            continue;
        // A line without a name is listed by its loop name, so its label cell is not blank when
        // that name is set.
        rows.append({line.Name.isEmpty() ? line.PommetLoopName : line.Name,
                     DistanceText(line.LapDistance, unit), line.TrackLine,
                     line.Pit ? QStringLiteral("Y") : QStringLiteral("N"),
                     line.Active ? QStringLiteral("Y") : QStringLiteral("X")});
    }
    return rows;
}

GridRows SectionRows(TTrackData &track, DistanceUnit unit, bool hideDisabled, int ticksPerMs)
{
    // SectionDefaults is read below with the section's own index, so it must be at least as long
    // as the list; it is never shortened here.
    if (SectionDefaults.size() < track.SectionList.size())
        SectionDefaults.setLength(track.SectionList.size());
    // A tick rate of zero or less counts as 1 per millisecond, which avoids a division by zero. At
    // 10 ticks per millisecond, 52500 ticks are 52500 / 10000 = 5.25 seconds.
    const double ticksPerSecond = 1000.0 * (ticksPerMs > 0 ? ticksPerMs : 1);
    GridRows rows;
    for (qsizetype i = 0; i < track.SectionList.size(); ++i) {
        TSectionData &section = track.SectionList[i];
        if (section.Name == u"STOPTIME" || (hideDisabled && !section.Active))
            continue;
        if (section.Alias.isEmpty())
            section.Alias = section.Name;
        const QString &type = section.Type;
        rows.append({section.Name, section.Alias, section.Start, section.End,
                     LengthText(section.Length, unit),
                     FormatFixed(SectionDefaults[i].SectionTime / ticksPerSecond, 15, 4), yes(type, u'S'),
                     yes(type, u'L'), yes(type, u'T'), yes(type, u'P'), yes(type, u'I'), yes(type, u'C')});
    }
    return rows;
}

QString SectionTypeFromRow(const QStringList &row)
{
    QString type;
    // Physical wins over logical: a row with "Y" under PHY, LOG and INT gives "SI".
    if (isYes(row, SectionPhysical))
        type = QStringLiteral("S");
    else if (isYes(row, SectionLogical))
        type = QStringLiteral("L");
    const std::pair<int, QChar> further[] = {
        {SectionSpeedTrap, u'T'}, {SectionPitLane, u'P'}, {SectionIntermediate, u'I'}, {SectionCustom, u'C'}};
    for (const auto &[column, letter] : further)
        if (isYes(row, column))
            type += letter;
    return type;
}

// Rows are changed as well as the model: short ones are padded to full width and empty aliases
// filled, and the caller copies those aliases back to the grid. MinTime is shown only and is not
// read.
void ApplySectionRows(TTrackData &track, GridRows &rows, DistanceUnit unit)
{
    for (QStringList &row : rows) {
        const QString name = cell(row, SectionName);
        // The blank row that an empty grid still holds ends up here and adds no section.
        if (name.isEmpty())
            continue;
        int index = FindSection(track, name);
        if (index < 0) {
            track.SectionList.append(TSectionData{});
            index = int(track.SectionList.size() - 1);
        }
        // The reference is taken after the append, since growing the list may move its elements.
        TSectionData &section = track.SectionList[index];
        section.Name = name;
        while (row.size() < SectionColumnCount)
            row.append(QString());
        if (row[SectionAlias].isEmpty())
            row[SectionAlias] = name;
        section.Alias = row[SectionAlias];
        // An emptied cell keeps the old label, so START and END can be replaced but not cleared
        // from the grid.
        if (!row[SectionStart].isEmpty())
            section.Start = row[SectionStart];
        if (!row[SectionEnd].isEmpty())
            section.End = row[SectionEnd];
        if (const std::optional<double> miles = MilesFromText(row[SectionLength], unit))
            section.Length = *miles;
    }
}

void ApplySectionKinds(TTrackData &track, const GridRows &rows)
{
    for (TSectionData &section : track.SectionList) {
        const QStringList *found = nullptr;
        for (const QStringList &row : rows)
            if (cell(row, SectionName).compare(section.Name, Qt::CaseInsensitive) == 0) {
                // With duplicate names the first row decides.
                found = &row;
                break;
            }
        // A section hidden by "Hide Disabled" keeps its kinds: only STOPTIME is never listed for them.
        if (found) {
            section.Alias = cell(*found, SectionAlias);
            section.Type = SectionTypeFromRow(*found);
        } else if (section.Name == u"STOPTIME") {
            section.Type.clear();
        }
        section.StartDistance = -1.0;
        section.LapDistance = -1.0;
    }
}

QString FramedTowList(const QString &text)
{
    QString list = text;
    if (list.isEmpty())
        return list;
    // Each end is checked by itself, so ",SF" gains only the closing comma and a list already
    // framed is unchanged.
    if (!list.startsWith(u','))
        list.prepend(u',');
    if (!list.endsWith(u','))
        list.append(u',');
    return list;
}
