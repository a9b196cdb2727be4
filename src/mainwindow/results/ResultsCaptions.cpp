/*
 * Decides what the pit and announcement captions say as the feed goes silent, recovers or reports
 * cars in the pits. UpdateFeedWarning keeps no flag of a standing warning: showsFeedWarning
 * recognises it by the caption text, so the texts written and the texts searched for must stay in
 * step. UpdatePitCaption leaves a warning alone, so the pit list returns only after
 * UpdateFeedWarning has cleared it.
 */
#include "mainwindow/results/ResultsCaptions.h"

#include <QStringList>

namespace {

bool showsFeedWarning(const QString &caption)
{
    return caption.contains(QStringLiteral("NO DATA FEED")) || caption.contains(QStringLiteral("NOT CONNECTED"));
}

} // namespace

void UpdateFeedWarning(ResultsCaptions &captions, const FeedWatch &feed, int secondOfClock)
{
    const bool warn = !feed.replayLoaded && !feed.replayWindowShown && feed.hasFeed
                      && (!feed.connected || feed.idleSeconds > 2) && !feed.bridgeConnected;
    if (warn) {
        captions.carsInPitColor = secondOfClock % 2 == 0 ? QColor(Qt::red) : QColor(Qt::yellow);
        const QString text = feed.connected
                                 ? QStringLiteral("NO DATA FEED (%1:%2)").arg(feed.address).arg(feed.port)
                                 : QStringLiteral("NOT CONNECTED");
        captions.carsInPit = text;
        captions.announcements = text;
        return;
    }
    // Each caption is tested by itself, so an announcement that is no feed warning survives while
    // the pit caption is emptied.
    if (showsFeedWarning(captions.carsInPit)) {
        captions.carsInPit.clear();
        captions.carsInPitColor = QColor();
    }
    if (showsFeedWarning(captions.announcements)) {
        captions.announcements.clear();
        captions.announcementsColor = QColor();
    }
}

void UpdatePitCaption(ResultsCaptions &captions, const QStringList &carsInPit, int carsOnTrack)
{
    if (showsFeedWarning(captions.carsInPit) || captions.carsInPit.contains(QStringLiteral("NO $Q IN DATA FEED")))
        return;
    captions.carsInPit = QStringLiteral("IN PIT: ") + carsInPit.join(u',') + QStringLiteral(" [")
                         + QString::number(carsOnTrack) + QStringLiteral(" cars on track]");
}
