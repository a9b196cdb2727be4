/*
 * Walks the session's rows of one table in index order, stores each row's time gap to the row
 * before it and hands the row to the work function. open() sets up the filtered, sorted cursor and
 * the step size, and step() is then called until it returns false. Before open() succeeds m_atEnd
 * is true, so step() does nothing.
 */
#include "interchange/csvimport/ImportTablePass.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "storage/DatabaseServices.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <cmath>

ImportTablePass::ImportTablePass(DbConnection &database, const QString &table, const QString &filterField,
                                 const QVariant &filterValue, const QString &indexField1,
                                 const QString &indexField2, Work work)
    : m_database(database)
    , m_table(table)
    , m_filterField(filterField)
    , m_filterValue(filterValue)
    , m_indexField1(indexField1)
    , m_indexField2(indexField2)
    , m_work(std::move(work))
    , m_cursor(database.table(table).cursor())
{
}

bool ImportTablePass::open()
{
    DbTable table = m_database.table(m_table);
    const QString index = FindOrCreateSortIndex(m_indexField1, m_indexField2, table);
    if (index.isEmpty()) {
        m_error = m_database.lastError();
        return false;
    }
    // The name is bound, whatever quotes it holds; another session's rows stay as they are.
    m_cursor.where(u"SessionCode", LiveSessionInfo.SessionCode);
    // A null value adds no second condition, which leaves the session code as the only filter.
    if (!m_filterValue.isNull())
        m_cursor.where(m_filterField, m_filterValue);
    m_cursor.setIndexName(index);
    if (!m_cursor.open()) {
        m_error = m_cursor.lastError();
        return false;
    }
    m_atEnd = m_cursor.eof();
    m_count = m_atEnd ? 0 : m_cursor.recordCount();
    // About a hundredth of the rows: 1234 rows give 12, while 40 rows round to 0 and are raised to
    // 1, since step() takes a remainder by this number.
    m_progressStep = std::max<qint64>(1, qint64(std::nearbyint(double(m_count) / 100.0)));
    return true;
}

bool ImportTablePass::step(const std::function<bool()> &checked)
{
    const DbTable table = m_database.table(m_table);
    while (!m_atEnd) {
        if (!checked()) {
            m_atEnd = true;
            break;
        }
        const qint64 tod = m_cursor.value(u"TOD").toLongLong();
        // m_previousTod starts at 0, so the first row's gap is its whole TOD. The column gets the
        // gap clamped to 32 bits, the work function the full 64-bit value.
        const qint64 gap = tod - m_previousTod;
        if (!m_cursor.edit(table.row().set(u"GapOnTrack", SaturatingNarrow<qint32>(gap)))) {
            m_error = m_cursor.lastError();
            m_atEnd = true;
            break;
        }
        m_previousTod = tod;
        if (!m_work(m_cursor, gap)) {
            m_error = m_cursor.lastError();
            m_atEnd = true;
            break;
        }
        ++m_recNo;
        // Moving on comes before the progress check, so the next call starts on a row not yet
        // handled and the last row ends the pass at once.
        m_atEnd = !m_cursor.next();
        if (m_recNo % m_progressStep == 0)
            break;
    }
    return !m_atEnd;
}

QString ImportTablePass::percentText() const
{
    // An empty pass shows 0 instead of dividing by zero.
    return QString::number(m_count > 0 ? double(m_recNo) / double(m_count) * 100.0 : 0.0, 'f', 0);
}
