/*
 * Checks how layout templates are named, read and written, using ini files kept in memory. A
 * template holds the column titles and widths of two grids, window counts, clock sections, the map
 * width and the track map's place. Each test writes the keys it needs into the fixture's layout,
 * calls one of the template functions and compares the grid or value that comes back. The rules
 * checked are mostly about limits and fallbacks: missing, empty, too large or negative values.
 */
#include "mainwindow/LayoutTemplate.h"

#include "platform/IniFile.h"
#include "ui/grid/GridModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LayoutTemplateTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    IniFile layout{dir.filePath(QStringLiteral("Pellumo_RaceRoad.ini")), IniFile::Mode::InMemory};
    const QString results = QStringLiteral("SessionResults");
    const QString live = QStringLiteral("LiveSections");

    // Writes one column the way a template stores it: title and width under separate keys that
    // share the column's number.
    void column(const QString &section, int n, const QString &title, int width)
    {
        layout.writeString(section, QStringLiteral("ColumnTitle_%1").arg(n), title);
        layout.writeInteger(section, QStringLiteral("ColumnWidth_%1").arg(n), width);
    }
};

} // namespace

TEST_F(LayoutTemplateTest, NamesTheTemplatesAndTheirRunTypes)
{
    const QString main = QStringLiteral("/data/Pellumo.ini");
    // The template's name is the main file's name, an underscore and the menu item's name without
    // "mnu".
    EXPECT_EQ(LayoutTemplateFile(main, QStringLiteral("mnuRaceOval")),
              QStringLiteral("/data/Pellumo_RaceOval.ini"));
    EXPECT_EQ(ActiveLayoutFile(main, QStringLiteral("mnuQualifyingRoad")),
              QStringLiteral("/data/Pellumo_QualifyingRoad.ini"));
    // Without an item, or with one that names no layout, the main settings file itself is the
    // active one.
    EXPECT_EQ(ActiveLayoutFile(main, QString()), main);
    EXPECT_EQ(ActiveLayoutFile(main, QStringLiteral("mnuLoadTemplate")), main);

    EXPECT_EQ(LayoutItemRunType(QStringLiteral("mnuRaceOval")), QStringLiteral("R"));
    EXPECT_EQ(LayoutItemRunType(QStringLiteral("mnuPracticeRoad")), QStringLiteral("P"));
    EXPECT_EQ(LayoutItemRunType(QStringLiteral("mnuQualifyingOval")), QStringLiteral("Q"));
    EXPECT_EQ(LayoutItemRunType(QStringLiteral("mnuLoadTemplate")), QString());

    // The flag chooses between the Oval and the Road item. An empty or unknown run type gives no
    // item, so no layout is chosen.
    EXPECT_EQ(AutoLayoutItem(QStringLiteral("Q"), true), QStringLiteral("mnuQualifyingOval"));
    EXPECT_EQ(AutoLayoutItem(QStringLiteral("R"), false), QStringLiteral("mnuRaceRoad"));
    EXPECT_EQ(AutoLayoutItem(QString(), true), QString());
    EXPECT_EQ(AutoLayoutItem(QStringLiteral("T"), true), QString());
}

TEST_F(LayoutTemplateTest, ResultsColumnsCloseGapsAndKeepAtLeastFive)
{
    GridModel grid(14, 1);
    column(results, 0, QStringLiteral("Pos"), 30);
    // An older title: it is loaded as LapTime, as the check below shows.
    column(results, 1, QStringLiteral("LastTime"), 70);
    // A column without a title is left out and the next one moves up: Nr goes from number 3 to
    // column 2 and keeps its width of 40.
    column(results, 2, QString(), 50);
    column(results, 3, QStringLiteral("Nr"), 40);
    ASSERT_TRUE(LoadTemplateResultsColumns(grid, layout));
    // Three titles remain, but the grid does not go below five columns, though it started with 14.
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.title(0), QStringLiteral("Pos"));
    EXPECT_EQ(grid.title(1), QStringLiteral("LapTime"));
    EXPECT_EQ(grid.title(2), QStringLiteral("Nr"));
    EXPECT_EQ(grid.columnWidth(2), 40);

    GridModel untouched(3, 1);
    untouched.setTitle(0, QStringLiteral("Pos"));
    IniFile empty(dir.filePath(QStringLiteral("empty.ini")), IniFile::Mode::InMemory);
    // A template without result columns returns false and leaves the grid as it was.
    EXPECT_FALSE(LoadTemplateResultsColumns(untouched, empty));
    EXPECT_EQ(untouched.columnCount(), 3);
}

