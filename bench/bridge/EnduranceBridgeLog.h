#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The 24-hour, 60-car race of the window benchmarks (EnduranceConfig) as both bridge helpers send it: the
// stand-in's recording of every line, in the bridge day-log form, kept in the build folder
// ("bench-cache/bridge"). The first use in a build folder records it, which takes a minute or two; every
// later use reads what was kept. Delete the file to record it again.

// The recording's file; empty with `error` set when it could not be made.
QString EnduranceBridgeLog(QString *error = nullptr);

// The recorded lines in slices of about `sliceBytes`, each line with its CR LF as the helper sent it: the
// telemetry records as the telemetry bridge's, everything else as the timing bridge's.
void ForEachBridgeSlice(
    const QString &dayLog, qsizetype sliceBytes,
    const std::function<void(const QByteArray &timing, const QByteArray &telemetry)> &slice);
