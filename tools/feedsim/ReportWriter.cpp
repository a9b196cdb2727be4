/*
 * Collects a session's results through observer callbacks and turns them into four CSV texts.
 * sessionOpened has to come first, since it stores the entrants, section lengths and tick rate
 * that the other methods index or divide by. Crossings, sections and laps are appended to two
 * growing texts as they happen, with the driver and the leader's laps of that moment, while a new
 * standing replaces the one held for its car. write builds the two summary tables from the final
 * state and saves all four texts; writeReports runs a simulator to its end with the writer as its
 * observer and then calls it.
 */
#include "feedsim/ReportWriter.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <optional>

namespace feedsim {

namespace {

const char SessionDetailHeader[] =
    "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition,Rank,"
    "Laps,Running,BestLapTime,BestSpeed,BestLap,PrevBestLapTime,LastLapTime,LastSpeed,Difference,Gap,"
    "TotalTime,PitStops,Status,EntrantPoints,DriverPoints,ChassisPoints,Class";
const char PassingsHeader[] =
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD";
const char SectionsHeader[] =
    "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,"
    "Lap,LeaderLap,AccumulatedTime,Difference,Flag,EntryTOD";
const char ResultsHeader[] =
    "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,"
    "BestLap,BestLapTime,BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment";

// Counted in milliseconds; clock multiplies it by m_ticksPerMs to get feed ticks.
constexpr qint64 TicksPerDay = 86400LL * 1000;

// A text holding a blank or a comma is quoted: the reader takes a quoted text as one field and one item.
QByteArray field(const QByteArray &text)
{
    return text.contains(' ') || text.contains(',') ? '"' + text + '"' : text;
}

// Joins the fields as they are, so a caller must pass free text through field first or a comma in
// it would shift the columns.
QByteArray row(std::initializer_list<QByteArray> fields)
{
    return QByteArrayList(fields).join(',') + "\r\n";
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray decimal(double value)
{
    return QByteArray::number(value, 'f', 3);
}

// Chassis, engine and tyre letters of the description code, as the results system spells the equipment.
QByteArray equipment(const Entrant &entrant)
{
    const QByteArray &code = entrant.descriptionCode;
    // Takes the characters at 0, 4 and 6, so "DxxxHxF" becomes "D/H/F". A code too short to hold
    // all three is passed on whole.
    return code.size() < 7 ? code : code.left(1) + '/' + code.mid(4, 1) + '/' + code.mid(6, 1);
}

// Characters a file name may not hold on any system the reports are read on.
QString fileNamePart(const QByteArray &text)
{
    QString name = QString::fromUtf8(text);
    for (QChar &c : name)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < u' ')
            c = u'_';
    return name;
}

} // namespace

void ReportWriter::sessionOpened(const SessionOpening &session)
{
    m_description = session.description;
    m_controlLine = session.track.controlLine;
    for (const TrackSection &section : session.track.sections) {
        m_sectionNames.insert(section.name, section.start + " to " + section.end);
        m_sectionMiles.insert(section.name, section.length / MetresPerMile);
    }
    m_entrants = session.entrants;
    // Each car starts with the first driver in its list until entrant names another.
    m_drivers = QList<int>(m_entrants.size(), 0);
    m_ticksPerMs = session.ticksPerMs;
    m_green = session.green;
    m_passings = PassingsHeader + QByteArray("\r\n");
    m_sections = SectionsHeader + QByteArray("\r\n");
}

void ReportWriter::entrant(SimTime, int car, int driver)
{
    if (car >= 0 && car < m_drivers.size())
        m_drivers[car] = driver;
}

// Neither index is checked here: the car must be one of the session's entrants and its driver
// number must lie within that entrant's list.
const Driver &ReportWriter::driverOf(int car) const
{
    return m_entrants[car].drivers[m_drivers[car]];
}

// Works in whole numbers, so no tick is lost to rounding. At 10 ticks per millisecond 450012 ticks
// give 45 and a remainder of 12, padded to "45.0012"; without the padding it would read 45.12. The
// sign is set apart because a value such as -5000 has a whole part of 0, which could not carry it.
QByteArray ReportWriter::seconds(qint64 ticks) const
{
    const qint64 perSecond = 1000LL * m_ticksPerMs;
    const qint64 magnitude = ticks < 0 ? -ticks : ticks;
    return (ticks < 0 ? "-" : "") + number(magnitude / perSecond) + '.' +
           number(magnitude % perSecond).rightJustified(decimals(), '0');
}

// Time of day as h:mm:ss with the feed's decimals. At 10 ticks per millisecond 540075000 ticks are
// 54007 seconds and 5000 ticks over, written as 15:00:07.5000. Hours are not padded.
QByteArray ReportWriter::clock(qint64 ticks) const
{
    const qint64 perSecond = 1000LL * m_ticksPerMs;
    // The second remainder brings a negative time into the day before, so -1 tick becomes the last
    // tick of a day. Times past midnight wrap to its start.
    const qint64 ofDay =
        ((ticks % (TicksPerDay * m_ticksPerMs)) + TicksPerDay * m_ticksPerMs) % (TicksPerDay * m_ticksPerMs);
    const qint64 secondOfDay = ofDay / perSecond;
    return number(secondOfDay / 3600) + ':' + number(secondOfDay / 60 % 60).rightJustified(2, '0') + ':' +
           seconds(secondOfDay % 60 * perSecond + ofDay % perSecond).rightJustified(decimals() + 3, '0');
}

// The time of day the feed gives a simulation time, in its ticks.
qint64 ReportWriter::timeOfDay(SimTime time) const
{
    // Counts from midnight UTC. The result is not wrapped, so a session running past midnight goes
    // on above 86400 seconds in the seconds columns, while clock starts again at 0.
    const qint64 startOfDay = m_description.start.toSecsSinceEpoch() % 86400 * 1000 * SimTicksPerMs;
    // Multiplying before dividing keeps the fraction that a division first would drop.
    return (startOfDay + time) * m_ticksPerMs / SimTicksPerMs;
}

// The same instant is written twice, as seconds since midnight and as a clock time. The leader's
// laps are those known when the crossing is reported, so the order in which the simulation calls
// crossing and completedLap shows in the file.
void ReportWriter::crossing(SimTime time, int car, int, int laps, const LineCrossingMessage &line)
{
    const Driver &driver = driverOf(car);
    const qint64 tod = timeOfDay(time);
    m_passings += row({line.number, field(driver.firstName), field(driver.lastName), line.timeline,
                       seconds(tod), seconds(line.elapsed), line.crossingStatus == "P" ? "True" : "False",
                       number(laps), number(m_leaderLaps), line.flag, clock(tod)});
}

void ReportWriter::sectionTime(SimTime time, int car, const SectionMessage &section)
{
    const Driver &driver = driverOf(car);
    // The message holds the time of leaving the section, so the entry is worked back from it.
    const qint64 entry = section.timeOfDay - section.sectionTime;
    const double hours = double(section.sectionTime) / (3600.0 * 1000 * m_ticksPerMs);
    // Miles per hour: 0.25 miles in 4.5 seconds is 0.25 / 0.00125 = 200. A zero time gives 0
    // instead of a division by zero, and so does a section name the track does not have.
    const double speed = hours > 0 ? m_sectionMiles.value(section.section) / hours : 0.0;
    // Time since the green flag in feed ticks, held at 0 for sections driven before it.
    const qint64 elapsed = qMax<qint64>(0, time - m_green) * m_ticksPerMs / SimTicksPerMs;
    m_sections +=
        row({section.number, field(driver.firstName), field(driver.lastName),
             field(m_sectionNames.value(section.section)), section.section, seconds(section.sectionTime),
             decimal(speed), seconds(entry), seconds(section.timeOfDay), number(section.lap),
             number(m_leaderLaps), seconds(elapsed), QByteArray(), m_flag, clock(entry)});
}

void ReportWriter::completedLap(SimTime time, int car, const CompletedLapMessage &lap)
{
    // Only ever raised, so a lapped car finishing its lap later does not lower it. This comes
    // before the early return below.
    m_leaderLaps = std::max<int>(m_leaderLaps, int(lap.laps));
    // The start of a race is no lap.
    if (lap.laps < 1)
        return;
    const Driver &driver = driverOf(car);
    const qint64 exit = timeOfDay(time);
    const qint64 entry = exit - lap.lapTime;
    // The reader books a row on the lap after the one it names, unless its flag is "U".
    const qint64 reported = lap.trackStatus == "U" ? lap.laps : lap.laps - 1;
    const double hours = double(lap.lapTime) / (3600.0 * 1000 * m_ticksPerMs);
    const double speed = hours > 0 ? m_sectionMiles.value("LAP") / hours : 0.0;
    m_sections += row({lap.number, field(driver.firstName), field(driver.lastName),
                       field(m_controlLine + " to " + m_controlLine), "L1", seconds(lap.lapTime),
                       decimal(speed), seconds(entry), seconds(exit), number(reported), number(m_leaderLaps),
                       seconds(lap.elapsed), QByteArray(), lap.trackStatus, clock(entry)});
}

void ReportWriter::flag(SimTime, const FlagMessage &flag)
{
    m_flag = flag.flag;
}

// Only the newest standing of a car is kept. The simulation reports all cars once more as it ends,
// and the summary tables rest on those.
void ReportWriter::standing(SimTime, int car, const Standing &standing)
{
    m_standings.insert(car, standing);
}

QByteArray ReportWriter::sessionDetail() const
{
    QByteArray text = SessionDetailHeader + QByteArray("\r\n");
    const QByteArray startText = clock(timeOfDay(m_green));
    for (int car = 0; car < m_entrants.size(); ++car) {
        const Entrant &entrant = m_entrants[car];
        // A car without a standing gets a default one here, so each entrant still has a row.
        const Standing s = m_standings.value(car);
        const Driver &driver = driverOf(car);
        text += row({field(m_description.eventName), field(m_description.trackName),
                     field(m_description.runName), startText, m_description.runType, entrant.number,
                     // The name column holds "last, first" in quotes: two fields to the reader.
                     '"' + driver.lastName + ", " + driver.firstName + '"', field(entrant.team),
                     equipment(entrant), entrant.licence, number(entrant.startPosition), number(s.rank),
                     number(s.laps), s.onTrack ? "True" : "False", seconds(s.bestLapTime),
                     decimal(s.bestLapSpeed), number(s.bestLap), seconds(s.bestLapTime),
                     seconds(s.lastLapTime), decimal(s.lastLapSpeed), field(s.behindLeader),
                     field(s.behindPrevious), seconds(s.totalTime), number(s.pitStops), "Running",
                     number(s.points), number(s.points), "0", field(entrant.className)});
    }
    return text;
}

QByteArray ReportWriter::results() const
{
    QList<int> order;
    for (int car = 0; car < m_entrants.size(); ++car)
        order.append(car);
    // Cars without a standing come last, in entry order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const qint64 ra = m_standings.contains(a) ? m_standings[a].rank : std::numeric_limits<qint64>::max();
        const qint64 rb = m_standings.contains(b) ? m_standings[b].rank : std::numeric_limits<qint64>::max();
        return ra < rb;
    });
    QByteArray text = ResultsHeader + QByteArray("\r\n");
    const double lapMiles = m_sectionMiles.value("LAP");
    // A race's gaps are those at the finish: seconds between the cars' last crossings on one lap, else laps.
    const bool race = m_description.runType == "R";
    // A car with 198 laps behind one with 200 gives "2 LAPS". On equal laps the difference of
    // their total times is given in seconds.
    const auto behind = [this](const Standing &car, const Standing &other) -> QByteArray {
        if (other.laps > car.laps)
            return number(other.laps - car.laps) + " LAPS";
        return seconds(car.totalTime - other.totalTime);
    };
    std::optional<Standing> leader;
    std::optional<Standing> ahead;
    // Rows follow the rank order, and the order matters: the first car becomes the leader and each
    // car becomes the one ahead of the next.
    for (int car : order) {
        const Entrant &entrant = m_entrants[car];
        const Standing s = m_standings.value(car);
        const Driver &driver = driverOf(car);
        // Average speed comes from the total time: 200 laps of 2.5 miles in 3 hours give 166.667.
        // A car with no total time gets 0.
        const double hours = double(s.totalTime) / (3600.0 * 1000 * m_ticksPerMs);
        QByteArray difference = field(s.behindLeader);
        QByteArray gap = field(s.behindPrevious);
        if (race) {
            // The leader is set only after its own difference is taken, so the first row has both
            // columns empty instead of a gap of zero to itself.
            difference = leader ? behind(s, *leader) : QByteArray();
            gap = ahead ? behind(s, *ahead) : QByteArray();
            if (!leader)
                leader = s;
            ahead = s;
        }
        text += row({number(s.rank), entrant.number, field(driver.lastName), field(driver.firstName),
                     equipment(entrant), number(entrant.startPosition), number(s.laps), difference, gap,
                     number(s.bestLap), seconds(s.bestLapTime), decimal(s.bestLapSpeed),
                     decimal(hours > 0 ? s.laps * lapMiles / hours : 0.0), number(s.pitStops),
                     number(s.lastPitLap), number(s.laps - s.lastPitLap), "Running"});
    }
    return text;
}

