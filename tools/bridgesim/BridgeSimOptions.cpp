/*
 * Turns the environment's options and the command line into one checked BridgeSimOptions. Both
 * sources are joined into a single argument list and parsed together, then each value is
 * converted, range-checked and stored. The first bad value ends the work with a message in `error`
 * and no options, so a caller never sees a half-filled result. The small readers leave their
 * target alone when an option is absent, which lets the defaults of the structs stand.
 */
#include "bridgesim/BridgeSimOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcess>

namespace bridgesim {

namespace {

// Returns true for an absent option and leaves `value` as it was, so false means only that
// something was given and is unusable: not a whole number, too large for an int, or below
// `minimum`. `value` is written only on success.
bool readCount(const QCommandLineParser &parser, const QString &name, int minimum, int &value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int read = parser.value(name).toInt(&ok);
    if (!ok || read < minimum)
        return false;
    value = read;
    return true;
}

// Reads through an int because a quint16 could not show the overflow: 70000 would wrap to 4464 and
// look like a valid port. The int starts from the current port, so an absent option writes the
// same number back. 0 is accepted and asks for any free port.
bool readPort(const QCommandLineParser &parser, const QString &name, quint16 &port)
{
    int value = port;
    if (!readCount(parser, name, 0, value) || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace

std::optional<BridgeSimOptions> parseBridgeSimOptions(const QStringList &arguments,
                                                      const QString &environment, QString &error, bool &help)
{
    help = false;
    // The program path must stay first, since the parser skips the first entry as the program's
    // name. The environment comes next and the real arguments last, because the parser returns the
    // last value of an option given twice: "--cars 10" there and "--cars 20" here give 20. A
    // switch without a value can only be added this way, not taken back.
    QStringList all = arguments.mid(0, 1);
    all += QProcess::splitCommand(environment);
    all += arguments.mid(1);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Stands in for the bridge helper: serves a simulated race on 127.0.0.1 as the helper's dialogue.\n"
        "Options also come from the environment variable TT_BRIDGESIM_ARGS.");
    parser.addHelpOption();
    parser.addOptions({
        {"odran-server", "The helper's server address (reported only).", "address"},
        {"visible", "The helper's window switch (reported only)."},
        {"telemetry", "Serve the telemetry bridge (also when the file name ends in -Telemetry)."},
        {"port", "Port of the timing bridge (default 23230; 0: any free port).", "port"},
        {"telemetry-port", "Port of the telemetry bridge (default 23231; 0: any free port).", "port"},
        {"seed", "Seed of the race (default 1).", "n", "1"},
        {"track", "Track: oval or road (default oval).", "kind", "oval"},
        {"cars", "Number of cars (default 33).", "n"},
        {"laps", "Race length in laps.", "n"},
        {"minutes", "Race length in minutes.", "n"},
        {"telemetry-rate", "Telemetry samples per second per car, 0 for none (default 1).", "hz", "1"},
        {"telemetry-cars", "Cars carrying telemetry, from the front of the grid (default all).", "n"},
        {"drivers", "Drivers per car (default 2 on the road course, 1 on the oval).", "n"},
        {"cautions", "Number of caution periods.", "n"},
        {"practice-minutes", "Length of the finished practice before the race, 0 for none (default 20).",
         "n"},
        {"speed", "Race seconds per second (default 1).", "factor", "1"},
        {"start", "UTC epoch seconds of the race clock's zero (default: the first log-in).", "seconds"},
        {"day-log", "Write every line sent in the day-log form to this file.", "file"},
        {"command-log",
         "Write every command received to this file (the password masked); {bridge} in the name becomes "
         "timing or telemetry.",
         "file"},
        {"record", "Do not listen: write the whole race into --day-log as fast as it runs."},
        {"both-bridges",
         "With --record: the lines of both bridges, as the program logs them with both logs on."},
        {"malformed-every", "Send every n-th record with broken JSON.", "n"},
        {"unknown-type-every", "After every n-th record send one of an unknown type.", "n"},
        {"silent-after", "Fall silent n seconds after a client connects.", "n"},
        {"drop-after", "Drop a client n seconds after it connects.", "n"},
    });
    // parse() only reports a failure, where process() would print it and end the program itself;
    // the caller decides what to do with the text.
    if (!parser.parse(all)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Comes ahead of the value checks, so "--help" beside a bad number still shows the usage. The
    // empty return is shared with real errors, and `help` is what tells them apart.
    if (parser.isSet("help")) {
        help = true;
        error = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    BridgeSimOptions options;
    options.odranServer = parser.value("odran-server");
    options.visible = parser.isSet("visible");
    // Only the last extension is cut off, so "Helper-Telemetry.exe" is matched as
    // "Helper-Telemetry"; the case must match. This has to be settled before the command log's
    // name is built below.
    options.telemetry =
        parser.isSet("telemetry") || QFileInfo(all.value(0)).completeBaseName().endsWith(u"-Telemetry");
    options.dayLog = parser.value("day-log");
    // Both helpers of one program see the same options: "{bridge}" keeps their command logs apart.
    options.commandLog =
        parser.value("command-log")
            .replace(QStringLiteral("{bridge}"),
                     options.telemetry ? QStringLiteral("telemetry") : QStringLiteral("timing"));
    options.record = parser.isSet("record");
    options.bothBridges = parser.isSet("both-bridges");

    feedsim::SimulationConfig &race = options.race;
    const QString track = parser.value("track");
    if (track != u"oval" && track != u"road") {
        error = QStringLiteral("--track must be oval or road");
        return std::nullopt;
    }
    race.track = track == u"oval" ? feedsim::TrackKind::Oval : feedsim::TrackKind::Road;
    // Has to repeat the parser's default of 1, because isSet() is false for a default and
    // readCount() then never looks at it.
    int seed = 1;
    BridgeFaults &faults = options.faults;
    // The chain stops at the first failure, and one message serves all the counts. Where 0 is
    // allowed it is a setting of its own: no practice, or a fault switched off.
    if (!readCount(parser, "cars", 1, race.cars) || !readCount(parser, "laps", 1, race.laps) ||
        !readCount(parser, "minutes", 1, race.minutes) || !readCount(parser, "seed", 0, seed) ||
        !readCount(parser, "telemetry-cars", 0, race.telemetryCars) ||
        !readCount(parser, "drivers", 1, race.driversPerCar) ||
        !readCount(parser, "cautions", 0, race.cautions) ||
        !readCount(parser, "practice-minutes", 0, options.practiceMinutes) ||
        !readCount(parser, "malformed-every", 0, faults.malformedEvery) ||
        !readCount(parser, "unknown-type-every", 0, faults.unknownTypeEvery) ||
        !readCount(parser, "silent-after", 0, faults.silentAfter) ||
        !readCount(parser, "drop-after", 0, faults.dropAfter)) {
        error = QStringLiteral("counts must be whole numbers (cars, laps, minutes and drivers at least 1)");
        return std::nullopt;
    }
    // readCount() knows only a lower bound, so the upper one is checked here.
    if (race.cars > feedsim::MaxCars) {
        error = QStringLiteral("--cars must be at most %1").arg(feedsim::MaxCars);
        return std::nullopt;
    }
    // The minimum of 0 above keeps this cast from turning a negative seed into a huge one.
    race.seed = quint64(seed);
    bool ok = false;
    // No isSet() is needed for this and the speed: the parser supplies "1" when the option is
    // absent, so there is a number to convert either way.
    race.telemetryRate = parser.value("telemetry-rate").toDouble(&ok);
    if (!ok || race.telemetryRate < 0 || race.telemetryRate > 100) {
        error = QStringLiteral("--telemetry-rate must be a number from 0 to 100");
        return std::nullopt;
    }
    options.speed = parser.value("speed").toDouble(&ok);
    // Unlike the telemetry rate, 0 is refused here, as race time would stand still.
    if (!ok || options.speed <= 0 || options.speed > 100000) {
        error = QStringLiteral("--speed must be a positive number up to 100000");
        return std::nullopt;
    }
    // Left unset, the start stays empty rather than 0, since 0 is itself a valid start, the first
    // second of 1970.
    if (parser.isSet("start")) {
        const qint64 start = parser.value("start").toLongLong(&ok);
        if (!ok || start < 0) {
            error = QStringLiteral("--start must be whole UTC seconds since 1970");
            return std::nullopt;
        }
        options.startEpoch = start;
    }
    if (!readPort(parser, "port", options.port) ||
        !readPort(parser, "telemetry-port", options.telemetryPort)) {
        error = QStringLiteral("ports must be whole numbers from 0 to 65535");
        return std::nullopt;
    }
    // A recording has no client to send to, so without a day log its lines would have nowhere to
    // go.
    if (options.record && options.dayLog.isEmpty()) {
        error = QStringLiteral("--record needs --day-log");
        return std::nullopt;
    }
    return options;
}

} // namespace bridgesim
