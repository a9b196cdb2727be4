/*
 * Loads and saves display layouts through the main window and checks what lands in the grids,
 * panels, docked frames and window lists. A layout menu item picks the file named after
 * SettingsFileBase plus an ending such as "_RaceRoad.ini"; the Load and Save items ask a scripted
 * dialog for the file, so the answer must be queued before the item is triggered. SaveTemplate
 * with a null sender is the save at close, which also writes the fonts. Simple frames replace the
 * real program windows, which lets the tests follow docking, geometry and visibility by key.
 * Settings are held in globals shared with other tests.
 */
#include "common/DataFolder.h"
#include "MainSettingsFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/PanelSplitter.h"
#include "ui/widgets/StringGridView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

// Gives the titles in column order. Callers often cut the list with mid(), because a grid can have
// more columns than the template names.
QStringList titles(const GridModel &grid)
{
    QStringList list;
    for (int column = 0; column < grid.columnCount(); ++column)
        list.append(grid.title(column));
    return list;
}

// The frame has no parent, so whoever asks for one must see that it is deleted.
WindowFrame *testFrame(const QString &key)
{
    auto *frame = new WindowFrame(key, key);
    frame->setWidget(new QLabel(key));
    return frame;
}

// A main window over a temporary data folder whose main settings file is "main.ini", with test frames
// under the keys F1 to F3 and test factories for scoreboards and custom windows.
class TfrmMainTemplatesTest : public ::testing::Test
{
protected:
    TfrmMainTemplatesTest()
    {
        for (const char *key : {"F1", "F2", "F3"}) {
            WindowFrame *frame = testFrame(QString::fromLatin1(key));
            // A known starting place, so a test can tell a geometry read from a template from one
            // that was never touched.
            frame->setGeometry(600, 400, 200, 100);
            main.registerProgramWindow(frame->key(), frame);
            frames.append(frame);
        }
        // F3 starts visible while F1 and F2 start hidden, so a load that hides a window and a load
        // that shows one can both be noticed.
        frames[2]->show();
        for (ListKind kind : {ListKind::TimingWindows, ListKind::CustomWindows})
            main.setListWindowFactory(kind, [](TfrmMain &) -> QWidget * { return testFrame(QStringLiteral("list")); });
    }
    ~TfrmMainTemplatesTest() override
    {
        // List windows come from the test factory and are deleted here by hand. An empty slot
        // holds a null pointer, and deleting null does nothing.
        for (ListKind kind : {ListKind::TimingWindows, ListKind::CustomWindows})
            for (const QPointer<QWidget> &window : main.windowList(kind))
                delete window.data();
        // Windows released with deleteLater are destroyed when their event is delivered. No event
        // loop follows the test body, so those events are sent here, before the frames are deleted
        // and while the main window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(frames);
    }

    WindowFrame *frame(const char *key)
    {
        // Null if the key is not registered or its window is not a WindowFrame, so a test should
        // pass only keys it knows are there.
        return qobject_cast<WindowFrame *>(main.programWindow(QString::fromLatin1(key)));
    }
    QString mainFile() const { return SettingsFileBase + QStringLiteral(".ini"); }
    QString templateFile(const char *ending) const { return SettingsFileBase + QString::fromLatin1(ending); }
    // One entry per slot, in slot order: an empty string for a slot without a window, and "
    // hidden" after the name of a window that exists but is not shown. Comparing the whole list
    // therefore checks number, position and visibility at once.
    QStringList openNames(ListKind kind)
    {
        QStringList names;
        for (const QPointer<QWidget> &window : main.windowList(kind))
            names.append(window ? window->objectName() + (window->isVisible() ? "" : " hidden") : QString());
        return names;
    }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    // Declared after the folder and the dialogs, so both are in place when the window is built and
    // are still there when it is destroyed.
    TfrmMain main;
    QList<WindowFrame *> frames;
};

} // namespace

