#include "LineClient.h"
#include "bridge/BridgeLines.h"
#include "bridgesim/BridgeHelperServer.h"
#include "feedsim/FeedSimulator.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

namespace {

// A race with a caution and fuel stops that the stand-in serves in about a second.
feedsim::SimulationConfig shortRace()
{
    feedsim::SimulationConfig race;
    race.cars = 6;
    race.laps = 40;
    race.cautions = 1;
    race.seed = 2;
    race.telemetryRate = 0;
    return race;
}

// "h:mm:ss.fffffff" in the simulation's ticks of 0.1 ms, read without the program's own time parser.
qint64 durationTicks(const QString &text)
{
    const QStringList parts = text.split(u':');
    // A text without exactly two colons gives -1, which is no elapsed time, so the comparison with
    // the feed fails on it.
    if (parts.size() != 3)
        return -1;
    const QStringList seconds = parts[2].split(u'.');
    const qint64 whole =
        (parts[0].toLongLong() * 60 + parts[1].toLongLong()) * 60 + seconds.value(0).toLongLong();
    // Seven decimals count units of 100 ns, a thousand to a tick: "0:01:02.5000000" gives 62 *
    // 10000 + 5000000 / 1000 = 625000. A text without decimals counts as a whole second.
    return whole * 10'000 + seconds.value(1).toLongLong() / 1000;
}

// One shape for line crossings, laps and pit stops, so that whole lists of them compare with ==.
// The middle part is text because it holds a timeline's name in one list and a lap number in the
// others.
struct Crossing
{
    QString car;
    QString line; // timeline, or lap number
    qint64 time;  // elapsed ticks, or stop time
    bool operator==(const Crossing &) const = default;
};

// GoogleTest finds this function by its name and uses it to print the items when two lists differ.
void PrintTo(const Crossing &crossing, std::ostream *out)
{
    *out << crossing.car.toStdString() << "/" << crossing.line.toStdString() << "/" << crossing.time;
}

struct Feed
{
    QList<Crossing> crossings; // $L: car, timeline, elapsed
    QList<Crossing> laps;      // $C: car, laps, elapsed
    QList<qint64> lapTimes;
    QList<Crossing> stops;                     // $G: car, lap, hundredths
    QHash<QString, QList<QByteArray>> lastLap; // per car its last $C
};

// Splits the generated feed into fields at the byte 0xA6 and picks them by position. Numbers are
// hexadecimal; through hex, a field missing at the end of a line reads as 0.
Feed feedOf(const feedsim::SimulationConfig &config)
{
    Feed feed;
    for (const QByteArray &line : feedsim::generateFeed(config).split('\n')) {
        const QList<QByteArray> f = line.trimmed().split('\xA6');
        const auto hex = [&](int i) { return f.value(i).toLongLong(nullptr, 16); };
        if (f[0] == "$L") {
            feed.crossings.append({QString::fromLatin1(f[4]), QString::fromLatin1(f[6]), hex(8)});
        } else if (f[0] == "$C") {
            feed.laps.append({QString::fromLatin1(f[5]), QString::number(hex(7)), hex(8)});
            feed.lapTimes.append(hex(9));
            // A later lap replaces the earlier one, which leaves each car's final lap for the
            // check of the standings.
            feed.lastLap.insert(QString::fromLatin1(f[5]), f);
        } else if (f[0] == "$G") {
            // From field 6 on the line holds pairs of lap and stop time: ten fields give the pairs
            // 6/7 and 8/9. The bound leaves out a last field without a partner.
            for (int i = 6; i + 1 < f.size(); i += 2)
                feed.stops.append({QString::fromLatin1(f[4]), QString::number(hex(i)), hex(i + 1)});
        }
    }
    return feed;
}

} // namespace

