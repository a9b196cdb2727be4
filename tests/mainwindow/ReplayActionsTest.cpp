/*
 * Compares the Replay part of the main menu table with a list of expected entries, then drives
 * file loading over actions built from that same table. The fixture chains gear, buffer, database,
 * input pass and player, and the player's state comes back as item texts, enabled states and the
 * menu title. The file dialog is a lambda that takes its answers from a queue and records each
 * question, so a test queues its answers before it calls LoadFile.
 */
#include "mainwindow/ReplayActions.h"

#include "common/ZipArchive.h"
#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/RawLog.h"
#include "input/ReplayPlayer.h"
#include "mainwindow/MainMenu.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The Replay menu's items, as the menu table makes them, over a live path of their own.
struct ReplayWindow
{
    // Each object is built from references to earlier ones, so the order database, pass, player,
    // actions is fixed. The globals are reset first so that nothing of a preceding test remains.
    ReplayWindow()
    {
        ResetModelGlobals();
        gear.OptionBoxes.buildDefaults();
        const SessionDatabaseSettings settings = SessionSettingsIn(dir.path());
        database = std::make_unique<SessionDatabase>(settings);
        database->OpenSessionDatabase(QStringLiteral("Pellumo.abs"), true);
        pass = std::make_unique<InputPass>(gear, buffer, *database, announcements, services);
        player = std::make_unique<ReplayPlayer>(gear, buffer, *pass, *database);
        player->setManualSlices(true);
        for (const MenuItemSpec &spec : MainMenuItems()) {
            if (spec.parent != u"mnuReplay" && spec.name != u"mnuConnecttoTimingScoring")
                continue;
            auto *action = menu.addAction(spec.caption);
            action->setCheckable(spec.check != MenuItemSpec::Check::None);
            action->setEnabled(spec.enabled);
            items.insert(spec.name, action);
        }
        // The lookup gives null for a name that was not taken from the table above.
        replay = std::make_unique<ReplayActions>([this](const QString &name) { return items.value(name); },
                                                 &menu, *player);
        // The third argument is ignored. Once the queue is empty, the null string returned acts as
        // a cancelled dialog.
        replay->chooseFile = [this](const QString &title, const QString &filter, const QString &) {
            asked << title + u' ' + filter;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    // Takes the objects down in reverse, since the actions use the player and the menu, and the
    // player uses the pass. The database goes later, as a member.
    ~ReplayWindow()
    {
        replay.reset();
        player.reset();
        pass.reset();
        ResetModelGlobals();
    }
    QAction *item(const char *name) const { return items.value(QLatin1String(name)); }

    // Declared first and so removed last, after the database in it is gone.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    InputBuffer buffer;
    Announcements announcements;
    TTimeGear gear;
    PassServices services;
    std::unique_ptr<SessionDatabase> database;
    std::unique_ptr<InputPass> pass;
    std::unique_ptr<ReplayPlayer> player;
    QMenu menu;
    // Keyed by the table's names, as captions change while playing. The menu owns the actions.
    QHash<QString, QAction *> items;
    std::unique_ptr<ReplayActions> replay;
    // Declared after replay, these two lists would be destroyed before it; the destructor resets
    // replay by hand first, so chooseFile does not outlive them.
    QStringList answers;
    QStringList asked;
};

TEST(ReplayActions, TheMenuTableHoldsTheReplayItemsInOrder)
{
    const struct
    {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        const char *hint;
        bool enabled;
    } expected[] = {
        {"mnuLoadFile", "Load File", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), "", true},
        {"mnuPlay", "Play", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), "", false},
        {"mnuPlaybackSpeed", "Speed", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "", true},
        {"mnuCloseFile", "Close File", {}, "", false},
        {"mnuRemoteControl", "Remote Control (\u03b2eta)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), "",
         true},
        {"mnuPlayUntil", "Play Until", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
         "Process replay file up to defined point.", false},
        {"mnuJumpTo", "Jump To...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J),
         "Skip processing of file up to defined point.", false},
        {"mnuDisableDB",
         "Disable DB",
         {},
         "Speeds up replay function by not logging results to session ABS file.",
         false},
        {"mnuIgnoreNewSessionPrompt", "Ignore New Session Prompt", {}, "", true},
    };
    // The filter keeps the table's order, so comparing by index checks the order too.
    QList<MenuItemSpec> replayItems;
    for (const MenuItemSpec &spec : MainMenuItems())
        if (spec.parent == u"mnuReplay")
            replayItems << spec;
    // Has to stop the test: the loop runs to the table's count, and a tenth item would read past
    // the nine expected entries.
    ASSERT_EQ(replayItems.size(), int(std::size(expected)));
    for (int i = 0; i < replayItems.size(); ++i) {
        const MenuItemSpec &spec = replayItems[i];
        EXPECT_EQ(spec.name, QLatin1String(expected[i].name));
        EXPECT_EQ(spec.caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(spec.shortcut, expected[i].shortcut) << expected[i].name;
        EXPECT_EQ(spec.hint, QLatin1String(expected[i].hint));
        EXPECT_EQ(spec.enabled, expected[i].enabled) << expected[i].name;
    }
}

TEST(ReplayActions, AZipIsPlayedFromItsLogAndTheFileItemsFollowTheFile)
{
    ReplayWindow w;
    const QString zip = w.dir.filePath(QStringLiteral("race.zip"));
    {
        ZipArchive archive(zip);
        // Both a log and a text file go in, and the log has to be the one loaded.
        archive.addFile(QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log"), QStringLiteral("race.log"));
        archive.addData("notes", QStringLiteral("notes.txt"));
        ASSERT_TRUE(archive.close());
    }
    w.item("mnuConnecttoTimingScoring")->setChecked(true);
    w.answers << zip;
    w.replay->LoadFile();
    EXPECT_EQ(w.player->fileName(), w.dir.filePath(QStringLiteral("race.log")));
    EXPECT_FALSE(w.item("mnuConnecttoTimingScoring")->isChecked());
    const char *fileItems[] = {"mnuPlay", "mnuCloseFile", "mnuPlayUntil", "mnuJumpTo", "mnuDisableDB"};
    for (const char *name : fileItems)
        EXPECT_TRUE(w.item(name)->isEnabled()) << name;
    // Only the start is compared, so the figure after the slash is left open.
    EXPECT_TRUE(w.menu.title().startsWith(QStringLiteral("Replay [||] (0/")));
    EXPECT_EQ(w.item("mnuPlaybackSpeed")->text(), QStringLiteral("Speed [1x]"));

    // The calls go to the player directly, so the changed texts show that the items follow it
    // without a menu click.
    w.player->togglePlay();
    EXPECT_EQ(w.item("mnuPlay")->text(), QStringLiteral("&Pause"));
    w.player->closeFile();
    EXPECT_EQ(w.item("mnuPlay")->text(), QStringLiteral("Play"));
    for (const char *name : fileItems)
        EXPECT_FALSE(w.item(name)->isEnabled()) << name;
    EXPECT_EQ(w.menu.title(), QStringLiteral("Replay"));

    // A zip without a log or text file asks again, for the files extracted beside it.
    const QString other = w.dir.filePath(QStringLiteral("other.zip"));
    {
        ZipArchive archive(other);
        archive.addData("x", QStringLiteral("readme.md"));
        ASSERT_TRUE(archive.close());
    }
    w.asked.clear();
    w.answers << other;
    w.replay->LoadFile();
    // One answer meets two questions: the first gets the zip, the second finds the queue empty, so
    // nothing is loaded although readme.md has been extracted.
    EXPECT_EQ(w.asked.size(), 2);
    EXPECT_EQ(w.asked.last(), QStringLiteral("Open Replay File Replay Files|*.log;*.txt"));
    EXPECT_FALSE(w.player->isLoaded());
    EXPECT_TRUE(QFile::exists(w.dir.filePath(QStringLiteral("readme.md"))));
}

} // namespace
