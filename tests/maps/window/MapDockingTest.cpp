/*
 * Drives map windows through menu items, the dock manager and hand-made mouse events, then checks
 * what a user would see: docking, borders, the text boxes and the track status flag. The fixture
 * supplies the maps: primary() starts docked in the main window, while those from addMap() start
 * floating. Race data travels through globals, so a test fills LiveCompetitors, the order lists or
 * DisplaySessionInfo first and then runs a menu item or UpdateCarsInPit() to bring them onto the
 * map. Many menu items are toggles, so the number and order of triggers decides which state a
 * check sees.
 */
#include "MapWindowFixture.h"
#include "common/DataFolder.h"
#include "mainwindow/DockManager.h"
#include "maps/window/MapCanvas.h"
#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Goes through the action itself, so a checkable item flips its check just as a click would. The
// looked-up pointer is used unchecked, so the name must be one the map's menu holds.
void trigger(TfrmCarTracker &map, const char *item)
{
    map.menuItem(QString::fromLatin1(item))->trigger();
}

// The flag pictures the program ships, in the test's data folder.
void copyFlagPictures()
{
    // QFile::copy does not create folders, so the target has to exist first. DataFolder is joined
    // without a separator and therefore has to end in one.
    QDir().mkpath(DataFolder + QStringLiteral("images"));
    const QDir shipped(QStringLiteral(TT_TEST_DATA_DIR "/../../data/images"));
    // QFile::copy refuses to overwrite, so a second call leaves pictures already there as they
    // are. Its result is ignored here; a failed copy shows up later as a flag that stays hidden.
    for (const QString &name : shipped.entryList({QStringLiteral("flag_*.png")}))
        QFile::copy(shipped.filePath(name), DataFolder + QStringLiteral("images/") + name);
}

// Two cars in the pit lane and three running, one of them the safety car.
void pitLaneWithTwoCars()
{
    // The position in this table is the index the order lists below use, which holds only if
    // LiveCompetitors is empty when the function is called.
    const std::pair<const char *, const char *> cars[] = {
        {"12", "In Pit"}, {"7", "In Pit"}, {"3", "Active"}, {"4", "Active"}, {"0", "Active"}};
    for (const auto &[number, status] : cars) {
        TCompetitorInfo car;
        car.CarNumber = QLatin1String(number);
        car.Status = QLatin1String(status);
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        car.Class = number == std::string_view("0") ? QStringLiteral("Safety") : QStringLiteral("GT");
        LiveCompetitors.append(car);
    }
    // Both lists open with a placeholder slot of index -1. The pit lane then names cars 12 and 7
    // (indexes 0 and 1), the results cars 3, 4 and 0 (indexes 2 to 4).
    PitLaneOrder = {TScoreboard{QString(), -1, 0}, TScoreboard{QString(), 0, 0},
                    TScoreboard{QString(), 1, 0}};
    ResultsOrder = {TScoreboard{QString(), -1, 0}, TScoreboard{QString(), 2, 0}, TScoreboard{QString(), 3, 0},
                    TScoreboard{QString(), 4, 0}};
}

TEST_F(MapWindowTest, UndockAndDockMoveThePrimaryBetweenItsWindowAndTheMapPanel)
{
    TfrmCarTracker &map = *primary();
    auto *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    QAction *flip = m_main.menuItem(QStringLiteral("mnuFlipwithTrackMap"));
    QAction *dock = map.menuItem(QStringLiteral("mnuDockMap"));
    // The hidden window confirms the docked start; without it the first trigger below would dock
    // instead of undock.
    ASSERT_FALSE(map.isVisible());

    trigger(map, "mnuDockMap");
    EXPECT_TRUE(map.isVisible());
    // imgTrack() gives the picture in use: the window's own one while floating, the panel's
    // imgTrackmap once docked.
    EXPECT_EQ(map.imgTrack(), map.imgWTrack());
    EXPECT_EQ(dock->text(), u"Dock");
    EXPECT_TRUE(map.menuItem(QStringLiteral("mnuHideBorders"))->isVisible());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(flip->isVisible());
    // The section labels went with the picture.
    EXPECT_EQ(map.imgWTrack()->labels().size(),
              map.SectionLabelControls.size() + map.CustomLabelControls.size());

    // Changed while the map floats, so the checks on the main window's in-pit box below pass only
    // if docking carries the font and colour over.
    map.CarFont.setPointSize(17);
    PitColor = clNavy;
    trigger(map, "mnuDockMap");
    EXPECT_FALSE(map.isVisible());
    EXPECT_EQ(map.imgTrack()->objectName(), u"imgTrackmap");
    EXPECT_EQ(dock->text(), u"Undock");
    EXPECT_FALSE(map.menuItem(QStringLiteral("mnuHideBorders"))->isVisible());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(flip->isVisible());
    EXPECT_EQ(m_main.txtCarsInPit->font().pointSize(), 17);
    EXPECT_EQ(m_main.txtCarsInPit->palette().color(QPalette::Window), QColor(0, 0, 128));
    // The map keeps refreshing into the panel.
    EXPECT_TRUE(map.DisplayTimer.enabled());
}

