/*
 * Drives the map window's mouse, key and custom-label handlers directly and checks the labels,
 * menu ticks, map angle and stored positions they leave behind. Dialog answers are queued in
 * m_dialogs before the command that asks for them, and the recorded questions are read afterwards.
 * The drag tests follow the order press, move, release. Where a label has to be grabbed, the
 * window is laid out with FormResize first, and the grab point comes from that layout.
 */
#include "MapWindowFixture.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapMouse.h"
#include "session/TrackSettings.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/TrackDefinitionFile.h"

#include <QDir>

namespace {

TEST_F(MapWindowTest, AddEditAndDeleteCustomLabels)
{
    TfrmCarTracker &map = *primary();
    // A reference into the map's definition, so it shows each later add, delete and edit without
    // being fetched again.
    QList<CustomMapLabel> &labels = map.definition().customLabels;
    labels = {CustomMapLabel{10, 20, QStringLiteral("A"), QStringLiteral("Serif"), 9, clRed, 1},
              CustomMapLabel{30, 40, QStringLiteral("B")}};
    // Only the count is answered here. The three label questions find nothing queued, and the
    // fifth label still ends up with its own number, 5, as its caption.
    m_dialogs.queueInput(QStringLiteral("3"));
    map.menuItem(QStringLiteral("mnuAddCustom"))->trigger();
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"Number of labels to add (2+)", "Label", "Label", "Label"}));
    QStringList titles;
    for (const ScriptedDialogs::Question &question : m_dialogs.questions())
        titles.append(question.title);
    // mid(1) skips the title of the count question. Two labels exist already, so the three new
    // ones are numbered from 3.
    EXPECT_EQ(titles.mid(1), (QStringList{"Custom Label 3", "Custom Label 4", "Custom Label 5"}));
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[4].Caption, u"5");

    // Deleting the second keeps the others as they were.
    labels.resize(3);
    // Copies rather than references, because the delete moves the third label into index 1.
    const CustomMapLabel first = labels[0];
    const CustomMapLabel third = labels[2];
    map.SelectedCustomLabel = 1;
    map.DeleteCustomLabel();
    ASSERT_EQ(labels.size(), 2);
    for (const auto &[kept, was] : {std::pair{labels[0], first}, {labels[1], third}}) {
        EXPECT_EQ(kept.Caption, was.Caption);
        EXPECT_EQ(QPoint(kept.X, kept.Y), QPoint(was.X, was.Y));
        EXPECT_EQ(kept.FontName, was.FontName);
        EXPECT_EQ(kept.FontSize, was.FontSize);
    }
    m_dialogs.clear();
    m_dialogs.queueInput(QStringLiteral("Pit in"));
    map.SelectedCustomLabel = 1;
    map.EditCustomLabel();
    // SelectedCustomLabel counts from 0 but the title counts from 1, so index 1 is asked about as
    // label 2.
    EXPECT_EQ(m_dialogs.questions()[0].title, u"Custom Label 2");
    EXPECT_EQ(labels[1].Caption, u"Pit in");
    // A label index out of range does nothing.
    map.SelectedCustomLabel = 7;
    map.EditCustomLabel();
    map.DeleteCustomLabel();
    map.mnuGPSLocationClick();
    EXPECT_EQ(labels.size(), 2);
    // The one question is still that of the edit above, so none of the three calls with index 7
    // asked anything.
    EXPECT_EQ(m_dialogs.questions().size(), 1);
}

