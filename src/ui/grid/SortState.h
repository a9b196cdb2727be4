#pragma once

#include <QString>

// The order a report's header clicks choose, as two field texts for FindOrCreateSortIndex: a field other
// than the one sorted by becomes the first key, ascending, and the field sorted by before becomes the
// second; the same field again flips its direction (" DESC" appended or taken off).
struct SortState
{
    QString field;    // a field name, with " DESC" when descending
    QString previous; // the field sorted by before, the second key

    void sortBy(const QString &name);
    // The field's name without " DESC".
    QString fieldName() const;
    bool descending() const { return field.contains(QLatin1String("DESC")); }
};
