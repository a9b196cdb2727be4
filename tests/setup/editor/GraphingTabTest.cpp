#include "setup/editor/GraphingTab.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Lets the editor be built without an input thread: there is no endpoint, and each move is
// refused.
class NoConnection : public SetupConnection
{
public:
    std::optional<FeedEndpoint> endpoint() const override { return std::nullopt; }
    bool moveTo(const FeedEndpoint &) override { return false; }
    void setLocalAddress(const QString &) override {}
};

// A graph window as the editor sees it: a chart popup of named items (the analysis types and the lap
// choices in exclusive groups, the commands the tab's buttons click), a Select Section submenu and the three
// numbers.
class StandInGraph : public GraphAnalysisHooks
{
public:
    StandInGraph()
    {
        // The position in this list, from 0, matches the number of the page's radio: rdoGraphType1
        // is mnuGapAnalysis and rdoGraphType6 is mnuSectionAnalysis.
        group({"mnuLapTimeAnalysis", "mnuGapAnalysis", "mnuGapOnTrackAnalysis", "mnuTowAnalysis",
               "mnuLapDiffAnalysis", "mnuLapAnalysis", "mnuSectionAnalysis"});
        group({"mnuBaseLapBestLap", "mnuBaseLapTeamBestLap", "mnuBaseLapZero"});
        group({"mnuCompareBestLap", "mnuCompareCurrentLap"});
        group({"mnuvsLapLeader", "mnuvsCurrentLeader"});
        for (const char *name :
             {"mnuChartDriverName", "mnuGraphAsSpeed", "mnuPitStops", "mnuSelectBaseLap", "mnuSelectLap",
              "mnuMaxLaps", "mnuSetMinMax", "mnuChartEditor", "mnuSaveChartSettings", "mnuLoadChartSettings",
              "mnuPrint", "mnuClearAllCars", "mnuSelectAllCars", "mnuMyClass", "mnuAddVirtualCar"})
            add(name);
        // Only S1 is offered here, although the fixture's track also has S2, so selecting S2 meets
        // a graph that lacks it.
        sections = m_popup.addMenu(QStringLiteral("Select Section"));
        sections->setObjectName(QStringLiteral("mnuSelectSection"));
        QAction *s1 = sections->addAction(QStringLiteral("S1"));
        s1->setCheckable(true);
        // triggered comes from a click or trigger(), not from setChecked(), so a test can preset
        // the item without raising the count.
        QObject::connect(s1, &QAction::triggered, [this] { ++sectionClicks; });
    }

    // Gives null for a name the popup lacks, which is how the page learns that the graph has no
    // such item.
    QAction *chartItem(const QString &name) const override { return m_popup.findChild<QAction *>(name); }
    QMenu *chartSubmenu(const QString &name) const override { return m_popup.findChild<QMenu *>(name); }
    std::optional<GraphEditorNumbers> editorNumbers() const override { return numbers; }
    void setLineWidth(int width) override { numbers.lineWidth = width; }

    // The tests find the first number in the line width edit and the last in the maximum laps
    // edit.
    GraphEditorNumbers numbers{2, 4, 30};
    QMenu *sections = nullptr;
    int sectionClicks = 0;

private:
    QAction *add(const char *name)
    {
        // The name serves as text and object name; chartItem() looks up the object name. Commands
        // are checkable too, which does no harm as the button test counts triggers.
        QAction *item = m_popup.addAction(QLatin1String(name));
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        return item;
    }
    void group(std::initializer_list<const char *> names)
    {
        // A QActionGroup is exclusive unless told otherwise, so checking one item unchecks the
        // rest of its group. The popup owns the group.
        auto *exclusive = new QActionGroup(&m_popup);
        for (const char *name : names)
            exclusive->addAction(add(name));
    }

    mutable QMenu m_popup;
};

