/*
 * Builds the feed-related menu items and binds each to a call on FeedCommands. The constructor
 * finds or makes the menus first, then adds the items, so their order here is their order in each
 * menu. The handlers hold the commands object by reference, so it has to outlive this object,
 * which the window owns as its parent. The logfile and hide handlers read the global live session
 * and competitors when the item is triggered, not when it is built.
 */
#include "mainwindow/FeedActions.h"

#include "input/FeedCommands.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The window's menu of that object name, made at the end of the menu bar when it has none yet.
QMenu *menuNamed(QWidget *parent, const QString &name, const QString &title)
{
    // Only direct children count, so "New" is looked for in File itself and a menu of that name
    // nested elsewhere is not taken. When one is found, its title stays and the title passed in
    // goes unused.
    if (auto *menu = parent->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(name);
    // Being a child does not yet show the menu; it must also be added to the bar or to the menu
    // that owns it.
    if (auto *bar = qobject_cast<QMenuBar *>(parent))
        bar->addMenu(menu);
    else if (auto *owner = qobject_cast<QMenu *>(parent))
        owner->addMenu(menu);
    return menu;
}

QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

FeedActions::FeedActions(QMainWindow &window, FeedCommands &commands)
    : QObject(&window)
{
    QMenuBar *bar = window.menuBar();
    QMenu *file = menuNamed(bar, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    QMenu *options = menuNamed(bar, QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    QMenu *replay = menuNamed(bar, QStringLiteral("mnuReplay"), QStringLiteral("&Replay"));
    QMenu *help = menuNamed(bar, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    // A submenu: its parent is the File menu, which therefore has to exist first.
    QMenu *fileNew = menuNamed(file, QStringLiteral("mnuNew"), QStringLiteral("New"));

    mnuConnecttoTimingScoring =
        addItem(file, QStringLiteral("mnuConnecttoTimingScoring"), QStringLiteral("Connect T&&S"),
                QKeySequence(Qt::SHIFT | Qt::Key_F10));
    mnuConnecttoTimingScoring->setCheckable(true);
    // Bound to triggered, which setChecked does not emit: code can set the check mark to show the
    // connection's state without starting a connection.
    connect(mnuConnecttoTimingScoring, &QAction::triggered, this,
            [&commands](bool checked) { commands.ConnectToTimingScoring(checked, true); });

    mnuNewLogfile = addItem(fileNew, QStringLiteral("mnuNewLogfile"), QStringLiteral("Logfile"));
    connect(mnuNewLogfile, &QAction::triggered, this, [&commands] { commands.NewLogfile(LiveSessionInfo); });

    mnuFilterSession = addItem(options, QStringLiteral("mnuFilterSession"), QStringLiteral("Filter Session"));
    // The command returns the item's new caption, so the menu shows the outcome of the last
    // choice.
    connect(mnuFilterSession, &QAction::triggered, this,
            [this, &commands] { mnuFilterSession->setText(commands.SetSessionCode(true)); });

    mnuHideAllCars = addItem(options, QStringLiteral("mnuHideAllCars"), QStringLiteral("Hide All Cars"));
    connect(mnuHideAllCars, &QAction::triggered, this, [] { FeedCommands::HideAllCars(LiveCompetitors); });

    mnuDisableDB = addItem(replay, QStringLiteral("mnuDisableDB"), QStringLiteral("Disable DB"));
    mnuDisableDB->setCheckable(true);
    // Starts disabled, so the user cannot check it until something enables it.
    mnuDisableDB->setEnabled(false);
    mnuDisableDB->setStatusTip(
        QStringLiteral("Speeds up replay function by not logging results to session ABS file."));
    // Bound to toggled, unlike the connect item: a check mark set by code reaches the command too,
    // unless the action's signals are blocked.
    connect(mnuDisableDB, &QAction::toggled, this, &FeedCommands::DisableDB);

    mnuInsertMessage = addItem(help, QStringLiteral("mnuInsertMessage"), QStringLiteral("Insert Message"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    connect(mnuInsertMessage, &QAction::triggered, this, [&commands] { commands.InsertMessage(); });
}
