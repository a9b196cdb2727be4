/*
 * Holds the main window's settings as globals and gives them their start-up values in one place.
 * ResetDisplaySettings() runs once while the program's statics are being initialised and can be
 * called again to return everything to those values. The caption functions read none of these
 * globals; each builds its text from its argument alone.
 */
#include "mainwindow/DisplaySettings.h"

#include "input/InputSettings.h"

TColor TeamCarColor;
TColor HighlightColor;
TColor TitleColor;
TColor LappedCarColor;
TColor ShadedRowColor;
TColor DeltaR1Color;
TColor DeltaR2Color;
TColor DeltaR3Color;
TColor DeltaRColor;
TColor DeltaGColor;
TColor SessionBestColor;
TColor PersonalBestColor;
TColor WarnColor;
TColor AlertColor;
qint32 RowsToShade;
qint32 TeamFontGrow;
bool TeamBoldFont;
qint32 FastLapMargin;
qint32 ReportDigits;
qint32 PitStopDigits;
double PrintTopMargin;
double PrintBottomMargin;
double PrintLeftMargin;
double PrintRightMargin;
QString ImportFolder;
QString SessionFolder;
QString DatabasePath;
MainFormSettings MainForm;
bool UseAlternateSectionNames;
bool ExcludeOtherClasses;
bool DeltaPercentage;
bool Gap2UsLaps;
bool Gap2UsCompareElapsedTime;
bool Gap2UsCalculateLaptimes;

namespace {
// Statics of one source file are initialised in the order they are written, so this must stay
// below the definitions above: the strings and MainForm have to be constructed before the reset
// assigns to them.
const bool initialised = (ResetDisplaySettings(), true);
}

QString PlaybackSpeedCaption(double speed)
{
    // The default number format drops trailing zeros: 2.0 gives "Speed [2x]" and 0.5 gives "Speed
    // [0.5x]".
    return QStringLiteral("Speed [") + QString::number(speed) + QStringLiteral("x]");
}

QString FilterSessionCaption(const QByteArray &filter)
{
    return QStringLiteral("Filter Session (") +
           (filter.isEmpty() ? QStringLiteral("disabled") : QString::fromLatin1(filter)) + QLatin1Char(')');
}

QString TeamCarCaption(const QString &followedCars)
{
    return QStringLiteral("Set Team Car [") + followedCars + QLatin1Char(']');
}

QString RelayServerCaption(const QString &port)
{
    return QStringLiteral("Relay Server (") + port + QLatin1Char(')');
}

void ResetDisplaySettings()
{
    // The red byte is the lowest: 42495 is $00A5FF, so red 255, green 165, blue 0.
    TeamCarColor = 42495;
    HighlightColor = 42495;
    TitleColor = 12632256;
    LappedCarColor = 12632256;
    ShadedRowColor = 12632256;
    DeltaR1Color = 255;
    DeltaR2Color = 17919;
    DeltaR3Color = 42495;
    DeltaRColor = 13353215;
    DeltaGColor = 32768;
    SessionBestColor = 65280;
    PersonalBestColor = 15130800;
    WarnColor = 42495;
    AlertColor = 255;
    RowsToShade = 1;
    TeamFontGrow = 0;
    TeamBoldFont = false;
    FastLapMargin = 0;
    ReportDigits = 4;
    PitStopDigits = 4;
    PrintTopMargin = 0.0;
    PrintBottomMargin = 0.0;
    PrintLeftMargin = 0.0;
    PrintRightMargin = 0.0;
    ImportFolder.clear();
    SessionFolder.clear();
    DatabasePath.clear();
    MainForm = MainFormSettings();
    UseAlternateSectionNames = false;
    ExcludeOtherClasses = true;
    DeltaPercentage = false;
    Gap2UsLaps = false;
    Gap2UsCompareElapsedTime = false;
    Gap2UsCalculateLaptimes = true;
    // Has to follow the assignment of a fresh MainFormSettings above, which leaves the client's
    // address and port empty.
    MainForm.ClientAddress = DefaultFeedAddress;
    MainForm.ClientPort = DefaultFeedPort;
}
