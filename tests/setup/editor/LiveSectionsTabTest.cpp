/*
 * Checks that the live sections page of the setup editor and the main window's menu stay in step,
 * with both windows real. A click on the page has to change the menu items and the live sections
 * grid, and items changed from outside have to reach the page through RefreshSettings(). The main
 * window gets back to the editor through hooks, so the fixture builds the main window, then the
 * editor, then the hooks.
 */
#include "setup/editor/LiveSectionsTab.h"

#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "setup/editor/NoConnection.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/grid/GridModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The main window reaches the editor through its hooks, as the program's window list sets them up.
class EditorHooks : public ConfigurationEditorHooks
{
public:
    // Holds a reference and owns nothing, so these hooks must be taken out before the editor goes.
    explicit EditorHooks(TfrmSetup &setup)
        : m_setup(setup)
    {
    }
    bool isShown() const override { return m_setup.isVisible(); }
    void RefreshSettings() override { m_setup.RefreshSettings(); }

private:
    TfrmSetup &m_setup;
};

// The editor shown over the real main window, on a track with two track sections.
class LiveSectionsTabTest : public ::testing::Test
{
protected:
    LiveSectionsTabTest()
    {
        for (const char *name : {"S1", "S2"}) {
            TSectionData section;
            section.Name = QLatin1String(name);
            section.Type = QStringLiteral("S");
            Track.SectionList.append(section);
        }
        // The columns are set up and sized before the editor exists, so the tests start from a
        // finished grid whose hidden columns can be counted.
        m_main->neighbours().liveSections->SetupLiveSectionsColumns(LiveLayoutSender::Program);
        m_main->neighbours().liveSections->SizeLiveSectionsColumns(LiveLayoutSender::Program);
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
        m_main->neighbours().configurationEditor = std::make_unique<EditorHooks>(*m_setup);
        // The editor has to be visible, as isShown() reports just that to the main window.
        m_setup->show();
    }
    ~LiveSectionsTabTest() override
    {
        // m_setup is destroyed before m_main, so without this the main window would keep hooks
        // that refer to a destroyed editor.
        m_main->neighbours().configurationEditor = std::make_unique<ConfigurationEditorHooks>();
        Track = TTrackData();
    }

    QAbstractButton *box(const char *name) const
    {
        // QAbstractButton covers both the check boxes and the radio buttons.
        return m_setup->findChild<QAbstractButton *>(QLatin1String(name));
    }
    QAction *item(const char *name) const { return m_main->menuItem(QLatin1String(name)); }
    // Counts over the whole grid, so a test sees that columns were hidden or shown again but not
    // which ones.
    int hiddenColumns() const
    {
        const GridModel &grid = m_main->liveSectionsModel();
        int hidden = 0;
        for (int column = 0; column < grid.columnCount(); ++column)
            hidden += grid.isColumnHidden(column) ? 1 : 0;
        return hidden;
    }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmSetup> m_setup;
};

} // namespace

TEST_F(LiveSectionsTabTest, HideDeltasAndOnlyDeltasExcludeEachOtherOnThePageAndInTheMenu)
{
    box("ckOnlyDeltas")->click();
    EXPECT_TRUE(item("mnuOnlyDeltas")->isChecked());
    // The other choice has to go in both places, the menu item and the page's own box, and the
    // last click tries the opposite direction.
    box("ckHideDeltas")->click();
    EXPECT_TRUE(item("mnuHideDeltas")->isChecked());
    EXPECT_FALSE(item("mnuOnlyDeltas")->isChecked());
    EXPECT_FALSE(box("ckOnlyDeltas")->isChecked());
    box("ckOnlyDeltas")->click();
    EXPECT_FALSE(item("mnuHideDeltas")->isChecked());
    EXPECT_FALSE(box("ckHideDeltas")->isChecked());
}

