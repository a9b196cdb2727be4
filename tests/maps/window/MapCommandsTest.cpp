/*
 * Works the map window through its menu as a user would and checks what each command leaves on the
 * map, in the globals, in the main window and in the settings file. Dialog answers are queued
 * before the command is triggered, and the scripted dialogs record what was asked, so the order of
 * the queue must match the order of the prompts. Most tests use the fixture's primary map. The
 * last one builds two main windows in turn over one settings file to show that saved changes are
 * read back.
 */
#include "MapWindowFixture.h"
#include "maps/window/MapCanvas.h"
#include "session/CompetitorInfo.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>

namespace {

// Triggering a checkable item also flips its check mark before its handler runs, so calling this
// twice switches an option on and off again. The assertion for an unknown name leaves just this
// helper; the calling test goes on.
void trigger(TfrmCarTracker &map, const char *item)
{
    QAction *action = map.menuItem(QString::fromLatin1(item));
    ASSERT_TRUE(action) << item;
    action->trigger();
}

// Reads the item's own visible flag, which does not need the menu to be open. The name must exist,
// because the pointer is not checked.
bool shown(TfrmCarTracker &map, const char *item)
{
    return map.menuItem(QString::fromLatin1(item))->isVisible();
}

// The display types are switched in sequence on one map, so each step also proves that the items
// of the type before it are put away: "mnuVsP1" appears with best splits and goes again with
// telemetry.
TEST_F(MapWindowTest, DisplayTypeDecidesWhichAnalysisItemsShow)
{
    TfrmCarTracker &map = *primary();
    trigger(map, "mnuDisplayTypeDefault");
    for (const char *item :
         {"mnuHidePercent", "mnuShowSpeed", "mnuCompare2Cars", "mnuVsP1", "mnuTelemetryCar"})
        EXPECT_FALSE(shown(map, item)) << item;
    trigger(map, "mnuDisplayTypeVsBestSplits");
    for (const char *item : {"mnuHidePercent", "mnuShowSpeed", "mnuCompare2Cars", "mnuVsP1"})
        EXPECT_TRUE(shown(map, item)) << item;
    EXPECT_FALSE(shown(map, "mnuTelemetryBrake"));
    trigger(map, "mnuDisplayTypeTelemetry");
    EXPECT_FALSE(shown(map, "mnuVsP1"));
    EXPECT_TRUE(shown(map, "mnuTelemetryBrake"));
}

TEST_F(MapWindowTest, VsP1SetsTheMainWindowsSplitsReference)
{
    TfrmCarTracker &map = *primary();
    trigger(map, "mnuDisplayTypeVsBestSplits");
    trigger(map, "mnuVsP1");
    // The two references in the main window exclude each other, so both are checked after each
    // click: one must go on and the other off.
    EXPECT_TRUE(m_main.menuItem(QStringLiteral("mnuvsP1Optimal"))->isChecked());
    EXPECT_FALSE(m_main.menuItem(QStringLiteral("mnuvsOptimal"))->isChecked());
    // The main window's rebuild does not copy its reference back onto the map.
    EXPECT_TRUE(map.checked(QStringLiteral("mnuVsP1")));
    trigger(map, "mnuVsP1");
    EXPECT_TRUE(m_main.menuItem(QStringLiteral("mnuvsOptimal"))->isChecked());
    EXPECT_FALSE(m_main.menuItem(QStringLiteral("mnuvsP1Optimal"))->isChecked());
}

TEST_F(MapWindowTest, HideInactiveFollowsIntoTheMainWindowAndMarksOverdueCars)
{
    TfrmCarTracker &map = *primary();
    TCompetitorInfo overdue;
    overdue.CarNumber = QStringLiteral("12");
    overdue.Status = QStringLiteral("Active");
    overdue.Laps = 5;
    // At one tick per millisecond a lap takes 60 s, so five laps account for 300 s of the 1000 s
    // elapsed. That leaves the car long overdue.
    overdue.LapTime = 60000;
    LiveCompetitors.append(overdue);
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.ElapsedSeconds = 1000;

    // Setting the check mark does not trigger the command; it just makes the first trigger below
    // an "off" and the second an "on". The overdue car gets its bracketed status with the second.
    map.menuItem(QStringLiteral("mnuHideInactive"))->setChecked(true);
    trigger(map, "mnuHideInactive");
    EXPECT_FALSE(HideInactive);
    EXPECT_FALSE(m_main.menuItem(QStringLiteral("mnuHideInactive"))->isChecked());
    EXPECT_EQ(LiveCompetitors[0].Status, u"Active");
    trigger(map, "mnuHideInactive");
    EXPECT_TRUE(HideInactive);
    EXPECT_TRUE(m_main.menuItem(QStringLiteral("mnuHideInactive"))->isChecked());
    EXPECT_EQ(LiveCompetitors[0].Status, u"(Active)");
}

TEST_F(MapWindowTest, ColourCommandsSetTheirColoursAndACancelChangesNothing)
{
    TfrmCarTracker &map = *primary();
    // Zero marks a colour that was not set, which is how the cancelled third dialog shows up in
    // the result.
    DeltaR1Color = DeltaR2Color = DeltaR3Color = DeltaRColor = DeltaGColor = 0;
    // The empty third answer is a cancel. It must skip that one colour and still go on to the
    // fourth and fifth prompts.
    for (std::optional<qint32> answer :
         {std::optional<qint32>(1), std::optional<qint32>(2), std::optional<qint32>(),
          std::optional<qint32>(4), std::optional<qint32>(5)})
        m_dialogs.queueColor(answer);
    trigger(map, "mnuSetAllDeltaColors");
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"Delta R1", "Delta R2", "Delta R3", "Delta R", "Delta G"}));
    EXPECT_EQ(QList({DeltaR1Color, DeltaR2Color, DeltaR3Color, DeltaRColor, DeltaGColor}),
              QList({1, 2, 0, 4, 5}));

    // The post-pit colour follows the team colour only while it was the same.
    map.Settings.TeamCarColor = map.Settings.PostPitCarColor = clFuchsia;
    m_dialogs.queueColor(clRed);
    trigger(map, "mnuSetTeam");
    EXPECT_EQ(map.Settings.PostPitCarColor, clRed);
    // Parts the two colours, so the next team colour, lime, must leave the post-pit colour blue.
    map.Settings.PostPitCarColor = clBlue;
    m_dialogs.queueColor(clLime);
    trigger(map, "mnuSetTeam");
    EXPECT_EQ(map.Settings.TeamCarColor, clLime);
    EXPECT_EQ(map.Settings.PostPitCarColor, clBlue);
    // No answer is queued here, which the scripted dialog treats as a cancel, so lime stays.
    trigger(map, "mnuSetTeam");
    EXPECT_EQ(map.Settings.TeamCarColor, clLime);

    m_dialogs.queueColor(clAqua);
    trigger(map, "mnuSetLeader");
    EXPECT_EQ(map.Settings.LeaderColor, clAqua);
}

