/*
 * Works out the colours, font and title text of the lap windows' cells. LapPaint gathers what
 * painting needs from the model and finds cars by number through an index; the style functions
 * then read only that and their arguments. A row's look is built in layers, each replacing the one
 * before: shading, followed car, the car's own colours, and last a text colour that suits the
 * final background.
 */
#include "windows/laps/LapRowStyle.h"

#include "mainwindow/GridPaintFromSettings.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"

LapPaint LapPaint::fromModel()
{
    LapPaint paint;
    paint.settings = CurrentGridPaint();
    paint.followedCars = FollowedCars;
    paint.defaultCarColor = DefaultCarColor;
    paint.cars = *DisplayCompetitors;
    paint.indexCars();
    return paint;
}

void LapPaint::indexCars()
{
    // The index holds positions in `cars`, so a changed list needs a new index or look-ups hit the
    // wrong car. Inserting an existing key replaces its value, which is why the last insert, the
    // front car, stays.
    m_index.clear();
    // From the back, so the first car of a number wins.
    for (int i = int(cars.size()) - 1; i >= 0; --i)
        m_index.insert(cars[i].Number, i);
}

const TCompetitorInfo *LapPaint::car(const QString &number) const
{
    // -1 stands for a missing number because 0 is a valid position. The pointer returned leads
    // into `cars` and lasts only as long as that list is unchanged.
    const int index = m_index.value(number.trimmed(), -1);
    return index >= 0 ? &cars[index] : nullptr;
}

CellStyle LapRowStyle(int row, const QString &number, const LapPaint &paint, const LapRowOptions &options)
{
    const GridPaintSettings &settings = paint.settings;
    CellStyle style;
    style.font = settings.gridFontColor;
    const int rowsPerShade = options.singleRowShading ? 1 : settings.rowsToShade;
    // Fewer than one row per group shades nothing, rather than dividing by it.
    const bool shaded = rowsPerShade > 0 && row > 0 && ((row - 1) / rowsPerShade) % 2 == 1;
    style.brush = shaded ? settings.shadedRowColor : settings.gridColor;

    const QString car = number.trimmed();
    if (options.followedCars && !car.isEmpty() && !paint.followedCars.isEmpty()) {
        // The added commas make only whole numbers match, so "1" isn't found in "12". In "7,12",
        // car 7 is found at 0 and is the team car, car 12 at 2 and is highlighted.
        const qsizetype at = QString(u',' + paint.followedCars + u',').indexOf(u',' + car + u',');
        if (at == 0) {
            style.brush = settings.teamCarColor;
            if (options.teamFont) {
                style.fontGrow = settings.teamFontGrow;
                style.bold = settings.teamBoldFont;
            }
        } else if (at > 0) {
            style.brush = settings.highlightColor;
        }
    }
    // Either a colour or a pen that differs from the default is enough to apply both. The team
    // car's grown or bold font survives this step.
    if (const TCompetitorInfo *known = paint.car(car);
        options.carColorRows && known &&
        !(known->CarColor == paint.defaultCarColor && known->PenColor == 0)) {
        style.brush = known->CarColor;
        style.font = known->PenColor;
    }
    style.font = ReadableTextColor(style.brush, style.font);
    return style;
}

CellStyle LapTitleStyle(const QString &title, const LapPaint &paint)
{
    CellStyle style;
    style.text = title;
    style.brush = paint.settings.titleColor;
    style.font = ReadableTextColor(style.brush, paint.settings.gridFontColor);
    style.alignment = Qt::AlignCenter;
    return style;
}

int SectionNamed(const QString &title, const DynArray<TSectionData> &sections)
{
    // Without this an empty title would match a section that has no name.
    if (title.isEmpty())
        return -1;
    for (int i = 0; i < sections.size(); ++i)
        if (sections[i].Name.compare(title, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CellStyle LapSectionTitleStyle(const QString &title, const DynArray<TSectionData> &sections,
                               bool alternateNames, const LapPaint &paint)
{
    const int s = alternateNames ? SectionNamed(title, sections) : -1;
    return LapTitleStyle(s >= 0 && !sections[s].Alias.isEmpty() ? sections[s].Alias : title, paint);
}

std::optional<TColor> HeatMapStage(double percent, const ArrayOfHeatMap &stages)
{
    // The first stage's own threshold is not tested, so low values take its colour. With
    // thresholds 0, 50 and 80, 50 stays in the first stage, 51 takes the second and 95 the third.
    // Thresholds must ascend, as the walk stops at the first one not exceeded.
    if (stages.isEmpty())
        return std::nullopt;
    int stage = 0;
    while (stage + 1 < stages.size() && percent > stages[stage + 1].Threshold)
        ++stage;
    return stages[stage].Color;
}
