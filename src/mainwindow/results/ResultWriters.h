#pragma once

#include "mainwindow/results/ResultsOptions.h"
#include "session/DynArray.h"

#include <QImage>
#include <QString>

class ResultsPassLookups;
struct TCompetitorInfo;
struct TSessionInfo;
struct TTrackData;

// One cell of the results grid as its writer leaves it: a text, which may carry the mark characters the cell
// colours read ("*" personal best, "**" session best, a leading "-" or "+", flag letters), or a picture drawn
// in place of the text, which widens a narrower column to the picture. An empty text empties the cell.
struct CellOut
{
    QString text;
    QImage picture;
    bool keep = false; // leave the cell as it is
};

// A cell of a text alone.
inline CellOut TextCell(const QString &text)
{
    return {text, {}};
}

// A cell of a whole number.
inline CellOut NumberCell(qint64 value)
{
    return {QString::number(value), {}};
}

// The only model writes writers make, through what the row writer hands them (the display view's list and
// the setting); without them a writer writes nothing.
struct WriterEffects
{
    // "TrackGap2Us" in live mode notes GapToTeamCarOnTrack of the cars between a car and the team car.
    DynArray<TCompetitorInfo> *competitors = nullptr;
    // "Outing Laps" turns a LapFactor of 0 or less into 1.
    qint32 *lapFactor = nullptr;
};

// What a writer reads. The car and the session record are the model's own, read in place; a writer changes
// nothing in the model but through `effects` and returns exactly one CellOut.
struct WriterArgs
{
    int column = 0;
    int row = 0;
    const TCompetitorInfo &car;
    const TSessionInfo &session;
    const ResultsOptions &options;
    const TTrackData &track;
    int columnWidth = 0;
    int number = 0;   // n of the numbered families ("LAP_12", "3rdFTime", "TOP_5")
    int section = -1; // the section of the section columns
    int rowHeight = 0; // the cell's height, for writers that draw a picture
    const WriterEffects *effects = nullptr;
    // What the refresh pass looks up once for all its cells; none outside a pass (the writer looks itself).
    ResultsPassLookups *lookups = nullptr;
};

// A time, or with "Show As Speed" the lap length over it (a time of 0 stays a time).
CellOut TimeOrSpeedCell(qint64 ticks, const WriterArgs &args);

// A column writer. Writers are pure functions of their arguments (and of the model lists they read);
// one that throws leaves its cell empty and the row writer goes on with the next column.
using ResultWriter = CellOut (*)(const WriterArgs &);

// The writer of a catalogue rule (ResultFieldCodes.h); nullptr while a rule has no writer yet, so its cells
// stay empty. New writers are added to the tables in ResultWriters.cpp under the code that selects them (the
// numbered families and the section columns under their rule); codes that share a writer list it under each.
ResultWriter ResultWriterFor(int rule);
