/*
 * Follows the results grid's columns from the default set through sizing, editing and saving, and
 * checks the commands that clicks with modifier keys give. The tests work on a bare GridModel
 * without a window, and fixed text metrics make each width a plain product of character count and
 * character width. The editor changes titles in place and has to keep track of where the "Nr"
 * column went. Saved columns pass through an in-memory settings file and are read back into a
 * second grid.
 */
#include "mainwindow/results/ResultsClicks.h"
#include "mainwindow/results/ResultsColumns.h"
#include "platform/IniFile.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridRows.h"
#include "ui/grid/TextMetrics.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ResultsColumnsTest, DefaultSetsBySessionType)
{
    const struct
    {
        QString runType;
        int count;
        QString toGo;
    } cases[] = {{"R", 14, "Laps To Go"}, {"Q", 13, "Time To Go"}, {"", 13, "Time To Go"}};
    for (const auto &c : cases) {
        GridModel grid;
        ApplyDefaultResultsColumns(grid, c.runType);
        EXPECT_EQ(grid.columnCount(), c.count);
        EXPECT_EQ(grid.titles().mid(0, 4), QStringList({"CK", "P", "Nr", "Name"}));
        EXPECT_EQ(ToGoTitle(c.runType), c.toGo);
    }
}

TEST(ResultsColumnsTest, WidthsFromSampleTextsAndRowHeightFromRowSpace)
{
    const FixedTextMetrics metrics(7, 13);
    GridModel grid;
    grid.setTitles({"CK", "Name", "Gap", "Diff", "Hidden"});
    grid.setColumnWidth(2, 120);
    grid.setColumnWidth(4, 0);
    // Each character is 7 wide and a column gets 5 more: "Name" is sized for 20 characters, "Gap"
    // for 8, whatever width they had. The row height is the text height 13 with the row space -2
    // added. "Diff" has no sample text and keeps the default width, and a hidden column stays
    // hidden.
    SetResultsColumnWidths(grid, metrics, false, -2, 3);
    EXPECT_EQ(grid.rowHeight(0), 11);
    EXPECT_EQ(grid.columnWidth(0), 7 + 5);
    EXPECT_EQ(grid.columnWidth(1), 140 + 5);
    EXPECT_EQ(grid.columnWidth(2), 56 + 5);
    EXPECT_EQ(grid.columnWidth(3), GridModel::DefaultColumnWidth);
    EXPECT_EQ(grid.columnWidth(4), 0);

    // With this flag every column is sized, so the hidden one reappears: its width goes from 0 to
    // 8 * 7 + 5 = 61.
    SetResultsColumnWidths(grid, metrics, true, -2, 3);
    EXPECT_EQ(grid.columnWidth(3), 56 + 5); // "0:00.000" for every column first
    EXPECT_EQ(grid.columnWidth(4), 56 + 5);
}

TEST(ResultsColumnsTest, FittingToTextsSkipsTheFirstColumnAndShowsHiddenOnes)
{
    const FixedTextMetrics metrics(7);
    GridModel grid;
    fillGrid(grid, {{"CK", "Nr", "Proj.", "Gap"}, {"X", "12", "40.5206", ""}});
    for (int column = 0; column < grid.columnCount(); ++column)
        grid.setColumnWidth(column, column == 3 ? 0 : 35);
    // Fitting also shrinks: "Nr" goes from 35 to 24, two characters of 7 plus 10. The first column
    // is passed over and keeps its 35.
    FitResultsColumnsToTexts(grid, metrics);
    EXPECT_EQ(grid.columnWidth(0), 35);
    EXPECT_EQ(grid.columnWidth(1), 14 + 10);
    EXPECT_EQ(grid.columnWidth(2), 49 + 10) << "a column grows to its widest cell";
    EXPECT_EQ(grid.columnWidth(3), 21 + 10) << "a hidden column is shown again, as wide as its title";
}

TEST(ResultsColumnsTest, InsertDeleteAndEditKeepTheNrColumnAndTheListsLetterCase)
{
    const FixedTextMetrics metrics(7);
    GridModel grid;
    fillGrid(grid, {{"CK", "P", "Nr", "Name"}, {"X", "1", "12", "Ann"}});
    ResultsColumnEditor editor(grid);
    // The new column goes in before the selected one with an empty title, which pushes "Nr" from 2
    // to 3; nrColumn has to follow.
    editor.selectedColumn = 2;
    editor.InsertColumn();
    EXPECT_EQ(grid.titles(), QStringList({"CK", "P", "", "Nr", "Name"}));
    EXPECT_EQ(editor.nrColumn(), 3);

    // A code typed in the wrong letter case is stored as the list spells it, since matching a
    // title to a rule depends on case.
    editor.changeResultsField("laps", metrics);
    EXPECT_EQ(grid.title(2), "Laps");
    EXPECT_EQ(grid.columnWidth(2), 28 + 10);
    editor.changeResultsField("LAP_12", metrics);
    EXPECT_EQ(grid.title(2), "LAP_12");
    // An empty code removes the selected column instead of leaving a blank one.
    editor.changeResultsField("", metrics);
    EXPECT_EQ(grid.titles(), QStringList({"CK", "P", "Nr", "Name"}));

    editor.selectedColumn = 0;
    editor.DeleteColumn();
    EXPECT_EQ(grid.titles(), QStringList({"P", "Nr", "Name"}));
    EXPECT_EQ(editor.nrColumn(), 1);

    // Without a selection the new column goes to the end, index 3 after the three present, and
    // becomes the selected one.
    editor.selectedColumn = -1;
    editor.InsertColumn();
    EXPECT_EQ(editor.selectedColumn, 3);
    EXPECT_EQ(grid.columnCount(), 4);
}

