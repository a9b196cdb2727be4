#pragma once

#include "bridge/BridgeRecordTypes.h"

#include <QString>
#include <QStringView>

class IniFile;

// What the bridge window reads beside its layout: the record filters of [OdranFilters] (each on unless
// switched off there; only the settings file changes them) and the replay pause and base $SLEEPTIME of
// [frmOdranModule].
struct BridgeWindowSettings
{
    static constexpr int DefaultReplayPause = 10;  // ms after each replay batch
    static constexpr int DefaultBaseSleepTime = 2; // ms, the helper's pace while not throttled

    TOdranMessageTypes MessageFilters;
    int replaypause = DefaultReplayPause;
    int NormalSleepTime = DefaultBaseSleepTime;

    static BridgeWindowSettings read(const IniFile &settings);
    // "DatabaseFilename" and "OdranThrottleBaseSleepTime", written with the window's layout.
    static void write(IniFile &settings, const QString &databaseFileName, int baseSleepTime);
};

// The "Filters" report: one line per record type, its name padded to 17 characters, ":" and "True" or
// "False", each line ending with CR LF.
QString OdranFilterReport(const TOdranMessageTypes &filters);

// How a helper's server status colours its label: receiving (lime), lost (red), anything else (white).
enum class OdranStatusLevel { Receiving, Lost, Other };
OdranStatusLevel odranStatusLevel(QStringView status);

// The server password is kept out of the main settings file, the day log and every caption: it lives in a
// file of its own beside the settings that only its owner may read (mode 0600).
QString odranCredentialsFileName(const QString &settingsFileBase);
QString readOdranPassword(const QString &fileName);
// False when the file could not be written with its owner-only rights.
bool writeOdranPassword(const QString &fileName, const QString &password);
