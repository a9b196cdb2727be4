/*
 * Saves and loads session and telemetry snapshots for the menu commands. A command settles the
 * file name, stamps m_started, does the work and posts an announcement; finished measures its
 * duration from that stamp, so the stamp belongs after any dialog and before the work. Failures go
 * to the log with their reason and to the announcements without it. The hooks are optional and are
 * tested before they are called.
 */
#include "input/SnapshotCommands.h"

#include "common/FileNames.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionRestore.h"
#include "storage/SessionSnapshotFile.h"
#include "storage/TelemetrySnapshot.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString SessionFileFilter = QStringLiteral("Session File|*.bin|All Files|*.*");

// Without a folder the bare name is returned, which leaves it relative to the current directory.
QString withFolder(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

} // namespace

SnapshotCommands::SnapshotCommands(SessionDatabase &database, Announcements &announcements, const Clock &clock)
    : m_database(database)
    , m_announcements(announcements)
    , m_clock(clock)
{
}

QString SnapshotCommands::defaultSessionFileName() const
{
    const TSessionInfo &s = LiveSessionInfo;
    QString name;
    // Empty parts are left out together with their underscore: event "Cup", venue "Oval" and run
    // "Race" give "Cup_Oval_Race.bin", and without an event "Oval_Race.bin". The session code
    // stands in for an empty run name.
    if (!s.EventName.isEmpty())
        name += s.EventName + u'_';
    if (!Track.Venue.isEmpty())
        name += Track.Venue + u'_';
    name += s.RunName.isEmpty() ? s.SessionCode : s.RunName;
    // With a database open the snapshot is placed beside it, otherwise in the general database
    // folder.
    const QString folder = m_database.fileName().isEmpty() ? m_database.databasePath()
                                                           : QFileInfo(m_database.fileName()).absolutePath();
    return withFolder(folder, CapFileName(SanitizeFileName(name) + QStringLiteral(".bin")));
}

QString SnapshotCommands::finished(const QString &what, const QString &fileName) const
{
    const double seconds = m_started.msecsTo(m_clock.now()) / 1000.0;
    // QString::number writes a point whatever the locale, so it is exchanged for the configured
    // separator: 1234 ms reads "1.234" or "1,234".
    const QString duration = QString::number(seconds, 'f', 3).replace(u'.', FormatSettings::decimalSeparator());
    return what + u' ' + fileName + QStringLiteral(" (") + duration + QStringLiteral("s) @ ") +
           m_clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd h:mm:ss"));
}

void SnapshotCommands::announce(const QString &text) const
{
    m_announcements.post(text);
}

void SnapshotCommands::applyTeamCar() const
{
    if (m_hooks.applyTeamCar)
        m_hooks.applyTeamCar();
}

bool SnapshotCommands::saveSession(bool fromMenu)
{
    QString fileName = defaultSessionFileName();
    // When not called from the menu, the session is saved under the default name without asking.
    if (fromMenu) {
        const QFileInfo proposed(fileName);
        const std::optional<QString> chosen = Dialogs::current().saveFile(
            {QStringLiteral("Save Session"), SessionFileFilter, proposed.absolutePath(), proposed.fileName(),
             QStringLiteral("bin")});
        // Cancel means no save: the proposed file may hold another session.
        if (!chosen)
            return false;
        fileName = *chosen;
    }
    // Stamped after the dialog, so the time the user takes to choose is not reported as saving
    // time.
    m_started = m_clock.now();
    QString error;
    if (!SaveSessionSnapshotFile(fileName, &error)) {
        LogFile().writeLine(QStringLiteral("Session not saved to ") + fileName + QStringLiteral(": ") + error);
        announce(finished(QStringLiteral("ERROR: Session NOT Saved"), fileName));
        return false;
    }
    announce(finished(QStringLiteral("Session Saved"), fileName));
    // The hook runs after a successful save; a cancelled or failed one has already returned.
    if (m_hooks.sessionSaved)
        m_hooks.sessionSaved();
    return true;
}

