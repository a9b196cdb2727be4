/*
 * Checks where a scoreboard gets its columns and how wide they become. Stored columns are looked
 * up in an ini section for the window, then in SessionResults, and otherwise a default set is
 * used. For automatic display the titles come from a fields file matched to the session code, or
 * from a built-in set for the kind of session. The last test sizes two grids together from their
 * texts.
 */
#include "windows/reports/scoreboard/ScoreboardColumns.h"

#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds a temporary folder and a grid. The test framework builds a new fixture for each test, so
// no fields file or column set carries over to the next one.
class ScoreboardColumnsTest : public ::testing::Test
{
protected:
    // Nothing puts a main.ini in the temporary folder, so the settings start without sections and
    // hold just what a test writes.
    IniFile settings() const
    {
        return IniFile(m_dir.filePath(QStringLiteral("main.ini")), IniFile::Mode::InMemory);
    }
    // The slash at the end is needed because file names are appended directly.
    QString folder() const { return m_dir.path() + u'/'; }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but not the
    // test that called it.
    void fields(const char *name, const QStringList &titles)
    {
        ASSERT_TRUE(WriteFieldsFile(folder() + QString::fromLatin1(name), titles));
    }

    QTemporaryDir m_dir;
    GridModel m_grid;
};

TEST_F(ScoreboardColumnsTest, DefaultsFollowTheTracksSections)
{
    const IniFile none = settings();
    InitStoredColumns(m_grid, none, QStringLiteral("TimingWindow_0"), 8, false);
    EXPECT_EQ(m_grid.titles(), DefaultScoreboardTitles(false));
    // The same grid is filled again, so the 19 titles must replace the earlier set completely.
    InitStoredColumns(m_grid, none, QStringLiteral("TimingWindow_0"), 1, true);
    EXPECT_EQ(m_grid.columnCount(), 19);
    EXPECT_EQ(m_grid.title(5), u"Delta %");
    EXPECT_EQ(m_grid.title(18), u"Status");
}

TEST_F(ScoreboardColumnsTest, StoredSetClosesUpOverEmptyTitles)
{
    IniFile file = settings();
    const QString section = QStringLiteral("TimingWindow_1");
    // The count covers all four stored columns, including the one with an empty title.
    file.writeInteger(section, QStringLiteral("ColCount"), 4);
    const struct
    {
        const char *title;
        int width;
    } stored[] = {{"P", 40}, {"", 0}, {"Nr", 60}, {"TOD", 70}};
    for (int i = 0; i < 4; ++i) {
        file.writeString(section, QStringLiteral("ColumnTitle_%1").arg(i),
                         QString::fromLatin1(stored[i].title));
        file.writeInteger(section, QStringLiteral("ColumnWidth_%1").arg(i), stored[i].width);
    }
    // The empty column 1 is dropped, so Nr moves from 2 to 1 and brings its width 60 along. The
    // stored title TOD comes out as ElapsedTime.
    InitStoredColumns(m_grid, file, section, 8, false);
    EXPECT_EQ(m_grid.titles(),
              (QStringList{QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("ElapsedTime")}));
    EXPECT_EQ(m_grid.columnWidth(0), 40);
    EXPECT_EQ(m_grid.columnWidth(1), 60);
}

TEST_F(ScoreboardColumnsTest, WithoutTheWindowsSectionTheResultsColumnsCount)
{
    IniFile file = settings();
    file.writeInteger(QStringLiteral("SessionResults"), QStringLiteral("ColCount"), 2);
    // Only column 1 has a stored title; column 0 comes out as CK.
    file.writeString(QStringLiteral("SessionResults"), QStringLiteral("ColumnTitle_1"),
                     QStringLiteral("Laps"));
    InitStoredColumns(m_grid, file, QStringLiteral("TimingWindow_3"), 8, false);
    EXPECT_EQ(m_grid.titles(), (QStringList{QStringLiteral("CK"), QStringLiteral("Laps")}));
}

