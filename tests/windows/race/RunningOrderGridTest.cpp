/*
 * Checks how a running order is turned into grid cells and how those cells are painted. A test
 * builds its rows with `rows` and `car`, hands them to FillRunningOrderGrid through the fixture's
 * `fill` and reads the result back by column title. The fill adds letters or signs to a text as
 * marks; RunningOrderStyler, given the same order, turns them into colours and drops them from the
 * text shown, so a test has to fill before it paints. The second fixture adds the column widths
 * and the column set kept in a file, with a temporary folder for each test.
 */
#include "windows/race/RunningOrderGrid.h"

#include "platform/FieldsFile.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Entry 0 of a running order is an empty placeholder, so the first car of the list lands at index
// 1, which is also its row in the grid below the titles.
TRunningOrderArray rows(std::initializer_list<TRunningOrderDetail> list)
{
    TRunningOrderArray order(1);
    order.append(list);
    return order;
}

// Gaps are in milliseconds: the default of 1000 is shown as "1.000". Each car is on track on lap
// 10 unless the test changes it, so two cars differ only in what the test is about.
TRunningOrderDetail car(const char *number, qint32 gap = 1000, qint32 position = 0, const char *line = "SF")
{
    TRunningOrderDetail row;
    row.Number = QString::fromLatin1(number);
    row.GapOnTrack = gap;
    row.Position = position;
    row.Line = QString::fromLatin1(line);
    row.Where = QStringLiteral("T");
    row.Lap = 10;
    return row;
}

class RunningOrderGridTest : public ::testing::Test
{
protected:
    RunningOrderGridTest()
    {
        // One row is the title row alone. The titles have to be there before a cell is read,
        // because the helpers find a column by its title and not by a fixed number.
        grid.setColumnCount(20);
        grid.setRowCount(1);
        grid.setTitles(RunningOrderDefaultTitles());
    }

    void fill(const RunningOrderFill &f) { FillRunningOrderGrid(grid, f); }
    // Gives the stored text with its marks; `painted` gives what is drawn in its place.
    QString cell(const char *title, int row) const
    {
        return grid.cell(grid.findTitle(QString::fromUtf8(title)), row);
    }
    // The order has to be the one filled last: the styler gets both the grid's cells and these
    // rows, and a row number must mean the same car in both.
    CellStyle painted(const char *title, int row, const TRunningOrderArray &order,
                      const RunningOrderPaint &paint = {})
    {
        return RunningOrderStyler(order, paint)(grid, grid.findTitle(QString::fromUtf8(title)), row);
    }

    GridModel grid;
    // Without even the placeholder entry 0: no order has been frozen.
    TRunningOrderArray none;
};

// A TColor has red in its low byte and blue in its high byte, the reverse of the usual RRGGBB
// notation.
constexpr TColor Lime = 0x00FF00;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;

} // namespace

// Under green a small gap is marked: with a threshold of 2000, 1500 gets "R", 3000 gets "Y" and
// 4500 nothing; zero and negative gaps stay plain too. Under yellow with a caution threshold the
// large gaps are marked instead: with 5000, 6000 gets "R", 3000 gets "O", and 2500, exactly half,
// nothing. The last case has no caution threshold, and the green rule then holds under yellow as
// well.
TEST_F(RunningOrderGridTest, GapMarksByFlagAndThreshold)
{
    const struct
    {
        const char *flag;
        qint32 threshold;
        qint32 caution;
        qint32 gap;
        const char *text;
    } cases[] = {
        {"G", 2000, 0, 1500, "R1.500"}, {"G", 2000, 0, 3000, "Y3.000"}, {"G", 2000, 0, 4500, "4.500"},
        {"G", 2000, 0, 0, "0.000"},     {"G", 2000, 0, -5, "-0.005"},   {"Y", 0, 5000, 6000, "R6.000"},
        {"Y", 0, 5000, 3000, "O3.000"}, {"Y", 0, 5000, 2500, "2.500"},  {"Y", 2000, 0, 1500, "R1.500"},
    };
    for (const auto &c : cases) {
        const TRunningOrderArray order = rows({car("7", c.gap)});
        RunningOrderFill f{order, none};
        f.flag = QString::fromLatin1(c.flag);
        f.options.gapThreshold = c.threshold;
        f.options.cautionGapThreshold = c.caution;
        fill(f);
        EXPECT_EQ(cell("Gap", 1), QString::fromLatin1(c.text)) << c.flag << c.gap;
    }
}

