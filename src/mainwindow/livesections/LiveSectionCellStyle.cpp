/*
 * Turns the text a cell's writer left into what is painted: brush, font, alignment and the text
 * without its marks. The row's colours are settled first, from shading, followed cars and car
 * colours; each cell starts from a copy of them, and then its marks and column title override
 * brush and font. The order of steps matters, because a mark has to be read before it is stripped,
 * and stripping it early also keeps the general mark colours at the end from painting over a
 * column's own. The font is fitted to the brush last.
 */
#include "mainwindow/livesections/LiveSectionCellStyle.h"

#include "mainwindow/livesections/LiveSectionsContext.h"
#include "ui/grid/TextMetrics.h"

namespace {

constexpr TColor LeaderColor = 0xE6E0B0;

bool removeFirst(QString &text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return false;
    text.remove(at, 1);
    return true;
}

// The first `letter` of the text is its last character: taken off.
bool takeSuffix(QString &text, const QString &original, QChar letter)
{
    // The letter counts only when its first occurrence is also the last character: "12C" becomes
    // "12", while "C1C" is left alone. The test for a negative position also covers an empty text,
    // where size() - 1 is -1 too and would match.
    const qsizetype at = original.indexOf(letter);
    if (at < 0 || at != original.size() - 1 || !text.endsWith(letter))
        return false;
    text.chop(1);
    return true;
}

bool isTeamCarWarning(const QString &carNumber, const LiveSectionsContext &context)
{
    // GreenFlagStops is compared as a lap number here: at 40 the warning starts on lap 39, as 40 -
    // 38 is not below 2, and ends once LastPitLap reaches 40. The clock value is the one taken
    // when the context was built, so whether the flash colour shows is decided anew with each
    // context.
    const TCompetitorInfo &team = context.teamCar;
    return team.Status == u"Active" && carNumber == context.options.teamCarNumber()
           && context.liveRunType == u"R" && team.GreenFlagStops > 0 && team.LastPitLap < team.GreenFlagStops
           && team.GreenFlagStops - team.Laps < 2 && context.clockMilliseconds % 2 == 0;
}

} // namespace

CellStyle LiveSectionRowStyle(const QString &carNumber, int row, const LiveSectionsContext &context)
{
    const GridPaintSettings &paint = context.paint;
    const LiveSectionsOptions &options = context.options;
    CellStyle style;
    style.font = paint.gridFontColor;
    // With rowsToShade at 2, rows 1 and 2 give 0 and stay plain, rows 3 and 4 give 1 and are
    // shaded, rows 5 and 6 are plain again. The test for a positive count comes first because it
    // guards the division.
    const bool shaded = options.shadeRows && paint.rowsToShade > 0 && ((row - 1) / paint.rowsToShade) % 2 == 1;
    style.brush = shaded ? paint.shadedRowColor : paint.gridColor;
    if (!options.followedCars.isEmpty()) {
        // The commas around both texts make only whole numbers match, so car 12 is not found in
        // "112,5". A match at 0 is the first car of the list and takes the team car's look; later
        // ones are only highlighted.
        const qsizetype at = QString(u',' + options.followedCars + u',').indexOf(u',' + carNumber + u',');
        if (at == 0) {
            style.brush = paint.teamCarColor;
            style.fontGrow = paint.teamFontGrow;
            style.bold = paint.teamBoldFont;
        } else if (at > 0) {
            style.brush = paint.highlightColor;
        }
        if (isTeamCarWarning(carNumber, context))
            style.brush = options.flashColor;
    }
    if (options.carColorRows) {
        // A car on the default colour with pen 0 counts as having no colours of its own and keeps
        // the row's brush. This step comes last, so a car colour covers shading, highlight and
        // warning alike; the font is not changed.
        const TCompetitorInfo *car = context.liveCar(carNumber);
        if (car && !(car->CarColor == context.defaultCarColor && car->PenColor == 0))
            style.brush = car->CarColor;
    }
    return style;
}

