#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QString>
#include <optional>

// The in-pit box over every map: "IN PIT: " and the cars in the pit lane in pit order (numbers of 1 to 4
// characters starting with a digit), then " [n cars on track]" when any car runs on track ("Active" and not
// of class "Safety").
QString InPitText(const TArrayOfScoreboard &pitOrder, const TArrayOfScoreboard &displayOrder,
                  const ArrayOfCompetitors &competitors);

// The flag picture of a track status under the data folder: "images/flag_*.png" by its first letter; an
// empty status reads as unflagged.
QString FlagFileFor(const QString &dataFolder, const QString &trackStatus);
