#include "common/DataFolder.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/ProgramTree.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/TF1.h"
#include "windows/laps/TF2.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

LapWindow *lapWindow(const TfrmMain &main, const char *key)
{
    return qobject_cast<LapWindow *>(main.programWindow(QString::fromLatin1(key)));
}

} // namespace

// The PopUps items open the four report windows, each with its caption (the split analysis titles itself
// when it computes); F1 dropped on F2 puts both into
// the dock host as two tabs.
TEST(LapWindowsRunTest, ThePopUpsItemsOpenTheWindowsAndADropDocksTwoIntoTheHost)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    TfrmMain main;
    main.show();
    main.menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false);
    const struct
    {
        const char *item;
        const char *key;
        const char *caption;
    } windows[] = {
        {"mnuFastestSplits", "F1", "F1 - Best Splits Analysis"},
        // Shown, the trap speeds and best lap windows title their contents.
        {"mnuTrapSpeeds", "F2", "F2 - Trap Speeds"},
        // Shown, the lap times window names the session it shows.
        {"mnuLapTimes", "F3", "F3 - Lap Times per Driver [ at 0.000]"},
        {"mnuFastestLaps", "F4", "F4 - Best Lap Analysis"},
    };
    for (const auto &w : windows) {
        QAction *item = main.menuItem(QString::fromLatin1(w.item));
        ASSERT_TRUE(item && item->isEnabled()) << w.item;
        item->trigger();
        LapWindow *opened = lapWindow(main, w.key);
        ASSERT_TRUE(opened) << w.key;
        EXPECT_TRUE(opened->isVisible()) << w.key;
        EXPECT_EQ(opened->windowTitle(), QString::fromUtf8(w.caption));
    }

    LapWindow *split = lapWindow(main, "F1");
    LapWindow *traps = lapWindow(main, "F2");
    ASSERT_TRUE(traps->dockClient(*split));
    DockManager &manager = main.dockManager();
    const QList<WindowFrame *> tabs = manager.pages(DockSite::Host);
    EXPECT_EQ(tabs.size(), 2);
    EXPECT_TRUE(tabs.contains(traps) && tabs.contains(split));
    EXPECT_TRUE(manager.host().isVisible());
    for (const auto &w : windows)
        delete main.programWindow(QString::fromLatin1(w.key));
}

// Saved with the program's settings, the windows come back in a second run on the same folder where they
// were, in their font and with their checks.
TEST(LapWindowsRunTest, ASecondRunFindsTheWindowsAsTheFirstLeftThem)
{
    ResetModelGlobals();
    ProgramTree tree;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    const ProgramEnvironment environment = tree.programEnvironment(
        QStringLiteral("race/pellumo"), "program", TfrmMain::applicationTitle(), QStringLiteral("2.0.0.1"));
    const QString settingsFile = environment.programFile + QStringLiteral(".ini");
    {
        ProgramRun first(environment);
        ASSERT_TRUE(first.startupAllowed());
        LapWindow *split = lapWindow(first.mainWindow(), "F1");
        LapWindow *lapTimes = lapWindow(first.mainWindow(), "F3");
        LapWindow *bestLaps = lapWindow(first.mainWindow(), "F4");
        auto *card = qobject_cast<TfrmTimeCard *>(first.window(QStringLiteral("frmTimeCard")));
        ASSERT_TRUE(split && lapTimes && bestLaps && card);
        split->setFloatingRect(QRect(140, 90, 500, 260));
        first.mainWindow().dockManager().placeFrame(*lapTimes, DockSite::Master);
        dialogs.queueFont(Dialogs::Font{QStringLiteral("Serif"), 14, false});
        bestLaps->chooseReportFont();
        card->setFloatingRect(QRect(60, 70, 700, 400));
        split->addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All"), true);
        first.mainWindow().saveProgramSettings();
    }

    ProgramRun second(environment);
    LapWindow *split = lapWindow(second.mainWindow(), "F1");
    LapWindow *lapTimes = lapWindow(second.mainWindow(), "F3");
    LapWindow *bestLaps = lapWindow(second.mainWindow(), "F4");
    LapWindow *card = lapWindow(second.mainWindow(), "frmTimeCard");
    ASSERT_TRUE(split && lapTimes && bestLaps && card);
    EXPECT_EQ(split->floatingRect(), QRect(140, 90, 500, 260));
    EXPECT_EQ(lapTimes->dockSite(), DockSite::Master);
    EXPECT_EQ(bestLaps->gridView()->font().pointSize(), 14);
    EXPECT_EQ(bestLaps->gridView()->font().family(), QStringLiteral("Serif"));
    EXPECT_EQ(card->floatingRect(), QRect(60, 70, 700, 400));

    // The option items come with each window's own popup; a check kept in the file finds its item.
    QAction *showAll = split->addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All"), false);
    ASSERT_TRUE(second.mainWindow().LoadSettingsFile(settingsFile, &second.mainWindow()));
    EXPECT_TRUE(showAll->isChecked());
    ResetModelGlobals();
    ResetModelSettings();
}
