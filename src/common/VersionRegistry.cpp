/*
 * Keeps an INI file with one section per program version, holding where that version lies and when
 * it was last used. UpdateVersionRegistry looks there for an older copy when the running version
 * has no entry yet, and may put the new program in its place. ResetVersionRegistry empties the
 * list and can delete the old copies. Both finish by registering the running version, except when
 * a replacement was carried out or failed.
 */
#include "common/VersionRegistry.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

const QString FileLocation = QStringLiteral("FileLocation");
const QString LastUsed = QStringLiteral("LastUsed");

// The Application section shares the file with the version sections but is no version, so both
// loops pass over it.
bool isApplicationSection(const QString &section)
{
    return section.compare(QStringLiteral("Application"), Qt::CaseInsensitive) == 0;
}

void registerVersion(IniFile &registry, const QString &version, const QString &programFile)
{
    registry.writeString(version, FileLocation, programFile);
    registry.writeDateTime(version, LastUsed, QDateTime::currentDateTime());
}

// prog.exe of version 1.4.2.17 is kept as prog_V1.4.2.17.exe; a file without extension gets none.
QString backupName(const QString &location, const QString &version)
{
    const QFileInfo info(location);
    const QString suffix = info.suffix();
    // Cuts the extension together with its dot from the full path, which keeps the folder:
    // prog.exe has 8 characters, and 8 - 3 - 1 = 4 leaves prog.
    const QString base = suffix.isEmpty() ? location : location.left(location.size() - suffix.size() - 1);
    return base + QStringLiteral("_V") + version + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Declined lets the running version be registered where it is; the other two end
// UpdateVersionRegistry with false.
enum class Replacement { Declined, Replaced, Failed };

Replacement offerReplacement(IniFile &registry, const ProgramEnvironment &environment, const QString &section,
                             const QString &location)
{
    const QString retry =
        QStringLiteral("Make sure you are not running the old copy of the software. Please try again.");
    Dialogs &dialogs = Dialogs::current();
    if (!dialogs.confirm(QStringLiteral("First time running this version (") + environment.version +
                         QStringLiteral(").\nWould you like to replace version ") + section +
                         QStringLiteral(" found at: ") + location +
                         QStringLiteral("?\nYes to update, No to register software in current location.")))
        return Replacement::Declined;

    const QString backup = backupName(location, section);
    // The old file is moved away first because QFile::copy does not overwrite; the move also frees
    // the path for the new program.
    if (!QFile::rename(location, backup)) {
        dialogs.showError(QStringLiteral("Error backing up old version ") + location + QLatin1Char('\n') +
                          retry);
        return Replacement::Failed;
    }
    // Written before the copy, so the old version's entry names the file's real place even if the
    // copy fails.
    registry.writeString(section, FileLocation, backup);
    if (!QFile::copy(environment.programFile, location)) {
        dialogs.showError(QStringLiteral("Error copying new version to ") + location + QLatin1Char('\n') +
                          retry);
        return Replacement::Failed;
    }
    // The new version is registered at the old location, where its copy now lies, and not at the
    // path this process was started from.
    registerVersion(registry, environment.version, location);
    dialogs.showMessage(
        QStringLiteral("Update complete. The program will close and the updated version will launch."));
    if (environment.launch)
        environment.launch(location);
    return Replacement::Replaced;
}

// This program's own copies: its file name, or a "_V" backup of it.
bool isOwnCopy(const QString &fileName, const ProgramEnvironment &environment)
{
    const QFileInfo candidate(fileName);
    const QFileInfo program(environment.programFile);
    // Canonical paths resolve links and relative parts, so the running program is recognised even
    // when it is registered under another path.
    if (candidate.canonicalFilePath() == program.canonicalFilePath())
        return false;
    const QString base = program.completeBaseName();
    // With prog as the base, prog.exe and prog_V1.4.2.17.exe match while program.exe does not. The
    // folder plays no part.
    return candidate.completeBaseName() == base ||
           candidate.completeBaseName().startsWith(base + QStringLiteral("_V"));
}

} // namespace

// Returns true when the running version was registered in place, and false after a replacement or
// a failed attempt at one.
bool UpdateVersionRegistry(const ProgramEnvironment &environment)
{
    IniFile registry(environment.registryFileName());
    if (registry.readString(environment.version, FileLocation).isEmpty()) {
        const QStringList sections = registry.sections();
        // Goes from the last section to the first, and at most one copy is offered for
        // replacement.
        for (auto it = sections.crbegin(); it != sections.crend(); ++it) {
            const QString location = registry.readString(*it, FileLocation);
            if (isApplicationSection(*it) || location.isEmpty())
                continue;
            // The path already holds the running program, so it was exchanged in place and there
            // is nothing to replace.
            if (location == environment.programFile)
                break;
            // A registered file that no longer exists is passed over and its section stays.
            if (!QFileInfo(location).isFile())
                continue;
            const Replacement replacement = offerReplacement(registry, environment, *it, location);
            if (replacement == Replacement::Declined)
                break;
            return false;
        }
    }
    // Reached on every start of a known version too, which refreshes the time of last use.
    registerVersion(registry, environment.version, environment.programFile);
    return true;
}

bool ResetVersionRegistry(bool deleteFiles, const ProgramEnvironment &environment)
{
    IniFile registry(environment.registryFileName());
    // The names are taken as a list beforehand, so erasing sections does not disturb the loop.
    const QStringList sections = registry.sections();
    for (auto it = sections.crbegin(); it != sections.crend(); ++it) {
        if (isApplicationSection(*it))
            continue;
        // Has to be read before the section is erased, as the path is stored there.
        const QString location = registry.readString(*it, FileLocation);
        // Only our own copies go, never the running program; a file that cannot be deleted stays.
        if (deleteFiles && !location.isEmpty() && QFileInfo(location).isFile() &&
            isOwnCopy(location, environment))
            QFile::remove(location);
        // The section goes whether or not its file was deleted, so a file that stays is no longer
        // listed.
        registry.eraseSection(*it);
    }
    // The running version's own section was erased with the others and is written anew here.
    registerVersion(registry, environment.version, environment.programFile);
    return true;
}