TEST_F(MapWindowTest, UndockOnAFloatingExtraMapDoesNothingAndDockedItFloats)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    const QString caption = map->menuItem(QStringLiteral("mnuDockMap"))->text();
    trigger(*map, "mnuDockMap");
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(map->isDocked());
    EXPECT_EQ(map->menuItem(QStringLiteral("mnuDockMap"))->text(), caption);
    // Docks through the manager, because the map's own item did nothing while it floated. From
    // here the same item has a docked map to release.
    m_main.dockManager().placeFrame(*map, DockSite::Master);
    ASSERT_TRUE(map->isDocked());
    trigger(*map, "mnuDockMap");
    EXPECT_FALSE(map->isDocked());
}

TEST_F(MapWindowTest, ADockedMapBehindAnotherTabKeepsItsGeometryOnShow)
{
    TfrmCarTracker *behind = addMap();
    ASSERT_TRUE(behind);
    TfrmCarTracker *front = addMap();
    // Two distinct windows are needed: placing the same one twice would leave no tab behind
    // another.
    ASSERT_TRUE(front && front != behind);
    m_main.dockManager().placeFrame(*behind, DockSite::Master);
    // The order matters: the map placed last comes to the front and covers the first.
    m_main.dockManager().placeFrame(*front, DockSite::Master);
    QCoreApplication::processEvents();
    ASSERT_TRUE(behind->isDocked());
    // Behind the other tab the map is out of sight.
    ASSERT_TRUE(behind->visibleRegion().isEmpty());
    // Recorded only after the events ran, so that the comparison starts from a settled layout.
    const QRect geometry = behind->geometry();
    const QSize picture = behind->imgWTrack()->size();

    // The main window shown again shows its docked maps: the one behind stays where it is.
    m_main.hide();
    m_main.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(behind->geometry(), geometry);
    EXPECT_EQ(behind->imgWTrack()->size(), picture);
    EXPECT_TRUE(behind->visibleRegion().isEmpty());
    EXPECT_FALSE(front->visibleRegion().isEmpty());
}

TEST_F(MapWindowTest, ClosingAMapStopsItsRefreshUntilItIsLaidOutAgain)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map && map->DisplayTimer.enabled());
    // Closing hides the map but does not delete it, so the pointer stays usable below.
    map->close();
    EXPECT_FALSE(map->isVisible());
    EXPECT_FALSE(map->DisplayTimer.enabled());
    // A layout pass alone restarts the refresh; the window is not shown again first.
    map->FormResize();
    EXPECT_TRUE(map->DisplayTimer.enabled());
}

TEST_F(MapWindowTest, HideBordersTakesTheBorderOffFloatingAndDocked)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    trigger(*map, "mnuHideBorders");
    EXPECT_TRUE(map->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Qt hides a window when its flags change, so this check makes sure the map was shown again
    // afterwards.
    EXPECT_TRUE(map->isVisible());
    trigger(*map, "mnuHideBorders");
    EXPECT_FALSE(map->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Dropped on the main window's pages with "Hide Borders" checked: no title bar.
    map->menuItem(QStringLiteral("mnuHideBorders"))->setChecked(true);
    // Docking has to be enabled for the drop to be accepted. setChecked() emits toggled() but not
    // triggered(), unlike the trigger() calls in this test.
    m_main.menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false);
    ASSERT_TRUE(m_main.dockManager().dropOnSite(*map, DockSite::Master));
    EXPECT_FALSE(map->captionShown());
    trigger(*map, "mnuHideBorders");
    EXPECT_TRUE(map->captionShown());
    // Floated by "Undock All", the window's own items come back.
    map->menuItem(QStringLiteral("mnuStayOnTop"))->setVisible(false);
    // The item was hidden by hand just before, so its return can only come from the undocking.
    m_main.dockManager().undockAll({map});
    EXPECT_TRUE(map->menuItem(QStringLiteral("mnuStayOnTop"))->isVisible());
}

