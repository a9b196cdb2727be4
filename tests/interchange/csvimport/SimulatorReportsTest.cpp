#include "SimulatorRace.h"
#include "feedsim/ReportWriter.h"
#include "interchange/csvimport/ApplyImport.h"
#include "interchange/csvimport/CarAnalysis.h"
#include "interchange/csvimport/EntrantRow.h"
#include "interchange/csvimport/PassingRow.h"
#include "interchange/csvimport/ReportApply.h"
#include "interchange/csvimport/ReportFile.h"
#include "interchange/csvimport/ResultRow.h"
#include "interchange/csvimport/SectionRow.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace feedsim;

namespace {

QList<QByteArray> feedFields(const QByteArray &line)
{
    return line.chopped(2).split(FieldSeparator);
}

// The rows of a report after its header; the header checked to be the first line, after the byte-order mark.
QStringList reportRows(const QString &path, const char *header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray(QByteArray("\xEF\xBB\xBF") + header))) << path.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList rows = QString::fromUtf8(bytes.sliced(3)).split(QStringLiteral("\r\n"));
    rows.removeFirst();
    rows.removeLast(); // after the last line end
    return rows;
}

class SimulatorReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FormatSettings::set({u'.', u'/', u':'});
        ResetModelGlobals();
        LogPath = m_dir.path() + QStringLiteral("/Logfiles/");
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }

    std::unique_ptr<SessionDatabase> openDatabase(const QString &name)
    {
        auto db = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path()));
        EXPECT_TRUE(db->OpenSessionDatabase(name, true));
        return db;
    }
    QString report(const char *name) const
    {
        return QDir(m_dir.filePath(QStringLiteral("reports")))
            .filePath(QStringLiteral("Vanterra Sports Car Classic_Race ") + QLatin1String(name));
    }

    QTemporaryDir m_dir;
};

const char SessionDetailHeader[] =
    "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition";
const char PassingsHeader[] =
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD";
const char SectionsHeader[] =
    "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,"
    "Lap,LeaderLap,AccumulatedTime,Difference,Flag,EntryTOD";
const char ResultsHeader[] =
    "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,"
    "BestLap,BestLapTime,BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment";

} // namespace

TEST_F(SimulatorReportsTest, FourReportsReadBackToTheFeedsTimes)
{
    const SimulationConfig config = roadRace();
    QString error;
    const QStringList written = writeReports(config, m_dir.filePath(QStringLiteral("reports")), &error);
    ASSERT_EQ(written.size(), 4) << error.toStdString();

    ReportWarnings warnings;
    for (const QString &line : reportRows(report("Session-Detail.csv"), SessionDetailHeader))
        warnings += EntrantRow::parse(line, 0, 10).warnings;
    const QStringList passings = reportRows(report("Passings-RawData.csv"), PassingsHeader);
    for (const QString &line : passings)
        warnings += PassingRow::parse(line, 0, 10).warnings;
    const QStringList results = reportRows(report("Results-Detail.csv"), ResultsHeader);
    EXPECT_EQ(results.size(), config.cars);
    for (const QString &line : results)
        warnings += ResultRow::parse(line, 0, 10).warnings;

    // (car, lap, section): time, as the feed's $C and $S lines give them and as the report's rows read.
    std::map<std::tuple<QString, qint64, QString>, qint64> fromFeed, fromReport;
    int crossings = 0;
    for (const QByteArray &line : feedLines(config)) {
        const QList<QByteArray> f = feedFields(line);
        if (f[0] == "$C" && f[7].toLongLong(nullptr, 16) > 0)
            fromFeed[{QString::fromLatin1(f[5]), f[7].toLongLong(nullptr, 16), QStringLiteral("L1")}] =
                f[9].toLongLong(nullptr, 16);
        else if (f[0] == "$S")
            fromFeed[{QString::fromLatin1(f[4]), f[9].toLongLong(nullptr, 16) + 1,
                      QString::fromLatin1(f[6])}] = f[8].toLongLong(nullptr, 16);
        else if (f[0] == "$L")
            ++crossings;
    }
    EXPECT_EQ(passings.size(), crossings);
    const QStringList sections = reportRows(report("Sections-RawData.csv"), SectionsHeader);
    for (const QString &line : sections) {
        const SectionRecord r = SectionRow::parse(line, 0, 10);
        warnings += r.warnings;
        EXPECT_FALSE(r.longLayout) << line.toStdString();
        fromReport[{r.number, r.lap, r.shortName}] = r.sectionTime;
    }
    EXPECT_EQ(sections.size(), fromReport.size()); // one row per lap and section
    EXPECT_EQ(fromReport, fromFeed);
    EXPECT_EQ(warnings, ReportWarnings());
}

