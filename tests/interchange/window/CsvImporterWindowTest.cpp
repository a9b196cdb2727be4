/*
 * Drives the CSV importer window as a user would, with scripted answers to its dialogs, and checks
 * its captions, its memo, the database tables and the global race model. Small handwritten reports
 * cover the closing steps, refused files and an abort. Reports written by the feed simulator are
 * imported and compared with the same race decoded from its feed. The model and the track are
 * globals, so they are reset around each test, and results needed later are copied out before the
 * next import overwrites them.
 */
#include "feedsim/ReportWriter.h"
#include "interchange/csvimport/SimulatorRace.h"
#include "interchange/window/TfrmCSVImporter.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "support/WaitUntil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

using B = Dialogs::Button;

// The header line is what a report is recognised by, from its first byte on: one blank in front is
// enough for it to be refused as an unknown type.
const QByteArray SessionDetailHeader =
    "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition";
const QByteArray PassingsHeader =
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD";
const QByteArray SectionsHeader = "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,"
                                  "ExitTime,Lap,LeaderLap,AccumulatedTime,Difference,Flag,EntryTOD";
const QByteArray ResultsHeader =
    "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,"
    "GapRace,BestLap,BestLapTime,BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,"
    "Comment";

// Gives each test an importer window, an open database in a temporary folder and a dialog script.
// Member order matters: the scope refers to the dialogs and so follows them, and the window,
// declared after both, is destroyed while they still exist.
class CsvImporterWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed separators keep number and time texts, such as the 33.2% expected in a caption,
        // independent of the machine's locale.
        FormatSettings::set({u'.', u'/', u':'});
        ResetModelGlobals();
        ResetTrackSettings();
        // Points the log folder into the test's temporary folder, which is removed with the
        // fixture.
        LogPath = m_dir.path() + QStringLiteral("/Logfiles/");
        openDatabase(QStringLiteral("imported.abs"));
        // The hook looks up m_db at each call instead of holding a pointer, so a test can swap the
        // database with openDatabase while the window lives on.
        m_window.hooks().database = [this] { return m_db.get(); };
        m_window.hooks().disconnectFeed = [this] { ++m_disconnects; };
        m_window.FormShow();
    }
    void TearDown() override
    {
        // The window outlives this reset; from here on its database hook returns null.
        m_db.reset();
        ResetModelGlobals();
        ResetTrackSettings();
        FormatSettings::resetToSystem();
    }

    void openDatabase(const QString &name)
    {
        // The new session database is constructed before the assignment destroys the old one. A
        // failed ASSERT below leaves just this helper, and the calling test goes on with a
        // database that did not open.
        m_db = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path()));
        ASSERT_TRUE(m_db->OpenSessionDatabase(name, true));
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when this function returns, so the bytes are on disk before the
        // importer reads them. Writing to a name again replaces its content.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // One file through Process File, to the end of its pass.
    void process(const QString &path)
    {
        // The file has to be queued first, as Process File asks for it straight away. The pass
        // then goes on in steps after the call returns, hence the wait for the window to be idle.
        m_dialogs.queueFile(path);
        m_window.ProcessUnicode();
        waitUntil([&] { return !m_window.isBusy(); }, 60000);
        ASSERT_FALSE(m_window.isBusy());
    }
    // Splitting an empty text still gives one empty entry, so first() and last() are valid even on
    // an empty memo.
    QStringList memo() const { return m_window.mmoOutput->toPlainText().split(u'\n'); }
    qint64 count(QStringView table) { return m_db->table(table).count(); }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    std::unique_ptr<SessionDatabase> m_db;
    TfrmCSVImporter m_window;
    int m_disconnects = 0;
};

