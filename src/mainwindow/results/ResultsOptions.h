#pragma once

#include "common/Colors.h"

#include <QHash>
#include <QString>

// The results grid's options as the results popup and the main menu hold them, taken once per pass so a
// pass sees one consistent set. Each flag is the check state of the menu item named beside it.
struct ResultsOptions
{
    // Lap-time-remaining base: the first checked item of the "Lap Time Remaining" submenu.
    enum class LtrBase { AverageLap, BestLap, LastLap, P1AverageLap, P1BestLap, P1LastLap };

    bool showAsSpeed = false;       // mnuResultsShowAsSpeed "Show As Speed"
    bool fullName = false;          // mnuFullName "Full Name"
    bool sortByNonTowRank = false;  // mnuSortByNTR "Sort By Non-Tow Rank"
    bool sortByQRank = false;       // mnuSortbyQRank "Sort by QRank"
    bool sortByQRankPlus = false;   // mnuSortByQRankPlus "Sort by QRank+"
    bool includeTowCar = false;     // mnuIncludeTowCar "Include Tow Car"
    bool sortColumnTitles = false;  // mnuSortColumnTitles "Sort Column Titles"
    LtrBase ltrBase = LtrBase::AverageLap;
    bool gap2UsLaps = false;                // mnuGap2UsLaps "Laps"
    bool gap2UsCompareElapsedTime = false;  // mnuGap2UsCompareElapsedTime "Compare ElapsedTime"
    bool gap2UsCalculateLaptimes = false;   // mnuGap2UsCalculateLaptimes "Calculate w/Laptimes"

    bool gridBorders = false;   // mnuGridborders "Grid borders"
    bool shadeRows = false;     // mnuShadeRows "Shade Rows"
    bool carColorRows = false;  // mnuCarColorRows "Car Color Rows"
    bool heatMap = false;       // mnuHeatMap "Heat Map"
    bool sortScoreboard = false; // mnuSortScoreboard "Sort Scoreboard"
    bool liveGapOnTrack = false; // mnuLiveGapOnTrack "LiveGapOnTrack"
    bool excludeOtherClasses = false; // mnuExcludeOtherClasses "Exclude Other Classes"
    bool useAlternateSectionNames = false; // mnuUseAlternateSectionNames

    TColor gridColor = clWhite; // the grid's background; cell pictures take black when it is black

    double ltrThreshold = 0.1; // [SessionResults] LTRThreshold
    int qRankSortLap = -1;     // [QRank] Lap: the qualifying lap whose rank sorts mode "Sort by QRank+"

    // Check states of the "Classes" submenu by class name (upper case); a class without an item is shown.
    QHash<QString, bool> classChecked;

    bool classShown(const QString &className) const
    {
        return classChecked.value(className.trimmed().toUpper(), true);
    }
};