// The same race twice: decoded from its feed, and rebuilt from its reports on the track its feed describes.
TEST_F(SimulatorReportsTest, ReportsRebuildTheLapsOfTheDecodedRace)
{
    const SimulationConfig config = roadRace();
    const QList<QByteArray> lines = feedLines(config);
    ASSERT_EQ(writeReports(config, m_dir.filePath(QStringLiteral("reports"))).size(), 4);

    std::map<QString, CarTimes> decoded;
    {
        const auto db = openDatabase(QStringLiteral("decoded.abs"));
        DecodeFeed(lines, db->connection(), [](const QByteArray &) { return true; });
        decoded = carTimes();
    }
    ASSERT_EQ(decoded.size(), config.cars);
    int pitLaneTimes = 0;
    for (const auto &[number, times] : decoded)
        for (const auto &[key, time] : times.sections)
            pitLaneTimes += key.second == PitLaneSectionName;
    EXPECT_GT(pitLaneTimes, 0) << "the race has pit stops";

    ResetModelGlobals();
    const auto db = openDatabase(QStringLiteral("imported.abs"));
    DecodeFeed(lines, db->connection(), TrackLines);
    ASSERT_GT(Track.SectionList.size(), 0);
    ImportTarget target;
    target.database = &db->connection();
    const qint32 ticks = 10;
    int number = 1;
    for (const QString &line : reportRows(report("Session-Detail.csv"), SessionDetailHeader))
        EntrantRow::apply(EntrantRow::parse(line, ++number, ticks), target);
    number = 1;
    int fullLaps = 0;
    for (const QString &line : reportRows(report("Sections-RawData.csv"), SectionsHeader)) {
        const SectionRecord r = SectionRow::parse(line, ++number, ticks);
        fullLaps += r.fullLap();
        SectionRow::apply(r, target);
    }
    EXPECT_TRUE(target.warnings.isEmpty());
    EXPECT_FALSE(target.failure);

    const std::map<QString, CarTimes> imported = carTimes();
    for (const auto &[number, times] : decoded) {
        ASSERT_TRUE(imported.contains(number)) << number.toStdString();
        EXPECT_EQ(imported.at(number), times) << number.toStdString();
    }
    EXPECT_EQ(db->table(u"SessionLog").count(), fullLaps);
}

// A race's results give every car behind the winner its gap at the finish, to the winner and to the car
// ahead: seconds on the same lap, laps otherwise (Issue 141: every gap read 0.000, as the feed's own
// standings of a race carry none).
TEST_F(SimulatorReportsTest, Issue141_RaceResultsCarryTheFinishingGaps)
{
    const SimulationConfig config = roadRace();
    ASSERT_EQ(writeReports(config, m_dir.filePath(QStringLiteral("reports"))).size(), 4);
    QList<ResultRecord> results;
    for (const QString &line : reportRows(report("Results-Detail.csv"), ResultsHeader))
        results.append(ResultRow::parse(line, 0, 10));
    ASSERT_EQ(results.size(), config.cars);
    EXPECT_EQ(results[0].gapToLeader, QString());
    EXPECT_EQ(results[0].gapToPrevious, QString());
    const auto lapsBehind = [](const QString &gap) {
        return gap.endsWith(u" LAPS") ? gap.chopped(5).toInt() : 0;
    };
    for (qsizetype i = 1; i < results.size(); ++i) {
        const ResultRecord &car = results[i], &ahead = results[i - 1];
        SCOPED_TRACE(car.number.toStdString());
        EXPECT_EQ(lapsBehind(car.gapToLeader), results[0].laps - car.laps);
        EXPECT_EQ(lapsBehind(car.gapToPrevious), ahead.laps - car.laps);
        if (ahead.laps != car.laps)
            continue;
        bool isNumber = false;
        const double gap = car.gapToPrevious.toDouble(&isNumber);
        ASSERT_TRUE(isNumber) << car.gapToPrevious.toStdString();
        EXPECT_GT(gap, 0.0);
        if (car.laps == results[0].laps) {
            const double aheadOfIt = i > 1 ? ahead.gapToLeader.toDouble() : 0.0;
            EXPECT_NEAR(car.gapToLeader.toDouble(), aheadOfIt + gap, 1e-6);
        }
    }
}

