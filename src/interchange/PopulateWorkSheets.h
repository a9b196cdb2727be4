#pragma once

#include "interchange/SpreadsheetBackend.h"

#include <QList>
#include <QStringList>

// A sheet box of the Excel interface window: its list and the text it shows.
struct SheetBox
{
    QStringList items;
    QString text;
};

// Fills the sheet boxes of one side of the window with the workbook's sheet names in workbook order: the
// master box first, then every other box with a copy of its list; each box keeps the text it showed. When
// reading the names fails, the master keeps the names read so far without its text, the other boxes keep
// their lists, and the SpreadsheetError is passed on.
void PopulateWorkSheets(SpreadsheetBackend &backend, SpreadsheetBackend::Workbook book, SheetBox &master,
                        QList<SheetBox *> others);
