#include "windows/reports/lapchart/LapGraphDoc.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <algorithm>

TColor LapGraphCarColor(const QString &number)
{
    const qint32 index = FindCompetitor(number);
    return index >= 0 ? LiveCompetitors[index].CarColor : -1;
}

ChartDoc LapGraphDoc(const QList<LapGraphSeries> &series, const QList<LapGraphLooks> &looks,
                     TColor defaultCarColor)
{
    ChartDoc doc;
    doc.title = QStringList{QStringLiteral("Lap Chart")};
    doc.bottomAxis.title = QStringLiteral("Lap");
    doc.leftAxis.title = QStringLiteral("Position");
    int deepest = 1;
    for (qsizetype k = 0; k < series.size(); ++k) {
        const LapGraphLooks look = looks.value(k);
        ChartSeries &line = doc.addSeries(SeriesKind::Line);
        line.width = 3;
        line.title = look.title.isEmpty() ? series[k].number : look.title;
        const TColor carColor = LapGraphCarColor(series[k].number);
        if (look.color)
            line.color = *look.color;
        else if (carColor >= 0 && carColor != defaultCarColor)
            line.color = carColor;
        line.transparent = !look.visible;
        for (const QPointF &point : series[k].points) {
            line.add(point.x(), -point.y());
            deepest = std::max(deepest, int(point.y()));
        }
    }
    // Position 1 at the top: the axis runs from -deepest to -1 and its labels drop the sign.
    const int step = deepest <= 20 ? 1 : 5;
    doc.leftAxis.increment = step;
    doc.leftAxis.customLabels.append({-1, QStringLiteral("1")});
    for (int position = step; position <= deepest; position += step) {
        if (position > 1)
            doc.leftAxis.customLabels.append({double(-position), QString::number(position)});
    }
    return doc;
}
