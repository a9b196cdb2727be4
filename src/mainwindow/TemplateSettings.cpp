/*
 * Moves program settings between the global variables and a layout template's file. A single table
 * ties each section and key to the address of its variable and to two separate rules, one for
 * loading and one for saving, and both public functions walk that table and skip the entries their
 * mode excludes. Loading adjusts some defaults on the way, so the order of the table matters
 * there: the results font has to be read before the live sections font that starts as its copy.
 */
#include "mainwindow/TemplateSettings.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainSettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

double DiffThreshold = 1.05;
qint32 PitBoxToPitOutTime = 0;
PointsTable Points;

namespace {

using T = SettingType;
using U = SettingUse;
// An empty QVariant, put in the default column where the table gives no fixed default.
const QVariant current;

// AtClose entries are written only when WriteTemplateSettings is called with withFonts set.
enum class Save { Never, Always, AtClose };

// The two rules are independent. A key can be read but not written here, as LappedCar is, or
// written but not read, as ResultsWidth is.
struct TemplateKey
{
    MainSettingKey key;
    Save save;
    TemplateLoad load;
};

// Used for RowsToShade to keep the count positive: 0 and -3 become 1, 4 stays 4, and text that is
// no number converts to 0 and so also becomes 1.
QVariant atLeastOne(const QVariant &value)
{
    return value.toInt() < 1 ? QVariant(1) : value;
}

// A default in milliseconds, read as ticks of the session's clock.
qint32 ticks(qint32 milliseconds)
{
    // The floor of 1 keeps a default from turning into zero while TicksPerMs is not set. At 10
    // ticks per millisecond 120000 becomes 1200000. The product must fit 32 bits, which for 180000
    // allows up to 11930 ticks per millisecond.
    return milliseconds * qMax(LiveSessionInfo.TicksPerMs, 1);
}

// The entries keep pointers to the members of the font passed in, so it must live as long as the
// table; the callers pass fonts of the global MainForm. All four share the same rules, so a font
// is loaded and saved as a whole.
QList<TemplateKey> fontKeys(const char *section, FontSetting &font)
{
    return {
        {{section, "FontName", T::Text, current, U::ReadWrite, &font.name}, Save::AtClose,
         TemplateLoad::MainSettingsMode},
        {{section, "FontSize", T::Integer, current, U::ReadWrite, &font.size}, Save::AtClose,
         TemplateLoad::MainSettingsMode},
        {{section, "FontStyle", T::Integer, current, U::ReadWrite, &font.style}, Save::AtClose,
         TemplateLoad::MainSettingsMode},
        {{section, "FontColor", T::Color, current, U::ReadWrite, &font.color}, Save::AtClose,
         TemplateLoad::MainSettingsMode},
    };
}

// In the order a save writes them; the defaults in ticks are filled in when the table is built.
QList<TemplateKey> templateKeys()
{
    using L = TemplateLoad;
    // The section and key strings are the names used in the file and must stay exactly as spelled,
    // "WarningTheshold" included: under a changed name, values in existing files would no longer
    // be found.
    QList<TemplateKey> keys = {
        {{"Colors", "TeamCar", T::Color, current, U::ReadWrite, &TeamCarColor}, Save::Always, L::MainSettingsMode},
        {{"Colors", "Highlight", T::Color, 42495, U::ReadWrite, &HighlightColor}, Save::Always,
         L::MainSettingsMode},
        {{"Colors", "Announcement", T::Color, current, U::ReadWrite, &MainForm.AnnouncementHighlightColor},
         Save::Always, L::Never},
        {{"Colors", "Title", T::Color, 12632256, U::ReadWrite, &TitleColor}, Save::Always, L::MainSettingsMode},
        {{"Colors", "Flash", T::Color, 255, U::ReadWrite, &MainForm.FlashColor}, Save::Always,
         L::MainSettingsMode},
        {{"Colors", "Application", T::Color, current, U::ReadWrite, &MainForm.ApplicationColor}, Save::Always,
         L::Never},
        {{"Colors", "LappedCar", T::Color, 12632256, U::ReadWrite, &LappedCarColor}, Save::Never,
         L::MainSettingsMode},
        {{"Colors", "Shaded", T::Color, 12632256, U::ReadWrite, &ShadedRowColor}, Save::Never, L::MainSettingsMode},
        {{"PitStops", "WarningTheshold", T::Integer, 32, U::ReadWrite, &LiveSessionInfo.WarningThreshold},
         Save::Always, L::MainSettingsMode},
        {{"PitStops", "AlertTheshold", T::Integer, 34, U::ReadWrite, &LiveSessionInfo.AlertThreshold},
         Save::Always, L::MainSettingsMode},
        {{"Colors", "Warn", T::Color, current, U::ReadWrite, &WarnColor}, Save::Always, L::MainSettingsMode},
        {{"Colors", "Alert", T::Color, current, U::ReadWrite, &AlertColor}, Save::Always, L::MainSettingsMode},
        {{"SessionResults", "HoldTime", T::Float, current, U::ReadWrite, &HoldTime}, Save::Always, L::Always},
        {{"SessionResults", "MaxLapTime", T::Time, current, U::ReadWrite, &MaxLapTime}, Save::Always,
         L::MainSettingsMode},
        {{"SessionResults", "MaxTrackTime", T::Time, current, U::ReadWrite, &MaxTrackTime}, Save::Never,
         L::MainSettingsMode},
        {{"SessionResults", "LapFactor", T::Integer, current, U::ReadWrite, &LapFactor}, Save::Always, L::Never},
        {{"Telemetry", "BrakeThreshold", T::Integer, current, U::ReadWrite, &BrakeThreshold}, Save::Always,
         L::Never},
        {{"SessionResults", "Digits", T::Integer, current, U::ReadWrite, &ResultsDigits}, Save::Always, L::Never},
        {{"SessionResults", "TowThreshold", T::Time, current, U::ReadWrite, &TowThreshold}, Save::Always,
         L::Always},
        {{"SessionResults", "LapsToAverage", T::Integer, current, U::ReadWrite, &LapsToAverage}, Save::Always,
         L::Never},
        {{"SessionResults", "LTRThreshold", T::Float, 0.1, U::ReadWrite, &MainForm.LTRThreshold}, Save::Never,
         L::Always},
        {{"SessionResults", "DiffThreshold", T::Float, 1.05, U::ReadWrite, &DiffThreshold}, Save::Never,
         L::Always},
        {{"LiveSections", "Digits", T::Integer, current, U::ReadWrite, &LiveSectionsDigits}, Save::Always,
         L::Always},
        {{"Reports", "Digits", T::Integer, current, U::ReadWrite, &ReportDigits}, Save::Always, L::Always},
        {{"PitStops", "Digits", T::Integer, current, U::ReadWrite, &PitStopDigits}, Save::Never, L::Always},
        {{"PitStops", "MinimumTime", T::Time, current, U::ReadWrite, &MinimumPitStopTime}, Save::Always,
         L::Always},
        {{"PitStops", "MinimumRequiredTime", T::Time, current, U::ReadWrite, &MinimumRequiredPitTime},
         Save::Always, L::Always},
        {{"PitStops", "PitBoxToPitOutTime", T::Time, current, U::ReadWrite, &PitBoxToPitOutTime}, Save::Always,
         L::Always},
        {{"Layout", "TopHeight", T::Integer, current, U::ReadWrite, &MainForm.TopHeight}, Save::Always,
         L::Always},
        {{"Layout", "ResultsWidth", T::Integer, current, U::ReadWrite, &MainForm.ResultsWidth}, Save::Always,
         L::Never},
        {{"Layout", "MapWidth", T::Integer, current, U::ReadWrite, &MainForm.MapWidth}, Save::Always, L::Always},
        {{"Layout", "MainPageTabIndex", T::Integer, current, U::ReadWrite, &MainForm.MainPageTabIndex},
         Save::Always, L::Never},
        {{"Layout", "RowsToShade", T::Integer, 1, U::ReadWrite, &RowsToShade, atLeastOne}, Save::Always,
         L::MainSettingsMode},
        {{"QRank", "Lap", T::Integer, current, U::ReadWrite, &QRankLap}, Save::Always, L::Never},
        {{"Application", "RowSpace", T::Integer, -2, U::ReadWrite, &MainForm.RowSpace}, Save::Never, L::Always},
    };
    // The results font has to come first, because ReadTemplateSettings copies it to the live
    // sections font on reaching the latter's first key.
    keys += fontKeys("Application", MainForm.ResultsFont);
    keys += fontKeys("LiveSections", MainForm.LiveSectionsFont);
    return keys;
}

const QList<TemplateKey> &TemplateKeys()
{
    // Built at the first call and then shared by loads and saves. The entries point at the
    // variables, so a save still writes their present values.
    static const QList<TemplateKey> keys = templateKeys();
    return keys;
}

bool isKey(const TemplateKey &entry, const char *section, const char *key)
{
    // Compares the text, not the pointers, since equal literals need not share an address. Both
    // parts must match: "Digits" alone occurs in several sections.
    return qstrcmp(entry.key.section, section) == 0 && qstrcmp(entry.key.key, key) == 0;
}

} // namespace