// The flag passed to ReadTemplateSettings decides whether colours and fonts are taken. The same
// input is read twice: with false, RowSpace and DiffThreshold change while the highlight colour
// and the results font stay; with true, those two are taken as well. WriteTemplateSettings has a
// flag of its own that adds the fonts.
TEST(TemplateSettings, ColoursAndFontsAreReadOnlyInMainSettingsModeAndFontsWrittenOnlyAtClose)
{
    // The values under test are globals, so they are reset before the first read and again at the
    // end; otherwise Courier and the changed colour would reach later tests.
    ResetModelGlobals();
    ResetDisplaySettings();
    IniFile layout(QStringLiteral("unused.ini"), IniFile::Mode::InMemory);
    layout.writeInteger(QStringLiteral("Colors"), QStringLiteral("Highlight"), 1);
    layout.writeString(QStringLiteral("Application"), QStringLiteral("FontName"), QStringLiteral("Courier"));
    layout.writeInteger(QStringLiteral("Application"), QStringLiteral("RowSpace"), 3);
    layout.writeFloat(QStringLiteral("SessionResults"), QStringLiteral("DiffThreshold"), 2.5);
    // Remembered before the first read, because the check is that the colour did not change,
    // whatever its default is.
    const TColor highlight = HighlightColor;

    ReadTemplateSettings(layout, false);
    EXPECT_EQ(HighlightColor, highlight);
    EXPECT_NE(MainForm.ResultsFont.name, QStringLiteral("Courier"));
    EXPECT_EQ(MainForm.RowSpace, 3);
    EXPECT_DOUBLE_EQ(DiffThreshold, 2.5);

    ReadTemplateSettings(layout, true);
    EXPECT_EQ(HighlightColor, 1);
    EXPECT_EQ(MainForm.ResultsFont.name, QStringLiteral("Courier"));
    EXPECT_EQ(MainForm.LiveSectionsFont.name, QStringLiteral("Courier")); // defaults to the results font
    // A key missing in main settings mode takes its default, not the value held.
    EXPECT_EQ(TitleColor, 12632256);

    IniFile saved(QStringLiteral("unused.ini"), IniFile::Mode::InMemory);
    WriteTemplateSettings(saved, false);
    EXPECT_FALSE(saved.valueExists(QStringLiteral("Application"), QStringLiteral("FontName")));
    EXPECT_FALSE(saved.valueExists(QStringLiteral("SessionResults"), QStringLiteral("MaxTrackTime")));
    EXPECT_TRUE(saved.valueExists(QStringLiteral("PitStops"), QStringLiteral("WarningTheshold")));
    // Written into the same object that had no font key a moment ago, so the font found next comes
    // from this call. It is the name LiveSections took over from the results font.
    WriteTemplateSettings(saved, true);
    EXPECT_EQ(saved.readString(QStringLiteral("LiveSections"), QStringLiteral("FontName")), QStringLiteral("Courier"));
    ResetModelGlobals();
    ResetDisplaySettings();
}

