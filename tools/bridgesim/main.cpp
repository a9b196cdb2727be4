/*
 * Runs the bridge simulator from the command line and an environment variable. It either records
 * once and ends, or listens and serves until the server asks to quit. The exit code is 0 for help
 * or success, 1 when recording or listening fails and 2 for bad options.
 */
#include "bridgesim/BridgeHelperServer.h"

#include <QCoreApplication>
#include <cstdio>

using namespace bridgesim;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tt-bridgesim");

    QString error;
    bool help = false;
    const std::optional<BridgeSimOptions> options =
        parseBridgeSimOptions(app.arguments(), qEnvironmentVariable("TT_BRIDGESIM_ARGS"), error, help);
    if (!options) {
        // parseBridgeSimOptions() returns no options for help too; `error` then holds the text to
        // print.
        std::fprintf(help ? stdout : stderr, help ? "%s" : "tt-bridgesim: %s\n", qPrintable(error));
        return help ? 0 : 2;
    }

    BridgeHelperServer server(*options);
    if (options->record) {
        if (!server.record()) {
            std::fprintf(stderr, "tt-bridgesim: %s\n", qPrintable(server.errorString()));
            return 1;
        }
        return 0;
    }
    if (!server.listen()) {
        std::fprintf(stderr, "tt-bridgesim: cannot serve on 127.0.0.1:%d: %s\n", options->listenPort(),
                     qPrintable(server.errorString()));
        return 1;
    }
    // Tests read the port from this line when they ask for any free one.
    std::fprintf(stderr, "tt-bridgesim: serving the %s bridge on 127.0.0.1:%d\n",
                 options->telemetry ? "telemetry" : "timing", server.port());
    // Queued, so that exit() runs from the event loop after the emitting code has returned.
    QObject::connect(
        &server, &BridgeHelperServer::quitRequested, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    return app.exec();
}
