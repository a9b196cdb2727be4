/*
 * Turns the text of a results cell and the paint context into brush, font, alignment and display
 * text. ResultsCellStyle sends row 0 to TitleCellStyle; for other rows it starts from
 * RowCellStyle, looks up the car by the row's number and applies the rule of the column title.
 * Characters such as "*", "-", "Y" or "K" in the text carry state, so a rule has to read them
 * before they are removed. A later brush assignment overrides an earlier one. Many branches end in
 * finish, which strips the stars and settles the font, while some columns return early with their
 * own alignment.
 */
#include "mainwindow/results/ResultsCellStyle.h"

#include "mainwindow/results/ResultsClicks.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TireCellColours.h"
#include "session/TrackLookups.h"

#include <cmath>

namespace {


constexpr Qt::Alignment Centred = Qt::AlignCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// Takes out one occurrence wherever it stands; further ones stay in the text. The result tells
// whether the mark was there.
bool removeFirst(QString &text, QStringView mark)
{
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return false;
    text.remove(at, mark.size());
    return true;
}

// Unlike removeFirst, this accepts the mark only as the first character, so several marks come off
// only if they are tested in the order in which they stand.
bool takeLeading(QString &text, QChar mark)
{
    if (!text.startsWith(mark))
        return false;
    text.remove(0, 1);
    return true;
}

// The font is derived from the brush, so this has to run after the last brush change of a rule.
void makeReadable(CellStyle &style)
{
    style.font = ReadableTextColor(style.brush, style.font);
}

// Right-aligned, stars removed, readable: how most results cells end.
CellStyle finish(CellStyle style)
{
    style.text.remove(u'*');
    makeReadable(style);
    style.alignment = Right;
    return style;
}

bool isBramboQualifying(const ResultsPaintContext &context)
{
    const TSessionInfo &session = context.displaySession;
    return !session.SessionCode.isEmpty() && session.Series == QLatin1String("BRAMBO")
           && session.RunType == QLatin1String("Q");
}

// Session time in ticks and the car's last crossing, as the overdue and crossing rules compare them.
double sessionTicks(const ResultsPaintContext &context)
{
    return context.displaySession.ElapsedSeconds * 1000.0 * context.displaySession.TicksPerMs;
}

bool justCrossed(const TCompetitorInfo &car, const ResultsPaintContext &context)
{
    const double hold = context.settings.holdTime;
    const double now = sessionTicks(context);
    // Until the session clock has passed the hold value nothing is lit, which covers cars whose
    // crossing time is still 0 at the start.
    if (!(now > hold))
        return false;
    const double roundedNow = std::nearbyint(now);
    const double crossed = double(car.ElapsedTime);
    // A hold above 1 is a duration in ticks added to the crossing time. A hold of exactly 1 fits
    // neither branch and lights nothing.
    if (hold > 1)
        return crossed + hold > roundedNow;
    // A hold below 1 is a fraction of a lap, and the longer of the reference lap and the car's own
    // lap decides. With hold 0.1, both laps 600000 ticks and a crossing at 1000000, the cell stays
    // lit while the rounded clock is below 1060000.
    if (hold < 1) {
        return crossed + double(context.referenceLapTime) * hold > roundedNow
               || crossed + double(car.LapTime) * hold > roundedNow;
    }
    return false;
}

void fuelLevel(CellStyle &style, const TCompetitorInfo *liveCar, const ResultsPaintContext &context)
{
    bool ok = false;
    double value = style.text.trimmed().toDouble(&ok);
    // Text that is no number counts as 0, which exceeds none of the limits as long as the capacity
    // is not negative.
    if (!ok)
        value = 0;
    // The live car's own tank size goes first; the context's general capacity serves when no live
    // car was passed in.
    const double capacity = liveCar ? liveCar->TankCapacity : context.fuelCapacity;
    // The highest limit is tested first because a value above it also passes the lower ones. With
    // a capacity of 20, more than 19.5 is red, more than 19 orange and more than 18 yellow.
    if (value > 0.975 * capacity) {
        style.brush = clRed;
        style.font = clWhite;
    } else if (value > 0.95 * capacity) {
        style.brush = clOrange;
        style.font = clBlack;
    } else if (value > 0.9 * capacity) {
        style.brush = clYellow;
        style.font = clBlack;
    }
}

void numberMarks(CellStyle &style, const TCompetitorInfo *car, const ResultsPaintContext &context)
{
    if (car && car->CarColor != context.defaultCarColor) {
        style.brush = car->CarColor;
        style.font = car->PenColor;
    }
    // The marks are tested in the order C, K, Y, R, each on the text the previous test left, and a
    // later mark overrides the colours of an earlier one and of the car.
    if (takeLeading(style.text, u'C')) {
        style.brush = clBlack;
        style.font = clAqua;
    }
    // K inverts against the brush reached so far: "CK12" first turns black through C, then white
    // with a black font, and shows "12". "K12" on any brush other than black turns black with a
    // white font.
    if (takeLeading(style.text, u'K')) {
        const bool onBlack = style.brush == clBlack;
        style.brush = onBlack ? clWhite : clBlack;
        style.font = onBlack ? clBlack : clWhite;
    }
    if (takeLeading(style.text, u'Y'))
        style.brush = clYellow;
    if (takeLeading(style.text, u'R')) {
        style.brush = clRed;
        style.font = clWhite;
    }
}

bool closingIn(const TCompetitorInfo *car, const ResultsPaintContext &context)
{
    if (!car || car->Status != QLatin1String("Active"))
        return false;
    const int position = car->Rank;
    // The leader has no car ahead, and a rank outside the display order would index past its end.
    if (position <= 1 || position >= context.displayOrder.size())
        return false;
    // The order is indexed by rank, so the car ahead of rank 3 is entry 2. The entry holds an
    // index into the competitors, which is checked before use.
    const int ahead = context.displayOrder[position - 1].Index;
    if (!context.displayCompetitors.isValidIndex(ahead))
        return false;
    const int64_t own = car->LapTime;
    const int64_t other = context.displayCompetitors[ahead].LapTime;
    // A lap time of 0 means there is nothing to compare, so both cars need a positive one before
    // the quicker lap counts.
    return own > 0 && other > 0 && own < other;
}

void improvement(CellStyle &style, const ResultsPaintContext &context)
{
    bool ok = false;
    const int value = style.text.trimmed().toInt(&ok);
    const QList<int> &gains = context.improvementValues;
    if (!ok || value <= 0 || gains.isEmpty())
        return;
    // The gains are read as an ascending list, with the largest last. For 1, 2, 3, 5, 8 a value of
    // 8 is lime, 2 to 7 are yellow because the fourth entry from the end is 2, and 1 keeps the
    // row's brush. With fewer than four gains there is no yellow.
    if (value >= gains.last())
        style.brush = clLime;
    else if (gains.size() >= 4 && value >= gains[gains.size() - 4])
        style.brush = clYellow;
}

// An index outside the lap's sections, -1 included, gives 0, which the callers treat as no time.
int64_t sectionTime(const TLapTimes &lap, int section)
{
    return lap.Sections.isValidIndex(section) ? lap.Sections[section].SectionTime : 0;
}

// Section colour by how much faster (positive) or slower than the leader's the car's time is, in percent.
void heatMap(CellStyle &style, const QString &title, bool bestLap, const TCompetitorInfo *liveCar,
             const ResultsPaintContext &context)
{
    if (style.text.contains(u'<'))
        return;
    QString name = title;
    // The prefix is cut off because the track knows the section by its bare name.
    removeFirst(name, bestLap ? u"BLD_" : u"BSD_");
    removeFirst(name, bestLap ? u"BL_" : u"BS_");
    const int section = FindSection(context.track, name);
    // "**" has to be tested before "*", which it also starts with. Cells with either mark take the
    // best colour and skip the percentage comparison.
    if (style.text.startsWith(QLatin1String("**"))) {
        style.brush = context.settings.sessionBestColor;
        return;
    }
    if (style.text.startsWith(u'*')) {
        style.brush = context.settings.personalBestColor;
        return;
    }
    const auto timeOf = [&](const TCompetitorInfo &car) {
        return sectionTime(bestLap ? car.FastLapTimes : car.BestSections, section);
    };
    // One hour in live ticks: a leader's time of that length or more is not used as a reference.
    // The live tick rate is taken because the times compared below are those of the live
    // competitors.
    const double hour = double(context.liveTicksPerMs) * 3600000.0;
    if (section < 0 || context.resultsOrder.size() < 2 || style.text.trimmed().isEmpty())
        return;
    // Entry 1 of the results order is the leader, hence the demand for at least two entries above.
    const int leaderIndex = context.resultsOrder[1].Index;
    if (!context.liveCompetitors.isValidIndex(leaderIndex))
        return;
    double reference = double(timeOf(context.liveCompetitors[leaderIndex]));
    if (!(reference > 0 && reference < hour))
        return;
    // When other classes are excluded, the car is measured against its class leader; if that
    // leader has no time for the section, the overall leader's stays as the reference.
    if (context.options.excludeOtherClasses && liveCar && context.classLeaders.isValidIndex(liveCar->ClassNr)) {
        const int classLeader = context.classLeaders[liveCar->ClassNr].LeaderIndex;
        if (context.liveCompetitors.isValidIndex(classLeader) && timeOf(context.liveCompetitors[classLeader]) > 0)
            reference = double(timeOf(context.liveCompetitors[classLeader]));
    }
    // Without a time of the car's own there is nothing to compare.
    if (!liveCar || timeOf(*liveCar) <= 0 || context.heatMap.isEmpty())
        return;
    // Percent from the tick counts directly: the same ratio as in seconds, without rounding on the way, so a
    // car exactly 1 % slower lands on the -1 % stage boundary.
    const double percent = (reference - double(timeOf(*liveCar))) * 100.0 / reference;
    // Climbs while the percentage lies strictly above the next threshold, so the stages must be in
    // ascending order and a value on a boundary stays in the lower stage. With a reference of
    // 20000 and an own time of 20200 the result is -1, which does not pass a threshold of -1. The
    // first stage's threshold is never compared: it takes everything below the second.
    int stage = 0;
    while (stage + 1 < context.heatMap.size() && percent > context.heatMap[stage + 1].Threshold)
        ++stage;
    style.brush = context.heatMap[stage].Color;
}

void overdue(CellStyle &style, const TCompetitorInfo *car, const ResultsPaintContext &context)
{
    if (!car || car->Status != QLatin1String("Active") || car->LapTime <= 0)
        return;
    const double now = sessionTicks(context);
    const double crossed = double(car->ElapsedTime);
    const double lap = double(car->LapTime);
    // Largest overrun first, since it meets the smaller limits too. After a crossing at 100000
    // with a lap of 60000, the cell turns yellow past 160000, orange past 190000 and red past
    // 220000.
    if (now > crossed + 2 * lap)
        style.brush = clRed;
    else if (now > crossed + 1.5 * lap)
        style.brush = clOrange;
    else if (now > crossed + lap)
        style.brush = clYellow;
}

void sectionMarks(CellStyle &style, const ResultsPaintContext &context)
{
    const GridPaintSettings &settings = context.settings;
    style.font = settings.gridFontColor;
    const bool sessionBest = style.text.startsWith(QLatin1String("**"));
    const bool personalBest = style.text.startsWith(u'*');
    // Y and R claim the brush, so a best time in such a cell can only show in the font; without
    // them it takes the brush. The stars stay in the text here and are removed by finish.
    if (style.text.contains(u'Y')) {
        style.brush = clYellow;
        if (sessionBest)
            style.font = settings.sessionBestColor;
        else if (personalBest)
            style.font = settings.personalBestColor;
        removeFirst(style.text, u"Y");
    } else if (style.text.contains(u'R')) {
        style.brush = clRed;
        if (sessionBest)
            style.font = clYellow;
        else if (personalBest)
            style.font = clLime;
        removeFirst(style.text, u"R");
    } else if (sessionBest) {
        style.brush = settings.sessionBestColor;
    } else if (personalBest) {
        style.brush = settings.personalBestColor;
    }
    // These letters select no colour in a section cell and are only taken out of the displayed
    // time.
    for (const char16_t *mark : {u"G", u"K", u"C", u"U"})
        removeFirst(style.text, mark);
}

QString rowCarNumber(const GridModel &grid, int row)
{
    int column = grid.findTitle(QStringLiteral("Nr"), Qt::CaseInsensitive);
    if (column < 0)
        column = 2;
    // The cell's K and C marks are removed so that the number can be matched with the followed
    // cars and the competitor lists.
    return CarNumberOfCell(grid.cell(column, row));
}

} // namespace

