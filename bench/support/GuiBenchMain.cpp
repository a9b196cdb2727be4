#include "support/HourRatioReporter.h"

#include <QApplication>

// The main of the benchmarks that draw widgets: an application with widgets, on the offscreen platform unless
// the caller chose another one.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
