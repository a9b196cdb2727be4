/*
 * Checks how map settings are read from and written to the settings file, and the small sums
 * behind fuel economy and pit times. Each settings test fills an IniFile, calls
 * ReadMapSettingValues or WriteMapSettingValues with a flag for the primary map and a section
 * name, and compares the result. Some values do not live in MapSettings but in globals such as
 * PitColor, TowTimeLines and MapFileName, so the order of setting, writing and reading matters.
 * The arithmetic tests use neither file nor globals.
 */
#include "maps/window/MapSettings.h"

#include "maps/window/PostPitArithmetic.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString TrackMap = QStringLiteral("TrackMap");
// The font a map gets when the file names none: the first test stores no FontName and reads Tahoma
// back.
const FontSetting FormFont{QStringLiteral("Tahoma"), 8, 0, clBlack};

class MapSettingsTest : public ::testing::Test
{
protected:
    // Reading settings changes globals such as DefaultCarColor, and a test may fill
    // LiveCompetitors. Both are put back so that no test depends on the one before it.
    void TearDown() override
    {
        ResetModelSettings();
        LiveCompetitors.clear();
    }

    // Has to be declared before m_file, whose path is taken from it: members are built in the
    // order of their declaration.
    QTemporaryDir m_folder;
    IniFile m_file{m_folder.filePath(QStringLiteral("settings.ini")), IniFile::Mode::InMemory};
};

// A new extra map takes [TrackMap]'s values; once saved, its own section wins except for the keys every map
// reads from [TrackMap].
TEST_F(MapSettingsTest, ExtraMapStartsFromTrackMapThenItsOwnSectionWinsExceptTheSharedKeys)
{
    m_file.writeInteger(TrackMap, QStringLiteral("TrackColor"), 111);
    m_file.writeInteger(TrackMap, QStringLiteral("GapThreshold"), 700);
    m_file.writeString(TrackMap, QStringLiteral("CarFontName"), QStringLiteral("Arial"));
    m_file.writeInteger(TrackMap, QStringLiteral("CarFontSize"), 14);
    m_file.writeInteger(TrackMap, QStringLiteral("RefreshInterval"), 250);
    m_file.writeInteger(TrackMap, QStringLiteral("TrackWidth"), 9);
    m_file.writeString(TrackMap, QStringLiteral("TowTimeLines"), QStringLiteral(",SF,"));

    MapSettings extra;
    // The flag false marks an extra map. [Map_0] does not exist yet, so the values come from
    // [TrackMap], or from FormFont for the map font.
    ReadMapSettingValues(m_file, false, QStringLiteral("Map_0"), FormFont, extra);
    EXPECT_EQ(extra.TrackColor, 111);
    EXPECT_EQ(extra.GapThreshold, 700);
    ASSERT_TRUE(extra.CarFont);
    EXPECT_EQ(extra.CarFont->name, u"Arial");
    EXPECT_EQ(extra.CarFont->size, 14);
    ASSERT_TRUE(extra.MapFont);
    EXPECT_EQ(extra.MapFont->name, u"Tahoma");
    EXPECT_EQ(extra.RefreshInterval, 250);

    // Of the values changed here, only TrackColor, GapThreshold and the car font size are expected
    // back from the map's own section.
    extra.TrackColor = 222;
    extra.GapThreshold = 900;
    extra.RefreshInterval = 40;
    extra.PiOffset = 3;
    extra.Angle = 90;
    extra.HidePitCars = true;
    extra.CautionSpeed = 30;
    extra.TrackWidth = 2;
    extra.CarFont->size = 20;
    // A global, set for the write and cleared again before the read, so that the ,SF, found
    // afterwards can only have come from [TrackMap].
    TowTimeLines = QStringLiteral(",T1,");
    WriteMapSettingValues(m_file, false, QStringLiteral("Map_0"), extra);
    TowTimeLines.clear();

    MapSettings again;
    ReadMapSettingValues(m_file, false, QStringLiteral("Map_0"), FormFont, again);
    EXPECT_EQ(again.TrackColor, 222);
    EXPECT_EQ(again.GapThreshold, 900);
    EXPECT_EQ(again.CarFont->size, 20);
    // The 40 set above is lost to the shared 250. Keys that [TrackMap] does not hold come back as
    // their defaults: offset 0, angle 0 and caution speed 50.
    EXPECT_EQ(again.RefreshInterval, 250);
    EXPECT_EQ(again.PiOffset, 0);
    EXPECT_EQ(again.Angle, 0);
    EXPECT_FALSE(again.HidePitCars);
    EXPECT_EQ(again.CautionSpeed, 50);
    EXPECT_EQ(again.TrackWidth, 9);
    EXPECT_EQ(TowTimeLines, u",SF,");
    // The primary reads [TrackMap] only.
    MapSettings primary;
    ReadMapSettingValues(m_file, true, QStringLiteral("frmCarTracker"), FormFont, primary);
    // Still 111, so saving 222 for the extra map did not touch [TrackMap].
    EXPECT_EQ(primary.TrackColor, 111);
}