// Rows on one lap with positions 1, 7, 5: the leader and the car running ahead of a better placed one are
// lime, the better placed one behind it red; the marks go when painted.
TEST_F(RunningOrderGridTest, PositionMarksAndTheirColours)
{
    const TRunningOrderArray order = rows({car("1", 0, 1), car("7", 900, 7), car("5", 800, 5)});
    fill({order, none});
    EXPECT_EQ(cell("P", 1), u"G1");
    EXPECT_EQ(cell("P", 2), u"G7");
    EXPECT_EQ(cell("P", 3), u"*5");
    EXPECT_EQ(cell("Line", 2), u"GSF");
    for (const char *title : {"P", "Line", "Elapsed"}) {
        EXPECT_EQ(painted(title, 2, order).brush, Lime) << title;
        EXPECT_EQ(painted(title, 3, order).font, Red) << title;
    }
    EXPECT_EQ(painted("P", 2, order).text, u"7");
    EXPECT_EQ(painted("Line", 3, order).text, u"SF");
}

// A car in the pit that was on track at the freeze: "*P" in front, painted as a blue pit box with white text.
TEST_F(RunningOrderGridTest, ACarPittedSinceTheFreezeIsBoxed)
{
    TRunningOrderDetail pitted = car("9", 0, 3, "PI");
    pitted.Where = QStringLiteral("P");
    const TRunningOrderArray order = rows({pitted, car("4", 1000, 5)});
    // Both frozen cars have Where "T", so car 9 has changed since the freeze and car 4 has not.
    const TRunningOrderArray frozen = rows({car("9"), car("4")});
    fill({order, frozen});
    EXPECT_EQ(cell("Nr", 1), u"*P9");
    EXPECT_EQ(cell("Line", 1), u"PIP");
    const CellStyle nr = painted("Nr", 1, order);
    EXPECT_EQ(nr.text, u"9");
    EXPECT_EQ(nr.brush, Blue);
    EXPECT_EQ(nr.font, clWhite);
    EXPECT_EQ(nr.frame, Blue);
    EXPECT_EQ(nr.frameWidth, 2);
    EXPECT_EQ(painted("Line", 1, order).text, u"PI");
    // The frozen column tells the state at the freeze, when car 9 was still on track, so it has no
    // mark there.
    EXPECT_EQ(cell("Nr-", 1), u"9");
    EXPECT_EQ(cell("Nr", 2), u"4");
}