TEST_F(MapWindowTest, KeyTableTogglesItsItemsAndIgnoresOtherKeys)
{
    TfrmCarTracker &map = *primary();
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *item;
    };
    const Case cases[] = {{Qt::Key_G, Qt::ControlModifier | Qt::AltModifier, "mnuGPSAllCars"},
                          {Qt::Key_S, Qt::ControlModifier, "mnuSideBySide"},
                          {Qt::Key_G, Qt::AltModifier, "mnuGPS"},
                          {Qt::Key_T, Qt::AltModifier, "mnuHighlightTeamCars"}};
    for (const Case &c : cases) {
        // The tick is read first and only its change is checked, so a row works whichever way its
        // item starts.
        const bool before = map.checked(QLatin1String(c.item));
        EXPECT_TRUE(map.imgWTrackKeyDown(c.key, c.modifiers)) << c.item;
        EXPECT_NE(map.checked(QLatin1String(c.item)), before) << c.item;
    }
    // The key counts as handled once its question is asked, even though the queued answer carries
    // no text.
    m_dialogs.queueInput(std::nullopt);
    EXPECT_TRUE(map.imgWTrackKeyDown(Qt::Key_H, Qt::ControlModifier));
    EXPECT_EQ(m_dialogs.texts(), QStringList{"Hide Competitor"});
    // Ctrl+Alt+X shares its modifiers with the Ctrl+Alt+G row, so that row's item is the one to
    // watch for a mistaken match.
    const bool gps = map.checked(QStringLiteral("mnuGPSAllCars"));
    EXPECT_FALSE(map.imgWTrackKeyDown(Qt::Key_X, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(map.checked(QStringLiteral("mnuGPSAllCars")), gps);
    // The keys two items share are shown in the menu but left to the key handling.
    EXPECT_TRUE(map.menuItem(QStringLiteral("mnuTelemetryThrottle"))->shortcut().isEmpty());
    EXPECT_TRUE(
        map.menuItem(QStringLiteral("mnuTelemetryThrottle"))->text().endsWith(QLatin1String("Alt+T")));
    EXPECT_EQ(map.menuItem(QStringLiteral("mnuHideCar"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
}

TEST_F(MapWindowTest, DragsTurnTheMapAndDoubleClickSnapsIt)
{
    TfrmCarTracker &map = *primary();
    // 100 goes up to 135, although 90, also a multiple of 45, is nearer. The transform has to
    // follow the setting.
    map.Settings.Angle = 100;
    map.imgTrackDblClick();
    EXPECT_EQ(map.Settings.Angle, 135);
    EXPECT_EQ(map.transform.Angle, 135);
    map.imgTrackMouseDown(QPoint(50, 50), Qt::LeftButton, Qt::ControlModifier);
    // 20 pixels to the right with Ctrl take 2 degrees off, 135 to 133, which is a tenth of a
    // degree per pixel.
    map.MouseMove(QPoint(70, 50), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(map.Settings.Angle, 133);
    map.MouseUp(QPoint(70, 50), Qt::ControlModifier);
    // A release without a press on the map moves nothing.
    const MapTransform fitted = map.transform;
    map.MouseUp(QPoint(400, 400), Qt::NoModifier);
    EXPECT_EQ(map.transform.MapOffsetX, fitted.MapOffsetX);
    // A release with Shift and Ctrl tells the position, or that there is no calibration to tell it by.
    LongitudeScale = 0;
    map.imgTrackMouseDown(QPoint(50, 50), Qt::LeftButton, {});
    map.MouseUp(QPoint(50, 50), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(m_dialogs.texts(), QStringList{"no GPS calibration"});
}

TEST_F(MapWindowTest, DraggedTimelineLabelIsStoredAndShiftReleasePutsLabelsBack)
{
    decodeTrack();
    TfrmCarTracker &map = *primary();
    map.FormResize();
    const double mapLength = TrackMapPoints.last().LapDistance;
    // Worked out from the window's own screen points and transform, so that the press lands where
    // the window expects the label.
    const QList<std::optional<QPoint>> anchors =
        TimelineAnchors(Track.TimeLines, map.TrackScreenPoints, mapLength, map.transform);
    // Anchors and Track.TimeLines share their index. A time line may have no anchor, so the first
    // one that has is taken.
    qsizetype j = 0;
    while (j < anchors.size() && !anchors[j])
        ++j;
    // Stops the test before an empty or absent anchor is dereferenced.
    ASSERT_LT(j, anchors.size());
    const QString name = Track.TimeLines[j].Name;
    const QPoint press = *anchors[j] + QPoint(3, 0);
    map.imgTrackMouseDown(press, Qt::LeftButton, {});
    map.MouseMove(press + QPoint(30, 0), {});
    map.MouseUp(press + QPoint(30, 0), {});
    const TTimeLine &moved = Track.TimeLines[j];
    // Both coordinates at 0 stand for a label without a place of its own, so one of them alone may
    // be 0.
    EXPECT_FALSE(moved.TempLocation_X == 0 && moved.TempLocation_Y == 0);
    // Opened only after the release, so the values read are those the drag left in the definition
    // file, under the time line's name.
    const IniFile definition(TrackDefinitionFileName(), IniFile::Mode::InMemory);
    EXPECT_EQ(definition.readInteger(name, QStringLiteral("TempLocation_X")), moved.TempLocation_X);
    EXPECT_EQ(definition.readInteger(name, QStringLiteral("TempLocation_Y")), moved.TempLocation_Y);

    // Press and release are at the same point, so nothing is dragged. Shift on the release is what
    // puts the label back.
    map.imgTrackMouseDown(QPoint(5, 5), Qt::LeftButton, {});
    map.MouseUp(QPoint(5, 5), Qt::ShiftModifier);
    EXPECT_EQ(Track.TimeLines[j].TempLocation_X, 0);
    EXPECT_EQ(Track.TimeLines[j].TempLocation_Y, 0);
}

TEST_F(MapWindowTest, CustomLabelDraggedKeepsItsNewPlace)
{
    TfrmCarTracker &map = *primary();
    map.definition().customLabels = {CustomMapLabel{0, 0, QStringLiteral("Turn 1")}};
    map.FormResize();
    // This list is a copy from before the drag, so the left and top used below are the old ones
    // and the 40 and 25 pixels must be added to them.
    const QList<MapLabelHandle> labels = map.imgTrack()->labels();
    int index = 0;
    while (index < labels.size() && labels[index].kind != MapLabelHandle::Kind::Custom)
        ++index;
    ASSERT_LT(index, labels.size());
    const QPoint grab = labels[index].rect().center();
    map.SelectLabel(index, grab, {});
    map.ReleaseLabel(index, grab + QPoint(40, 25));
    const CustomMapLabel &label = map.definition().customLabels[0];
    // A custom label's stored position is its centre in map coordinates, hence the half width and
    // half height before the conversion.
    const QPoint expected =
        map.transform.ScreenToMap(QPoint(labels[index].left + 40 + labels[index].width / 2,
                                         labels[index].top + 25 + labels[index].height / 2));
    EXPECT_EQ(QPoint(label.X, label.Y), expected);
}

} // namespace
