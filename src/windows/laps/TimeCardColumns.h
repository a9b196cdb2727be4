#pragma once

#include <QString>
#include <optional>

class TextMetrics;

// The card's column options: which kinds of track section show, and the weather, engine and team columns.
struct TimeCardColumnOptions
{
    bool trackSections = true;         // "Track Sections (Snn)"
    bool trapSections = false;         // "Track Trap Sections (Tnn)"
    bool pitSections = false;          // "Pit Sections (Pnn)"
    bool logicalSections = false;      // "Logical Sections (Ln)"
    bool intermediateSections = false; // "Intermediate Sections (In)"
    bool customSections = false;       // "Custom Sections"
    bool weather = false;              // "Weather (Temp/Humidity)"
    bool engine = false;               // "Engine"
    bool team = false;                 // "Team"
    bool pushToPassSeen = false;       // a lap with push-to-pass activations left was written
    bool tyreTypeSeen = false;         // a lap with a tyre type was written
};

// Whether a section of these type letters shows ("S", "SP", "T", ...).
bool TimeCardSectionShown(const QString &sectionType, const TimeCardColumnOptions &options);

// A column's width: its sample text's width plus 10 pixels, or 0 for a hidden column. `sectionType` is the
// type of the track section the title names, none when it names none.
int TimeCardColumnWidth(const QString &title, const QString &field, const std::optional<QString> &sectionType,
                        const TimeCardColumnOptions &options, const TextMetrics &metrics);
