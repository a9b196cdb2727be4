/*
 * Checks how the main settings travel between an ini file and the program's globals.
 * ReadMainSettings fills the globals, supplying defaults and correcting bad values, and
 * WriteMainSettings stores them again, while LoadResultsColumns and SaveResultsColumns do the same
 * for the columns of a results grid. The fixture resets the globals before and after each test, so
 * no test depends on another. Files are opened in memory, and tests that save call flush() before
 * they look at the file on disk.
 */
#include "mainwindow/MainSettings.h"

#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/results/ResultsColumns.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Settings globals at their start-up values over a temporary data folder.
class MainSettingsTest : public ::testing::Test
{
protected:
    MainSettingsTest()
    {
        ResetModelGlobals();
        ResetDisplaySettings();
        SessionFilter.clear();
        // The trailing slash is needed, because file names are appended to DataFolder directly.
        DataFolder = m_dir.path() + u'/';
        // Set after the reset, so the tests run with 10 ticks per millisecond whatever the reset
        // leaves behind.
        LiveSessionInfo.TicksPerMs = 10;
    }
    // The body runs before m_dir is destroyed, so DataFolder is cleared before the folder it names
    // is removed.
    ~MainSettingsTest() override
    {
        ResetModelGlobals();
        ResetDisplaySettings();
        SessionFilter.clear();
        DataFolder.clear();
    }

    // Replaces main.ini with the given text and returns its full name. Truncating drops what an
    // earlier call wrote, and the QFile closes on return, so the caller can open the finished file
    // at once.
    QString settingsFile(const QByteArray &text) const
    {
        const QString name = DataFolder + QStringLiteral("main.ini");
        QFile file(name);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return name;
    }

