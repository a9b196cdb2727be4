/*
 * Stores the model's settings with their start-up values, puts those values back on request, and
 * edits the comma-separated list of followed cars. Most defaults are written twice, at the
 * definition and in ResetModelSettings, so a changed default must be changed in both places or a
 * reset will differ from a fresh start. FindCarList builds its result with plain text replacement
 * and passes it through NormalizeFollowedCars, which removes the spare commas this leaves.
 */
#include "session/ModelSettings.h"

#include "common/DataFolder.h"

qint32 LapsToAverage = 3;
double FuelCapacity = 18.5;
qint32 DefaultCarColor = 0x008000;
qint32 AlternateTireColor = 255;
// The low byte is red: 0x00A5FF is blue 00, green A5, red FF, an orange.
qint32 PitColor = 0x00A5FF;
qint32 PassAroundColor = 0x0000FF;
qint32 CautionLapsToAverage = 1;
bool IgnoreInLapSectionTimes = false;
bool TowFilter = false;
qint32 TowThreshold = 0;
bool UseIndividualMaxLaps = false;
bool UseTelemetryFuel = true;
qint32 MinimumPitStopTime = 0;
qint32 PitStopTime = 150000;
qint32 PitStopRange = 0;
double FuelFlowRate = 0.0;
qint32 MinimumRequiredPitTime = 0;
QString PitLaneSectionName = QStringLiteral("L2");
QString PitInTimeline;
QString CrossingStatusText;
bool WriteToDatabase = true;
QByteArray CustomTrackInfo;
QString MapFileName;
QString MapsFolder;
bool ShowMinutes = false;
qint32 LiveSectionsDigits = 4;
qint32 MaxTrackTime = 180000;
qint32 MaxLapTime = 120000;
qint32 ResultsDigits = 4;
qint32 LapFactor = 5;
double HoldTime = 50000;
qint32 QRankLap = -1;
bool HideInactive = false;
// The commas at both ends let a search for ",T1," find T1 without also matching T1T.
const QString DefaultTowTimeLines = QStringLiteral(",SF,SFT,T1,T1T,BS,T3,T3T,FS,");
// Must stay below DefaultTowTimeLines, since globals of one source file are initialised from top
// to bottom.
QString TowTimeLines = DefaultTowTimeLines;
QString LogPath = DataFolder + QStringLiteral("Logfiles/");
QString FollowedCars;
bool SectionRankByPercent = false;
bool UseSectionTime = false;
qint32 BrakeThreshold = 40;
qint32 ThrottleThreshold = 3;
double SteeringThreshold = 0.15;

void ResetModelSettings()
{
    LapsToAverage = 3;
    FuelCapacity = 18.5;
    DefaultCarColor = 0x008000;
    AlternateTireColor = 255;
    PitColor = 0x00A5FF;
    PassAroundColor = 0x0000FF;
    CautionLapsToAverage = 1;
    IgnoreInLapSectionTimes = false;
    TowFilter = false;
    TowThreshold = 0;
    UseIndividualMaxLaps = false;
    UseTelemetryFuel = true;
    MinimumPitStopTime = 0;
    PitStopTime = 150000;
    PitStopRange = 0;
    FuelFlowRate = 0.0;
    MinimumRequiredPitTime = 0;
    PitLaneSectionName = QStringLiteral("L2");
    PitInTimeline.clear();
    CrossingStatusText.clear();
    WriteToDatabase = true;
    CustomTrackInfo.clear();
    MapFileName.clear();
    MapsFolder.clear();
    ShowMinutes = false;
    LiveSectionsDigits = 4;
    MaxTrackTime = 180000;
    MaxLapTime = 120000;
    ResultsDigits = 4;
    LapFactor = 5;
    HoldTime = 50000;
    QRankLap = -1;
    HideInactive = false;
    TowTimeLines = DefaultTowTimeLines;
    LogPath = DataFolder + QStringLiteral("Logfiles/");
    FollowedCars.clear();
    SectionRankByPercent = false;
    UseSectionTime = false;
    BrakeThreshold = 40;
    ThrottleThreshold = 3;
    SteeringThreshold = 0.15;
}

QString NormalizeFollowedCars(const QString &cars)
{
    // The four replacements the settings have always been read with, so lists typed by hand read the same.
    QString list = cars;
    // Commas become blanks first so that trimmed() strips them from the ends too: ",12, 5," turns
    // into "12  5", then "12,,5", then "12,5".
    list.replace(QLatin1Char(','), QLatin1Char(' '));
    list = list.trimmed();
    list.replace(QLatin1Char(' '), QLatin1Char(','));
    list.replace(QStringLiteral(",,"), QStringLiteral(","));
    return list;
}

QString FindCarList(const QString &followedCars, const QString &answer)
{
    // Tested before the removal branch, where a lone "x" would leave an empty car number to search
    // for.
    if (answer.toUpper() == u"X")
        return {};
    const QString framed = u',' + followedCars + u',';
    if (answer.startsWith(u'x')) {
        QString list = framed;
        // The frame lets the first and last car match like the others and keeps "5" from matching
        // inside "15". One comma goes back in to separate the neighbours: ",12,5,7," without 5 is
        // ",12,7,".
        list.replace(u',' + answer.mid(1) + u',', QStringLiteral(","));
        return NormalizeFollowedCars(list);
    }
    QString rest = followedCars;
    if (framed.contains(u',' + answer + u',')) {
        rest = framed;
        rest.replace(u',' + answer + u',', QStringLiteral(","));
    }
    // For "5" on the list "12,5,7", rest is ",12,7,", the joined text "5,,12,7," and the result
    // "5,12,7".
    return NormalizeFollowedCars(answer + u',' + rest);
}
