/*
 * Reads a workbook's sheet names once from the backend and gives the same list to a whole group of
 * sheet boxes.
 */
#include "PopulateWorkSheets.h"

void PopulateWorkSheets(SpreadsheetBackend &backend, SpreadsheetBackend::Workbook book, SheetBox &master,
                        QList<SheetBox *> others)
{
    const QString shown = master.text;
    master.items.clear();
    master.text.clear();
    const int count = backend.sheetCount(book);
    // Sheet positions count from 1, so the last one equals the count.
    for (int position = 1; position <= count; ++position)
        master.items.append(backend.sheetName(backend.sheet(book, position)));
    master.text = shown;
    for (SheetBox *box : others)
        box->items = master.items;
}
