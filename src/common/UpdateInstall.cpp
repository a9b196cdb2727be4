/*
 * Replaces a program file with a downloaded one and starts the result. The download is first
 * unpacked if it is a zip, then renamed to the program's name if needed and checked to be an
 * executable for this machine; until then the installed program is untouched. After that the
 * current file is moved to a versioned backup and the new one takes its path. The order matters,
 * because a failed second move is answered by moving the backup back. Progress goes to the log of
 * the Result, and restart becomes true just at the very end.
 */
#include "common/UpdateInstall.h"

#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <elf.h>

namespace {

// The ELF machine number of this build's target.
constexpr quint16 nativeMachine()
{
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__aarch64__)
    return EM_AARCH64;
#elif defined(__i386__)
    return EM_386;
#elif defined(__arm__)
    return EM_ARM;
#else
    // EM_NONE is 0, a number an ordinary executable does not carry, so on an unlisted target
    // IsNativeExecutable turns such files down.
    return EM_NONE;
#endif
}

} // namespace

bool IsNativeExecutable(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The first 16 bytes identify the file and give its class and byte order, the next two its
    // type, and bytes 18 and 19 the machine number, so 20 bytes are enough.
    const QByteArray header = file.read(20);
    if (header.size() < 20 || !header.startsWith(ELFMAG))
        return false;
    const bool littleEndian = header.at(EI_DATA) == ELFDATA2LSB;
    // The detour over quint8 keeps a signed char from extending its sign: B7 00 in little-endian
    // order must give 183, not 0xFFB7.
    const auto byte = [&](int i) { return quint16(quint8(header.at(i))); };
    const quint16 machine =
        littleEndian ? quint16(byte(18) | byte(19) << 8) : quint16(byte(18) << 8 | byte(19));
    // The word size is compared as well as the machine number, so a 32-bit file does not pass in a
    // 64-bit build.
    const int bits = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    return header.at(EI_CLASS) == bits && machine == nativeMachine();
}

