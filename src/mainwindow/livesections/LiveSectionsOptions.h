#pragma once

#include "common/Colors.h"

#include <QHash>
#include <QString>

// The options of the live sections and best splits grids as the menu items and settings hold them, taken
// once per pass so the grids' computations never read the menu. Each flag is the check state of the item
// named beside it.
struct LiveSectionsOptions
{
    // The lap each section is compared with: the first checked item of the "Delta" submenu.
    enum class DeltaReference { None, BestLap, BestSplits, P1Lap, CarBestSplits, CarBestLap };

    // Rows.
    bool hideSections = false;          // mnuHideSections
    bool clearSectionsOnNewLap = false; // mnuClearSectionsonNewLap
    bool useProjTimeForP1 = false;      // mnuUseProjTimeForP1
    bool includeProjTimes = false;      // mnuIncludeProjTimes
    bool deltaPercentage = false;       // mnuDeltaPercentage "Delta %"
    DeltaReference deltaReference = DeltaReference::None;
    QString compareCarNumber; // the car of "Delta vs Car BestSplits" / "Delta vs Car Best Lap"

    // Which cars, in which order.
    bool showAllCars = false;           // mnuShowAllLiveSections "Show All Cars"
    bool excludeOtherClasses = false;   // mnuLiveSectionsExcludeOtherClasses "Exclude Other Classes"
    bool onTrackOnly = false;           // mnuOnTrackOnly "On Track Only"
    bool byTrackPosition = false;       // mnuLiveSectionsByTrackPosition
    bool byProjectedRank = false;       // mnuLiveSectionsbyProjRank
    // Check states of the "Classes" submenu by caption; a class without an item is shown.
    QHash<QString, bool> classChecked;

    // Columns.
    bool trackSections = true;   // mnuSnTn "Track Sections (Sn/Tn)"
    bool intermediates = false;  // mnuIn "Intermediates (In)"
    bool logicalSections = false; // mnuLn "Logical Sections (Ln)"
    bool pitSections = false;    // mnuPn "Pit Sections (Pn/Pxx)"
    bool speedSections = false;  // mnuSpeedSections "Speed Sections (SPn)"
    bool customSections = false; // mnuCustomSections "Custom Sections"
    bool telemetryFields = false; // mnuTelemetry "Telemetry Fields"
    bool basicFieldsOnly = false; // mnuBasicFieldsOnly "Basic Fields Only"
    bool showAsSpeed = false;     // mnuAllAsSpeed "Show as Speed"
    bool hideDeltas = false;      // mnuHideDeltas "Hide Deltas"
    bool onlyDeltas = false;      // mnuOnlyDeltas "Only Deltas"
    bool qualifyingOval = false;  // mnuQualifyingOval "Qualifying Oval" (Layout menu)

    // Best splits grid.
    bool vsSessionOptimal = true;     // mnuvsOptimal "vs Session Optimal" (else "vs P1 Optimal")
    bool showLoss = false;            // mnuShowLoss "% Loss"
    bool fltAsPercentage = false;     // mnuFLTAsPercentage "FLT %"
    bool hideTeamCar = false;         // mnuHideTeamCar "Hide Team Car"
    bool hideDeltaRank = false;       // mnuHideDeltaRank "Hide Delta Rank"
    bool hideTeamLive = false;        // mnuHideLiveTeam "Hide Team Live"
    bool hideFastestSplits = false;   // mnuHideFastestSplits "Hide Fastest Splits"
    bool excludeOtherClassesGlobal = false; // mnuExcludeOtherClasses (Options menu)
    double diffThreshold = 0;         // the threshold lap: a multiple of P1's best below 5, seconds from 5

    // Painting.
    bool shadeRows = false;    // mnuShadeRows
    bool carColorRows = false; // mnuCarColorRows
    bool gridBorders = false;  // mnuGridborders
    TColor flashColor = 0x0000FF;
    TColor windowColor = 0xF0F0F0; // the main window's colour: the hidden sections' fill

    // Settings.
    bool showMinutes = false;
    int digits = 3;             // [LiveSections] Digits
    double holdTime = 50000;    // ticks a completed lap stays in "Proj."; 0 = off
    qint64 fastLapMargin = 0;   // ticks
    double throttleThreshold = 0; // percent
    QString followedCars;       // the team car first

    bool classShown(const QString &className) const { return classChecked.value(className, true); }
    QString teamCarNumber() const { return followedCars.section(u',', 0, 0); }
};
