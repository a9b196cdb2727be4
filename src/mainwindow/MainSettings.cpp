/*
 * Loads and saves the program-wide settings through one table, whose rows tie a section and key to
 * a type, a default, a direction of use and the address of a live setting. On a load, each
 * readable row takes its value from the file or its default, runs the row's correction if it has
 * one, and stores the result through the address. A save copies the settings straight to the file,
 * with no defaults or corrections. Since the rows hold addresses, not copies, the settings must
 * outlive the table.
 */
#include "mainwindow/MainSettings.h"

#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/StartupOptions.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Only zero and negative values become 1; a fraction above zero passes, so a playback speed of
// 0.25 stays 0.25.
QVariant atLeastOne(const QVariant &value)
{
    return value.toDouble() <= 0 ? QVariant(1) : value;
}

// A capacity of 2 or less counts as unset and becomes 18.5, the same number the table gives for a
// missing key; change both together.
QVariant fuelCapacity(const QVariant &value)
{
    return value.toDouble() <= 2 ? QVariant(18.5) : value;
}

// An empty path, a missing folder or a path that names a file gives the data folder. The check
// runs at load time, so a folder on a drive that is absent then is replaced too.
QVariant existingFolder(const QVariant &value)
{
    const QString folder = value.toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? value : QVariant(DataFolder);
}

// The stored text is first turned into a folder by LogFolderFromSetting(), and UsableFolder() gets
// that result with two alternatives. "Logfiles/" is appended without a separator, so DataFolder
// has to end in a slash and be set before the settings are read.
QVariant logFolder(const QVariant &value)
{
    return UsableFolder(LogFolderFromSetting(value.toString(), DataFolder),
                        DataFolder + QStringLiteral("Logfiles/"), DataFolder);
}

QVariant databaseFolder(const QVariant &value)
{
    return UsableFolder(DatabaseFolderFromSetting(value.toString(), DataFolder),
                        DataFolder + QStringLiteral("Databases/"), DataFolder);
}

// Runs on reading only; a save writes FollowedCars as it stands.
QVariant followedCars(const QVariant &value)
{
    return NormalizeFollowedCars(value.toString());
}

// A default in milliseconds, read as ticks of the session's clock.
struct Milliseconds
{
    qint64 value;
};

// The wrapper type marks the default so that defaultOf() can recognise it. The table is built
// once, while the clock rate may change later, so the multiplication has to wait until the key is
// read.
QVariant inTicks(qint64 milliseconds)
{
    return QVariant::fromValue(Milliseconds{milliseconds});
}

using T = SettingType;
using U = SettingUse;
// An invalid QVariant, which defaultOf() takes as "keep what the setting holds". Readable rows
// that use it need their setting initialised before the first load.
const QVariant current;

// The colour has its own use because it can differ from the rest of the font: the announcements
// font is read back at a load, but its colour is only saved.
QList<MainSettingKey> fontKeys(const char *section, FontSetting &font, SettingUse use, SettingUse colorUse)
{
    return {
        {section, "FontName", T::Text, current, use, &font.name},
        {section, "FontSize", T::Integer, current, use, &font.size},
        {section, "FontStyle", T::Integer, current, use, &font.style},
        {section, "FontColor", T::Color, current, colorUse, &font.color},
    };
}

