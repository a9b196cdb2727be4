#pragma once

#include "session/CompetitorInfo.h"
#include "ui/chart/ChartSeries.h"

#include <optional>

struct GraphBuild;
class ChartAxis;
class ChartDoc;
class GraphWindowState;

// The rules the lap charts share for turning laps (or logged rows) into points: colour, value, range test,
// x and label, and how a filled series is closed. A builder reads LapChartOptions once and then looks
// nothing up per point.

// Point colours ($00BBGGRR).
namespace LapColor {
constexpr TColor Yellow = 0x0000FFFF;
constexpr TColor Red = 0x000000FF;
constexpr TColor Lime = 0x0000FF00;
constexpr TColor Aqua = 0x00FFFF00;
constexpr TColor Black = 0x00000000;
} // namespace LapColor

// The tick spacing of a time axis: five minutes, in days.
constexpr double TimeAxisIncrement = 300.0 / 86400.0;
// The gap charts' closer spacing: one minute, in days.
constexpr double OneMinuteAxisIncrement = 60.0 / 86400.0;

// The chart's options and the session's units, as a build reads them.
struct LapChartOptions
{
    enum class XAxis { Lap, TimeOfDay, ElapsedTime };

    XAxis x = XAxis::Lap;
    bool speed = false;             // "Graph Speed"
    bool sorted = false;            // "Sort By Times"
    bool maxLaps = false;           // "Max Laps": sorted series on a fixed 0 .. MaxLapsToGraph axis
    bool lockScale = false;         // "Lock Scale"
    bool excludeTow = false;        // "Exclude Tow"
    bool includeOutOfRange = false; // "Include Out Of Range"
    bool yellowLaps = false;
    bool pitStops = false;
    bool p2pLaps = false;
    bool tireType = false;
    bool driverName = false; // "Driver Name" in the series title
    bool make = false;       // "Make" in the series title
    bool byDriver = false;

    bool metric = false;
    double trackLength = 0; // miles; 0 or less: no speeds, seconds instead
    double ticksPerMs = 1;
    double startTodSeconds = 0; // the session's start, seconds of the day
    qint32 towThreshold = 0;    // ticks
    TColor alternateTireColor = 255;
    qint32 maxLapsToGraph = 0;
    double timeRangeStart = 0; // seconds of the day; 0: no limit
    double timeRangeEnd = 0;

    // The left axis as the range test sees it.
    bool leftAutomatic = true;
    double leftMinimum = 0;
    double leftMaximum = 0;

    static LapChartOptions read(const GraphWindowState &window);

    bool timeX() const { return x != XAxis::Lap; }
    // The speed chart in mph labels its points with full times.
    bool fullTimeLabels() const { return speed && !metric; }
};

// What a lap chart's points depend on besides the laps: the chart (a name with its own choices), the
// options, the car list, the competitor list drawn from (live or replay) and the track's lines and
// sections. A chart whose signature is unchanged adds the new laps to its series (LapSeriesProgress).
QString LapChartSignature(const GraphBuild &build, const LapChartOptions &options, const QString &chart);

// The bottom axis by the x choice: "Time Of Day" or "Elapsed Time" with clock labels turned 45 degrees and a
// tick every `timeIncrement` (days), or "Lap" with level labels and a tick a lap.
void SetLapOrTimeAxis(ChartAxis &bottom, const LapChartOptions &options, double timeIncrement);

// The colour of a lap: yellow and pit laps, push-to-pass used since `previous` (no such step without it)
// and, with "Tire Type", the tyre's colour over all of them.
TColor LapPointColor(const LapChartOptions &options, const TLapTimes &lap, const TLapTimes *previous);
// The colour of a logged row: yellow ("Y" exactly), then pit.
TColor RowPointColor(const LapChartOptions &options, const QString &trackStatus, const QString &lapStatus);

// With "Graph Speed" and a track length, the average speed over `miles` (km/h with Metric, else mph);
// otherwise the time in seconds. An average of several laps may be a fraction of a tick.
double LapValue(const LapChartOptions &options, double ticks, double miles);

// Whether a value is drawn: "Include Out Of Range", an automatic left axis, or inside its range.
bool InRange(const LapChartOptions &options, double value);

// Where a lap goes on the chart and the label value the series' LabelFormat writes.
struct LapPlace
{
    double x = 0;
    double label = 0;
};

// x from the time of day, the elapsed time (as fractions of a day) or the lap; the label is the time in
// seconds or the lap. A missing time (a logged row without one) places the point at its lap.
LapPlace LapPointPlace(const LapChartOptions &options, std::optional<qint64> tod,
                       std::optional<qint64> elapsed, int lap);
// The label format of LapPointPlace's labels: lap numbers, or compact times (full with three decimals in
// the mph speed chart).
LabelFormat LapLabelFormat(const LapChartOptions &options);

// "12", then "-" and the last name with "Driver Name", then "-" and the make with "Make".
QString CarSeriesTitle(const LapChartOptions &options, const TCompetitorInfo &car);

// How a filled series is closed. Sorted series close alike in every variant.
enum class SeriesClosing {
    PerCar,       // a car's laps: the time range fixes the bottom axis
    DriverChange, // one driver's rows, another driver follows
    LastRow,      // the car's last driver's rows: as PerCar
    Section,      // a section chart's series: no time range
};

// Sorts (best first, x = rank, labels kept) or gives the x values their kind, scales the bottom axis and
// raises the build's largest value.
void CloseLapSeries(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                    SeriesClosing closing);

// Fixes the bottom axis to the time range under "vs Time Of Day" or "vs ElapsedTime" while a range is set.
void ApplyTimeRange(ChartDoc &chart, const LapChartOptions &options);

// The competitor a lap chart draws for a car number: FindCompetitor's index (the car added when absent)
// and the car's record in the display list, found by number there (null while the display list does not
// hold it yet, or during replay viewing before the car ran).
struct ChartedCar
{
    int index = -1; // in the live competitor list; -1 for a blank number
    const TCompetitorInfo *shown = nullptr;
    const TCompetitorInfo *styled() const; // the record that styles and titles the series
};
ChartedCar FindChartedCar(const QString &number);
// The car's series of that kind, titled and labelled for a lap chart; emptied unless `keepPoints`.
ChartSeries &TakeChartedCarSeries(GraphBuild &build, const LapChartOptions &options, const ChartedCar &car,
                                  SeriesKind kind, bool keepPoints = false);