// The blend list in the frozen columns: a car counts as pitted by its line alone and lines stay as they are;
// the live rows keep only their order columns, and the team-car gaps are left out.
TEST_F(RunningOrderGridTest, TheBlendListFillsTheFrozenColumnsByItsLines)
{
    // Car 4 is in the pit by its Where but on track by its line, so the two ways of telling a
    // pitted car disagree on it. Car 3's frozen row has the line "PO" with Where "T" and counts as
    // pitted in both modes.
    TRunningOrderDetail boxed = car("4", 1000, 5, "SF");
    boxed.Where = QStringLiteral("P");
    boxed.LapsSincePit = 7;
    const TRunningOrderArray order = rows({boxed, car("3", 1000, 6)});
    for (const bool blendList : {false, true}) {
        // Each pass begins with the title row alone, as the fixture leaves it.
        grid.setRowCount(1);
        RunningOrderFill f{order, rows({boxed, car("3", 1000, 1, "PO")})};
        f.blendList = blendList;
        f.options.gap2Us = true;
        f.teamCar = QStringLiteral("3");
        fill(f);
        EXPECT_EQ(cell("Nr-", 1), blendList ? u"4" : u"P4");
        EXPECT_EQ(cell("Line-", 1), blendList ? u"SF" : u"PSF");
        EXPECT_EQ(cell("Nr-", 2), u"P3");
        // The blend list takes car 4 as on track by its line "SF", so its live row, in the pit by
        // Where, looks like a car pitted since: "*P". In the plain freeze both rows are in the
        // pit, and "P" is enough.
        EXPECT_EQ(cell("Nr", 1), blendList ? u"*P4" : u"P4");
        EXPECT_EQ(cell("Line", 1), blendList ? u"SF" : u"SFP");
        EXPECT_EQ(cell("LSP", 1), blendList ? u"" : u"7");
        // Row 2 is the team car itself, which has dashes in place of a gap to itself.
        EXPECT_EQ(cell("Gap2Us", 2), blendList ? u"" : u"-.---");
    }
}

// A gap is the distance to the car ahead, so the gaps are summed away from the team car, car 3.
// Ahead of it, car 2 is at its own 700 and car 1 at 700 + 500 = 1200, both negative; behind it,
// car 4 is at 1200 and car 5 at 1200 + 800 = 2000. BehindUs counts the cars ahead round the lap:
// 90000 - 1200 gives 88.800. Car 6 is "Pit" through its line "PI" alone.
TEST_F(RunningOrderGridTest, GapsToTheTeamCarAddUpOnTheRoad)
{
    const TRunningOrderArray order = rows(
        {car("1", 300), car("2", 500), car("3", 700), car("4", 1200), car("5", 800), car("6", 0, 0, "PI")});
    RunningOrderFill f{order, none};
    f.options.gap2Us = true;
    f.teamCar = QStringLiteral("3");
    f.teamCarLastLap = 90000;
    fill(f);
    const char *gap2Us[] = {"", "-1.200", "-0.700", "-.---", "1.200", "2.000", "Pit"};
    const char *behindUs[] = {"", "88.800", "89.300", "-.---", "1.200", "2.000", "Pit"};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(cell("Gap2Us", r), QString::fromLatin1(gap2Us[r])) << r;
        EXPECT_EQ(cell("BehindUs", r), QString::fromLatin1(behindUs[r])) << r;
    }
}

// After a 20 s stop the team car would rejoin between the cars 15 s and 22 s behind it.
TEST_F(RunningOrderGridTest, PostPitMarksWhereTheTeamCarWouldRejoin)
{
    const TRunningOrderArray order = rows({car("1"), car("2", 8000), car("3", 7000), car("4", 7000)});
    RunningOrderFill f{order, none};
    f.options.gap2Us = true;
    f.options.postPitCar = true;
    f.teamCar = QStringLiteral("1");
    f.postPitTime = 20000;
    fill(f);
    // 8 s is also less than the 20 s stop, but only the last car before the rejoin point and the
    // first one after it are marked.
    EXPECT_EQ(cell("Gap2Us", 2), u"8.000");
    EXPECT_EQ(cell("Gap2Us", 3), u"+15.000");
    EXPECT_EQ(cell("Gap2Us", 4), u"--22.000");
    const CellStyle ahead = painted("Gap2Us", 3, order);
    EXPECT_EQ(ahead.text, u"15.000");
    EXPECT_EQ(ahead.brush, Lime);
    const CellStyle behind = painted("Gap2Us", 4, order);
    EXPECT_EQ(behind.text, u"22.000");
    EXPECT_EQ(behind.brush, Red);

    // Nowhere within the lap: the end of the lap, "+" on the grid's last row and "--" on row 1.
    const TRunningOrderArray close = rows({car("1"), car("2", 1000), car("3", 1000)});
    RunningOrderFill g{close, none};
    g.options = f.options;
    g.teamCar = QStringLiteral("2");
    g.teamCarLastLap = 90000;
    g.postPitTime = 20000;
    fill(g);
    EXPECT_EQ(cell("Gap2Us", 3), u"+1.000");
    // Car 1 is ahead of the team car by that car's own gap of 1000, so its text is "-1.000"; the
    // "--" mark in front makes three dashes.
    EXPECT_EQ(cell("Gap2Us", 1), u"---1.000");

    // Without a post-pit time there are no marks.
    g.postPitTime.reset();
    fill(g);
    EXPECT_EQ(cell("Gap2Us", 3), u"1.000");
}