TEST_F(LayoutTemplateTest, LiveSectionsColumnsKeepAtLeastThirteen)
{
    // Column 1 is titled Laps, which is loaded as Lap. The widths run from 20 to 24, so a width in
    // the wrong column would show.
    for (int n = 0; n < 5; ++n)
        column(live, n, n == 1 ? QStringLiteral("Laps") : QStringLiteral("S%1").arg(n), 20 + n);
    GridModel five(2, 1);
    LoadTemplateLiveSectionsColumns(five, layout);
    EXPECT_EQ(five.columnCount(), 13);
    EXPECT_EQ(five.title(1), QStringLiteral("Lap"));
    EXPECT_EQ(five.columnWidth(4), 24);

    // Adds numbers 5 to 19 to the five already in the layout, 20 in all. Thirteen is a lower limit
    // only, so the grid grows to 20.
    for (int n = 5; n < 20; ++n)
        column(live, n, QStringLiteral("S%1").arg(n), 30);
    GridModel twenty(13, 1);
    LoadTemplateLiveSectionsColumns(twenty, layout);
    EXPECT_EQ(twenty.columnCount(), 20);
}

TEST_F(LayoutTemplateTest, SavingErasesTheColumnSectionsFirst)
{
    // This key is no column, yet it goes too: saving erases the whole section. Anything else meant
    // to stay in these sections has to be written after the columns.
    layout.writeString(live, QStringLiteral("FontName"), QStringLiteral("Tahoma"));
    // A column beyond the two saved below. If it stayed, the next load would bring it back as a
    // third column.
    column(results, 7, QStringLiteral("Stale"), 10);
    GridModel grid(2, 1);
    grid.setTitles({QStringLiteral("Pos"), QStringLiteral("Car")});
    GridModel sections(1, 1);
    sections.setTitle(0, QStringLiteral("S1"));
    SaveTemplateColumns(grid, sections, layout);
    EXPECT_FALSE(layout.valueExists(live, QStringLiteral("FontName")));
    EXPECT_FALSE(layout.valueExists(results, QStringLiteral("ColumnWidth_7")));
    EXPECT_EQ(layout.readString(results, QStringLiteral("ColumnTitle_1")), QStringLiteral("Car"));
    EXPECT_EQ(layout.readString(live, QStringLiteral("ColumnTitle_0")), QStringLiteral("S1"));
}

TEST_F(LayoutTemplateTest, WindowCountsAreCappedAndTheMapKeepsItsMinimumWidth)
{
    const QString app = QStringLiteral("Application");
    layout.writeInteger(app, QStringLiteral("TimingWindows"), 3);
    // A count from a damaged or hand-edited file must not open windows without limit, so it is cut
    // to MaxTemplateWindows. A negative or missing count gives 0.
    layout.writeInteger(app, QStringLiteral("Maps"), 100000);
    layout.writeInteger(app, QStringLiteral("Graphs"), -4);
    EXPECT_EQ(TemplateWindowCount(layout, app, QStringLiteral("TimingWindows")), 3);
    EXPECT_EQ(TemplateWindowCount(layout, app, QStringLiteral("Maps")), MaxTemplateWindows);
    EXPECT_EQ(TemplateWindowCount(layout, app, QStringLiteral("Graphs")), 0);
    EXPECT_EQ(TemplateWindowCount(layout, QStringLiteral("Clock"), QStringLiteral("Number")), 0);

    // Without a MapWidth key the first number, 300, is returned; a stored 40 is raised to the
    // second, 120.
    EXPECT_EQ(TemplateMapWidth(layout, 300, 120), 300);
    layout.writeInteger(QStringLiteral("Layout"), QStringLiteral("MapWidth"), 40);
    EXPECT_EQ(TemplateMapWidth(layout, 300, 120), 120);
}

// Issue 170: the section a countdown leaves (its colour stages alone) makes no clock; a section with anything
// of a kept clock does.
TEST_F(LayoutTemplateTest, OnlyAClockSectionWithMoreThanItsStagesMakesAClock_Issue170)
{
    // Each text lists the keys of one section, separated by semicolons. Stage_0_Timer only begins
    // like a stage key, so it counts as something else and makes a clock; names must match in
    // full.
    const struct
    {
        const char *keys;
        bool wanted;
    } cases[] = {
        {"", false},
        {"Stages;Stage_0_Time;Stage_0_Color;Stage_11_Time;Stage_11_Color", false},
        {"Stages;Stage_0_Time;Stage_0_Color;Title", true},
        {"Display", true},
        {"Stage_0_Timer", true},
    };
    for (int n = 0; n < int(std::size(cases)); ++n) {
        // A section of its own for each case, so that keys of earlier cases do not count.
        const QString section = QStringLiteral("Clock_%1").arg(n);
        for (const QString &key : QString::fromLatin1(cases[n].keys).split(u';', Qt::SkipEmptyParts))
            layout.writeString(section, key, QStringLiteral("1"));
        EXPECT_EQ(TemplateClockWanted(layout, section), cases[n].wanted) << cases[n].keys;
    }
}