// Follows one window through several loads: a layout item, a cancelled and an accepted file
// dialog, a layout without a file, and another layout without a file. Each step starts from what
// the step before left behind, so their order matters.
TEST_F(TfrmMainTemplatesTest, ALayoutItemLoadsItsTemplateAndSetsTheRunTypeLoadAsksForAFile)
{
    WriteFileBytes(templateFile("_RaceOval.ini"), "[SessionResults]\n"
                                                  "ColumnTitle_0=Pos\nColumnWidth_0=30\n"
                                                  "ColumnTitle_1=LastTime\nColumnWidth_1=80\n"
                                                  "ColumnTitle_2=\nColumnWidth_2=50\n"
                                                  "ColumnTitle_3=Nr\nColumnWidth_3=40\n"
                                                  "[LiveSections]\nColumnTitle_0=Nr\nColumnWidth_0=30\n"
                                                  "ColumnTitle_1=Laps\nColumnWidth_1=20\n"
                                                  "ColumnTitle_2=RPM\nColumnWidth_2=50\n"
                                                  "ColumnWidth_3=20\nColumnWidth_4=20\n"
                                                  "[Layout]\nMapWidth=-40\n");
    // Starts as practice so that the change to "R" can be put down to the menu item.
    LiveSessionInfo.RunType = QStringLiteral("P");
    main.menuItem(QStringLiteral("mnuRaceOval"))->trigger();
    EXPECT_EQ(LiveSessionInfo.RunType, QStringLiteral("R"));
    EXPECT_TRUE(main.isChecked(QStringLiteral("mnuRaceOval")));
    EXPECT_TRUE(main.isChecked(QStringLiteral("mnuDisableDocking")));
    // The empty title closes up; the grid keeps five columns.
    EXPECT_EQ(main.resultsModel().columnCount(), 5);
    EXPECT_EQ(titles(main.resultsModel()).mid(0, 3),
              (QStringList{QStringLiteral("Pos"), QStringLiteral("LapTime"), QStringLiteral("Nr")}));
    // "Nr" was column 3 in the file with width 40. Dropping the untitled column moves it to index
    // 2, and its width has to move with it; a 50 here would mean the widths had stayed behind.
    EXPECT_EQ(main.resultsModel().columnWidth(2), 40);
    // The file mentions only columns 0 to 4, so the 13 does not come from the template. The old
    // title "Laps" is turned into "Lap", and the 50 stored for RPM is overridden by 0.
    EXPECT_EQ(main.liveSectionsModel().columnCount(), 13);
    EXPECT_EQ(main.liveSectionsModel().title(1), QStringLiteral("Lap"));
    EXPECT_EQ(main.liveSectionsModel().columnWidth(2), 0) << "the options size it: no telemetry fields";
    EXPECT_EQ(MainForm.MapWidth, 0); // never below the map panel's minimum
    EXPECT_EQ(main.activeLayoutFile(), templateFile("_RaceOval.ini"));

    // "Load" asks for the file and leaves the run type as the feed set it; a cancelled dialog changes nothing.
    WriteFileBytes(DataFolder + QStringLiteral("other.ini"),
                   "[SessionResults]\nColumnTitle_0=Name\nColumnWidth_0=99\n");
    // An empty answer is a cancelled dialog. It still counts as a question asked, which is why two
    // are expected further down.
    m_scripted.queueFile(std::nullopt);
    main.menuItem(QStringLiteral("mnuLoadTemplate"))->trigger();
    EXPECT_EQ(main.resultsModel().title(0), QStringLiteral("Pos"));
    m_scripted.queueFile(DataFolder + QStringLiteral("other.ini"));
    main.menuItem(QStringLiteral("mnuLoadTemplate"))->trigger();
    EXPECT_EQ(main.resultsModel().title(0), QStringLiteral("Name"));
    EXPECT_EQ(LiveSessionInfo.RunType, QStringLiteral("R"));
    ASSERT_EQ(m_scripted.questions().size(), 2);
    EXPECT_EQ(m_scripted.questions().first().title, QStringLiteral("Display Template"));

    // A template that does not exist falls back to the main settings file: no columns there, the defaults.
    main.menuItem(QStringLiteral("mnuPracticeRoad"))->trigger();
    EXPECT_EQ(LiveSessionInfo.RunType, QStringLiteral("P"));
    // More than the five columns left by the earlier loads, and no longer headed "Name", so the
    // default set has really replaced them.
    EXPECT_GT(main.resultsModel().columnCount(), 5);
    EXPECT_NE(main.resultsModel().title(0), QStringLiteral("Name"));

    // The race set sized for its own codes: "Diff" stands where practice has the narrow "FL".
    main.menuItem(QStringLiteral("mnuRaceRoad"))->trigger();
    const GridModel &grid = main.resultsModel();
    const int diff = int(titles(grid).indexOf(QStringLiteral("Diff")));
    // indexOf gives -1 for a missing title, and the width lookup below must not be made with that
    // index.
    ASSERT_GE(diff, 0);
    EXPECT_EQ(grid.columnWidth(diff), grid.defaultColumnWidth());
}

