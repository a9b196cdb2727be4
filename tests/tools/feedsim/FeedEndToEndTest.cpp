/*
 * Feeds simulated sessions line by line to the decoder with a real session database behind it,
 * then compares the outcome with the feed. Every line goes two ways: FeedRecord picks out a few
 * fields by its own positions, and TTimeGear decodes the same bytes into the global session state
 * and the database. After the last line the two are compared. Since that state is global, the
 * fixture resets it before and after each test.
 */
#include "FeedChecks.h"
#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "platform/FormatSettings.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/WeatherLog.h"
#include "storage/DbCursor.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace feedsim;

namespace {

struct EndToEndCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    TrackKind track;
    SessionKind session;
    const char *protocol;
};

// Has to be in the namespace of the type, where GoogleTest finds it by argument lookup.
void PrintTo(const EndToEndCase &c, std::ostream *out)
{
    *out << c.name;
}

int lineCount(const QString &fileName)
{
    // A missing file counts as 0 lines, the same as an empty one.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

// What the test reads of the feed itself, by its own field table, to compare with the decoded session.
struct FeedRecord
{
    QHash<QByteArray, QList<QByteArray>> lastStanding;  // car number: fields of its last $Q or $O
    QList<QList<QByteArray>> deletions;                 // fields of every $D in mode "D"
    std::map<std::pair<QByteArray, int>, qint64> stops; // (car, lap): stop time in hundredths
    int weatherLines = 0;
    int flagChanges = 0;
    QByteArray flag;

    void read(const QByteArray &line)
    {
        const QList<QByteArray> f = feedchecks::fields(line.chopped(2));
        const QByteArray letter = f[0];
        // A later $Q or $O replaces the car's earlier one. In $G, field 5 is a hexadecimal count
        // of pairs: with 2, the laps are in fields 6 and 8 and the times in 7 and 9.
        if (letter == "$Q" || letter == "$O")
            lastStanding[f[29].trimmed()] = f;
        else if (letter == "$D" && f[1] == "D")
            deletions.append(f);
        else if (letter == "$W")
            ++weatherLines;
        else if (letter == "$G")
            for (int i = 0; i < f[5].toInt(nullptr, 16); ++i)
                stops[{f[4], int(f[6 + 2 * i].toInt(nullptr, 16))}] = f[7 + 2 * i].toLongLong(nullptr, 16);
        // Only a flag that differs from the last one counts, and empty fields are passed over. As
        // the record starts with no flag, the first one seen counts too: G, G, Y, G gives 3.
        const int flagField = letter == "$X" ? 11 : letter == "$F" || letter == "$H" ? 4 : -1;
        if (flagField > 0 && !f[flagField].isEmpty() && f[flagField] != flag) {
            flag = f[flagField];
            ++flagChanges;
        }
    }
};

class FeedEndToEnd : public testing::TestWithParam<EndToEndCase>
{
protected:
    void SetUp() override
    {
        FormatSettings::set({u'.', u'/', u':'});
        ResetModelGlobals();
        SessionFilter.clear();
        JumpToPending = false;
        LogTelemetry = false;
        LogPath = m_dir.path() + QStringLiteral("/Logfiles/");
        const SessionDatabaseSettings settings = SessionSettingsIn(m_dir.path());
        m_db = std::make_unique<SessionDatabase>(settings);
        // A fatal failure here makes GoogleTest skip the test body, so the body can use the
        // database without checking it.
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("e2e.abs"), true));
    }
    void TearDown() override
    {
        // The database goes first, while its directory still exists; m_dir is removed only when
        // the fixture is destroyed.
        m_db.reset();
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
};

} // namespace

