#pragma once

#include <QColor>
#include <QString>

// The two captions over the track map that the results refresh keeps: the pit-lane caption ("CARS IN PIT:")
// and the announcement caption, which both carry the feed warning while the feed is silent.
struct ResultsCaptions
{
    QString carsInPit = QStringLiteral("CARS IN PIT:");
    QColor carsInPitColor;     // background; invalid = the window's own
    QString announcements;
    QColor announcementsColor; // background; invalid = the window's own
};

// What the refresh knows of the feed connection and of the windows that make a silent feed expected.
struct FeedWatch
{
    bool replayLoaded = false;      // a replay file is loaded (its Play command is enabled)
    bool replayWindowShown = false; // the replay control window is on screen
    bool hasFeed = false;           // an input thread with a feed connection exists
    bool connected = false;
    qint64 idleSeconds = 0; // whole seconds since the last received line
    QString address;
    QString port;
    bool bridgeConnected = false;
};

// The feed warning: with a live feed expected but not connected, or silent for more than 2 s, both captions
// read "NOT CONNECTED" or "NO DATA FEED (address:port)" and the pit caption blinks red in even and yellow in
// odd seconds of the clock; otherwise a caption that shows a warning is emptied and loses its colour.
void UpdateFeedWarning(ResultsCaptions &captions, const FeedWatch &feed, int secondOfClock);

// "IN PIT: 12,5 [21 cars on track]" from the numbers of the cars in the pit lane, unless a feed warning
// stands in the caption.
void UpdatePitCaption(ResultsCaptions &captions, const QStringList &carsInPit, int carsOnTrack);
