/*
 * Runs the map window's commands for tracks, cars and map files through their menu items and
 * checks the session data and files they change. Answers are queued in m_dialogs first, in the
 * order the command will ask, and trigger then fires the item by name. The results are read from
 * globals such as Track, LiveCompetitors and MapFileName as well as from the window. For loading,
 * MapLoadTest builds zip archives in a folder of its own and follows them from the file dialog to
 * the unpacked outline and the points of each map.
 */
#include "MapWindowFixture.h"
#include "common/ZipArchive.h"
#include "maps/window/HideCarAnswer.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "setup/trackdef/MapOutlineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The assertion names an unknown item and keeps a null action from being used. It leaves only this
// helper, so the calling test goes on.
void trigger(TfrmCarTracker &map, const char *item)
{
    QAction *action = map.menuItem(QString::fromLatin1(item));
    ASSERT_TRUE(action) << item;
    action->trigger();
}

TEST(HideCarAnswer, NumbersByBlanksAndCommasAndTheStatusOnceHidden)
{
    EXPECT_EQ(HideCarNumbers(QStringLiteral("12 7,23")), (QStringList{"12", "7", "23"}));
    // Empty pieces between separators are dropped, so stray commas and blanks do not become cars
    // without a number.
    EXPECT_EQ(HideCarNumbers(QStringLiteral(" ,12,, ")), QStringList{"12"});
    EXPECT_EQ(HiddenStatus(QStringLiteral("Active")), u"(Active)");
    EXPECT_EQ(HiddenStatus(QStringLiteral("In Pit")), u"(In Pit)");
    // A status already in parentheses gives nothing, so a hidden car is never wrapped twice.
    // Finished gives nothing either.
    EXPECT_EQ(HiddenStatus(QStringLiteral("(Active)")), std::nullopt);
    EXPECT_EQ(HiddenStatus(QStringLiteral("Finished")), std::nullopt);
}

TEST_F(MapWindowTest, CircleTrackAsksTheLengthOfATrackWithoutOne)
{
    TfrmCarTracker &map = *primary();
    // The length of 0 is what makes the command ask. With Metric set the answer is taken as km:
    // 4.02336 / 1.609344 = 2.5 miles, the unit TrackLength is kept in.
    Track.TrackLength = 0;
    DisplaySessionInfo.Metric = true;
    m_dialogs.queueInput(QStringLiteral("4.02336"));
    // The direction item may be visible only while the circle track is ticked.
    EXPECT_FALSE(map.menuItem(QStringLiteral("mnuCounterClockwise"))->isVisible() &&
                 !map.checked(QStringLiteral("mnuCircleTrack")));
    trigger(map, "mnuCircleTrack");
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions()[0].title, u"Track length in miles");
    EXPECT_EQ(m_dialogs.questions()[0].text, u"Track length in km");
    EXPECT_DOUBLE_EQ(Track.TrackLength, 2.5);
    // The circle has one point for each full metre: 4023.36 metres give 4023 points.
    EXPECT_EQ(CircleTrackPoints.size(), 4023);
    EXPECT_EQ(map.outline().size(), 4023);
    EXPECT_TRUE(map.menuItem(QStringLiteral("mnuCounterClockwise"))->isVisible());
    // With a length the circle is built again without a question.
    trigger(map, "mnuCircleTrack");
    EXPECT_EQ(m_dialogs.questions().size(), 1);
    // The second trigger switched the circle off, so the direction item disappears and the outline
    // is that of the loaded map again.
    EXPECT_FALSE(map.menuItem(QStringLiteral("mnuCounterClockwise"))->isVisible());
    EXPECT_EQ(map.outline().size(), TrackMapPoints.size());
}

// A map hidden while the primary loaded another file takes that file's offsets when shown again, and leaves
// the track the feed has defined as it is.
TEST_F(MapWindowTest, AMapShownAgainTakesTheMapFileLoadedMeanwhile)
{
    TfrmCarTracker *extra = addMap();
    ASSERT_TRUE(extra);
    // Shown once before it is hidden, so the extra map has already been through a first showing
    // when the file changes.
    extra->show();
    extra->hide();
    const QDir maps(m_maps.path());
    ASSERT_TRUE(
        QFile::copy(maps.filePath(QStringLiteral("oval.csv")), maps.filePath(QStringLiteral("second.csv"))));
    ASSERT_TRUE(
        QFile::copy(maps.filePath(QStringLiteral("oval.ini")), maps.filePath(QStringLiteral("second.ini"))));
    {
        IniFile second(maps.filePath(QStringLiteral("second.ini")), IniFile::Mode::InMemory);
        // The copy would otherwise carry the same offsets as oval.ini, and the new file could not
        // be told from the old one.
        second.writeInteger(QStringLiteral("Track"), QStringLiteral("X"), 17);
        second.writeInteger(QStringLiteral("Track"), QStringLiteral("Y"), 23);
        // Puts the two values on disk, which has to happen before LoadMapFile reads the
        // definition.
        ASSERT_TRUE(second.flush());
    }
    ASSERT_EQ(primary()->LoadMapFile(maps.filePath(QStringLiteral("second.csv"))), MapLoadResult::Loaded);
    decodeTrack();
    const qsizetype sections = Track.SectionList.size();
    // Without any sections the comparison at the end would prove nothing.
    ASSERT_GT(sections, 0);
    // The hidden map has not followed the primary yet. The change comes with show() below.
    EXPECT_NE(extra->definition().x, 17);

    extra->show();
    EXPECT_EQ(extra->definition().x, 17);
    EXPECT_EQ(extra->definition().y, 23);
    EXPECT_EQ(Track.SectionList.size(), sections);
}