// Compares the two ways of saving. The Save item writes the columns to the chosen file without the
// fonts; the save at close goes to the main settings file and includes them. MaxTrackTime and
// Stray are put into the file beforehand to see whether the section is replaced or merged.
TEST_F(TfrmMainTemplatesTest, SaveLeavesOutFontsTheSaveAtCloseWritesTheMainSettingsFile)
{
    WriteFileBytes(mainFile(),
                   "[LiveSections]\nFontName=Courier\n[SessionResults]\nMaxTrackTime=5\nStray=1\n");
    m_scripted.queueFile(DataFolder + QStringLiteral("saved.ini"));
    main.menuItem(QStringLiteral("mnuSaveTemplate"))->trigger();
    const IniFile saved(DataFolder + QStringLiteral("saved.ini"), IniFile::Mode::InMemory);
    EXPECT_FALSE(saved.valueExists(QStringLiteral("Application"), QStringLiteral("FontName")));
    EXPECT_TRUE(saved.valueExists(QStringLiteral("SessionResults"), QStringLiteral("ColumnTitle_0")));
    // The dialog is offered the main settings file as its starting name, since no layout is
    // checked.
    EXPECT_EQ(m_scripted.questions().first().file.fileName, mainFile());

    // At close with no layout checked: the main settings file, its [SessionResults] rewritten whole.
    main.SaveTemplate(nullptr);
    const IniFile closing(mainFile(), IniFile::Mode::InMemory);
    EXPECT_TRUE(closing.valueExists(QStringLiteral("Application"), QStringLiteral("FontName")));
    EXPECT_TRUE(closing.valueExists(QStringLiteral("LiveSections"), QStringLiteral("FontName")));
    QStringList keys = closing.keys(QStringLiteral("SessionResults"));
    // Column keys depend on how many columns the grid has, so they are taken out before the fixed
    // keys are compared. Sorting makes the comparison independent of their order in the file.
    keys.removeIf([](const QString &key) { return key.startsWith(QLatin1String("Column")); });
    keys.sort();
    // MaxTrackTime and Stray are missing from this list: both were in the file before, so the
    // section was replaced and not merged.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Digits"), QStringLiteral("HoldTime"), QStringLiteral("LapFactor"),
                                 QStringLiteral("LapsToAverage"), QStringLiteral("MaxLapTime"),
                                 QStringLiteral("TowThreshold")}));
}

// Name and size fall back separately: [LiveSections] gives a size of 15 but no name, so the name
// comes from [Application] and the result is Serif 15, not Serif 11.
TEST_F(TfrmMainTemplatesTest, TheLiveSectionsFontComesFromTheMainSettingsAndIsSavedFromItsGrid)
{
    WriteFileBytes(mainFile(), "[Application]\nFontName=Serif\nFontSize=11\n[LiveSections]\nFontSize=15\n");
    main.LoadTemplate(&main);
    LiveSectionsPage &page = *main.liveSectionsPage();
    for (const StringGridView *grid : {page.sgdLiveSections, page.sgdFastestSplits}) {
        EXPECT_EQ(grid->font().family(), QStringLiteral("Serif")) << "the results font is the default";
        EXPECT_EQ(grid->font().pointSize(), 15);
    }
    // The row height has to follow the font that was just loaded, or larger text would not fit its
    // rows.
    EXPECT_EQ(page.fastestModel().defaultRowHeight(), QFontMetrics(page.sgdFastestSplits->font()).height());

    QFont chosen = page.sgdLiveSections->font();
    chosen.setPointSize(9);
    // The font is changed on the grid itself and not in the settings, so a 9 in the file proves
    // that the save asks the grid.
    page.sgdLiveSections->setFont(chosen);
    main.SaveTemplate(nullptr);
    EXPECT_EQ(IniFile(mainFile(), IniFile::Mode::InMemory).readInteger(QStringLiteral("LiveSections"),
                                                                       QStringLiteral("FontSize")),
              9);
}