// Without a track the Sections report defines the sections in a first pass and times them in a second;
// every car's optimal lap and the session's are then the sums of the best times of the report's timing
// sections, as read from the report itself (issue 145).
TEST_F(SimulatorReportsTest, Issue145OptimalLapsOfATrackTheReportDefines)
{
    ASSERT_EQ(writeReports(roadRace(), m_dir.filePath(QStringLiteral("reports"))).size(), 4);
    const auto db = openDatabase(QStringLiteral("imported.abs"));
    ImportTarget target;
    target.database = &db->connection();
    const QStringList rows = reportRows(report("Sections-RawData.csv"), SectionsHeader);
    std::map<QString, std::map<QString, qint64>> best; // car → timing section → its best time
    std::map<QString, qint64> sessionBest;
    for (const QString &line : rows) {
        const SectionRecord r = SectionRow::parse(line, 0, 10);
        if (!r.shortName.startsWith(u'S') || r.sectionTime <= 0)
            continue;
        qint64 &car = best[r.number][r.shortName];
        car = car == 0 ? r.sectionTime : std::min(car, r.sectionTime);
        qint64 &session = sessionBest[r.shortName];
        session = session == 0 ? r.sectionTime : std::min(session, r.sectionTime);
    }
    ASSERT_GE(sessionBest.size(), 2u) << "the road course has timing sections";
    for (int pass = 0; pass < 2; ++pass) {
        int number = 1;
        for (const QString &line : rows)
            SectionRow::apply(SectionRow::parse(line, ++number, 10), target);
    }
    EXPECT_TRUE(target.warnings.isEmpty());

    QStringList problems;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
        AnalyseImportedCar(i, nullptr, problems);
    UpdateSessionOptimalLap();
    EXPECT_TRUE(problems.isEmpty());
    const auto sum = [&sessionBest](const std::map<QString, qint64> &times) {
        qint64 total = 0;
        for (const auto &[section, time] : sessionBest)
            total += times.contains(section) ? times.at(section) : 0;
        return times.size() == sessionBest.size() ? total : 0;
    };
    ASSERT_EQ(LiveCompetitors.size(), roadRace().cars);
    for (const TCompetitorInfo &c : LiveCompetitors) {
        EXPECT_GT(c.BestSections.LapTime, 0) << c.Number.toStdString();
        EXPECT_EQ(c.BestSections.LapTime, sum(best[c.Number])) << c.Number.toStdString();
    }
    EXPECT_EQ(TheoreticalBestLap.LapTime, sum(sessionBest));
}