// "Alternate Tire Color" and the four qualifying colour items each ask for the colour the markers are drawn
// in; a cancelled dialog keeps it.
TEST_F(MapWindowTest, TyreAndQualifyingColourItemsAskForTheirColours_Issue161)
{
    TfrmCarTracker &map = *primary();
    // This colour is a global that outlives the window; it is put back at the end so that later
    // tests see the old value.
    const TColor tyre = AlternateTireColor;
    const struct
    {
        const char *item;
        const char *title;
        // A pointer lets one loop cover the global and the four colours kept in the map's
        // settings.
        TColor *color;
    } cases[] = {{"mnuAlternateTireColor", "Alternate Tire Color", &AlternateTireColor},
                 {"mnusetOthersColor", "Others Color", &map.Settings.NonTop6Color},
                 {"mnuSetTop6Color", "Top 6 Color", &map.Settings.Top6Color},
                 {"mnusetBumpColor", "Bump Color", &map.Settings.BumpColor},
                 {"mnuProjP1Color", "Projected P1 Color", &map.Settings.ProjP1Color}};
    for (const auto &[item, title, color] : cases) {
        *color = clBlack;
        // Forgets the questions of the item before, so the title check sees this item's prompt
        // alone.
        m_dialogs.clear();
        m_dialogs.queueColor(clAqua);
        trigger(map, item);
        EXPECT_EQ(m_dialogs.texts(), QStringList{QString::fromLatin1(title)}) << item;
        EXPECT_EQ(*color, clAqua) << item;
        // The queue is empty by now, so this second click is a cancelled dialog and must keep
        // aqua.
        trigger(map, item);
        EXPECT_EQ(*color, clAqua) << item;
    }
    AlternateTireColor = tyre;
}