// Whole simulated sessions through the dispatcher into a session database: no line fails, and what the
// session holds is what the feed said, read back by the test's own field positions.
TEST_P(FeedEndToEnd, SessionDecodedWhole)
{
    SimulationConfig config;
    config.track = GetParam().track;
    config.session = GetParam().session;
    config.protocol = GetParam().protocol;
    config.cars = 6;
    // A race is bounded by laps and the other sessions by minutes; the bound that does not apply
    // is 0.
    config.laps = config.session == SessionKind::Race ? 40 : 0;
    config.minutes = config.session == SessionKind::Race ? 0 : 15;
    config.cautions = config.session == SessionKind::Race ? 1 : 0;
    config.telemetryRate = 0.2;
    config.telemetryCars = 1;
    config.start = QDateTime::currentDateTimeUtc().addDays(-1);
    FeedSimulator simulator(config);
    // Compares the text byte by byte, which orders versions correctly as long as each part has one
    // digit.
    const bool decimal = QByteArray(GetParam().protocol) >= "1.5.3";

    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    // The decoder must use the simulator's time unit, or the decoded times would not match the
    // feed's.
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, simulator.ticksPerMs() == 10);
    gear.Database = &m_db->connection();
    // Taken before the first line is decoded, because the log may already hold lines from an
    // earlier test.
    const int weatherLogBefore = lineCount(ProgramWeatherLog().fileName());

    FeedRecord record;
    FeedLine line;
    QByteArray buffer;
    int count = 0;
    m_db->connection().beginPass();
    while (simulator.next(line)) {
        ++count;
        record.read(line.bytes);
        // Appended, not assigned: bytes that ProcessMessage leaves in the buffer stay in front of
        // the next line.
        buffer += line.bytes;
        const FeedResult result = gear.ProcessMessage(buffer);
        ASSERT_TRUE(result.error().isEmpty()) << count << ": " << line.bytes.constData();
        if (!line.bytes.contains("Manufacturer Points:")) {
            ASSERT_NE(result.kind(), FeedResult::Kind::EndPass) << count << ": " << line.bytes.constData();
        }
        // Passes are closed and reopened every 500 lines. The endPass after the loop closes the
        // last one, before the tables are read.
        if (count % 500 == 0) {
            m_db->connection().endPass();
            m_db->connection().beginPass();
        }
    }
    m_db->connection().endPass();

    // Each session carries what it is here to check.
    ASSERT_FALSE(record.lastStanding.isEmpty());
    // Without these checks a session with no stops or deletions would pass, as the loops over them
    // further down would do nothing.
    if (config.session == SessionKind::Race) {
        EXPECT_FALSE(record.stops.empty());
    }
    if (config.session == SessionKind::Practice) {
        EXPECT_FALSE(record.deletions.isEmpty());
        EXPECT_EQ(LiveSessionInfo.RunName, "Practice");
    }
    for (auto it = record.lastStanding.cbegin(); it != record.lastStanding.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QList<QByteArray> &f = it.value();
        // Under protocol 1.5.3 the numbers of $O are decimal, while $Q stays hexadecimal: "10" is
        // 10 in the first and 16 in the second.
        const bool byProtocol = decimal && f[0] == "$O";
        const auto number = [&](int index) { return f[index].toLongLong(nullptr, byProtocol ? 10 : 16); };
        const int index = FindCompetitor(QString::fromLatin1(it.key()));
        ASSERT_GE(index, 0);
        const TCompetitorInfo &car = LiveCompetitors[index];
        EXPECT_EQ(car.QualifyingPosition, number(8));
        EXPECT_EQ(car.QTime, number(20));
        ASSERT_GE(car.QualifyingLaps.size(), 5);
        for (int lap = 0; lap < 5; ++lap)
            EXPECT_EQ(car.QualifyingLaps[lap].LapTime, number(15 + lap));
        // Only a text status is compared as it stands; an empty one or one that begins with a
        // digit is left out.
        if (!f[21].isEmpty() && !std::isdigit(uchar(f[21].at(0)))) {
            EXPECT_EQ(car.QStatus, QString::fromLatin1(f[21]));
        }
        EXPECT_EQ(car.Points, number(37));
    }

    EXPECT_EQ(m_db->table(u"Weather").count(), record.weatherLines);
    // A log that was empty before also gains a title line, so 12 weather lines make it 13 lines
    // long.
    const int titleLine = weatherLogBefore == 0 ? 1 : 0;
    EXPECT_EQ(lineCount(ProgramWeatherLog().fileName()), weatherLogBefore + titleLine + record.weatherLines);
    EXPECT_EQ(FlagPeriods.size(), record.flagChanges);

    for (const QList<QByteArray> &d : record.deletions) {
        // Lap and elapsed time are hexadecimal in $D and are converted before the search. At least
        // one row must match, and each row that does must be marked as deleted.
        DbCursor rows = m_db->table(u"SessionLog")
                            .cursor()
                            .where(u"Number", QString::fromLatin1(d[6]))
                            .where(u"Laps", d[7].toInt(nullptr, 16))
                            .where(u"ElapsedTime", d[8].toLongLong(nullptr, 16));
        ASSERT_TRUE(rows.open());
        ASSERT_FALSE(rows.eof()) << "the deleted lap was logged";
        for (; !rows.eof(); rows.next())
            EXPECT_EQ(rows.value(u"Status").toString(), "DELETED");
    }

    // Checked inside the loop, so that a session without stops does not need this section.
    const int stop = FindSection(QStringLiteral("STOPTIME"));
    for (const auto &[key, hundredths] : record.stops) {
        ASSERT_GE(stop, 0);
        const TCompetitorInfo &car = LiveCompetitors[FindCompetitor(QString::fromLatin1(key.first))];
        // A stop whose lap or section the decoder does not hold is passed over; only the stored
        // ones are compared.
        if (key.second >= car.LapList.size() || stop >= car.LapList[key.second].Sections.size())
            continue;
        // Hundredths become ticks: 1250 is 12500 ms, or 125000 ticks at 10 per ms. Above 19999 the
        // value is expected unchanged, so 20000 stays 20000.
        EXPECT_EQ(car.LapList[key.second].Sections[stop].SectionTime,
                  hundredths > 19999 ? hundredths : hundredths * 10 * simulator.ticksPerMs());
    }
}

// Each protocol runs one race and one other session, so both number formats meet the stop checks.
INSTANTIATE_TEST_SUITE_P(
    Sessions, FeedEndToEnd,
    testing::Values(EndToEndCase{"RoadRaceDecimal", TrackKind::Road, SessionKind::Race, "1.5.3"},
                    EndToEndCase{"OvalRace", TrackKind::Oval, SessionKind::Race, "1.4.0"},
                    EndToEndCase{"RoadQualifyingDecimal", TrackKind::Road, SessionKind::Qualifying, "1.5.3"},
                    EndToEndCase{"RoadPractice", TrackKind::Road, SessionKind::Practice, "1.4.0"}),
    [](const testing::TestParamInfo<EndToEndCase> &info) { return std::string(info.param.name); });
