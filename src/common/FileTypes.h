#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The file types of an open or save dialog from the filter text used throughout the program:
// description and mask pairs, all divided by "|" ("CSV|*.csv|All Files|*.*").
struct FileType
{
    QString name;
    QString mask; // one or more masks divided by ";"
};

// The pairs of the filter text; a last description without a mask gets an empty mask.
QList<FileType> FillFileTypes(const QString &filter);

// The same as the name filters of a Qt file dialog: "CSV (*.csv)", masks divided by blanks.
QStringList FileDialogNameFilters(const QString &filter);
