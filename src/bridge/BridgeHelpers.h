#pragma once

#include "bridge/BridgeId.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// Where the helper programs are and how they are fetched: [frmOdranModule] "HelperProgram" and
// "TelemetryHelperProgram" (by default the program's folder with "ZembritOdranBridge.exe" and
// "ZembritOdranBridge-Telemetry.exe"), "HelperArchiveUrl" and "HelperArchiveSha256" (empty: no install).
struct BridgeHelperSettings
{
    QString timingProgram;
    QString telemetryProgram;
    QString archiveUrl;
    QString archiveSha256;

    static BridgeHelperSettings read(const IniFile &settings, const QString &programFolder);
};

// A helper runs on this machine only for these bridge addresses, compared exactly ("LOCALHOST" is remote).
bool isLocalBridgeAddress(const QString &address);
// The helper's arguments: "--odran-server=<address>", then "--visible" when its window is to show.
QStringList BridgeHelperParameters(const QString &address, bool visible);

// Starts the helper programs and keeps the ids of the processes it started. A helper counts as running when
// any process of the user has its file name; only the processes started here are ever ended here.
class BridgeHelpers
{
public:
    enum class Start { Started, Missing, Failed };

    explicit BridgeHelpers(const BridgeHelperSettings &settings = {});

    void setSettings(const BridgeHelperSettings &settings) { m_settings = settings; }
    const BridgeHelperSettings &settings() const { return m_settings; }
    QString program(BridgeId bridge) const;
    bool isRunning(BridgeId bridge) const;

    // The telemetry helper is a copy of the timing helper: made when missing (or, with `replace`, anew).
    // False when there was nothing to copy or the copy failed.
    bool copyTelemetryHelper(bool replace);
    // Starts the bridge's helper file as a program with its arguments (no shell); the telemetry helper is
    // copied first when missing.
    Start start(BridgeId bridge, const QString &address, bool visible);
    // Processes this program started for the bridge that still run the helper file.
    QList<qint64> startedProcesses(BridgeId bridge) const;
    // Ends those processes (SIGTERM); the number signalled.
    int endStartedProcesses(BridgeId bridge);

private:
    BridgeHelperSettings m_settings;
    QList<qint64> m_started[2];
};