namespace {

bool isTimeTitle(const QString &title)
{
    static const QStringList titles{QStringLiteral("Nr"),    QStringLiteral("Time"),  QStringLiteral("Proj."),
                                    QStringLiteral("Proj.*"), QStringLiteral("± FLT"), QStringLiteral("± P1"),
                                    QStringLiteral("± P6"),  QStringLiteral("P+")};
    return titles.contains(title);
}

void leadingMarks(CellStyle &style, const GridPaintSettings &paint)
{
    // A minus stays in the text as the value's sign, while plus signs and stars are only marks and
    // go. "*+0.12" gets the session best colour and becomes "0.12"; "**0.12" gets the personal
    // best colour with a red font. With the stars gone, the star tests at the end of the cell's
    // styling no longer apply to these columns.
    QString &text = style.text;
    if (text.startsWith(u'-')) {
        style.brush = paint.sessionBestColor;
    } else if (text.startsWith(u'+')) {
        style.brush = paint.sessionBestColor;
        text.remove(0, 1);
    } else if (text.startsWith(u'*')) {
        style.brush = text.indexOf(u'+') > 0 ? paint.sessionBestColor : paint.personalBestColor;
        if (text.startsWith(u"**"))
            style.font = clRed;
    }
    text.remove(u'*');
    text.remove(u'+');
}

void numberColors(CellStyle &style, const QString &carNumber, const LiveSectionsContext &context)
{
    if (const TCompetitorInfo *car = context.liveCar(carNumber); car && car->CarColor != context.defaultCarColor) {
        style.brush = car->CarColor;
        style.font = car->PenColor;
    }
    // The flag letters are tested after the car's colours so that they override them. The chain
    // stops at the first letter taken, so "12RC" loses only its C and is painted black; Y changes
    // the brush and leaves the font as it was.
    const QString original = style.text;
    if (takeSuffix(style.text, original, u'C') || takeSuffix(style.text, original, u'K')) {
        style.brush = clBlack;
        style.font = clWhite;
    } else if (takeSuffix(style.text, original, u'Y')) {
        style.brush = clYellow;
    } else if (takeSuffix(style.text, original, u'R')) {
        style.brush = clRed;
        style.font = clWhite;
    }
}

void lapMarks(CellStyle &style, bool race, const GridPaintSettings &paint)
{
    // Outside a race the marks are stripped without colouring anything. Two stars must be tested
    // before one, since a text starting with two also starts with one.
    if (race) {
        if (style.text.startsWith(u"**"))
            style.brush = LeaderColor;
        else if (style.text.startsWith(u'*'))
            style.brush = paint.lappedCarColor;
    }
    style.text.remove(u'*');
    style.text.remove(u'+');
}

void speedStatus(CellStyle &style, const TCompetitorInfo *car)
{
    // A car that is not in the live list has no telemetry and no status to show.
    if (!car)
        return;
    // States above 1 other than 7 replace the speed by dashes. In the remaining states the speed
    // stays, and a car that is not active gets " P" for "In Pit" in any letter case, or else the
    // first letter of its status.
    const int state = car->Telemetry.ServerStatus;
    if (state > 1 && state != 7) {
        style.brush = clSilver;
        style.text = QStringLiteral("---.---");
    } else if (car->Status != u"Active") {
        style.text += car->Status.toUpper() == u"IN PIT" ? QStringLiteral(" P") : car->Status.left(1);
    }
}

void rpmStatus(CellStyle &style, const TCompetitorInfo *car)
{
    if (!car)
        return;
    // An active car shows its figure in state 7 alone, whereas a car that is not active also keeps
    // it in states up to 1.
    const int state = car->Telemetry.ServerStatus;
    if (car->Status == u"Active") {
        if (state == 7) {
            // A text that is no number counts as 0 and turns red, as does 999; 1000 to 2999 turn
            // yellow and from 3000 the brush is kept.
            bool ok = false;
            double rpm = style.text.trimmed().toDouble(&ok);
            if (!ok)
                rpm = 0;
            if (rpm < 1000)
                style.brush = clRed;
            else if (rpm < 3000)
                style.brush = clYellow;
        } else {
            style.brush = clSilver;
            style.text = QStringLiteral("-----");
        }
    } else if (state > 1 && state != 7) {
        style.brush = clSilver;
        style.text = QStringLiteral("-----");
    }
}

} // namespace

