#pragma once

#include "storage/DbCursor.h"
#include "storage/SessionDatabase.h"

#include <QList>

// Every row of a session table in IDX order (the order they were written), each as its non-NULL columns.
inline QList<DbRow> TableRows(SessionDatabase &database, QStringView table)
{
    QList<DbRow> rows;
    DbCursor cursor = database.table(table).cursor().setIndexFieldNames(u"IDX");
    for (cursor.open(); !cursor.eof(); cursor.next())
        rows.append(cursor.row());
    return rows;
}