TEST_F(MapWindowTest, InPitBoxListsThePitLaneAndTheAnnouncementShowsOnlyWithADisplayType)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    pitLaneWithTwoCars();
    m_main.txtAnnouncements->setText(QStringLiteral("Safety car in this lap"));
    map->UpdateCarsInPit();
    // The order list gives 12 before 7. Of the three running cars, 3 and 4 are counted and car 0
    // is left out for its class "Safety", hence 2.
    EXPECT_EQ(map->txtCarsInPit()->text(), u"IN PIT: 12,7 [2 cars on track]");
    EXPECT_TRUE(map->txtAnnouncements()->isVisible());
    EXPECT_EQ(map->txtAnnouncements()->text(), u"Safety car in this lap");

    m_main.menuItem(QStringLiteral("mnuBestSplitsMap"))->trigger();
    auto *splits = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("BestSplits")));
    ASSERT_TRUE(splits);
    // isVisible() is false for every child of a hidden window, so without this the check on the
    // announcement would prove nothing.
    splits->show();
    splits->UpdateCarsInPit();
    EXPECT_EQ(splits->txtCarsInPit()->text(), u"IN PIT: 12,7 [2 cars on track]");
    EXPECT_FALSE(splits->txtAnnouncements()->isVisible());
}

TEST_F(MapWindowTest, DoubleClickOnTheInPitBoxCopiesItsText)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    map->show();
    pitLaneWithTwoCars();
    map->UpdateCarsInPit();
    // Emptied first, so that text left by an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    QLabel *box = map->txtCarsInPit();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns, so the clipboard can be read straight away.
    QCoreApplication::sendEvent(box, &click);
    EXPECT_EQ(QApplication::clipboard()->text(), u"IN PIT: 12,7 [2 cars on track]");
}

TEST_F(MapWindowTest, LappedCarsBoxSitsAboveTheInPitBoxInTheSlowColourAndStaysHidden)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    map->show();
    QLabel *lapped = map->txtLappedCars();
    ASSERT_TRUE(lapped);
    EXPECT_EQ(lapped->text(), u"LAPPED:");
    EXPECT_FALSE(lapped->isVisible());

    // Colour and font are set before the trigger because the menu item is what applies them to the
    // box.
    map->Settings.SlowColor = clRed;
    map->CarFont.setPointSize(20);
    trigger(*map, "mnuSetCarFont");
    EXPECT_EQ(lapped->font().pointSize(), 20);
    EXPECT_EQ(lapped->palette().color(QPalette::Window), QColor(Qt::red));
    // The height limit follows the font: one line of text plus 5 pixels.
    EXPECT_EQ(lapped->maximumHeight(), QFontMetrics(map->CarFont).height() + 5);
    EXPECT_FALSE(lapped->isVisible());

    // Shown, it takes the top line and the in-pit box the one below.
    lapped->show();
    // The layout gives the newly shown box its place only when events run; before that the
    // geometries would be stale.
    QCoreApplication::processEvents();
    EXPECT_LT(lapped->geometry().bottom(), map->txtCarsInPit()->geometry().top());
}

