/*
 * Builds the feed's menu actions on a bare main window, with real command objects writing to a
 * temporary folder, and checks their looks and effects. A table compares each action's name,
 * caption, shortcut and checkable state. Two actions are then triggered, and their effect is read
 * from the model globals, which are reset around that part.
 */
#include "mainwindow/FeedActions.h"

#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputBuffer.h"
#include "input/RawLog.h"
#include "platform/Announcements.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FeedActions, TheItemsCarryTheirNamesCaptionsAndShortcutsAndRunTheirCommands)
{
    QTemporaryDir dir;
    RawLog log(QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/');
    InputBuffer buffer;
    Announcements announcements;
    CloseSession closing(log, announcements, dir.filePath(QStringLiteral("Pellumo")), dir.path() + u'/');
    FeedCommands commands(log, buffer, closing, dir.filePath(QStringLiteral("Pellumo")));
    QMainWindow window;
    FeedActions actions(window, commands);

    const struct
    {
        QAction *action;
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        bool checkable;
    } items[] = {
        {actions.mnuConnecttoTimingScoring, "mnuConnecttoTimingScoring", "Connect T&&S",
         QKeySequence(Qt::SHIFT | Qt::Key_F10), true},
        {actions.mnuNewLogfile, "mnuNewLogfile", "Logfile", {}, false},
        {actions.mnuFilterSession, "mnuFilterSession", "Filter Session", {}, false},
        {actions.mnuHideAllCars, "mnuHideAllCars", "Hide All Cars", {}, false},
        {actions.mnuDisableDB, "mnuDisableDB", "Disable DB", {}, true},
        {actions.mnuInsertMessage, "mnuInsertMessage", "Insert Message",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), false},
    };
    for (const auto &item : items) {
        // Looking the action up by name shows that it belongs to the window and carries the object
        // name.
        EXPECT_EQ(window.findChild<QAction *>(QString::fromLatin1(item.name)), item.action) << item.name;
        EXPECT_EQ(item.action->text(), QString::fromLatin1(item.caption)) << item.name;
        EXPECT_EQ(item.action->shortcut(), item.shortcut) << item.name;
        EXPECT_EQ(item.action->isCheckable(), item.checkable) << item.name;
    }

    ResetModelGlobals();
    TCompetitorInfo car;
    car.Status = QStringLiteral("Active");
    LiveCompetitors.append(car);
    actions.mnuHideAllCars->trigger();
    // Hiding puts the status in parentheses, so the old value can still be read from it.
    EXPECT_EQ(LiveCompetitors[0].Status, QStringLiteral("(Active)"));

    // Triggering a disabled QAction does nothing, so the item is enabled first.
    actions.mnuDisableDB->setEnabled(true);
    // The item is checkable and each trigger flips it: checked turns database writing off,
    // unchecked turns it on again.
    actions.mnuDisableDB->trigger();
    EXPECT_FALSE(WriteToDatabase);
    actions.mnuDisableDB->trigger();
    EXPECT_TRUE(WriteToDatabase);
    ResetModelGlobals();
}

} // namespace