// Section and key texts are looked up as they stand, so renaming one makes a load miss the stored
// value and use the default. A fixed default applies again at every load without the key: QRankLap
// returns to -1, while MapWidth, with no default of its own, keeps its value.
QList<MainSettingKey> buildKeys()
{
    QList<MainSettingKey> keys = {
        {"Application", "Version", T::Text, current, U::Write, &MainForm.Version},
        {"Application", "Team", T::Text, QString(), U::Read, &MainForm.TeamName},
        {"Application", "Doublebuffered", T::Boolean, true, U::Read, &MainForm.Doublebuffered},
        {"Application", "UseSectionTime", T::Boolean, false, U::Read, &UseSectionTime},
        {"Application", "PrintOrientation", T::Integer, current, U::ReadWriteKnown,
         &MainForm.PrintOrientation},
        {"Application", "WindowState", T::Integer, current, U::Write, &MainForm.WindowState},
    };
    keys += fontKeys("Application", MainForm.ResultsFont, U::Write, U::Write);
    keys += QList<MainSettingKey>{
        {"Application", "TimingWindows", T::Integer, current, U::Write, &MainForm.TimingWindows},
        {"Application", "Maps", T::Integer, current, U::Write, &MainForm.Maps},
        {"Application", "Graphs", T::Integer, current, U::Write, &MainForm.Graphs},

        {"Colors", "Application", T::Color, current, U::ReadWrite, &MainForm.ApplicationColor},
        {"Colors", "TeamCar", T::Color, 42495, U::ReadWrite, &TeamCarColor},
        {"Colors", "Highlight", T::Color, 42495, U::ReadWrite, &HighlightColor},
        {"Colors", "Announcement", T::Color, 16776960, U::ReadWrite, &MainForm.AnnouncementHighlightColor},
        {"Colors", "Title", T::Color, 12632256, U::ReadWrite, &TitleColor},
        {"Colors", "Flash", T::Color, 255, U::ReadWrite, &MainForm.FlashColor},
        {"Colors", "LappedCar", T::Color, 12632256, U::ReadWrite, &LappedCarColor},
        {"Colors", "Shaded", T::Color, 12632256, U::ReadWrite, &ShadedRowColor},
        {"Colors", "DeltaR1", T::Color, current, U::ReadWrite, &DeltaR1Color},
        {"Colors", "DeltaR2", T::Color, current, U::ReadWrite, &DeltaR2Color},
        {"Colors", "DeltaR3", T::Color, current, U::ReadWrite, &DeltaR3Color},
        {"Colors", "DeltaR", T::Color, current, U::ReadWrite, &DeltaRColor},
        {"Colors", "DeltaG", T::Color, current, U::ReadWrite, &DeltaGColor},
        {"Colors", "SessionBest", T::Color, current, U::ReadWrite, &SessionBestColor},
        {"Colors", "PersonalBest", T::Color, current, U::ReadWrite, &PersonalBestColor},
        {"Colors", "Warn", T::Color, current, U::ReadWrite, &WarnColor},
        {"Colors", "Alert", T::Color, current, U::ReadWrite, &AlertColor},

        {"Layout", "RowsToShade", T::Integer, 1, U::ReadWrite, &RowsToShade, atLeastOne},
        {"Layout", "TopHeight", T::Integer, current, U::ReadWrite, &MainForm.TopHeight},
        {"Layout", "MapWidth", T::Integer, current, U::ReadWrite, &MainForm.MapWidth},
        {"Layout", "MainPageTabIndex", T::Integer, 0, U::ReadWrite, &MainForm.MainPageTabIndex},
        {"Layout", "ResultsWidth", T::Integer, current, U::Write, &MainForm.ResultsWidth},

        {"Team", "TeamCars", T::Text, QString(), U::ReadWrite, &FollowedCars, followedCars},
        {"Team", "GrowFont", T::Integer, 0, U::Read, &TeamFontGrow},
        {"Team", "BoldFont", T::Boolean, false, U::Read, &TeamBoldFont},
        {"Options", "FastLapMargin", T::Integer, 0, U::Read, &FastLapMargin},
        {"QRank", "Lap", T::Integer, -1, U::ReadWrite, &QRankLap},

        {"SessionResults", "LapsToAverage", T::Integer, 3, U::ReadWrite, &LapsToAverage},
        {"SessionResults", "MaxLapTime", T::Time, inTicks(120000), U::ReadWrite, &MaxLapTime},
        {"SessionResults", "MaxTrackTime", T::Time, inTicks(180000), U::ReadWrite, &MaxTrackTime},
        {"SessionResults", "LapFactor", T::Integer, 5, U::ReadWrite, &LapFactor},
        {"SessionResults", "Digits", T::Integer, 4, U::ReadWrite, &ResultsDigits},
        {"SessionResults", "HoldTime", T::Float, current, U::Write, &HoldTime},
        {"SessionResults", "TowThreshold", T::Time, current, U::Write, &TowThreshold},
        {"SessionResults", "LTRThreshold", T::Float, 0.1, U::Read, &MainForm.LTRThreshold},
        {"Application", "RowSpace", T::Integer, -2, U::Read, &MainForm.RowSpace},
        {"LiveSections", "Digits", T::Integer, current, U::Write, &LiveSectionsDigits},
    };
    keys += fontKeys("LiveSections", MainForm.LiveSectionsFont, U::Write, U::Write);
    keys += QList<MainSettingKey>{
        {"PitStops", "Time", T::Time, 150000, U::ReadWrite, &PitStopTime},
        {"PitStops", "PitStopRange", T::Integer, 0, U::ReadWrite, &PitStopRange},
        {"PitStops", "MinimumTime", T::Time, current, U::Write, &MinimumPitStopTime},
        {"PitStops", "FuelFlowRate", T::Float, 0.0, U::ReadWrite, &FuelFlowRate},
        {"PitStops", "FuelCapacity", T::Float, 18.5, U::ReadWrite, &FuelCapacity, fuelCapacity},
        // The spellings of the threshold keys are those of every settings file in use.
        {"PitStops", "WarningTheshold", T::Integer, 32, U::ReadWrite, &LiveSessionInfo.WarningThreshold},
        {"PitStops", "AlertTheshold", T::Integer, 34, U::ReadWrite, &LiveSessionInfo.AlertThreshold},
        {"PitStops", "Digits", T::Integer, current, U::Write, &PitStopDigits},
        {"Reports", "Digits", T::Integer, current, U::Write, &ReportDigits},

        {"Print", "Top Margin", T::Float, 0.0, U::ReadWrite, &PrintTopMargin},
        {"Print", "Bottom Margin", T::Float, 0.0, U::ReadWrite, &PrintBottomMargin},
        {"Print", "Left Margin", T::Float, 0.0, U::ReadWrite, &PrintLeftMargin},
        {"Print", "Righ Margin", T::Float, 0.0, U::ReadWrite, &PrintRightMargin},

        {"Playback", "Path", T::Text, QString(), U::ReadWrite, &ImportFolder, existingFolder},
        {"Playback", "Speed", T::Float, 1.0, U::ReadWrite, &MainForm.PlaybackSpeed, atLeastOne},
        {"Log", "Path", T::Text, QString(), U::ReadWrite, &LogPath, logFolder},
        {"Database", "Path", T::Text, QString(), U::ReadWrite, &DatabasePath, databaseFolder},
        {"Database", "LoadPath", T::Text, current, U::ReadWrite, &SessionFolder, existingFolder},
    };
    keys += fontKeys("Announcements", MainForm.AnnouncementsFont, U::ReadWrite, U::Write);
    keys += QList<MainSettingKey>{
        {"Announcements", "WindowHeight", T::Integer, current, U::ReadWrite, &MainForm.AnnouncementsHeight},
        {"TimeGear", "SessionFilter", T::Text, QString(), U::Read, &SessionFilter},
        {"RelayServer", "Address", T::Text, QStringLiteral("0.0.0.0"), U::ReadWrite, &MainForm.RelayAddress},
        {"RelayServer", "Port", T::Text, QStringLiteral("9000"), U::ReadWrite, &MainForm.RelayPort},
        {"ClientSocket", "Addr", T::Text, DefaultFeedAddress, U::ReadWrite, &MainForm.ClientAddress},
        {"ClientSocket", "Port", T::Text, DefaultFeedPort, U::ReadWrite, &MainForm.ClientPort},
        {"Telemetry", "BrakeThreshold", T::Integer, current, U::Read, &BrakeThreshold},
        {"Telemetry", "ThrottleThreshold", T::Integer, current, U::Read, &ThrottleThreshold},
        {"Telemetry", "SteeringThreshold", T::Float, current, U::Read, &SteeringThreshold},
        {"TrackMap", "filename", T::Text, QStringLiteral("map.csv"), U::Read, &MainForm.TrackMapFile},
        {"TrackMap", "AlternateTireColor", T::Color, 255, U::Read, &AlternateTireColor},
        {"ExcelInterfaces", "Count", T::Integer, current, U::ReadWrite, &MainForm.ExcelInterfaces},
        {"Updater", "Host", T::Text, QString(), U::ReadWrite, &MainForm.UpdaterHost},
        {"EntryList", "Host", T::Text, QString(), U::ReadWrite, &MainForm.EntryListHost},
        {"Links", "Host", T::Text, QString(), U::ReadWrite, &MainForm.LinksHost},
        {"Support", "Email", T::Text, QString(), U::ReadWrite, &MainForm.SupportEmail},
    };
    return keys;
}

