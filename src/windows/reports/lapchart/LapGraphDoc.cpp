/*
 * Builds the lap position graph and later extends it in place. Positions are stored as negative
 * heights, which puts position 1 at the top, and the axis labels turn them back. Both ways in use
 * addPoints, which appends only what a line lacks, and then labelPositions, which needs all points
 * in place because it reads the lines' extents.
 */
#include "windows/reports/lapchart/LapGraphDoc.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <algorithm>

TColor LapGraphCarColor(const QString &number)
{
    const qint32 index = FindCompetitor(number);
    // No car colour is negative for LapGraphDoc, which takes -1 as none and leaves the line its
    // own colour.
    return index >= 0 ? LiveCompetitors[index].CarColor : -1;
}

namespace {

// Position 1 at the top: the axis runs from -deepest to -1 and its labels drop the sign.
void labelPositions(ChartDoc &doc)
{
    int deepest = 1;
    for (const ChartSeries &line : doc.allSeries()) {
        const PointsExtent extent = line.extent();
        if (extent.hasY())
            deepest = std::max(deepest, int(-extent.yLow));
    }
    // Down to position 20 each one is labelled; with 23 the labels are 1, 5, 10, 15 and 20.
    // Position 1 is added on its own, so the loop skips it.
    const int step = deepest <= 20 ? 1 : 5;
    doc.leftAxis.increment = step;
    doc.leftAxis.customLabels = {{-1, QStringLiteral("1")}};
    for (int position = step; position <= deepest; position += step) {
        if (position > 1)
            doc.leftAxis.customLabels.append({double(-position), QString::number(position)});
    }
}

void addPoints(ChartSeries &line, const LapGraphSeries &series)
{
    // Starting at the line's own count leaves the points already there untouched.
    for (qsizetype i = line.count(); i < series.points.size(); ++i)
        line.add(series.points[i].x(), -series.points[i].y());
    line.recordKept();
}

} // namespace

ChartDoc LapGraphDoc(const QList<LapGraphSeries> &series, const QList<LapGraphLooks> &looks,
                     TColor defaultCarColor)
{
    ChartDoc doc;
    doc.title = QStringList{QStringLiteral("Lap Chart")};
    doc.bottomAxis.title = QStringLiteral("Lap");
    doc.leftAxis.title = QStringLiteral("Position");
    for (qsizetype k = 0; k < series.size(); ++k) {
        // value() gives default looks when the list is shorter than the series.
        const LapGraphLooks look = looks.value(k);
        ChartSeries &line = doc.addSeries(SeriesKind::Line);
        line.width = 3;
        line.title = look.title.isEmpty() ? series[k].number : look.title;
        const TColor carColor = LapGraphCarColor(series[k].number);
        if (look.color)
            line.color = *look.color;
        else if (carColor >= 0 && carColor != defaultCarColor)
            line.color = carColor;
        // A hidden series stays in the doc as a transparent line, so that line k still belongs to
        // series k in AddLapGraphPoints.
        line.transparent = !look.visible;
        line.points.reserve(series[k].points.size());
        addPoints(line, series[k]);
    }
    labelPositions(doc);
    return doc;
}

bool AddLapGraphPoints(ChartDoc &doc, const QList<LapGraphSeries> &series)
{
    // Only the number of series is compared, so the caller must pass the same cars in the same
    // order.
    if (doc.seriesCount() != series.size())
        return false;
    // All lines are checked before the first is changed, which is what leaves the doc untouched on
    // false.
    for (qsizetype k = 0; k < series.size(); ++k) {
        if (doc.series(int(k)).count() > series[k].points.size())
            return false;
    }
    for (qsizetype k = 0; k < series.size(); ++k)
        addPoints(doc.series(int(k)), series[k]);
    // New laps may reach a deeper position, so the labels are made again.
    labelPositions(doc);
    return true;
}
