/*
 * Checks how a splitter of three panes takes and reports pane sizes: before its first layout,
 * after it, and with a pane hidden. The fixture leaves the splitter unshown, so each test picks
 * the moment of the layout by calling show(); a size set earlier must be reported at once and
 * reach the pane then.
 */
#include "ui/widgets/PanelSplitter.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Three panes side by side in a splitter of 600 pixels, not shown yet.
class PanelSplitterTest : public ::testing::Test
{
protected:
    PanelSplitterTest()
    {
        for (QWidget *&pane : panes) {
            pane = new QWidget;
            splitter.addWidget(pane);
        }
        // Qt lets panes collapse to nothing by default, while the last test expects the pane
        // beside an oversized one to keep some width.
        splitter.setChildrenCollapsible(false);
        splitter.resize(600, 100);
    }
    void show()
    {
        splitter.show();
        QApplication::processEvents();
    }

    PanelSplitter splitter{Qt::Horizontal};
    // The splitter becomes their parent and deletes them.
    QWidget *panes[3] = {};
};

} // namespace

TEST_F(PanelSplitterTest, ASizeGivenBeforeTheFirstLayoutLandsOnThePane)
{
    EXPECT_FALSE(splitter.paneExtent(panes[0]).has_value()) << "nothing known before the layout";
    splitter.setPaneExtent(panes[0], 260);
    EXPECT_EQ(splitter.paneExtent(panes[0]), 260);
    show();
    EXPECT_EQ(panes[0]->width(), 260);
    EXPECT_EQ(splitter.paneExtent(panes[0]), 260);

    // The neighbour after it gives the difference; the last pane takes it from the one before.
    const int third = panes[2]->width();
    splitter.setPaneExtent(panes[0], 200);
    EXPECT_EQ(panes[0]->width(), 200);
    EXPECT_EQ(panes[2]->width(), third);
    splitter.setPaneExtent(panes[2], third + 20);
    EXPECT_EQ(panes[2]->width(), third + 20);
    EXPECT_EQ(panes[0]->width(), 200);
}

TEST_F(PanelSplitterTest, AHiddenPaneKeepsItsSizeAndTooLargeASizeLeavesRoomForTheOthers)
{
    show();
    panes[1]->hide();
    splitter.setPaneExtent(panes[1], 150);
    EXPECT_EQ(splitter.paneExtent(panes[1]), 150);
    splitter.setPaneExtent(panes[0], 5000);
    EXPECT_LE(panes[0]->width(), 600);
    EXPECT_GT(panes[2]->width(), 0);
}
