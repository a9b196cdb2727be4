/*
 * Works out the colours, alignment and text of one best lap cell from the texts already in the
 * grid and a BestLapPaint snapshot. The snapshot is taken once per fill, so cells painted from it
 * agree even when the model moves on. A data cell starts from its car's row look, then takes the
 * session best colour, then the heat map stage, where a later step overrides an earlier one. The
 * font colour comes last because it depends on the brush that remains.
 */
#include "windows/laps/BestLapCellStyle.h"

#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"

#include <cmath>

namespace {

constexpr TColor Silver = 0x00C0C0C0;

const TCompetitorInfo *carAt(const BestLapPaint &paint, int index)
{
    return index >= 0 && index < paint.paint.cars.size() ? &paint.paint.cars[index] : nullptr;
}

// Gives 0 when the car's fast lap has no such section; heat takes values below 1 as no time.
qint64 fastLapSection(const TCompetitorInfo &car, int section)
{
    const auto &sections = car.FastLapTimes.Sections;
    return section < sections.size() ? sections[section].SectionTime : 0;
}

// Passes HeatMapStage the gap as a percentage of the reference, negative for a slower car: against
// a leader's 30.0 s, a time of 30.3 s gives -0.3 / 30 * 100 = -1. A car without a time keeps a gap
// of 0.
std::optional<TColor> heat(const QString &header, const QString &text, const TCompetitorInfo *car,
                           const BestLapPaint &paint)
{
    const int s = SectionNamed(header, paint.layout.sections);
    const TCompetitorInfo *leader = carAt(paint, paint.leader);
    const double u = paint.ticksPerMs;
    if (s < 0 || !leader || text.trimmed().isEmpty() || s >= leader->FastLapTimes.Sections.size())
        return std::nullopt;
    const qint64 leaderTime = fastLapSection(*leader, s);
    if (leaderTime <= 0 || leaderTime >= 3600000.0 * u)
        return std::nullopt;
    double reference = leaderTime / 1000.0 / u;
    // The overall leader stays the reference when the class leader has no time in this section.
    if (paint.excludeOtherClasses && car && car->ClassNr >= 0 && car->ClassNr < paint.classLeaders.size())
        if (const TCompetitorInfo *classLeader = carAt(paint, paint.classLeaders[car->ClassNr]);
            classLeader && fastLapSection(*classLeader, s) >= 1)
            reference = fastLapSection(*classLeader, s) / 1000.0 / u;
    double diff = 0;
    if (car && s < car->FastLapTimes.Sections.size() && fastLapSection(*car, s) >= 1)
        diff = std::round((reference - fastLapSection(*car, s) / 1000.0 / u) * 1e10) / 1e10;
    return HeatMapStage(diff / reference * 100, paint.stages);
}

} // namespace

// Leaves carColorRows and heatMap at false; the caller sets them.
BestLapPaint BestLapPaint::fromModel(const BestLapGridLayout &layout)
{
    BestLapPaint paint;
    paint.paint = LapPaint::fromModel();
    paint.layout = layout;
    paint.useAlternateSectionNames = UseAlternateSectionNames;
    paint.excludeOtherClasses = ExcludeOtherClasses;
    paint.sessionBestColor = SessionBestColor;
    paint.stages = HeatMap;
    paint.leader = DisplayOrder.size() > 1 ? DisplayOrder[1].Index : -1;
    // heat looks leaders up by ClassNr, so the list must keep the order of the class numbers.
    for (const TClassLeader &leader : DisplayClassLeaders())
        paint.classLeaders.append(leader.LeaderIndex);
    paint.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
    return paint;
}

CellStyle BestLapCellStyle(const GridModel &grid, int column, int row, const BestLapPaint &paint)
{
    const QString text = grid.cell(column, row);
    if (row == 0)
        return LapSectionTitleStyle(text, paint.layout.sections, paint.useAlternateSectionNames, paint.paint);
    const QString number = grid.cell(2, row).trimmed();
    CellStyle style = LapRowStyle(row, number, paint.paint, {paint.carColorRows});
    style.text = column == 0 ? QString() : text;
    style.rightEdge = Silver;
    if (column == 1 || column == 3) {
        style.alignment = (column == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        return style;
    }
    style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (!paint.layout.withSections || column == 0)
        return style;
    const TColor font = style.font;
    const std::vector<int> &place = paint.layout.triplePlace;
    // Steps from any place in the triple to its rank cell: column 7 at place 1 reads 7 - 1 + 2 =
    // 8.
    if (column < int(place.size()) && place[column] >= 0 &&
        grid.cell(column - place[column] + 2, row) == QLatin1String("1"))
        style.brush = paint.sessionBestColor;
    if (paint.heatMap)
        if (const std::optional<TColor> stage =
                heat(grid.title(column), text, paint.paint.car(number), paint))
            style.brush = *stage;
    style.font = ReadableTextColor(style.brush, font);
    const QString h = grid.title(column);
    // Six columns precede the triples, so section times fall on multiples of 3.
    const bool right = column % 3 == 0 || h == QLatin1String("ElapsedTime") || h == QLatin1String("TOD") ||
                       h == QLatin1String("Tow");
    style.alignment = (right ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
    return style;
}
