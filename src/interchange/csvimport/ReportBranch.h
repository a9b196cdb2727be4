#pragma once

#include "interchange/csvimport/ReportFile.h"

// How the importer treats each kind of report: the tables it replaces, the caption of its pass and, once it
// is in, what the importer proposes next.
struct ReportBranch
{
    QStringList emptiedTables;
    bool splitCheck = false;   // the report can hold more than one session
    QString progressPrefix;    // empty: no progress is shown
    QString closingCaption;    // empty: the last progress text stays
    QString nextDialogTitle;   // empty: unchanged
    QString nextFileFrom;      // the suggested next file: the report's path with its first `from`...
    QString nextFileTo;        // ...replaced by `to`; empty from: unchanged
    bool enablesApply = false; // and is focused
    bool focusesApply = false;
};

ReportBranch ReportBranchOf(ReportType type);

// The path with the branch's first replacement made, case-sensitively; empty when the branch suggests none.
QString SuggestedNextFile(const ReportBranch &branch, const QString &path);
