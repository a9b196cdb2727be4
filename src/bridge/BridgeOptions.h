#pragma once

#include "bridge/BridgeRecordTypes.h"

#include <QString>

// The values of the window's controls that the socket thread and the message threads act on. The main thread
// publishes a copy on every change (BridgeClient::setOptions); the threads read a copy once per received
// event or batch and never touch a control.
struct BridgeOptions
{
    bool logInput = false;       // "Log Input": the timing bridge's lines into the day log
    bool logTelemetry = false;   // "Log Telemetry": the telemetry bridge's lines into the day log
    bool verboseLogging = false; // "Verbose Logging": each copied line after a time stamp
    bool showComment = false;    // "Show #Comment": comment lines into the memo
    bool telemThread = false;    // "TelemThread": message thread 2 serves the telemetry bridge
    TOdranMessageTypes MessageFilters;

    // Telemetry: "Telemetry" decodes its records at all ("Log Telemetry" also writes them to the bridge
    // database); "Add Missing Cars" adds the car of a sample to the session.
    bool processTelemetry = true;
    bool addMissingCars = false;

    // The bridge switches and where the helpers listen.
    bool timingBridgeOn = false;
    bool telemetryBridgeOn = false;
    QString bridgeAddress = QStringLiteral("localhost");
    QString bridgePort = QStringLiteral("23230");
    QString bridgeAddress2 = QStringLiteral("localhost");
    QString bridgePort2 = QStringLiteral("23231");

    // The log-in both servers share, sent when a helper reports no user.
    QString odranUserName;
    QString odranPassword;
    // The servers the helpers log in to, and "Auto Select LIVE Series": the connect dialogue's values.
    QString odranServerAddress;
    QString odranServerPort;
    QString odranServerAddress2;
    QString odranServerPort2;
    bool autoSeries = true;
};
