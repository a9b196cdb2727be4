/*
 * Drives the map windows as a user would, through menu items, scripted dialog answers and edits,
 * and checks the globals, settings files and drawn labels that result. Tests on MapWindowTest
 * begin with the oval loaded and the main window shown; the MapPanel tests call the layout
 * functions alone, and the start-up test builds its own window without a map. Dialog answers are
 * queued before the command that asks for them and are used up in order. The track, the session
 * data and several colours are globals, which a test writes directly to set up its case.
 */
#include "MapWindowFixture.h"
#include "feed/TTimeGear.h"
#include "feedsim/MapFiles.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "maps/analysis/DefaultMapDisplay.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapPanel.h"
#include "maps/window/MapWindows.h"
#include "maps/window/TfrmCarTracker.h"
#include "maps/window/TfrmPostPitCar.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapPoints.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

// SetUp has already shown the window, so the checks look at what that show left behind: the
// outline loaded, the interval the same in the settings, the timer and the menu text, and no
// question put to the user.
TEST_F(MapWindowTest, FirstShowLoadsTheMapIntoAPrimaryThatRefreshesEvery100Ms)
{
    EXPECT_FALSE(TrackMapPoints.isEmpty());
    EXPECT_TRUE(MapFileName.endsWith(QLatin1String("oval.csv")));
    TfrmCarTracker *map = primary();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Settings.RefreshInterval, 100);
    EXPECT_EQ(map->DisplayTimer.interval(), 100u);
    EXPECT_EQ(map->menuItem(QStringLiteral("mnuRefreshInterval"))->text(), u"Refresh (100 ms)");
    EXPECT_FALSE(map->menuItem(QStringLiteral("mnuAutoresize"))->isVisible());
    EXPECT_EQ(m_dialogs.questions().size(), 0);
}

// Add Map numbers its windows from 0 and brings back the first closed one instead of making another.
TEST_F(MapWindowTest, AddMapNumbersFromZeroAndReusesTheFirstClosedWindow)
{
    m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
    ASSERT_EQ(extras().size(), 1);
    auto *first = qobject_cast<TfrmCarTracker *>(extras()[0].data());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), u"Map_0");
    EXPECT_EQ(first->windowTitle(), u"Track Map 0");
    EXPECT_EQ(first->tag(), 0);
    EXPECT_TRUE(first->isVisible());
    m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
    ASSERT_EQ(extras().size(), 2);
    EXPECT_EQ(extras()[1]->objectName(), u"Map_1");

    // Hiding counts as closing here. The third Add Map must show this same window again, so the
    // list stays at two entries and entry 0 keeps its pointer.
    first->hide();
    m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
    EXPECT_EQ(extras().size(), 2);
    EXPECT_EQ(extras()[0].data(), first);
    EXPECT_TRUE(first->isVisible());
}

// A layout loaded when the session's kind becomes known reads the map settings again: the map already shown
// stays, and so does the track its feed defined.
TEST_F(MapWindowTest, ReadingTheSameMapAgainKeepsTheTrackTheFeedDefined)
{
    decodeTrack();
    // The sections were defined by the feed, so a reload that rebuilt the track from the map files
    // would change this count.
    const qsizetype sections = Track.SectionList.size();
    ASSERT_GE(sections, 4);
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    // These are the settings SetUp wrote, so the map they name is the one already shown.
    primary()->ReadMapSettings({}, {}, &settings);
    EXPECT_EQ(Track.SectionList.size(), sections);
    EXPECT_FALSE(TrackMapPoints.isEmpty());
}

