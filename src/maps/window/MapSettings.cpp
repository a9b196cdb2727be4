/*
 * Reads and writes a map window's settings in the ini file, driven by two tables. MapSettingKeys
 * says which section a key is read from and which maps write it; MapSettingWriteOrder fixes the
 * order of writing. A read takes [TrackMap] first and then, for a map that is not the primary,
 * lays the window's own section over it, with corrections at the end. fieldOf links a key to its
 * storage, and the type of that storage selects the ini call. Some values are program-wide
 * variables rather than fields of MapSettings, so a read can change them for other windows too.
 */
#include "maps/window/MapSettings.h"

#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QHash>
#include <variant>

namespace {

using ReadFrom = MapSettingKey::ReadFrom;
using WrittenBy = MapSettingKey::WrittenBy;

// Both the base that other maps inherit from and the section the primary map writes to.
const QString TrackMapSection = QStringLiteral("TrackMap");

// Where a key's value lives: a field of the window's settings or a value the program shares. Path,
// filename and the flag's place have no plain field: the window and the writer treat them on their own.
using MapField =
    std::variant<std::monostate, int MapSettings::*, double MapSettings::*, bool MapSettings::*,
                 QString MapSettings::*, std::optional<FontSetting> MapSettings::*, qint32 *, QString *>;

MapField fieldOf(const QString &key)
{
    // The strings are the names in the ini file, and some differ from their field: "Caution" is
    // CautionColor. Renaming one here would leave values saved under the old name unread.
    static const QHash<QString, MapField> fields{
        {QStringLiteral("SmoothFactor"), &MapSettings::SmoothFactor},
        {QStringLiteral("TrackColor"), &MapSettings::TrackColor},
        {QStringLiteral("PitColor"), &PitColor},
        {QStringLiteral("LabelColor"), &MapSettings::LabelColor},
        {QStringLiteral("BGColor"), &MapSettings::BGColor},
        {QStringLiteral("LeaderColor"), &MapSettings::LeaderColor},
        {QStringLiteral("SlowColor"), &MapSettings::SlowColor},
        {QStringLiteral("TeamCarColor"), &MapSettings::TeamCarColor},
        {QStringLiteral("PostPitCarColor"), &MapSettings::PostPitCarColor},
        {QStringLiteral("CarColor"), &DefaultCarColor},
        {QStringLiteral("AlternateTireColor"), &AlternateTireColor},
        {QStringLiteral("Caution"), &MapSettings::CautionColor},
        {QStringLiteral("Top6"), &MapSettings::Top6Color},
        {QStringLiteral("NonTop6"), &MapSettings::NonTop6Color},
        {QStringLiteral("Bump"), &MapSettings::BumpColor},
        {QStringLiteral("ProjP1"), &MapSettings::ProjP1Color},
        {QStringLiteral("CarAlpha"), &MapSettings::CarAlpha},
        {QStringLiteral("PostPitSize"), &MapSettings::PostPitSize},
        {QStringLiteral("GapThreshold"), &MapSettings::GapThreshold},
        {QStringLiteral("EdgeWidth"), &MapSettings::EdgeWidth},
        {QStringLiteral("GPSSize"), &MapSettings::GPSSize},
        {QStringLiteral("GPSSpeedThreshold"), &MapSettings::GPSSpeedThreshold},
        {QStringLiteral("FontName"), &MapSettings::MapFont},
        {QStringLiteral("CustomFontName"), &MapSettings::CustomLabelFont},
        {QStringLiteral("TemperatureFontName"), &MapSettings::TemperatureFont},
        {QStringLiteral("CarFontName"), &MapSettings::CarFont},
        {QStringLiteral("MinSpacing"), &MapSettings::MinSpacing},
        {QStringLiteral("SlowTheshold"), &MapSettings::SlowThreshold},
        {QStringLiteral("RefreshInterval"), &MapSettings::RefreshInterval},
        {QStringLiteral("PiOffset"), &MapSettings::PiOffset},
        {QStringLiteral("Angle"), &MapSettings::Angle},
        {QStringLiteral("HidePitCars"), &MapSettings::HidePitCars},
        {QStringLiteral("Spacing"), &MapSettings::Spacing},
        {QStringLiteral("CautionSpeed"), &MapSettings::CautionSpeed},
        {QStringLiteral("TrackWidth"), &MapSettings::TrackWidth},
        {QStringLiteral("TowTimeLines"), &TowTimeLines},
        {QStringLiteral("RegNr1"), &MapSettings::RegNr1},
        {QStringLiteral("RegNr2"), &MapSettings::RegNr2},
    };
    // A key not listed yields std::monostate, which matches no branch in readKey. That is how
    // "Path", "filename", "FlagLeft" and "FlagTop" pass through a read without effect.
    return fields.value(key);
}

// Keys whose missing value keeps what the window holds rather than the table's default.
bool defaultIsHeld(const QString &key)
{
    static const QStringList held{QStringLiteral("RefreshInterval"), QStringLiteral("PiOffset"),
                                  QStringLiteral("Angle"), QStringLiteral("TowTimeLines")};
    return held.contains(key);
}

// The values a fresh window starts with, which are also the defaults of the table.
struct Defaults
{
    // Left as constructed, so the initial values of MapSettings serve as the defaults and need no
    // second list.
    MapSettings settings;
    qint32 pitColor = 0x00A5FF;
    qint32 carColor = 0x008000;
    qint32 alternateTireColor = 255;
};

QString fontPrefix(const QString &nameKey)
{
    // "CarFontName" gives "Car", from which "CarFontSize" and the other names are built. The key
    // must end in "FontName", since that many characters are cut without a check.
    return nameKey.chopped(int(qstrlen("FontName")));
}

FontSetting readFont(const IniFile &file, const QString &section, const QString &prefix,
                     const FontSetting &defaults, int styleDefault)
{
    // Each part falls back by itself, so a section holding only a size still gets its name and
    // colour from the defaults. The style has its own default because the custom label font takes
    // it from elsewhere.
    FontSetting font;
    font.name = file.readString(section, prefix + QStringLiteral("FontName"), defaults.name);
    font.size = file.readInteger(section, prefix + QStringLiteral("FontSize"), defaults.size);
    font.color = file.readInteger(section, prefix + QStringLiteral("FontColor"), defaults.color);
    font.style = file.readInteger(section, prefix + QStringLiteral("FontStyle"), styleDefault);
    return font;
}

void writeFont(IniFile &file, const QString &section, const QString &prefix, const FontSetting &font)
{
    // One font key in the tables stands for these four entries, named as readFont expects them.
    file.writeString(section, prefix + QStringLiteral("FontName"), font.name);
    file.writeInteger(section, prefix + QStringLiteral("FontSize"), font.size);
    file.writeInteger(section, prefix + QStringLiteral("FontColor"), font.color);
    file.writeInteger(section, prefix + QStringLiteral("FontStyle"), font.style);
}

// One key read from `section`; `fromTrackMap` tells the first read from the read over it.
void readKey(const IniFile &file, const QString &section, const QString &key, MapSettings &settings,
             const Defaults &defaults, bool fromTrackMap, const FontSetting &formFont)
{
    const MapField field = fieldOf(key);
    // In the window's own section a missing key normally keeps what the [TrackMap] pass has just
    // stored. With BGColor 5 in [TrackMap] and none in the own section, the map ends up with 5.
    const bool held = !fromTrackMap || defaultIsHeld(key);
    // std::get_if returns a pointer to the member pointer held in the variant, or null for another
    // type. Hence the double dereference: one for the variant's slot, one for the member.
    if (auto member = std::get_if<int MapSettings::*>(&field)) {
        int fallback = held ? settings.**member : defaults.settings.*(*member);
        // The post-pit marker takes the team car's colour unless it has one of its own.
        if (fromTrackMap && key == u"PostPitCarColor")
            fallback = settings.TeamCarColor;
        settings.**member = file.readInteger(section, key, fallback);
    } else if (auto member = std::get_if<double MapSettings::*>(&field)) {
        // The inherited spacing is the usual fallback, but MinSpacing is an exception in the own
        // section: 3.5 in [TrackMap] and nothing there gives 0.
        double fallback = held ? settings.**member : defaults.settings.*(*member);
        // Every map starts its own spacing from none rather than from the primary's.
        if (!fromTrackMap && key == u"MinSpacing")
            fallback = 0;
        settings.**member = file.readFloat(section, key, fallback);
    } else if (auto member = std::get_if<bool MapSettings::*>(&field)) {
        settings.**member =
            file.readBool(section, key, held ? settings.**member : defaults.settings.*(*member));
    } else if (auto member = std::get_if<QString MapSettings::*>(&field)) {
        settings.**member = file.readString(section, key, held ? settings.**member : QString());
    } else if (auto member = std::get_if<std::optional<FontSetting> MapSettings::*>(&field)) {
        std::optional<FontSetting> &font = settings.**member;
        const QString prefix = fontPrefix(key);
        if (fromTrackMap) {
            // The car font follows [TrackMap] at every read; the others only when first made.
            if (font && key != u"CarFontName")
                return;
            // The font already held is the base, and the form's font stands in while there is
            // none. The optional is therefore always set after this pass.
            const FontSetting base = font.value_or(formFont);
            font = readFont(file, section, prefix, base, base.style);
        } else {
            // The first pass has filled the font by now, so parts missing here inherit from it.
            // The custom label font's style is the exception and falls back to the form's.
            const FontSetting base = font.value_or(formFont);
            font =
                readFont(file, section, prefix, base, key == u"CustomFontName" ? formFont.style : base.style);
        }
    } else if (auto global = std::get_if<qint32 *>(&field)) {
        // The result goes straight into the shared variable. A shared integer that is neither held
        // nor named in the chain below gets the alternate tire colour's default, so a new one
        // needs a branch of its own or an entry in defaultIsHeld.
        qint32 fallback = **global;
        if (!held)
            fallback = key == u"PitColor"   ? defaults.pitColor
                       : key == u"CarColor" ? defaults.carColor
                                            : defaults.alternateTireColor;
        **global = file.readInteger(section, key, fallback);
    } else if (auto global = std::get_if<QString *>(&field)) {
        **global = file.readString(section, key, **global);
    }
}

void writeKey(IniFile &file, const QString &section, const QString &key, const MapSettings &settings)
{
    const MapField field = fieldOf(key);
    // The keys without a plain field are handled by name first, because their variant would match
    // none of the later branches.
    if (key == u"filename") {
        // Only the part after the last slash is stored: "a/b.txt" gives "b.txt". Without a slash
        // lastIndexOf returns -1, so the copy starts at 0 and takes the whole name.
        file.writeString(section, key, MapFileName.mid(MapFileName.lastIndexOf(u'/') + 1));
    } else if (key == u"Path") {
        file.writeString(section, key, MapsFolder);
    } else if (key == u"FlagLeft" || key == u"FlagTop") {
        // With no flag position nothing is written, and entries already in the file stay as they
        // are.
        if (settings.FlagPosition)
            file.writeInteger(section, key,
                              key == u"FlagLeft" ? settings.FlagPosition->x() : settings.FlagPosition->y());
    } else if (auto member = std::get_if<int MapSettings::*>(&field)) {
        file.writeInteger(section, key, settings.**member);
    } else if (auto member = std::get_if<double MapSettings::*>(&field)) {
        file.writeFloat(section, key, settings.**member);
    } else if (auto member = std::get_if<bool MapSettings::*>(&field)) {
        file.writeBool(section, key, settings.**member);
    } else if (auto member = std::get_if<QString MapSettings::*>(&field)) {
        file.writeString(section, key, settings.**member);
    } else if (auto member = std::get_if<std::optional<FontSetting> MapSettings::*>(&field)) {
        // A font that was never set is skipped, so the file gets no made-up values.
        if (const std::optional<FontSetting> &font = settings.**member)
            writeFont(file, section, fontPrefix(key), *font);
    } else if (auto global = std::get_if<qint32 *>(&field)) {
        file.writeInteger(section, key, **global);
    } else if (auto global = std::get_if<QString *>(&field)) {
        file.writeString(section, key, **global);
    }
}

void readFlagPosition(const IniFile &file, const QString &section, MapSettings &settings)
{
    // The file can move a flag position the window already has but not create one. A coordinate
    // missing from the file keeps its present value.
    if (!settings.FlagPosition)
        return;
    settings.FlagPosition =
        QPoint(file.readInteger(section, QStringLiteral("FlagLeft"), settings.FlagPosition->x()),
               file.readInteger(section, QStringLiteral("FlagTop"), settings.FlagPosition->y()));
}

// Values put right as they are read.
void adjustRead(MapSettings &settings, int heldRefreshInterval)
{
    // These limits apply to the final values, after both sections: a SmoothFactor of 3 becomes 10,
    // a TrackWidth of 0 becomes 5.
    if (settings.SmoothFactor <= 10)
        settings.SmoothFactor = 10;
    if (settings.CautionSpeed == 0)
        settings.CautionSpeed = 50;
    if (settings.TrackWidth <= 0)
        settings.TrackWidth = 5;
    // A timer cannot run at a negative period.
    if (settings.RefreshInterval < 0)
        settings.RefreshInterval = heldRefreshInterval;
}

} // namespace