TEST_F(MapWindowTest, SetSfAsksBothLinesAndShowsThemOnTheItem)
{
    TfrmCarTracker &map = *primary();
    const QString definition = QDir(m_maps.path()).filePath(QStringLiteral("oval.ini"));
    // Removed first, so that the file's existence at the end shows that the command wrote it.
    QFile::remove(definition);
    m_dialogs.queueInput(QStringLiteral("SF"));
    m_dialogs.queueInput(QStringLiteral("SFP"));
    trigger(map, "mnuSetSF");
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"S/F Line", "Pit S/F Line"}));
    EXPECT_EQ(map.menuItem(QStringLiteral("mnuSetSF"))->text(), u"Set SF (SF/SFP)");
    EXPECT_TRUE(QFileInfo::exists(definition));
}

TEST_F(MapWindowTest, HideCarHidesEachCarInTurnAndBringsAHiddenOneBack)
{
    TfrmCarTracker &map = *primary();
    // Car 7 has its status in capitals, to show that hiding matches it whatever the case and keeps
    // the spelling inside the parentheses.
    for (const auto &[number, status] : {std::pair{"12", "Active"}, {"7", "IN PIT"}})
        LiveCompetitors[FindCompetitor(QLatin1String(number), -1, true)].Status = QLatin1String(status);
    m_dialogs.queueInput(QStringLiteral("12 7,23"));
    trigger(map, "mnuHideCar");
    EXPECT_EQ(LiveCompetitors[FindCompetitor(QStringLiteral("12"))].Status, u"(Active)");
    EXPECT_EQ(LiveCompetitors[FindCompetitor(QStringLiteral("7"))].Status, u"(IN PIT)");
    // Car 23 was given no status here, yet hiding it leaves it registered as a hidden car in the
    // pit. The index is checked first because a negative one must not be used on the list.
    ASSERT_GE(FindCompetitor(QStringLiteral("23")), 0);
    EXPECT_EQ(LiveCompetitors[FindCompetitor(QStringLiteral("23"))].Status, u"(IN PIT)");

    m_dialogs.clear();
    m_dialogs.queueInput(QStringLiteral("12"));
    // A second answer is needed because car 12 is hidden by now: the command then asks for its new
    // status and offers the old one without parentheses.
    m_dialogs.queueInput(QStringLiteral("Active"));
    trigger(map, "mnuHideCar");
    ASSERT_EQ(m_dialogs.questions().size(), 2);
    EXPECT_EQ(m_dialogs.questions()[1].text, u"Change Car Satus ((Active))");
    EXPECT_EQ(m_dialogs.questions()[1].defaultText, u"Active");
    EXPECT_EQ(LiveCompetitors[FindCompetitor(QStringLiteral("12"))].Status, u"Active");
}

TEST_F(MapWindowTest, HighlightCarMakesTheFirstAnsweredCarTheTeamCar)
{
    TfrmCarTracker &map = *primary();
    m_dialogs.queueInput(QStringLiteral("12, 7"));
    trigger(map, "mnuHighlightCar");
    // The blank after the comma is dropped before the list is stored. The first number also
    // becomes the team car and is found among the competitors.
    EXPECT_EQ(FollowedCars, u"12,7");
    EXPECT_EQ(TeamCar.CarNumber, u"12");
    EXPECT_GE(FindCompetitor(QStringLiteral("12")), 0);
}