CellStyle TitleCellStyle(const QString &title, const ResultsPaintContext &context)
{
    CellStyle style;
    style.text = title;
    removeFirst(style.text, u"*");
    if (context.options.useAlternateSectionNames) {
        // The lookup needs the title without its star, so the removal above comes first. A title
        // that is no section keeps its text.
        const int section = FindSection(context.track, style.text);
        if (section >= 0)
            style.text = context.track.SectionList[section].Alias;
    }
    style.brush = context.settings.titleColor;
    style.font = ReadableTextColor(style.brush, context.settings.gridFontColor);
    style.alignment = Centred;
    return style;
}

CellStyle RowCellStyle(const GridModel &grid, int row, const ResultsPaintContext &context)
{
    const GridPaintSettings &settings = context.settings;
    CellStyle style;
    style.font = settings.gridFontColor;
    // Data rows start at 1, so 2 rows to shade leave rows 1 and 2 plain, shade 3 and 4 and leave 5
    // and 6 plain. The test for a positive count also prevents a division by zero.
    const bool shaded = context.options.shadeRows && settings.rowsToShade > 0
                        && ((row - 1) / settings.rowsToShade) % 2 == 1;
    style.brush = shaded ? settings.shadedRowColor : settings.gridColor;

    const QString number = rowCarNumber(grid, row);
    if (!context.followedCars.isEmpty() && !number.isEmpty()) {
        // Commas around both the list and the number keep car 2 from matching inside "12". In
        // ",12,5," car 12 is found at 0 and is therefore the team car, while car 5 is found at 3
        // and is only highlighted.
        const QString list = u',' + context.followedCars + u',';
        const qsizetype at = list.indexOf(u',' + number + u',');
        if (at == 0) {
            style.brush = settings.teamCarColor;
            style.fontGrow = settings.teamFontGrow;
            style.bold = settings.teamBoldFont;
        } else if (at > 0) {
            style.brush = settings.highlightColor;
        }
    }
    if (const TCompetitorInfo *car = context.displayCar(number)) {
        // Set after the followed-car colours, so the car's own colour replaces the team or
        // highlight brush, while the grown and bold font of the team car remains.
        if (context.options.carColorRows && car->CarColor != context.defaultCarColor)
            style.brush = car->CarColor;
        // Italic takes the place of bold here, so a team car off the track loses its bold font.
        if (car->OffTrack) {
            style.italic = true;
            style.bold = false;
        }
    }
    return style;
}

