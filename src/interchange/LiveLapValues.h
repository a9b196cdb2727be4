#pragma once

#include "common/Colors.h"
#include "interchange/CellValue.h"
#include "session/DynArray.h"

#include <QList>
#include <functional>
#include <optional>

struct TCompetitorInfo;
struct TLapInfo;
struct TTrackData;

// The options of the "Team Live Export" page that shape a lap's values.
struct LiveLapOptions
{
    bool byClass = false;           // "By Class"
    bool driverInitials = false;    // "Initials"
    bool lapTimeMinutes = true;     // "m:ss.nnn" of Lap Time
    bool elapsedTimeMinutes = true; // "m:ss.nnn" of Elapsed Time
    bool colorCells = true;         // "Color Code Cells"
};

// What a lap's values read of the session model: the lap order, a car lookup that never adds a car, the
// track with its pit timelines, the feed's units and the tyre colour.
struct LiveLapModel
{
    const DynArray<DynArray<TLapInfo>> &lapOrder;
    std::function<const TCompetitorInfo *(const QString &number)> findCar;
    const TTrackData &track;
    int pitLaneStartIndex = -1;
    int pitLaneEndIndex = -1;
    QString pitInTimeline;
    QString pitOutTimeline;
    int ticksPerMs = 1;
    int decimals = 3;
    bool metric = false;
    TColor alternateTireColor = 255;

    // The live session's model.
    static LiveLapModel live();
};

// One value of a lap for one live item, in the order they are written.
struct LiveLapValue
{
    int item;                       // index into LiveItems()
    int lap;                        // the lap whose row takes it
    std::optional<CellValue> value; // none: nothing is written
    std::optional<TColor> fill;
    std::optional<TColor> font;
    // The timing caption follows the item: a gap or position the lap order could not give.
    bool timingCaption = false;
    // Written only over a cell that reads empty or "-": the gap ahead of the lap before, known only now.
    bool onlyOverPending = false;
};

// The live items' values of one lap of the car: Lap, Driver, Lap Time, Track Status, TOD, Top Speed,
// Elapsed, Position, S/F Status, Pit Lap, Pit In, Pit Out, Laps Down, Diff On Track, P2P, Tire, Gap Behind,
// Diff, then Gap Ahead of the lap before and of this lap. Empty when there is nothing to write: no car, a lap
// beyond the lap list or one without a time. A record that breaks the model's invariants (fewer section
// times than sections, a lap beyond the lap order) gives no value for that item rather than reading out of
// range.
QList<LiveLapValue> LiveLapValues(const TCompetitorInfo &car, int lap, const LiveLapModel &model,
                                  const LiveLapOptions &options);

// The driver as the Driver item writes it: initials of the first two words with "Initials", else the lap's
// driver, else the car's first and last name.
QString LiveDriverText(const QString &lapDriver, const TCompetitorInfo &car, bool initials);
