/*
 * Keeps one recorded race on disk and plays it back in slices. EnduranceBridgeLog finds the file
 * or has the helper server record it under a lock, and ForEachBridgeSlice reads it line by line,
 * strips the stamps and sorts the lines into the two bridges' texts.
 */
#include "EnduranceBridgeLog.h"

#include "bridgesim/BridgeHelperServer.h"
#include "support/EnduranceSession.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace {

QString cacheFile()
{
    return QStringLiteral(TT_BENCH_CACHE_DIR "/bridge/endurance-day-log.log");
}

// Records into a file of its own and renames it when whole, so an interrupted recording is never read.
bool record(const QString &file, QString &error)
{
    bridgesim::BridgeSimOptions options;
    options.race = EnduranceConfig();
    options.record = true;
    options.bothBridges = true;
    options.dayLog = file + QStringLiteral(".part");
    bridgesim::BridgeHelperServer helper(options);
    if (!helper.record()) {
        error = helper.errorString();
        return false;
    }
    // QFile::rename does not replace an existing file, so the target has to go first.
    QFile::remove(file);
    if (!QFile::rename(options.dayLog, file)) {
        error = QStringLiteral("cannot rename ") + options.dayLog;
        return false;
    }
    return true;
}

bool isTelemetryRecord(QByteArrayView line)
{
    return line.startsWith("+GaskornSchema.Types.BaseTelemetry") ||
           line.startsWith("+GaskornSchema.Types.LocationTelemetry");
}

} // namespace

QString EnduranceBridgeLog(QString *error)
{
    // Declared before `file`, whose initializer writes it. Both are set once per process, so a
    // failure is remembered and not retried.
    static QString failure;
    static const QString file = [] {
        const QString path = cacheFile();
        QDir().mkpath(QFileInfo(path).path());
        QLockFile lock(path + QStringLiteral(".lock"));
        // Zero keeps a lock from counting as stale by age, as a recording can outlast the default
        // limit of 30 seconds.
        lock.setStaleLockTime(0);
        if (!lock.lock())
            failure = QStringLiteral("cannot lock ") + path;
        else if (!QFile::exists(path) && !record(path, failure))
            return QString();
        return failure.isEmpty() ? path : QString();
    }();
    if (error)
        *error = failure;
    return file;
}

void ForEachBridgeSlice(
    const QString &dayLog, qsizetype sliceBytes,
    const std::function<void(const QByteArray &timing, const QByteArray &telemetry)> &slice)
{
    QFile file(dayLog);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray timing;
    QByteArray telemetry;
    while (!file.atEnd()) {
        const QByteArray stamped = file.readLine();
        const qsizetype text = stamped.indexOf(" - ");
        if (text < 0)
            continue;
        // Skips the stamp and the three characters of the separator; the line end stays, because
        // readLine keeps it.
        const QByteArrayView line = QByteArrayView(stamped).sliced(text + 3);
        (isTelemetryRecord(line) ? telemetry : timing).append(line);
        // Checked after whole lines only, so a slice can exceed `sliceBytes` by part of its last
        // line.
        if (timing.size() + telemetry.size() >= sliceBytes) {
            slice(timing, telemetry);
            timing.clear();
            telemetry.clear();
        }
    }
    if (!timing.isEmpty() || !telemetry.isEmpty())
        slice(timing, telemetry);
}