TEST_F(LayoutTemplateTest, PointsStopAtTheFirstMissingPosition)
{
    IniFile points(dir.filePath(QStringLiteral("Points.txt")), IniFile::Mode::InMemory);
    const QString section = QStringLiteral("Points");
    points.writeInteger(section, QStringLiteral("P1"), 25);
    points.writeInteger(section, QStringLiteral("P2"), 18);
    // P3 is missing, so reading ends after P2 and P4 is ignored.
    points.writeInteger(section, QStringLiteral("P4"), 12);
    points.writeInteger(section, QStringLiteral("LapLed"), 1);
    const PointsTable table = ReadPointsTable(points);
    // Index 0 is a filler, so that a position can be used as the index: positionPoints[1] is 25.
    EXPECT_EQ(table.positionPoints, (QList<int>{0, 25, 18}));
    EXPECT_EQ(table.lapLedPoints, 1);
    EXPECT_EQ(table.mostLedPoints, 0);
}

TEST_F(LayoutTemplateTest, TheMapsFolderFallsBackToTheRegistryAndTheMapFileIsLookedForThere)
{
    const QString folder = dir.path() + QStringLiteral("/Maps");
    const QString registryPath = dir.path() + QStringLiteral("/FromRegistry");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existingMap = folder + QStringLiteral("/held.trk");
    // An empty file is enough, since only its existence matters.
    QFile(existingMap).open(QIODevice::WriteOnly);
    IniFile registry(dir.filePath(QStringLiteral("registry.ini")), IniFile::Mode::InMemory);
    const QString programMaps = QStringLiteral("/program/Maps");

    // One row: what the template and the registry hold, the location in use before, and the
    // location expected after.
    struct Case
    {
        const char *name;
        QString path;         // [TrackMap] Path; empty: none
        QString fileName;     // [TrackMap] filename; empty: none
        QString registryPath; // [Application] MapPath; empty: none
        MapLocation held;
        MapLocation expected;
    };
    // The folder is the template's if it exists, else the registry's, else the program's. The
    // registry's folder is taken although it was never created here. A map file in use stays if it
    // exists, even when the template names another. Otherwise its bare name is joined to the
    // folder, or the template's name if no file was in use.
    const Case cases[] = {
        {"an existing folder and map stay",
         folder,
         QStringLiteral("other.trk"),
         {},
         {{}, existingMap},
         {folder, existingMap}},
        {"a missing folder: the registry's",
         QStringLiteral("/no/such"),
         {},
         registryPath,
         {folder, {}},
         {registryPath, {}}},
        {"no registry value: beside the program", {}, {}, {}, {}, {programMaps, {}}},
        {"an empty map file takes the template's, found in the folder",
         folder,
         QStringLiteral("C:\\Race\\Maps\\oval.trk"),
         {},
         {},
         {folder, folder + QStringLiteral("/oval.trk")}},
        {"a missing map file keeps its name in the folder",
         folder,
         {},
         {},
         {{}, QStringLiteral("/gone/road.trk")},
         {folder, folder + QStringLiteral("/road.trk")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The two ini files are shared by the cases, so values of the previous one are erased
        // before the new ones are written.
        layout.eraseSection(QStringLiteral("TrackMap"));
        registry.eraseSection(QStringLiteral("Application"));
        if (!c.path.isEmpty())
            layout.writeString(QStringLiteral("TrackMap"), QStringLiteral("Path"), c.path);
        if (!c.fileName.isEmpty())
            layout.writeString(QStringLiteral("TrackMap"), QStringLiteral("filename"), c.fileName);
        if (!c.registryPath.isEmpty())
            registry.writeString(QStringLiteral("Application"), QStringLiteral("MapPath"), c.registryPath);
        // The backslashes of C:\Race\Maps\oval.trk must count as separators on each platform, so
        // that only oval.trk is looked for in the folder.
        const MapLocation location = TemplateMapLocation(layout, registry, c.held, programMaps);
        EXPECT_EQ(location.folder, c.expected.folder);
        EXPECT_EQ(location.file, c.expected.file);
    }
}