TEST(ResultsColumnsTest, EditorListEndsWithTheThreeExtraCodes)
{
    const QStringList codes = ResultsEditorCodes(false);
    EXPECT_EQ(codes.first(), "P");
    EXPECT_EQ(codes.mid(codes.size() - 3), QStringList({"MNT", "BP", "WP"}));
    EXPECT_EQ(codes.count("PitStopTime"), 1);
    const QStringList sorted = ResultsEditorCodes(true);
    // The order ignores letter case, so the extra codes lose their place at the end and are sorted
    // in with the others.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
}

TEST(ResultsColumnsTest, SavingFewerColumnsRemovesTheOldKeys)
{
    QTemporaryDir dir;
    IniFile settings(dir.filePath("program.ini"), IniFile::Mode::InMemory);
    GridModel grid;
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("LAP_%1").arg(i);
    grid.setTitles(twelve);
    SaveResultsColumns(grid, settings);
    // Ten columns are saved over twelve, so the keys numbered 10 and 11 are left from the first
    // save and have to go.
    grid.setTitles(twelve.mid(0, 10));
    grid.setTitle(0, "LastTime");
    SaveResultsColumns(grid, settings);
    EXPECT_FALSE(settings.valueExists("SessionResults", "ColumnTitle_10"));
    EXPECT_FALSE(settings.valueExists("SessionResults", "ColumnWidth_11"));

    GridModel loaded;
    ASSERT_TRUE(LoadResultsColumns(loaded, settings));
    EXPECT_EQ(loaded.columnCount(), 10);
    // The title saved as "LastTime" comes back as "LapTime".
    EXPECT_EQ(loaded.title(0), "LapTime");
}

TEST(ResultsColumnsTest, ShiftClicksEditTheFollowedCarsAndCtrlClicksChooseColours)
{
    const QStringList titles = {"CK", "CLASS", "Nr", "Name"};
    // The click falls on row 1, a "Pro" car whose number cell reads "K12"; the commands must carry
    // the number without its mark.
    const auto click = [&](Qt::KeyboardModifiers keys, int column, const QString &followed) {
        return ResultsClickCommand({Qt::LeftButton, keys, column, 1}, titles, "Pro", "K12", followed);
    };
    // Shift puts a new car at the front and Shift with Alt at the end; a car already listed is
    // taken out, and Shift with Ctrl empties the list.
    const struct
    {
        Qt::KeyboardModifiers keys;
        QString followed;
        QString result;
    } lists[] = {
        {Qt::ShiftModifier, "5,8", "12,5,8"},
        {Qt::ShiftModifier | Qt::AltModifier, "5,8", "5,8,12"},
        {Qt::ShiftModifier, "5,12,8", "5,8"},
        {Qt::ShiftModifier, "", "12"},
        {Qt::ShiftModifier | Qt::ControlModifier, "5,8", ""},
    };
    for (const auto &c : lists) {
        const GridClickCommand command = click(c.keys, 3, c.followed);
        EXPECT_EQ(command.kind, GridClickCommand::SetFollowedCars);
        EXPECT_EQ(command.text, c.result) << c.followed.toStdString();
    }
    EXPECT_EQ(ToggleFollowedCar("5,8,12", "8", false), "5,12");
    // Numbers are compared whole, so 125 in the list does not count as 12.
    EXPECT_EQ(ToggleFollowedCar("125,5", "12", true), "125,5,12");

    const GridClickCommand classColor = click(Qt::ControlModifier, 1, "");
    EXPECT_EQ(classColor.kind, GridClickCommand::ClassColor);
    EXPECT_EQ(classColor.text, "Pro");
    const GridClickCommand carColors = click(Qt::ControlModifier, 2, "");
    EXPECT_EQ(carColors.kind, GridClickCommand::CarColors);
    EXPECT_EQ(carColors.text, "12");
    EXPECT_EQ(click(Qt::NoModifier, 2, "").kind, GridClickCommand::None);
    // Row 0 is the title row and names no car, so even a Shift click there does nothing.
    EXPECT_EQ(ResultsClickCommand({Qt::LeftButton, Qt::ShiftModifier, 2, 0}, titles, "", "", "5").kind,
              GridClickCommand::None);
}