void ReadTemplateSettings(const IniFile &layout, bool mainSettingsMode)
{
    bool liveSectionsFontDefaulted = false;
    for (const TemplateKey &entry : TemplateKeys()) {
        // Outside the main settings mode only the Always entries remain, so loading an ordinary
        // template leaves the fonts and most colours untouched.
        if (entry.load == TemplateLoad::Never || (entry.load == TemplateLoad::MainSettingsMode && !mainSettingsMode))
            continue;
        // The live sections font defaults to the results font just read.
        if (qstrcmp(entry.key.section, "LiveSections") == 0 && qstrncmp(entry.key.key, "Font", 4) == 0 &&
            !liveSectionsFontDefaulted) {
            // Copied once, ahead of the first font key. A second copy, at FontSize for instance,
            // would overwrite the FontName just read. The test for the "Font" prefix keeps the
            // section's "Digits" key from setting it off.
            MainForm.LiveSectionsFont = MainForm.ResultsFont;
            liveSectionsFontDefaulted = true;
        }
        // A copy, because the table is constant and shared, while the default may be replaced for
        // this read.
        MainSettingKey key = entry.key;
        // These two defaults are worked out at each read: the table is built only once, so a
        // default stored in it would keep the TicksPerMs of that moment.
        if (isKey(entry, "SessionResults", "MaxLapTime"))
            key.defaultValue = ticks(120000);
        else if (isKey(entry, "SessionResults", "MaxTrackTime"))
            key.defaultValue = ticks(180000);
        AssignSetting(key, ReadSettingKey(layout, key));
    }
}

void WriteTemplateSettings(IniFile &layout, bool withFonts)
{
    // Entries marked Never are passed over, so a save does not update those keys in the file.
    for (const TemplateKey &entry : TemplateKeys())
        if (entry.save == Save::Always || (entry.save == Save::AtClose && withFonts))
            WriteSettingKey(layout, entry.key);
}
