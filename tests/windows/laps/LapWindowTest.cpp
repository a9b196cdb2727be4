/*
 * Tests what the five lap windows share: starting look, saved settings, docking, refreshing,
 * fonts, printing and copying. Each test has the fixture build windows on a real main window and
 * hand them to its dock manager, then works them through menu items, notices or direct calls.
 * Settings go through in-memory ini files, and font and printer questions are answered from a
 * queue that must be filled before the call that asks. Differences between the kinds are written
 * as tables of expected values, one row for each case.
 */
#include "windows/laps/LapWindow.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/PdfPages.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/TF1.h"
#include "windows/laps/TF2.h"
#include "windows/laps/TF3.h"
#include "windows/laps/TF4.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The split analysis window, recording what each refresh was asked to do.
class RecordingF1 : public TF1
{
public:
    using TF1::TF1;
    QList<Refresh> refreshes;

protected:
    // The base method is not called, so a refresh leaves only its kind in the list and does not
    // fill the grid.
    void refreshLaps(Refresh kind) override { refreshes.append(kind); }
};

// A grid of `rows` rows under the titles; row 1 holds a car with a mark letter.
void fillGrid(GridModel &grid, const QStringList &titles, int rows)
{
    // The guard lives until the function returns, so it spans all the changes below.
    const GridUpdate update(grid);
    grid.setColumnCount(int(titles.size()));
    grid.setRowCount(rows);
    grid.setTitles(titles);
    // Row 0 is left to the titles. Cell text is row * 10 + column with .5 added, so each cell can
    // be told from its neighbours: row 1 reads 10.5, 11.5T, 12.5.
    for (int row = 1; row < rows; ++row)
        for (int column = 0; column < titles.size(); ++column)
            grid.setCell(column, row,
                         QStringLiteral("%1.5").arg(row * 10 + column) + (column == 1 ? u"T" : u""));
}

// Owns the main window and the lap windows made during a test. Each call of window() makes a fresh
// one, so several windows of one kind, all with the same key, can exist side by side.
class LapWindowTest : public ::testing::Test
{
protected:
    LapWindowTest()
    {
        main.show();
        // Several tests place windows in dock sites, so the item that disables docking is
        // unchecked first.
        main.menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false);
    }

    // The cast to W is unchecked, so a caller naming W must pass the kind that builds that class.
    // A new kind needs its own case: without one, made stays null and adopt() dereferences it.
    template <typename W = LapWindow> W *window(LapWindowKind kind)
    {
        std::unique_ptr<LapWindow> made;
        switch (kind) {
        case LapWindowKind::TimeCard:
            made = std::make_unique<TfrmTimeCard>(main);
            break;
        case LapWindowKind::F1:
            made = std::make_unique<TF1>(main);
            break;
        case LapWindowKind::F2:
            made = std::make_unique<TF2>(main);
            break;
        case LapWindowKind::F3:
            made = std::make_unique<TF3>(main);
            break;
        case LapWindowKind::F4:
            made = std::make_unique<TF4>(main);
            break;
        }
        return static_cast<W *>(adopt(std::move(made)));
    }
    // Registers the window with the dock manager and then takes ownership. The returned pointer
    // stays valid when the vector grows, because only the unique_ptrs move and not the windows
    // they hold.
    LapWindow *adopt(std::unique_ptr<LapWindow> made)
    {
        manager.adopt(*made);
        windows.push_back(std::move(made));
        return windows.back().get();
    }
    QString file(const char *name) const { return folder.path() + u'/' + QLatin1String(name); }

    // The order of these members matters. The manager reference is taken from main, so main must
    // come first, and windows comes last so that the lap windows are destroyed while main and its
    // dock manager still exist.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    DockManager &manager = main.dockManager();
    std::vector<std::unique_ptr<LapWindow>> windows;
};

const LapWindowKind AllKinds[] = {LapWindowKind::TimeCard, LapWindowKind::F1, LapWindowKind::F2,
                                  LapWindowKind::F3, LapWindowKind::F4};

// Joins an item's text and shortcut with a blank, as in "Refresh F5". An item that does not exist
// gives an empty string, so it fails the comparison instead of crashing the test.
QString itemText(const LapWindow *window, const char *name)
{
    const QAction *item = window->item(QString::fromLatin1(name));
    return item ? item->text() + u' ' + item->shortcut().toString() : QString();
}

} // namespace

