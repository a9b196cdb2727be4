#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class Dialogs;
class GridModel;
class LiveColumns;
class TextMetrics;
struct LiveSectionsContext;
struct LiveSectionsOptions;
struct TSessionInfo;
struct TTrackData;

// The best splits grid under the live sections grid: the same columns, eight rows comparing the optimal and
// the best lap with the team car column by column.
//   0 titles, 1 optimal lap, 2 team car against it, 3 its ranks, 4 best lap, 5 team car's best lap, 6 its
//   ranks, 7 the lap in progress of the team car (of the car on its qualifying run in oval qualifying).
constexpr int BestSplitsRowCount = 8;

// One column's rows 1 to 7: a = optimal, b = best lap, c = team car's optimal, e = team car's best lap,
// o = live value (ticks); length in miles for the speed form; g, h ranks; l, m the team car's lap deficits
// for the share of the loss. Values are taken in 64 bits: one outside the 32-bit range counts as no value.
struct BestSplitsValues
{
    qint64 a = 0;
    qint64 b = 0;
    qint64 c = 0;
    qint64 e = 0;
    double length = 0;
    qint64 g = 0;
    qint64 h = 0;
    qint64 l = 0;
    qint64 m = 0;
    qint64 o = 0;
};

// The texts of rows 0 to 7 of one column (row 0 never written); no value leaves a row as it is.
using BestSplitsTexts = std::array<std::optional<QString>, BestSplitsRowCount>;

// `speed` is the column's speed flag; `liveTitle` the live sections title over the column (a lap column's
// live value is shown as it is, a section's as its difference to the chosen reference).
BestSplitsTexts WriteBestSplitsColumn(const BestSplitsValues &values, bool speed, const QString &liveTitle,
                                      const TSessionInfo &session, const LiveSectionsOptions &options);

// The columns follow the live sections grid (titles and widths; with "Only Deltas" the delta columns take
// their section's title); rows 1 to 7 are emptied and the fixed labels written.
void SetupFastestSplitsColumns(GridModel &fastest, const GridModel &live, const TTrackData &track,
                               const LiveSectionsOptions &options, const QString &teamDriver);

// Row heights (0 hides) and the grid's height for a text height and a grid line width.
struct BestSplitsHeights
{
    std::array<int, BestSplitsRowCount> rows{};
    int grid = 0;
};
BestSplitsHeights FastestSplitsRowHeights(const LiveSectionsOptions &options, const TTrackData &track,
                                          const QString &liveRunType, int textHeight, int lineWidth);

// Fills rows 1 to 7 from the model. The team car is looked up again by its number: the result is its index in
// the live cars (-1 when not found), and context.teamCar becomes that car's record when found.
int UpdateFastestSplits(GridModel &fastest, const LiveColumns &live, LiveSectionsContext &context);

// A double click on the best splits grid: on the "OPTIMAL LAP" label the session bests are offered every
// car's best sections; on a team or rank label every car's best sections are recomputed; on a section column
// the user is asked for the section's minimum time, which then re-marks all laps. Returns the message to show,
// or the empty text. `refreshWindows` runs after a changed minimum.
QString SetMinimumSectionTime(const GridModel &fastest, int column, int row, Dialogs &dialogs,
                              const std::function<void()> &refreshWindows);
