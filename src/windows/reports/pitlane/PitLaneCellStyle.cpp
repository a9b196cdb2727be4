/*
 * Turns one cell of the pit lane monitor into its text, colours and frame. CurrentPitLanePaint
 * gathers the session values, and PitLaneCellStyle applies them in a fixed order: track status and
 * followed car, the marker letters, lapped cars, pit entries, shading, then the countdown. The
 * order matters because a later step overwrites the brush an earlier one set, and the font is
 * settled last against the final brush. Lapped cars and pit entries are still looked up in the
 * live competitor list while drawing.
 */
#include "windows/reports/pitlane/PitLaneCellStyle.h"

#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TemplateSettings.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"

namespace {

constexpr int ShadePercent = 25;

// The car number of the row's "Nr" cell without its markers (each letter at most once).
QString rowCar(const GridModel &grid, int row)
{
    const int column = grid.findTitle(QStringLiteral("Nr"));
    if (column < 0)
        return {};
    QString text = grid.cell(column, row);
    // The marker may stand anywhere in the text, so "Y*12" and "*P12" both give "12" for the
    // lookups by car number.
    for (const QChar marker : QStringLiteral("GYUKRP*")) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            text.remove(at, 1);
    }
    return text.trimmed();
}

// Null when the number is not found, so callers test the pointer before using it.
const TCompetitorInfo *competitor(const QString &number)
{
    const qint32 index = FindCompetitor(number);
    return index >= 0 ? &LiveCompetitors[index] : nullptr;
}

// The markers at the start of the text, in the order the drawing tests them; the pit frame for "P".
void applyMarkers(CellStyle &style, QString &text, bool keepPitLetter)
{
    // Cuts the marker off when the text starts with it, so each test sees what the one before
    // left: "Y*12" turns yellow, then gets a red font, and ends as "12".
    const auto take = [&text](const QString &marker) {
        if (!text.startsWith(marker))
            return false;
        text.remove(0, marker.size());
        return true;
    };
    if (take(QStringLiteral("R"))) {
        style.brush = clRed;
        style.font = clWhite;
    }
    // Only the star goes here. The P stays for the test further down, so "*P12" is red with white
    // text and also gets the blue frame.
    if (text.startsWith(QStringLiteral("*P"))) {
        text.remove(0, 1);
        style.brush = clRed;
        style.font = clWhite;
    }
    if (take(QStringLiteral("Y")))
        style.brush = clYellow;
    if (take(QStringLiteral("U")))
        style.brush = clAqua;
    if (take(QStringLiteral("G")))
        style.brush = clLime;
    if (take(QStringLiteral("*")))
        style.font = clRed;
    if (text.startsWith(u'P')) {
        style.frame = clBlue;
        style.frameWidth = 1;
        if (!keepPitLetter)
            text.remove(0, 1);
    }
    // K sets no colour; it is only kept out of the displayed text, as is a star left behind
    // another character.
    for (const QChar left : {QChar(u'K'), QChar(u'*')}) {
        const qsizetype at = text.indexOf(left);
        if (at >= 0)
            text.remove(at, 1);
    }
}

} // namespace

PitLanePaint CurrentPitLanePaint(const PitLaneMonitorModel &model, bool shadedRows)
{
    PitLanePaint paint;
    // A pointer into the model, not a copy, so the paint must not outlive the model.
    paint.live = &model.PitLaneCars;
    paint.followedCars = FollowedCars;
    paint.runType = LiveSessionInfo.RunType;
    paint.teamCarNumber = TeamCar.Number;
    paint.shadedRows = shadedRows;
    paint.rowsToShade = RowsToShade;
    paint.minimumRequiredPitTime = MinimumRequiredPitTime;
    paint.pitBoxToPitOutTime = PitBoxToPitOutTime;
    paint.gapThreshold = model.GapThreshold;
    paint.ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    paint.titleColor = TitleColor;
    paint.teamCarColor = TeamCarColor;
    return paint;
}

CellStyle PitLaneCellStyle(const GridModel &grid, int column, int row, const PitLanePaint &paint)
{
    CellStyle style;
    style.text = grid.cell(column, row);
    const qsizetype liveRows = paint.live ? paint.live->size() : 0;
    if (row == 0) {
        style.brush = paint.titleColor;
        style.font = ReadableTextColor(style.brush, clBlack);
        style.alignment = Qt::AlignCenter;
        return style;
    }
    // A null live list counts as zero rows and ends here too. Below this test the row number is
    // used directly as the list index.
    if (row >= liveRows)
        return style;

    const TPitLaneDetail &entry = (*paint.live)[row];
    const QString title = grid.title(column);
    const QString car = rowCar(grid, row);
    if (entry.TrackStatus == u"Y") {
        style.brush = clYellow;
        style.font = clBlack;
    }
    if (IsFollowedCar(car, paint.followedCars))
        style.brush = paint.teamCarColor;
    static const QStringList marked = {QStringLiteral("Nr"), QStringLiteral("Line"),
                                       QStringLiteral("Elapsed"), QStringLiteral("Gap"), QStringLiteral("P")};
    if (marked.contains(title))
        applyMarkers(style, style.text, title == u"Line");
    if (paint.runType == u"R" && (title == u"Lap" || title == u"LD")) {
        const TCompetitorInfo *found = competitor(car);
        if (found && found->LapsBLeader >= 1) {
            // On a cell that is already yellow the brush could not show the lapped car, so the
            // font turns red instead.
            if (style.brush == clYellow)
                style.font = clRed;
            else
                style.brush = clYellow;
        }
    }
    if (title == u"PitIn") {
        // The flag the car entered the pit lane under; for a car still in it (no pit-out time) at an entry
        // no passage records, that crossing's.
        const TCompetitorInfo *found = competitor(car);
        const TCrossingInfo *unrecorded =
            found && entry.PitOutTime == 0 ? UnrecordedPitLaneEntry(*found) : nullptr;
        if (unrecorded
                ? unrecorded->TrackStatus == u"Y"
                : found && !found->PitStopList.isEmpty() && found->PitStopList.last().TrackStatus == u"Y")
            style.brush = clYellow;
    }
    // With rowsToShade at 3, rows 1 to 3 stay plain and rows 4 to 6 are darkened. The test above
    // zero also guards the division.
    if (paint.shadedRows && paint.rowsToShade > 0 && ((row - 1) / paint.rowsToShade) % 2 == 1 &&
        car != paint.teamCarNumber)
        style.brush = DarkenColorByPercent(style.brush, ShadePercent);
    if (title == u"CountDown" && paint.minimumRequiredPitTime > 0) {
        if (style.text.contains(u'-')) {
            style.brush = clLime;
        } else {
            // The limit is in ticks and the text in seconds: 30000 ticks at 1 tick per ms make 30
            // s, so a countdown of 20 s is yellow and one of 40 s red.
            const double limit = paint.pitBoxToPitOutTime > 0 ? paint.pitBoxToPitOutTime : paint.gapThreshold;
            style.brush =
                TimeTextToSeconds(style.text) < limit / 1000.0 / paint.ticksPerMs ? clYellow : clRed;
        }
    }
    style.font = ReadableTextColor(style.brush, style.font);
    return style;
}