TEST_F(LapWindowTest, EachWindowStartsAsItsRowSays)
{
    // One row for each kind, with its expected values before any settings are loaded. Texts are
    // compared exactly, including the double blanks in the F1 and F4 captions and the differing
    // capitals of the copy items.
    const struct
    {
        LapWindowKind kind;
        const char *key;
        const char *caption;
        QSize size;
        bool drops;
        Qt::WindowType detached; // floating with "-detach" on the command line
        const char *copyText;
        const char *copyImage;
        const char *refresh;
        const char *close;
        const char *csvTitle;
    } cases[] = {
        {LapWindowKind::TimeCard,
         "frmTimeCard",
         "Time Card",
         {643, 309},
         false,
         Qt::Tool,
         "Copy To Clipboard Ctrl+C",
         "Copy Image To Clipboard Ctrl+Shift+C",
         "Refresh F6",
         "Close Esc",
         "Save CSV File"},
        {LapWindowKind::F1,
         "F1",
         "F1 -  Split Analysis (Fastest Splits)",
         {641, 265},
         true,
         Qt::Window,
         "Copy to Clipboard Ctrl+C",
         "Copy Graphic To Clipboard Ctrl+Shift+C",
         "Refresh F5",
         "Close F1",
         "Save CSV"},
        {LapWindowKind::F2,
         "F2",
         "F2 - TrapSpeeds",
         {641, 321},
         false,
         Qt::Window,
         "Copy to Clipboard Ctrl+C",
         "Copy Image To Clipboard Ctrl+Shift+C",
         "Refresh F5",
         "Close F2",
         "Save CSV"},
        {LapWindowKind::F3,
         "F3",
         "F3 - Lap Times",
         {431, 217},
         false,
         Qt::Window,
         "Copy To Clipboard Ctrl+C",
         "Copy Graphic To Clipboard Ctrl+Shift+C",
         "Refresh F5",
         "Close F3",
         "Save LapTimes as CSV file"},
        {LapWindowKind::F4,
         "F4",
         "F4 -  Split Analysis (Fastest Laps)",
         {641, 307},
         true,
         Qt::Window,
         "Copy to Clipboard Ctrl+C",
         "Copy Graphic To ClipBoard Ctrl+Shift+C",
         "Refresh F5",
         "Close F4",
         "Save CSV"},
    };
    // The first entry stands in the place of the program name, as on a real command line, and the
    // switch follows it.
    main.CommandLine = {QStringLiteral("pellumo"), QStringLiteral("-detach")};
    for (const auto &c : cases) {
        LapWindow *made = window(c.kind);
        EXPECT_EQ(made->key(), QLatin1String(c.key));
        EXPECT_EQ(made->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(made->floatingRect().size(), c.size) << c.key;
        EXPECT_EQ(made->traits().acceptsDrops, c.drops) << c.key;
        EXPECT_EQ(itemText(made, "mnuCopytoClipboard"), QLatin1String(c.copyText));
        EXPECT_EQ(itemText(made, "mnuCopyImageToClipboard"), QLatin1String(c.copyImage));
        EXPECT_EQ(itemText(made, "mnuRefresh"), QLatin1String(c.refresh));
        EXPECT_EQ(itemText(made, "mnuClose"), QLatin1String(c.close));
        EXPECT_EQ(made->options().csvQuestion.title, QLatin1String(c.csvTitle));
        EXPECT_EQ(made->font().family(), QStringLiteral("Tahoma"));
        // Applied after the other checks, so those see the window as built. The time card is
        // expected to stay a tool window, while the other four become ordinary windows.
        made->applyDetachSwitch(main.CommandLine);
        EXPECT_EQ(made->windowType(), c.detached) << c.key;
    }
    EXPECT_EQ(itemText(window(LapWindowKind::F3), "mnuCopyRAWToClipboard"),
              QStringLiteral("Copy RAW To Clipboard Ctrl+Alt+C"));
    EXPECT_EQ(window(LapWindowKind::TimeCard)->options().page, ReportPage::DataSet);
}

// Each case sets up a window, saves it, compares the written keys as ordered lists, then loads
// them into a second window of the same kind. The order is part of the expectation: the same keys
// in another sequence fail.
TEST_F(LapWindowTest, EachKindSavesItsKeysInItsOrderAndLoadsThemBack)
{
    using Keys = QStringList;
    const Keys frame = {"Visible", "Docked", "Left", "Top", "Width", "Height"};
    // A docked window writes its site and parent class between Docked and the position, so this
    // list is not the floating one with keys added at the end.
    const Keys frameDocked = {"Visible", "Docked", "DockSite", "DockParentClass",
                              "Left",    "Top",    "Width",    "Height"};
    const Keys cardChecks = {"mnuAllSections",
                             "mnuTrackSections",
                             "mnuTrackTrapSections",
                             "mnuPitSections",
                             "mnuLogicalSections",
                             "mnuIntermediateSections",
                             "mnuCustomSections",
                             "mnuWeather",
                             "mnuEngine",
                             "mnuTeam",
                             "mnuLiveUpdate",
                             "mnuShowSpeed",
                             "mnuExcludeTowLaps",
                             "mnuIncludeInvalid",
                             "mnuShowAll",
                             "mnuCarColorRows",
                             "mnuMPG",
                             "mnuIncludeSessionSummary"};
    // Shared by both F4 cases, since docking changes only the keys written ahead of these checks.
    const Keys bestLapChecks = {"mnuHideDeltas",
                                "mnuHideSectionTimes",
                                "mnuHideSectionRank",
                                "mnuShowSpeed",
                                "mnuStandardSections",
                                "mnuIntermediateSections",
                                "mnuTrapSpeedSections",
                                "mnuCustomSections",
                                "mnuEngine",
                                "mnuShowAll",
                                "mnuShowByDrivers",
                                "mnuAllRatings",
                                "mnuAutosize",
                                "mnuDeltavsBestSectionTime",
                                "mnuCarColorRows",
                                "mnuExcludeOtherClasses",
                                "mnuAllClasses",
                                "mnuExcludeP2PLaps",
                                "mnuHeatMap",
                                "mnuUseDatabase",
                                "mnuCombineQualifying"};
    const struct
    {
        LapWindowKind kind;
        bool docked;
        Keys own;    // the window's section, in order
        Keys shared; // "F6"
    } cases[] = {
        // F1's options are check marks of its popup, saved before its font.
        {LapWindowKind::F1,
         false,
         frame + Keys{"mnuHideDeltas",
                      "mnuHideSectionRank",
                      "mnuHideSectionTimes",
                      "mnuIncludeLap",
                      "mnuIncludeElapsedTime",
                      "mnuIncludeTOD",
                      "mnuEngine",
                      "mnuStandardSections",
                      "mnuIntermediateSections",
                      "mnuLogicalSections",
                      "mnuSpeedTraps",
                      "mnuPitSections",
                      "mnuCustomSections",
                      "mnuShowAll",
                      "mnuShowbyDrivers",
                      "mnuExcludeOtherClasses",
                      "mnuSortbyIndividualSections",
                      "mnuVsOptimal",
                      "mnuVsP1",
                      "mnuVsCar",
                      "mnuAverageTimes",
                      "mnuBestRollingLap",
                      "mnuShowSpeed",
                      "mnuCarColorRows",
                      "mnuIgnoreInLapSectionTimes",
                      "mnuHeatMap",
                      "mnuUseDatabase",
                      "mnuCombineQualifying",
                      "Font",
                      "FontSize"},
         {}},
        {LapWindowKind::F2,
         true,
         frameDocked + Keys{"mnuShowPitTraps", "mnuShowAll", "mnuShowByDrivers", "mnuIncludeLap",
                            "mnuIncludeElapsedTime", "mnuIncludeTOD", "mnuEngine", "mnuAllRatings",
                            "mnuCarColorRows", "mnuExcludeOtherClasses", "mnuAllClasses", "mnuSortByTime",
                            "mnuIncludeInvalidatedLaps", "Font",
                            "FontSize"},
         {}},
        // F3 keeps its options' checks, then its tow-lap colour before its font.
        {LapWindowKind::F3,
         false,
         frame + Keys{"mnuSectionAnalysis",
                      "mnuShowAll",
                      "mnuExcludeOtherClasses",
                      "mnuSortByLapTimes",
                      "mnuVsLaps",
                      "mnuTOD",
                      "mnuShowSpeed",
                      "mnuShowAverages",
                      "mnuTowFilter",
                      "mnuHighlightTow",
                      "mnuHighlightP2PLaps",
                      "mnuStintAverages",
                      "mnusnn",
                      "mnuCarColorRows",
                      "mnuAutoSize",
                      "mnuExcludeSlowLaps",
                      "mnuExcludeShortStint",
                      "mnuManualUpdate",
                      "TowLapColor",
                      "Font",
                      "FontSize"},
         {}},
        // F4 writes its own keys first, then the frame's.
        {LapWindowKind::F4,
         false,
         Keys{"Docked", "Left", "Top", "Width", "Height", "Font", "FontSize", "Visible"} + bestLapChecks,
         {}},
        {LapWindowKind::F4,
         true,
         Keys{"Docked", "DockSite", "Font", "FontSize", "Visible", "DockParentClass", "Left", "Top", "Width",
              "Height"} +
             bestLapChecks,
         {}},
        // The time card: docking, option checks and visibility in its own section, place and font in "F6".
        {LapWindowKind::TimeCard,
         false,
         Keys{"Docked"} + cardChecks + Keys{"Visible"},
         {"Left", "Top", "Width", "Height", "Font", "FontSize", "FontColor"}},
        {LapWindowKind::TimeCard,
         true,
         Keys{"Docked", "DockSite"} + cardChecks + Keys{"Visible"},
         {"Font", "FontSize", "FontColor"}},
    };
    // Gives each case its own values: the first uses left edge 120 and font size 13, the seventh
    // 126 and 19. A value carried over from another case would therefore not match.
    int n = 0;
    for (const auto &c : cases) {
        LapWindow *saved = window(c.kind);
        const QString section = saved->key();
        saved->setFloatingRect(QRect(120 + n, 80, 400, 300));
        // chooseReportFont() takes its answer from this queue, so the font has to be queued before
        // the call.
        dialogs.queueFont(Dialogs::Font{QStringLiteral("Serif"), 13 + n, false});
        saved->chooseReportFont();
        // Only F3 has this colour. For the other kinds the cast gives null and the step is
        // skipped.
        if (auto *lapTimes = dynamic_cast<TF3 *>(saved))
            lapTimes->TowLapColor = 0x00FF00;
        if (c.docked)
            manager.placeFrame(*saved, DockSite::Host);

        IniFile settings(file("layout.ini"), IniFile::Mode::InMemory);
        // The key lists are compared whole, so both sections must start empty. F6 is cleared as
        // well because the time card writes its font there, and its place too when floating.
        settings.eraseSection(section);
        settings.eraseSection(QStringLiteral("F6"));
        saved->SaveSettings(settings, section);
        EXPECT_EQ(settings.keys(section), c.own) << section.toStdString() << c.docked;
        EXPECT_EQ(settings.keys(QStringLiteral("F6")), c.shared) << section.toStdString() << c.docked;

        // A new window has none of the changes made to the saved one, so the matches below must
        // come from the settings.
        LapWindow *loaded = window(c.kind);
        loaded->LoadSettings(settings, section);
        EXPECT_EQ(loaded->dockSite(), c.docked ? DockSite::Host : DockSite::Floating)
            << section.toStdString();
        // The rectangle is checked for floating cases only. A docked time card, for one, saves no
        // position or size at all, as its F6 list shows.
        if (!c.docked) {
            EXPECT_EQ(loaded->floatingRect(), QRect(120 + n, 80, 400, 300)) << section.toStdString();
        }
        EXPECT_EQ(loaded->font().pointSize(), 13 + n) << section.toStdString();
        if (auto *lapTimes = dynamic_cast<TF3 *>(loaded)) {
            EXPECT_EQ(lapTimes->TowLapColor, 0x00FF00);
        }
        ++n;
    }
}

TEST_F(LapWindowTest, ADockedSectionDocksWhereItSaysElseBesideTheMainPage)
{
    // An empty or unknown site name falls back to DockSite::Master, the same place that pgMaster
    // names. Only pgMain and pgPageControl lead elsewhere.
    const struct
    {
        const char *dockSite;
        DockSite expected;
    } cases[] = {
        {"pgMaster", DockSite::Master},    {"", DockSite::Master},
        {"pgSomewhere", DockSite::Master}, {"pgMain", DockSite::Main},
        {"pgPageControl", DockSite::Host},
    };
    // These two kinds cover both ways of saving: F2 keeps everything in its own section, the time
    // card divides its keys between its own section and F6.
    for (const LapWindowKind kind : {LapWindowKind::F2, LapWindowKind::TimeCard})
        for (const auto &c : cases) {
            LapWindow *made = window(kind);
            IniFile settings(file("layout.ini"), IniFile::Mode::InMemory);
            // Only Docked and DockSite are written, so loading must cope with the position, font
            // and check keys being absent.
            settings.writeBool(made->key(), QStringLiteral("Docked"), true);
            settings.writeString(made->key(), QStringLiteral("DockSite"), QLatin1String(c.dockSite));
            made->LoadSettings(settings, made->key());
            EXPECT_EQ(made->dockSite(), c.expected) << made->key().toStdString() << " " << c.dockSite;
            EXPECT_FALSE(made->isHidden()); // seen with its site
        }
}

TEST_F(LapWindowTest, UndockedSettingsLeaveAFloatingWindowsVisibilityAndBorderAlone)
{
    for (const LapWindowKind kind : AllKinds)
        for (const bool shown : {false, true}) {
            LapWindow *made = window(kind);
            // Both starting states are tried, and the file is given the opposite one. A load that
            // obeyed Visible would flip the window and fail in either round.
            made->setVisible(shown);
            // Read after setVisible() and just before the load, so the comparison covers only what
            // LoadSettings() does to the flags.
            const Qt::WindowFlags flags = made->windowFlags();
            IniFile settings(file("layout.ini"), IniFile::Mode::InMemory);
            settings.writeBool(made->key(), QStringLiteral("Docked"), false);
            settings.writeBool(made->key(), QStringLiteral("Visible"), !shown);
            made->LoadSettings(settings, made->key());
            EXPECT_EQ(made->isVisible(), shown) << made->key().toStdString();
            EXPECT_EQ(made->windowFlags(), flags) << made->key().toStdString();
        }
}

TEST_F(LapWindowTest, TheRefreshItemRebuildsAnyOtherRefreshRefillsAndDropsFollowThePlace)
{
    auto *split = static_cast<RecordingF1 *>(adopt(std::make_unique<RecordingF1>(main)));
    auto *traps = window(LapWindowKind::F2);
    EXPECT_FALSE(traps->traits().acceptsDrops);
    // Showing the window is itself the first refresh, which is why the expected list opens with a
    // Refill before the menu's Rebuild and the notice's Refill.
    split->show();
    traps->show();
    split->item(QStringLiteral("mnuRefresh"))->trigger();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SplitWindows);
    EXPECT_EQ(split->refreshes,
              (QList<LapWindow::Refresh>{LapWindow::Refresh::Refill, LapWindow::Refresh::Rebuild,
                                         LapWindow::Refresh::Refill}));
    // Refreshed while floating, trap speeds takes drops; docked, split analysis no longer does.
    EXPECT_TRUE(traps->traits().acceptsDrops);
    manager.placeFrame(*split, DockSite::Master);
    // Drops are expected to be off after a refresh in the docked place. RecordingF1 replaces
    // refreshLaps() without calling the base, so this change cannot depend on the work done there.
    split->refreshNow();
    EXPECT_FALSE(split->traits().acceptsDrops);
    // With drops off, dockClient() turns the other window away and reports false.
    EXPECT_FALSE(split->dockClient(*traps));
}

