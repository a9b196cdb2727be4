/*
 * Turns the command line into one SimulationConfig and then runs the simulation in the form asked
 * for. Writing map files ends the program early; reports come next and may be the only output.
 * After that the feed is either served over TCP from the event loop or pulled line by line from a
 * simulator into a log file or standard output. A rejected option or failed output ends the run
 * with code 2, and messages go to standard error so that they never mix with a feed on standard
 * output.
 */
#include "feedsim/FeedServer.h"
#include "feedsim/FeedSimulator.h"
#include "feedsim/MapFiles.h"
#include "feedsim/RawLogWriter.h"
#include "feedsim/ReportWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <cstdio>

using namespace feedsim;

namespace {

// Returns the exit code so that main can report and stop in one statement, `return fail(...)`.
int fail(const QString &message)
{
    std::fprintf(stderr, "tt-feedsim: %s\n", qPrintable(message));
    return 2;
}

// An option that was not given counts as success and leaves `value` alone, so the caller's own
// default stands, not the default text declared with the option. A bad number still overwrites
// `value` (toInt yields 0 for text such as "abc"), so the caller must stop on false.
bool readCount(const QCommandLineParser &parser, const QString &name, int minimum, int &value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    value = parser.value(name).toInt(&ok);
    return ok && value >= minimum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tt-feedsim");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes a simulated $-line timing feed as a raw feed log, or serves it over TCP.");
    parser.addHelpOption();
    // Entries with a value name, such as "n" or "kind", expect a value; those without one are
    // plain switches that the code below tests with isSet.
    parser.addOptions({
        {"track", "Track: oval or road (default oval).", "kind", "oval"},
        {"session", "Session: race, practice or qualifying (default race).", "kind", "race"},
        {"cars", "Number of cars (default 33).", "n", "33"},
        {"laps", "Race length in laps.", "n"},
        {"minutes", "Session length in minutes.", "n"},
        {"seed", "Seed of the simulation (default 1).", "n", "1"},
        {"telemetry-rate", "Telemetry samples per second per car, 0 for none (default 1).", "hz", "1"},
        {"telemetry-cars", "Cars carrying telemetry, from the front of the grid (default all).", "n"},
        {"drivers", "Drivers per car (default 2 on the road course, 1 on the oval).", "n"},
        {"cautions", "Number of caution periods in a race.", "n"},
        {"safety-car", "Run a race's cautions behind a safety car \"SC\" (class Safety)."},
        {"ms", "Write times in milliseconds (the decoder's \"use 0.1ms\" option off)."},
        {"protocol", "Feed protocol announced by $V: 1.4.0, or 1.5.3 for decimal $X $M $Q $O numbers.",
         "version", "1.4.0"},
        {"start", "UTC date and time of the first line, yyyy-MM-ddThh:mm:ss.", "time"},
        {"out", "Raw feed log to write, - for standard output (default: the program's log file name).",
         "file"},
        {"feed-only", "Write only the feed lines, without the log's comment and status lines."},
        {"realtime", "Serve the feed over TCP at race pace instead of writing a file."},
        {"address", "Address to listen on with --realtime (default 127.0.0.1).", "address", "127.0.0.1"},
        {"port", "Port to listen on with --realtime (default 50005).", "port", "50005"},
        {"speed", "Pace of --realtime relative to real time (default 1).", "factor", "1"},
        {"write-map",
         "Write the track's map files (<track>.csv, <track>_Pit.csv, <track>.ini) into a folder "
         "and end.",
         "folder"},
        {"reports",
         "Write the results system's four CSV reports of the session into a folder; the feed too only with "
         "--out or --realtime.",
         "folder"},
    });
    // Prints the message and exits by itself on --help or an unknown option, so the code below
    // sees only known options.
    parser.process(app);

    SimulationConfig config;
    const QString track = parser.value("track");
    if (track != "oval" && track != "road")
        return fail("--track must be oval or road");
    config.track = track == "oval" ? TrackKind::Oval : TrackKind::Road;
    // Handled before the remaining options are checked, since a map depends on the track alone; a
    // wrong --session goes unnoticed here.
    if (parser.isSet("write-map")) {
        QString error;
        if (!writeMapFiles(config.track == TrackKind::Oval ? ovalTrack() : roadCourse(),
                           parser.value("write-map"), track, &error))
            return fail(QString("cannot write the map: %1").arg(error));
        return 0;
    }
    const QString session = parser.value("session");
    if (session == "race")
        config.session = SessionKind::Race;
    else if (session == "practice")
        config.session = SessionKind::Practice;
    else if (session == "qualifying")
        config.session = SessionKind::Qualifying;
    else
        return fail("--session must be race, practice or qualifying");
    // Read as an int because readCount fills one; the minimum of 0 keeps the later conversion to
    // quint64 from wrapping a negative number.
    int seed = 1;
    // Evaluation stops at the first bad count. Telemetry cars and cautions may be 0, which turns
    // down the number without being an error.
    if (!readCount(parser, "cars", 1, config.cars) || !readCount(parser, "laps", 1, config.laps) ||
        !readCount(parser, "minutes", 1, config.minutes) || !readCount(parser, "seed", 0, seed) ||
        !readCount(parser, "telemetry-cars", 0, config.telemetryCars) ||
        !readCount(parser, "drivers", 1, config.driversPerCar) ||
        !readCount(parser, "cautions", 0, config.cautions))
        return fail("counts must be whole numbers (cars, laps, minutes and drivers at least 1)");
    if (config.cars > MaxCars)
        return fail(QString("--cars must be at most %1").arg(MaxCars));
    config.seed = quint64(seed);
    bool ok = false;
    // Not a readCount option because fractions are allowed: 0.5 is one sample every two seconds.
    // Without the option the parser supplies its default text "1".
    config.telemetryRate = parser.value("telemetry-rate").toDouble(&ok);
    if (!ok || config.telemetryRate < 0 || config.telemetryRate > 100)
        return fail("--telemetry-rate must be a number from 0 to 100");
    // Ten ticks per millisecond are steps of 0.1 ms; --ms reduces them to whole milliseconds.
    config.ticksPerMs = parser.isSet("ms") ? 1 : 10;
    config.safetyCar = parser.isSet("safety-car");
    const QString protocol = parser.value("protocol");
    if (protocol != "1.4.0" && protocol != "1.5.3")
        return fail("--protocol must be 1.4.0 or 1.5.3");
    config.protocol = protocol.toLatin1();
    if (parser.isSet("start")) {
        config.start = QDateTime::fromString(parser.value("start"), Qt::ISODate);
        if (!config.start.isValid())
            return fail("--start must be yyyy-MM-ddThh:mm:ss");
        // Text without an offset is parsed as local time. Setting the zone keeps the clock reading
        // and changes only its meaning, so 14:00:00 typed becomes 14:00:00 UTC; converting with
        // toUTC would shift the hour instead.
        config.start.setTimeZone(QTimeZone::utc());
    }

