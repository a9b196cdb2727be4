#include "feed/TTimeGear.h"
#include "feedsim/MapFiles.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapWindows.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapPoints.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

// A main window started on the simulator's oval: its settings name the oval's map files, which the first
// show loads into the primary map.
class MapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(
            feedsim::writeMapFiles(feedsim::ovalTrack(), m_maps.path(), QStringLiteral("oval"), &error))
            << error.toStdString();
        IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("Path"), m_maps.path());
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                             QStringLiteral("oval.csv"));
        ASSERT_TRUE(settings.flush());
        m_main.show();
    }

    void TearDown() override
    {
        TrackMapPoints.clear();
        PitMapPoints.clear();
        CircleTrackPoints.clear();
        CirclePitPoints.clear();
    }

    // The track of the simulator's race: its track and timeline messages.
    static void decodeTrack()
    {
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        QByteArray buffer;
        for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QStringLiteral("race.log"))))
            if (line.startsWith("$T")) {
                buffer += line + "\r\n";
                gear.ProcessMessage(buffer);
            }
    }

    TfrmCarTracker *primary()
    {
        return qobject_cast<TfrmCarTracker *>(m_main.programWindow(TfrmCarTracker::PrimaryKey));
    }
    TfrmCarTracker *addMap()
    {
        m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
        for (const QPointer<QWidget> &window : m_main.windowList(ListKind::ExtraTrackMaps))
            if (window && window->isActiveWindow() | window->isVisible())
                m_last = qobject_cast<TfrmCarTracker *>(window.data());
        return m_last;
    }
    QList<QPointer<QWidget>> &extras() { return m_main.windowList(ListKind::ExtraTrackMaps); }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    QTemporaryDir m_maps;
    TfrmMain m_main;
    TfrmCarTracker *m_last = nullptr;
};

TEST_F(MapWindowTest, FirstShowLoadsTheMapIntoAPrimaryThatRefreshesEvery100Ms)
{
    EXPECT_FALSE(TrackMapPoints.isEmpty());
    EXPECT_TRUE(MapFileName.endsWith(QLatin1String("oval.csv")));
    TfrmCarTracker *map = primary();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->RefreshInterval, 100);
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

    first->hide();
    m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
    EXPECT_EQ(extras().size(), 2);
    EXPECT_EQ(extras()[0].data(), first);
    EXPECT_TRUE(first->isVisible());
}

// The primary map shows the custom labels, an extra map the section names, placed round the circuit.
TEST_F(MapWindowTest, ExtraMapPlacesSectionNamesRoundTheCircuitAndThePrimaryItsCustomLabels)
{
    decodeTrack();
    ASSERT_GE(Track.SectionList.size(), 4);
    CustomMapLabel pits;
    pits.Caption = QStringLiteral("Pit In");
    pits.X = int(TrackMapPoints[100].X);
    pits.Y = int(TrackMapPoints[100].Y);
    primary()->definition().customLabels = {pits};
    m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
    auto *extra = qobject_cast<TfrmCarTracker *>(extras()[0].data());
    ASSERT_TRUE(extra);
    extra->resize(700, 500);
    m_main.menuItem(QStringLiteral("mnuFixMap"))->trigger();

    EXPECT_TRUE(primary()->SectionLabelControls.isEmpty());
    ASSERT_EQ(primary()->CustomLabelControls.size(), 1);
    EXPECT_EQ(primary()->CustomLabelControls[0].caption, u"Pit In");
    EXPECT_TRUE(extra->CustomLabelControls.isEmpty());

    const QList<MapLabelHandle> labels = extra->SectionLabelControls;
    ASSERT_GE(labels.size(), 3);
    const QRect canvas = extra->imgTrack()->rect();
    for (const MapLabelHandle &label : labels) {
        EXPECT_TRUE(canvas.contains(label.rect())) << label.caption.toStdString();
        // A section's name is centred on its middle point on the outline, a trap's hangs below it.
        const TSectionData &section = Track.SectionList[label.tag];
        const int end = int(section.LapDistance);
        const int middle =
            (end - int(end - section.Length * 1609.344)) / 2 + int(end - section.Length * 1609.344);
        const QPoint anchor =
            extra->TrackScreenPoints[std::clamp<qsizetype>(middle, 0, extra->TrackScreenPoints.size() - 1)];
        const QPoint centre = label.rect().center();
        const QPoint placed =
            label.kind == MapLabelHandle::Kind::Trap ? QPoint(centre.x(), label.top) : centre;
        EXPECT_LE((placed - anchor).manhattanLength(), 2) << label.caption.toStdString();
    }
    EXPECT_EQ(extra->imgTrack()->labels().size(), labels.size());
    EXPECT_TRUE(SaveScreenshot(*extra, QStringLiteral("maps_window_extra_map.png")));
}

TEST_F(MapWindowTest, ValidateTrackmapSetsBothAnswersAndACancelledBoxKeepsItsLine)
{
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
    m_dialogs.queueInput(std::nullopt);
    m_dialogs.queueInput(QStringLiteral("SFP"));
    primary()->menuItem(QStringLiteral("mnuValidateTrackmap"))->trigger();
    EXPECT_EQ(Track.ControlLine, u"SF2");
    EXPECT_EQ(Track.PitControlLine, u"SFP");
}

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
    const CustomMapLabel &bridge = map->definition().customLabels[1];
    EXPECT_EQ(bridge.FontName, u"DejaVu Sans");
    EXPECT_EQ(bridge.FontSize, 14);
    EXPECT_EQ(bridge.FontStyle, 1 | 4);
    EXPECT_EQ(bridge.FontColor, clWhite);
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

} // namespace

namespace {

// A map that cannot be loaded is reported once the first show is done: a box held open during it would
// hold back the feed's connection.
TEST(MapStartup, AMissingMapIsReportedAfterTheFirstShow)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    TfrmMain main;
    main.show();
    EXPECT_TRUE(TrackMapPoints.isEmpty());
    EXPECT_FALSE(dialogs.texts().contains(u"Error loading trackmap. Please try to reload the trackmap."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.texts().contains(u"Error loading trackmap. Please try to reload the trackmap."));
}

} // namespace
