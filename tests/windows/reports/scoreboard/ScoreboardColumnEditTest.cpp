/*
 * Checks the helpers that edit the columns of a scoreboard grid: inserting and deleting a column,
 * applying a chosen field code, and loading titles from a copied row or a fields file. Each helper
 * changes the GridModel in place, and the ones that insert, delete or apply a field also take the
 * index of the car number column by reference, since it must follow its title when columns move.
 * The file test then passes titles read from disk into the same title setter that a copied row
 * uses.
 */
#include "windows/reports/scoreboard/ScoreboardColumnEdit.h"

#include "platform/FieldsFile.h"
#include "ui/grid/GridModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A board of these titles, column i 10 + i pixels wide.
struct Board
{
    explicit Board(const QStringList &titles)
        : grid(int(titles.size()), 3)
    {
        // Titles go in before widths, and the distinct widths let a test see which column a width
        // came from after a shift.
        grid.setTitles(titles);
        for (int column = 0; column < titles.size(); ++column)
            grid.setColumnWidth(column, 10 + column);
    }
    GridModel grid;
};

TEST(ScoreboardColumnEditTest, InsertAtTheClickedColumnOrAtTheEnd)
{
    struct Case
    {
        int clicked;
        QStringList titles;
        int carColumn;
    };
    // The car column starts at 1. Inserting at 0 pushes Nr to 2, while inserting at 2 or at the
    // end leaves it at 1.
    const Case cases[] = {
        {-1, {"P", "Nr", "Name", ""}, 1}, // after a release outside the cells
        {0, {"", "P", "Nr", "Name"}, 2},  // from a keyboard-opened menu before any release
        {2, {"P", "Nr", "", "Name"}, 1},
    };
    for (const Case &c : cases) {
        Board made({"P", "Nr", "Name"});
        GridModel &grid = made.grid;
        int carColumn = 1;
        const int at = InsertScoreboardColumn(grid, c.clicked, carColumn);
        EXPECT_EQ(grid.titles(), c.titles) << c.clicked;
        EXPECT_EQ(grid.title(at), u"");
        EXPECT_EQ(carColumn, c.carColumn) << c.clicked;
    }
}

TEST(ScoreboardColumnEditTest, DeleteShiftsTitlesAndWidthsAndKeepsCarColumnOfADeletedNr)
{
    Board made({"P", "Nr", "Name", "Laps"});
    GridModel &grid = made.grid;
    int carColumn = 1;
    // Removing P moves Nr from column 1 to 0, and its width 10 + 1 = 11 moves with it.
    DeleteScoreboardColumn(grid, 0, carColumn);
    EXPECT_EQ(grid.titles(), (QStringList{"Nr", "Name", "Laps"}));
    EXPECT_EQ(grid.columnWidth(0), 11);
    EXPECT_EQ(carColumn, 0);
    // Now the deleted column is the car column itself. The index stays 0 although that column is
    // now Name.
    DeleteScoreboardColumn(grid, 0, carColumn);
    EXPECT_EQ(grid.titles(), (QStringList{"Name", "Laps"}));
    EXPECT_EQ(carColumn, 0) << "kept until the board looks for Nr again";
    // Column 5 does not exist in a grid of two, so the call changes nothing.
    DeleteScoreboardColumn(grid, 5, carColumn);
    EXPECT_EQ(grid.columnCount(), 2);
}