const QList<MapSettingKey> &MapSettingKeys()
{
    // Reads follow this order, and it matters: TeamCarColor must stay ahead of PostPitCarColor,
    // whose fallback in the [TrackMap] pass is the team colour just read. The flag rows are here
    // for writing, as their values are read by readFlagPosition.
    static const QList<MapSettingKey> keys{
        {"SmoothFactor", ReadFrom::TrackMap, WrittenBy::Every},
        {"TrackColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"PitColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"LabelColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"BGColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"LeaderColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"SlowColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"TeamCarColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"PostPitCarColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"CarColor", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"AlternateTireColor", ReadFrom::TrackMap, WrittenBy::Primary},
        {"Caution", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"Top6", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"NonTop6", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"Bump", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"ProjP1", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"CarAlpha", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"PostPitSize", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"GapThreshold", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"FlagLeft", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"FlagTop", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"EdgeWidth", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"GPSSize", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"GPSSpeedThreshold", ReadFrom::TrackMap, WrittenBy::Primary},
        {"FontName", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"CustomFontName", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"TemperatureFontName", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"CarFontName", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"MinSpacing", ReadFrom::TrackMapThenOwn, WrittenBy::Every},
        {"SlowTheshold", ReadFrom::TrackMap, WrittenBy::Nobody},
        {"RefreshInterval", ReadFrom::TrackMap, WrittenBy::Every},
        {"PiOffset", ReadFrom::TrackMap, WrittenBy::Every},
        {"Angle", ReadFrom::TrackMap, WrittenBy::Every},
        // The maps folder and the map file: the window finds them as a template load does.
        {"Path", ReadFrom::TrackMap, WrittenBy::Primary},
        {"filename", ReadFrom::TrackMap, WrittenBy::Primary},
        {"HidePitCars", ReadFrom::TrackMap, WrittenBy::Every},
        // Restored by the check of its own item.
        {"Spacing", ReadFrom::Never, WrittenBy::Every},
        {"CautionSpeed", ReadFrom::TrackMap, WrittenBy::Every},
        {"TrackWidth", ReadFrom::TrackMap, WrittenBy::Every},
        {"TowTimeLines", ReadFrom::TrackMap, WrittenBy::Every},
        {"RegNr1", ReadFrom::Own, WrittenBy::Every},
        {"RegNr2", ReadFrom::Own, WrittenBy::Every},
    };
    return keys;
}

