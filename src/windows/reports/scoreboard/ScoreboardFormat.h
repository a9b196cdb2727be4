#pragma once

#include <QString>
#include <optional>

class ResultTable;
struct ScoreboardPass;
struct TCompetitorInfo;

// How a board's column shows its field: decided once per column and pass from the column's title.
struct ScoreboardColumnFormat
{
    enum class Rule {
        NoField,  // the title names no field: the cell keeps its text ("Delta %")
        Position, // "POS": the row's place in the board
        Text,     // stored text ("CK", "Nr", "Name", and any other code)
        Rank,     // "OR", "QRank": empty for the no-rank mark
        Integer,
        Gained, // "P": "*" in front when the car gained places
        Time,
        TimeOrSpeed, // qualifying laps and totals: a speed with ShowAsSpeed
        Gap,         // gap texts: "0.000" is empty
        Elapsed,
        Speed,
    };
    Rule rule = Rule::NoField;
    int field = -1;
    bool lapsFactor = false; // "QTotal": its speed is over "QLaps" laps
};

ScoreboardColumnFormat ColumnFormat(const QString &title, const ResultTable &table);

// One cell of the board: the table row, its place in the board's order (1-based) and its car (null when
// the row's car number is no car of the list).
struct ScoreboardCell
{
    int row = -1;
    int position = 0;
    const TCompetitorInfo *car = nullptr;
};

// The text of a data cell; none when the cell is not written (the title names no field).
std::optional<QString> FormatField(const ScoreboardColumnFormat &column, const ResultTable &table,
                                   const ScoreboardCell &cell, const ScoreboardPass &pass, int topRow);
