#pragma once

#include "common/Colors.h"

#include <QString>

// Settings of the main window and of the grids drawn from it, read from and written to the main settings
// file. Plain values, so the settings load and save run and test without a display; the main window copies
// them onto its widgets after a load and back from them before a save.

// Colours shared by the grids and analysis windows ($00BBGGRR).
extern TColor TeamCarColor;
extern TColor HighlightColor;
extern TColor TitleColor;
extern TColor LappedCarColor;
extern TColor ShadedRowColor;
extern TColor DeltaR1Color;
extern TColor DeltaR2Color;
extern TColor DeltaR3Color;
extern TColor DeltaRColor;
extern TColor DeltaGColor;
extern TColor SessionBestColor;
extern TColor PersonalBestColor;
extern TColor WarnColor;
extern TColor AlertColor;

extern qint32 RowsToShade;   // rows in a block of the results grid's shading, at least 1
extern qint32 TeamFontGrow;  // points added to the followed cars' font
extern bool TeamBoldFont;    // followed cars in bold
extern qint32 FastLapMargin; // ticks within the best lap that still count as a fast lap
extern qint32 ReportDigits;  // decimals of the report windows
extern qint32 PitStopDigits; // decimals of the pit-stop windows

// Print margins in inches, used by every print routine.
extern double PrintTopMargin;
extern double PrintBottomMargin;
extern double PrintLeftMargin;
extern double PrintRightMargin;

// Folders, each ending with "/": the last one of the import and replay dialogs, the session folder of the
// load dialogs, and the folder of bare session database names.
extern QString ImportFolder;
extern QString SessionFolder;
extern QString DatabasePath;

// Options the option items' shared handler copies from their items' checks (each names its item); the
// grids and windows that are steered by them read these.
extern bool UseAlternateSectionNames; // mnuUseAlternateSectionNames
extern bool ExcludeOtherClasses;      // mnuExcludeOtherClasses
extern bool DeltaPercentage;          // mnuDeltaPercentage
// The gap-to-team-car texts: laps, compared elapsed times, or summed lap times (the "Gap2Us" items).
extern bool Gap2UsLaps;               // mnuGap2UsLaps
extern bool Gap2UsCompareElapsedTime; // mnuGap2UsCompareElapsedTime
extern bool Gap2UsCalculateLaptimes;  // mnuGap2UsCalculateLaptimes

struct FontSetting
{
    QString name;
    int size = 0;
    int style = 0; // bold 1, italic 2, underline 4, strike-out 8
    TColor color = clBlack;
};

// The main window's own settings.
struct MainFormSettings
{
    QString Version; // version of the program that saved the file
    QString TeamName;
    bool Doublebuffered = true;
    int PrintOrientation = -1; // 0 portrait, 1 landscape; -1 no printer answered, so nothing is written
    int WindowState = 0;       // 0 normal, 1 minimised, 2 maximised
    FontSetting ResultsFont;
    TColor ApplicationColor = 0xF0F0F0;
    TColor AnnouncementHighlightColor = 16776960;
    TColor FlashColor = 255;
    int TopHeight = 0;
    int MapWidth = 0;
    int MainPageTabIndex = 0;
    int ResultsWidth = 0;
    int RowSpace = -2;         // pixels added to the text height of the results rows
    double LTRThreshold = 0.1; // lap time remaining mark: a share of the rolling average below 1, ticks above
    double PlaybackSpeed = 1.0;
    FontSetting AnnouncementsFont;
    int AnnouncementsHeight = 0;
    QString RelayAddress = QStringLiteral("0.0.0.0");
    QString RelayPort = QStringLiteral("9000");
    QString ClientAddress; // the get-session client's server
    QString ClientPort;
    QString TrackMapFile = QStringLiteral("map.csv");
    int TimingWindows = 0;
    int Maps = 0;
    int Graphs = 0;
    int ExcelInterfaces = 0;
    FontSetting LiveSectionsFont;
    // The servers the periphery commands use; none is built in, so each is empty until set.
    QString UpdaterHost;   // the update check and download
    QString EntryListHost; // Get Entry List
    QString LinksHost;     // the Help menu's web pages
    QString SupportEmail;  // whom the user sends a support archive that could not be uploaded
};
extern MainFormSettings MainForm;

// Texts the main window's menu items show for the settings.
QString PlaybackSpeedCaption(double speed);             // "Speed [2x]"
QString FilterSessionCaption(const QByteArray &filter); // "Filter Session (R)" or "(disabled)"
QString TeamCarCaption(const QString &followedCars);    // "Set Team Car [12,5]"
QString RelayServerCaption(const QString &port);        // "Relay Server (9000)"

// Start-up values of everything above.
void ResetDisplaySettings();
