/*
 * Decides how a board cell looks without painting anything. DecideScoreboardCell sends row 0 to
 * titleCell; for a data row it finds the car by number, lets paintBackground settle the row's
 * colours and then applies the rule of the column's title. Column rules run after the background
 * and may replace its brush, so the font is made readable last, against the final brush.
 * Everything is read from the paint context and its pass, and nothing is kept between calls.
 */
#include "windows/reports/scoreboard/ScoreboardCellStyle.h"

#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "ui/grid/TireCellColours.h"

#include <cmath>

namespace {

constexpr TColor DarkLime = 0x0000BF00; // lime darkened by a quarter

using Lap = ScoreboardMarkers::Lap;

// Replaces the font only when its brightness is within 51 of the brush's. A brush of 40 with a
// font of 60 turns the font white; a brush of 120 with a font of 100 turns it black.
void contrastFix(CellStyle &style)
{
    const double brush = ColorBrightness(style.brush);
    if (std::abs(ColorBrightness(style.font) - brush) < 51)
        style.font = brush < 50 ? clWhite : clBlack;
}

void readableFont(CellStyle &style)
{
    style.font = ReadableTextColor(style.brush, style.font);
}

// Data rows count from 1, so with rowsToShade = 2 rows 1 and 2 stay plain, 3 and 4 are shaded, 5
// and 6 plain again. The test for a positive count comes first because it guards the division.
bool shadedGroup(const ScoreboardPaintContext &context, int row)
{
    return context.shadeRows && context.rowsToShade > 0 && ((row - 1) / context.rowsToShade) % 2 == 1;
}

// Wraps both the list and the number in commas so that whole entries match: "1" is not found in
// "12,3". The entries must be separated by bare commas, since a blank beside a number would be
// part of the entry.
bool followed(const ScoreboardPaintContext &context, const QString &number)
{
    return !context.followedCars.isEmpty() &&
           QString(u',' + context.followedCars + u',').contains(QString(u',' + number + u','));
}

// The session-code rules of the cars that have made the next qualifying round.
bool qualifyingRuleHolds(const QString &sessionCode, const TCompetitorInfo &car)
{
    const int rank = car.QualifyingPosition;
    const bool bestLap = car.FastTime > 0;
    if (sessionCode == u"VQ01")
        return rank > 0 && rank < 7 && bestLap;
    if (sessionCode == u"VQ02")
        return rank >= 1 && rank <= 12 && bestLap;
    if (sessionCode == u"VQ03")
        return rank >= 1 && rank <= 6 && bestLap;
    // Unlike the three codes above, this one does not ask for a fast lap.
    if (sessionCode == u"VQ04")
        return rank >= 1 && rank <= 6;
    return false;
}

// Applies the colours from weakest to strongest, a later match overwriting an earlier one: row
// shading, qualified car, highlight, team car, the car's own colours, the car on its qualifying
// run. Reordering the steps changes which colour wins.
void paintBackground(CellStyle &style, const ScoreboardPaintContext &context, int row, const QString &number,
                     const TCompetitorInfo *car)
{
    const ScoreboardPass &pass = *context.pass;
    style.brush = shadedGroup(context, row) ? context.shadedRowColor : context.background;
    if (car) {
        // A qualified car still shows the row grouping, through two shades of lime instead of the
        // normal pair.
        if (context.autoDisplayMode && pass.isQualifying() && pass.series == u"Brambo" && !pass.oval &&
            qualifyingRuleHolds(pass.sessionCode, *car))
            style.brush = shadedGroup(context, row) ? clLime : DarkLime;
        // The highlight tests the car's own trimmed number or a star at the start of its first
        // name, whereas the team colour below tests the number exactly as the caller passed it.
        if (followed(context, car->Number.trimmed()) || car->FirstName.startsWith(u'*')) {
            style.brush = context.highlightColor;
            contrastFix(style);
        }
        if (followed(context, number)) {
            style.brush = context.teamCarColor;
            contrastFix(style);
        }
        // A colour other than the default counts as the car's own and brings its pen colour along,
        // so contrastFix is not run here.
        if (car->CarColor != context.defaultCarColor) {
            style.brush = car->CarColor;
            style.font = car->PenColor;
        }
    }
    // Stands outside the car check, so it needs only the matching number, not a car found in the
    // pass.
    if (context.sessionStatus == u"Qualifying" && pass.oval && number == context.qualifyingCarNumber)
        style.brush = clYellow;
}

double seconds(const ScoreboardPass &pass, qint64 time)
{
    return pass.seconds(double(time));
}

// Chooses the mark from the car's last crossing, converted to seconds to compare with context.now.
// A race compares the car with the leader and then checks whether it is overdue; other sessions
// show the mark for the hold time after the crossing.
Lap lapMarker(const ScoreboardPaintContext &context, const TCompetitorInfo &car, bool gained)
{
    const ScoreboardPass &pass = *context.pass;
    const Lap mark = gained ? Lap::GainArrow : Lap::Circle;
    const double crossed = seconds(pass, car.ElapsedTime);
    if (pass.isRace()) {
        const TCompetitorInfo *leader = pass.carAt(pass.displayOrder, 1);
        // The car's last crossing is no earlier than the leader's, so it has crossed since the
        // leader last did. The leader itself passes this test too and therefore never reaches the
        // overdue checks once it has a time.
        if (leader && leader->ElapsedTime > 0 && car.ElapsedTime >= leader->ElapsedTime)
            return mark;
        if (car.ElapsedTime > 0) {
            const double lap = seconds(pass, car.LapTime);
            // The longer delay must be tested first, as it also meets the shorter one. A car that
            // crossed at 100 s with a 60 s lap gets silver after 190 s and black after 220 s.
            if (context.now > crossed + 2 * lap)
                return Lap::BlackSquare;
            if (context.now > crossed + 1.5 * lap)
                return Lap::SilverSquare;
        }
        return Lap::None;
    }
    const double hold = pass.seconds(context.holdTime);
    // Both ends are exclusive: a crossing at 100 s with a hold of 5 s shows the mark after 100 s
    // and before 105 s.
    if (car.ElapsedTime >= 0 && context.now > crossed && context.now < crossed + hold)
        return mark;
    return Lap::None;
}

void positionCell(ScoreboardCellLook &cell, const ScoreboardPaintContext &context, const TCompetitorInfo &car)
{
    // A leading star in the text is a signal for the gain arrow and not part of the position, so
    // it is cut off before display: "*5" shows as "5" with an arrow.
    const bool gained = cell.style.text.startsWith(u'*');
    if (gained)
        cell.style.text.remove(0, 1);
    readableFont(cell.style);
    cell.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cell.markers.lap = lapMarker(context, car, gained);
    cell.markers.lapColor = gained ? GainArrowColor(car.TrackStatus) : LapFlagColor(car.TrackStatus);
    // Upper-cased first, so "In Pit" and "IN PIT" both give the disc.
    cell.markers.pitDisc = car.Status.toUpper() == u"IN PIT";
}

void tireCell(CellStyle &style, const ScoreboardPaintContext &context)
{
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // An empty tire cell keeps the row's background and only gets the alignment.
    if (style.text.isEmpty())
        return;
    const TColor alternate = context.alternateTireColor;
    ColourTireCell(style, {alternate, ReadableTextColor(alternate, clWhite), clBlue, clWhite});
    readableFont(style);
}

void pushToPassCell(CellStyle &style, const TCompetitorInfo &car)
{
    // While active, the text passed in is replaced: event 2 with a PushToPass of 90 reads "2/90",
    // and with no event just "90". An inactive car keeps its text and row colours.
    if (car.OT_Status) {
        style.brush = clLime;
        style.text = car.OT_Event >= 1 ? QStringLiteral("%1/%2").arg(car.OT_Event).arg(car.PushToPass)
                                       : QString::number(car.PushToPass);
        contrastFix(style);
    }
    readableFont(style);
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
}

// Matches the texts by exact case. "Active" takes the board's font colour even on a row that had
// the car's pen colour, and anything other than "Active" or "In Pit" is dimmed to silver, subject
// to the readability step.
void statusCell(CellStyle &style, const ScoreboardPaintContext &context)
{
    if (style.text == u"Active") {
        style.font = context.fontColor;
    } else if (style.text == u"In Pit") {
        style.brush = clRed;
        style.font = clWhite;
    } else {
        style.font = clSilver;
    }
    readableFont(style);
}

// In a race, an active car that lapped faster than the car ahead.
bool fasterThanCarAhead(const ScoreboardPass &pass, const TCompetitorInfo &car)
{
    if (!pass.isRace() || car.Status != u"Active" || !pass.displayOrder)
        return false;
    // Slot 0 of the order holds no ranked car, so its size is one more than the highest rank: size
    // 21 covers ranks 1 to 20. Rank 1 has nobody ahead.
    if (car.Rank <= 1 || car.Rank >= pass.displayOrder->size())
        return false;
    const TCompetitorInfo *ahead = pass.carAt(pass.displayOrder, car.Rank - 1);
    // Both laps must be positive, otherwise a missing time of 0 would count as the faster one.
    return ahead && ahead->LapTime > 0 && car.LapTime > 0 && car.LapTime < ahead->LapTime;
}

ScoreboardCellLook titleCell(const ScoreboardPaintContext &context, const QString &title)
{
    ScoreboardCellLook cell;
    cell.style.text = ScoreboardTitleCaption(title, context.showAsSpeed);
    cell.style.brush = context.titleColor;
    cell.style.font = ReadableTextColor(context.titleColor, context.fontColor);
    cell.style.bold = true;
    cell.style.alignment = Qt::AlignCenter;
    // The "POS" column also answers to the sort key "P", so either title shows the triangle for
    // that order.
    const bool position = title == u"POS";
    if (title == context.sortKey || (position && context.sortKey == u"P"))
        cell.markers.sort = ScoreboardMarkers::Sort::Ascending;
    else if (title + u" DESC" == context.sortKey || (position && context.sortKey == u"P DESC"))
        cell.markers.sort = ScoreboardMarkers::Sort::Descending;
    return cell;
}

} // namespace

