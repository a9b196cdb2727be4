#pragma once

#include "ui/grid/ResultTable.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

struct ScoreboardPass;
struct TCompetitorInfo;

// The scoreboard's vocabulary: its table's 96 fields in table order. Each column title of a board is one of
// these codes; the refresh writes a car's row from the writers below and the formatter shows the field a
// title names.

// One car's field values of a pass, in field order; a field without a value is left as it was.
using ScoreboardValues = std::vector<std::optional<QVariant>>;

struct ScoreboardField
{
    const char *code;
    ResultTable::FieldType type;
    int size; // characters of a text field
    // The value the refresh stores; none leaves the field as it was. Null: never written.
    std::optional<QVariant> (*value)(const ScoreboardPass &pass, const TCompetitorInfo &car, int index);
};

const QList<ScoreboardField> &ScoreboardFields();
// The field codes in table order.
QStringList ScoreboardFieldCodes();

// The fields and the indexes "P", "FastTime" and "QRank" of an empty table.
void AddScoreboardFields(ResultTable &table);

// Every value the refresh stores for the car at `index` of the pass's competitors. Throws when a value
// cannot be computed; the caller then leaves the car's row as it was.
ScoreboardValues ScoreboardRowValues(const ScoreboardPass &pass, int index);

// The gap and speed texts, stored by the rules of the session type and the track (also in the values).
struct ScoreboardGaps
{
    std::optional<QString> gap, gapSpeed, gapToUs, diff, diffSpeed;
};
ScoreboardGaps ScoreboardGapTexts(const ScoreboardPass &pass, const TCompetitorInfo &car);

// The gap on track of the car that follows this one on track; -1 with none or while the car is not
// "Active".
qint64 GapToNextCar(const ScoreboardPass &pass, const TCompetitorInfo &car, int index);

// The average lap time the car on its qualifying run needs on its remaining laps to equal this car; 0
// when no car runs or it has not fewer qualifying laps.
qint64 QualifyingTarget(const ScoreboardPass &pass, const TCompetitorInfo &car);