const QList<const char *> &MapSettingWriteOrder()
{
    // A key must be in this list as well as in MapSettingKeys to be saved. One found only in the
    // table is read but not written, as is the case for "SlowTheshold".
    static const QList<const char *> order{
        "FontName",
        "CarFontName",
        "CustomFontName",
        "TemperatureFontName",
        "MinSpacing",
        "RefreshInterval",
        "PiOffset",
        "Angle",
        "Path",
        "filename",
        "TrackWidth",
        "EdgeWidth",
        "PostPitSize",
        "Spacing",
        "HidePitCars",
        "CautionSpeed",
        "TrackColor",
        "PitColor",
        "LabelColor",
        "BGColor",
        "LeaderColor",
        "SlowColor",
        "TeamCarColor",
        "PostPitCarColor",
        "CarColor",
        "AlternateTireColor",
        "Caution",
        "TowTimeLines",
        "Top6",
        "NonTop6",
        "Bump",
        "ProjP1",
        "GapThreshold",
        "FlagLeft",
        "FlagTop",
        "RegNr1",
        "RegNr2",
        "SmoothFactor",
        "CarAlpha",
        "GPSSize",
        "GPSSpeedThreshold",
    };
    return order;
}

// Fills `settings` and the shared values from the file and returns the default car colour as it
// was before, the value RecolorDefaultCars takes as its old default.
TColor ReadMapSettingValues(const IniFile &file, bool primary, const QString &section,
                            const FontSetting &formFont, MapSettings &settings)
{
    static const Defaults defaults;
    // Taken before the passes below, which overwrite DefaultCarColor and the refresh interval.
    const TColor oldDefaultCarColor = DefaultCarColor;
    const int heldRefreshInterval = settings.RefreshInterval;
    // The two car numbers come only from the section the caller names, with no [TrackMap] value
    // beneath them, so a missing entry clears the number held.
    settings.RegNr1 = file.readString(section, QStringLiteral("RegNr1"));
    settings.RegNr2 = file.readString(section, QStringLiteral("RegNr2"));
    // Every map makes this pass, the primary included, and for the primary it is the only one over
    // the table.
    for (const MapSettingKey &key : MapSettingKeys())
        if (key.readFrom == ReadFrom::TrackMap || key.readFrom == ReadFrom::TrackMapThenOwn)
            readKey(file, TrackMapSection, QString::fromLatin1(key.key), settings, defaults, true, formFont);
    readFlagPosition(file, TrackMapSection, settings);
    if (!primary) {
        // Only keys marked for both sections are read again; the others keep their [TrackMap]
        // value even if the own section has an entry.
        for (const MapSettingKey &key : MapSettingKeys())
            if (key.readFrom == ReadFrom::TrackMapThenOwn)
                readKey(file, section, QString::fromLatin1(key.key), settings, defaults, false, formFont);
        readFlagPosition(file, section, settings);
    }
    // Has to follow both passes, or a value from the own section would escape the limits.
    adjustRead(settings, heldRefreshInterval);
    return oldDefaultCarColor;
}