// Three cars and the title row make four rows. One car alone does not shrink the grid below that,
// so the cells of rows 2 and 3 have to be emptied, or cars no longer in the order would stay on
// screen.
TEST_F(RunningOrderGridTest, TheGridKeepsFourRowsAndClearsRowsThatWent)
{
    const TRunningOrderArray three = rows({car("1"), car("2"), car("3")});
    fill({three, none});
    const TRunningOrderArray one = rows({car("8")});
    fill({one, none});
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(cell("Nr", 1), u"8");
    EXPECT_EQ(cell("Nr", 2), u"");
    EXPECT_EQ(cell("Gap", 3), u"");
}

// A "Safety" car in row 1 pushes the frozen rows one row down; none is lost at the foot.
TEST_F(RunningOrderGridTest, ASafetyRowShiftsTheFrozenRows)
{
    TRunningOrderDetail pace = car("0");
    pace.ClassName = QStringLiteral("Safety");
    const TRunningOrderArray order = rows({pace, car("7"), car("3"), car("5")});
    const TRunningOrderArray frozen = rows({car("7"), car("3"), car("5"), car("8")});
    fill({order, frozen});
    EXPECT_EQ(cell("Nr-", 1), u"");
    // The shift puts the four frozen cars in rows 2 to 5, one row further than the live order
    // reaches, so the grid has to grow for car 8.
    EXPECT_EQ(cell("Nr-", 2), u"7");
    EXPECT_EQ(cell("Nr-", 5), u"8");
    // "#" counts the frozen cars and not the grid rows: row 5 holds the fourth.
    EXPECT_EQ(cell("#", 5), u"4");
}

// Car 5 is both the team car and a followed car, and the team colour wins; car 6 is only followed
// and gets the highlight colour. A row whose TrackStatus is "Y" is yellow.
TEST_F(RunningOrderGridTest, PaintingTheRowColours)
{
    TRunningOrderDetail yellow = car("12");
    yellow.TrackStatus = QStringLiteral("Y");
    const TRunningOrderArray order = rows({yellow, car("5"), car("6")});
    fill({order, none});
    RunningOrderPaint paint;
    paint.teamCar = QStringLiteral("5");
    paint.teamCarColor = 0x00A5FF;
    paint.highlightTeamCars = true;
    paint.followedCars = QStringLiteral("5,6");
    paint.highlightColor = 0xC0C0C0;
    EXPECT_EQ(painted("Lap", 1, order, paint).brush, 0x00FFFF);
    EXPECT_EQ(painted("Lap", 2, order, paint).brush, 0x00A5FF);
    EXPECT_EQ(painted("Lap", 3, order, paint).brush, 0xC0C0C0);
    paint.highlightLeadLap = true;
    paint.sessionType = QStringLiteral("R");
    // An empty result means that the laps down are unknown, which is not the same as 0, a car on
    // the lead lap.
    paint.lapsDownOf = [](const QString &number) -> std::optional<qint32> {
        if (number == u"12")
            return 1;
        return number == u"6" ? std::optional<qint32>(0) : std::nullopt;
    };
    const CellStyle down = painted("Lap", 1, order, paint);
    EXPECT_EQ(down.brush, 0x00FFFF);
    EXPECT_EQ(down.font, ReadableTextColor(0x00FFFF, Red)); // red, darkened to read on yellow
    // On the lead lap car 6 is painted white, in place of the highlight it had as a followed car.
    EXPECT_EQ(painted("Lap", 3, order, paint).brush, clWhite);
    EXPECT_EQ(painted("Lap", 0, order, paint).alignment, Qt::AlignCenter);
}