    // Returns the raw bytes on disk, so a test can check the exact spelling of keys without going
    // through IniFile.
    QByteArray fileText() const
    {
        QFile file(DataFolder + QStringLiteral("main.ini"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MainSettingsTest, AnEmptyFileGivesTheTableDefaultsAndKeepsCurrentValues)
{
    // These values differ from the defaults expected below, so a check passes only if the read
    // really replaced them.
    PitStopTime = 1;
    TeamCarColor = 1;
    AlternateTireColor = 1;
    RowsToShade = 9;
    FollowedCars = QStringLiteral("3");
    ImportFolder = QStringLiteral("/nowhere/");
    BrakeThreshold = 55; // no key: the current value stays
    MainForm.TopHeight = 123;

    // The file does not exist, which must act like an empty one: each setting with a table default
    // takes it, the others stay untouched.
    ReadMainSettings(IniFile(DataFolder + QStringLiteral("missing.ini"), IniFile::Mode::InMemory));

    EXPECT_EQ(PitStopTime, 150000);
    EXPECT_EQ(PitStopRange, 0);
    EXPECT_DOUBLE_EQ(FuelCapacity, 18.5);
    EXPECT_EQ(LiveSessionInfo.WarningThreshold, 32);
    EXPECT_EQ(LiveSessionInfo.AlertThreshold, 34);
    EXPECT_EQ(QRankLap, -1);
    EXPECT_EQ(LapsToAverage, 3);
    EXPECT_EQ(MaxLapTime, 1200000);
    EXPECT_EQ(MaxTrackTime, 1800000);
    EXPECT_EQ(LapFactor, 5);
    EXPECT_EQ(TeamCarColor, 42495);
    EXPECT_EQ(AlternateTireColor, 255);
    EXPECT_EQ(MainForm.AnnouncementHighlightColor, 16776960);
    EXPECT_EQ(RowsToShade, 1);
    EXPECT_EQ(FollowedCars, QString());
    // The unusable "/nowhere/" gives way to the data folder itself, while the log and database
    // paths become subfolders of it, each ending in a slash.
    EXPECT_EQ(ImportFolder, DataFolder);
    EXPECT_EQ(SessionFolder, DataFolder);
    EXPECT_EQ(LogPath, DataFolder + QStringLiteral("Logfiles/"));
    EXPECT_EQ(DatabasePath, DataFolder + QStringLiteral("Databases/"));
    EXPECT_EQ(MainForm.RelayAddress, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(MainForm.RelayPort, QStringLiteral("9000"));
    EXPECT_EQ(MainForm.ClientPort, QStringLiteral("50005"));
    EXPECT_EQ(MainForm.TrackMapFile, QStringLiteral("map.csv"));
    EXPECT_DOUBLE_EQ(MainForm.PlaybackSpeed, 1.0);
    EXPECT_DOUBLE_EQ(HoldTime, 50000);
    EXPECT_TRUE(MainForm.Doublebuffered);
    EXPECT_EQ(BrakeThreshold, 55);
    EXPECT_EQ(MainForm.TopHeight, 123);
}

// Each case reads one key and looks at the corrected result. A speed of -2 falls back to 1, and a
// capacity of 2 falls back to 18.5 while 2.5 is kept. RowsToShade gives 1 for both 0 and text. The
// car list ",12, 5,,7," loses its empty parts and blanks, a missing import folder becomes the data
// folder, and the log path gains its closing slash.
TEST_F(MainSettingsTest, ReadValuesArePutRight)
{
    const struct
    {
        const char *line; // a key of the file; the rest of it is empty
        // A function, so that the value is fetched after the file is read and not while the table
        // is built.
        std::function<QString()> result;
        const char *expected;
    } cases[] = {
        {"[Playback]\nSpeed=-2", [] { return PlaybackSpeedCaption(MainForm.PlaybackSpeed); }, "Speed [1x]"},
        {"[Playback]\nSpeed=2.5", [] { return PlaybackSpeedCaption(MainForm.PlaybackSpeed); },
         "Speed [2.5x]"},
        {"[PitStops]\nFuelCapacity=2", [] { return QString::number(FuelCapacity); }, "18.5"},
        {"[PitStops]\nFuelCapacity=2.5", [] { return QString::number(FuelCapacity); }, "2.5"},
        {"[Layout]\nRowsToShade=0", [] { return QString::number(RowsToShade); }, "1"},
        {"[Layout]\nRowsToShade=x", [] { return QString::number(RowsToShade); }, "1"},
        {"[Team]\nTeamCars=,12, 5,,7,", [] { return TeamCarCaption(FollowedCars); }, "Set Team Car [12,5,7]"},
        {"[TimeGear]\nSessionFilter=R", [] { return FilterSessionCaption(SessionFilter); },
         "Filter Session (R)"},
        {"[TimeGear]\nSessionFilter=", [] { return FilterSessionCaption(SessionFilter); },
         "Filter Session (disabled)"},
        {"[Playback]\nPath=/no/such/folder",
         [] { return ImportFolder == DataFolder ? "data" : ImportFolder; }, "data"},
        {"[Log]\nPath=/var/timing", [] { return LogPath; }, "/var/timing/"},
        {"[SessionResults]\nMaxLapTime=5", [] { return QString::number(MaxLapTime); }, "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Both resets run before each read, so a value left by the previous case cannot make this
        // one pass.
        ResetDisplaySettings();
        ResetModelSettings();
        ReadMainSettings(IniFile(settingsFile(c.line), IniFile::Mode::InMemory));
        EXPECT_EQ(c.result(), QString::fromUtf8(c.expected));
    }
}

TEST_F(MainSettingsTest, StoredResultsColumnsSkipEmptyTitlesAndRenameLastTime)
{
    // Two columns and one row; the load below has to widen the grid to three columns.
    GridModel grid(2, 1);
    grid.setTitles({QStringLiteral("Pos"), QStringLiteral("Car")});
    grid.setColumnWidth(1, 40);
    // Column 0 is replaced outright. Column 1 has an empty title, so its width of 99 is ignored
    // too and the grid keeps "Car" at 40. Column 2 is new to the grid, and its title "LastTime"
    // becomes "LapTime". Column 4 lies behind the gap at 3 and is never reached.
    const IniFile file(settingsFile("[SessionResults]\n"
                                    "ColumnTitle_0=Nr\nColumnWidth_0=50\n"
                                    "ColumnTitle_1=\nColumnWidth_1=99\n"
                                    "ColumnTitle_2=LastTime\nColumnWidth_2=70\n"
                                    "ColumnTitle_4=Gap\nColumnWidth_4=80\n"),
                       IniFile::Mode::InMemory);
    ASSERT_TRUE(LoadResultsColumns(grid, file));
    ASSERT_EQ(grid.columnCount(), 3); // column 3 has no width key, so the stored set ends there
    EXPECT_EQ(grid.title(0), QStringLiteral("Nr"));
    EXPECT_EQ(grid.columnWidth(0), 50);
    EXPECT_EQ(grid.title(1), QStringLiteral("Car"));
    EXPECT_EQ(grid.columnWidth(1), 40);
    EXPECT_EQ(grid.title(2), QStringLiteral("LapTime"));
    EXPECT_EQ(grid.columnWidth(2), 70);
}

TEST_F(MainSettingsTest, SaveKeepsHandSetKeysAndDropsStaleColumns)
{
    // The section and key "[pitstops] time" are in lower case on purpose: they must be found as
    // PitStops/Time and must not gain a second copy on saving. Column 20 lies far beyond the two
    // columns of the grid saved below.
    const QString name = settingsFile("[SessionResults]\nColumnTitle_20=Old\nColumnWidth_20=9\n"
                                      "[Team]\nGrowFont=3\n"
                                      "[pitstops]\ntime=99000\n"
                                      "[frmMain]\nmnuTowFilter=1\n");
    {
        // The scope ends this reader before the same file is rewritten.
        const IniFile file(name, IniFile::Mode::InMemory);
        ReadMainSettings(file);
    }
    EXPECT_EQ(PitStopTime, 99000);
    EXPECT_EQ(TeamFontGrow, 3);
    GridModel results(2, 1);
    results.setTitles({QStringLiteral("Pos"), QStringLiteral("Nr")});
    PrintRightMargin = 0.5;

    // The second save starts from the output of the first, so keys that would double or vanish on
    // repeated saving show up.
    for (int save = 0; save < 2; ++save) {
        IniFile file(name, IniFile::Mode::InMemory);
        WriteMainSettings(file);
        SaveResultsColumns(results, file);
        ASSERT_TRUE(file.flush());
    }

    // Opened anew from disk, so the checks see what was flushed and not what a writer still held.
    const IniFile saved(name, IniFile::Mode::InMemory);
    EXPECT_FALSE(saved.valueExists(QStringLiteral("SessionResults"), QStringLiteral("ColumnTitle_20")));
    EXPECT_EQ(saved.readString(QStringLiteral("SessionResults"), QStringLiteral("ColumnTitle_1")),
              QStringLiteral("Nr"));
    EXPECT_EQ(saved.readInteger(QStringLiteral("Team"), QStringLiteral("GrowFont")), 3);
    // A menu check under frmMain has to survive both saves.
    EXPECT_EQ(saved.readBool(QStringLiteral("frmMain"), QStringLiteral("mnuTowFilter")), true);
    // The filter keeps each key containing "time" in any case. MinimumTime matches as well, and
    // the old key stands once in its first spelling, with no "Time" beside it.
    EXPECT_EQ(saved.keys(QStringLiteral("PitStops")).filter(QStringLiteral("time"), Qt::CaseInsensitive),
              QStringList({QStringLiteral("time"), QStringLiteral("MinimumTime")}));
    EXPECT_EQ(saved.readInteger(QStringLiteral("PitStops"), QStringLiteral("Time")), 99000);
    const QByteArray text = fileText();
    // Key spelling is part of the file format: a value stored under one spelling is not found
    // under another, so the raw text is compared letter by letter.
    EXPECT_TRUE(text.contains("Righ Margin=0.5"));
    EXPECT_TRUE(text.contains("WarningTheshold=32"));
    EXPECT_TRUE(text.contains("AlertTheshold=34"));
    EXPECT_FALSE(text.contains("PrintOrientation")); // no printer answered
    EXPECT_FALSE(text.contains("BoldFont"));         // read only, never written
}

TEST_F(MainSettingsTest, SavedSettingsReadBackTheSame)
{
    // Values unlike the defaults, for example port 9100 against 9000 and speed 4 against 1, so a
    // setting that is not stored cannot pass by accident.
    PitStopRange = 3;
    FuelFlowRate = 1.25;
    // Its three bytes differ, so a swap of colour channels on the way would be noticed.
    TeamCarColor = 0x123456;
    FollowedCars = QStringLiteral("7,12");
    MainForm.PlaybackSpeed = 4;
    MainForm.RelayPort = QStringLiteral("9100");
    MainForm.AnnouncementsFont = {QStringLiteral("Sans"), 11, 1, 0};
    MainForm.EntryListHost = QStringLiteral("lists.example.org:8443");
    const QString name = DataFolder + QStringLiteral("main.ini");
    {
        IniFile file(name, IniFile::Mode::InMemory);
        WriteMainSettings(file);
        ASSERT_TRUE(file.flush());
    }
    // The colon and port belong to the value and must be written unchanged.
    EXPECT_TRUE(fileText().contains("[EntryList]\nHost=lists.example.org:8443\n"));
    EXPECT_TRUE(fileText().contains("[Updater]\nHost=\n"));
    // Wipes the globals before reading, so the values checked below can only come from the file.
    ResetModelSettings();
    ResetDisplaySettings();
    ReadMainSettings(IniFile(name, IniFile::Mode::InMemory));
    EXPECT_EQ(PitStopRange, 3);
    EXPECT_DOUBLE_EQ(FuelFlowRate, 1.25);
    EXPECT_EQ(TeamCarColor, 0x123456);
    EXPECT_EQ(FollowedCars, QStringLiteral("7,12"));
    EXPECT_DOUBLE_EQ(MainForm.PlaybackSpeed, 4);
    EXPECT_EQ(MainForm.RelayPort, QStringLiteral("9100"));
    EXPECT_EQ(MainForm.AnnouncementsFont.name, QStringLiteral("Sans"));
    EXPECT_EQ(MainForm.AnnouncementsFont.style, 1);
    EXPECT_EQ(MainForm.EntryListHost, QStringLiteral("lists.example.org:8443"));
}

TEST_F(MainSettingsTest, OnlyAPqMapKeepsTheTracksControlLineLabels)
{
    for (const char *map : {"oval_PQ.csv", "oval.csv"}) {
        SCOPED_TRACE(map);
        // Set again for each map, because the call below overwrites the labels.
        Track.ControlLine = QStringLiteral("SF2");
        Track.PitControlLine = QStringLiteral("PIT");
        Track.InLap = QStringLiteral("X");
        SetTrackLabelsForMap(QString::fromLatin1(map));
        // The "_PQ" in the file name decides: "oval_PQ.csv" keeps SF2 and PIT, "oval.csv" gets SF
        // and SFP. The in-lap and out-lap labels become L4 and L3 for both.
        const bool pq = QString::fromLatin1(map).contains(QStringLiteral("_PQ"));
        EXPECT_EQ(Track.ControlLine, pq ? QStringLiteral("SF2") : QStringLiteral("SF"));
        EXPECT_EQ(Track.PitControlLine, pq ? QStringLiteral("PIT") : QStringLiteral("SFP"));
        EXPECT_EQ(Track.InLap, QStringLiteral("L4"));
        EXPECT_EQ(Track.OutLap, QStringLiteral("L3"));
    }
}
