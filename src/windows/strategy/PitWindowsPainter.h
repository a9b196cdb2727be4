#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "windows/strategy/DrawList.h"
#include "windows/strategy/PitWindowsRange.h"

#include <QSize>
#include <functional>
#include <optional>

class TextMetrics;

// The model one drawing pass reads: the display view's session copy (the race-length rule writes its
// TotalLaps, and later elements of the pass see the longer race), cars, results order and laps.
struct PitWindowsSession
{
    TSessionInfo &session;
    const ArrayOfCompetitors &cars;
    const TArrayOfScoreboard &order; // slot 1 holds the leader's index in cars
    const TCompetitorInfo &teamCar;
    const DynArray<DynArray<TLapInfo>> &lapOrder; // per lap, slot 1 the car in first place
    double fuelCapacity = 0;
    QString followedCars; // the user's own car first
    std::function<bool(int lap)> isCautionLap;
    // The car of a number, never added; null when the list holds none.
    std::function<const TCompetitorInfo *(const QString &number)> findCar;
};

// The popup checks the chart follows.
struct PitWindowsOptions
{
    bool drawTireType = true;
    bool drawDriver = false;
    bool pitLapNumber = false;
    bool includeStintLength = true;
    bool individualMaxLaps = true;
    bool zoomIn = false;
};

struct PitWindowsColors
{
    TColor form = clSilver; // the window's own colour
    TColor shadedRow = clSilver;
    TColor teamCar = clYellow;
    TColor highlight = clAqua;
    TColor defaultCar = clWhite;
    TColor alternateTire = clRed;
    int rowsToShade = 1;
};

// The pixel rows of one table row, for the background's shading.
struct ChartRow
{
    int row = 0;
    int top = 0;
    int bottom = 0;
};

// One element of a car's band, in the pixel rows Y .. Y + h of its table row: a window bar (StartLap >= 0,
// EndLap > 0), a stint segment ending StintLength laps after StartLap with a stop disc when CurrentLap < 0
// (StartLap >= 0, EndLap < 0), or the car's position disc (CurrentLap >= 0).
struct BandElement
{
    int Y = 0;
    int h = 0;
    QString RegNr;
    int StartLap = -1;
    int EndLap = -1;
    int CurrentLap = -1;
    bool refuel = false;
    int stintlength = 0;
    QString tiretype; // "P", "A", "W" or anything else
};

// The largest number of laps any car has completed; 0 without cars.
int SessionMaxLaps(const ArrayOfCompetitors &cars);
PitWindowsRangeInputs RangeInputs(const PitWindowsSession &session, bool zoomIn);

// The drawing of one pass of the chart as lists of commands: the background first, then each element of
// each band. Brush, pen and font carry from one list to the next within the pass, as each step sets only
// what it uses.
class PitWindowsPainter
{
public:
    PitWindowsPainter(PitWindowsSession &session, const PitWindowsOptions &options,
                      const PitWindowsColors &colors, const TextMetrics &metrics, QSize image, int rowHeight);

    PitWindowsRange range() const;

    // Shading under the rows, the title strip with the caution laps of a race, and the lap axis.
    DrawList BackgroundCommands(const QList<ChartRow> &rows);
    DrawList BandElementCommands(const BandElement &element);

private:
    void windowBar(const BandElement &element, const PitWindowsRange &range);
    void stintSegment(const BandElement &element, const PitWindowsRange &range, const TCompetitorInfo *car);
    void positionDisc(const BandElement &element, const PitWindowsRange &range, const TCompetitorInfo *car);
    bool isYellowLap(int lap) const;

    void setBrush(TColor color);
    void add(DrawCommand::Kind kind, int left, int top, int right, int bottom, const QString &text = {});
    void text(int x, int y, const QString &text) { add(DrawCommand::Kind::Text, x, y, x, y, text); }

    PitWindowsSession &m_session;
    PitWindowsOptions m_options;
    PitWindowsColors m_colors;
    const TextMetrics &m_metrics;
    QSize m_image;
    int m_rowHeight;

    DrawList m_out;
    mutable std::optional<PitWindowsRange> m_range;
    mutable int m_rangeTotalLaps = 0;
    TColor m_brush = clWhite;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    TColor m_pen = clBlack;
    int m_penWidth = 1;
    TColor m_font = clBlack;
};