TEST_F(ScoreboardColumnsTest, ABrokenColumnCountIsIgnored)
{
    IniFile file = settings();
    // Taken as it stands, this count would ask for fifty million columns. The default set of 21 is
    // used instead.
    file.writeInteger(QStringLiteral("TimingWindow_0"), QStringLiteral("ColCount"), 50000000);
    InitStoredColumns(m_grid, file, QStringLiteral("TimingWindow_0"), 8, false);
    EXPECT_EQ(m_grid.columnCount(), 21);
}

TEST_F(ScoreboardColumnsTest, FieldsFileOfTheLongestPrefix)
{
    AutoDisplaySession session{QStringLiteral("P"), QStringLiteral("VQ03X"), QStringLiteral("Series"), false,
                               0};
    const QStringList current{QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name")};
    // The folder is still empty here, so the current titles come back unchanged.
    EXPECT_EQ(AutoDisplayTitles(session, folder(), current, false), current); // no file: nothing loaded
    fields(".fields", {QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Laps")});
    fields("VQ03.fields", {QStringLiteral("QRank"), QStringLiteral("Nr"), QStringLiteral("Name"),
                           QStringLiteral("QStatus")});
    // The code is VQ03X and no file has that full name, so VQ03.fields is taken in preference to
    // .fields.
    EXPECT_EQ(SessionFieldsFile(session.sessionCode, folder()), folder() + QStringLiteral("VQ03.fields"));
    // Four titles prove the source, as both .fields and the current set have three.
    EXPECT_EQ(AutoDisplayTitles(session, folder(), current, false).size(), 4);
    // A third line empty: two titles, too few; the session's built-in set.
    fields("VQ03.fields", {QStringLiteral("QRank"), QStringLiteral("Nr"), QString(), QStringLiteral("Name")});
    EXPECT_EQ(AutoDisplayTitles(session, folder(), current, false), BuiltInScoreboardTitles(session));
}

TEST_F(ScoreboardColumnsTest, BuiltInSets)
{
    AutoDisplaySession ovalRace{QStringLiteral("R"), QStringLiteral("R1"), QStringLiteral("Series"), true, 0};
    const QStringList race = BuiltInScoreboardTitles(ovalRace);
    EXPECT_EQ(race.size(), 11);
    EXPECT_FALSE(race.contains(u"Tire"));
    EXPECT_EQ(race[6], u"LastSpeed");
    AutoDisplaySession ovalQualifying{QStringLiteral("Q"), QStringLiteral("Q1"), QStringLiteral("Series"),
                                      true, 1};
    // Comparing all from index 7 on also fixes the total at ten titles.
    EXPECT_EQ(BuiltInScoreboardTitles(ovalQualifying).mid(7),
              (QStringList{QStringLiteral("QL1"), QStringLiteral("QL2"), QStringLiteral("QStatus")}));
    // Two-grid qualifying keeps five of the current titles.
    AutoDisplaySession brambo{QStringLiteral("Q"), QStringLiteral("VQ01"), QStringLiteral("Brambo"), false,
                              0};
    // No fields file exists in this test's folder, so the five titles cannot come from one.
    EXPECT_EQ(AutoDisplayTitles(brambo, folder(), DefaultScoreboardTitles(false), true).size(), 5);
}

TEST_F(ScoreboardColumnsTest, AutosizeToTheWidestCellOfBothGrids)
{
    GridModel first(2, 2), second(2, 2);
    first.setTitles({QStringLiteral("P"), QStringLiteral("Name")});
    first.setCell(1, 1, QStringLiteral("Ab"));
    second.setCell(1, 1, QStringLiteral("Abcdefgh"));
    const FixedTextMetrics metrics(7, 13);
    // At 7 pixels a character plus 10, column 0 gets 38 from the four-character sample, not 17
    // from its title P. Column 1 gets 66 from the eight characters in the second grid, and both
    // grids take that width.
    AutoSizeScoreboardColumns(first, metrics, &second);
    EXPECT_EQ(first.columnWidth(0), 4 * 7 + 10); // "X XX"
    EXPECT_EQ(first.columnWidth(1), 8 * 7 + 10);
    EXPECT_EQ(second.columnWidth(1), 8 * 7 + 10);
}

} // namespace
