#include "ui/chart/LineDecimation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The indices of one column's run, each once, in the order of the line.
void keepRun(QList<int> &kept, int first, int lowest, int highest, int last)
{
    int order[4] = {first, lowest, highest, last};
    std::sort(std::begin(order), std::end(order));
    for (int index : order) {
        if (kept.isEmpty() || kept.last() != index)
            kept.append(index);
    }
}

} // namespace

QList<int> DecimatedLine(const QPolygonF &line)
{
    QList<int> kept;
    if (line.isEmpty())
        return kept;
    kept.reserve(int(std::min<qsizetype>(line.size(), 4096)));
    int first = 0;
    int lowest = 0;
    int highest = 0;
    double column = std::floor(line[0].x());
    for (int i = 1; i < line.size(); ++i) {
        const QPointF &point = line[i];
        if (std::floor(point.x()) != column) {
            keepRun(kept, first, lowest, highest, i - 1);
            first = lowest = highest = i;
            column = std::floor(point.x());
            continue;
        }
        // Pixel y grows downward: the lowest value is the largest y.
        if (point.y() > line[lowest].y())
            lowest = i;
        if (point.y() < line[highest].y())
            highest = i;
    }
    keepRun(kept, first, lowest, highest, int(line.size()) - 1);
    return kept;
}
