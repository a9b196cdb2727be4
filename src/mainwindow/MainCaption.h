#pragma once

#include <QString>

// The bridge module's marks and boxes that the main caption shows; the bridge fills them.
struct BridgeIndicators
{
    bool exists = false;
    bool active = false;                // the bridge runs
    bool liveRun = false;               // its "live run" box is checked
    bool timingConnected = false;       // its timing socket is connected
    bool timingServerConnected = false; // the timing bridge reached its server
    bool telemetryConnected = false;    // the telemetry bridge reached its server
    QString serverAddress;              // its first server address box
    QString telemetryServerAddress;     // its second server address box
};

// Everything the main window's caption is made of.
struct CaptionState
{
    QString title;
    QString version;
    QString trackType;
    QString runName;
    QString sessionCode;
    bool metric = false;

    // A session being loaded or restored (the alert window and the database's competitors table).
    bool alertExists = false;
    bool alertVisible = false;
    QString alertText;
    QString alertLabel;
    int loadedRecord = 0;
    int recordCount = 0;

    // The direct feed.
    bool feedSocketExists = false;
    bool feedConnected = false;
    QString feedAddress;
    QString defaultFeedAddress;

    BridgeIndicators bridge;
    bool zekloFeedSeen = false;
    bool trovanFeedSeen = false;
    bool telemetryFeedSeen = false;

    QString sessionFilter;
    bool towFilter = false;
    qint32 towThreshold = 0; // ticks
    qint32 ticksPerMs = 1;
};

// The main window's caption: title, version, track, run and session, then loading progress, the feed
// connection, the feed indicators, the session filter in front and the tow filter at the end.
QString MainCaption(const CaptionState &state);

// " [Odran <address>]" and " [Odran-Telemetry <address>]" for the bridges that are connected.
QString BridgeCaptionSuffix(const BridgeIndicators &bridge);