CellStyle ResultsCellStyle(const GridModel &grid, int column, int row, const ResultsPaintContext &context)
{
    const QString title = grid.title(column);
    if (row == 0)
        return TitleCellStyle(title, context);

    const GridPaintSettings &settings = context.settings;
    CellStyle style = RowCellStyle(grid, row, context);
    style.text = grid.cell(column, row);
    const QString number = rowCarNumber(grid, row);
    // Either pointer is null when the row's number matches no car, so each rule below checks it or
    // passes it to a helper that does.
    const TCompetitorInfo *car = context.displayCar(number);
    const TCompetitorInfo *liveCar = context.liveCar(number);

    const bool bramboQualifying = isBramboQualifying(context);
    // The brushes are set from weakest to strongest: a car with the qualifying flag is aqua, but
    // one that is qualifying or active ends up lime. Column rules further down can still replace
    // this.
    if (bramboQualifying && context.track.Oval && car) {
        if (car->QualifyingFlag)
            style.brush = clAqua;
        const int statusColumn = grid.findTitle(QStringLiteral("QStatus"));
        if (statusColumn >= 0 && grid.cell(statusColumn, row) == QLatin1String("Qualifying"))
            style.brush = clLime;
        if (car->Status == QLatin1String("Active"))
            style.brush = clLime;
    }

    const auto is = [&title](std::initializer_list<const char *> codes) {
        for (const char *code : codes) {
            if (title == QLatin1String(code))
                return true;
        }
        return false;
    };

    if (title == QLatin1String("Tire")) {
        ColourTireCell(style, {settings.alternateTireColor, clWhite, clSilver, clBlack});
        style.alignment = Centred;
        return style;
    }
    if (is({"P", "PR", "CK", "P2P", "MKR"})) {
        // Away from ovals the first six ranks are marked in these two columns only. A leading sign
        // handled below overrides the aqua.
        if (is({"P", "CK"}) && bramboQualifying && !context.track.Oval && car && car->Rank >= 1 && car->Rank <= 6)
            style.brush = clAqua;
        if (takeLeading(style.text, u'-'))
            style.brush = clRed;
        if (takeLeading(style.text, u'+'))
            style.brush = clYellow;
        if (takeLeading(style.text, u'*'))
            style.brush = clLime;
        makeReadable(style);
        style.alignment = Centred;
        return style;
    }
    if (title == QLatin1String("Name")) {
        // A car that has just crossed shows its name in swapped grid colours until the hold time
        // runs out.
        if (car && justCrossed(*car, context)) {
            style.brush = settings.gridFontColor;
            style.font = settings.gridColor;
        }
        makeReadable(style);
        style.alignment = Left;
        return style;
    }
    if (is({"Outing Laps", "Team", "Make"})) {
        makeReadable(style);
        style.alignment = Left;
        return style;
    }
    if (title == QLatin1String("FuelUsed") && !style.text.isEmpty()) {
        // A car missing from the display list passes null, which makes fuelLevel fall back to the
        // context's capacity.
        fuelLevel(style, car ? liveCar : nullptr, context);
        style.alignment = Left;
        return style;
    }
    if (title == QLatin1String("Nr")) {
        numberMarks(style, car, context);
        return finish(style);
    }

    style.font = settings.gridFontColor;
    if (title == QLatin1String("Status")) {
        if (style.text == QLatin1String("In Pit"))
            style.brush = clRed;
    } else if (title == QLatin1String("ThisPit")) {
        // A text without a decimal point is what turns the cell red: "25" does, "25.4" does not.
        if (!style.text.isEmpty() && !style.text.contains(u'.'))
            style.brush = clRed;
    } else if (title == QLatin1String("LST")) {
        if (!style.text.isEmpty()) {
            // The brackets are removed from a copy used for the number, so "(12)" is compared as
            // 12 but still displayed with them.
            QString value = style.text;
            value.remove(u'(').remove(u')');
            bool ok = false;
            double laps = value.trimmed().toDouble(&ok);
            if (!ok)
                laps = 0;
            // The alert limit is tested before the warning limit, so a value that reaches both
            // gets the alert colour.
            if (laps >= context.alertThreshold)
                style.brush = settings.alertColor;
            else if (laps >= context.warningThreshold)
                style.brush = settings.warnColor;
        }
    } else if (is({"Pace", "Diff", "CLSDiff"})) {
        if (style.text.startsWith(u'*'))
            style.brush = settings.lappedCarColor;
    } else if (title == QLatin1String("Gap") && context.displaySession.RunType == QLatin1String("R")) {
        if (closingIn(car, context))
            style.brush = settings.deltaGColor;
    } else if (title == QLatin1String("LTR")) {
        if (style.text.startsWith(QLatin1String("**")))
            style.brush = clRed;
        else if (style.text.startsWith(u'*'))
            style.brush = settings.lappedCarColor;
        // P is independent of the stars: it changes the font and slant, and a brush chosen by the
        // stars stays.
        if (style.text.contains(u'P')) {
            style.text.remove(u'P');
            style.font = settings.pitColor;
            style.italic = true;
        }
    } else if (title == QLatin1String("Imp")) {
        improvement(style, context);
    } else if (is({"P+", "LP+"})) {
        if (style.text.startsWith(u'*')) {
            style.brush = clLime;
        } else if (style.text.startsWith(u'-')) {
            // The colour replaces the sign, so "-3" appears as "3" on red. A star is removed later
            // by finish.
            style.brush = clRed;
            style.text.remove(u'-');
        }
    } else if (context.options.heatMap && (title.startsWith(QLatin1String("BL_")) || title.startsWith(QLatin1String("BLD_")))) {
        heatMap(style, title, true, liveCar, context);
    } else if (context.options.heatMap && (title.startsWith(QLatin1String("BS_")) || title.startsWith(QLatin1String("BSD_")))) {
        heatMap(style, title, false, liveCar, context);
    } else if (is({"Proj.", "Proj.*"})) {
        if (style.text.startsWith(QLatin1String("**")))
            style.brush = settings.sessionBestColor;
        else if (style.text.startsWith(u'*'))
            style.brush = settings.personalBestColor;
    } else if (title == QLatin1String("ElapsedTime")) {
        overdue(style, car, context);
    } else if (FindSection(context.track, title) >= 0) {
        sectionMarks(style, context);
    }
    return finish(style);
}