// The template is loaded while the window has no layout yet, so the sizes have to be held until it
// is shown and then applied. The second half moves the map panel from 210 to 180 and expects the
// save to write the moved size, not the loaded one.
TEST_F(TfrmMainTemplatesTest, TheTemplatesPanelSizesLandOnTheTopAndMapPanelsAndAreSavedAsShown)
{
    WriteFileBytes(templateFile("_RaceRoad.ini"), "[Layout]\nTopHeight=150\nMapWidth=210\n");
    main.menuItem(QStringLiteral("mnuRaceRoad"))->trigger(); // before the window is laid out
    main.resize(1000, 700);
    main.show();
    // Delivers the pending layout and resize events; the panel sizes are not final before that.
    QCoreApplication::processEvents();
    auto *top = main.findChild<QWidget *>(QStringLiteral("pnlTop"));
    auto *map = main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    ASSERT_TRUE(top && map);
    EXPECT_EQ(top->height(), 150);
    EXPECT_EQ(map->width(), 210);

    // Moved since: the save writes the sizes shown.
    auto *splitter = qobject_cast<PanelSplitter *>(map->parentWidget());
    ASSERT_TRUE(splitter);
    splitter->setPaneExtent(map, 180);
    // Given a layout item, the save goes to that layout's file without a dialog.
    main.SaveTemplate(main.menuItem(QStringLiteral("mnuRaceRoad")));
    const IniFile saved(templateFile("_RaceRoad.ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Layout"), QStringLiteral("MapWidth")), 180);
    // The top panel was not moved, so its loaded height must come back unchanged.
    EXPECT_EQ(saved.readInteger(QStringLiteral("Layout"), QStringLiteral("TopHeight")), 150);
}

// Loads a complete template over a window that already has scoreboards open, then saves it and
// compares the keys. The first half shows that a load both opens and removes windows; the second
// shows that nothing in the compared sections is lost on the way back.
TEST_F(TfrmMainTemplatesTest, AHandWrittenTemplateGivesItsWindowsColumnsAndPanelsAndSavesTheSameKeys)
{
    const QString fileName = templateFile("_RaceRoad.ini");
    // Works on a copy in the temporary folder, because the file is removed and written again below
    // and the test data must stay as it is.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/mainwindow/main_RaceRoad.ini"), fileName));
    // Three scoreboards open before: the template names two.
    for (int slot = 0; slot < 3; ++slot)
        main.openListWindow(ListKind::TimingWindows, slot)->show();

    main.menuItem(QStringLiteral("mnuRaceRoad"))->trigger();
    // The surplus third scoreboard may be waiting for its deferred deletion. Sending those events
    // finishes it before the lists are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(frame("F1")->isDocked());
    EXPECT_EQ(frame("F1")->dockSite(), DockSite::Master);
    EXPECT_FALSE(frame("F2")->isDocked());
    EXPECT_TRUE(frame("F2")->isVisible());
    EXPECT_EQ(frame("F2")->geometry(), QRect(420, 130, 310, 220));
    // The fixture had shown F3, so it was this load that hid it.
    EXPECT_FALSE(frame("F3")->isVisible());
    EXPECT_EQ(openNames(ListKind::TimingWindows), (QStringList{QStringLiteral("F7_0"), QStringLiteral("F7_1")}));
    EXPECT_EQ(main.windowList(ListKind::TimingWindows)[1]->geometry(), QRect(520, 320, 400, 300));
    // Custom windows exist only where their section does.
    EXPECT_EQ(openNames(ListKind::CustomWindows), (QStringList{QString(), QStringLiteral("list")}));
    EXPECT_EQ(titles(main.resultsModel()).mid(0, 6),
              (QStringList{QStringLiteral("Pos"), QStringLiteral("Nr"), QStringLiteral("Name"),
                           QStringLiteral("LapTime"), QStringLiteral("Gap"), QStringLiteral("Laps")}));
    EXPECT_EQ(main.resultsModel().columnWidth(2), 150);
    EXPECT_EQ(LiveSectionsDigits, 2);
    EXPECT_EQ(MainForm.TopHeight, 120);
    EXPECT_EQ(MainForm.MapWidth, 260);
    EXPECT_DOUBLE_EQ(HoldTime, 30000);

    // Saved again into the active template: the keys it was loaded from come back.
    QFile::remove(fileName);
    main.SaveTemplate(main.menuItem(QStringLiteral("mnuRaceRoad")));
    const IniFile original(QStringLiteral(TT_TEST_DATA_DIR "/mainwindow/main_RaceRoad.ini"), IniFile::Mode::InMemory);
    const IniFile saved(fileName, IniFile::Mode::InMemory);
    // The comparison runs from the original to the saved file, so extra keys in the saved one are
    // allowed. Values are compared as text, which means a number written in another format would
    // fail too.
    for (const char *section : {"SessionResults", "LiveSections", "Layout", "Application", "F1", "F2",
                                "TimingWindow_0", "TimingWindow_1"})
        for (const QString &key : original.keys(QString::fromLatin1(section)))
            EXPECT_EQ(saved.readString(QString::fromLatin1(section), key),
                      original.readString(QString::fromLatin1(section), key))
                << section << " " << key.toStdString();
    EXPECT_EQ(saved.readInteger(QStringLiteral("Clock"), QStringLiteral("Number")), 1);
}