// The primary map shows the custom labels, an extra map the section names, placed round the circuit.
TEST_F(MapWindowTest, ExtraMapPlacesSectionNamesRoundTheCircuitAndThePrimaryItsCustomLabels)
{
    decodeTrack();
    ASSERT_GE(Track.SectionList.size(), 4);
    // The label takes its map coordinates from a point of the outline and goes into the primary's
    // own definition before the extra map exists. The extra map must still come up without it.
    CustomMapLabel pits;
    pits.Caption = QStringLiteral("Pit In");
    pits.X = int(TrackMapPoints[100].X);
    pits.Y = int(TrackMapPoints[100].Y);
    primary()->definition().customLabels = {pits};
    m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
    auto *extra = qobject_cast<TfrmCarTracker *>(extras()[0].data());
    ASSERT_TRUE(extra);
    // The size is set before mnuFixMap is triggered, so that the labels are placed for this size.
    extra->resize(700, 500);
    m_main.menuItem(QStringLiteral("mnuFixMap"))->trigger();

    EXPECT_TRUE(primary()->SectionLabelControls.isEmpty());
    ASSERT_EQ(primary()->CustomLabelControls.size(), 1);
    EXPECT_EQ(primary()->CustomLabelControls[0].caption, u"Pit In");
    EXPECT_TRUE(extra->CustomLabelControls.isEmpty());

    const QList<MapLabelHandle> labels = extra->SectionLabelControls;
    // Without a minimum, the loop below could pass on an empty list.
    ASSERT_GE(labels.size(), 3);
    const QRect canvas = extra->imgTrack()->rect();
    for (const MapLabelHandle &label : labels) {
        EXPECT_TRUE(canvas.contains(label.rect())) << label.caption.toStdString();
        // A section's name is centred on its middle point on the outline, a trap's hangs below it.
        const TSectionData &section = Track.SectionList[label.tag];
        // LapDistance is where the section ends, and Length is in miles, hence the factor to
        // metres. An end of 1000 and a length of 0.25 give a start of int(1000 - 402.336) = 597
        // and a middle of 403 / 2 + 597 = 798, with whole-number division.
        const int end = int(section.LapDistance);
        const int middle =
            (end - int(end - section.Length * 1609.344)) / 2 + int(end - section.Length * 1609.344);
        // The distance serves directly as the index into the outline's screen points. The clamp
        // keeps a middle that falls outside the outline on its first or last point.
        const QPoint anchor =
            extra->TrackScreenPoints[std::clamp<qsizetype>(middle, 0, extra->TrackScreenPoints.size() - 1)];
        const QPoint centre = label.rect().center();
        // For a trap the middle of the top edge takes the place of the centre. The two pixels
        // allowed below absorb the rounding when an odd label size is halved.
        const QPoint placed =
            label.kind == MapLabelHandle::Kind::Trap ? QPoint(centre.x(), label.top) : centre;
        EXPECT_LE((placed - anchor).manhattanLength(), 2) << label.caption.toStdString();
    }
    // The canvas must carry as many labels as there are section labels, so neither the primary's
    // custom label nor a second copy has slipped in.
    EXPECT_EQ(extra->imgTrack()->labels().size(), labels.size());
    EXPECT_TRUE(SaveScreenshot(*extra, QStringLiteral("maps_window_extra_map.png")));
}

// Issue 170: every map shows each section and trap name once. The primary draws them into its picture; a map
// added with Add Map shows them as labels over its picture, which its screen pass leaves out (a printed
// page, which carries no labels, draws them).
TEST_F(MapWindowTest, EveryMapShowsEachSectionNameOnce_Issue170)
{
    decodeTrack();
    ASSERT_GE(Track.SectionList.size(), 4);
    TfrmCarTracker *extra = addMap();
    ASSERT_TRUE(extra);
    extra->resize(700, 500);
    m_main.menuItem(QStringLiteral("mnuFixMap"))->trigger();

    // Collects the names a reader sees on one map: the texts drawn into the scene and, on screen,
    // the visible labels laid over it. Custom labels are left out, as they are not section or trap
    // names. Duplicates are kept, so a name that is both drawn and labelled makes the list longer
    // and the comparison fail.
    const auto namesShown = [](TfrmCarTracker &map, bool paper) {
        // The context holds plain pointers to the owner and the scene, so both must live until the
        // drawing call has returned.
        MapDrawOwner owner = map.drawOwner();
        MapScene scene;
        TMapDrawContext context;
        context.Owner = &owner;
        context.Target = &scene;
        context.Paper = paper;
        if (paper)
            DrawDefaultMapOnCanvas(context, Track, DisplaySessionInfo);
        else
            DrawDefaultMap(context, Track, DisplaySessionInfo);
        QStringList names;
        for (const MapSceneItem *item : scene.itemsOf(MapSceneItem::Kind::Text))
            names << item->text;
        if (!paper)
            for (const MapLabelHandle &label : map.imgTrack()->labels())
                if (label.visible && label.kind != MapLabelHandle::Kind::Custom)
                    names << label.caption;
        // Drawn texts and labels may come in a different order, so the lists are compared sorted.
        names.sort();
        return names;
    };
    const QStringList primaryNames = namesShown(*primary(), false);
    // Two empty lists would also be equal, so the primary has to show some names first.
    ASSERT_GE(primaryNames.size(), 4);
    EXPECT_EQ(namesShown(*extra, false), primaryNames);
    EXPECT_EQ(namesShown(*extra, true), primaryNames);
}