// What the decoded and the imported race are compared by, per car.
struct Standing
{
    qint32 laps = 0;
    qint32 fastLap = 0;
    qint64 fastTime = 0;
    qint64 pitStops = 0;
    qint64 lastPitLap = 0;
    qint32 rank = 0;
    qint64 lapsLed = 0;
    QList<qint32> lapRanks; // the position at the end of each lap
    // Holds the sections whose type contains S, in track order.
    QList<qint64> bestSplits;
    qint64 optimalLap = 0;
    // Compares every field, so a field added here counts at once, but standings() must fill it and
    // PrintTo should show it.
    friend bool operator==(const Standing &, const Standing &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Standing's namespace;
// without it a mismatch would print raw bytes.
void PrintTo(const Standing &s, std::ostream *out)
{
    *out << "laps " << s.laps << " fast " << s.fastLap << '/' << s.fastTime << " pits " << s.pitStops << '/'
         << s.lastPitLap << " rank " << s.rank << " led " << s.lapsLed << " lap ranks";
    for (qint32 rank : s.lapRanks)
        *out << ' ' << rank;
    *out << " optimal " << s.optimalLap << " splits";
    for (qint64 split : s.bestSplits)
        *out << ' ' << split;
}

// Takes a copy of the current standings from the globals, keyed by car number. Call it while Track
// still belongs to the race, because the section types are read from there, and before the model
// is reset.
std::map<QString, Standing> standings()
{
    std::map<QString, Standing> all;
    for (const TCompetitorInfo &c : LiveCompetitors) {
        Standing &s = all[c.Number];
        // The empty braces are the lap ranks; the two members after them fall back to their
        // defaults and are filled below.
        s = {c.Laps, c.FastLap, c.FastTime, c.PitStops, c.LastPitLap, c.Rank, c.LapsLed, {}};
        // The index is the lap number, so entry 0 is skipped. The second bound covers a lap list
        // shorter than the lap count: with 3 laps and 3 entries, laps 1 and 2 are taken.
        for (qsizetype lap = 1; lap <= c.Laps && lap < c.LapList.size(); ++lap)
            s.lapRanks.append(c.LapList[lap].Rank);
        // The lap's own sections, which make the optimal lap; the decoder times the others (pit lane,
        // traps) also from crossings that no report holds.
        for (qsizetype k = 0; k < c.BestSections.Sections.size() && k < Track.SectionList.size(); ++k)
            if (Track.SectionList[k].Type.contains(u'S'))
                s.bestSplits.append(c.BestSections.Sections[k].SectionTime);
        s.optimalLap = c.BestSections.LapTime;
    }
    return all;
}

} // namespace

// Each report run on its own proposes the next one in the order the instructions give (Issue 141: the
// captions and titles followed another order, one with a typo).
TEST_F(CsvImporterWindowTest, HeaderOnlyReportsRunTheirClosingSteps)
{
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Import Hadrel files"));
    EXPECT_EQ(memo().first(), QStringLiteral("Hadrel Import Module."));
    EXPECT_EQ(memo().size(), 14);
    EXPECT_EQ(m_window.openTitle(), QStringLiteral("Load Session-Detail file"));

    struct Case
    {
        const char *file;
        QByteArray header;
        const char *caption;
        const char *openTitle;
        const char *suggested; // empty: unchanged
        // Whether Apply is enabled after the pass. It is switched off before each one, so true
        // means that this report enabled it.
        bool apply;
    };
    const Case cases[] = {
        {"Race Session-Detail.csv", SessionDetailHeader,
         "Session-Detail Report processed. Process Passings-Detail next.", "Load Passings-Detail file",
         "Race Passings-RawData.csv", true},
        {"Race Passings-RawData.csv", PassingsHeader,
         "Passings-Detail Report processed. Process Sections-Detail next.", "Load Sections-Detail file",
         "Race Sections-RawData.csv", false},
        {"Race Sections-RawData.csv", SectionsHeader,
         "Sections-Detail Report processed. Process Results-Detail next.", "Load Results-Detail file",
         "Race Results-Detail.csv", false},
        {"Race Results-Detail.csv", ResultsHeader, "Results-Detail Report processed. Apply Import next.",
         "Load Session-Detail file", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        m_window.FormShow();
        m_window.btnApply->setEnabled(false);
        const QString path = write(QString::fromLatin1(c.file), c.header + "\r\n");
        // Read before the pass, since a report that proposes nothing must leave this value as it
        // was.
        const QString before = m_window.suggestedFile();
        process(path);
        // The whole memo is compared, so anything left over from the previous report would fail
        // here.
        EXPECT_EQ(memo(), QStringList({path + QStringLiteral(" processed."), QString::fromLatin1(c.caption),
                                       QString(), QString(), QString::fromLatin1(c.header)}));
        EXPECT_EQ(m_window.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(m_window.openTitle(), QString::fromLatin1(c.openTitle));
        EXPECT_EQ(m_window.suggestedFile(),
                  *c.suggested ? m_dir.filePath(QString::fromLatin1(c.suggested)) : before);
        EXPECT_EQ(m_window.btnApply->isEnabled(), c.apply);
        EXPECT_TRUE(m_window.btnProcess->isEnabled());
    }
    // One disconnect for each of the four reports.
    EXPECT_EQ(m_disconnects, 4);
    EXPECT_EQ(m_window.edtFilename->text(), m_dir.filePath(QStringLiteral("Race Results-Detail.csv")));
}

TEST_F(CsvImporterWindowTest, RaceRankFollowsTheRunType)
{
    // The second R shows that the box is ticked again after a Q has cleared it, not just left at
    // its first state.
    for (const char *runType : {"R", "Q", "R"}) {
        process(write(QStringLiteral("Session-Detail.csv"), SessionDetailHeader + "\r\nEvent,Track,Race," +
                                                                "13:00:00," + runType +
                                                                ",5,Ash,Team,Make,,1\r\n"));
        EXPECT_EQ(m_window.cbxRaceRank->isChecked(), qstrcmp(runType, "R") == 0) << runType;
        EXPECT_EQ(m_window.labSessionCode->text(), QString::fromLatin1(runType));
    }
}

// A file that cannot be read or recognised is refused whole: the box says why and nothing held changes.
TEST_F(CsvImporterWindowTest, RefusedFilesChangeNothing)
{
    // Gives the track the line that the report's row names.
    TTimeLine line;
    line.Name = QStringLiteral("SF");
    Track.TimeLines.append(line);
    // The numbers fit together: 46880 less the 80 elapsed is 46800, which is 13:00:00 in seconds.
    process(write(QStringLiteral("Passings.csv"),
                  PassingsHeader + "\r\n5,Kim,Ash,SF,46880,80,False,0,0,Green,13:00:00\r\n"));
    const qint64 crossings = count(u"LineCrossingLog");
    // With nothing logged beforehand, an unchanged count would not show that a refused file leaves
    // existing rows alone.
    ASSERT_GT(crossings, 0);
    const qsizetype cars = LiveCompetitors.size();

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // The second case passes its length explicitly, as a plain C string would end at the first
    // zero byte. The last two start with a valid header, so it is a later row that gets them
    // refused.
    const Case cases[] = {
        {"leading blank", ' ' + PassingsHeader + "\r\n", "Could not identify Report Type"},
        {"UTF-16 without a mark", QByteArray("C\0a\0r\0", 6), "Could not identify Report Type"},
        {"NUL", PassingsHeader + "\r\n6,Kim,Ash,SF" + QByteArray(1, '\0') + "\r\n", "holds a NUL character"},
        {"long line", PassingsHeader + "\r\n6," + QByteArray(100 * 1024, 'x') + "\r\n", "longer than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the questions of the previous case, which would otherwise add to the two expected.
        m_dialogs.clear();
        process(write(QStringLiteral("broken.csv"), c.bytes));
        const QList<ScriptedDialogs::Question> questions = m_dialogs.questions();
        // An ASSERT, because the next line reads the second entry.
        ASSERT_EQ(questions.size(), 2); // the file, then the box
        EXPECT_TRUE(questions[1].text.contains(QLatin1String(c.message))) << questions[1].text.toStdString();
        EXPECT_TRUE(memo().first().contains(QLatin1String(c.message)));
        EXPECT_TRUE(m_window.btnProcess->isEnabled());
        EXPECT_EQ(count(u"LineCrossingLog"), crossings);
        EXPECT_EQ(LiveCompetitors.size(), cars);
    }
}

// Abort at the multi-session question keeps the rows read before it and leaves Process File enabled. The
// code changes only through work done between steps: here when the caption shows the progress.
TEST_F(CsvImporterWindowTest, AbortKeepsTheRowsBeforeItAndProcessFileEnabled)
{
    TTimeLine line;
    line.Name = QStringLiteral("SF");
    Track.TimeLines.append(line);
    // The session starts as R; the handler below turns it into Q in the middle of the pass, which
    // brings up the question.
    LiveSessionInfo.SessionCode = QStringLiteral("R");
    QByteArray report = PassingsHeader + "\r\n";
    for (int lap = 0; lap < 300; ++lap)
        report += "5,Kim,Ash,SF," + QByteArray::number(46880 + lap * 80) + ',' +
                  QByteArray::number(80 + lap * 80) + ",False," + QByteArray::number(lap) +
                  ",0,Green,13:00:00\r\n";
    // The handler runs inside the window's own caption change, so the code differs by the time the
    // importer goes on. It is disconnected after the pass.
    const QMetaObject::Connection codeChange =
        QObject::connect(&m_window, &QWidget::windowTitleChanged, [](const QString &title) {
            if (title.startsWith(u"Processing Passings"))
                LiveSessionInfo.SessionCode = QStringLiteral("Q");
        });
    m_dialogs.queueButton(B::Abort);
    process(write(QStringLiteral("Race Passings-RawData.csv"), report));
    QObject::disconnect(codeChange);

    // Of the 300 rows 101 remain: the abort stops the pass but does not roll back what was already
    // logged.
    EXPECT_EQ(count(u"LineCrossingLog"), 101);
    EXPECT_TRUE(m_window.btnProcess->isEnabled());
    EXPECT_EQ(m_window.openTitle(), QStringLiteral("Load Session-Detail file")); // no closing steps
    // The caption keeps the progress it had at the break instead of a closing text. 100 of 301
    // lines, the header included, comes to 33.2%.
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Processing Passings-Detail Report 33.2%"));
}

// The simulator's road race imported from its four reports, in the instructions' order, onto the track its
// feed describes, applied, and compared with the same race decoded from its feed. Not compared, as the
// reports do not carry them: telemetry, weather, flag periods and announcements; and the crossings' times of
// day, as the decoder logs the first crossing of each line before it knows the session's start (elapsed times
// are compared instead).
TEST_F(CsvImporterWindowTest, SimulatorRaceImportsAsItsFeedDecodes)
{
    const feedsim::SimulationConfig config = roadRace();
    const QList<QByteArray> lines = feedLines(config);
    const QString folder = m_dir.filePath(QStringLiteral("reports"));
    ASSERT_EQ(feedsim::writeReports(config, folder).size(), 4);

    // Crossings as both sides log them: car, timeline, elapsed time.
    const auto crossingLog = [this] {
        // A multiset ignores the order in which the two sides logged the crossings but still
        // counts duplicates.
        std::multiset<std::tuple<QString, QString, qint64>> log;
        DbCursor cursor = m_db->table(u"LineCrossingLog").cursor();
        for (bool more = cursor.open() && !cursor.eof(); more; more = cursor.next())
            log.insert({cursor.row().value(u"Number").toString(), cursor.row().value(u"TimeLine").toString(),
                        cursor.row().value(u"ElapsedTime").toLongLong()});
        return log;
    };
    // The decoded race gets a database of its own. The lambda above reads whichever one is open,
    // so its result must be taken before the next openDatabase.
    openDatabase(QStringLiteral("decoded.abs"));
    DecodeFeed(lines, m_db->connection(), [](const QByteArray &) { return true; });
    const std::map<QString, CarTimes> decoded = carTimes();
    const auto decodedCrossings = crossingLog();
    std::map<QString, QString> decodedNames;
    for (const TCompetitorInfo &c : LiveCompetitors)
        decodedNames[c.Number] = c.Driver;
    // Taken before the reset below, which clears the competitors it reads.
    const std::map<QString, Standing> decodedStandings = standings();

    ResetModelGlobals();
    openDatabase(QStringLiteral("database.abs"));
    // This time the feed goes through the TrackLines filter instead of one that accepts every
    // line, so that the race itself has to come from the reports.
    DecodeFeed(lines, m_db->connection(), TrackLines);
    for (const char *report : {"Session-Detail", "Passings-RawData", "Sections-RawData", "Results-Detail"})
        process(QDir(folder).filePath(
            QStringLiteral("Vanterra Sports Car Classic_Race %1.csv").arg(QLatin1String(report))));
    EXPECT_TRUE(m_window.btnApply->isEnabled());
    EXPECT_TRUE(m_window.cbxRaceRank->isChecked());
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Results-Detail Report processed. Apply Import next."));

    // Equal sizes are required first; a car number that the decoded race lacks would still make
    // at() throw.
    ASSERT_EQ(carTimes().size(), decoded.size());
    for (const auto &[number, times] : carTimes())
        EXPECT_EQ(times, decoded.at(number)) << number.toStdString();
    for (const TCompetitorInfo &c : LiveCompetitors)
        EXPECT_EQ(c.Driver, decodedNames[c.Number]) << c.Number.toStdString();
    EXPECT_EQ(crossingLog(), decodedCrossings);

    // Apply, with the gaps at every timeline and section.
    m_window.cbxCrossings->setChecked(true);
    m_window.cbxSections->setChecked(true);
    m_window.ApplyImport();
    // The result of the wait is not checked here: an apply that did not finish shows up as a wrong
    // caption in the next check.
    waitUntil([&] { return !m_window.isBusy(); }, 60000);
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Import applied. Close window to continue."));
    EXPECT_EQ(memo().last(), QStringLiteral("Import applied. Close window to continue."));
    // Applying leaves the session in a database named after the event, the run and the session
    // code, no longer the database.abs opened above.
    EXPECT_EQ(QFileInfo(m_db->fileName()).fileName(),
              QStringLiteral("Vanterra Sports Car Classic_Race_R.abs"));
    const std::map<QString, Standing> imported = standings();
    for (const auto &[number, standing] : decodedStandings) {
        // Stops before at(), which would throw for a car missing from the import.
        ASSERT_TRUE(imported.contains(number)) << number.toStdString();
        EXPECT_EQ(imported.at(number), standing) << number.toStdString();
    }

    // Each crossing's gap on track is its time of day less that of the crossing before it on its line.
    std::map<QString, qint64> previous;
    // The index puts the crossings of one line together in order of time, which the running
    // difference below relies on.
    DbCursor cursor = m_db->table(u"LineCrossingLog").cursor().setIndexFieldNames(u"TimeLine;TOD");
    for (bool more = cursor.open() && !cursor.eof(); more; more = cursor.next()) {
        const qint64 tod = cursor.value(u"TOD").toLongLong();
        // A line seen for the first time starts at 0, so its first gap is the full time of day:
        // times 100 and 130 on one line give gaps of 100 and 30.
        qint64 &before = previous[cursor.value(u"TimeLine").toString()];
        EXPECT_EQ(cursor.value(u"GapOnTrack").toLongLong(), tod - before);
        before = tod;
    }
}

// Issue 141: a race imported with no track from the feed builds its track from the Sections report as the
// feed's track message does: the sections' kinds, and their lengths and the lines' distances along the lap
// from the report's speeds and times; its cars are active, as the feed calls a running car.
TEST_F(CsvImporterWindowTest, Issue141_ARaceImportedWithoutItsFeedBuildsTheTrackTheFeedDescribes)
{
    const feedsim::SimulationConfig config = roadRace();
    const QString folder = m_dir.filePath(QStringLiteral("reports"));
    ASSERT_EQ(feedsim::writeReports(config, folder).size(), 4);
    openDatabase(QStringLiteral("decoded.abs"));
    DecodeFeed(feedLines(config), m_db->connection(), TrackLines);
    // A copy, because the resets below clear the global track that the import then has to build
    // again.
    TTrackData decoded = Track;

    ResetModelGlobals();
    ResetTrackSettings();
    openDatabase(QStringLiteral("database.abs"));
    for (const char *report : {"Session-Detail", "Passings-RawData", "Sections-RawData", "Results-Detail"})
        process(QDir(folder).filePath(
            QStringLiteral("Vanterra Sports Car Classic_Race %1.csv").arg(QLatin1String(report))));
    int physical = 0;
    for (const TSectionData &section : decoded.SectionList) {
        // An exact match, narrower than the test for a contained S in standings(): sections with
        // further letters in their type are left out.
        if (section.Type != u"S")
            continue;
        ++physical;
        // Sections are matched by name, as the two tracks need not list them in the same order.
        const int at = FindSection(Track, section.Name);
        ASSERT_GE(at, 0) << section.Name.toStdString();
        const TSectionData &imported = Track.SectionList[at];
        EXPECT_EQ(imported.Type, u"S") << section.Name.toStdString();
        // The imported distances are worked out from speeds and times in the report, so they are
        // compared with a tolerance rather than exactly.
        EXPECT_NEAR(imported.StartDistance, section.StartDistance, 1.0) << section.Name.toStdString();
        EXPECT_NEAR(imported.LapDistance, section.LapDistance, 1.0) << section.Name.toStdString();
        // The end line is looked up by name in each track separately, since an index from one need
        // not fit the other.
        const int end = FindTimeLine(Track, imported.End);
        ASSERT_GE(end, 0) << imported.End.toStdString();
        EXPECT_NEAR(Track.TimeLines[end].LapDistance,
                    decoded.TimeLines[FindTimeLine(decoded, section.End)].LapDistance, 1.0)
            << imported.End.toStdString();
    }
    // Makes sure that the loop compared several sections; with no S sections in the decoded track
    // it would pass without checking anything.
    EXPECT_GT(physical, 3);
    EXPECT_NEAR(Track.TrackLength, decoded.TrackLength, 0.001);
    // Without cars the status loop below would pass unchecked.
    ASSERT_FALSE(LiveCompetitors.isEmpty());
    for (const TCompetitorInfo &car : LiveCompetitors)
        EXPECT_EQ(car.Status, u"Active") << car.Number.toStdString();
}