// Byte arrays come out as Latin-1 text, so that a Text row can point at either string type;
// assign() makes the reverse conversion.
QVariant currentValue(const SettingTarget &target)
{
    return std::visit(
        [](auto *value) -> QVariant {
            using V = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<V, QByteArray>)
                return QString::fromLatin1(*value);
            else
                return QVariant::fromValue(*value);
        },
        target);
}

// The target's type decides the conversion, not the row's, so a correction may return an integer
// for a double setting. For qint32 the value is cut from 64 to 32 bits: 4294967295 would be stored
// as -1.
void assign(const SettingTarget &target, const QVariant &value)
{
    std::visit(
        [&value](auto *setting) {
            using V = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<V, QByteArray>)
                *setting = value.toString().toLatin1();
            else if constexpr (std::is_same_v<V, qint32>)
                *setting = qint32(value.toLongLong());
            else
                *setting = value.value<V>();
        },
        target);
}

// Covers three cases: no default gives the live value, a Milliseconds default is scaled, and
// others are returned unchanged. At 10 ticks per millisecond, the 120000 of MaxLapTime becomes
// 1200000. A rate of zero or below counts as 1, so that the default cannot collapse to zero.
QVariant defaultOf(const MainSettingKey &key)
{
    if (!key.defaultValue.isValid())
        return currentValue(key.target);
    if (key.defaultValue.metaType() == QMetaType::fromType<Milliseconds>())
        return key.defaultValue.value<Milliseconds>().value * qMax(LiveSessionInfo.TicksPerMs, 1);
    return key.defaultValue;
}

