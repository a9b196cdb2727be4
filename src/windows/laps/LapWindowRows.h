#pragma once

#include "mainwindow/frame/ReportFrame.h"

#include <QList>
#include <QSize>
#include <QString>

enum class LapWindowKind { TimeCard, F1, F2, F3, F4 };

// Which keys a lap window's settings hold, and in what order.
enum class LapSettingsLayout {
    FrameFirst, // the frame's layout (place, docking, popup checks), then the window's own keys
    FrameLast,  // the window's docking, place, font and visibility first, then the frame's layout
    TimeCard,   // docking, popup checks and visibility in its own section, place and font in "F6"
};

// Everything the five lap windows do differently in their frame, one row each: caption, starting size,
// drops, the "detach" switch, close and hide behaviour, the report commands' captions, keys and CSV
// question, what a new font does, and how the settings are kept.
struct LapWindowRow
{
    LapWindowKind kind = LapWindowKind::F1;
    QString key; // instance name and settings section
    QString caption;
    QSize clientSize;
    AnalysisTraits traits;
    ReportOptions report;
    LapSettingsLayout settings = LapSettingsLayout::FrameFirst;
    // Copies name track sections by their alternate names while "Use Alternate Section Names" is on.
    bool copyWithSectionAliases = false;
    // "Copy To Clipboard" strips the grid's mark letters; "Copy RAW To Clipboard" keeps them.
    bool copyRaw = false;
    // Prints with the title row alone fixed (repeated on each page), then fixes up to 8 rows again.
    bool printWithOneFixedRow = false;
    // The grid's columns are as wide as "0:00.0000" and 10 pixels in the window's font.
    bool timeColumnWidth = false;
};

const QList<LapWindowRow> &LapWindowRows();
const LapWindowRow &LapWindowRowOf(LapWindowKind kind);