TEST_F(LapWindowTest, ANewFontSetsRowsAndColumnsAndRefreshesOnlyWhereTheRowSays)
{
    auto *split = static_cast<RecordingF1 *>(adopt(std::make_unique<RecordingF1>(main)));
    split->show();
    // Showing the window has already recorded a refresh, so the test compares with this count and
    // not with zero.
    const int before = int(split->refreshes.size());
    dialogs.queueFont(Dialogs::Font{QStringLiteral("Serif"), 15, false});
    split->item(QStringLiteral("mnuSetFont"))->trigger();
    // Measured from the view's font after the change, so the expected sizes follow whatever font
    // the platform really supplies for the requested family.
    const QFontMetrics metrics(split->gridView()->font());
    EXPECT_EQ(split->grid().defaultRowHeight(), metrics.height());
    // A column is as wide as the sample time 0:00.0000 in the new font, plus 10 pixels.
    EXPECT_EQ(split->grid().defaultColumnWidth(),
              metrics.horizontalAdvance(QStringLiteral("0:00.0000")) + 10);
    EXPECT_EQ(split->refreshes.size(), before);
    // The other kinds are checked through their table rows alone: F4 skips the refresh after a
    // font change like F1, while F2 and the time card ask for one.
    EXPECT_FALSE(LapWindowRowOf(LapWindowKind::F4).report.refreshAfterFont);
    EXPECT_TRUE(LapWindowRowOf(LapWindowKind::F2).report.refreshAfterFont);
    EXPECT_TRUE(LapWindowRowOf(LapWindowKind::TimeCard).report.refreshAfterFont);
}

