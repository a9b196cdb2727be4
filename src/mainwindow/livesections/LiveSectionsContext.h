#pragma once

#include "mainwindow/livesections/LiveSectionsOptions.h"
#include "mainwindow/results/GridPaintSettings.h"
#include "session/ModelGlobals.h"

#include <QHash>
#include <QList>

class GridModel;

// The columns of a live grid found by title: the first column carrying the title, and its width.
class LiveColumns
{
public:
    LiveColumns() = default;
    explicit LiveColumns(const GridModel &grid);

    // -1 when no column has the title.
    int find(const QString &title) const { return m_first.value(title, -1); }
    int width(int column) const { return column >= 0 && column < m_widths.size() ? m_widths[column] : 0; }
    // The column exists and is wider than 0.
    bool visible(const QString &title) const { return width(find(title)) > 0; }
    int count() const { return int(m_widths.size()); }

private:
    QHash<QString, int> m_first;
    QList<int> m_widths;
};

// What the live sections and best splits grids read in one refresh: the options, the display view and the
// live model lists they compare with, and the clock. The lists share the model's storage, so a car record
// written through `competitors` is the display view's own (the row writer fills in the gap text).
struct LiveSectionsContext
{
    LiveSectionsOptions options;
    GridPaintSettings paint;
    TColor defaultCarColor = 0;

    TSessionInfo session;     // the display view's session record
    QString liveRunType;      // the live session's type: the painter's and best splits' race rules
    int32_t liveTicksPerMs = 1;
    bool replayActive = false;
    TTrackData track;
    ArrayOfCompetitors competitors; // the display view's cars
    TArrayOfScoreboard displayOrder;
    TArrayOfScoreboard bestTimeOrder;
    TArrayOfScoreboard resultsOrder;
    TArrayOfScoreboard trackAndPitOrder;
    TArrayOfScoreboard projectedOrder;
    TLapTimes theoreticalBestLap;
    ArrayOfCompetitors liveCompetitors;
    ArrayOfLeaders classLeaders;
    TCompetitorInfo teamCar;
    int32_t qualifyingCarIndex = -1;

    int clockMilliseconds = 0; // millisecond part of the clock time: the team car's pit warning flashes on it

    // The model as it is now, with the given options.
    static LiveSectionsContext fromModel(const LiveSectionsOptions &options, const GridPaintSettings &paint);
    // Builds the number look-up of the live cars; call after changing the list.
    void indexCars();

    // A live car by number, never added; null when there is none.
    const TCompetitorInfo *liveCar(const QString &number) const;
    int liveCarIndex(const QString &number) const { return m_liveIndex.value(number, -1); }
    int32_t ticksPerMs() const { return std::max(session.TicksPerMs, 1); }
    // The session elapsed time in ticks.
    double nowTicks() const { return session.ElapsedSeconds * 1000.0 * ticksPerMs(); }

private:
    QHash<QString, int> m_liveIndex;
};