// The timeline audit and the stint report have no menu item that shows them: docked as tabs, as the demo
// settings have them, a layout saved and loaded again must keep them there, and a layout that does not
// mention a window leaves it as it is.
TEST_F(TfrmMainTemplatesTest, ALayoutKeepsItsDockedWindowsAndLeavesTheOnesItDoesNotMention_Issue177)
{
    QList<WindowFrame *> tabs;
    for (const char *key : {"frmTimeLineAudit", "frmDriverPerformance", "frmStintReport"}) {
        WindowFrame *tab = testFrame(QString::fromLatin1(key));
        main.registerProgramWindow(tab->key(), tab);
        main.dockManager().placeFrame(*tab, DockSite::Master);
        // Added to the fixture's list as well, because its destructor deletes what is in there.
        frames.append(tab);
        tabs.append(tab);
    }
    const auto expectDockedTabs = [&](const char *step) {
        for (WindowFrame *tab : tabs) {
            EXPECT_TRUE(tab->isDocked()) << step << " " << tab->key().toStdString();
            EXPECT_EQ(tab->dockSite(), DockSite::Master) << step << " " << tab->key().toStdString();
            // isHidden looks at the widget's own state. The main window is not shown in this test,
            // so isVisible would be false for a frame inside it even when the layout had kept it.
            EXPECT_FALSE(tab->isHidden()) << step << " " << tab->key().toStdString();
        }
    };
    // Proves that the tabs are docked to begin with, so a later failure belongs to the step named
    // in its message.
    expectDockedTabs("before");

    m_scripted.queueFile(DataFolder + QStringLiteral("saved.ini"));
    main.menuItem(QStringLiteral("mnuSaveTemplate"))->trigger();
    // Saving and loading each use up one queued answer, so the same file name is queued a second
    // time.
    m_scripted.queueFile(DataFolder + QStringLiteral("saved.ini"));
    main.menuItem(QStringLiteral("mnuLoadTemplate"))->trigger();
    expectDockedTabs("after Save and Load");

    // The save at close into the active layout, then a load of it.
    main.menuItem(QStringLiteral("mnuRaceRoad"))->trigger();
    main.SaveTemplate(nullptr);
    main.LoadTemplate(main.menuItem(QStringLiteral("mnuRaceRoad")));
    expectDockedTabs("after the save at close and a load");

    // A template written by hand that names none of these windows.
    WriteFileBytes(DataFolder + QStringLiteral("bare.ini"), "[Layout]\nTopHeight=150\n");
    // F3 must still be shown after the earlier loads, otherwise the last check would say nothing
    // about the bare template.
    ASSERT_FALSE(frame("F3")->isHidden());
    m_scripted.queueFile(DataFolder + QStringLiteral("bare.ini"));
    main.menuItem(QStringLiteral("mnuLoadTemplate"))->trigger();
    expectDockedTabs("after a layout that does not name them");
    EXPECT_FALSE(frame("F3")->isHidden());
}

