#pragma once

#include "ui/grid/GridPrintLayout.h"

class QFont;
class QPainter;
class QPrinter;

// Draws a laid-out grid print: one printer page per layout page, the font scaled as the layout says.
void PaintGridPrint(QPainter &painter, const GridPrintLayout &layout, const QFont &font,
                    const std::function<void()> &newPage);

// Opens a PDF file on the printer with the painter on its first page and gives the page's size in printer
// pixels; false with the reason in error when the file cannot be written.
bool BeginPdfPrint(QPrinter &printer, QPainter &painter, const QString &fileName, const QString &title,
                   PrintPage &page, QString *error);

// Prints the grid into a PDF file through QPrinter; false with the reason in error when it cannot.
bool PrintGridToPdf(const GridModel &grid, const CellStyler &styler, const QFont &font,
                    const QString &fileName, const PrintMargins &margins, const GridPrintOptions &options,
                    QString *error = nullptr);