// The command asks for the control line and then for the pit control line, offering SF and SFP.
// The first run answers both boxes; the second cancels the first box, which must keep SF2 from the
// run before and still let the other box set SFP.
TEST_F(MapWindowTest, ValidateTrackmapSetsBothAnswersAndACancelledBoxKeepsItsLine)
{
    // Replaces the whole timeline list, so both runs start from the same four lines. ControlLine
    // and PitControlLine are left alone, which lets the second run start from the answers of the
    // first.
    const auto setTimelines = [] {
        Track.TimeLines.clear();
        for (const auto &[name, distance] :
             {std::pair{"SF", 0.0}, {"SF2", 1000.0}, {"SFP", 0.0}, {"SFP2", 900.0}}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            line.LapDistance = distance;
            Track.TimeLines.append(line);
        }
    };
    setTimelines();
    m_dialogs.clear();
    m_dialogs.queueInput(QStringLiteral("SF2"));
    m_dialogs.queueInput(QStringLiteral("SFP2"));
    primary()->menuItem(QStringLiteral("mnuValidateTrackmap"))->trigger();
    EXPECT_EQ(Track.ControlLine, u"SF2");
    EXPECT_EQ(Track.PitControlLine, u"SFP2");
    ASSERT_EQ(m_dialogs.questions().size(), 2);
    EXPECT_EQ(m_dialogs.questions()[0].title, u"Set New SFT");
    EXPECT_EQ(m_dialogs.questions()[0].defaultText, u"SF");
    EXPECT_EQ(m_dialogs.questions()[1].defaultText, u"SFP");

    setTimelines();
    // An empty optional stands for a cancelled box. The next answer is still needed, because the
    // second box is asked regardless.
    m_dialogs.queueInput(std::nullopt);
    m_dialogs.queueInput(QStringLiteral("SFP"));
    primary()->menuItem(QStringLiteral("mnuValidateTrackmap"))->trigger();
    EXPECT_EQ(Track.ControlLine, u"SF2");
    EXPECT_EQ(Track.PitControlLine, u"SFP");
}

// Answering No leads to a count and then to one caption for each label, while Yes empties the
// list. One map goes through all the steps, so each step depends on the labels the one before it
// left.
TEST_F(MapWindowTest, CustomLabelCommandsSetTheirNumberAndFontOrRemoveThemAll)
{
    TfrmCarTracker *map = primary();
    m_dialogs.clear();
    m_dialogs.queueButton(Dialogs::Button::No);
    m_dialogs.queueInput(QStringLiteral("2"));
    m_dialogs.queueInput(QStringLiteral("Pits"));
    m_dialogs.queueInput(QStringLiteral("Bridge"));
    map->menuItem(QStringLiteral("mnuClearCustomLabels"))->trigger();
    ASSERT_EQ(map->definition().customLabels.size(), 2);
    EXPECT_EQ(map->definition().customLabels[1].Caption, u"Bridge");
    EXPECT_EQ(map->CustomLabelControls.size(), 2);

    // The font of the label whose menu was opened; it keeps the white it was drawn in.
    map->SelectedCustomLabel = 1;
    m_dialogs.queueFont(Dialogs::Font{QStringLiteral("DejaVu Sans"), 14, true, false, true, false});
    map->findChild<QAction *>(QStringLiteral("mnuCustomFont"))->trigger();
    // This refers to an entry inside the label list, so it must not be used once a later command
    // has replaced or emptied that list.
    const CustomMapLabel &bridge = map->definition().customLabels[1];
    EXPECT_EQ(bridge.FontName, u"DejaVu Sans");
    EXPECT_EQ(bridge.FontSize, 14);
    // The first and third of the four font flags were set. They contribute 1 and 4, so the style
    // is 5.
    EXPECT_EQ(bridge.FontStyle, 1 | 4);
    EXPECT_EQ(bridge.FontColor, clWhite);
    // Only the selected label takes the font; label 0 still names none.
    EXPECT_TRUE(map->definition().customLabels[0].FontName.isEmpty());

    // A count the definition file cannot hold keeps the labels.
    m_dialogs.queueButton(Dialogs::Button::No);
    m_dialogs.queueInput(QStringLiteral("100000"));
    map->menuItem(QStringLiteral("mnuClearCustomLabels"))->trigger();
    EXPECT_EQ(map->definition().customLabels.size(), 2);

    m_dialogs.queueButton(Dialogs::Button::Yes);
    map->menuItem(QStringLiteral("mnuClearCustomLabels"))->trigger();
    EXPECT_TRUE(map->definition().customLabels.isEmpty());
    EXPECT_TRUE(map->CustomLabelControls.isEmpty());
}