TEST(BridgeRaceEndToEnd, RecordsEqualTheFeedOfTheSameSeed)
{
    BridgeSimOptions options;
    options.port = 0;
    options.race = shortRace();
    options.practiceMinutes = 5;
    options.speed = 2000;
    BridgeHelperServer server(options);
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    LineClient client;
    ASSERT_TRUE(client.connectTo(server.port()));
    client.logIn();
    // The race is over with its last run record, which follows the final standings.
    qsizetype checked = 0;
    ASSERT_TRUE(client.waitUntil(
        [&] {
            // The index lives outside the lambda, so each call goes on where the last one stopped
            // instead of searching the whole list again.
            for (; checked < client.lines.size(); ++checked) {
                const QByteArray &line = client.lines[checked];
                if (line.startsWith("+GaskornSchema.Types.Run:") &&
                    line.contains("\"CurrentFlagState\":5,") && line.contains("\"Id\":812"))
                    return true;
            }
            return false;
        },
        60000));

    // Loop names by id. Crossings carry the id alone, so a loop's record has to come before its
    // first crossing; otherwise the name is empty and the comparison fails.
    QHash<qint64, QString> loops;
    QList<Crossing> crossings;
    QList<Crossing> laps;
    QList<qint64> lapTimes;
    QList<Crossing> stops;
    QHash<QString, QJsonObject> results;
    int records = 0;
    for (const QByteArray &bytes : std::as_const(client.lines)) {
        const QString line = QString::fromUtf8(bytes);
        if (classifyBridgeLine(line) != BridgeLineKind::Record)
            continue;
        ++records;
        const BridgeRecordText record = cutRecordLine(line);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(record.json.toUtf8(), &error);
        ASSERT_TRUE(document.isObject()) << error.errorString().toStdString() << ": " << bytes.constData();
        const QJsonObject json = document.object();
        const QString car = json[u"CarNo"].toString();
        if (record.type == u"Loop") {
            loops.insert(json[u"Id"].toInteger(), json[u"Name"].toString());
        } else if (record.type == u"LineCrossing") {
            crossings.append({car, loops.value(json[u"LoopId"].toInteger()),
                              durationTicks(json[u"ElapsedTime"].toString())});
        } else if (record.type == u"Lap") {
            laps.append({car, QString::number(json[u"LapCount"].toInteger()),
                         durationTicks(json[u"ElapsedTime"].toString())});
            // Microseconds, to the simulation's tick of 0.1 ms.
            EXPECT_EQ(json[u"LapTime"].toInteger() % 100, 0);
            // A lap of 30 s comes as 30000000 and becomes 300000 ticks.
            lapTimes.append(json[u"LapTime"].toInteger() / 100);
        } else if (record.type == u"PitStop") {
            // Taken without conversion: the record and the feed both count stop time in
            // hundredths.
            stops.append({car, QString::number(json[u"Lap"].toInteger()), json[u"PitStopTime"].toInteger()});
            EXPECT_GT(json[u"PitLaneTime"].toInteger(), 0);
        } else if (record.type == u"Results") {
            // Keeps only the latest results of each car, which the check of the final standings
            // relies on.
            results.insert(car, json);
        }
    }

    const Feed feed = feedOf(options.race);
    // Two empty lists would be equal, so these two checks make sure there was something to
    // compare.
    EXPECT_GT(records, 1000);
    ASSERT_FALSE(feed.stops.isEmpty());
    EXPECT_EQ(crossings, feed.crossings);
    EXPECT_EQ(laps, feed.laps);
    EXPECT_EQ(lapTimes, feed.lapTimes);
    EXPECT_EQ(stops, feed.stops);

    // The last results of each car are its final standing: the rank, laps, time and laps led of its last lap.
    ASSERT_EQ(results.size(), options.race.cars);
    for (auto last = feed.lastLap.cbegin(); last != feed.lastLap.cend(); ++last) {
        const QJsonObject result = results.value(last.key());
        const QList<QByteArray> &lap = last.value();
        const auto hex = [&](int i) { return lap[i].toLongLong(nullptr, 16); };
        EXPECT_EQ(result[u"Rank"].toInteger(), hex(4)) << last.key().toStdString();
        EXPECT_EQ(result[u"Laps"].toInteger(), hex(7)) << last.key().toStdString();
        // The record counts microseconds and the feed ticks of 0.1 ms, hence the factor of 100.
        EXPECT_EQ(result[u"TotalTime"].toInteger(), hex(8) * 100) << last.key().toStdString();
        EXPECT_EQ(result[u"LapsLed"].toInteger(), hex(24)) << last.key().toStdString();
    }
}