void WriteMapSettingValues(IniFile &file, bool primary, const QString &section, const MapSettings &settings)
{
    const QString target = primary ? TrackMapSection : section;
    // The write order holds only names, so the table is turned into a lookup of who may write each
    // key.
    QHash<QString, WrittenBy> writers;
    for (const MapSettingKey &key : MapSettingKeys())
        writers.insert(QString::fromLatin1(key.key), key.writtenBy);
    for (const char *name : MapSettingWriteOrder()) {
        const QString key = QString::fromLatin1(name);
        // A name missing from the table counts as written by nobody and is skipped.
        const WrittenBy writer = writers.value(key, WrittenBy::Nobody);
        // Keys marked Primary stay out of the other maps' sections, so the maps folder and file
        // are saved by the primary alone.
        if (writer == WrittenBy::Every || (writer == WrittenBy::Primary && primary))
            writeKey(file, target, key, settings);
    }
}

void RecolorDefaultCars(TColor oldDefault, TColor newDefault)
{
    if (oldDefault == newDefault)
        return;
    // Cars are recognised by colour alone: one that still has the old default follows to the new
    // one, and one with a different colour keeps it. The old value must therefore be the default
    // from before the settings were read.
    for (TCompetitorInfo &car : LiveCompetitors)
        if (car.CarColor == oldDefault)
            car.CarColor = newDefault;
}