// A Sections report on a track the program does not know yet builds the track with the sections in the order
// the report first mentions them, as a car passes them round its first laps and through the pit lane; the
// stop time follows the pit-lane section that leaves from the pit control line, and the speed traps keep
// the sections' order. Before, the rebuild put the sections whose lines have no distance (the speed traps,
// the pit lane) first (issue 161).
TEST_F(SimulatorReportsTest, Issue161ATrackBuiltFromASectionsReportKeepsTheOrderOfFirstMention)
{
    ASSERT_EQ(writeReports(roadRace(), m_dir.filePath(QStringLiteral("reports"))).size(), 4);
    const auto db = openDatabase(QStringLiteral("imported.abs"));
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    const QString path = report("Sections-RawData.csv");
    ParsedReport parsed = ReportFile::read(path, 10);
    ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
    QStringList mentioned;
    for (const SectionRecord &r : std::as_const(parsed.sections))
        if (!r.fullLap() && !mentioned.contains(r.shortName))
            mentioned << r.shortName;
    ASSERT_GT(mentioned.size(), 10);
    ReportApply job(std::move(parsed), path, &db->connection());
    ASSERT_TRUE(job.begin()) << job.error().toStdString();
    SlicedRun::runToEnd(job);
    ASSERT_EQ(job.outcome(), ReportApply::Outcome::Applied) << job.error().toStdString();

    QStringList built;
    QStringList traps;
    for (const TSectionData &section : std::as_const(Track.SectionList)) {
        if (section.Name != u"STOPTIME")
            built << section.Name;
        if (section.Type == u"T")
            traps << section.Name;
    }
    EXPECT_EQ(built.join(u' ').toStdString(), mentioned.join(u' ').toStdString());
    const int stop = FindSection(QStringLiteral("STOPTIME"));
    ASSERT_GT(stop, 0);
    EXPECT_EQ(Track.SectionList[stop - 1].Start, Track.PitControlLine);
    QStringList trapOrder;
    for (const TSectionData &trap : std::as_const(Track.SpeedTraps))
        trapOrder << trap.Name;
    EXPECT_GE(traps.size(), 2);
    EXPECT_EQ(trapOrder.join(u' ').toStdString(), traps.join(u' ').toStdString());
}

// A race's four reports read in the order the importer's instructions give, then applied with the
// window's own choice of analysis: the session reads as the finished race it was, its cars in the
// finishing order of the results report (issue 170: the starting grid with the finishing gaps, and
// "Waiting to Begin").
TEST_F(SimulatorReportsTest, Issue170AnAppliedImportReadsInTheFinishingOrderOfTheResults)
{
    const SimulationConfig config = roadRace();
    ASSERT_EQ(writeReports(config, m_dir.filePath(QStringLiteral("reports"))).size(), 4);
    ResetSessionInfo(); // as the program starts: no flag yet, "Waiting to Begin"
    const auto db = openDatabase(QStringLiteral("imported.abs"));
    DecodeFeed(feedLines(config), db->connection(), TrackLines);
    for (const char *name :
         {"Session-Detail.csv", "Passings-RawData.csv", "Sections-RawData.csv", "Results-Detail.csv"}) {
        const QString path = report(name);
        ParsedReport parsed = ReportFile::read(path, LiveSessionInfo.TicksPerMs);
        ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
        ReportApply job(std::move(parsed), path, &db->connection());
        ASSERT_TRUE(job.begin()) << job.error().toStdString();
        SlicedRun::runToEnd(job);
        ASSERT_EQ(job.outcome(), ReportApply::Outcome::Applied) << name << ": " << job.error().toStdString();
    }
    ImportAnalysis::Hooks hooks;
    hooks.checked = [](ImportAnalysis::Option option) {
        return option == ImportAnalysis::Option::PitStops || option == ImportAnalysis::Option::Laps ||
               option == ImportAnalysis::Option::RaceRank;
    };
    ApplyImport apply(db.get(), hooks, QStringLiteral("/opt/pellumo/Pellumo"));
    ASSERT_TRUE(apply.begin()) << apply.error().toStdString();
    SlicedRun::runToEnd(apply);
    ASSERT_TRUE(apply.applied()) << apply.error().toStdString();

    QStringList finishing;
    std::map<qint32, QString> grid; // start position: car
    for (const QString &line : reportRows(report("Results-Detail.csv"), ResultsHeader)) {
        const ResultRecord result = ResultRow::parse(line, 0, 10);
        finishing << result.number;
        grid[result.startPosition] = result.number;
    }
    QStringList starting;
    for (const auto &[position, number] : grid)
        starting << number;
    ASSERT_NE(starting, finishing) << "the race changes the order of its grid";
    QStringList order;
    for (qsizetype slot = 1; slot < ResultsOrder.size(); ++slot)
        order << LiveCompetitors[ResultsOrder[slot].Index].Number;
    EXPECT_EQ(order, finishing);
    EXPECT_EQ(LiveSessionInfo.SessionStatus, u"FINISHED");
    EXPECT_EQ(LiveSessionInfo.TrackStatus, u"C");
}