TEST_F(MapWindowTest, FlagPictureFollowsTheTrackStatusAndStaysCentred)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    QLabel *flag = map->imgFlag();
    DisplaySessionInfo.TrackStatus = QStringLiteral("Y");
    trigger(*map, "mnuEnableTrackStatusFlag");
    // No picture in the data folder: no flag.
    EXPECT_FALSE(flag->isVisible());

    copyFlagPictures();
    // The item is still checked from the first try, so this switches it off and the next line
    // switches it on again, now with pictures to load.
    trigger(*map, "mnuEnableTrackStatusFlag");
    trigger(*map, "mnuEnableTrackStatusFlag");
    ASSERT_TRUE(flag->isVisible());
    const QImage yellow(DataFolder + QStringLiteral("images/flag_yellow.png"));
    // QImage equality also depends on the format, so the shown picture is converted to that of the
    // file before comparing.
    EXPECT_EQ(flag->pixmap().toImage().convertToFormat(yellow.format()), yellow);
    EXPECT_EQ(flag->pos(), QPoint(3, 114));

    // Dragged, the flag keeps its place in the window's settings.
    const auto send = [flag](QEvent::Type type, QPoint point) {
        QMouseEvent event(type, QPointF(point), flag->mapToGlobal(QPointF(point)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(flag, &event);
    };
    // The pointer travels from (5,5) to (25,15), which is (20,10), and the flag goes from (3,114)
    // to (23,124).
    send(QEvent::MouseButtonPress, QPoint(5, 5));
    send(QEvent::MouseMove, QPoint(25, 15));
    send(QEvent::MouseButtonRelease, QPoint(25, 15));
    EXPECT_EQ(flag->pos(), QPoint(23, 124));
    trigger(*map, "mnuSaveSettings");
    // Opened after the save, so the values come from the settings file and not from the map's
    // memory. The section is the map's own key.
    const IniFile saved(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readInteger(map->key(), QStringLiteral("FlagLeft")), 23);
    EXPECT_EQ(saved.readInteger(map->key(), QStringLiteral("FlagTop")), 124);

    trigger(*map, "mnuCenterTrackStatusFlag");
    // Resized after centring was chosen, so the flag must be centred again for the new size,
    // measured on its parent picture and not on the window.
    map->resize(map->width() + 200, map->height() + 100);
    QCoreApplication::processEvents();
    const QWidget *image = flag->parentWidget();
    EXPECT_EQ(flag->pos(),
              QPoint((image->width() - flag->width()) / 2, (image->height() - flag->height()) / 2));

    trigger(*map, "mnuEnableTrackStatusFlag");
    EXPECT_FALSE(flag->isVisible());
}

// The handle at the top left drags the flag by the pointer's travel, only with the left button and only while
// the flag is shown.
TEST_F(MapWindowTest, TheFlagHandleDragsTheFlagByThePointersTravel)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    copyFlagPictures();
    DisplaySessionInfo.TrackStatus = QStringLiteral("G");
    trigger(*map, "mnuEnableTrackStatusFlag");
    QLabel *flag = map->imgFlag();
    QWidget *handle = map->imgFlag2();
    ASSERT_TRUE(flag->isVisible());
    EXPECT_EQ(handle->geometry(), QRect(6, 3, 105, 105));
    EXPECT_EQ(handle->parentWidget(), flag->parentWidget());
    // Presses at the first point, moves through the rest and releases at the last. A path of two
    // points therefore gives a single move.
    const auto drag = [handle](Qt::MouseButton button, const QList<QPoint> &path) {
        const auto send = [&](QEvent::Type type, QPoint point) {
            QMouseEvent event(type, QPointF(point), handle->mapToGlobal(QPointF(point)), button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, path.front());
        for (const QPoint &point : path.mid(1))
            send(QEvent::MouseMove, point);
        send(QEvent::MouseButtonRelease, path.back());
    };
    const QPoint start = flag->pos();
    // Travel counts from the press: (40,30) less (10,10) is (30,20). Adding up each move's
    // distance from the press would give (50,30) instead.
    drag(Qt::LeftButton, {{10, 10}, {30, 20}, {40, 30}});
    EXPECT_EQ(flag->pos(), start + QPoint(30, 20));
    EXPECT_EQ(map->Settings.FlagPosition, start + QPoint(30, 20));

    drag(Qt::RightButton, {{10, 10}, {50, 50}});
    EXPECT_EQ(flag->pos(), start + QPoint(30, 20));
    // Second trigger of the toggle, so the flag is hidden. Its position can still be read, which
    // lets the last check show that the drag had no effect.
    trigger(*map, "mnuEnableTrackStatusFlag");
    ASSERT_TRUE(flag->isHidden());
    drag(Qt::LeftButton, {{10, 10}, {50, 50}});
    EXPECT_EQ(flag->pos(), start + QPoint(30, 20));
}

// The primary with its in-pit box and flag, docked in the main window and then in its own window.
TEST_F(MapWindowTest, ScreenshotsOfThePrimaryDockedAndFloating)
{
    TfrmCarTracker &map = *primary();
    // The panel's picture shows once the queued show of its layout ran.
    QCoreApplication::processEvents();
    copyFlagPictures();
    pitLaneWithTwoCars();
    DisplaySessionInfo.TrackStatus = QStringLiteral("G");
    trigger(map, "mnuEnableTrackStatusFlag");
    EXPECT_EQ(map.imgFlag()->parentWidget()->objectName(), u"imgTrackmap");
    // isVisibleTo() asks whether the flag would show if the main window did, so the check does not
    // depend on that window being on screen.
    EXPECT_TRUE(map.imgFlag()->isVisibleTo(&m_main));
    EXPECT_TRUE(SaveScreenshot(m_main, QStringLiteral("maps_window_primary_docked.png")));

    // Undocks the primary, and the flag has to change parents from the panel's picture to the
    // window's own.
    trigger(map, "mnuDockMap");
    map.UpdateCarsInPit();
    EXPECT_EQ(map.txtCarsInPit()->text(), u"IN PIT: 12,7 [2 cars on track]");
    EXPECT_EQ(map.imgFlag()->parentWidget(), map.imgWTrack());
    EXPECT_TRUE(map.imgFlag()->isVisible());
    EXPECT_FALSE(map.imgWTrack()->image().isNull());
    EXPECT_TRUE(SaveScreenshot(map, QStringLiteral("maps_window_primary_floating.png")));
}

} // namespace