// Only the default is ever scaled; a time found in the file is taken as ticks already. The result
// is not yet corrected, which is left to the callers.
QVariant readKey(const IniFile &file, const MainSettingKey &key)
{
    const QString section = QString::fromLatin1(key.section);
    const QString name = QString::fromLatin1(key.key);
    const QVariant fallback = defaultOf(key);
    switch (key.type) {
    case SettingType::Integer:
    case SettingType::Color:
    case SettingType::Time:
        return file.readInteger(section, name, fallback.toInt());
    case SettingType::Boolean:
        return file.readBool(section, name, fallback.toBool());
    case SettingType::Float:
        return file.readFloat(section, name, fallback.toDouble());
    case SettingType::Text:
        return file.readString(section, name, fallback.toString());
    }
    // Reached only if the type holds none of the listed values.
    return fallback;
}

// Does not check whether the row may be written, so callers choose the rows. Times go out in the
// unit the setting holds, with no conversion to milliseconds.
void writeKey(IniFile &file, const MainSettingKey &key)
{
    const QString section = QString::fromLatin1(key.section);
    const QString name = QString::fromLatin1(key.key);
    const QVariant value = currentValue(key.target);
    switch (key.type) {
    case SettingType::Integer:
    case SettingType::Color:
    case SettingType::Time:
        // A negative value means unknown here, and returning early leaves the key in the file as
        // it was.
        if (key.use == SettingUse::ReadWriteKnown && value.toLongLong() < 0)
            return;
        file.writeInteger(section, name, value.toLongLong());
        return;
    case SettingType::Boolean:
        file.writeBool(section, name, value.toBool());
        return;
    case SettingType::Float:
        file.writeFloat(section, name, value.toDouble());
        return;
    case SettingType::Text:
        file.writeString(section, name, value.toString());
        return;
    }
}

} // namespace

// Stores nothing and ignores the row's use, so rows the main load skips can be read this way too.
QVariant ReadSettingKey(const IniFile &file, const MainSettingKey &key)
{
    const QVariant value = readKey(file, key);
    return key.adjust ? key.adjust(value) : value;
}

// The row's correction is not run here, so a value that did not come from ReadSettingKey() must
// already be in order.
void AssignSetting(const MainSettingKey &key, const QVariant &value)
{
    assign(key.target, value);
}

void WriteSettingKey(IniFile &file, const MainSettingKey &key)
{
    writeKey(file, key);
}

// Built at the first call and shared from then on, so the reference stays valid for later callers.
const QList<MainSettingKey> &MainSettingKeys()
{
    static const QList<MainSettingKey> keys = buildKeys();
    return keys;
}

void ReadMainSettings(const IniFile &file)
{
    // Only a zero rate is replaced; one already set stays and scales the time defaults read below.
    if (LiveSessionInfo.TicksPerMs == 0)
        LiveSessionInfo.TicksPerMs = 1;
    for (const MainSettingKey &key : MainSettingKeys()) {
        if (key.use == SettingUse::Write)
            continue;
        // The correction also runs on defaults: a missing Playback path reads as empty and so
        // becomes the data folder.
        QVariant value = readKey(file, key);
        if (key.adjust)
            value = key.adjust(value);
        assign(key.target, value);
    }
    // Fixed at every load: the template's own digits and hold time come later, with the template.
    LiveSectionsDigits = 4;
    // These settings have Write rows, which the loop skips, so a load resets them whatever the
    // file holds. ResultsDigits, by contrast, does come from the file.
    ReportDigits = 4;
    PitStopDigits = 4;
    HoldTime = 50000;
    SetTrackLabelsForMap(MapFileName);
}

void WriteMainSettings(IniFile &file)
{
    for (const MainSettingKey &key : MainSettingKeys()) {
        // ReadWriteKnown rows pass this test too; writeKey() then decides by their value.
        if (key.use != SettingUse::Read)
            writeKey(file, key);
    }
}

// The match is case-sensitive and looks anywhere in the text. With "_PQ" the two control lines are
// left untouched, so the track definition must have set them before this call. An empty name gets
// "SF" and "SFP".
void SetTrackLabelsForMap(const QString &mapFileName)
{
    if (!mapFileName.contains(QStringLiteral("_PQ"))) {
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
    }
    Track.InLap = QStringLiteral("L4");
    Track.OutLap = QStringLiteral("L3");
}
