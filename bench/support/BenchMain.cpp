#include "support/HourRatioReporter.h"

#include <QCoreApplication>

// The main of every benchmark program: an application object first, as Qt's SQL drivers load as its plugins
// and sockets need its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