TEST_F(LapWindowTest, LapTimesPrintWithOneFixedRowAndFixFourOfFiveRowsAfterwards)
{
    LapWindow *lapTimes = window(LapWindowKind::F3);
    fillGrid(lapTimes->grid(), {"Lap", "12", "5"}, 5);
    // Three fixed rows differ from both the 1 expected during printing and the 4 expected
    // afterwards, so neither result can be a leftover of this setting.
    lapTimes->grid().setFixedRows(3);
    // Stays at -1 if no cell is ever styled, which the check for 1 below would then catch.
    int fixedWhilePrinting = -1;
    // The styler serves as a probe: it runs while cells are drawn and notes the fixed row count at
    // that moment. It also has to hand back the cell's text in the style it returns.
    lapTimes->gridView()->setStyler([&fixedWhilePrinting](const GridModel &grid, int column, int row) {
        fixedWhilePrinting = grid.fixedRows();
        CellStyle style;
        style.text = grid.cell(column, row);
        return style;
    });
    // The printer answer is queued before the item is triggered and sends the pages to a PDF file
    // in the settings folder, so no real printer is needed.
    dialogs.queuePrinter(PrintToPdfFile(file("laps.pdf")));
    lapTimes->item(QStringLiteral("mnuPrint"))->trigger();
    EXPECT_TRUE(QFile::exists(file("laps.pdf")));
    EXPECT_EQ(fixedWhilePrinting, 1);
    EXPECT_EQ(lapTimes->grid().fixedRows(), 4);
}