// "Save" > "Settings" writes the map's section and the default car colour; "Load Settings" reads the chosen
// file, keeping the window on the desktop.
TEST_F(MapWindowTest, SaveSettingsWritesTheMapAndCarColoursAndLoadSettingsReadsTheChosenFile)
{
    TfrmCarTracker *map = primary();
    // These two values are set in memory only, so finding them in newly opened settings below
    // shows that the command wrote them out.
    map->Settings.TrackColor = 4242;
    DefaultCarColor = 0x010203;
    map->menuItem(QStringLiteral("mnuSaveSettings"))->trigger();
    const IniFile saved(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readInteger(QStringLiteral("TrackMap"), QStringLiteral("TrackColor")), 4242);
    EXPECT_TRUE(saved.readBool(QStringLiteral("frmCarTracker"), QStringLiteral("Docked")));
    EXPECT_EQ(saved.readString(QStringLiteral("frmCarTracker"), QStringLiteral("DockSite")), u"pnlTrackMap");
    const IniFile colors(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(colors.readInteger(QStringLiteral("default"), QStringLiteral("CarColor")), 0x010203);
    EXPECT_TRUE(colors.valueExists(QStringLiteral("default"), QStringLiteral("PenColor")));
    // The default of -1 tells a stored 0 from a missing value.
    EXPECT_EQ(colors.readInteger(QStringLiteral("default"), QStringLiteral("PenColor"), -1), 0);

    const QString chosen = m_maps.filePath(QStringLiteral("other.ini"));
    IniFile other(chosen, IniFile::Mode::InMemory);
    other.writeInteger(QStringLiteral("TrackMap"), QStringLiteral("TrackColor"), 77);
    // This lies far to the right of the desktop, so loading has to pull the window back. On a
    // desktop 1920 wide that starts at 0, a window 300 wide would then span 1620 to 1919, its
    // right edge on the desktop's.
    other.writeInteger(QStringLiteral("frmCarTracker"), QStringLiteral("Left"), 1000000);
    other.writeInteger(QStringLiteral("frmCarTracker"), QStringLiteral("Width"), 300);
    // The command opens the file by the name chosen in the dialog, so the values must be on disk
    // before it runs.
    ASSERT_TRUE(other.flush());
    m_dialogs.queueFile(chosen);
    map->menuItem(QStringLiteral("mnuLoadSettings"))->trigger();
    EXPECT_EQ(map->Settings.TrackColor, 77);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(map->floatingRect().right(), desktop.right());
}

// The cases run in order on one map, so "wide" is expected to keep the 3 set just before it, while
// a 7 with blanks round it still counts as a number.
TEST_F(MapWindowTest, OutlineWidthAndPostPitSizeKeepTheirValueOnANonNumber)
{
    TfrmCarTracker *map = primary();
    map->menuItem(QStringLiteral("mnuPassAround"))->setChecked(true);
    struct Case
    {
        const char *answer;
        int edgeWidth;
        int postPitSize;
    };
    for (const Case &c : {Case{"3", 3, 3}, {"wide", 3, 3}, {" 7 ", 7, 7}}) {
        // Each of the two calls opens its own box, so the same answer is queued once for each.
        m_dialogs.queueInput(QString::fromLatin1(c.answer));
        map->SetEdgeWidth();
        m_dialogs.queueInput(QString::fromLatin1(c.answer));
        map->setPostPitSize();
        EXPECT_EQ(map->Settings.EdgeWidth, c.edgeWidth) << c.answer;
        EXPECT_EQ(map->Settings.PostPitSize, c.postPitSize) << c.answer;
    }
}

// The primary draws into the main window's map panel, with the two boxes one line of its car font high in
// the map's background and pit colours.
TEST_F(MapWindowTest, PrimaryDrawsInTheMapPanelWithItsBoxesInTheCarFont)
{
    TfrmCarTracker *map = primary();
    auto *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(map->imgTrack()->objectName(), u"imgTrackmap");
    EXPECT_EQ(map->imgTrack()->parentWidget(), panel);
    EXPECT_FALSE(map->isVisible());
    EXPECT_GE(panel->width(), MinimumMapPanelWidth);

    // These are plain assignments to the map and to a global; the FormResize call is what carries
    // them over to the two boxes.
    map->CarFont.setPointSize(20);
    map->Settings.BGColor = clNavy;
    PitColor = clOrange;
    m_main.neighbours().primaryMap->FormResize();
    QLabel *announcements = m_main.txtAnnouncements;
    QLabel *carsInPit = m_main.txtCarsInPit;
    EXPECT_EQ(announcements->parentWidget(), panel);
    EXPECT_EQ(announcements->height(), QFontMetrics(map->CarFont).height());
    EXPECT_EQ(carsInPit->height(), QFontMetrics(map->CarFont).height());
    // Red, green and blue are compared one by one for both boxes, so a colour converted with red
    // and blue swapped would fail.
    EXPECT_EQ(announcements->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(carsInPit->palette().color(QPalette::Window), QColor(255, 165, 0));
    EXPECT_TRUE(SaveScreenshot(m_main, QStringLiteral("maps_window_map_panel.png")));
}

// The panel moves within the same splitter from the first place to the last. The map's image stays
// its child, so the drawing moves along with it.
TEST_F(MapWindowTest, FlipWithTrackMapPutsTheMapPanelRightOfTheResults)
{
    auto *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    auto *splitter = qobject_cast<QSplitter *>(panel->parentWidget());
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->indexOf(panel), 0);
    m_main.menuItem(QStringLiteral("mnuFlipwithTrackMap"))->trigger();
    EXPECT_EQ(splitter->indexOf(panel), splitter->count() - 1);
    EXPECT_EQ(primary()->imgTrack()->parentWidget(), panel);
}

// Runs without a main window and passes no map at all. A distinct colour is set first, so that an
// unwanted recolouring would show, and the height is expected to come from the label's own font.
TEST(MapPanel, WithoutAMapTheBoxesAreLaidOutAndKeepTheirColours)
{
    QLabel announcements(QStringLiteral("Hg"));
    QLabel carsInPit(QStringLiteral("CARS IN PIT:"));
    QPalette colors = carsInPit.palette();
    colors.setColor(QPalette::Window, Qt::darkCyan);
    carsInPit.setPalette(colors);
    LayOutMapBoxes(announcements, carsInPit, nullptr);
    EXPECT_EQ(carsInPit.palette().color(QPalette::Window), QColor(Qt::darkCyan));
    EXPECT_EQ(announcements.height(), QFontMetrics(announcements.font()).height());
}

// A floating map leaves the panel a width of 0. A docked one gets the current width if the panel
// is shown and the remembered width if it is not, in both cases at least 100. The width to
// remember is returned only when a shown panel is given up, so hiding a panel that is already
// hidden cannot replace the remembered 250 with 0.
TEST(MapPanel, AFloatingMapGivesItsWidthToTheResultsAndGetsItBackAtLeast100)
{
    struct Case
    {
        bool floats;
        bool shown;
        int current;
        int remembered;
        int width;
        std::optional<int> keep;
    };
    // A remembered 40 is raised to 100, and so is the current 30 in the last row, where the
    // remembered 250 does not count because the panel is already shown.
    for (const Case &c : {Case{true, true, 250, 0, 0, 250},
                          {true, false, 0, 250, 0, std::nullopt},
                          {false, false, 0, 250, 250, std::nullopt},
                          {false, false, 0, 40, 100, std::nullopt},
                          {false, true, 30, 250, 100, std::nullopt}}) {
        const MapPanelWidth fit = FitMapPanel(c.floats, c.shown, c.current, c.remembered);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.remembered, c.keep);
    }
}