    if (parser.isSet("reports")) {
        QString error;
        const QStringList written = writeReports(config, parser.value("reports"), &error);
        // An empty list is the sign of failure, with the reason in `error`.
        if (written.isEmpty())
            return fail(QString("cannot write the reports: %1").arg(error));
        for (const QString &path : written)
            std::fprintf(stderr, "tt-feedsim: report %s\n", qPrintable(path));
        // Reports alone are a complete job. The feed follows only when its destination was named,
        // so no log with a default name appears unasked.
        if (!parser.isSet("out") && !parser.isSet("realtime"))
            return 0;
    }

    if (parser.isSet("realtime")) {
        const QHostAddress address(parser.value("address"));
        const int port = parser.value("port").toInt(&ok);
        // Tests `ok` for the port before the speed below reuses it. The address must be numeric,
        // as QHostAddress does not look up host names, and the range check makes the cast to
        // quint16 lossless.
        if (address.isNull() || !ok || port < 1 || port > 65535)
            return fail("--address and --port must name a local address and a port from 1 to 65535");
        const double speed = parser.value("speed").toDouble(&ok);
        if (!ok || speed <= 0)
            return fail("--speed must be a positive number");
        FeedServer server(config, speed);
        if (!server.listen(address, quint16(port)))
            return fail(QString("cannot listen on %1:%2: %3")
                            .arg(address.toString())
                            .arg(port)
                            .arg(server.errorString()));
        std::fprintf(stderr, "tt-feedsim: serving on %s:%d, waiting for a client\n",
                     qPrintable(address.toString()), port);
        QObject::connect(&server, &FeedServer::sessionStarted,
                         [] { std::fprintf(stderr, "tt-feedsim: client connected, session started\n"); });
        // Quitting makes app.exec() return 0, which becomes the exit code. Both connections are
        // made before the event loop starts.
        QObject::connect(&server, &FeedServer::finished, &app, [] {
            std::fprintf(stderr, "tt-feedsim: session finished\n");
            QCoreApplication::quit();
        });
        return app.exec();
    }

    QElapsedTimer clock;
    // Started ahead of the simulator so that the time reported at the end includes its
    // construction.
    clock.start();
    FeedSimulator simulator(config);
    QString fileName = parser.value("out");
    // The default name is built from the simulator's description, so the simulator has to exist
    // before the output is opened.
    if (fileName.isEmpty())
        fileName = rawLogFileName(simulator.description(), simulator.description().start.date());

    QFile standardOutput;
    // Writes to a temporary file and replaces the target only on commit, so a run that stops early
    // leaves an existing log untouched. With "-" it is never opened and creates nothing.
    QSaveFile file(fileName);
    QIODevice *out = &file;
    if (fileName == "-") {
        if (!standardOutput.open(stdout, QIODevice::WriteOnly))
            return fail("cannot write to standard output");
        out = &standardOutput;
    } else if (!file.open(QIODevice::WriteOnly)) {
        return fail(QString("cannot write %1: %2").arg(fileName, file.errorString()));
    }

    qint64 lines = 0;
    if (parser.isSet("feed-only")) {
        FeedLine line;
        // One FeedLine is reused for the whole run; next() refills it and returns false when the
        // feed ends.
        while (simulator.next(line)) {
            out->write(line.bytes);
            ++lines;
        }
    } else {
        lines = writeRawLog(simulator, *out);
    }
    // commit() also fails if an earlier write did, which covers the unchecked writes in the loop
    // above.
    if (out == &file && !file.commit())
        return fail(QString("cannot write %1: %2").arg(fileName, file.errorString()));
    if (fileName != "-")
        std::fprintf(stderr, "tt-feedsim: %lld lines in %.2f s to %s\n", lines, clock.elapsed() / 1000.0,
                     qPrintable(fileName));
    return 0;
}
