/*
 * Checks that program settings travel correctly between ini files on disk and a live main window.
 * A test writes an ini file, has the window read it through InitForm or LoadSettingsFile, and
 * compares globals, menu items and grids; the saving tests call saveProgramSettings and open the
 * file again. Part of the settings land in process-wide globals such as SettingsFileBase,
 * DataFolder and SessionFilter, so one test can influence the next unless they are put back.
 * Scripted dialogs stand in for real ones, which lets a test count the messages. The last test
 * needs no main window: it feeds RegisteredWindowSettings a small table.
 */
#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "MainSettingsFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A main window over a temporary data folder whose main settings file is "main.ini".
class TfrmMainSettingsTest : public ::testing::Test
{
protected:
    // SessionFilter is a global that InitForm fills from the settings file. It is cleared on both
    // sides of a test, because the "R" read by the first test would otherwise still be set when
    // the next window is made.
    TfrmMainSettingsTest() { SessionFilter.clear(); }
    ~TfrmMainSettingsTest() override { SessionFilter.clear(); }

    // Built from SettingsFileBase at the time of the call, so it follows the global: if a load
    // left SettingsFileBase pointing elsewhere, the checks would open another file.
    QString mainFile() const { return SettingsFileBase + QStringLiteral(".ini"); }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    // Must stay below m_scripted: members are initialised in the order they are declared, and this
    // one takes a reference to it.
    DialogsScope m_dialogs{m_scripted};
};

// A scoreboard-like window that saves into the section it is given.
class SectionWindow : public QWidget, public SectionSettings
{
public:
    void saveSettings(IniFile &file, const QString &section) override
    {
        // The object name goes into the file, so a test can tell which window was written into
        // which numbered section.
        file.writeString(section, QStringLiteral("Owner"), objectName());
    }
};

} // namespace

// The input holds awkward values on purpose. Speed=-2 must come out as speed 1, in the field and
// in the menu caption. The car list ",12, 5,,7," loses its blanks and empty entries and becomes
// "12,5,7". Announcement=255 is red because the lowest byte of the stored number is the red part:
// 255 gives QColor(255, 0, 0). The docking lock is 0 in the file and still ends up checked.
TEST_F(TfrmMainSettingsTest, InitFormReadsSettingsMenuChecksAndCaptions)
{
    WriteFileBytes(mainFile(), "[Playback]\nSpeed=-2\n"
                               "[Team]\nTeamCars=,12, 5,,7,\n"
                               "[TimeGear]\nSessionFilter=R\n"
                               "[Colors]\nAnnouncement=255\n"
                               "[frmMain]\nmnuTowFilter=1\nmnuHideInactive=1\nmnuDisableDocking=0\n");
    TfrmMain window;
    window.InitForm(&window);
    EXPECT_DOUBLE_EQ(window.PlaybackSpeed, 1.0);
    EXPECT_EQ(window.menuItem(QStringLiteral("mnuPlaybackSpeed"))->text(), QStringLiteral("Speed [1x]"));
    EXPECT_EQ(window.menuItem(QStringLiteral("mnuFilterSession"))->text(),
              QStringLiteral("Filter Session (R)"));
    EXPECT_EQ(FollowedCars, QStringLiteral("12,5,7"));
    EXPECT_EQ(window.AnnouncementHighlightColor, QColor(255, 0, 0));
    EXPECT_TRUE(window.isChecked(QStringLiteral("mnuTowFilter")));
    EXPECT_TRUE(TowFilter);
    EXPECT_TRUE(HideInactive);
    EXPECT_TRUE(window.isChecked(QStringLiteral("mnuDisableDocking"))); // docking always starts locked
    EXPECT_EQ(HeatMap.size(), 14);
}