// One settings object is read twice, with only Docked changed in between. It is handed to
// ReadMapSettings directly, so nothing has to be flushed.
TEST_F(MapWindowTest, FloatingThePrimaryHidesThePanelAndDockingBringsItBack)
{
    TfrmCarTracker *map = primary();
    auto *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    settings.writeBool(QStringLiteral("frmCarTracker"), QStringLiteral("Docked"), false);
    settings.writeBool(QStringLiteral("frmCarTracker"), QStringLiteral("Visible"), true);
    map->ReadMapSettings({}, {}, &settings);
    EXPECT_TRUE(panel->isHidden());
    // Afloat, the map draws into the image of its own window; after docking, the last check finds
    // it back on the panel's image.
    EXPECT_EQ(map->imgTrack(), map->imgWTrack());
    EXPECT_TRUE(map->isVisible());
    settings.writeBool(QStringLiteral("frmCarTracker"), QStringLiteral("Docked"), true);
    map->ReadMapSettings({}, {}, &settings);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_GE(MainForm.MapWidth, 0);
    EXPECT_EQ(map->imgTrack()->objectName(), u"imgTrackmap");
}

// Best Lap Map toggles from its item, Best Rolling Lap Map only shows; a template opens Best Splits only when
// its section says so.
TEST_F(MapWindowTest, AnalysisMapsShowByTheirItemsAndTemplates)
{
    QAction *bestLap = m_main.menuItem(QStringLiteral("mnuBestLapMap"));
    QAction *rolling = m_main.menuItem(QStringLiteral("mnuBestRollingLapMap"));
    ASSERT_TRUE(bestLap && rolling);
    EXPECT_EQ(bestLap->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    // The first trigger opens the map already switched to its own display type. The second hides
    // that same window without destroying it, so the pointer is still good for the last check.
    bestLap->trigger();
    auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("BestLap")));
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(map->checked(QStringLiteral("mnuDisplayTypeVsBestLap")));
    EXPECT_FALSE(map->checked(QStringLiteral("mnuDisplayTypeDefault")));
    bestLap->trigger();
    EXPECT_FALSE(map->isVisible());

    // Triggered twice in a row, because an item that toggled would leave the window hidden.
    rolling->trigger();
    rolling->trigger();
    QWidget *rollingMap = m_main.programWindow(QStringLiteral("BestRollingLap"));
    ASSERT_TRUE(rollingMap);
    EXPECT_TRUE(rollingMap->isVisible());

    // With no Visible entry in its section, the window is made but stays hidden. The entry written
    // below has to be flushed, because the second call looks it up in the stored settings.
    ShowPopUpWindow(m_main, QStringLiteral("BestSplits"));
    QWidget *splits = m_main.programWindow(QStringLiteral("BestSplits"));
    ASSERT_TRUE(splits);
    EXPECT_FALSE(splits->isVisible());
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    settings.writeBool(QStringLiteral("BestSplits"), QStringLiteral("Visible"), true);
    ASSERT_TRUE(settings.flush());
    ShowPopUpWindow(m_main, QStringLiteral("BestSplits"));
    EXPECT_TRUE(splits->isVisible());
}

