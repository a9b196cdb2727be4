#pragma once

#include "maps/analysis/MapDrawContext.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

#include <QLine>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

// A lap compared with a reference lap on the outline: each chosen section and speed trap coloured by the
// time the lap lost there, with a two-line label and a draggable handle per section and trap.

struct SectionDeltaColors
{
    TColor DeltaR1Color = clRed;
    TColor DeltaR2Color = clFuchsia;
    TColor DeltaR3Color = clYellow;
    TColor DeltaRColor = clNavy;
    TColor DeltaGColor = clGreen;
};

// What the main window's settings give the delta displays.
struct SectionDeltaOptions
{
    SectionDeltaColors colors;
    int ReportDigits = 3;
};

// A section the window's "Sections" item shows: "Standard" those typed S but not P, "Custom" C,
// "Intermediate" I.
bool ChosenSection(const MapDrawOwner &owner, const TSectionData &section);
// A pit-lane speed trap: a name of two or more characters beginning with "P".
bool PitSpeedTrap(const TSectionData &trap);
// A lap's time and rank in a section; 0 where the lap has no entry.
qint64 SectionTimeOf(const TLapTimes &lap, qsizetype section);
int SectionRankOf(const TLapTimes &lap, qsizetype section);
// The colour of a loss by its rank: R1, R2, R3, then R.
TColor LossRankColor(int rank, const SectionDeltaColors &colors);

// A section time counts on the screen from 1 tick up to one hour at one tick per millisecond; on paper every
// positive time counts.
bool ValidSectionTime(qint64 time, bool paper);

// The colour of a section whose times are t1 (the lap) and t2 (the reference) with the loss d and the loss
// rank: a rank colour for a loss of a tick or more, DeltaG otherwise, the track colour without two valid
// times.
TColor SectionDeltaColor(qint64 t1, qint64 t2, qint64 d, int rank, const SectionDeltaColors &colors,
                         TColor trackColor, bool paper);

// What one label shows.
struct SectionDeltaValues
{
    QString name; // the section's name or alias, the trap's name
    bool trap = false;
    qint64 t1 = 0;
    qint64 t2 = 0;
    qint64 d = 0;
    int lapRank = 0;          // the lap's rank in the section; none below 1
    qint64 deltaLapTime = 0;  // the lap-time difference; no share below 1
    double lengthMiles = 0.0; // of the section, for the speed difference
    bool showSpeed = false;
    bool hidePercent = false;
    bool metric = false;
    int ticksPerMs = 1;
    int decimals = 3;
    int reportDigits = 3;
};

// Where one label goes: the handle's top left corner (window pixels), the section's middle on the outline,
// and the surface.
struct SectionDeltaPlace
{
    QPoint topLeft;
    QPoint anchor;
    bool leader = true; // the section ends at least a metre after the start/finish line
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool paper = false;
};

struct SectionDeltaLabelLayout
{
    QString first;
    QString second;
    QRect box; // from the corner to the far corner, both inclusive as drawn
    std::optional<QLine> leader;
    QPoint firstAt;
    QPoint secondAt;
    // A speed trap's box on a page is one line high under the trap's name and holds the second line only:
    // the name above it is the handle's text, written by the pass.
    bool firstInBox = true;
};

// The two lines of a label and where its box, leader line and texts go; `size` measures a text in the map
// font and `measuredName` is the text whose height sets the line height. On a page a speed trap's box is
// as wide as its second line and lies under the name.
SectionDeltaLabelLayout SectionDeltaLabel(const SectionDeltaValues &values, const SectionDeltaPlace &place,
                                          const std::function<QSize(const QString &)> &size,
                                          const QString &measuredName);

// A section's stretch on the screen in metres, from its start and end timelines; a section ending at the
// start/finish line runs to the track's length. None without either timeline or with a negative distance.
std::optional<std::pair<int, int>> SectionScreenSpan(const TTrackData &track, const TSectionData &section);

// Slot k of the label handles, made with `tag`, `color` and `kind` when the list is too short; a handle
// keeps the tag and colour it was made with.
MapLabelHandle &SectionLabelSlot(QList<MapLabelHandle> &handles, int k, int tag, TColor color,
                                 MapLabelHandle::Kind kind);

// The stretch of the outline from `start` over |end - start| metres, every `step` metres, ending exactly at
// `end`; indexes beyond the outline take its last point. A span longer than any lap gives no points.
QList<QPoint> SectionStretchPoints(const QList<QPoint> &screen, int start, int end, int step);

// The comparison of `lap` with `reference` whose differences `delta` holds (CompareLaps): the stretches of
// the chosen sections and speed traps, then their labels; the context's Drawn is set.
void DrawSectionDeltas(TMapDrawContext &context, const TTrackData &track, const TSessionInfo &session,
                       const TLapTimes &lap, const TLapTimes &reference, const TLapTimes &delta,
                       const SectionDeltaOptions &options);
// The same on a page. A section whose end is not known but whose end timeline is gets its distances
// repaired in `track` from that timeline, which every later pass then uses.
void DrawSectionDeltasOnCanvas(TMapDrawContext &context, TTrackData &track, const TSessionInfo &session,
                               const TLapTimes &lap, const TLapTimes &reference, const TLapTimes &delta,
                               const SectionDeltaOptions &options);
