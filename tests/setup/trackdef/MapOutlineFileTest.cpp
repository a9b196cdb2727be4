/*
 * Writes small outline, pit-lane and archive files into a temporary folder, then checks which file
 * ResolveMapFileName settles on and which points ReadMapOutline gets out of it. The two steps are
 * tested apart: resolving turns a user's choice (file, folder, archive or nothing) into a file
 * name, and reading turns a file name into outline and pit points or an error text. Expected
 * values follow from the generated lines, so a change to the generator changes the numbers in
 * several tests.
 */
#include "setup/trackdef/MapOutlineFile.h"

#include "common/ZipArchive.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Lines "p<n>,<n>,<10n>,<-n>": lap distance n, X 10n, Y -n.
QByteArray numberedLines(int count, int first = 0)
{
    // The lines end in CR LF, while the hand-written ones below end in a bare LF, so both line
    // ends are exercised. Example: numberedLines(1, 100) gives "p100,100,1000,-100".
    QByteArray lines;
    for (int n = first; n < first + count; ++n)
        lines += "p" + QByteArray::number(n) + "," + QByteArray::number(n) + "," +
                 QByteArray::number(10 * n) + "," + QByteArray::number(-n) + "\r\n";
    return lines;
}

// Each test gets its own instance and so its own empty folder, which QTemporaryDir deletes with
// the fixture.
class MapOutlineFile : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    // Returns the full path, so a call can be passed straight to ReadMapOutline.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        WriteFileBytes(path(name), bytes);
        return path(name);
    }

    QTemporaryDir m_folder;
};

TEST_F(MapOutlineFile, ChosenFilesNameTheirOutline)
{
    // map.csv is the name expected when a folder or nothing at all is chosen.
    write(QStringLiteral("map.csv"), numberedLines(4));
    write(QStringLiteral("oval.csv"), numberedLines(4));
    write(QStringLiteral("oval_Pit.csv"), numberedLines(4));
    write(QStringLiteral("oval.ini"), "[Track]\n");
    // There is no road.csv, so this choice has to come back unchanged and still not count as
    // missing.
    write(QStringLiteral("road.ini"), "[Track]\n");
    const struct
    {
        QString chosen;
        QString outline;
    } cases[] = {
        {m_folder.path(), path(QStringLiteral("map.csv"))},
        {QString(), path(QStringLiteral("map.csv"))},
        {path(QStringLiteral("oval_Pit.csv")), path(QStringLiteral("oval.csv"))},
        {path(QStringLiteral("oval.ini")), path(QStringLiteral("oval.csv"))},
        {path(QStringLiteral("road.ini")), path(QStringLiteral("road.ini"))}, // no outline beside it
    };
    for (const auto &c : cases) {
        const ResolvedMapFile resolved = ResolveMapFileName(c.chosen, m_folder.path());
        EXPECT_FALSE(resolved.missing) << c.chosen.toStdString();
        EXPECT_EQ(resolved.fileName, c.outline) << c.chosen.toStdString();
    }
    EXPECT_TRUE(ResolveMapFileName(path(QStringLiteral("gone.csv")), m_folder.path()).missing);
}

