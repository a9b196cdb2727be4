/*
 * Returns the named database table, or a default DbTable when the database is closed or lacks it.
 */
#include "feed/TTimeGear.h"
#include "storage/DbConnection.h"

DbTable TTimeGear::sessionTable(QStringView name) const
{
    if (!Database || !Database->isOpen())
        return {};
    DbTable table = Database->table(name);
    return table.isValid() && table.exists() ? table : DbTable();
}
