#pragma once

#include "common/Colors.h"

#include <QString>

// What the Reports tab of the Excel interface window holds for the report exports: each report's sheet box
// text and start cell, and the options they share. The window fills it from its controls for each export.
struct ReportExportSettings
{
    QString theoreticalSheet = QStringLiteral("Select");
    QString theoreticalCell = QStringLiteral("A1");
    QString towReportsSheet = QStringLiteral("Select");
    QString towReportsCell = QStringLiteral("A1");
    QString bestSectorsSheet = QStringLiteral("Select");
    QString bestSectorsCell = QStringLiteral("A1");
    QString fastLapSheet = QStringLiteral("Select");
    QString fastLapCell = QStringLiteral("A1");
    QString bestLapSectorsSheet = QStringLiteral("Select");
    QString bestLapSectorsCell = QStringLiteral("A1");
    QString stintReportSheet = QStringLiteral("Select");
    QString stintReportCell = QStringLiteral("A1");
    QString trackMapSheet = QStringLiteral("Select");
    QString trackMapCell = QStringLiteral("A1");
    QString sectorAverageSheet = QStringLiteral("Select");
    QString sectorAverageCell = QStringLiteral("A1");
    // The Sector Times Log writes each section into the sheet named after it.
    QString sectorTimesLogCell = QStringLiteral("A1");

    bool clearCells = false;    // "Clear Cells"
    bool useCarColors = false;  // "Use Car Colors"
    bool includeSpeed = false;  // "Include Speed"
    bool includeEngine = false; // "Include Engine"
    bool includeTOD = false;    // "Include TOD"
    bool byDriver = false;      // "By Driver" of the sector averages
    // The sector averages' laps to average: a number of laps, or a percentage with "%".
    QString lapsToAverage = QStringLiteral("10");

    // The section kinds of the best sectors report.
    bool physical = false;      // "Physical"
    bool pit = false;           // "Pit"
    bool track = false;         // "Track"
    bool logical = false;       // "Logical"
    bool intermediates = false; // "Intermediates"
};

// The program's colour and digit settings a report uses: the title band, the team car's and the other
// followed cars' rows, and the decimals of texts the report formats itself.
struct ReportStyle
{
    TColor titleColor = clWhite;
    TColor teamCarColor = clWhite;
    TColor highlightColor = clWhite;
    int digits = 3;
};