TEST_F(MapOutlineFile, ReadsColumnsAndPadsToThreeKPlusOne)
{
    // A count of 3k+1 stays as it is; others are filled up to the next one. 5 lines need two more
    // points and 6 need one, both reaching 7 = 3 * 2 + 1.
    const struct
    {
        int lines;
        int padded;
    } cases[] = {{1, 1}, {4, 4}, {5, 7}, {6, 7}, {7, 7}};
    for (const auto &c : cases) {
        // Numbering starts at 1 so that the first point is (10, -1) and the last lap distance
        // equals the line count. Starting at 0 would make the closing point all zeros, which an
        // unfilled point could match too.
        const MapOutline map = ReadMapOutline(write(QStringLiteral("pad.csv"), numberedLines(c.lines, 1)));
        ASSERT_TRUE(map.error.isEmpty()) << map.error.toStdString();
        ASSERT_EQ(map.outline.size(), c.padded) << c.lines;
        // Appended points keep the last lap distance and close back on the first point.
        for (int i = c.lines; i < c.padded; ++i) {
            EXPECT_EQ(map.outline[i].LapDistance, c.lines);
            EXPECT_EQ(map.outline[i].X, 10);
            EXPECT_EQ(map.outline[i].Y, -1);
        }
        // Without a pit-lane file the outline is the pit lane.
        ASSERT_EQ(map.pit.size(), c.padded);
        EXPECT_EQ(map.pit.last().LapDistance, map.outline.last().LapDistance);
    }

    // The first field is a label and is skipped, even when it is a number. The third record's
    // quoted label holds a comma and must still count as one field, or its lap distance would not
    // be 3. Four records are already 3k+1, so no padding blurs the count.
    const MapOutline columns = ReadMapOutline(write(QStringLiteral("columns.csv"), "0,12.5,100.25,-20\n"
                                                                                   "\n"
                                                                                   "7,12.5,1,2,0.8,T\n"
                                                                                   "\"a,b\",3,4,5,0.5,t,x\n"
                                                                                   "last,9,9,9"));
    ASSERT_TRUE(columns.error.isEmpty()) << columns.error.toStdString();
    ASSERT_EQ(columns.outline.size(), 4); // the last line counts, without a line end
    EXPECT_EQ(columns.outline[0].LapDistance, 12.5);
    EXPECT_EQ(columns.outline[0].X, 100.25);
    EXPECT_EQ(columns.outline[0].Y, -20);
    // Value and flag are optional columns: a line of four fields leaves them at 0 and false.
    EXPECT_EQ(columns.outline[0].Value, 0);
    EXPECT_FALSE(columns.outline[0].Flag);
    EXPECT_EQ(columns.outline[1].Value, 0.8);
    EXPECT_TRUE(columns.outline[1].Flag);
    EXPECT_EQ(columns.outline[2].LapDistance, 3);
    // A lower-case "t" does not set the flag, and the extra seventh field does no harm.
    EXPECT_FALSE(columns.outline[2].Flag);
    // Pit points carry no value and no flag.
    EXPECT_EQ(columns.pit[1].Value, 0);
    EXPECT_FALSE(columns.pit[1].Flag);
}

TEST_F(MapOutlineFile, PitLaneComesFromItsOwnFile)
{
    // The pit-lane file is found by name: the outline's base name with "_Pit" added.
    const QString outline = write(QStringLiteral("oval.csv"), numberedLines(4));
    write(QStringLiteral("oval_Pit.csv"), numberedLines(5, 100));
    const MapOutline map = ReadMapOutline(outline);
    ASSERT_TRUE(map.error.isEmpty());
    // The pit lane is padded by itself: 5 lines become 7 points, and point 6 repeats the X of the
    // first pit point, 10 * 100.
    ASSERT_EQ(map.pit.size(), 7);
    EXPECT_EQ(map.pit[0].LapDistance, 100);
    EXPECT_EQ(map.pit[6].X, 1000);
}

TEST_F(MapOutlineFile, NumbersUseAPointInEveryLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    const MapOutline map = ReadMapOutline(write(QStringLiteral("de.csv"), "a,12.5,1.5,2\n"));
    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would then run with the German locale.
    QLocale::setDefault(before);
    ASSERT_TRUE(map.error.isEmpty());
    EXPECT_EQ(map.outline[0].LapDistance, 12.5);
    EXPECT_EQ(map.outline[0].X, 1.5);
}

