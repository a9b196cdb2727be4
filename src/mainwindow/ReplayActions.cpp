/*
 * Ties the Replay menu and the player together in both directions. Menu items are looked up by
 * name when they are needed and a missing one is skipped, so a partial menu works too. The
 * player's signals lead to updateItems, which sets the items from the player's present state,
 * while LoadFile settles on one file and hands it to the player.
 */
#include "mainwindow/ReplayActions.h"

#include "common/FileTypes.h"
#include "input/ReplayArchive.h"
#include "input/ReplayPlayer.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString ReplayFilter = QStringLiteral("Replay Files|*.log;*.txt");
// Built from ReplayFilter, which therefore has to stay defined above it.
const QString OpenFilter = ReplayFilter + QStringLiteral("|Zipped Files|*.zip|All Files|*.*");

} // namespace

ReplayActions::ReplayActions(std::function<QAction *(const QString &)> item, QMenu *replayMenu,
                             ReplayPlayer &player, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_menu(replayMenu)
    , m_player(player)
{
    // Qt takes several name filters as one string parted by ";;", so the converted list is joined
    // that way.
    chooseFile = [](const QString &title, const QString &filter, const QString &folder) {
        return QFileDialog::getOpenFileName(nullptr, title, folder,
                                            FileDialogNameFilters(filter).join(QStringLiteral(";;")));
    };
    if (QAction *disableDb = m_item(QStringLiteral("mnuDisableDB")))
        connect(disableDb, &QAction::toggled, &player, &ReplayPlayer::setDatabaseDisabled);
    connect(&player, &ReplayPlayer::stateChanged, this, &ReplayActions::updateItems);
    connect(&player, &ReplayPlayer::mapReplaySpeedChanged, this, &ReplayActions::updateItems);
    if (m_menu)
        connect(&player, &ReplayPlayer::progressChanged, m_menu, &QMenu::setTitle);
    // Triggering flips a checkable item, so it is done only while the item is checked; otherwise
    // the request to drop the feed would check it.
    connect(&player, &ReplayPlayer::liveFeedDropRequested, this, [this] {
        QAction *connectItem = m_item(QStringLiteral("mnuConnecttoTimingScoring"));
        if (connectItem && connectItem->isChecked())
            connectItem->trigger();
    });
    // No signal has arrived yet, so the items are matched to the player once here.
    updateItems();
}

void ReplayActions::LoadFile()
{
    QString file = chooseFile(QStringLiteral("Open Replay File"), OpenFilter, ImportFolder);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix() == u"zip") {
        const ReplayArchive archive = ReplayArchive::extract(file);
        if (!archive.error.isEmpty()) {
            Dialogs::current().showError(archive.error);
            return;
        }
        // The second question offers no archives and starts in the archive's own folder.
        if (archive.replayFile.isEmpty())
            file =
                chooseFile(QStringLiteral("Open Replay File"), ReplayFilter, QFileInfo(file).absolutePath());
        else
            file = archive.replayFile;
        if (file.isEmpty())
            return;
    }
    // Reached only with a file settled, so a cancelled dialog or a failed extraction leaves the
    // remembered folder as it was.
    ImportFolder = QFileInfo(file).absolutePath();
    m_player.load(file);
}

void ReplayActions::refreshCaption()
{
    if (m_menu)
        m_menu->setTitle(m_player.menuCaption());
}

void ReplayActions::updateItems()
{
    const bool loaded = m_player.isLoaded();
    for (const char *name : {"mnuPlay", "mnuCloseFile", "mnuPlayUntil", "mnuJumpTo", "mnuDisableDB"})
        if (QAction *item = m_item(QLatin1String(name)))
            item->setEnabled(loaded);
    if (QAction *play = m_item(QStringLiteral("mnuPlay")))
        play->setText(m_player.isPlaying() ? QStringLiteral("&Pause") : QStringLiteral("Play"));
    if (QAction *speed = m_item(QStringLiteral("mnuPlaybackSpeed")))
        speed->setText(PlaybackSpeedCaption(m_player.speed()));
    refreshCaption();
}
