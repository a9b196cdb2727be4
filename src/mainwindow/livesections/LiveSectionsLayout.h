#pragma once

#include <QString>

class GridModel;
class TextMetrics;
struct LiveSectionsOptions;
struct TTrackData;

// The header row and column widths of the live sections grid. The grid has no fixed column order: titles
// find the columns, and a column is hidden by giving it width 0.

// Who asked for a layout step: some widths are set only for particular senders.
enum class LiveLayoutSender {
    Program,         // start-up, and a new session with "Reset on NewSession"
    ResetColumns,    // "Reset Columns"
    TelemetryFields, // "Telemetry Fields"
    BasicFieldsOnly, // "Basic Fields Only"
    Other,           // any other option or command
};

// The sender a clicked item (its name) is for the layout steps; no item and unknown items are `Other`.
LiveLayoutSender LiveLayoutSenderOfItem(QStringView itemName);

// What the layout reads besides the grid.
struct LiveLayoutInputs
{
    const TTrackData &track;
    const LiveSectionsOptions &options;
    const TextMetrics &metrics; // the grid's font
    QString liveRunType;
};

// The 19 titles every rebuilt header starts with.
QStringList LiveSectionsFixedTitles();

// The header the program and "Reset Columns" build: the fixed titles, "QTotal+" in oval qualifying, each
// section's value and delta titles, "Rolling".
QStringList LiveSectionsHeaderTitles(const TTrackData &track, const LiveSectionsOptions &options,
                                     const QString &liveRunType);

// The program and "Reset Columns" rebuild the header; every sender then gets the speed forms of "Show as
// Speed".
void SetupLiveSectionsColumns(GridModel &grid, LiveLayoutSender sender, const LiveLayoutInputs &inputs);
// Row height and widths from the font and the options; columns without a title go. Ends with
// ResetSectionColumns.
void SizeLiveSectionsColumns(GridModel &grid, LiveLayoutSender sender, const LiveLayoutInputs &inputs);
// Takes the section columns out and appends a value and a delta column per track section, shown by the
// section groups switched on.
void ResetSectionColumns(GridModel &grid, const LiveLayoutInputs &inputs);
// True when the section columns (those ResetSectionColumns takes out) are each track section's value and
// delta column once, in any order and width: a grid laid out for the track, by the program's header or by a
// template.
bool LiveSectionsFitTrack(const GridModel &grid, const TTrackData &track);
// "Reset Columns": 12 columns, then the rebuild and the sizing.
void ResetLiveSectionColumns(GridModel &grid, const LiveLayoutInputs &inputs);
// "Show Column as Speed" on one column: "Time" ↔ "LapSpeed", "FastTime" ↔ "FastSpeed", T ↔ T + "*"; the
// identity, gap and delta columns and speed sections keep their titles. False when nothing changed.
bool ShowColumnAsSpeed(GridModel &grid, int column, const TTrackData &track);
// The same for every column.
void ToggleAllSpeedTime(GridModel &grid, const TTrackData &track);