TEST_F(MapOutlineFile, BrokenLinesNameTheFileAndTheirPoint)
{
    // Nine good lines with two empty ones after the third, then a bad one. It is the 12th line of
    // the file but the 10th point, and the message has to say 10.
    QByteArray tenth = numberedLines(9);
    tenth.insert(numberedLines(3).size(), "\r\n\r\n"); // empty lines are not counted
    tenth += "p9,9,abc,1\n";
    // Besides missing and non-numeric fields, "nan" and "inf" are refused, and an optional fifth
    // column must be a number once it is there.
    const struct
    {
        QByteArray outline;
        QByteArray pit; // empty: no pit-lane file
        QString message;
    } cases[] = {
        {tenth, {}, QStringLiteral("error in trackmap:%1 on line 10")},
        {"a,1,2\n", {}, QStringLiteral("error in trackmap:%1 on line 1")},
        {"a,nan,2,3\n", {}, QStringLiteral("error in trackmap:%1 on line 1")},
        {"a,1,2,3\nb,2,inf,3\n", {}, QStringLiteral("error in trackmap:%1 on line 2")},
        {"a,1,2,3,x\n", {}, QStringLiteral("error in trackmap:%1 on line 1")},
        {numberedLines(4), "a,1,2,3\nb,2,,3\n", QStringLiteral("error in Pitmap:%1 on line 2")},
    };
    for (const auto &c : cases) {
        // A pit-lane file left by an earlier case would be read along with this outline, so each
        // case starts without one.
        QFile::remove(path(QStringLiteral("bad_Pit.csv")));
        const QString outline = write(QStringLiteral("bad.csv"), c.outline);
        if (!c.pit.isEmpty())
            write(QStringLiteral("bad_Pit.csv"), c.pit);
        const MapOutline map = ReadMapOutline(outline);
        // The path in the message is that of the outline even when the bad line is in the pit-lane
        // file; "Pitmap" tells the two apart.
        EXPECT_EQ(map.error, c.message.arg(outline));
        // An error leaves no partial result: good lines before the bad one are dropped, and a bad
        // pit lane discards a good outline too.
        EXPECT_TRUE(map.outline.isEmpty());
        EXPECT_TRUE(map.pit.isEmpty());
    }
    // A file of empty lines has no points and is an error, not an empty map.
    EXPECT_FALSE(ReadMapOutline(write(QStringLiteral("empty.csv"), "\n\n")).error.isEmpty());
    EXPECT_TRUE(
        ReadMapOutline(path(QStringLiteral("gone.csv"))).error.startsWith(u"Error loading track map!"));
}

TEST_F(MapOutlineFile, MoreThanTheCapOfPointsIsRefused)
{
    // Each line is valid by itself, so the count alone can cause the error. The reader stops at
    // the first point over 200000 and names it.
    const QByteArray line = "p,1,2,3\n";
    const MapOutline map = ReadMapOutline(write(QStringLiteral("huge.csv"), line.repeated(300000)));
    EXPECT_TRUE(map.error.startsWith(QStringLiteral("error in trackmap:") + path(QStringLiteral("huge.csv")) +
                                     QStringLiteral(" on line 200001")))
        << map.error.toStdString();
    EXPECT_TRUE(map.outline.isEmpty());
}

TEST_F(MapOutlineFile, ArchivesUnpackOnlyPlainMapFilesIntoTheMapsFolder)
{
    const QString maps = path(QStringLiteral("Maps"));
    QDir().mkpath(maps);
    // Every entry gets the same four valid lines whatever its extension, so entries are accepted
    // or skipped by name, not by content.
    const auto archive = [&](const QString &name, const QStringList &entries) {
        ZipArchive zip(path(name));
        for (const QString &entry : entries)
            zip.addData(numberedLines(4), entry);
        EXPECT_TRUE(zip.close());
        return path(name);
    };

    // The entry in a subfolder comes first, so picking the first .csv of the archive would give
    // the wrong map.
    const QString taken =
        archive(QStringLiteral("oval.zip"), {QStringLiteral("sub/inner.csv"), QStringLiteral("oval.csv"),
                                             QStringLiteral("oval.ini"), QStringLiteral("run.exe")});
    const ResolvedMapFile resolved = ResolveMapFileName(taken, maps);
    EXPECT_TRUE(resolved.error.isEmpty()) << resolved.error.toStdString();
    EXPECT_EQ(resolved.fileName, QDir(maps).filePath(QStringLiteral("oval.csv")));
    // Hidden files are listed too, so a leftover temporary file would show up here. Folders are
    // not listed, which is why "sub" is checked separately.
    EXPECT_EQ(QDir(maps).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("oval.csv"), QStringLiteral("oval.ini")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(maps).filePath(QStringLiteral("sub"))));

    const QString escaping =
        archive(QStringLiteral("bad.zip"), {QStringLiteral("../bad.csv"), QStringLiteral("bad.csv")});
    // One entry pointing out of the folder refuses the whole archive: the plain bad.csv beside it
    // is not unpacked either.
    EXPECT_FALSE(ResolveMapFileName(escaping, maps).error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(maps).filePath(QStringLiteral("bad.csv"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bad.csv"))));

    // An .ini alone does not make a map; an outline has to be in the archive.
    const QString noMap = archive(QStringLiteral("nomap.zip"), {QStringLiteral("readme.ini")});
    EXPECT_EQ(ResolveMapFileName(noMap, maps).error,
              QStringLiteral("No mapfile in archive. Please select another file."));
}

} // namespace
