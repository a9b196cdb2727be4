#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"

#include <QLabel>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

class CloseQuestionTest : public ::testing::Test
{
protected:
    CloseQuestionTest()
    {
        main.show();
        manager.setLocked(false);
        frame.setWidget(new QLabel(QStringLiteral("laps")));
        frame.setFloatingRect(QRect(100, 100, 300, 200));
        manager.adopt(frame);
    }

    void dockBesideMain()
    {
        frame.show();
        manager.placeFrame(frame, DockSite::Master);
        ASSERT_EQ(manager.currentPage(DockSite::Master), &frame);
    }

    // The tab of the main window's tab bar that reads `caption`, made current as a click does.
    void clickTab(const QString &caption)
    {
        for (QTabBar *bar : main.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly))
            for (int tab = 0; tab < bar->count(); ++tab)
                if (bar->isVisible() && bar->tabText(tab) == caption) {
                    bar->setCurrentIndex(tab);
                    return;
                }
        ADD_FAILURE() << "no tab " << caption.toStdString();
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    DockManager &manager = main.dockManager();
    WindowFrame frame{QStringLiteral("F3"), QStringLiteral("Lap Times")};
};

} // namespace

// Closing while a docked window's tab shows asks whether that tab or the application is meant: Yes closes the
// window alone and its tab goes, All closes the application, Cancel (or a box closed otherwise) keeps
// everything. From the Main page it asks "Close Pellumo?" (Issue 171: it asked that from every tab).
TEST_F(CloseQuestionTest, FromADockedTabTheUserClosesTheTabOrTheApplication_Issue171)
{
    const QString question = QStringLiteral("Close Tab Lap Times (Yes)? or Close Application (All)?");
    dockBesideMain();
    dialogs.queueButton(Dialogs::Button::Cancel);
    EXPECT_FALSE(main.FormCloseQuery());
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].text, question);
    EXPECT_EQ(dialogs.questions()[0].buttons,
              Dialogs::Button::Yes | Dialogs::Button::Cancel | Dialogs::Button::All);
    EXPECT_TRUE(frame.isDocked());
    EXPECT_TRUE(frame.isVisible());

    dialogs.queueButton(Dialogs::Button::Yes);
    EXPECT_FALSE(main.FormCloseQuery());
    EXPECT_EQ(dialogs.texts().last(), question);
    EXPECT_FALSE(frame.isDocked());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(manager.pages(DockSite::Master).isEmpty());
    EXPECT_FALSE(manager.mainTabShown());
    EXPECT_EQ(frame.floatingRect(), QRect(100, 100, 300, 200));
    EXPECT_TRUE(main.isVisible());

    dockBesideMain();
    dialogs.queueButton(Dialogs::Button::All);
    EXPECT_TRUE(main.FormCloseQuery());
    EXPECT_TRUE(frame.isDocked()); // the close of the application goes on from here

    // The Main page's own tab clicked: the question is the application's.
    clickTab(QStringLiteral("Main"));
    dialogs.queueButton(Dialogs::Button::No);
    EXPECT_FALSE(main.FormCloseQuery());
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Close Pellumo?"));
    EXPECT_TRUE(frame.isDocked());
}