// QAction emits its triggered signal for a click or trigger(), but not for setChecked(). The first
// half sets the check mark and rebuilds the columns as the program does, and neither map may
// follow; the second half triggers the item, and both must.
TEST_F(MapWindowTest, VsP1OptimalFromItsItemSetsBothMapsAndAProgramRebuildNeither)
{
    // The Best Splits map has to exist before the item is used, since the item is expected to set
    // it along with the primary.
    ShowPopUpWindow(m_main, QStringLiteral("BestSplits"));
    auto *splits = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("BestSplits")));
    ASSERT_TRUE(splits);
    QAction *vsP1 = m_main.menuItem(QStringLiteral("mnuvsP1Optimal"));
    vsP1->setChecked(true);
    m_main.SetupFastestSplitsColumns();
    EXPECT_FALSE(primary()->checked(QStringLiteral("mnuVsP1")));
    EXPECT_FALSE(splits->checked(QStringLiteral("mnuVsP1")));
    // A trigger flips a checkable item, so it is unchecked first in order to end up checked.
    vsP1->setChecked(false);
    vsP1->trigger();
    EXPECT_TRUE(primary()->checked(QStringLiteral("mnuVsP1")));
    EXPECT_TRUE(splits->checked(QStringLiteral("mnuVsP1")));
}

// Made as the program makes it at start-up, shown as its item shows it.
TfrmPostPitCar *postPitDialog(TfrmMain &main)
{
    // An existing dialog is returned as it stands, without being shown again.
    if (!main.programWindow(QStringLiteral("frmPostPitCar")))
        ShowPopUpWindow(main, QStringLiteral("frmPostPitCar"));
    return qobject_cast<TfrmPostPitCar *>(main.programWindow(QStringLiteral("frmPostPitCar")));
}

// Leaving an edit applies it: the end follows start and range, a typed end changes only the range text.
TEST_F(MapWindowTest, PostPitTimesFollowEachOtherAndReachTheSettingsOnlyFromTheirOwnEdits)
{
    // With 10 ticks to the millisecond, 10 seconds are 10 * 1000 * 10 = 100000 ticks and 30.5
    // seconds are 305000, the figures expected below.
    LiveSessionInfo.TicksPerMs = 10;
    TfrmPostPitCar *dialog = postPitDialog(m_main);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // Sets the text and then calls UpdateSettings with that edit, as leaving the field would. The
    // argument tells the dialog which time was typed, and so which of the others has to follow.
    const auto leave = [dialog](QLineEdit *edit, const char *text) {
        edit->setText(QString::fromLatin1(text));
        dialog->UpdateSettings(edit);
    };
    leave(dialog->edtPostPitStart, "30");
    leave(dialog->edtPostPitRange, "10");
    EXPECT_EQ(dialog->edtPostPitEnd->text(), u"40");
    EXPECT_EQ(PitStopRange, 100000);
    // The range text becomes 45 - 30 = 15, while PitStopRange keeps the 10 seconds that were typed
    // into the range itself.
    leave(dialog->edtPostPitEnd, "45");
    EXPECT_EQ(dialog->edtPostPitRange->text(), u"15");
    EXPECT_EQ(PitStopRange, 100000);
    leave(dialog->edtPostPitStart, "30.5");
    EXPECT_EQ(PitStopTime, 305000);
    // Text that is not a number leaves the last good start, 30.5 seconds, in place.
    leave(dialog->edtPostPitStart, "soon");
    EXPECT_EQ(PitStopTime, 305000);

    // The car is typed with blanks round it and must come back trimmed. The second set of times
    // works like the first: 20 + 5 = 25, stored as 200000 and 50000 ticks.
    dialog->edtPostPit2Car->setText(QStringLiteral(" P1 "));
    leave(dialog->edtPostPit2Start, "20");
    leave(dialog->edtPostPit2Range, "5");
    EXPECT_EQ(dialog->edtPostPit2End->text(), u"25");
    EXPECT_EQ(dialog->secondCar(), u"P1");
    EXPECT_EQ(dialog->secondStart(), 200000);
    EXPECT_EQ(dialog->secondRange(), 50000);
}

