/*
 * Keeps the position line of each charted car in memory, grows it from the session log and turns
 * the lines into text. A car starts with no points and a last lap of -1; each refresh queries car
 * by car for laps above that mark, appends them and moves the mark on. Series stay in the order
 * they were added, which lets titles be matched to them by index.
 */
#include "windows/reports/lapchart/LapGraphSeries.h"

#include "common/Tokens.h"
#include "storage/DbConnection.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace {

enum Statement {
    PositionsOfCar = DbConnection::CallerStatement + 1420,
    ClassPositionsOfCar = DbConnection::CallerStatement + 1421,
};

// The rank column is both selected and filtered on. Since that makes two different SQL texts, each
// has a statement id of its own.
QSqlQuery *positionsQuery(DbConnection &connection, bool classRank)
{
    const QString rank = classRank ? QStringLiteral("ClassRank") : QStringLiteral("Rank");
    return connection.statement(classRank ? ClassPositionsOfCar : PositionsOfCar, u"SessionLog",
                                [&rank](const QString &table) -> QString {
                                    return QStringLiteral("SELECT Laps, ") + rank + QStringLiteral(" FROM ") +
                                           table +
                                           QStringLiteral(" WHERE SessionCode = ? AND Number = ? AND ") + rank +
                                           QStringLiteral(" > 0 AND Laps > ? ORDER BY Laps");
                                });
}

} // namespace

bool LapGraphData::add(const QString &number, bool classRank)
{
    const QString car = number.trimmed();
    for (const LapGraphSeries &held : m_series) {
        if (held.number == car)
            return false;
    }
    // The mark of -1 lets the first refresh take rows from lap 0 on.
    m_series.append({car, classRank, -1, {}});
    return true;
}

qsizetype LapGraphData::pointCount() const
{
    qsizetype count = 0;
    for (const LapGraphSeries &series : m_series)
        count += series.points.size();
    return count;
}

bool LapGraphData::refresh(DbConnection &connection, const QString &sessionCode, QString *error)
{
    // A missing log table counts as success: the series stay as they are and no error is written.
    if (m_series.isEmpty() || !connection.tableExists(u"SessionLog"))
        return true;
    // A failing read ends the loop, but series read before it keep their new points and marks, so
    // the next refresh goes on from there.
    for (LapGraphSeries &series : m_series) {
        QSqlQuery *query = positionsQuery(connection, series.classRank);
        // Rows hold an empty code as '': a null text must not bind as NULL.
        if (!DbConnection::run(query,
                               {sessionCode.isNull() ? QStringLiteral("") : sessionCode, series.number,
                                series.lastLap},
                               error))
            return false;
        while (query->next()) {
            const int lap = query->value(0).toInt();
            series.points.append(QPointF(lap, query->value(1).toInt()));
            // Rows come ordered by lap, so the loop leaves the highest lap here; after 12, the
            // next query asks for laps above 12.
            series.lastLap = lap;
        }
        query->finish();
    }
    return true;
}

QStringList LapGraphCarTokens(const QString &answer)
{
    QString rest = answer.trimmed().replace(u' ', u',');
    QStringList cars;
    while (true) {
        // The loop relies on each call taking its token off rest: "7 12" becomes "7,12" and yields
        // 7, then 12, then an empty token.
        const QString token = GetNextToken(QStringLiteral(","), rest).trimmed();
        if (token.isEmpty())
            break;
        cars << token;
    }
    return cars;
}

QString LapGraphTableText(const QList<LapGraphSeries> &series, const QStringList &titles, int decimals)
{
    // The limits start crossed, so without a single point first stays above last and only the
    // heading line is returned.
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    for (const LapGraphSeries &shown : series) {
        for (const QPointF &point : shown.points) {
            first = std::min(first, point.x());
            last = std::max(last, point.x());
        }
    }
    QString text = QStringLiteral("#\t");
    for (qsizetype k = 0; k < series.size(); ++k)
        text += u'"' + titles.value(k) + QStringLiteral("\"\t");
    text += u'\r';
    if (first > last)
        return text;
    for (qint64 lap = std::llround(first); lap <= std::llround(last); ++lap) {
        text += QString::number(lap) + u'\t';
        for (const LapGraphSeries &shown : series) {
            if (shown.points.size() > lap)
                text += QString::number(shown.points[lap].y(), 'f', decimals);
            else
                text += u' ';
            text += u'\t';
        }
        text += u'\r';
    }
    return text;
}
