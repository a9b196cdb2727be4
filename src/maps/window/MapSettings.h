#pragma once

#include "common/Colors.h"
#include "mainwindow/DisplaySettings.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

class IniFile;

// What a map window keeps in the settings files besides its menu checks and its place: colours, sizes,
// fonts and thresholds. The primary map keeps them in [TrackMap]; every other map in a section named after
// it, whose missing keys take [TrackMap]'s values.
struct MapSettings
{
    int SmoothFactor = 10;
    TColor TrackColor = clSilver;
    TColor LabelColor = clOrange;
    TColor BGColor = clBlack;
    TColor LeaderColor = clLime;
    TColor SlowColor = clYellow;
    TColor TeamCarColor = clFuchsia;
    TColor PostPitCarColor = clFuchsia;
    TColor CautionColor = clYellow;
    TColor Top6Color = clGreen;
    TColor NonTop6Color = clYellow;
    TColor BumpColor = clLime;
    TColor ProjP1Color = clWhite;
    int CarAlpha = 191;
    int PostPitSize = 5;
    int GapThreshold = 500;
    // The track-status flag's place; none while the window shows no flag.
    std::optional<QPoint> FlagPosition;
    int EdgeWidth = 1;
    int GPSSize = 8;
    double GPSSpeedThreshold = 0;
    // None until the first read creates them from [TrackMap].
    std::optional<FontSetting> MapFont;
    std::optional<FontSetting> CustomLabelFont;
    std::optional<FontSetting> TemperatureFont;
    std::optional<FontSetting> CarFont;
    double MinSpacing = 0;
    double SlowThreshold = 1.5;
    int RefreshInterval = 100;
    double PiOffset = 0;
    double Angle = 0;
    bool HidePitCars = false;
    bool Spacing = false;
    double CautionSpeed = 50;
    int TrackWidth = 5;
    QString RegNr1;
    QString RegNr2;
};

// One key of the map settings.
struct MapSettingKey
{
    // Where a window reads it: always [TrackMap]; [TrackMap], then (not the primary) its own section with
    // that value as default; or only the section the reader is given.
    enum class ReadFrom { TrackMap, TrackMapThenOwn, Own, Never };
    // Who writes it: every map (the primary into [TrackMap], the others into their own section), only the
    // primary, or nobody.
    enum class WrittenBy { Every, Primary, Nobody };

    // A font's row stands for its four keys: "CarFontName" for "CarFontName" to "CarFontStyle".
    const char *key;
    ReadFrom readFrom;
    WrittenBy writtenBy;
};

// Every key, in the order a read takes them.
const QList<MapSettingKey> &MapSettingKeys();
// The keys a write puts into a section, in its order.
const QList<const char *> &MapSettingWriteOrder();

// The shared values these settings carry besides MapSettings: PitColor, DefaultCarColor, AlternateTireColor,
// TowTimeLines (ModelSettings) and MapFileName, whose file-name part the primary writes as "filename".
// A read: [TrackMap], then for a window other than the primary the keys read from both again from
// `section`, with [TrackMap]'s values as defaults; RegNr1 and RegNr2 only from `section`. Missing keys take
// the table's defaults (a few keep the value held); a SmoothFactor up to 10 reads as 10, a CautionSpeed of
// 0 as 50, a TrackWidth of 0 or below as 5, and a negative RefreshInterval is not taken. `formFont` is what
// a font missing in the file reads as when it is first made. Returns the default car colour held before.
TColor ReadMapSettingValues(const IniFile &file, bool primary, const QString &section,
                            const FontSetting &formFont, MapSettings &settings);
// A write: the primary into [TrackMap], any other map into `section`, in the writer's key order.
void WriteMapSettingValues(IniFile &file, bool primary, const QString &section, const MapSettings &settings);

// The live cars that had the old default colour take the new one.
void RecolorDefaultCars(TColor oldDefault, TColor newDefault);
