#pragma once

#include "input/InputWatchdog.h"

#include <QString>

// The feed server address when the settings name none: the feed simulator or a relay on this computer.
// [Primary] Addr, [ClientSocket] Addr and the connection captions share it.
inline const QString DefaultFeedAddress = QStringLiteral("127.0.0.1");
inline const QString DefaultFeedPort = QStringLiteral("50005");

// The live feed connection's settings from the main settings file.
struct InputSettings
{
    FeedEndpoint primary{DefaultFeedAddress, DefaultFeedPort};
    FeedEndpoint secondary; // the primary endpoint before the last change; never read back
    QString localAddress = QStringLiteral("0.0.0.0");
    int idleTimeout = 10; // watchdog cycles of silence before a connection is closed

    // [Application] Idletimeout, [Primary] Addr, Port and LocalAddr of the settings file in use for
    // `settingsFileBase`.
    static InputSettings read(const QString &settingsFileBase);

    // Remembers the endpoint in use: when it differs from the primary one, the primary becomes the
    // secondary and the endpoint the primary. Writes [Primary] and [Secondary] into `settingsFileBase` +
    // ".ini" (also when nothing changed); false when the file could not be saved.
    bool saveServerSettings(const FeedEndpoint &inUse, const QString &settingsFileBase);
};

// The main settings file to read for `settingsFileBase`: its ".ini" when that exists, else the program
// file's own ".ini" when that exists, else the first (a new file).
QString MainSettingsFileToRead(const QString &settingsFileBase);