TEST_F(LiveSectionsTabTest, SortByTrackPositionClearsProjectedRank)
{
    // Set directly on the item, so the conflicting choice is in place before the page is touched.
    item("mnuLiveSectionsbyProjRank")->setChecked(true);
    box("ckByTrackPosition")->click();
    EXPECT_TRUE(item("mnuLiveSectionsByTrackPosition")->isChecked());
    EXPECT_FALSE(item("mnuLiveSectionsbyProjRank")->isChecked());
}

TEST_F(LiveSectionsTabTest, SectionKindsRebuildTheLiveSectionsColumnsEveryTime)
{
    for (const char *name : {"ckTrackSections", "ckBasicFieldsOnly"}) {
        // The second round shows that the rebuild is not a one-time effect: two clicks bring the
        // count back, and the same must happen again from there.
        for (int round = 0; round < 2; ++round) {
            const int before = hiddenColumns();
            box(name)->click();
            EXPECT_NE(hiddenColumns(), before) << name << " round " << round;
            // Reads the page anew from the menu between the clicks; if the first click had not
            // reached the item, the box would fall back and the second click would not restore the
            // count.
            m_setup->RefreshSettings();
            box(name)->click();
            EXPECT_EQ(hiddenColumns(), before) << name << " round " << round;
        }
    }
}

TEST_F(LiveSectionsTabTest, ShowBoxesAreTheOppositeOfTheirHideItems)
{
    for (const char *hide : {"mnuHideFastestSplits", "mnuHideTeamCar", "mnuHideDeltaRank", "mnuHideLiveTeam"})
        item(hide)->setChecked(true);
    // Brings the page into line with the items set above; with all four hiding, each show box must
    // be empty, and a click on it then clears its item.
    m_setup->RefreshSettings();
    const std::pair<const char *, const char *> rows[] = {{"ckShowFastestSplits", "mnuHideFastestSplits"},
                                                          {"ckShowTeamCar", "mnuHideTeamCar"},
                                                          {"ckShowDeltaRank", "mnuHideDeltaRank"},
                                                          {"ckShowTeamCurrentLap", "mnuHideLiveTeam"}};
    for (const auto &[name, hide] : rows) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
        box(name)->click();
        EXPECT_FALSE(item(hide)->isChecked()) << hide;
    }
}

TEST_F(LiveSectionsTabTest, RadioGroupsSelectTheirItems)
{
    box("rdoFastestSplits1")->click();
    // Object names are matched by case: mnuvsP1Optimal belongs to the fastest splits, while
    // mnuVsP1 is a choice of the delta calculation.
    EXPECT_TRUE(item("mnuvsP1Optimal")->isChecked());
    EXPECT_FALSE(item("mnuvsOptimal")->isChecked());
    box("rdoDeltaCalculation2")->click();
    EXPECT_TRUE(item("mnuVsP1")->isChecked());
    EXPECT_FALSE(item("mnuVsBS")->isChecked());
    // The opposite direction: the menu item is chosen first and the page follows on refresh.
    item("mnuVsBL")->setChecked(true);
    m_setup->RefreshSettings();
    EXPECT_TRUE(box("rdoDeltaCalculation1")->isChecked());
}

TEST_F(LiveSectionsTabTest, ShowAsSpeedFlipsItsItem)
{
    // The starting state is read, not assumed; the click must flip the item, and box and item must
    // then agree.
    const bool before = item("mnuAllAsSpeed")->isChecked();
    box("ckLiveSectionShowAsSpeed")->click();
    EXPECT_NE(item("mnuAllAsSpeed")->isChecked(), before);
    EXPECT_EQ(box("ckLiveSectionShowAsSpeed")->isChecked(), item("mnuAllAsSpeed")->isChecked());
}

TEST_F(LiveSectionsTabTest, TheDeltaColoursNoteLeadsToTheTrackMapPage)
{
    auto *note = m_setup->findChild<QLabel *>(QStringLiteral("labLiveSectionsDeltaColors"));
    // The label gets the double-click directly, so neither a mouse nor the label's place on screen
    // matters.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(note, &click);
    EXPECT_EQ(m_setup->currentPage()->objectName(), QStringLiteral("tabTrackmap"));
}
