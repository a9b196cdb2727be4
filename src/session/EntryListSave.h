#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QDateTime>
#include <QString>

// Save Entry List: the live competitor records written as the entry lists ImportEntryList reads, one general
// pair of files and one pair per class.

// The text line of one car: number|class|driver|team|make|sponsor|count of team drivers, then display name,
// hometown, nationality and grade of each team driver. The class is empty when the car has none.
QString EntryListLine(const TCompetitorInfo &car, const ArrayOfLeaders &classes);

// Writes every car that has a number into `textFile` and the INI file beside it ("<name>.ini"), and the cars
// of each class into that class's pair in the same folder ("<class>.txt", "<class>.ini", the class name in
// its file-name form). Text files are UTF-8 with CR LF line ends and close with "Entry List saved at <now>";
// INI files are updated key by key, so cars no longer in the session keep their sections. With `backup` the
// existing text file and class INI files are first renamed to "<name>_yyyy-mm-dd_hhmmss.bak". False with
// the reason when a file cannot be written; the files written before it stay.
bool SaveEntryLists(const QString &textFile, const ArrayOfCompetitors &cars, const ArrayOfLeaders &classes,
                    bool backup, const QDateTime &now, QString *error);
