/*
 * Adds up the time spent per phase of message handling, formats it as one log line with shares and
 * an average, and then starts the counters over for the next interval.
 */
#include "bridge/BridgeProfiling.h"

#include "common/FormatFixed.h"

#include <algorithm>

namespace {

constexpr double TicksPerMs = 1e6;
constexpr int Precision = 15;

QString fixed(double value, int decimals)
{
    return FormatFixed(value, Precision, decimals);
}

} // namespace

QString BridgeProfiling::takeReport()
{
    const double read = double(ProfReadTicks) / TicksPerMs;
    const double parse = double(ProfParseTicks) / TicksPerMs;
    const double dispatch = double(ProfDispatchTicks) / TicksPerMs;
    const double db = double(ProfDBTicks) / TicksPerMs;
    // Database time is part of dispatch time, so the difference is the remaining handling work;
    // the floor of 0 keeps a negative difference out of the report.
    const double mem = std::max(dispatch - db, 0.0);
    const double total = read + parse + dispatch;
    // The 0.001 ms floor avoids a division by zero when nothing was timed. With read 1, parse 1
    // and dispatch 2, dispatch shows 50.0.
    const auto share = [&](double value) { return fixed(value * 100 / std::max(total, 0.001), 1); };
    const double average = total / double(std::max<qint64>(ProfDispatchCount, 1));

    const QString report =
        QStringLiteral("*** Profiling (%1 msgs): Read %2ms (%3%), Parse %4ms (%5%), Dispatch %6ms (%7%) "
                       "[DB %8ms/%9 calls, Mem~%10ms], avg %11ms/msg")
            .arg(QString::number(ProfDispatchCount), fixed(read, 3), share(read), fixed(parse, 3),
                 share(parse), fixed(dispatch, 3), share(dispatch), fixed(db, 3),
                 QString::number(ProfDBCount))
            .arg(fixed(mem, 3), fixed(average, 4));

    ProfReadTicks = ProfReadCount = 0;
    ProfParseTicks = ProfParseCount = 0;
    ProfDispatchTicks = ProfDispatchCount = 0;
    ProfDBTicks = ProfDBCount = 0;
    return report;
}
