/*
 * Works out the sort texts that header clicks lead to: "Lap" clicked repeatedly alternates between
 * "Lap" and "Lap DESC".
 */
#include "ui/grid/SortState.h"

QString SortState::fieldName() const
{
    QString name = field;
    const qsizetype desc = name.indexOf(QLatin1String("DESC"));
    if (desc >= 0)
        name.remove(desc, 4);
    return name.trimmed();
}

void SortState::sortBy(const QString &name)
{
    if (fieldName() != name) {
        // The old field keeps its " DESC", so the second key keeps its direction.
        previous = field;
        field = name;
    } else {
        field = descending() ? name : name + QStringLiteral(" DESC");
    }
}