// Follows the slots of the scoreboard list: two clicks fill slots 0 and 1, a click after hiding
// slot 0 brings that one back, and a further click with none hidden opens slot 2. The file has
// sections for slots 0 and 2, so the positions show that each window read the section with its own
// number.
TEST_F(TfrmMainTemplatesTest, ScoreboardReusesAHiddenSlotAndReadsItsSectionOfTheActiveLayout)
{
    WriteFileBytes(templateFile("_RaceRoad.ini"),
                   "[TimingWindow_0]\nLeft=11\nTop=12\nWidth=300\nHeight=200\n"
                   "[TimingWindow_2]\nLeft=31\nTop=32\nWidth=300\nHeight=200\n");
    // setChecked does not emit triggered, so the layout becomes the active one without being
    // loaded. The scoreboards below are therefore opened by the clicks and not by the template.
    main.menuItem(QStringLiteral("mnuRaceRoad"))->setChecked(true);
    QAction *scoreboard = main.menuItem(QStringLiteral("mnuScoreboard"));
    scoreboard->setEnabled(true); // the test factory stands in for the scoreboard window
    scoreboard->trigger();
    scoreboard->trigger();
    EXPECT_EQ(openNames(ListKind::TimingWindows), (QStringList{QStringLiteral("F7_0"), QStringLiteral("F7_1")}));
    EXPECT_EQ(main.windowList(ListKind::TimingWindows)[0]->geometry().topLeft(), QPoint(11, 12));

    main.windowList(ListKind::TimingWindows)[0]->hide();
    scoreboard->trigger();
    // Still two entries and none marked hidden: the click showed the old window again and did not
    // add a third.
    EXPECT_EQ(openNames(ListKind::TimingWindows), (QStringList{QStringLiteral("F7_0"), QStringLiteral("F7_1")}));
    scoreboard->trigger();
    EXPECT_EQ(openNames(ListKind::TimingWindows).last(), QStringLiteral("F7_2"));
    EXPECT_EQ(main.windowList(ListKind::TimingWindows)[2]->geometry().topLeft(), QPoint(31, 32));

    // The Windows menu lists them as floating windows; Close All frees them.
    main.updateWindowsList();
    QStringList items;
    for (QAction *item : main.menu(QStringLiteral("mnuWindows"))->actions())
        items.append(item->text());
    EXPECT_TRUE(items.contains(QStringLiteral("F7_2")));
    main.menuItem(QStringLiteral("mnuCloseAllPopups"))->trigger();
    EXPECT_TRUE(main.windowList(ListKind::TimingWindows).isEmpty());
}

// One list already has a window and the other is empty, which separates the two cases: the
// scoreboards stay at one and the custom windows go from none to one.
TEST_F(TfrmMainTemplatesTest, OpenAllClicksEveryItemInTurnAndAddsToAListOnlyWhenItIsEmpty)
{
    main.openListWindow(ListKind::TimingWindows, 0)->show();
    // These items are enabled by hand because a disabled item is passed over, as F3 shows below.
    for (const char *item : {"mnuFastestSplits", "mnuTrapSpeeds", "mnuScoreboard", "mnuAddCustom"})
        main.menuItem(QString::fromLatin1(item))->setEnabled(true);
    frame("F3")->hide();
    main.menuItem(QStringLiteral("mnuOpenAllPopups"))->trigger();
    // The items are clicked one after another from the event loop, not within the trigger call.
    // The loop runs for 1000 ms to give the whole sequence time to finish; checking straight away
    // would find windows still closed.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(frame("F1")->isVisible());
    EXPECT_TRUE(frame("F2")->isVisible());
    EXPECT_FALSE(frame("F3")->isVisible()); // its item is disabled: no window of that kind yet
    EXPECT_EQ(main.windowList(ListKind::TimingWindows).size(), 1);
    EXPECT_EQ(main.windowList(ListKind::CustomWindows).size(), 1);
}