// Three timing windows are registered but the middle one is never shown. The save skips it and
// numbers the sections without a gap, so F7_0 goes to TimingWindow_0 and F7_2 to TimingWindow_1,
// the count is 2, and there is no TimingWindow_2.
TEST_F(TfrmMainSettingsTest, SaveWritesTheWindowStateTheVisibleTimingWindowsAndKeepsOtherKeys)
{
    // GrowFont is here to show that the save updates the existing file: a file written from
    // nothing would lose the 3.
    WriteFileBytes(mainFile(), "[Team]\nGrowFont=3\n");
    TfrmMain window;
    window.InitForm(&window);
    window.setWindowState(Qt::WindowMaximized);
    SectionWindow timing[3];
    for (int i = 0; i < 3; ++i) {
        timing[i].setObjectName(QStringLiteral("F7_%1").arg(i));
        window.settingsParticipants().TimingWindows.append(&timing[i]);
    }
    timing[0].show();
    timing[2].show();
    int partSaves = 0;
    // A participant is a name, a save routine and a load routine. The load routine is left empty
    // because nothing is loaded after this point; the counter proves that one save calls the save
    // routine exactly once.
    window.settingsParticipants().parts.append({QStringLiteral("Graph Analysis"),
                                                [&](IniFile &file) {
                                                    ++partSaves;
                                                    file.writeInteger(QStringLiteral("frmGraphAnalysis"),
                                                                      QStringLiteral("Zoom"), 2);
                                                },
                                                {}});

    window.saveProgramSettings();

    // Opened afresh after the save, so the checks see what reached the disk and not what the
    // window still holds.
    const IniFile saved(mainFile(), IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Application"), QStringLiteral("WindowState")), 2);
    EXPECT_EQ(saved.readInteger(QStringLiteral("frmMain"), QStringLiteral("WindowState")), 2);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Application"), QStringLiteral("TimingWindows")), 2);
    EXPECT_EQ(saved.readString(QStringLiteral("TimingWindow_0"), QStringLiteral("Owner")),
              QStringLiteral("F7_0"));
    EXPECT_EQ(saved.readString(QStringLiteral("TimingWindow_1"), QStringLiteral("Owner")),
              QStringLiteral("F7_2"));
    EXPECT_FALSE(saved.sectionExists(QStringLiteral("TimingWindow_2")));
    EXPECT_EQ(partSaves, 1);
    EXPECT_EQ(saved.readInteger(QStringLiteral("frmGraphAnalysis"), QStringLiteral("Zoom")), 2);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Team"), QStringLiteral("GrowFont")), 3);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Saved Settings: ")));
}

