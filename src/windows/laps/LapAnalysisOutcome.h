#pragma once

#include <QString>

// What a computation of the split analysis or the best lap analysis made of its table.
struct LapAnalysisOutcome
{
    bool computed = false;       // the table holds this computation's rows
    bool reading = false;        // a step of a long log was read, not yet all of it: the table is as it was
    bool checkedShowAll = false; // nothing to list: the window's "Show All" was checked and it ran again
    QString error;               // a failing query: the table is as it was
};
