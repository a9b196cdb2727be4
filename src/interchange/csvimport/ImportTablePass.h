#pragma once

#include "storage/DbCursor.h"

#include <functional>

class DbConnection;

// One pass of the post-import analysis over the live session's rows of a session table that share one value
// of a column (a timeline, a section; or all of them), in the order of two index fields. Every
// record first gets its gap on track, its TOD minus the previous record's, written into GapOnTrack; then
// the pass's own work runs on it. The records go a progress step (a hundredth of them) at a time, and the
// pass's check box is asked before each one, so unchecking it ends the pass after the current record.
class ImportTablePass
{
public:
    // The cursor on the record and its gap on track; false when the record could not be written, which
    // ends the pass with the cursor's error.
    using Work = std::function<bool(DbCursor &record, qint64 gap)>;

    // filterValue null: every row of the session. The two index fields order the walk.
    ImportTablePass(DbConnection &database, const QString &table, const QString &filterField,
                    const QVariant &filterValue, const QString &indexField1, const QString &indexField2,
                    Work work);

    // Positions on the first record; false, with error(), when the table cannot be read.
    bool open();
    // Works on the records up to the next progress point; false once the pass has ended (its records done,
    // or the box unchecked).
    bool step(const std::function<bool()> &checked);

    qint64 recordCount() const { return m_count; }
    qint64 recordNumber() const { return m_recNo; }
    // The records done as a whole per-cent, as the progress captions show it.
    QString percentText() const;
    const QString &error() const { return m_error; }

private:
    DbConnection &m_database;
    QString m_table;
    QString m_filterField;
    QVariant m_filterValue;
    QString m_indexField1;
    QString m_indexField2;
    Work m_work;
    DbCursor m_cursor;
    qint64 m_count = 0;
    qint64 m_progressStep = 1;
    qint64 m_recNo = 0;
    qint64 m_previousTod = 0;
    bool m_atEnd = true;
    QString m_error;
};