class RunningOrderTitlesTest : public RunningOrderGridTest
{
protected:
    void update(bool frozenHasRows, bool reset = false)
    {
        UpdateRunningOrderTitles(grid, metrics, options, frozenHasRows, true, file, reset);
    }
    // Titles are read as UTF-8 because "±" is not ASCII.
    int width(const char *title) const { return grid.columnWidth(grid.findTitle(QString::fromUtf8(title))); }

    QTemporaryDir folder;
    // Needs `folder` to be declared above it, as members are initialized in the order of their
    // declaration.
    QString file = RunningOrderFieldsFile(folder.path());
    // Seven pixels for each character, so the expected widths can be written as characters * 7 +
    // 5.
    FixedTextMetrics metrics{7};
    RunningOrderGridOptions options;
};

// Width 0 hides a column while it keeps its place in the grid. Without a frozen order the frozen
// columns are hidden; Gap2Us and Driver are hidden because their options are off. The titles are
// stale when their widths no longer suit whether there are frozen rows: after update(false) they
// are stale for a frozen order, after update(true) they are not.
TEST_F(RunningOrderTitlesTest, FrozenColumnsShowOnlyOnceAnOrderIsFrozen)
{
    update(false);
    for (const char *title : {"P-", "Nr-", "±", "Lap-", "Gap2Us", "Driver"})
        EXPECT_EQ(width(title), 0) << title;
    EXPECT_EQ(width("Nr"), 3 * 7 + 5);
    EXPECT_TRUE(RunningOrderTitlesStale(grid, true));
    update(true);
    EXPECT_EQ(width("P-"), 2 * 7 + 5);
    EXPECT_EQ(width("LD"), 3 * 7 + 5);
    EXPECT_FALSE(RunningOrderTitlesStale(grid, true));
    options.gap2Us = true;
    options.showDriver = true;
    update(true);
    EXPECT_EQ(width("Gap2Us"), 8 * 7 + 5);
    EXPECT_EQ(width("Driver"), 15 * 7 + 5);
}

// The column set is kept in the file: a moved set comes back, more than 20 titles keep the first 20, an
// unreadable file is put aside with the date and written afresh, a reset brings the defaults back.
TEST_F(RunningOrderTitlesTest, TheColumnSetFile)
{
    QStringList moved = RunningOrderDefaultTitles();
    moved.move(7, 0);
    ASSERT_TRUE(WriteFieldsFile(file, moved));
    update(false);
    EXPECT_EQ(grid.titles(), moved);

    {
        // The block closes the file, and so writes out its buffer, before update reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 25; ++i)
            f.write(QByteArray::number(i) + "\r\n");
    }
    update(false);
    EXPECT_EQ(grid.titles().first(), u"0");
    EXPECT_EQ(grid.titles().last(), u"19");

    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100 * 1024, 'x'));
    }
    // The columns on screen survive an unreadable file: the grid keeps the titles it had.
    const QStringList held = grid.titles();
    update(false);
    const QString aside =
        QDir(folder.path())
            .filePath(
                QStringLiteral("RunningOrder_%1.fields").arg(QDate::currentDate().toString(u"yyyy-MM-dd")));
    EXPECT_TRUE(QFile::exists(aside));
    EXPECT_EQ(QFileInfo(aside).size(), 100 * 1024);
    EXPECT_EQ(grid.titles(), held);
    EXPECT_LT(QFileInfo(file).size(), 1024);

    update(false, true);
    EXPECT_EQ(grid.titles(), RunningOrderDefaultTitles());
}
