/*
 * Checks loading a map from files: an outline, a pit lane file with _Pit in its name and an .ini
 * definition, found beside each other by their common name. LoadMapFile fills the global point
 * lists, the map file name and the track, or leaves the held map alone when one of the files
 * cannot be read. The tests write small files to a temporary folder and compare the globals
 * afterwards.
 */
#include "setup/trackdef/MapLoad.h"

#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapPoints.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each point n has X equal to x + n, so an offset tells which file a loaded point came from.
QByteArray outlineLines(int count, int x = 0)
{
    QByteArray lines;
    for (int n = 0; n < count; ++n)
        lines += "p," + QByteArray::number(n) + "," + QByteArray::number(x + n) + ",0\n";
    return lines;
}

class MapLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        Track = TTrackData{};
        MapsFolder = m_folder.path();
        TrackMapPoints.clear();
        PitMapPoints.clear();
    }
    void TearDown() override
    {
        TrackMapPoints.clear();
        PitMapPoints.clear();
        ResetModelGlobals();
    }
    // Returns the full path, the form in which LoadMapFile takes a file and MapFileName holds it.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        WriteFileBytes(m_folder.filePath(name), bytes);
        return m_folder.filePath(name);
    }

    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    MapWindowDefinition m_window;
};

TEST_F(MapLoad, APitLaneFileLoadsItsMapWithPitLaneAndDefinition)
{
    const QString outline = write(QStringLiteral("oval.csv"), outlineLines(4021));
    write(QStringLiteral("oval_Pit.csv"), outlineLines(4021, 5000));
    write(QStringLiteral("oval.ini"),
          "[Track]\nName=Oval\nSections=1\n[Sections]\nSection_0=S1\n[S1]\nType=S\n"
          "[GPS]\nSF_Latitude=45\n");
    // The pit lane file is the one chosen, yet the outline beside it becomes the map's file name.
    // The X of 5000 shows that the pit lane came from its own file.
    ASSERT_EQ(LoadMapFile(m_folder.filePath(QStringLiteral("oval_Pit.csv")), m_window),
              MapLoadResult::Loaded);
    EXPECT_EQ(MapFileName, outline);
    ASSERT_EQ(TrackMapPoints.size(), 4021);
    EXPECT_EQ(PitMapPoints[0].X, 5000);
    EXPECT_EQ(Track.TrackName, QStringLiteral("Oval"));
    // The feed's next track and timeline messages rebuild the track.
    EXPECT_TRUE(Track.SectionList.isEmpty());
    EXPECT_EQ(Track.LastTrackMessage, QStringLiteral("X"));
    // One point per metre: the length comes from the count.
    EXPECT_DOUBLE_EQ(Track.TrackLength, 2.4985);
}

TEST_F(MapLoad, ABrokenFileKeepsTheMapHeld)
{
    const QString outline = write(QStringLiteral("good.csv"), outlineLines(4));
    ASSERT_EQ(LoadMapFile(outline, m_window), MapLoadResult::Loaded);

    // The outlines of these two maps are readable and have 7 points, while the pit lane or the
    // definition is not. If the outline were stored before its companions are read, 7 points would
    // be found below instead of 4.
    const QString brokenPit = write(QStringLiteral("bad.csv"), outlineLines(7));
    write(QStringLiteral("bad_Pit.csv"), "p,1,x,0\n");
    const QString brokenDefinition = write(QStringLiteral("ini.csv"), outlineLines(7));
    write(QStringLiteral("ini.ini"), "[Track]\nSections=5000\n");
    for (const QString &chosen :
         {write(QStringLiteral("broken.csv"), "p,1,2\n"), brokenPit, brokenDefinition}) {
        EXPECT_EQ(LoadMapFile(chosen, m_window), MapLoadResult::Failed) << chosen.toStdString();
        EXPECT_EQ(MapFileName, outline);
        EXPECT_EQ(TrackMapPoints.size(), 4);
        // The held map has no pit lane file, and its pit lane still has as many points as the
        // outline.
        EXPECT_EQ(PitMapPoints.size(), 4);
    }
    // Each of the three failures is reported once.
    EXPECT_EQ(m_dialogs.questions().size(), 3);
    // A file that does not exist has a result of its own, apart from one that cannot be read.
    EXPECT_EQ(LoadMapFile(m_folder.filePath(QStringLiteral("gone.csv")), m_window), MapLoadResult::Missing);
}

} // namespace
