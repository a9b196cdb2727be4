/*
 * Settles which settings file applies, fills the connection settings from it with a default for
 * each missing key, and writes endpoint changes back. Reading may fall back to the program's own
 * file, but saving goes to the base name's ".ini", so once that exists later reads take it first.
 */
#include "input/InputSettings.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

QString MainSettingsFileToRead(const QString &settingsFileBase)
{
    const QString primary = settingsFileBase + QStringLiteral(".ini");
    if (QFileInfo::exists(primary))
        return primary;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Only the last suffix is dropped: a program file "feed.v2.exe" gives "feed.v2.ini" in the
    // program's folder.
    const QString programIni = program.absolutePath() + u'/' + program.completeBaseName() + u".ini";
    return QFileInfo::exists(programIni) ? programIni : primary;
}

InputSettings InputSettings::read(const QString &settingsFileBase)
{
    const IniFile file(MainSettingsFileToRead(settingsFileBase), IniFile::Mode::InMemory);
    InputSettings settings;
    settings.idleTimeout = file.readInteger(QStringLiteral("Application"), QStringLiteral("Idletimeout"), 10);
    const QString primary = QStringLiteral("Primary");
    settings.primary.address = file.readString(primary, QStringLiteral("Addr"), DefaultFeedAddress);
    settings.primary.port = file.readString(primary, QStringLiteral("Port"), DefaultFeedPort);
    settings.localAddress = file.readString(primary, QStringLiteral("LocalAddr"), QStringLiteral("0.0.0.0"));
    return settings;
}

bool InputSettings::saveServerSettings(const FeedEndpoint &inUse, const QString &settingsFileBase)
{
    if (inUse != primary) {
        // The old primary must be copied before it is overwritten. With primary A:50005 and
        // B:50005 in use, secondary becomes A:50005 and primary B:50005; a differing port alone
        // also counts as a change.
        secondary = primary;
        primary = inUse;
    }
    IniFile file(settingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    file.writeString(QStringLiteral("Primary"), QStringLiteral("Addr"), primary.address);
    file.writeString(QStringLiteral("Primary"), QStringLiteral("Port"), primary.port);
    file.writeString(QStringLiteral("Secondary"), QStringLiteral("Addr"), secondary.address);
    file.writeString(QStringLiteral("Secondary"), QStringLiteral("Port"), secondary.port);
    return file.flush();
}