TEST_F(MapWindowTest, CompareCommandsAskTheirCarsAndLaps)
{
    TfrmCarTracker &map = *primary();
    trigger(map, "mnuDisplayTypeVsBestLap");
    m_dialogs.queueInput(QStringLiteral("12"));
    m_dialogs.queueInput(QStringLiteral("7"));
    trigger(map, "mnuCompare2Cars");
    EXPECT_EQ(map.Settings.RegNr1, u"12");
    EXPECT_EQ(map.Settings.RegNr2, u"7");
    EXPECT_EQ(map.menuItem(QStringLiteral("mnuCompare2Cars"))->text(), u"Compare 2 Cars [12 vs 7]");
    EXPECT_TRUE(map.DisplayTimer.enabled());

    m_dialogs.clear();
    // The answers go car, lap, car, lap. Lap codes are tidied before they are kept: bl becomes BL,
    // and the blanks around 5 go.
    for (const char *answer : {"12", "bl", "7", " 5 "})
        m_dialogs.queueInput(QLatin1String(answer));
    trigger(map, "mnuCompare2Laps");
    EXPECT_TRUE(map.checked(QStringLiteral("mnuCompare2Laps")));
    EXPECT_EQ(map.LapCode1, u"BL");
    EXPECT_EQ(map.LapCode2, u"5");
    EXPECT_EQ(m_dialogs.questions().size(), 4);

    // A blank first car asks nothing more and leaves the display type.
    m_dialogs.clear();
    m_dialogs.queueInput(QString());
    trigger(map, "mnuCompare2Laps");
    EXPECT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_FALSE(map.checked(QStringLiteral("mnuCompare2Laps")));
}

