#pragma once

#include "mainwindow/livesections/LiveSectionsOptions.h"
#include "mainwindow/results/GridPaintSettings.h"
#include "session/ModelGlobals.h"

#include <QHash>
#include <QList>

class GridModel;
class LiveColumns;

// Where the cells of a track section go in a live grid: the section as the track finds it by name, its
// value column (the name, else the name + "*" in speed form) and its delta column ("D" + the name).
struct LiveSectionPlace
{
    int section = -1;
    int valueColumn = -1;
    bool speed = false; // the value is shown as a speed: a speed-trap section or the "*" column
    int deltaColumn = -1;
};
LiveSectionPlace FindLiveSectionPlace(const QString &name, const LiveColumns &columns, const TTrackData &track);

// The columns of a live grid found by title: the first column carrying the title, and its width.
class LiveColumns
{
public:
    LiveColumns() = default;
    explicit LiveColumns(const GridModel &grid);
    // Also places the sections of `track` once, for every row of a refresh that reads this track.
    LiveColumns(const GridModel &grid, const TTrackData &track);

    // -1 when no column has the title.
    int find(const QString &title) const { return m_first.value(title, -1); }
    int width(int column) const { return column >= 0 && column < m_widths.size() ? m_widths[column] : 0; }
    // The column exists and is wider than 0.
    bool visible(const QString &title) const { return width(find(title)) > 0; }
    int count() const { return int(m_widths.size()); }

    // The place of the section at `listIndex` of `track`'s section list: the one placed with these columns
    // when it is the same track, else found now.
    LiveSectionPlace sectionPlace(const TTrackData &track, qsizetype listIndex) const;

private:
    QHash<QString, int> m_first;
    QList<int> m_widths;
    const TTrackData *m_placedTrack = nullptr;
    QList<LiveSectionPlace> m_sectionPlaces;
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