TEST_F(LapWindowTest, CopiesNameSectionsByTheirAliasesAndTheGridKeepsItsNames)
{
    TSectionData turn;
    turn.Name = QStringLiteral("S1");
    turn.Alias = QStringLiteral("Turn 1");
    // S1 now has an alias in the global track, and the grid below uses S1 as a column title for
    // the copy to translate.
    Track.SectionList.append(turn);
    LapWindow *split = window(LapWindowKind::F1);
    fillGrid(split->grid(), {"Nr", "S1", "Best"}, 2);

    split->copyText();
    // Cells are separated by tabs and rows by a carriage return, with none after the last row. The
    // split analysis keeps the T mark in its copy.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Nr\tS1\tBest\r10.5\t11.5T\t12.5"));
    // The alias exists already, but the first copy still said S1: it is used only once this global
    // switch is on.
    UseAlternateSectionNames = true;
    split->item(QStringLiteral("mnuCopytoClipboard"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Nr\tTurn 1\tBest\r10.5\t11.5T\t12.5"));
    // The alias goes into the copied text only. The grid's own titles must still read S1
    // afterwards.
    EXPECT_EQ(split->grid().titles(), (QStringList{"Nr", "S1", "Best"}));

    // Lap times copy without their marks, or with them as they are.
    LapWindow *lapTimes = window(LapWindowKind::F3);
    fillGrid(lapTimes->grid(), {"Lap", "S1"}, 2);
    // The switch is still on here, yet the lap times copy keeps S1 in its heading. The plain copy
    // drops the T from 11.5T, and the raw copy below keeps it.
    lapTimes->copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Lap\tS1\r10.5\t11.5"));
    lapTimes->item(QStringLiteral("mnuCopyRAWToClipboard"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Lap\tS1\r10.5\t11.5T"));
}
