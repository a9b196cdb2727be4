#pragma once

#include "common/Colors.h"
#include "session/CompetitorInfo.h"
#include "session/FlagRecords.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TextMetrics;

// What a clock window shows: the items of its "Type" submenu, in menu order.
enum class ClockType {
    TimeOfDay,
    ElapsedTime,
    SessionTime,
    TimeToGo,
    TTGatSF,
    CurrentTotalLaps,
    TeamCurrentTotalLaps,
    LapsToGo,
    TeamLapsToGo,
    GreenTime,
    YellowTime,
    RedTime,
    CountdownTo,
    CountDownFrom,
    PenaltyClock,
    GuaranteedGreenTime,
    Weather,
    BioMetric,
    CurrentFlagTime,
    PreviousFlagTime,
    LapTimer,
    LapCountDownTimer,
    BestLapCountdownTimer,
    TotalPasses,
    ManufacturerPoints,
    TrackCar,
    MostImproved,
    Fueling,
    EventName,
    TrackName,
    SessionName,
    Date,
    PitTimer,
    PitLaunchTimer,
    Count
};

struct ClockTypeItem
{
    ClockType type;
    const char *name; // the menu item's name, also the saved check
    const char *caption;
    const char *hint;
};

// The Type submenu's items in menu order, one per type.
const QList<ClockTypeItem> &ClockTypeItems();
const ClockTypeItem &ClockTypeOf(ClockType type);

// A colour stage of the countdowns: below `Time` seconds the label takes `Color`.
struct TStages
{
    double Time = 0.0;
    TColor Color = clWhite;
};

// What a display reads of the session: the display copy, the live record, the lists and the settings the
// main window loads.
struct DisplayInputs
{
    const TSessionInfo &display;
    const TSessionInfo &live;
    const ArrayOfCompetitors &competitors; // the display list
    const TArrayOfScoreboard &order;       // DisplayOrder
    const TArrayOfScoreboard &bestTimeOrder;
    const TCompetitorInfo &teamCar;
    int teamCarIndex = -1;
    const ArrayOfFlagInfo &flagPeriods;
    const TTrackData &track;
    int64_t leaderAverageLapTime = 0;
    double fuelFlowRate = 0.0; // US gallons per second
    qint32 pitStopTime = 0;    // ticks
    int resultsDigits = 3;
    // Where the map estimates the team car, metres (Track Car).
    double teamCarLapDistance = 0.0;
};

// What the window keeps between ticks that a display reads or moves on.
struct CustomWindowState
{
    // Countdown and penalty target: a time of day (below 1) or a date and time; 0 = none.
    double TargetTime = 0.0;
    // Countdown: a session-elapsed target in ms not yet placed (-1 = none). Guaranteed green: the green
    // time at the start point in ticks (0 = none).
    qint64 ReferenceTime = -1;
    qint64 GuaranteedGreenAmount = 0; // ticks
    QList<TStages> Stages;
    qint64 MinPitStopTime = 0; // ticks
    qint64 BoxToOutTime = 0;   // ticks
    // The car the pit timers follow; its record is looked up again at every tick.
    QString FollowCar;
    TColor BackColor = clWhite; // the window's own label background
    bool hideBorders = false;

    // The label as the last tick left it.
    QString text;
    QString caption;
    TColor background = clWhite;
    TColor font = clBlack;
};

// One tick's changes: what is unset stays as it was.
struct DisplayResult
{
    std::optional<QString> label;
    std::optional<QString> caption;
    std::optional<TColor> background;
    std::optional<TColor> font;
    // Written into the display copy of the session by the window.
    std::optional<qint32> LapsToGo;
    std::optional<qint32> LapsRemaining;
    std::optional<qint32> LeaderLap;
};

// The value of the checked type at this tick. Moves the countdown's pending target on and takes the team
// car as the pit timers' car when none is followed; everything else it changes is in the result.
DisplayResult ComputeDisplay(ClockType type, const DisplayInputs &in, CustomWindowState &state);

// The displays behind it, each tested on its own.
// Countdown seconds, or none when no target is set or a pending target was placed at this tick.
std::optional<double> CountdownValue(const DisplayInputs &in, CustomWindowState &state);
// The stage colour of a countdown value; the window's colour once every stage lies at or below it.
TColor StageColour(const QList<TStages> &stages, double value, TColor windowColour);
DisplayResult PenaltyText(const DisplayInputs &in, const CustomWindowState &state);
QString GuaranteedGreenText(const DisplayInputs &in, const CustomWindowState &state);
QString WeatherText(const TSessionInfo &session);
DisplayResult LapsToGoDisplay(const DisplayInputs &in, const CustomWindowState &state);
DisplayResult TeamLapsToGo(const DisplayInputs &in, const CustomWindowState &state);
DisplayResult CurrentTotalLaps(const DisplayInputs &in);
DisplayResult LapTimers(ClockType type, const DisplayInputs &in);
QString MostImproved(const DisplayInputs &in);
DisplayResult FuelingText(const DisplayInputs &in);
DisplayResult PitTimer(const DisplayInputs &in, const CustomWindowState &state);
DisplayResult PitLaunchTimer(const DisplayInputs &in, const CustomWindowState &state);
DisplayResult TrackCarText(const DisplayInputs &in);

// The pit timers' caption before the first tick: "Leave Pit Box Timer for Car #" and the two times.
QString PitLaunchCaption(const QString &car, qint64 minPitStopTime, qint64 boxToOutTime, int ticksPerMs);

// Text sizes at a point size: the fit measures the same texts at growing sizes.
using MetricsAtSize = std::function<std::unique_ptr<TextMetrics>(int pointSize)>;

// The largest point size (from 8 up) at which "X" stays below the client height and `sample` below the
// client width; one point less each with reduceByOne, the first fit after a resize.
int FitFontSize(const MetricsAtSize &metrics, QSize client, const QString &sample, bool reduceByOne);
// The sample text the fit after a resize measures for a type.
QString FitSample(ClockType type, const QString &labelText);
