/*
 * Reads the helper settings and starts, finds and ends the helper processes. A bridge selects its
 * program file through program() and its list of process ids in m_started, which start fills and
 * endStartedProcesses trims. Since an id alone does not prove which program runs, the ids are
 * checked against the helper's file before they are reported or signalled.
 */
#include "bridge/BridgeHelpers.h"

#include "common/LocalSystem.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

namespace {

const QString Section = QStringLiteral("frmOdranModule");

// The process still runs the helper's file: a process id the system gave to another program since is not
// the helper's.
bool runsProgram(qint64 pid, const QString &program)
{
    // The kernel's link names the resolved executable, so the helper's path is made canonical
    // before comparing. A process that has ended has no link and gives an empty text, which must
    // not match a helper file that is missing too.
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !running.isEmpty() && running == QFileInfo(program).canonicalFilePath();
}

} // namespace

BridgeHelperSettings BridgeHelperSettings::read(const IniFile &settings, const QString &programFolder)
{
    const QDir folder(programFolder);
    BridgeHelperSettings s;
    s.timingProgram = settings.readString(Section, QStringLiteral("HelperProgram"),
                                          folder.filePath(QStringLiteral("ZembritOdranBridge.exe")));
    s.telemetryProgram =
        settings.readString(Section, QStringLiteral("TelemetryHelperProgram"),
                            folder.filePath(QStringLiteral("ZembritOdranBridge-Telemetry.exe")));
    // Trimmed because a stray blank around the digest would fail the check for exactly 64 digits.
    s.archiveUrl = settings.readString(Section, QStringLiteral("HelperArchiveUrl")).trimmed();
    s.archiveSha256 = settings.readString(Section, QStringLiteral("HelperArchiveSha256")).trimmed();
    return s;
}

bool isLocalBridgeAddress(const QString &address)
{
    return address == QLatin1StringView("localhost") || address == QLatin1StringView("127.0.0.1");
}

QStringList BridgeHelperParameters(const QString &address, bool visible)
{
    QStringList arguments{QStringLiteral("--odran-server=") + address};
    if (visible)
        arguments.append(QStringLiteral("--visible"));
    return arguments;
}

BridgeHelpers::BridgeHelpers(const BridgeHelperSettings &settings)
    : m_settings(settings)
{
}

QString BridgeHelpers::program(BridgeId bridge) const
{
    return bridge == BridgeId::Timing ? m_settings.timingProgram : m_settings.telemetryProgram;
}

bool BridgeHelpers::isRunning(BridgeId bridge) const
{
    return IsProcessRunning(QFileInfo(program(bridge)).fileName());
}

bool BridgeHelpers::copyTelemetryHelper(bool replace)
{
    const QString source = m_settings.timingProgram;
    const QString copy = m_settings.telemetryProgram;
    // Source and copy may be configured as the same file; going on with replace would then delete
    // the only helper.
    if (!QFileInfo(source).isFile() || QFileInfo(source) == QFileInfo(copy))
        return false;
    if (QFileInfo::exists(copy)) {
        if (!replace)
            return true;
        // QFile::copy does not overwrite, so the old copy has to go first.
        if (!QFile::remove(copy))
            return false;
    }
    return QFile::copy(source, copy);
}

BridgeHelpers::Start BridgeHelpers::start(BridgeId bridge, const QString &address, bool visible)
{
    // The result is not needed: without a copy the file test below reports Missing.
    if (bridge == BridgeId::Telemetry)
        copyTelemetryHelper(false);
    const QFileInfo file(program(bridge));
    if (!file.isFile())
        return Start::Missing;
    qint64 pid = 0;
    // The helper runs detached, with its own folder as working directory.
    if (!QProcess::startDetached(file.absoluteFilePath(), BridgeHelperParameters(address, visible),
                                 file.absolutePath(), &pid))
        return Start::Failed;
    m_started[int(bridge)].append(pid);
    return Start::Started;
}

QList<qint64> BridgeHelpers::startedProcesses(BridgeId bridge) const
{
    QList<qint64> running;
    for (const qint64 pid : m_started[int(bridge)])
        if (runsProgram(pid, program(bridge)))
            running.append(pid);
    return running;
}

int BridgeHelpers::endStartedProcesses(BridgeId bridge)
{
    int ended = 0;
    for (const qint64 pid : startedProcesses(bridge))
        if (kill(pid_t(pid), SIGTERM) == 0)
            ++ended;
    // SIGTERM only asks, so a process that has not exited yet stays in the list and a later call
    // can signal it again. The returned number counts signals delivered, not processes gone.
    m_started[int(bridge)] = startedProcesses(bridge);
    return ended;
}