QStringList ReportWriter::write(const QString &folder, QString *error) const
{
    // Blanks are kept, and each suffix begins with one: "Harbour City 500_Race
    // Session-Detail.csv".
    const QString stem = fileNamePart(m_description.eventName) + u'_' + fileNamePart(m_description.runName);
    const std::pair<const char *, QByteArray> reports[] = {
        {" Session-Detail.csv", sessionDetail()},
        {" Passings-RawData.csv", m_passings},
        {" Sections-RawData.csv", m_sections},
        {" Results-Detail.csv", results()},
    };
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return {};
    }
    QStringList paths;
    for (const auto &[suffix, text] : reports) {
        const QString path = QDir(folder).filePath(stem + QLatin1String(suffix));
        QSaveFile file(path);
        // The three bytes are the UTF-8 byte-order mark, written apart from the text so that each
        // length can be checked. Nothing appears under the final name until commit succeeds.
        if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF") != 3 ||
            file.write(text) != text.size() || !file.commit()) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
            // The empty list reports the failure as a whole, though reports saved earlier in the
            // loop remain on disk.
            return {};
        }
        paths.append(path);
    }
    return paths;
}

QStringList writeReports(const SimulationConfig &config, const QString &folder, QString *error)
{
    // Declared before the simulator, which holds a pointer to it, so it is destroyed after it.
    ReportWriter writer;
    FeedSimulator simulator(config, &writer);
    FeedLine line;
    // The lines themselves are not needed; asking for them is what drives the simulation and its
    // callbacks. Stopping early would miss the final standings sent at the end event.
    while (simulator.next(line)) {
    }
    return writer.write(folder, error);
}

} // namespace feedsim