TEST(ScoreboardColumnEditTest, ChosenFieldIsKeptAsTypedOrRemovesTheColumn)
{
    // LD and POS are offered although the caller did not pass them. The order ignores case: by
    // character code LD would come before Laps.
    const QStringList codes = ScoreboardChooserCodes({"Nr", "Laps", "Name"});
    EXPECT_EQ(codes, (QStringList{"Laps", "LD", "Name", "Nr", "POS"}));
    struct Case
    {
        const char *typed;
        QStringList titles;
    };
    // A code matches without regard to case but the title stays as typed. An unknown or empty code
    // removes the column, and the function then returns false.
    const Case cases[] = {{"laps", {"P", "laps", "Name"}},
                          {"Bogus", {"P", "Name"}},
                          {"", {"P", "Name"}},
                          {"POS", {"P", "POS", "Name"}}};
    for (const Case &c : cases) {
        Board made({"P", "", "Name"});
        GridModel &grid = made.grid;
        int carColumn = -1;
        EXPECT_EQ(ApplyChosenField(grid, 1, QString::fromUtf8(c.typed), codes, carColumn),
                  c.titles.size() == 3);
        EXPECT_EQ(grid.titles(), c.titles) << c.typed;
    }
    Board made({"P", ""});
    GridModel &grid = made.grid;
    int carColumn = -1;
    // Choosing Nr also sets the car column, which was -1 before.
    ApplyChosenField(grid, 1, QStringLiteral("Nr"), codes, carColumn);
    EXPECT_EQ(carColumn, 1);
}

TEST(ScoreboardColumnEditTest, TitlesFromLinesOfAFileOrACopiedTitleRow)
{
    Board made({"A", "B"});
    GridModel &grid = made.grid;
    // With true the grid grows to 50 columns and those past the given titles are blank. An empty
    // title among the given ones becomes a single space, which tells it apart from the blank rest.
    SetScoreboardTitles(grid, {"P", "", "Nr"}, true);
    ASSERT_EQ(grid.columnCount(), 50);
    EXPECT_EQ(grid.title(1), u" ");
    EXPECT_EQ(grid.title(2), u"Nr");
    EXPECT_EQ(grid.title(3), u"");
    EXPECT_EQ(grid.columnWidth(0), 10) << "widths are not copied";
    // With false the grid shrinks to exactly the three given titles.
    SetScoreboardTitles(grid, {"P", "", "Nr"}, false);
    EXPECT_EQ(grid.titles(), (QStringList{"P", " ", "Nr"}));
}

TEST(ScoreboardColumnEditTest, FieldFilesOfTwelveAndSixtyLinesAndRefusedFiles)
{
    QTemporaryDir folder;
    const auto lines = [](int count) {
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles << QStringLiteral("F%1").arg(i);
        return titles;
    };
    // 12 lines leave columns 12 to 49 blank, and of 60 lines only the first 50 fit, F0 to F49.
    for (int count : {12, 60}) {
        const QString path = folder.filePath(QStringLiteral("%1.fields").arg(count));
        ASSERT_TRUE(WriteFieldsFile(path, lines(count)));
        const std::optional<QStringList> read = ReadScoreboardFields(path);
        ASSERT_TRUE(read) << count;
        Board made({"P"});
        GridModel &grid = made.grid;
        SetScoreboardTitles(grid, *read, true);
        EXPECT_EQ(grid.columnCount(), 50);
        EXPECT_EQ(grid.title(11), u"F11");
        EXPECT_EQ(grid.title(12), count == 12 ? QString() : QStringLiteral("F12"));
        EXPECT_EQ(grid.title(49), count == 12 ? QString() : QStringLiteral("F49"));
    }
    // Writes raw bytes so a file can hold content that is no plain title list. The QFile closes
    // when the lambda returns, so the bytes are on disk before the path is read.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    QString error;
    // The explicit length 8 keeps the bytes after the embedded NUL, where a plain C string would
    // end.
    EXPECT_FALSE(ReadScoreboardFields(write("nul.fields", QByteArray("P\r\nN\0r\r\n", 8)), &error));
    EXPECT_TRUE(error.contains(u"NUL"));
    // One byte more than 1 MiB is refused.
    EXPECT_FALSE(ReadScoreboardFields(write("big.fields", QByteArray(1024 * 1024 + 1, 'x')), &error));
    EXPECT_FALSE(ReadScoreboardFields(folder.filePath(QStringLiteral("none.fields")), &error));
    // The bytes FF FE mark little-endian UTF-16, so the zero bytes here are halves of characters
    // and do not count as NUL.
    const std::optional<QStringList> utf16 =
        ReadScoreboardFields(write("utf16.fields", QByteArray("\xFF\xFEP\0\r\0\n\0", 8)));
    ASSERT_TRUE(utf16);
    EXPECT_EQ(utf16->value(0), u"P");
}

} // namespace
