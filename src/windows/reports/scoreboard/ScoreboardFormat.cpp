/*
 * Turns the values stored in the scoreboard table into cell texts. ColumnFormat settles a title's
 * field and display rule, and FormatField then applies that rule to one row, taking units,
 * decimals and the speed switch from the pass. An empty text blanks a cell, while no text at all
 * leaves it untouched. Nothing is kept between calls, so a column format must be used with the
 * table layout it was looked up in.
 */
#include "windows/reports/scoreboard/ScoreboardFormat.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "session/CompetitorInfo.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"

namespace {

using Rule = ScoreboardColumnFormat::Rule;

bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *candidate : codes)
        if (code == QString::fromUtf8(candidate))
            return true;
    return false;
}

// Codes match by exact case, except "Gap2Us". The rule also decides how FormatField reads the
// field, so a numeric code left out of these lists falls through to Text and shows its raw stored
// value.
Rule ruleOf(const QString &code)
{
    if (code == u"CK" || code == u"Nr" || code == u"Name")
        return Rule::Text;
    if (code == u"OR" || code == u"QRank")
        return Rule::Rank;
    if (isOneOf(code, {"PTS", "FL", "Laps", "QLaps", "LapsDown", "St", "Led", "P2P", "Pits", "LPit",
                       "OutingLaps", "NTR", "P+", "QAttempt", "QDay", "Imp"}))
        return Rule::Integer;
    if (code == u"P")
        return Rule::Gained;
    if (isOneOf(code, {"FastTime", "LapTime", "Average", "PTime", "± FLT", "± PT", "BestTime", "ThisPit",
                       "LastPit", "GapOnTrack", "GapToNext", "NTFTime", "TowFL", "TowLL"}))
        return Rule::Time;
    if (isOneOf(code,
                {"QWU", "QL1", "QL2", "QL3", "QL4", "QTotal", "Proj.", "Optimal", "QTarget", "QTotal+"}))
        return Rule::TimeOrSpeed;
    if (isOneOf(code, {"Gap", "Gap SPD", "Diff SPD", "Diff"}) ||
        code.compare(u"Gap2Us", Qt::CaseInsensitive) == 0)
        return Rule::Gap;
    if (code == u"ElapsedTime")
        return Rule::Elapsed;
    if (isOneOf(code, {"BestSpeed", "LastSpeed", "Pace", "NTFSpeed", "QSpeed"}))
        return Rule::Speed;
    return Rule::Text;
}

bool gainedPlaces(const TCompetitorInfo *car)
{
    // A smaller rank is better: going from 5 to 3 counts as a gain. A negative elapsed time
    // suppresses the mark.
    return car && car->PrevRank > car->Rank && car->ElapsedTime >= 0;
}

bool isMissingTime(qint64 value)
{
    // Other negative values stay valid, since difference fields can be below zero.
    return value == 0 || value == ScoreboardPass::NoTime || value == -ScoreboardPass::NoTime;
}

QString timeText(qint64 value, const ScoreboardPass &pass)
{
    if (isMissingTime(value))
        return {};
    const double seconds = pass.seconds(double(value));
    return pass.showMinutes ? SecondsToTimeText(seconds, true, pass.decimals)
                            : FormatFixed(seconds, 7, pass.decimals);
}

QString valueText(const QVariant &value)
{
    // QVariant would give a bool in lower case.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

ScoreboardColumnFormat ColumnFormat(const QString &title, const ResultTable &table)
{
    ScoreboardColumnFormat column;
    const QString code = title == u"LD" ? QStringLiteral("LapsDown") : title;
    // Settled before the look-up because the position comes from the cell and not from a table
    // field.
    if (code == u"POS") {
        column.rule = Rule::Position;
        return column;
    }
    column.field = table.fieldIndex(code);
    // The rule is still NoField here, which makes FormatField skip the column.
    if (column.field < 0)
        return column;
    column.rule = ruleOf(code);
    if (code == u"QTotal")
        column.lapsFactor = true;
    return column;
}

std::optional<QString> FormatField(const ScoreboardColumnFormat &column, const ResultTable &table,
                                   const ScoreboardCell &cell, const ScoreboardPass &pass, int topRow)
{
    const QString gained = gainedPlaces(cell.car) ? QStringLiteral("*") : QString();
    switch (column.rule) {
    case Rule::NoField:
        return std::nullopt;
    case Rule::Position:
        // With topRow 11, the board's third row shows 13; a topRow of 0 or less adds nothing.
        return gained + QString::number(cell.position + (topRow > 0 ? topRow - 1 : 0));
    default:
        break;
    }
    // Checked only after the first switch, as the rules handled there have no valid field index to
    // read.
    if (table.isNull(cell.row, column.field))
        return QString();
    const qint64 value = table.integer(cell.row, column.field);
    switch (column.rule) {
    case Rule::Rank:
        return value < ScoreboardPass::NoRank ? QString::number(value) : QString();
    case Rule::Integer:
        return QString::number(value);
    case Rule::Gained:
        return gained + QString::number(value);
    case Rule::Time:
        return timeText(value, pass);
    case Rule::TimeOrSpeed: {
        if (!pass.showAsSpeed)
            return timeText(value, pass);
        if (isMissingTime(value))
            return QString();
        // The speed over a total counts one track length, so it is multiplied by the laps: 4 laps
        // of 2.5 miles in 160 seconds give 56.25 * 4 = 225.
        const qint64 laps = column.lapsFactor ? table.integer(cell.row, table.fieldIndex(u"QLaps")) : 1;
        return FormatFixed(pass.speed(double(value)) * double(laps), 7, 3);
    }
    case Rule::Gap: {
        const QString text = table.text(cell.row, column.field);
        return text == u"0.000" ? QString() : text;
    }
    case Rule::Elapsed:
        // Shown in the minutes form whatever showMinutes says.
        return value > 0 ? SecondsToTimeText(pass.seconds(double(value)), true, pass.decimals) : QString();
    case Rule::Speed: {
        // Read again as a floating-point number, because the integer above cannot hold the
        // fraction.
        const double speed = table.number(cell.row, column.field);
        return speed > 0 ? FormatFixed(speed, 7, pass.decimals) : QString();
    }
    default:
        return valueText(table.value(cell.row, column.field));
    }
}
