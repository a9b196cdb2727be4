/*
 * Moves new rows of the crossing log into the line chart. A pass notes a flag change, settles the
 * leader's car in a race, queries the rows above the last IDX read and hands the usable ones to
 * the placement, raising that mark as it goes; the redraw comes last. The mark and the cars' chart
 * positions live in the shared session state, so starting over resets them together with the
 * slots.
 */
#include "windows/reports/linechart/LineCrossingReader.h"

#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "windows/reports/linechart/LineChartGrid.h"
#include "windows/reports/linechart/LineChartPlacement.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

enum Statement { NewCrossings = DbConnection::CallerStatement + 120 };
enum Column {
    Number,
    TimeLine,
    ElapsedTime,
    TrackStatus,
    CrossingStatus,
    TimeStamp,
    Lap,
    LeaderLap,
    TOD,
    IDX
};

// A time that fits 32 bits, or nothing.
std::optional<qint32> time32(const QVariant &value)
{
    // The range is checked at 64 bits, because narrowing alone would turn a larger value into a
    // wrong time without notice.
    bool ok = false;
    const qint64 ticks = value.toLongLong(&ok);
    if (!ok || ticks < std::numeric_limits<qint32>::min() || ticks > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(ticks);
}

} // namespace

LineCrossingReader::LineCrossingReader(DbConnection &connection, LineChartPlacement &placement)
    : m_connection(connection)
    , m_placement(placement)
{
}

void LineCrossingReader::ReadCrossings()
{
    if (!m_visible || !m_connection.isOpen())
        return;
    const QString flag = LiveSessionInfo.TrackStatus;
    if (flag != m_lastFlag && m_lastFlag == u"R" && flag == u"G") {
        // After a red flag, crossings go no earlier than the last slot's columns.
        const qint32 floor = qint32(m_placement.grid().crossings().columnCount() - Track.TimeLines.size());
        // A position is only raised, so a car further on keeps its own. With 31 columns and 3
        // timelines the floor is 28, the first column of the tenth slot.
        for (TCompetitorInfo &competitor : LiveCompetitors)
            competitor.LineChartLap = std::max(competitor.LineChartLap, floor);
    }
    // Noted before the returns below, so a pass that ends there does not raise the positions
    // again.
    m_lastFlag = flag;
    if (LiveSessionInfo.RunType == u"R") {
        // The order's slots name their car by its index in the live list; the number is often left blank.
        if (m_leaderCar.isEmpty() && ResultsOrder.size() > 1) {
            const qint32 leader = ResultsOrder[1].Index;
            m_leaderCar = LiveCompetitors.isValidIndex(leader) ? LiveCompetitors[leader].Number
                                                                : ResultsOrder[1].Number;
        }
        // The mark has not moved yet, so a race's crossings wait in the log until a pass finds the
        // leader.
        if (m_leaderCar.isEmpty())
            return;
    }
    if (!m_connection.tableExists(u"LineCrossingLog"))
        return;
    QSqlQuery *query =
        m_connection.statement(NewCrossings, u"LineCrossingLog", [](const QString &table) -> QString {
            return QStringLiteral(
                       "SELECT Number, TimeLine, ElapsedTime, TrackStatus, CrossingStatus, TimeStamp, Lap,"
                       " LeaderLap, TOD, IDX FROM ") +
                   table +
                   QStringLiteral(
                       " WHERE IDX > ? AND SessionCode = ? ORDER BY TOD, ElapsedTime, TimeStamp, IDX");
        });
    if (!query)
        return;
    query->bindValue(0, qint64(LiveSessionInfo.LineChartValue));
    // Rows hold an empty code as '': a null text must not bind as NULL.
    query->bindValue(1,
                     LiveSessionInfo.SessionCode.isNull() ? QStringLiteral("") : LiveSessionInfo.SessionCode);
    if (!query->exec())
        return;
    while (query->next()) {
        const bool complete = !query->isNull(TimeLine) && !query->isNull(Number) &&
                              !query->isNull(ElapsedTime) && !query->isNull(TOD) && !query->isNull(Lap) &&
                              !query->isNull(TrackStatus) && !query->isNull(CrossingStatus);
        const std::optional<qint32> elapsed = time32(query->value(ElapsedTime));
        const std::optional<qint32> tod = time32(query->value(TOD));
        if (complete && elapsed && tod) {
            // toInt would turn a null into 0, which could pass for a lap; -1 keeps the missing
            // value apart.
            const qint32 leaderLap = query->isNull(LeaderLap) ? -1 : query->value(LeaderLap).toInt();
            m_placement.BuildChart(query->value(TimeLine).toString(), query->value(Number).toString(),
                                   *elapsed, query->value(Lap).toInt(), query->value(TrackStatus).toString(),
                                   query->value(CrossingStatus).toString(), *tod, leaderLap);
        }
        // A row skipped or not placed is never read again.
        if (!query->isNull(IDX)) {
            const qint64 idx = query->value(IDX).toLongLong();
            // Rows come in time order, not in IDX order, so the mark keeps the highest: after 12,
            // 10 and 11 it stays at 12, and 12 is not read twice.
            if (idx > LiveSessionInfo.LineChartValue && idx <= std::numeric_limits<qint32>::max())
                LiveSessionInfo.LineChartValue = qint32(idx);
        }
    }
    // Releases the result set, so no read stays open on the log between passes.
    query->finish();
    m_placement.grid().redrawView(LapDetails, Track.TimeLines.size(), LiveSessionInfo.RunType == u"R");
}

void LineCrossingReader::startOver()
{
    if (Track.TimeLines.isEmpty())
        return;
    // The query takes rows above the mark, so the next pass reads from IDX 1. If the chart is
    // hidden, the read below does nothing and the rows wait until it is shown.
    LiveSessionInfo.LineChartValue = 0;
    m_placement.clear();
    for (TCompetitorInfo &competitor : LiveCompetitors)
        competitor.LineChartLap = 0;
    m_placement.grid().startOver(int(Track.TimeLines.size()));
    ReadCrossings();
}

void LineCrossingReader::ResetChart()
{
    // Cleared here as well, since startOver returns early on a track without timelines and would
    // leave the old slots.
    m_placement.clear();
    LiveSessionInfo.LineChartValue = -1;
    startOver();
}