TEST_F(MapWindowTest, PostPitFuelFiguresShowInLitresAndApplyStoresOnlyForAKnownCar)
{
    // Adds car 5 as the only competitor, so entry 0 is this car.
    FindCompetitor(QStringLiteral("5"), -1, true);
    TCompetitorInfo &car = LiveCompetitors[0];
    car.TankCapacity = 18.5;
    car.FuelEconomyGreen = 3.25;
    car.FuelEconomyYellow = 6.5;
    Track.TrackLength = 2.5;
    LiveSessionInfo.Metric = true;
    TfrmPostPitCar *dialog = postPitDialog(m_main);
    dialog->cbxCarNumber->setEditText(QStringLiteral("5"));
    dialog->FormShow();
    // Miles per gallon become litres per 100 km by 235.215 / 3.25 = 72.374, and the tank becomes
    // 18.5 * 3.78541 = 70.030 litres.
    EXPECT_EQ(dialog->edtCustomGreenEconomy->text(), u"72.374");
    EXPECT_EQ(dialog->edtCustomFuelCapacity->text(), u"70.030");
    EXPECT_EQ(dialog->labMPG->text(), u"L/100Km");

    // 0 L/100Km has no mpg: the car keeps its economy.
    dialog->edtCustomGreenEconomy->setText(QStringLiteral("0"));
    // A cleared field counts as 0 and is written back as 0.00 by Apply.
    dialog->edtCustomYellowEconomy->clear();
    dialog->btnApplyClick();
    EXPECT_EQ(dialog->edtCustomYellowEconomy->text(), u"0.00");
    EXPECT_EQ(car.FuelEconomyGreen, 3.25);
    // Back from the litres shown with three decimals.
    EXPECT_NEAR(car.TankCapacity, 18.5, 1e-3);

    // Without metric units the typed 4 is taken as it is. It stays in the edit while Apply runs
    // for the unknown car 77, which must neither change car 5 nor add a competitor, and it is
    // stored once the number is 5 again.
    LiveSessionInfo.Metric = false;
    dialog->edtCustomGreenEconomy->setText(QStringLiteral("4"));
    dialog->cbxCarNumber->setEditText(QStringLiteral("77"));
    dialog->btnApplyClick();
    EXPECT_EQ(car.FuelEconomyGreen, 3.25);
    EXPECT_EQ(LiveCompetitors.size(), 1);
    dialog->cbxCarNumber->setEditText(QStringLiteral("5"));
    dialog->btnApplyClick();
    EXPECT_EQ(car.FuelEconomyGreen, 4);
}

// "Used" is the fuel used since the car's last refuelling, so that capacity less used is what it carries:
// 13 laps into a stint at 0.4 gallons a lap, without fuel readings from the car (Issue 141: it showed the
// car's fuel meter, 0 without readings). Apply stores the figure as the stint's fuel, which the pit windows
// count on from.
TEST_F(MapWindowTest, Issue141_PostPitFuelUsedIsTheStintsFuelAndApplyStoresIt)
{
    FindCompetitor(QStringLiteral("5"), -1, true);
    TCompetitorInfo &car = LiveCompetitors[0];
    car.TankCapacity = 18.5;
    car.Laps = 20;
    // The list is indexed by lap number, so lap 20 needs 21 entries. The stint covers laps 8 to
    // 20, with 1 * 0.4 = 0.4 gallons used on lap 8 and 13 * 0.4 = 5.2 by lap 20.
    car.LapList.setLength(21);
    for (int lap = 8; lap <= 20; ++lap) {
        car.LapList[lap].StintFuel = (lap - 7) * 0.4;
        car.LapList[lap].StintFuelSet = true;
    }
    TfrmPostPitCar *dialog = postPitDialog(m_main);
    dialog->cbxCarNumber->setEditText(QStringLiteral("5"));
    dialog->FormShow();
    EXPECT_EQ(dialog->edtCustomFuelUsed->text(), u"5.200");
    // What is left is the capacity less the fuel used: 18.5 - 5.2 = 13.3.
    EXPECT_EQ(dialog->edtCustomFuelAvailable->text(), u"13.300");

    dialog->edtCustomFuelUsed->setText(QStringLiteral("6.5"));
    dialog->btnApplyClick();
    // Apply writes to the entry of the car's current lap, 20, and FuelRemaining counts from there:
    // 18.5 - 6.5 = 12.0.
    EXPECT_EQ(car.LapList[20].StintFuel, 6.5);
    EXPECT_DOUBLE_EQ(FuelRemaining(car), 12.0);
}

