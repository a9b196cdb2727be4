#include "feed/LapFeedFixture.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>

namespace {

WindowFrame *testFrame(const char *key)
{
    auto *frame = new WindowFrame(QString::fromLatin1(key), QString::fromLatin1(key));
    auto *content = new QLabel(QStringLiteral("Window ") + QString::fromLatin1(key));
    content->setAlignment(Qt::AlignCenter);
    frame->setWidget(content);
    frame->setFloatingRect(QRect(150, 150, 320, 200));
    return frame;
}

} // namespace

using DockScreenshotTest = LapFeedTest;

// The main window at mid-race of the demo session with two windows docked beside its Main page, and the dock
// host with two pages, drawn offscreen into pictures in the build folder for a look by eye.
TEST_F(DockScreenshotTest, MainWindowAndDockHostWithDockedWindows)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (qsizetype i = 0; i < lines.size() / 2; ++i)
        process(lines[i]);

    TfrmMain window;
    window.resize(1100, 700);
    window.show();
    window.UpdateScoreboard();
    QList<WindowFrame *> frames;
    for (const char *key : {"F1", "F2", "F3", "F4"}) {
        frames.append(testFrame(key));
        window.registerProgramWindow(frames.last()->key(), frames.last());
    }
    DockManager &docks = window.dockManager();
    docks.placeFrame(*frames[0], DockSite::Master);
    docks.placeFrame(*frames[1], DockSite::Master);
    window.menuItem(QStringLiteral("mnuDisableDocking"))->trigger(); // unlocked: the user may dock
    frames[2]->show();
    frames[3]->show();
    ASSERT_TRUE(docks.dropOnFrame(*frames[2], *frames[3]));
    QCoreApplication::processEvents();

    EXPECT_EQ(docks.pages(DockSite::Master), (QList<WindowFrame *>{frames[0], frames[1]}));
    EXPECT_EQ(docks.currentPage(DockSite::Master), frames[1]);
    EXPECT_TRUE(docks.mainTabShown());
    EXPECT_EQ(docks.pages(DockSite::Host), (QList<WindowFrame *>{frames[2], frames[3]}));
    EXPECT_EQ(docks.currentPage(DockSite::Host), frames[3]);
    EXPECT_TRUE(docks.host().isVisible());
    EXPECT_GT(window.resultsModel().rowCount(), 2);
    // The results page fills the window above the announcements.
    EXPECT_GT(window.sgdSessionResults->height(), 2 * window.lstAnnouncements->height());
    EXPECT_GT(window.sgdSessionResults->width(), window.width() / 2);

    EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("docked-main-window.png")));
    EXPECT_TRUE(SaveScreenshot(docks.host(), QStringLiteral("docked-dock-host.png")));
    qDeleteAll(frames);
}