QString ScoreboardTitleCaption(const QString &title, bool showAsSpeed)
{
    if (title == u"OR" || title == u"QRank")
        return QStringLiteral("P");
    if (title == u"QLaps")
        return QStringLiteral("NL");
    if (title == u"QTotal" && showAsSpeed)
        return QStringLiteral("Avg. SPD");
    return title;
}

TColor LapFlagColor(const QString &flag)
{
    if (flag == u"C" || flag == u"K")
        return clBlack;
    if (flag == u"R")
        return clRed;
    if (flag == u"U")
        return clWhite;
    if (flag == u"Y")
        return clYellow;
    return clLime;
}

// Differs from the circle's colour only for "K", where the arrow is lime instead of black.
TColor GainArrowColor(const QString &flag)
{
    return flag == u"K" ? clLime : LapFlagColor(flag);
}

ScoreboardCellLook DecideScoreboardCell(const ScoreboardPaintContext &context, const QString &title,
                                        const QString &text, int row, const QString &carNumber)
{
    if (row == 0)
        return titleCell(context, title);
    ScoreboardCellLook cell;
    cell.style.font = context.fontColor;
    cell.style.brush = context.background;
    // Without a car column or a pass the data rows keep the base colours and no text. Titles were
    // handled above and do not depend on either.
    if (context.carColumn < 0 || !context.pass)
        return cell;
    cell.style.text = text;
    const ScoreboardPass &pass = *context.pass;
    // An empty or unknown number becomes index -1. The car may be null from here on, which is why
    // the branches that need one test it and otherwise fall through to the plain cell.
    const int index = carNumber.isEmpty() ? -1 : pass.carByNumber.value(carNumber, -1);
    const TCompetitorInfo *car = pass.car(index);
    paintBackground(cell.style, context, row, carNumber, car);
    cell.style.alignment = Qt::AlignRight | Qt::AlignVCenter;

    if (car && (title == u"P" || title == u"POS" || title == u"OR")) {
        positionCell(cell, context, *car);
    } else if (title == u"Tire") {
        tireCell(cell.style, context);
    } else if (car && (title == u"P2P" || title == u"OT")) {
        pushToPassCell(cell.style, *car);
    } else if (title == u"Status") {
        statusCell(cell.style, context);
    } else if (title == u"Name" || title == u"LD" || title == u"LapsDown") {
        // A car that is laps down stands out in yellow; the brush is set before readableFont so
        // that the font suits it.
        if (title != u"Name" && !text.isEmpty() && text != u"0")
            cell.style.brush = clYellow;
        readableFont(cell.style);
        // Overrides the right alignment set for data cells above.
        cell.style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (title == u"Engine" && context.hasEnginePicture && context.hasEnginePicture(text)) {
        cell.markers.enginePicture = text;
        cell.style.text.clear();
    } else {
        if (title == u"Gap" && car && fasterThanCarAhead(pass, *car))
            cell.style.brush = context.deltaGColor;
        readableFont(cell.style);
    }
    return cell;
}
