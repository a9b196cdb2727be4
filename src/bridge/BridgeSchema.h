#pragma once

#include "storage/DbSchema.h"

// The 27 tables of the bridge database, one per record kind the bridge helper sends, in the order they are
// created. Each keeps the record's own "Id" beside the IDX rowid; writers find a row by that "Id".
const QList<DbTableDef> &bridgeSchema();
