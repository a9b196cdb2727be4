#include "windows/reports/lapchart/LapChartBuild.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"

#include <algorithm>

namespace {

constexpr int StartRows = 5;
// The view follows new laps while the user looks at most this many columns behind the newest.
constexpr int FollowSlack = 5;

QString flagMark(const QString &trackStatus)
{
    if (trackStatus.startsWith(u'Y'))
        return QStringLiteral("Y");
    if (trackStatus.startsWith(u'R'))
        return QStringLiteral("R");
    if (trackStatus.startsWith(u'K') || trackStatus.startsWith(u'C'))
        return QStringLiteral("K");
    return {};
}

// Texts copied from one another share their data: the common case, an unchanged entry, needs no compare.
bool same(const QString &kept, const QString &now)
{
    return (kept.constData() == now.constData() && kept.size() == now.size()) || kept == now;
}

bool sameEntries(const QList<LapChartBuild::Entry> &built, const DynArray<TLapInfo> &order)
{
    if (built.size() != order.size())
        return false;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const TLapInfo &entry = order[k];
        if (!same(built[k].number, entry.Number) || !same(built[k].trackStatus, entry.TrackStatus)
            || !same(built[k].lapStatus, entry.LapStatus))
            return false;
    }
    return true;
}

QList<LapChartBuild::Entry> entries(const DynArray<TLapInfo> &order)
{
    QList<LapChartBuild::Entry> kept;
    kept.reserve(order.size());
    for (const TLapInfo &entry : order)
        kept.append({entry.Number, entry.TrackStatus, entry.LapStatus});
    return kept;
}

void writeCell(GridModel &grid, int column, int row, const QString &text)
{
    if (grid.cell(column, row) != text)
        grid.setCell(column, row, text);
}

} // namespace

QString LapChartCarNumber(const QString &text)
{
    QString number = text;
    for (QChar letter : {u'*', u'P', u'Y', u'K', u'R', u'-', u'A', u'W', u'O'}) {
        if (const qsizetype at = number.indexOf(letter); at >= 0)
            number.remove(at, 1);
    }
    return number;
}

int LapChartBuild::currentLap()
{
    int lap = LiveSessionInfo.LeaderLap;
    if (ResultsOrder.size() > 1) {
        const qint32 leader = ResultsOrder[1].Index;
        if (leader >= 0 && leader < LiveCompetitors.size())
            lap = LiveCompetitors[leader].Laps + 1;
    }
    return std::min(lap, int(LapOrderTable.size()) - 1);
}

QString LapChartBuild::entryText(int lap, const QString &number, const QString &trackStatus)
{
    const qint32 index = FindCompetitor(number);
    if (index < 0)
        return QString();
    const TCompetitorInfo &car = LiveCompetitors[index];
    if (lap < 0 || lap >= car.LapList.size() || car.LapList[lap].Lap != lap)
        return QStringLiteral("");
    const TLapTimes &record = car.LapList[lap];
    QString text = number + flagMark(trackStatus);
    if (record.LapStatus != u"T")
        text += u'P';
    if (record.LeaderLap > record.Lap)
        text += u'-';
    return text;
}

void LapChartBuild::startOver()
{
    m_built.clear();
}

void LapChartBuild::emptyRows(GridModel &grid)
{
    GridUpdate update(grid);
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.clearRow(row);
    grid.setRowCount(StartRows);
}

int LapChartBuild::build(GridModel &grid, const LapChartScroll &scroll)
{
    GridUpdate update(grid);
    int left = scroll.leftColumn;
    if (grid.columnCount() < 1)
        grid.setColumnCount(1);
    if (grid.rowCount() < 1)
        grid.setRowCount(StartRows);
    writeCell(grid, 0, 0, QStringLiteral("P"));
    const int last = currentLap();
    if (m_built.size() > last + 1)
        m_built.resize(last + 1);
    int first = 0;
    while (first < m_built.size() && sameEntries(m_built[first], LapOrderTable[first]))
        ++first;
    m_built.resize(first);

    int maxRow = std::max(StartRows, grid.rowCount() - 1);
    for (int lap = first; lap <= last; ++lap) {
        const int column = lap + 1;
        const DynArray<TLapInfo> &order = LapOrderTable[lap];
        if (column >= grid.columnCount()) {
            grid.setColumnCount(column + 1);
            if (grid.columnCount() > scroll.visibleColumns + 1
                && left + scroll.visibleColumns + FollowSlack >= grid.columnCount())
                left = std::max(column - scroll.visibleColumns + 1, 1);
        }
        writeCell(grid, column, 0, QString::number(lap));
        int row = 0;
        for (qsizetype k = 1; order.size() > 1 && k < order.size(); ++k) {
            const QString text = entryText(lap, order[k].Number, order[k].TrackStatus);
            if (text.isNull())
                continue;
            ++row;
            maxRow = std::max(maxRow, row);
            if (grid.rowCount() < maxRow + 1)
                grid.setRowCount(maxRow + 1);
            writeCell(grid, column, row, text);
        }
        m_built.append(entries(order));
    }
    for (int row = 1; row < grid.rowCount(); ++row)
        writeCell(grid, 0, row, QString::number(row));
    return left;
}