// The save writes the layout the window shows: the grids' fonts, the panels' sizes and the live sections
// columns (it wrote empty fonts, zero sizes and no columns, issue 131). A stale column key goes.
TEST_F(TfrmMainSettingsTest, SaveWritesTheFontsPanelSizesAndLiveSectionsColumnsShown131)
{
    // Column 40 lies far beyond the three columns set below, so its key can only survive if the
    // save fails to clear old column keys.
    WriteFileBytes(mainFile(), "[LiveSections]\nColumnTitle_40=Old\nColumnWidth_40=9\n");
    TfrmMain window;
    window.InitForm(&window);
    window.resize(1000, 700);
    // The window is sized and shown before the save so that the panels have been laid out and have
    // real sizes to write.
    window.show();
    window.sgdSessionResults->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    window.liveSectionsPage()->sgdLiveSections->setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    GridModel &live = window.liveSectionsModel();
    live.setTitles({QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name")});
    live.setColumnWidth(2, 77);

    window.saveProgramSettings();

    const IniFile saved(mainFile(), IniFile::Mode::InMemory);
    const QString application = QStringLiteral("Application");
    const QString liveSections = QStringLiteral("LiveSections");
    const QString layout = QStringLiteral("Layout");
    EXPECT_EQ(saved.readString(application, QStringLiteral("FontName")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(saved.readInteger(application, QStringLiteral("FontSize")), 11);
    EXPECT_EQ(saved.readString(liveSections, QStringLiteral("FontName")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(saved.readInteger(liveSections, QStringLiteral("FontSize")), 9);
    const auto *top = window.findChild<QWidget *>(QStringLiteral("pnlTop"));
    const auto *results = window.findChild<QWidget *>(QStringLiteral("pnlSessionResults"));
    ASSERT_TRUE(top && results);
    // Checked separately because the comparison that follows would also pass if both heights were
    // 0.
    EXPECT_GT(top->height(), 0);
    EXPECT_EQ(saved.readInteger(layout, QStringLiteral("TopHeight")), top->height());
    EXPECT_GT(results->width(), 0);
    EXPECT_EQ(saved.readInteger(layout, QStringLiteral("ResultsWidth")), results->width());
    EXPECT_EQ(saved.readInteger(layout, QStringLiteral("MapWidth")),
              window.findChild<QWidget *>(QStringLiteral("pnlTrackMap"))->width());
    EXPECT_EQ(saved.readString(liveSections, QStringLiteral("ColumnTitle_2")), QStringLiteral("Name"));
    EXPECT_EQ(saved.readInteger(liveSections, QStringLiteral("ColumnWidth_2")), 77);
    EXPECT_FALSE(saved.valueExists(liveSections, QStringLiteral("ColumnTitle_40")));
    EXPECT_EQ(saved.readInteger(liveSections, QStringLiteral("Digits")), LiveSectionsDigits);
}

// One participant fails in the middle of the load. LoadSettingsFile then returns false and reports
// the error in a single message, but what was read from the file stays applied: PitStopTime is 777
// and the menu item is checked. The two path globals return to their old values in spite of the
// exception.
TEST_F(TfrmMainSettingsTest, LoadingAnotherFileAppliesItAndPutsTheDataFolderBack)
{
    const QString otherFolder = m_folder.path() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    const QString other = otherFolder + QStringLiteral("/team.ini");
    WriteFileBytes(other, "[PitStops]\nTime=777\n[frmMain]\nmnuTowFilter=1\n");
    const QString dataFolder = DataFolder;
    const QString settingsFileBase = SettingsFileBase;
    TfrmMain window;
    QString folderDuringLoad;
    window.settingsParticipants().parts.append(
        {QStringLiteral("Lap Chart"), {}, [&](const IniFile &file) {
             // Records the folder in force while participants load: it is the loaded file's own
             // folder, with a trailing slash. The exception depends on the 777, so reading a file
             // without that value would not throw.
             folderDuringLoad = DataFolder;
             if (file.readInteger(QStringLiteral("PitStops"), QStringLiteral("Time")) == 777)
                 throw std::runtime_error("broken lap chart section");
         }});

    QAction *loadItem = window.menuItem(QStringLiteral("mnuLoadSettings"));
    ASSERT_NE(loadItem, nullptr);
    EXPECT_FALSE(window.LoadSettingsFile(other, loadItem));

    EXPECT_EQ(PitStopTime, 777);
    EXPECT_TRUE(window.isChecked(QStringLiteral("mnuTowFilter")));
    EXPECT_EQ(folderDuringLoad, otherFolder + u'/');
    EXPECT_EQ(DataFolder, dataFolder);
    EXPECT_EQ(SettingsFileBase, settingsFileBase);
    ASSERT_EQ(m_scripted.texts().size(), 1);
    EXPECT_TRUE(m_scripted.texts().first().contains(QStringLiteral("broken lap chart section")));

    // The next save goes to the main settings file, not to the one loaded.
    window.saveProgramSettings();
    // Nothing in this test has written the main settings file, so its existence shows where the
    // save went.
    EXPECT_TRUE(QFile::exists(mainFile()));
    EXPECT_EQ(IniFile(other).readInteger(QStringLiteral("PitStops"), QStringLiteral("Time")), 777);
    // A save writes an [Application] section, so finding none here means the loaded file was left
    // alone.
    EXPECT_FALSE(IniFile(other).sectionExists(QStringLiteral("Application")));
}

// A column stored under the title LastTime is shown as LapTime and keeps its width of 77. The save
// then writes the new title, so a file with the old one is converted by one load and save. Two
// columns in the file give a grid of exactly two, with no third column key afterwards.
TEST_F(TfrmMainSettingsTest, TheResultsColumnsAndTheirOptionsComeFromTheSettingsFileAndGoBackIntoIt)
{
    WriteFileBytes(mainFile(),
                   "[SessionResults]\nColumnTitle_0=Nr\nColumnWidth_0=31\nColumnTitle_1=LastTime\n"
                   "ColumnWidth_1=77\nLTRThreshold=0.25\n[Application]\nRowSpace=3\n"
                   "[Colors]\nTitle=255\n");
    TfrmMain window;
    window.InitForm(&window);
    ASSERT_TRUE(window.LoadSettingsFile(mainFile(), &window));
    EXPECT_EQ(window.resultsModel().columnCount(), 2);
    EXPECT_EQ(window.resultsModel().title(1), QStringLiteral("LapTime"));
    EXPECT_EQ(window.resultsModel().columnWidth(1), 77);
    EXPECT_DOUBLE_EQ(MainForm.LTRThreshold, 0.25);
    EXPECT_EQ(MainForm.RowSpace, 3);
    EXPECT_EQ(TitleColor, 255);

    window.saveProgramSettings();
    const IniFile saved(mainFile(), IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readString(QStringLiteral("SessionResults"), QStringLiteral("ColumnTitle_1")),
              QStringLiteral("LapTime"));
    EXPECT_EQ(saved.readInteger(QStringLiteral("SessionResults"), QStringLiteral("ColumnWidth_1")), 77);
    EXPECT_FALSE(saved.valueExists(QStringLiteral("SessionResults"), QStringLiteral("ColumnTitle_2")));
}

TEST(RegisteredWindowSettings, OnlyExistingWindowsWithSettingsRoutinesTakePart)
{
    QList<WindowRegistration> table(3);
    table[0].key = QStringLiteral("frmLapChart");
    table[0].caption = QStringLiteral("Lap Chart");
    // Save and load both use the window's object name as the section, and the loaded value is kept
    // as a property, so the round trip can be seen from outside.
    table[0].saveSettings = [](QWidget &window, IniFile &file) {
        file.writeString(window.objectName(), QStringLiteral("Saved"), QStringLiteral("yes"));
    };
    table[0].loadSettings = [](QWidget &window, const IniFile &file) {
        window.setProperty("loaded", file.readString(window.objectName(), QStringLiteral("Saved")));
    };
    // Copied with its routines, so the only thing that can keep this row out is that windowOf
    // returns null for its key.
    table[1] = table[0];
    table[1].key = QStringLiteral("frmRunningOrder"); // not made
    // The opposite case: this window exists, but the row has neither routine.
    table[2].key = QStringLiteral("frmAlert");        // no settings routines
    QWidget lapChart;
    lapChart.setObjectName(QStringLiteral("frmLapChart"));
    QWidget alert;
    const auto windowOf = [&](const QString &key) -> QWidget * {
        return key == u"frmLapChart" ? &lapChart : key == u"frmAlert" ? &alert : nullptr;
    };

    const QList<SettingsParticipant> parts = RegisteredWindowSettings(table, windowOf);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, QStringLiteral("Lap Chart"));
    QTemporaryDir dir;
    IniFile file(dir.filePath(QStringLiteral("main.ini")), IniFile::Mode::InMemory);
    // The save has to come first, since the load reads back the key it puts into the same
    // in-memory file.
    parts[0].save(file);
    parts[0].load(file);
    EXPECT_EQ(lapChart.property("loaded").toString(), QStringLiteral("yes"));
}