// Adds a second temporary folder to the window fixture, so that archives are unpacked apart from
// the maps folder their contents are copied from.
class MapLoadTest : public MapWindowTest
{
protected:
    // An archive of the given entries, each holding the bytes of a file of the maps folder or a text.
    QString zip(const QString &name, const QList<std::pair<QString, QByteArray>> &entries)
    {
        const QString path = m_archives.filePath(name);
        ZipArchive archive(path);
        for (const auto &[entry, bytes] : entries)
            EXPECT_TRUE(archive.addData(bytes, entry));
        // A zip keeps its directory at the end, so the archive has to be closed before its path is
        // of use. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(archive.close()) << archive.errorString().toStdString();
        return path;
    }
    // Returns no bytes when the file cannot be opened, so such a failure only shows later, when
    // the archive is loaded.
    QByteArray mapFile(const char *name) const
    {
        QFile file(QDir(m_maps.path()).filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_archives;
};

TEST_F(MapLoadTest, ZipIsUnpackedBesideItAndItsOutlineLoadedIntoTheExtraMapAndThePrimary)
{
    const QString archive =
        zip(QStringLiteral("track.zip"), {{QStringLiteral("oval.csv"), mapFile("oval.csv")},
                                          {QStringLiteral("oval.ini"), mapFile("oval.ini")}});
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    // Emptied so that the points counted below can only come from the load.
    TrackMapPoints.clear();
    m_dialogs.queueFile(archive);
    trigger(*map, "mnuLoadMap");
    const QString unpacked = m_archives.filePath(QStringLiteral("oval.csv"));
    EXPECT_TRUE(QFileInfo::exists(unpacked));
    // Compared as QFileInfo, so two spellings of the path to one file count as equal.
    EXPECT_EQ(QFileInfo(MapFileName), QFileInfo(unpacked));
    EXPECT_EQ(TrackMapPoints.size(), ReadMapOutline(unpacked).outline.size());
    // The load was started from the extra map, but the primary must have its screen points rebuilt
    // as well.
    EXPECT_EQ(primary()->TrackScreenPoints.size(), TrackMapPoints.size());
    EXPECT_EQ(map->TrackScreenPoints.size(), TrackMapPoints.size());
    // Read after the load to show that the command itself saved the choice, with name and folder
    // in separate keys.
    const IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(settings.readString(QStringLiteral("TrackMap"), QStringLiteral("filename")), u"oval.csv");
    EXPECT_EQ(QFileInfo(settings.readString(QStringLiteral("TrackMap"), QStringLiteral("Path"))),
              QFileInfo(m_archives.path()));
}

TEST_F(MapLoadTest, ZipWithoutAnOutlineAsksAgainAndOneLeavingItsFolderIsRefused)
{
    TfrmCarTracker &map = *primary();
    const QString empty = zip(QStringLiteral("empty.zip"), {{QStringLiteral("readme.txt"), "no map"}});
    m_dialogs.queueFile(empty);
    // Ends the second file question without a file. The command would ask again after an archive
    // without an outline, and this lets it finish with the old map file name kept.
    m_dialogs.queueFile(std::nullopt);
    const QString before = MapFileName;
    trigger(map, "mnuLoadMap");
    EXPECT_EQ(m_dialogs.questions().size(), 2);
    EXPECT_EQ(MapFileName, before);

    m_dialogs.clear();
    // The archive sits one folder down, so that ../x.csv would land in m_archives, where the test
    // can look for it. Neither that place nor the archive's own folder may receive the file.
    QDir(m_archives.path()).mkdir(QStringLiteral("inner"));
    const QString escaping =
        zip(QStringLiteral("inner/escape.zip"), {{QStringLiteral("../x.csv"), mapFile("oval.csv")}});
    m_dialogs.queueFile(escaping);
    trigger(map, "mnuLoadMap");
    EXPECT_FALSE(QFileInfo::exists(m_archives.filePath(QStringLiteral("x.csv"))));
    EXPECT_FALSE(QFileInfo::exists(m_archives.filePath(QStringLiteral("inner/x.csv"))));
    const QStringList texts = m_dialogs.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_TRUE(texts.last().endsWith(QLatin1String(", failed."))) << texts.last().toStdString();
    // Unlike the cancelled question above, a failed load clears the map file name and does not
    // return to the earlier one.
    EXPECT_TRUE(MapFileName.isEmpty());
}

TEST_F(MapLoadTest, AnUnreadableOutlineIsTriedTwiceThenForgotten)
{
    TfrmCarTracker &map = *primary();
    const QString broken = m_archives.filePath(QStringLiteral("broken.csv"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this,is,not\nan,outline\n");
    // Closed before the load so that the text is on disk when the outline is read.
    file.close();
    m_dialogs.queueFile(broken);
    trigger(map, "mnuLoadMap");
    const QStringList texts = m_dialogs.texts();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Could not get map file:") + broken + QStringLiteral(", retrying.")));
    // The first failure announces a retry and the second ends the attempt, so the message with
    // failed comes last.
    EXPECT_EQ(texts.last(), QStringLiteral("Could not get map file:") + broken + QStringLiteral(", failed."));
    EXPECT_TRUE(MapFileName.isEmpty());
}

} // namespace

namespace {

// A small committed outline and its track definition, zipped here, loaded through "Load Map" into an extra
// map and printed: what the window holds is what the files say.
TEST_F(MapLoadTest, CommittedOutlineLoadsFromItsArchiveAndPrints)
{
    const QDir data(QStringLiteral(TT_TEST_DATA_DIR "/maps"));
    QFile outline(data.filePath(QStringLiteral("square.csv")));
    ASSERT_TRUE(outline.open(QIODevice::ReadOnly));
    const QByteArray outlineBytes = outline.readAll();
    QFile definitionFile(data.filePath(QStringLiteral("square.ini")));
    ASSERT_TRUE(definitionFile.open(QIODevice::ReadOnly));
    const QByteArray definitionBytes = definitionFile.readAll();
    // One point is expected for each line, so the outline must have no heading line and must end
    // its last line with a newline.
    const qsizetype points = outlineBytes.count('\n');
    // The expected values come from the committed definition itself and not from the copy unpacked
    // out of the archive.
    const IniFile definition(data.filePath(QStringLiteral("square.ini")), IniFile::Mode::InMemory);

    const QString archive =
        zip(QStringLiteral("square.zip"),
            {{QStringLiteral("square.csv"), outlineBytes}, {QStringLiteral("square.ini"), definitionBytes}});
    TfrmCarTracker *map = addMap();
    ASSERT_TRUE(map);
    m_dialogs.queueFile(archive);
    trigger(*map, "mnuLoadMap");
    EXPECT_EQ(TrackMapPoints.size(), points);
    EXPECT_EQ(map->TrackScreenPoints.size(), points);
    EXPECT_DOUBLE_EQ(Track.TrackLength,
                     definition.readFloat(QStringLiteral("Track"), QStringLiteral("Length")));
    // Taken from the primary although the extra map did the loading, so the labels are shown to
    // reach both.
    const QList<CustomMapLabel> &labels = primary()->definition().customLabels;
    // The counts must agree before the loop, which reads one section per label, numbered from 0.
    ASSERT_EQ(labels.size(), definition.readInteger(QStringLiteral("CustomLabels"), QStringLiteral("Count")));
    for (int n = 0; n < labels.size(); ++n) {
        const QString section = QStringLiteral("CustomLabel_%1").arg(n);
        EXPECT_EQ(labels[n].X, definition.readInteger(section, QStringLiteral("X")));
        EXPECT_EQ(labels[n].Y, definition.readInteger(section, QStringLiteral("Y")));
        EXPECT_EQ(labels[n].Caption, definition.readString(section, QStringLiteral("Caption")));
    }

    const QString pdf = m_archives.filePath(QStringLiteral("square.pdf"));
    // Queued without a paper size or orientation, since only the success of the print and a file
    // with some content are checked.
    m_dialogs.queuePrinter(PrintToPdfFile(pdf));
    EXPECT_TRUE(map->PrintMapPage());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

} // namespace