// On a further map, checking "Pass Around Eligible" asks for the pass-around colour and then the outline
// width; unchecking it asks nothing.
TEST_F(MapWindowTest, PassAroundEligibleAsksForItsColourAndTheOutlineWidth_Issue161)
{
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    QAction *item = map->menuItem(QStringLiteral("mnuPassAround"));
    // Checked first because the rest of the test depends on the item being available on an added
    // map.
    ASSERT_TRUE(item->isVisible() && item->isEnabled());
    const TColor passAround = PassAroundColor;
    m_dialogs.clear();
    m_dialogs.queueColor(clBlue);
    m_dialogs.queueInput(QStringLiteral("4"));
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(m_dialogs.texts(),
              (QStringList{"Pass Around Color", "Enter thickness of outline to highlight"}));
    EXPECT_EQ(PassAroundColor, clBlue);
    EXPECT_EQ(map->Settings.EdgeWidth, 4);

    m_dialogs.clear();
    // The second click unchecks the item. No answer is queued, and the empty question list proves
    // that neither prompt came up; the width of 4 is kept.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
    EXPECT_EQ(map->Settings.EdgeWidth, 4);
    PassAroundColor = passAround;
}

TEST_F(MapWindowTest, DefaultColourRecoloursDefaultCarsAndResetEveryCar)
{
    TfrmCarTracker &map = *primary();
    DefaultCarColor = clGreen;
    // One car wears the old default colour and one has its own. A new default reaches the first
    // and leaves the red car alone, while the reset overwrites both.
    for (TColor color : {clGreen, clRed}) {
        TCompetitorInfo car;
        car.CarColor = color;
        LiveCompetitors.append(car);
    }
    m_dialogs.queueColor(clYellow);
    trigger(map, "mnuSetDefaultCar");
    EXPECT_EQ(DefaultCarColor, clYellow);
    EXPECT_EQ(LiveCompetitors[0].CarColor, clYellow);
    EXPECT_EQ(LiveCompetitors[1].CarColor, clRed);
    m_dialogs.queueColor(clWhite);
    trigger(map, "mnuResetCarColors");
    EXPECT_EQ(LiveCompetitors[0].CarColor, clWhite);
    EXPECT_EQ(LiveCompetitors[1].CarColor, clWhite);
}

TEST_F(MapWindowTest, ValuePromptsKeepTheValueOnARefusedAnswer)
{
    TfrmCarTracker &map = *primary();
    // Percentages become an alpha of up to 255. An answer of 0 is raised to 25, so the cars stay
    // faintly visible, 150 is capped at 255, and "x" keeps the 255 from the step before.
    for (const auto &[answer, alpha] : {std::pair{"0", 25}, {"150", 255}, {"x", 255}}) {
        m_dialogs.queueInput(QLatin1String(answer));
        trigger(map, "mnuCarTransparency");
        EXPECT_EQ(map.Settings.CarAlpha, alpha) << answer;
    }
    // The window differs from the cars: 0 is stored as alpha 0, yet the window stays fully opaque
    // instead of vanishing. 50 % is 127.5, stored as 128, an opacity of about 0.502. The rows
    // build on each other, since "x" must keep the 128.
    for (const auto &[answer, alpha, opacity] :
         {std::tuple{"0", 0, 1.0}, {"100", 255, 1.0}, {"50", 128, 128 / 255.0}, {"x", 128, 128 / 255.0}}) {
        m_dialogs.queueInput(QLatin1String(answer));
        trigger(map, "mnuTransparency");
        EXPECT_EQ(map.WindowAlpha, alpha) << answer;
        EXPECT_NEAR(map.windowOpacity(), opacity, 0.01) << answer;
    }
    m_dialogs.queueInput(QStringLiteral("250"));
    trigger(map, "mnuRefreshInterval");
    EXPECT_EQ(map.DisplayTimer.interval(), 250u);
    // Drops the prompt of the accepted answer, so the count at the end covers the two refusals
    // alone: a prompt and a message for each.
    m_dialogs.clear();
    // A refused answer must leave the setting, the running timer and the menu caption in step at
    // 250.
    for (const char *refused : {"-5", "x"}) {
        m_dialogs.queueInput(QLatin1String(refused));
        trigger(map, "mnuRefreshInterval");
        EXPECT_EQ(map.Settings.RefreshInterval, 250) << refused;
        EXPECT_EQ(map.DisplayTimer.interval(), 250u) << refused;
        EXPECT_EQ(map.menuItem(QStringLiteral("mnuRefreshInterval"))->text(), u"Refresh (250 ms)");
    }
    EXPECT_EQ(m_dialogs.questions().size(), 4); // each refusal is told
}