TEST_F(MapSettingsTest, ExtraMapsOwnPitAndCarColoursReplaceTheSharedOnesAndRecolourOnlyDefaultCars)
{
    m_file.writeInteger(TrackMap, QStringLiteral("PitColor"), 10);
    m_file.writeInteger(TrackMap, QStringLiteral("CarColor"), 20);
    m_file.writeInteger(QStringLiteral("Map_1"), QStringLiteral("PitColor"), 11);
    m_file.writeInteger(QStringLiteral("Map_1"), QStringLiteral("CarColor"), 21);
    LiveCompetitors.setLength(2);
    // One car wears the default colour and one has its own. They are set before the read because
    // the read replaces DefaultCarColor.
    LiveCompetitors[0].CarColor = DefaultCarColor;
    LiveCompetitors[1].CarColor = 0x123456;

    MapSettings extra;
    // Returns the default car colour from before the read. RecolorDefaultCars needs it to tell
    // cars still in the old default, which become 21, from a car with a colour of its own, which
    // keeps it.
    const TColor old = ReadMapSettingValues(m_file, false, QStringLiteral("Map_1"), FormFont, extra);
    EXPECT_EQ(PitColor, 11);
    EXPECT_EQ(DefaultCarColor, 21);
    RecolorDefaultCars(old, DefaultCarColor);
    EXPECT_EQ(LiveCompetitors[0].CarColor, 21);
    EXPECT_EQ(LiveCompetitors[1].CarColor, 0x123456);
}

// The primary's car numbers go to [TrackMap] but come from the section the reader is given.
TEST_F(MapSettingsTest, PrimaryWritesCarNumbersToTrackMapAndReadsThemFromTheSectionGiven)
{
    MapSettings primary;
    primary.RegNr1 = QStringLiteral("5");
    primary.RegNr2 = QStringLiteral("12");
    WriteMapSettingValues(m_file, true, QStringLiteral("frmCarTracker"), primary);
    EXPECT_EQ(m_file.readString(TrackMap, QStringLiteral("RegNr1")), u"5");
    EXPECT_FALSE(m_file.valueExists(QStringLiteral("frmCarTracker"), QStringLiteral("RegNr1")));

    MapSettings created;
    ReadMapSettingValues(m_file, true, QStringLiteral("frmCarTracker"), FormFont, created);
    // The numbers were saved, but under [TrackMap], so a read that is given the window's own
    // section finds none.
    EXPECT_TRUE(created.RegNr1.isEmpty());
    MapSettings fromTemplate;
    ReadMapSettingValues(m_file, true, TrackMap, FormFont, fromTemplate);
    EXPECT_EQ(fromTemplate.RegNr1, u"5");
    EXPECT_EQ(fromTemplate.RegNr2, u"12");
}