bool SnapshotCommands::loadSession()
{
    const QFileInfo database(m_database.fileName());
    // Proposes the database's own name with the extension exchanged: completeBaseName drops just
    // the last suffix, so "a.b.db" becomes "a.b.bin".
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Load Session"), SessionFileFilter, database.absolutePath(),
         database.completeBaseName() + QStringLiteral(".bin"), QString()});
    return chosen && loadSessionFile(*chosen);
}

bool SnapshotCommands::loadSessionFile(const QString &fileName)
{
    if (m_hooks.setCaption)
        m_hooks.setCaption(QStringLiteral("Load Session"));
    m_started = m_clock.now();
    announce(QStringLiteral("Session Loading ") + fileName + QStringLiteral(" @ ") +
             m_clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd h:mm:ss")));
    // Pending writes are committed before either way of loading starts, so a restore from this
    // database can find them.
    m_database.connection().commit();
    if (QFileInfo(fileName).suffix() == u"bin") {
        QString error;
        if (!LoadSessionSnapshotFile(fileName, m_database, &error)) {
            LogFile().writeLine(QStringLiteral("Session not loaded from ") + fileName + QStringLiteral(": ") + error);
            announce(finished(QStringLiteral("ERROR: Session NOT Loaded"), fileName));
            return false;
        }
        announce(finished(QStringLiteral("Session Loaded"), fileName));
        // The team car is applied before sessionLoaded is called, so that hook runs with it in
        // place. A failed load reaches neither.
        applyTeamCar();
        if (m_hooks.sessionLoaded)
            m_hooks.sessionLoaded();
        return true;
    }
    // Any other file names the session only in the announcements: the open session database is restored.
    RestoreProgress silent;
    // The local progress object is used when no hook supplies one, and it lives until the restore
    // has returned.
    RestoreSession(m_database, m_hooks.restoreProgress ? m_hooks.restoreProgress() : silent, true, 0, m_clock);
    if (m_hooks.sessionLoaded)
        m_hooks.sessionLoaded();
    announce(finished(QStringLiteral("Session Loaded"), fileName));
    return true;
}

bool SnapshotCommands::saveTelemetry()
{
    const std::optional<QString> chosen = Dialogs::current().saveFile(
        {QStringLiteral("Save Telemetry"), SessionFileFilter, {}, {}, QStringLiteral("bin")});
    // The order matters: a cancelled dialog stops the test before logTelemetry is called. A
    // missing hook, or one that returns false, ends the command without an announcement.
    if (!chosen || !m_hooks.logTelemetry || !m_hooks.logTelemetry())
        return false;
    m_started = m_clock.now();
    QString error;
    // The file written is named by TelemetrySnapshotFileName, while the announcements show the
    // name as it was chosen.
    if (!SaveTelemetrySnapshotFile(TelemetrySnapshotFileName(*chosen), &error)) {
        LogFile().writeLine(QStringLiteral("Telemetry not saved: ") + error);
        announce(finished(QStringLiteral("ERROR: Telemetry NOT Saved"), *chosen));
        return false;
    }
    announce(finished(QStringLiteral("Telemetry Saved"), *chosen));
    return true;
}

bool SnapshotCommands::loadTelemetry()
{
    const std::optional<QString> chosen =
        Dialogs::current().openFile({QStringLiteral("Load Telemetry"), SessionFileFilter, {}, {}, QString()});
    if (!chosen)
        return false;
    m_started = m_clock.now();
    QString error;
    // Here the chosen name is used unchanged, so the user picks the file as it is on disk.
    if (!LoadTelemetrySnapshotFile(*chosen, &error)) {
        LogFile().writeLine(QStringLiteral("Telemetry not loaded: ") + error);
        announce(finished(QStringLiteral("ERROR: Session Telemetry NOT Loaded"), *chosen));
        return false;
    }
    announce(finished(QStringLiteral("Session Telemetry Loaded"), *chosen));
    // Applied after a successful load; on failure the method has returned before this point.
    applyTeamCar();
    return true;
}