TEST_F(MapWindowTest, IntegerPromptsTakeAWholeNumberAndTellAnyOtherAnswer)
{
    TfrmCarTracker &map = *primary();
    map.Settings.GPSSize = 9;
    // Spaces around the number are accepted.
    m_dialogs.queueInput(QStringLiteral(" 12 "));
    trigger(map, "mnuGPSCarSize");
    EXPECT_EQ(map.Settings.GPSSize, 12);
    m_dialogs.queueInput(QStringLiteral("50"));
    trigger(map, "mnuCarTransparency");
    EXPECT_EQ(map.Settings.CarAlpha, 128);
    EXPECT_EQ(m_dialogs.texts(), QStringList({QStringLiteral("Enter size of GPS cars in pixels"),
                                              QStringLiteral("Car Transparency (%)")}));
    m_dialogs.clear();
    // A fraction is refused by both prompts, whether the value is a size in pixels or a
    // percentage.
    for (const char *item : {"mnuGPSCarSize", "mnuCarTransparency"}) {
        m_dialogs.queueInput(QStringLiteral("1.5"));
        trigger(map, item);
    }
    EXPECT_EQ(map.Settings.GPSSize, 12);
    EXPECT_EQ(map.Settings.CarAlpha, 128);
    const QList<ScriptedDialogs::Question> asked = m_dialogs.questions();
    // Stops the test before the list is indexed. The entries alternate between prompt and message,
    // which puts the messages at 1 and 3.
    ASSERT_EQ(asked.size(), 4);
    for (int told : {1, 3}) {
        EXPECT_EQ(asked[told].kind, ScriptedDialogs::Kind::Message);
        EXPECT_EQ(asked[told].text, u"'1.5' is not a valid integer value");
    }
}

TEST_F(MapWindowTest, CancelledCarFontStillSizesTheBoxesInTheCarFont)
{
    TfrmCarTracker &map = *primary();
    map.CarFont.setPointSize(22);
    // No font is queued, so the dialog is cancelled. The command must still bring the boxes to the
    // 22 points set directly on the map, with a height of one text line plus 5 pixels.
    trigger(map, "mnuSetCarFont");
    const int height = QFontMetrics(map.CarFont).height() + 5;
    for (QLabel *box : {map.txtCarsInPit(), map.txtAnnouncements()}) {
        EXPECT_EQ(box->font().pointSize(), 22);
        EXPECT_EQ(box->height(), height);
    }
    m_dialogs.queueFont(Dialogs::Font{QStringLiteral("Sans"), 9, true});
    trigger(map, "mnuSetCarFont");
    EXPECT_EQ(map.CarFont.pointSize(), 9);
    EXPECT_TRUE(map.CarFont.bold());
    // The font in the settings may be absent, so it is tested before it is read; a bold font is
    // stored there as style 1.
    ASSERT_TRUE(map.Settings.CarFont);
    EXPECT_EQ(map.Settings.CarFont->style, 1);
}

TEST_F(MapWindowTest, SavedPictureIsPngOnlyForALowerCaseName)
{
    TfrmCarTracker &map = *primary();
    // The first bytes tell the formats apart: a PNG file begins with 0x89 and "PNG", a bitmap with
    // "BM". Each file is read right after its save, so the test also holds where the two names
    // mean the same file.
    for (const auto &[name, magic] : {std::pair{"a.png", "\x89PNG"}, {"a.PNG", "BM"}}) {
        const QString file = m_maps.filePath(QLatin1String(name));
        m_dialogs.queueFile(file);
        trigger(map, "mnuSaveBitmap");
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(saved.readAll().startsWith(magic)) << name;
    }
}

TEST_F(MapWindowTest, BackgroundPictureIsNamedInTheSettingsAndClearedFromThem)
{
    TfrmCarTracker &map = *primary();
    const QString picture = m_maps.filePath(QStringLiteral("bg.png"));
    QImage(20, 10, QImage::Format_RGB32).save(picture);
    const QString broken = m_maps.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered text out before the map tries to load the file.
    file.close();
    // Opens the settings anew on each call, so it shows what the command has written and not a
    // value held from before.
    const auto key = [] {
        return IniFile(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory)
            .readString(QStringLiteral("TrackMap"), QStringLiteral("BackgroundImage"));
    };

    // A file that cannot be read as a picture must change neither the settings nor the map.
    m_dialogs.queueFile(broken);
    trigger(map, "mnuBackgroundImage");
    EXPECT_TRUE(key().isEmpty());
    EXPECT_TRUE(map.drawOwner().BackgroundImage.isNull());
    m_dialogs.queueFile(picture);
    trigger(map, "mnuBackgroundImage");
    EXPECT_EQ(key(), picture);
    EXPECT_EQ(map.drawOwner().BackgroundImage.size(), QSize(20, 10));
    trigger(map, "mnuClearBackgroundImage");
    // Asks for the key itself, because an empty string from the lambda could mean either a cleared
    // value or a removed key.
    EXPECT_FALSE(IniFile(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory)
                     .valueExists(QStringLiteral("TrackMap"), QStringLiteral("BackgroundImage")));
    EXPECT_TRUE(map.drawOwner().BackgroundImage.isNull());
}

} // namespace

