/*
 * Answers questions about the machine and the user from Linux and Qt sources. Finding and stopping
 * processes share one scan of /proc, so KillProcessByName and IsProcessRunning agree on what
 * matches. Nothing is cached: each call asks the system again.
 */
#include "common/LocalSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The pids of this user's processes whose program matches the name.
QList<pid_t> matchingProcesses(const QString &programFileName)
{
    QList<pid_t> pids;
    // Without this, an empty name would equal the empty program name of a process whose exe link
    // cannot be read, and KillProcessByName would signal it.
    if (programFileName.isEmpty())
        return pids;
    const bool fullPath = programFileName.contains(QLatin1Char('/'));
    const uid_t me = geteuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toInt(&isPid));
        // Entries that are not numbers are not processes, and this program leaves itself out so
        // that it cannot find or signal its own process.
        if (!isPid || pid == getpid())
            continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        struct stat info;
        // A process may end between the listing and this call; stat then fails and the entry is
        // skipped.
        if (stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != me)
            continue;
        const QString program = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
        QFile comm(folder + QStringLiteral("/comm"));
        // The fallback when the exe link gives nothing. The kernel keeps only 15 characters here,
        // so a longer name does not match this way, and a full path is never compared with it.
        const QString shortName =
            comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        const bool matches =
            fullPath
                ? program.compare(programFileName, Qt::CaseInsensitive) == 0
                : QFileInfo(program).fileName().compare(programFileName, Qt::CaseInsensitive) == 0 ||
                      (program.isEmpty() && shortName.compare(programFileName, Qt::CaseInsensitive) == 0);
        if (matches)
            pids.append(pid);
    }
    return pids;
}

} // namespace

bool RunElevated(const QString &, const QString &)
{
    return false;
}

bool IsAdministrator()
{
    return geteuid() == 0;
}

bool IsElevated()
{
    return geteuid() == 0;
}

int KillProcessByName(const QString &programFileName)
{
    int signalled = 0;
    for (const pid_t pid : matchingProcesses(programFileName)) {
        // Counts signals delivered, not processes ended: SIGTERM can be handled or ignored, so a
        // process may still run afterwards.
        if (kill(pid, SIGTERM) == 0)
            ++signalled;
    }
    return signalled;
}

bool IsProcessRunning(const QString &programFileName)
{
    return !matchingProcesses(programFileName).isEmpty();
}

QString GetLocalComputerName()
{
    return QSysInfo::machineHostName().left(256);
}

QString GetLocalUserName()
{
    // The account database comes first; USER is used only when it has no entry for the effective
    // user.
    if (const passwd *user = getpwuid(geteuid()))
        return QString::fromLocal8Bit(user->pw_name).left(256);
    return qEnvironmentVariable("USER").left(256);
}

QStringList GetLocalIPAddresses()
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(entry.ip().toString());
        }
    }
    return addresses;
}