TEST_F(MapSettingsTest, ValuesArePutRightAsTheyAreRead)
{
    struct Case
    {
        const char *key;
        const char *stored;
        double expected;
    };
    // Out of range values are replaced on reading and the others kept. For SmoothFactor, 7 and -3
    // both become 10 while 15 stays; a TrackWidth of 0 or -2 becomes 5.
    for (const Case &c : {Case{"SmoothFactor", "7", 10},
                          {"SmoothFactor", "-3", 10},
                          {"SmoothFactor", "15", 15},
                          {"CautionSpeed", "0", 50},
                          {"CautionSpeed", "35", 35},
                          {"TrackWidth", "0", 5},
                          {"TrackWidth", "-2", 5},
                          {"TrackWidth", "8", 8},
                          {"RefreshInterval", "-5", 100},
                          {"SlowTheshold", "2.25", 2.25}}) {
        IniFile file(m_folder.filePath(QStringLiteral("case.ini")), IniFile::Mode::InMemory);
        file.writeString(TrackMap, QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        MapSettings settings;
        ReadMapSettingValues(file, true, TrackMap, FormFont, settings);
        // Picks the field that belongs to the key. A new key in the table needs its own branch
        // here, or it would be compared with SlowThreshold, the last resort.
        const double read = QLatin1String(c.key) == u"SmoothFactor"      ? settings.SmoothFactor
                            : QLatin1String(c.key) == u"CautionSpeed"    ? settings.CautionSpeed
                            : QLatin1String(c.key) == u"TrackWidth"      ? settings.TrackWidth
                            : QLatin1String(c.key) == u"RefreshInterval" ? settings.RefreshInterval
                                                                         : settings.SlowThreshold;
        EXPECT_EQ(read, c.expected) << c.key << " = " << c.stored;
    }
}

TEST_F(MapSettingsTest, WriterKeepsItsKeyOrderAndLeavesThePrimarysOwnKeysToThePrimary)
{
    MapSettings settings;
    settings.MapFont = FormFont;
    settings.CarFont = FormFont;
    // The file is stored in two keys, the folder in Path and the bare name in filename, which is
    // why filename reads oval.csv below.
    MapFileName = QStringLiteral("/maps/oval.csv");
    MapsFolder = QStringLiteral("/maps/");
    WriteMapSettingValues(m_file, true, QStringLiteral("frmCarTracker"), settings);
    const QStringList keys = m_file.keys(TrackMap);
    EXPECT_EQ(keys.mid(0, 9), (QStringList{"FontName", "FontSize", "FontColor", "FontStyle", "CarFontName",
                                           "CarFontSize", "CarFontColor", "CarFontStyle", "MinSpacing"}));
    EXPECT_EQ(keys.last(), u"GPSSpeedThreshold");
    EXPECT_LT(keys.indexOf(u"Path"), keys.indexOf(u"filename"));
    EXPECT_LT(keys.indexOf(u"CarColor"), keys.indexOf(u"AlternateTireColor"));
    EXPECT_LT(keys.indexOf(u"RegNr2"), keys.indexOf(u"SmoothFactor"));
    // The writer leaves this key out even for the primary, although the reader accepts it.
    EXPECT_FALSE(keys.contains(u"SlowTheshold"));
    EXPECT_FALSE(keys.contains(u"CustomFontName"));
    EXPECT_EQ(m_file.readString(TrackMap, QStringLiteral("filename")), u"oval.csv");

    WriteMapSettingValues(m_file, false, QStringLiteral("BestLap"), settings);
    const QStringList own = m_file.keys(QStringLiteral("BestLap"));
    for (const char *primaryOnly :
         {"Path", "filename", "AlternateTireColor", "GPSSpeedThreshold", "SlowTheshold"})
        EXPECT_FALSE(own.contains(QLatin1String(primaryOnly))) << primaryOnly;
    // The four keys are Path, filename, AlternateTireColor and GPSSpeedThreshold. SlowTheshold is
    // in neither section and so does not count.
    EXPECT_EQ(own.size(), keys.size() - 4);
}

TEST(PostPitArithmetic, StartRangeAndEndInSecondsAndTicks)
{
    EXPECT_EQ(SecondsText(30 + 10), u"40");
    EXPECT_EQ(SecondsText(45 - 30), u"15");
    // With 10 ticks to the millisecond, 30.5 seconds are 305000 ticks. Fractions are cut, not
    // rounded: 0.00019 seconds are 1.9 ticks and give 1.
    EXPECT_EQ(SecondsToTicks(30.5, 10), 305000);
    EXPECT_EQ(SecondsToTicks(0.00019, 10), 1);
    EXPECT_EQ(EditNumber(QStringLiteral(" 30.5 ")), 30.5);
    EXPECT_FALSE(EditNumber(QStringLiteral("abc")));
}

TEST(PostPitArithmetic, TeamCarGoesInFrontAndLeavesItsOldPlace)
{
    EXPECT_EQ(TeamCarFirst(QStringLiteral(",12,5,"), QStringLiteral("5")), u"5,12,");
    // A car not yet in the list is put before it as it stands, so the leading comma of the old
    // list stays and two commas meet. Blanks around the number are dropped.
    EXPECT_EQ(TeamCarFirst(QStringLiteral(",12,"), QStringLiteral(" 5 ")), u"5,,12,");
    EXPECT_EQ(TeamCarFirst(QStringLiteral("12,5,7"), QStringLiteral("5")), u"5,12,7");
}

TEST(PostPitArithmetic, EconomyPerLapAndPerTankFromWhicheverWasTyped)
{
    // At 3.25 miles per gallon a lap of 2.5 miles takes 2.5 / 3.25 = 0.769 gallons, and a tank of
    // 18.5 gallons lasts 18.5 × 3.25 / 2.5 = 24.05 laps.
    const std::optional<Economy> fromMpg = EconomyFromMpg(3.25, 2.5, 18.5);
    ASSERT_TRUE(fromMpg);
    EXPECT_EQ(FuelText(fromMpg->perLap), u"0.769");
    EXPECT_EQ(FuelText(fromMpg->perTank), u"24.050");
    // The way back starts from the unrounded value. From the displayed 0.769 it would come to
    // 3.251 instead of 3.250.
    const std::optional<Economy> fromLap = EconomyFromPerLap(fromMpg->perLap, 2.5, 18.5);
    ASSERT_TRUE(fromLap);
    EXPECT_EQ(FuelText(fromLap->milesPerGallon), u"3.250");
    const std::optional<Economy> fromTank = EconomyFromPerTank(fromMpg->perTank, 2.5, 18.5);
    ASSERT_TRUE(fromTank);
    EXPECT_EQ(FuelText(fromTank->milesPerGallon), u"3.250");
    // A zero that would have to be divided by gives no result, so callers must test the optional
    // before using it.
    EXPECT_FALSE(EconomyFromMpg(0, 2.5, 18.5));
    EXPECT_FALSE(EconomyFromPerTank(10, 2.5, 0));
    // Litres per 100 km are about 235.215 divided by miles per US gallon: 235.215 / 3.25 = 72.374.
    EXPECT_EQ(FuelText(*LitresPer100KmFromMpg(3.25)), u"72.374");
    EXPECT_FALSE(LitresPer100KmToMpg(0));
}

} // namespace
