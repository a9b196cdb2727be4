/*
 * Exercises the graph windows of a real main window set up over a temporary data folder, plus the
 * naming and template file functions they rest on. The fixture registers the graph windows first,
 * then builds the main window and its primary graph. Tests add further graphs through the menu
 * item, change their state directly or by triggering items, and pass that state through ini
 * sections, the layout template and the shared chart template. The data folder is shared state:
 * what one step saves there, a later step of the same test reads back.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/frame/ProbeWindow.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "ui/chart/ChartTemplate.h"
#include "windows/graphs/GraphTemplateFile.h"
#include "windows/graphs/GraphWindows.h"
#include "windows/graphs/TfrmGraphAnalysis.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ListKind = WindowRegistration::ListKind;

// The union of the screens' rectangles. It starts from a null rectangle, which adds nothing to a
// union, and its top left need not be (0, 0) when a screen lies left of or above the primary one.
QRect desktop()
{
    QRect all;
    for (const QScreen *screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all;
}

// A main window with the graph windows installed over a temporary data folder, its primary graph window
// made as start-up makes it.
class Graphs
{
public:
    Graphs()
    {
        main->show();
        // The row is used without a null check, so the graph windows must be registered before a
        // Graphs is constructed.
        const WindowRegistration *row = FindWindowRegistration(TfrmGraphAnalysis::PrimaryName());
        main->registerProgramWindow(row->key, row->create(*main));
    }

    TfrmGraphAnalysis *primary() const
    {
        return qobject_cast<TfrmGraphAnalysis *>(main->programWindow(TfrmGraphAnalysis::PrimaryName()));
    }
    // Slots count from 0 and leave out the primary window, so slot 0 holds frmGraphAnalysis_1. A
    // slot past the end, or one whose window has been freed, gives nullptr.
    TfrmGraphAnalysis *graph(int slot) const
    {
        return qobject_cast<TfrmGraphAnalysis *>(main->windowList(ListKind::GraphWindows).value(slot).data());
    }
    QStringList names() const
    {
        QStringList names;
        // A freed window still contributes an empty string, which keeps each name at the index of
        // its slot.
        for (const QPointer<QWidget> &window : std::as_const(main->windowList(ListKind::GraphWindows)))
            names << (window ? window->objectName() : QString());
        return names;
    }
    void addGraph() const { main->menuItem(QStringLiteral("mnuAddGraph"))->trigger(); }

    // The default initialiser runs before the constructor body, which already needs the main
    // window.
    std::unique_ptr<TfrmMain> main = std::make_unique<TfrmMain>();
};

// Member order matters here: construction follows the declarations and destruction reverses them.
// The registration is thus in place before graphs looks it up, and the main window goes before the
// dialogs, the registration and the folder it works with.
class GraphWindowTest : public ::testing::Test
{
protected:
    GraphWindowTest()
        : scope(dialogs)
    {
    }

    // Feeds the window a section written as "key=value;key=value" under its own key. "DockSite="
    // splits into a name and an empty text, and an entry without "=" is written with an empty
    // value too.
    void load(TfrmGraphAnalysis *window, const QString &text)
    {
        IniFile file(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
        for (const QString &line : text.split(u';')) {
            const QStringList pair = line.split(u'=');
            file.writeString(window->key(), pair[0], pair.value(1));
        }
        window->LoadSettings(file, window->key());
    }

    MainSettingsFolder folder;
    QString folderPath = DataFolder;
    RoutinesInstalled installed{TfrmGraphAnalysis::PrimaryName(), InstallGraphWindows()};
    ScriptedDialogs dialogs;
    DialogsScope scope;
    Graphs graphs;
};

} // namespace

// The bare name counts as number 0. With the bare name, _1 and _3 in use the gap at 2 is filled,
// and with only _1 in use the bare name is the one given.
TEST(GraphWindowNameTest, TheSmallestNumberNoWindowBears)
{
    const struct
    {
        QStringList inUse;
        const char *expected;
    } cases[] = {
        {{}, "frmGraphAnalysis"},
        {{"frmGraphAnalysis"}, "frmGraphAnalysis_1"},
        {{"frmGraphAnalysis", "frmGraphAnalysis_1", "frmGraphAnalysis_3"}, "frmGraphAnalysis_2"},
        {{"frmGraphAnalysis_1"}, "frmGraphAnalysis"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GraphWindowName(c.inUse), QLatin1String(c.expected)) << c.inUse.join(u',').toStdString();
}

TEST_F(GraphWindowTest, AddGraphReopensTheFirstClosedSlotWithItsCarsAndReadsTheSlotFile)
{
    for (int i = 0; i < 3; ++i)
        graphs.addGraph();
    EXPECT_EQ(graphs.names(),
              QStringList({QStringLiteral("frmGraphAnalysis_1"), QStringLiteral("frmGraphAnalysis_2"),
                           QStringLiteral("frmGraphAnalysis_3")}));
    // Slot 1 is the window named frmGraphAnalysis_2; its slot file below is Graph_1.ini, numbered
    // by the slot and not by the name.
    TfrmGraphAnalysis *second = graphs.graph(1);
    second->state().menu.setChecked(QStringLiteral("mnuCustomCarList"));
    second->state().CarList = QStringList{QStringLiteral("7")};
    // Hiding is what closes the slot here: the window stays in the list with its state, so the
    // next added graph can be the same object.
    second->hide();
    // The width has to be on file before the graph is added again; 5 differs from the default of
    // 1, so finding it proves that the file was read.
    IniFile(DataFolder + QStringLiteral("Graph_1.ini"))
        .writeInteger(second->key(), QStringLiteral("GraphLineWidth"), 5);

    graphs.addGraph();
    EXPECT_EQ(graphs.graph(1), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->state().CarList, QStringList{QStringLiteral("7")});
    EXPECT_EQ(second->state().GraphLineWidth, 5);
    EXPECT_EQ(graphs.names().size(), 3);

    // No slot is closed any more, so the list grows: index 3 gets the number 4.
    graphs.addGraph();
    EXPECT_EQ(graphs.names().value(3), QStringLiteral("frmGraphAnalysis_4"));
}

TEST_F(GraphWindowTest, ANewWindowWithoutASlotFileTakesTheDefaults)
{
    graphs.addGraph();
    TfrmGraphAnalysis *window = graphs.graph(0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->floatingRect().topLeft(), desktop().topLeft());
    const GraphWindowState &state = window->state();
    EXPECT_EQ(state.GraphLineWidth, 1);
    EXPECT_EQ(state.GraphPointSize, 3);
    EXPECT_EQ(state.DisplayDuration, 300000);
    EXPECT_EQ(state.TelemLaps, 2);
    EXPECT_EQ(state.BaseLapColor, 8421504);
}

TEST_F(GraphWindowTest, ALoadDocksWhereTheSectionSaysAndKeepsAFloatingWindowOnTheDesktop)
{
    const struct
    {
        const char *keys;
        // Docked=1 with an empty or unknown site name ends in the Master site; only Docked=0
        // leaves the window floating.
        DockSite site;
    } cases[] = {
        {"Docked=1;DockSite=pgMain;Visible=1", DockSite::Main},
        {"Docked=1;DockSite=;Visible=1", DockSite::Master},
        {"Docked=1;DockSite=pnlSomewhere;Visible=1", DockSite::Master},
        {"Docked=0;Left=5000;Top=0;Width=300;Height=200;Visible=1", DockSite::Floating},
    };
    graphs.addGraph();
    TfrmGraphAnalysis *window = graphs.graph(0);
    // One window takes the cases in turn. The floating case must stay last, because the check
    // after the loop reads the rectangle it left.
    for (const auto &c : cases) {
        load(window, QLatin1String(c.keys));
        EXPECT_EQ(window->dockSite(), c.site) << c.keys;
    }
    // QRect::right() is left + width - 1, hence the + 1. On a desktop from 0 to 1919 the window
    // 300 wide moves from 5000 to 1620, flush with the right edge. This presumes a desktop that
    // ends left of 5300.
    EXPECT_EQ(window->floatingRect().left(), desktop().right() + 1 - 300);
}

TEST_F(GraphWindowTest, EveryWindowKeepsItsOptionsUnderItsNameAndSharesOneChartTemplate)
{
    graphs.addGraph();
    graphs.addGraph();
    const QList<TfrmGraphAnalysis *> windows{graphs.primary(), graphs.graph(0), graphs.graph(1)};
    // Each window gets its own title and point size (10, 11, 12), so that the checks can tell a
    // value kept per window from one that is shared.
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->state().chart.title = QStringList{QStringLiteral("chart %1").arg(i)};
        windows[i]->state().GraphPointSize = 10 + i;
    }
    windows[2]->state().menu.setChecked(QStringLiteral("mnuMyClass"));
    graphs.main->SaveTemplate(nullptr);

    const QStringList templates = QDir(DataFolder).entryList({QStringLiteral("*.tee")});
    EXPECT_EQ(templates, QStringList{QStringLiteral("PopupGraph.tee")});
    IniFile saved(graphs.main->mainSettingsFile(), IniFile::Mode::InMemory);
    for (int i = 0; i < windows.size(); ++i)
        EXPECT_EQ(saved.readInteger(windows[i]->key(), QStringLiteral("GraphPointSize")), 10 + i);
    // Only the further windows are counted: three graphs exist, but the primary is not among the
    // 2.
    EXPECT_EQ(saved.readInteger(QStringLiteral("Application"), QStringLiteral("Graphs")), 2);

    // Read into a hidden window, which draws nothing: the chart stays as the template file holds it, and
    // My Class as saved (a refresh of a shown window without a known own class would choose for it).
    saved.writeBool(windows[2]->key(), QStringLiteral("Visible"), false);
    // The key passed in chooses the section, not the window's own name, so the primary takes over
    // the options of the second further window, My Class included.
    windows[0]->LoadSettings(saved, windows[2]->key());
    EXPECT_EQ(windows[0]->state().chart.title, QStringList{QStringLiteral("chart 2")})
        << "the last one saved";
    EXPECT_TRUE(windows[0]->state().checked(QStringLiteral("mnuMyClass")));
    EXPECT_FALSE(windows[0]->state().menu.item(QStringLiteral("mnuMyClass"))->isVisible())
        << "My Class stays hidden, checked";
}

TEST_F(GraphWindowTest, TheTemplateIsFoundInAnyCaseAndABrokenOneLeavesTheChart)
{
    ChartDoc chart;
    chart.title = QStringList{QStringLiteral("design")};
    EXPECT_TRUE(GraphTemplateToRead(DataFolder).isEmpty());

    QFile broken(DataFolder + QStringLiteral("POPUPGRAPH.TEE"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{not a template");
    // Closing flushes QFile's buffer; before that a reader could find the file still empty.
    broken.close();
    EXPECT_EQ(GraphTemplateToRead(DataFolder), broken.fileName());
    LoadGraphTemplate(DataFolder, chart);
    EXPECT_EQ(chart.title, QStringList{QStringLiteral("design")});

    ChartDoc saved;
    saved.title = QStringList{QStringLiteral("saved")};
    SaveGraphTemplate(DataFolder, saved);
    // Where file names are case-sensitive, the broken upper-case file still lies beside the new
    // one, so this also checks which of the two is preferred.
    EXPECT_EQ(GraphTemplateToRead(DataFolder), DataFolder + QStringLiteral("PopupGraph.tee"))
        << "the exact name first";
    LoadGraphTemplate(DataFolder, chart);
    EXPECT_EQ(chart.title, QStringList{QStringLiteral("saved")});
}

TEST_F(GraphWindowTest, ALayoutTemplateBringsBackTheWindowsTheirNamesSitesAndCharts)
{
    graphs.addGraph();
    graphs.addGraph();
    graphs.graph(0)->state().menu.item(QStringLiteral("mnuTowAnalysis"))->trigger();
    graphs.main->dockManager().placeFrame(*graphs.graph(1), DockSite::Master);
    graphs.main->SaveTemplate(nullptr);

    // ASSERT_NE returns from the lambda only, so a failure skips the remaining checks of this call
    // while the test itself goes on.
    const auto expectRestored = [](const Graphs &restored) {
        EXPECT_EQ(restored.names(),
                  QStringList({QStringLiteral("frmGraphAnalysis_1"), QStringLiteral("frmGraphAnalysis_2")}));
        ASSERT_NE(restored.graph(1), nullptr);
        EXPECT_TRUE(restored.graph(0)->state().checked(QStringLiteral("mnuTowAnalysis")));
        EXPECT_FALSE(restored.graph(1)->state().checked(QStringLiteral("mnuTowAnalysis")));
        EXPECT_EQ(restored.graph(0)->dockSite(), DockSite::Floating);
        EXPECT_EQ(restored.graph(1)->dockSite(), DockSite::Master);
    };
    // The same window frees its graph windows first; their names come back.
    graphs.main->LoadTemplate(graphs.main.get());
    expectRestored(graphs);

    // A second main window starts with just its primary graph, so the further windows can come
    // only from the saved layout, not from leftovers of the first.
    Graphs fresh;
    fresh.main->LoadTemplate(fresh.main.get());
    expectRestored(fresh);
}

// Issue 170: a layout loaded during a run brings a graph back drawing the chart its template saved, not the
// one of the main settings that made the window: the Weather chart against the time of day, with its clock
// axis and its 30-second update.
TEST_F(GraphWindowTest, ALayoutLoadedDuringARunDrawsTheTemplatesChart_Issue170)
{
    const QString templateFile = folder.path() + QStringLiteral("/weather.ini");
    QObject saveItem;
    saveItem.setObjectName(QStringLiteral("mnuSaveTemplate"));
    graphs.addGraph();
    graphs.graph(0)->state().menu.item(QStringLiteral("mnuWeather"))->trigger();
    // The file answer must be queued before the call that asks for it. The argument matters: this
    // save, given the menu item, goes to the queued file, while the one with nullptr below goes to
    // the main settings.
    dialogs.queueFile(templateFile);
    graphs.main->SaveTemplate(&saveItem);
    // Makes the main settings differ from the template (lap times against laps), as otherwise the
    // checks could not tell which of the two was drawn.
    graphs.graph(0)->state().menu.item(QStringLiteral("mnuLapTimeAnalysis"))->trigger();
    graphs.graph(0)->state().menu.item(QStringLiteral("mnuVsLap"))->trigger();
    graphs.main->SaveTemplate(nullptr);

    dialogs.queueFile(templateFile);
    graphs.main->LoadTemplate(nullptr);
    // Fetched again by slot, since loading a layout frees the earlier graph windows and pointers
    // to them dangle.
    TfrmGraphAnalysis *restored = graphs.graph(0);
    ASSERT_NE(restored, nullptr);
    GraphWindowState &state = restored->state();
    EXPECT_TRUE(state.checked(QStringLiteral("mnuWeather")));
    EXPECT_TRUE(state.checked(QStringLiteral("mnuvsTimeOfDay")));
    EXPECT_EQ(restored->windowTitle(), u"Weather");
    EXPECT_EQ(state.chart.title, QStringList{QStringLiteral("Weather")});
    EXPECT_EQ(state.chart.bottomAxis.dateTimeFormat, u"h:mm:ss");
    EXPECT_TRUE(state.tmrUpdate.enabled());
}

// Issue 183: a chart drew the last session until a lap of the next one came; one hidden meanwhile does so
// once it is shown.
TEST_F(GraphWindowTest, ANewSessionEmptiesEveryChartShownOrNot_Issue183)
{
    graphs.addGraph();
    graphs.primary()->show();
    graphs.graph(0)->hide();
    for (TfrmGraphAnalysis *window : {graphs.primary(), graphs.graph(0)})
        window->state().chart.addSeries(SeriesKind::Line).add(1, 61.2);
    graphs.main->sessionCleared();
    // Runs what sessionCleared may have left to the event loop before the charts are looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(graphs.primary()->state().chart.seriesCount(), 0);
    // No events are processed between showing and checking, so the old series must be gone by the
    // time show() returns.
    graphs.graph(0)->show();
    EXPECT_EQ(graphs.graph(0)->state().chart.seriesCount(), 0);
}

TEST_F(GraphWindowTest, ANewSessionClearsTheCarsOfFurtherWindowsOnly)
{
    graphs.addGraph();
    // Both windows start with the same checked item and car list, so the different outcome comes
    // from being the primary or a further window.
    for (TfrmGraphAnalysis *window : {graphs.primary(), graphs.graph(0)}) {
        window->state().menu.setChecked(QStringLiteral("mnuCustomCarList"));
        window->state().CarList = QStringList{QStringLiteral("7")};
    }
    graphs.main->sessionCleared();
    QCoreApplication::processEvents();
    EXPECT_TRUE(graphs.graph(0)->state().CarList.isEmpty());
    EXPECT_EQ(graphs.primary()->state().CarList, QStringList{QStringLiteral("7")});
}