// The callbacks may be unset: a missing confirm counts as No and a missing launch as a failed
// start. Each failure returns at once with message set, while a No returns with message empty
// because it is a choice and not an error.
UpdateInstall::Result UpdateInstall::install(const QString &downloadedName) const
{
    Result result;
    const QDir downloads(downloadFolder);
    const QFileInfo program(programFile);
    const QString exe = program.fileName();
    QString name = downloadedName;
    result.log << QStringLiteral("Installing ") + name;

    if (QFileInfo(name).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
        result.log << QStringLiteral("Decompressing ") + name;
        const QString archive = downloads.filePath(name);
        const QStringList entries = ZipArchive::entryNames(archive);
        // The program inside is the entry named like the running program, else the first file at the top.
        QString entry;
        // The whole entry name is compared, so a file of the right name inside a folder of the
        // archive does not match.
        for (const QString &candidate : entries) {
            if (candidate.compare(exe, Qt::CaseInsensitive) == 0)
                entry = candidate;
        }
        // This runs just when no name matched. Entries with a slash lie in folders or are folders
        // themselves.
        for (qsizetype i = 0; entry.isEmpty() && i < entries.size(); ++i) {
            if (!entries.at(i).contains(QLatin1Char('/')))
                entry = entries.at(i);
        }
        // Everything in the archive is unpacked into the download folder, even if no program entry
        // was found; that case is reported afterwards.
        const ZipArchive::Extraction extraction = ZipArchive::extract(archive, downloadFolder);
        if (!extraction.ok || entry.isEmpty()) {
            result.message = QStringLiteral("*** Could not unpack %1: %2")
                                 .arg(name, extraction.ok ? QStringLiteral("no program in the archive")
                                                          : extraction.error);
            result.log << result.message;
            return result;
        }
        name = entry;
    }

    // Case is ignored, so Prog.exe is installed over prog.exe without a question.
    if (name.compare(exe, Qt::CaseInsensitive) != 0) {
        const QString question =
            QStringLiteral("Different filename: %1 <> %2 (%3)\r\nRename the downloaded file to "
                           "match the current executable and install it?")
                .arg(name, exe, QDir::toNativeSeparators(programFile));
        if (!confirm || !confirm(question)) {
            // Never start the download itself: show where it is and let the user decide.
            if (openFolder)
                openFolder(downloadFolder);
            return result;
        }
        // QFile::rename does not overwrite, so an earlier download of that name has to go first.
        QFile::remove(downloads.filePath(exe));
        if (!QFile::rename(downloads.filePath(name), downloads.filePath(exe))) {
            result.message = QStringLiteral("*** Could not rename %1 to %2.")
                                 .arg(downloads.filePath(name), downloads.filePath(exe));
            result.log << result.message;
            return result;
        }
        result.log
            << QStringLiteral("Renamed downloaded file %1 to %2 to match current executable.").arg(name, exe);
        name = exe;
    }

    const QString update = downloads.filePath(name);
    result.log << QStringLiteral("Updating ") + name;
    // The last check of the file itself, placed before the installed program is moved: a saved
    // error page or a build for another processor stops here.
    if (!IsNativeExecutable(update)) {
        result.message =
            QStringLiteral("*** %1 is not a program for this computer. Nothing was installed.").arg(update);
        result.log << result.message;
        return result;
    }
    const QString folder = program.absolutePath();
    // Both moves below change entries of this folder, so it is the folder that must be writable,
    // not just the program file.
    if (!QFileInfo(folder).isWritable()) {
        result.message =
            QStringLiteral("The program folder %1 is not writable. Install the update as its owner or "
                           "move the program to a folder you can write.")
                .arg(folder);
        result.log << result.message;
        return result;
    }

    const QString backup =
        QDir(folder).filePath(program.completeBaseName() + QStringLiteral("_V") + currentVersion +
                              (program.suffix().isEmpty() ? QString() : QLatin1Char('.') + program.suffix()));
    // A backup of the same version would block the rename below, which does not replace existing
    // files.
    if (QFile::exists(backup)) {
        if (!QFile::remove(backup)) {
            result.message =
                QStringLiteral("*** Unable to delete previous backup: %1 Please delete file and try again.")
                    .arg(backup);
            result.log << result.message;
            return result;
        }
        result.log << QStringLiteral("Previous version backup found. Delete backup file: ") + backup;
    }
    // From here until the next rename succeeds there is no file at the program's path. The running
    // process keeps its open file under the new name.
    if (!QFile::rename(programFile, backup)) {
        result.message =
            QStringLiteral("*** Unable to rename current version: %1. Please move, rename or delete file "
                           "and try again.")
                .arg(programFile);
        result.log << result.message;
        return result;
    }
    result.log << QStringLiteral(
                      "Previous version found. Rename previous version to backup file from: %1 to %2")
                      .arg(programFile, backup);
    if (!QFile::rename(update, programFile)) {
        result.log
            << QStringLiteral("*** Rename downloaded file from: %1 to %2 failed.").arg(update, programFile);
        // Moves the old program back to its path, so that a failed update does not leave the path
        // empty.
        QFile::rename(backup, programFile);
        result.message =
            QStringLiteral("*** Unable to rename update file from: %1 to %2.").arg(update, programFile);
        return result;
    }
    // A downloaded or unpacked file may lack the execute bits; they are added to the permissions
    // it has, for example 0644 becomes 0755.
    QFile::setPermissions(programFile, QFile::permissions(programFile) | QFile::ExeOwner | QFile::ExeGroup |
                                           QFile::ExeOther | QFile::ExeUser);
    result.log
        << QStringLiteral("Rename downloaded file from: %1 to %2. Update software.").arg(update, programFile);
    result.log << QStringLiteral("Restarting Application");
    // If the start fails, the new file stays installed and restart stays false, so the caller is
    // not told to quit.
    if (!launch || !launch(programFile, {QStringLiteral("-UPDATING")})) {
        result.message = QStringLiteral("*** Could not start %1. Please start it yourself.").arg(programFile);
        result.log << result.message;
        return result;
    }
    result.log << QStringLiteral(
        "If this window does not close within 30 seconds, please close the program manually.");
    result.restart = true;
    return result;
}