CellStyle LiveSectionCellStyle(const QString &title, const QString &text, const QString &carNumber, int row,
                               const LiveSectionsContext &context)
{
    // The title row leaves here, so the row colours, which count body rows from 1, are not asked
    // for row 0.
    if (row == 0) {
        CellStyle style;
        style.text = text;
        style.brush = context.paint.titleColor;
        style.font = ReadableTextColor(style.brush, context.paint.gridFontColor);
        style.alignment = Qt::AlignCenter;
        return style;
    }
    return LiveSectionCellStyle(LiveSectionRowStyle(carNumber, row, context), title, text, carNumber, context);
}

CellStyle LiveSectionCellStyle(const CellStyle &rowStyle, const QString &title, const QString &text,
                               const QString &carNumber, const LiveSectionsContext &context)
{
    const GridPaintSettings &paint = context.paint;
    CellStyle style = rowStyle;
    style.text = text;
    style.alignment = title == u"Name" ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    // A blank cell keeps the row's colours and skips the column rules, so an empty "Speed" cell
    // gets no dashes and an empty "Gap" cell no grid colour.
    if (text.trimmed().isEmpty()) {
        style.text.clear();
        return style;
    }

    const bool race = context.liveRunType == u"R";
    if (title == u"Throttle") {
        if (style.text.startsWith(u'+')) {
            style.brush = clYellow;
            removeFirst(style.text, u'+');
        } else if (style.text.startsWith(u'*')) {
            style.brush = clLime;
            // The star is taken off at once, or the personal best colour at the end would replace
            // the lime.
            removeFirst(style.text, u'*');
        }
    } else if (isTimeTitle(title)) {
        leadingMarks(style, paint);
    }

    if (title == u"Nr") {
        numberColors(style, carNumber, context);
    } else if (title == u"Gap") {
        if (race) {
            // In a race the gap keeps the grid's own colours whatever the row's.
            style.font = paint.gridFontColor;
            // Set before the marks are read, so that a leader or lapped car mark can still replace
            // the grid colour.
            style.brush = paint.gridColor;
        }
        lapMarks(style, race, paint);
    } else if (title == u"Lap") {
        style.font = clBlack;
        lapMarks(style, race, paint);
    } else if (title == u"Speed") {
        speedStatus(style, context.liveCar(carNumber));
    } else if (title == u"RPM") {
        rpmStatus(style, context.liveCar(carNumber));
    }

    // The writer puts Y ahead of the stars: "Y**12.345" gets a yellow brush and a red font and
    // ends as "12.345". Names are exempt because they may begin with that letter.
    if (title != u"Name" && style.text.startsWith(u'Y')) {
        style.brush = clYellow;
        if (style.text.size() > 1 && style.text[1] == u'*')
            style.font = clRed;
        style.text.remove(u'Y');
    } else if (style.text.startsWith(u"**")) {
        style.brush = paint.sessionBestColor;
    } else if (style.text.startsWith(u'*')) {
        style.brush = paint.personalBestColor;
    }
    style.text.remove(u'*');
    // Has to follow every brush change, since the readable font depends on the final brush.
    style.font = ReadableTextColor(style.brush, style.font);
    return style;
}

int LiveSectionTimeColumnWidth(const TextMetrics &metrics, int digits)
{
    static const QString samples[] = {QStringLiteral("0:00"), QStringLiteral("0:00.0"), QStringLiteral("0:00.00"),
                                      QStringLiteral("0:00.000"), QStringLiteral("0:00.0000")};
    // The range test also keeps the index inside the samples: 2 measures "0:00.00", while -1 or 7
    // measures the longest one.
    const QString &sample = digits >= 0 && digits <= 3 ? samples[digits] : samples[4];
    return metrics.width(sample) + 5;
}