namespace {

// The demo's settings file as a fresh program's settings: what the menu changes and "Save > Settings" writes
// is what a second program reads.
TEST(MapSettingsRoundTrip, MenuChangesReachTheNextProgramThroughTheDemoSettings)
{
    // Declared first and so destroyed last: the settings path used by both main windows depends on
    // it. In the same way the dialog scope ends before the dialogs it refers to.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    QTemporaryDir maps;
    QString error;
    ASSERT_TRUE(feedsim::writeMapFiles(feedsim::ovalTrack(), maps.path(), QStringLiteral("oval"), &error));
    const QString settingsFile = SettingsFileBase + QStringLiteral(".ini");
    // The copy fails if the target already exists, so success also shows that the test starts from
    // the demo's settings and no others.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/../../data/demo/tarvosk-analysis.ini"), settingsFile));
    {
        IniFile settings(settingsFile, IniFile::Mode::InMemory);
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("Path"), maps.path());
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                             QStringLiteral("oval.csv"));
        // The changed path and file name must be on disk before the first main window is created,
        // since that window reads them from there.
        ASSERT_TRUE(settings.flush());
    }
    // The cast gives null if the window is missing or of another type, and the callers dereference
    // the result at once.
    const auto primaryOf = [](TfrmMain &main) {
        return qobject_cast<TfrmCarTracker *>(main.programWindow(TfrmCarTracker::PrimaryKey));
    };
    {
        // The block ends this program before the next one starts, so nothing but the file and the
        // globals can carry a value over.
        TfrmMain main;
        main.show();
        TfrmCarTracker &map = *primaryOf(main);
        dialogs.queueColor(clRed);
        trigger(map, "mnuSetTrackColor");
        dialogs.queueColor(clBlue);
        trigger(map, "mnuPitColor");
        dialogs.queueInput(QStringLiteral("250"));
        trigger(map, "mnuRefreshInterval");
        // These two clicks toggle whatever the demo settings hold; the checks below expect both to
        // end up on.
        trigger(map, "mnuEnableTrackStatusFlag");
        trigger(map, "mnuCenterTrackStatusFlag");
        // Must come after all the changes, as it writes the state of that moment.
        trigger(map, "mnuSaveSettings");
    }
    const IniFile saved(settingsFile, IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readInteger(QStringLiteral("TrackMap"), QStringLiteral("TrackColor")), clRed);
    EXPECT_EQ(saved.readInteger(QStringLiteral("TrackMap"), QStringLiteral("PitColor")), clBlue);
    EXPECT_EQ(saved.readInteger(QStringLiteral("TrackMap"), QStringLiteral("RefreshInterval")), 250);
    EXPECT_TRUE(saved.readBool(QStringLiteral("frmCarTracker"), QStringLiteral("mnuEnableTrackStatusFlag")));
    // The demo's own sections are kept.
    EXPECT_EQ(saved.readString(QStringLiteral("Primary"), QStringLiteral("Port")), u"50005");
    // The pit colour is a global and would still be blue from the first program. Black makes sure
    // that the blue found below was read from the file.
    PitColor = clBlack;
    {
        TfrmMain second;
        second.show();
        TfrmCarTracker &map = *primaryOf(second);
        EXPECT_EQ(map.Settings.TrackColor, clRed);
        EXPECT_EQ(PitColor, clBlue);
        EXPECT_TRUE(map.checked(QStringLiteral("mnuEnableTrackStatusFlag")));
        EXPECT_TRUE(map.checked(QStringLiteral("mnuCenterTrackStatusFlag")));
    }
    // The loaded outlines are globals as well; emptying them keeps this track out of the tests
    // that follow.
    TrackMapPoints.clear();
    PitMapPoints.clear();
}

} // namespace