class GraphingTabTest : public ::testing::Test
{
protected:
    GraphingTabTest()
    {
        // One pit section lies between two track sections, so the tests can tell that the section
        // list leaves it out by type.
        for (const auto &[name, type] : {std::pair{"S1", "S"}, {"PIT", "P"}, {"S2", "S"}}) {
            TSectionData section;
            section.Name = QLatin1String(name);
            section.Type = QLatin1String(type);
            Track.SectionList.append(section);
        }
        // The pointer is taken before ownership moves to the main window. It is valid only until
        // graphAnalysis is replaced.
        auto graph = std::make_unique<StandInGraph>();
        m_graph = graph.get();
        m_main->neighbours().graphAnalysis = std::move(graph);
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
        m_setup->showEditor(QStringLiteral("tabGraphing"));
    }
    ~GraphingTabTest() override
    {
        m_main->neighbours().graphAnalysis = std::make_unique<GraphAnalysisHooks>();
        Track = TTrackData();
    }

    // Gives null if no child has both this name and this type, and the tests use the result
    // without a check.
    template <typename T = QWidget> T *find(const char *name) const
    {
        return m_setup->findChild<T *>(QLatin1String(name));
    }
    GraphingTab &tab() const { return *find<GraphingTab>("tabGraphing"); }
    // isVisibleTo() asks whether the control would show if the tab did, so the answer does not
    // depend on the tab being on screen.
    bool shown(const char *name) const { return find(name)->isVisibleTo(&tab()); }
    bool checked(const char *item) const { return m_graph->chartItem(QLatin1String(item))->isChecked(); }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    StandInGraph *m_graph = nullptr;
    // Declared after m_main and so destroyed first, since the editor is built on the main window.
    std::unique_ptr<TfrmSetup> m_setup;
};

TEST_F(GraphingTabTest, TheSyncShowsTheGraphsChoicesAndNumbers)
{
    // setChecked() changes the graph without a click, so the page can learn of it only through the
    // sync below.
    m_graph->chartItem(QStringLiteral("mnuCompareCurrentLap"))->setChecked(true);
    m_graph->chartItem(QStringLiteral("mnuBaseLapTeamBestLap"))->setChecked(true);
    m_graph->chartItem(QStringLiteral("mnuPitStops"))->setChecked(true);
    tab().tabGraphingShow();
    EXPECT_TRUE(find<QRadioButton>("rdoCompareLap3")->isChecked()) << "Current Lap";
    // The radio's number is not the item's place in its group: Team Best Lap comes second there
    // but is radio 3.
    EXPECT_TRUE(find<QRadioButton>("rdoBaseLap3")->isChecked()) << "Team Best Lap, as the graph has it";
    EXPECT_TRUE(find<QAbstractButton>("ckPitStops")->isChecked());
    EXPECT_EQ(find<QLineEdit>("edtLineWidth")->text(), QStringLiteral("2"));
    EXPECT_EQ(find<QLineEdit>("edtMaxLaps")->text(), QStringLiteral("30"));
    EXPECT_TRUE(checked("mnuCompareCurrentLap")) << "the sync clicks nothing back";
    EXPECT_FALSE(shown("ckYellowLaps")) << "an item the graph lacks hides its box";
}

TEST_F(GraphingTabTest, TheAnalysisTypeDecidesTheControlsShown)
{
    // A click on the page must reach the graph's item as well as rearrange the page's own
    // controls.
    find<QRadioButton>("rdoGraphType1")->click();
    EXPECT_TRUE(checked("mnuGapAnalysis"));
    EXPECT_TRUE(shown("rdoGapAnalysisBaseLap"));
    EXPECT_TRUE(shown("btnAddVirtualCar"));
    EXPECT_FALSE(shown("SectionList"));

    find<QRadioButton>("rdoGraphType6")->click();
    EXPECT_TRUE(checked("mnuSectionAnalysis"));
    EXPECT_FALSE(shown("rdoGapAnalysisBaseLap"));
    EXPECT_FALSE(shown("btnAddVirtualCar"));
    EXPECT_TRUE(shown("SectionList"));
}

