#include "support/HourRatioReporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The main of every benchmark program: an application object first, as Qt's SQL drivers load as its plugins
// and sockets need its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    HourRatioReporter console;
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}