namespace {

// What readDayLog finds in a log. A line in the wrong form ends the reading, so the counts stand
// for the whole log only while problem is empty.
struct DayLogShape
{
    QString problem; // the first line not in the day-log form, with what is wrong
    int heartbeats = 0;
    int records = 0;
    int broken = 0; // records whose JSON does not parse
    QSet<QString> types;
};

// Reads a day log as the program's log replay does.
DayLogShape readDayLog(const QByteArray &log)
{
    DayLogShape shape;
    const QRegularExpression prefix(
        QStringLiteral("^20\\d\\d-\\d\\d-\\d\\d \\d{1,2}:\\d\\d:\\d\\d\\.\\d{3}  - "));
    // A log that ends with a line end leaves an empty last item; anything else there is an
    // unfinished line. The item is removed either way, so the loop sees finished lines only.
    QList<QByteArray> lines = log.split('\n');
    if (!lines.last().isEmpty())
        shape.problem = QStringLiteral("the last line has no line end");
    lines.removeLast();
    for (const QByteArray &bytes : std::as_const(lines)) {
        const QString line = QString::fromUtf8(bytes.chopped(1));
        const QRegularExpressionMatch match = prefix.match(line);
        if (!bytes.endsWith('\r') || !match.hasMatch()) {
            shape.problem = QStringLiteral("not a day-log line: ") + line;
            break;
        }
        // The replay takes the record from the 27th character on, trimmed, whatever the hour's width.
        const QString text = line.mid(26).trimmed();
        // The prefix is 26 characters long with a one-digit hour and 27 with two digits; in the
        // second case the cut leaves one blank, which trimming removes. Text that itself begins or
        // ends with blanks fails here.
        if (text != line.mid(match.capturedLength())) {
            shape.problem = QStringLiteral("the replay cuts this line elsewhere: ") + line;
            break;
        }
        shape.heartbeats += text.startsWith(u"+GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":") ? 1 : 0;
        if (classifyBridgeLine(text) != BridgeLineKind::Record)
            continue;
        ++shape.records;
        const BridgeRecordText record = cutRecordLine(text);
        shape.types.insert(record.type.toString());
        shape.broken += QJsonDocument::fromJson(record.json.toUtf8()).isObject() ? 0 : 1;
    }
    return shape;
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A recording is the program's day log of the race: it replays, and the same seed records the same file.
TEST(BridgeRaceEndToEnd, RecordsTheRaceAsADayLog)
{
    QTemporaryDir dir;
    const auto recordInto = [&](const QString &name) {
        BridgeSimOptions options;
        options.race = shortRace();
        options.race.laps = 3;
        options.practiceMinutes = 0;
        options.record = true;
        options.dayLog = dir.filePath(name);
        options.faults.malformedEvery = 50;
        BridgeHelperServer server(options);
        // The file is read back right after this call, while the server still exists, so record()
        // must have written the whole log when it returns.
        EXPECT_TRUE(server.record()) << server.errorString().toStdString();
        return readFile(options.dayLog);
    };
    const QByteArray log = recordInto(QStringLiteral("one.log"));
    // Compares every byte, the times at the start of the lines included, so a log stamped from the
    // real clock would fail.
    EXPECT_EQ(log, recordInto(QStringLiteral("two.log")));

    const DayLogShape shape = readDayLog(log);
    EXPECT_TRUE(shape.problem.isEmpty()) << shape.problem.toStdString();
    EXPECT_GT(shape.heartbeats, 100);
    // One record in 50 is broken on request, and the division rounds down: 1249 records hold 24
    // broken ones.
    EXPECT_EQ(shape.broken, shape.records / 50);
}

TEST(BridgeRaceEndToEnd, TheCommittedRecordingsReplay)
{
    for (const QString &name : {QStringLiteral(TT_TEST_DATA_DIR "/bridge/race.log"),
                                QStringLiteral(TT_TEST_DATA_DIR "/../../data/demo/odran-demo.log")}) {
        const DayLogShape shape = readDayLog(readFile(name));
        EXPECT_TRUE(shape.problem.isEmpty()) << name.toStdString() << ": " << shape.problem.toStdString();
        EXPECT_EQ(shape.broken, 0) << name.toStdString();
        // Also catches a recording that cannot be read: readFile then gives no bytes, in which
        // readDayLog finds no problem and no heartbeats.
        EXPECT_GT(shape.heartbeats, 500) << name.toStdString();
        for (const char *type : {"Run", "Track", "Loop", "TrackSolution", "Competitor", "Results", "Lap",
                                 "LineCrossing", "SectionTime", "PitStop", "Flag", "Weather", "Message",
                                 "BaseTelemetryList", "LocationTelemetryList"})
            EXPECT_TRUE(shape.types.contains(QLatin1String(type))) << name.toStdString() << ": " << type;
    }
}