TEST_F(GraphingTabTest, SectionsListTrackSectionsAndAClickSelectsOneInTheGraph)
{
    m_graph->sections->actions().first()->setChecked(true);
    tab().tabGraphingShow();
    auto *list = find<QListWidget>("SectionList");
    ASSERT_EQ(list->count(), 2) << "no pit-lane section";
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("S1"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("S2"));

    // The list moves its check mark to S2 even though the graph has no such item; the user is told
    // so by a message.
    tab().selectSection(list->item(1));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(m_scripted.texts().value(0), QStringLiteral("Section not found."));

    tab().selectSection(list->item(0));
    // Still 1 after both selections: presetting S1 did not count, and S2 found nothing to click.
    EXPECT_EQ(m_graph->sectionClicks, 1);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    tab().tabGraphingShow();
    EXPECT_EQ(list->count(), 2) << "the sync adds no line twice";
}

// Each button of the tab clicks its own item of the graph's popup, the exports among them, and no other.
TEST_F(GraphingTabTest, EachButtonClicksItsGraphItem_Issue140)
{
    const std::pair<const char *, const char *> rows[] = {
        {"btnAdvancedOptions", "mnuChartEditor"},
        {"btnSaveGraphSettings", "mnuSaveChartSettings"},
        {"btnLoadGraphSettings", "mnuLoadChartSettings"},
        {"btnPrint", "mnuPrint"},
        {"btnClearAllCars", "mnuClearAllCars"},
        {"btnSelectAllCars", "mnuSelectAllCars"},
        {"btnSelectMyClass", "mnuMyClass"},
        {"btnAddVirtualCar", "mnuAddVirtualCar"},
        {"btnSetMinMax", "mnuSetMinMax"},
    };
    QStringList clicked;
    const QObject listening; // ends the connections before `clicked` goes
    // All items are listened to before the first button is clicked, so a button that sets off
    // another row's item as well, or its own twice, gives a longer list and fails.
    for (const auto &[button, item] : rows) {
        QAction *action = m_graph->chartItem(QLatin1String(item));
        QObject::connect(action, &QAction::triggered, &listening,
                         [&clicked, action] { clicked << action->objectName(); });
    }
    for (const auto &[button, item] : rows) {
        // The items stay connected throughout, so earlier clicks are dropped before each button.
        clicked.clear();
        find<QPushButton>(button)->click();
        EXPECT_EQ(clicked, QStringList{QLatin1String(item)}) << button;
    }
}

TEST_F(GraphingTabTest, LineWidthZeroReachesTheGraphWithoutAQuestion)
{
    auto *width = find<QLineEdit>("edtLineWidth");
    width->setText(QStringLiteral("0"));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    // setText() alone does not finish an edit; leaving it does. sendEvent() delivers at once, so
    // the result can be checked on the next line.
    QApplication::sendEvent(width, &focusOut);
    EXPECT_EQ(m_graph->numbers.lineWidth, 0);
    EXPECT_TRUE(m_scripted.texts().isEmpty());
}

TEST_F(GraphingTabTest, WithoutAGraphWindowOnlyTheAnalysisTypeIsReset)
{
    find<QRadioButton>("rdoGraphType3")->click();
    find<QLineEdit>("edtLineWidth")->setText(QStringLiteral("7"));
    m_main->neighbours().graphAnalysis = std::make_unique<GraphAnalysisHooks>();
    tab().tabGraphingShow();
    EXPECT_TRUE(find<QRadioButton>("rdoGraphType0")->isChecked());
    // The typed 7 stays, as there are no graph numbers to replace it.
    EXPECT_EQ(find<QLineEdit>("edtLineWidth")->text(), QStringLiteral("7"));
}

} // namespace