// Car 5 is already followed in second place, so it has to move to the front without being listed
// twice.
TEST_F(MapWindowTest, PostPitTeamCarGoesToTheFrontOfTheFollowedCars)
{
    FollowedCars = QStringLiteral("12,5");
    TfrmPostPitCar *dialog = postPitDialog(m_main);
    dialog->edtPostPitCar->setText(QStringLiteral("5"));
    dialog->UpdateSettings(dialog->edtPostPitCar);
    EXPECT_EQ(FollowedCars, u"5,12");
}

} // namespace

namespace {

// A map that cannot be loaded is reported once the first show is done: a box held open during it would
// hold back the feed's connection.
TEST(MapStartup, AMissingMapIsReportedAfterTheFirstShow)
{
    // Nothing is written to the settings here, so the window starts without the oval that the
    // fixture provides.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    TfrmMain main;
    main.show();
    // The list is a global, so this also relies on the fixture's TearDown having emptied it after
    // any earlier test in the same process.
    EXPECT_TRUE(TrackMapPoints.isEmpty());
    EXPECT_FALSE(dialogs.texts().contains(u"Error loading trackmap. Please try to reload the trackmap."));
    // The message waits in the event loop, so it appears during this call and not inside show().
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.texts().contains(u"Error loading trackmap. Please try to reload the trackmap."));
}

} // namespace

// The configuration editor's numbers reach the primary: the interval its item and timer, the alpha its
// opacity (0 and 255 both opaque), a new track width a redraw with a new background.
TEST_F(MapWindowTest, EditorValuesReachThePrimaryMap)
{
    TfrmCarTracker *map = primary();
    PrimaryMapHooks &hooks = *m_main.neighbours().primaryMap;
    std::optional<MapEditorValues> values = hooks.editorValues();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->refreshInterval, 100);

    // The values are read, changed and handed back as a whole, so each later call repeats the
    // earlier changes along with its own.
    values->refreshInterval = 250;
    values->windowAlpha = 128;
    values->carAlpha = 64;
    hooks.setEditorValues(*values);
    EXPECT_EQ(map->DisplayTimer.interval(), 250u);
    EXPECT_EQ(map->menuItem(QStringLiteral("mnuRefreshInterval"))->text(), u"Refresh (250 ms)");
    // 128 / 255 is about 0.502; the tolerance leaves room for rounding in the stored opacity.
    EXPECT_NEAR(map->windowOpacity(), 128 / 255.0, 0.01);
    EXPECT_EQ(map->Settings.CarAlpha, 64);
    EXPECT_EQ(hooks.editorValues()->windowAlpha, 128);

    values->windowAlpha = 0;
    hooks.setEditorValues(*values);
    EXPECT_DOUBLE_EQ(map->windowOpacity(), 1.0);

    values->trackWidth = 9;
    // The flag is cleared beforehand, so a request raised by the new width would still be standing
    // below if no drawing pass had taken it.
    map->RebuildBackground = false;
    hooks.setEditorValues(*values);
    EXPECT_EQ(map->Settings.TrackWidth, 9);
    EXPECT_FALSE(map->RebuildBackground) << "the drawing pass took the request at once";
}

// The configuration editor's "Map Rotation" reaches the primary map: it reads the map's angle and turns the
// drawn outline when it sets a new one.
TEST_F(MapWindowTest, TheEditorsMapRotationTurnsThePrimaryMap_Issue140)
{
    TfrmCarTracker *map = primary();
    ASSERT_TRUE(map);
    // The angle goes straight into the settings and FormResize draws with it, so the outline saved
    // below is the one at 15 degrees.
    map->Settings.Angle = 15;
    PrimaryMapHooks &hooks = *m_main.neighbours().primaryMap;
    EXPECT_EQ(hooks.mapRotation(), 15.0);
    map->FormResize();
    // This has to be a copy, because the map's own list changes when it turns. The minimum size
    // checked next rules out comparing outlines that were never drawn.
    const QList<QPoint> before = map->TrackScreenPoints;
    ASSERT_GT(before.size(), 10);
    // Going from 15 to 105 is a quarter turn, which moves the points of an oval far enough to show
    // after rounding to whole pixels.
    hooks.setMapRotation(105);
    EXPECT_EQ(map->Settings.Angle, 105.0);
    EXPECT_NE(map->TrackScreenPoints, before);
}
