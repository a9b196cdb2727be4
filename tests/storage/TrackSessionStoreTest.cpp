/*
 * Checks how the global Track is saved to a session database and restored from it. A save writes
 * the session's row in SessionInfo, its rows in SectionInfo and a track definition file; a restore
 * reads the tables back, derives the kinds of the sections and drops old time lines. Rows belong
 * to a session through its code, which the fixture sets to R1 in LiveSessionInfo before each test.
 * BuildTrackSections then completes the section list and the cars' best times, so some tests run
 * it on both sides of a save.
 */
#include "storage/TrackSessionStore.h"

#include "platform/IniFile.h"
#include "session/TrackFixtures.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "storage/DbCursor.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace trackfixtures;

namespace {

// Gives each test a new database in the base fixture's folder, so rows from one test do not reach
// another.
class TrackSessionStoreTest : public TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        const SessionDatabaseSettings settings = SessionSettingsIn(m_folder.path());
        m_database = std::make_unique<SessionDatabase>(settings);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so db() is not
        // used on a database that did not open.
        ASSERT_TRUE(m_database->OpenSessionDatabase(QStringLiteral("track.abs"), true))
            << m_database->lastError().toStdString();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
    }
    void TearDown() override
    {
        // Closes the database before the base fixture cleans up, the reverse of the order in
        // SetUp.
        m_database.reset();
        TrackTest::TearDown();
    }

    DbConnection &db() { return m_database->connection(); }

    // The SectionInfo rows of a session in table order.
    QList<DbRow> sectionRows(const QString &sessionCode)
    {
        QList<DbRow> rows;
        DbCursor cursor = db().table(u"SectionInfo").cursor();
        cursor.where(u"SessionCode", sessionCode);
        // A cursor that fails to open gives an empty list, just like a session without rows, so
        // the callers compare counts or names.
        for (bool ok = cursor.open(); ok && !cursor.eof(); cursor.next())
            rows.append(cursor.row());
        return rows;
    }

    std::unique_ptr<SessionDatabase> m_database;
};

TEST_F(TrackSessionStoreTest, SavingTwiceReplacesOnlyThisSessionsRowsIssue7)
{
    // A row of another session, Q1, which saving R1 must leave alone.
    ASSERT_NE(db().table(u"SectionInfo")
                  .insert({{QStringLiteral("SessionCode"), QStringLiteral("Q1")},
                           {QStringLiteral("ID"), 0},
                           {QStringLiteral("Name"), QStringLiteral("S1")}}),
              DbTable::Failed);
    Track = track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.25),
                        section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("SF"), 1.75)});
    Track.TrackName = QStringLiteral("Road Course");
    Track.Sections = 2;
    Track.SectionList[0].Alias = QStringLiteral("Turn 1");

    QString error;
    ASSERT_TRUE(SaveTrackToSession(db(), &error)) << error.toStdString();
    // The second save has to replace what the first one wrote; plain appending would leave two
    // SessionInfo rows and four sections for R1.
    ASSERT_TRUE(SaveTrackToSession(db(), &error)) << error.toStdString();

    EXPECT_TRUE(Track.SavedToSession);
    EXPECT_EQ(db().table(u"SessionInfo").count(), 1);
    const DbRow session = db().table(u"SessionInfo").read(1);
    EXPECT_EQ(session.value(u"TrackName").toString(), QStringLiteral("Road Course"));
    EXPECT_DOUBLE_EQ(session.value(u"TrackLength").toDouble(), 2.0);
    EXPECT_EQ(session.value(u"Sections").toInt(), 2);
    const QList<DbRow> rows = sectionRows(QStringLiteral("R1"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(u"ID").toInt(), 0);
    EXPECT_EQ(rows[1].value(u"ID").toInt(), 1);
    EXPECT_EQ(rows[0].value(u"Length").toInt(), 15840); // a quarter mile, in inches
    EXPECT_EQ(rows[1].value(u"End").toString(), QStringLiteral("SF"));
    EXPECT_EQ(sectionRows(QStringLiteral("Q1")).size(), 1); // another session's rows stay
    // The alias is checked in the track definition file, where it is stored under the section's
    // name.
    const IniFile definition(TrackDefinitionFileName(), IniFile::Mode::InMemory);
    EXPECT_EQ(definition.readString(QStringLiteral("Alias"), QStringLiteral("S1")), QStringLiteral("Turn 1"));
}

// A missing end label does not fail the save, and the row is stored, but the flag stays false.
// Code that needs a complete track must look at the flag and not only at the returned value.
TEST_F(TrackSessionStoreTest, SectionWithoutEndLabelIsSavedButNotMarkedSaved)
{
    Track = track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), {}, 2.0)});

    ASSERT_TRUE(SaveTrackToSession(db()));

    EXPECT_FALSE(Track.SavedToSession);
    EXPECT_EQ(sectionRows(QStringLiteral("R1")).size(), 1);
}

TEST_F(TrackSessionStoreTest, RestoreReadsTheSessionsTrackAndDerivesKinds)
{
    const qint64 session = db().table(u"SessionInfo")
                               .insert({{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                                        {QStringLiteral("TrackName"), QStringLiteral("Oval")},
                                        {QStringLiteral("TrackLength"), 2500},
                                        {QStringLiteral("Venue"), QStringLiteral("O")},
                                        {QStringLiteral("PitLaps"), 3},
                                        {QStringLiteral("Sections"), 5}});
    ASSERT_GT(session, 0);
    const auto addSection = [&](const char *code, int id, const char *name, int inches, const char *start,
                                const char *end) {
        ASSERT_GT(db().table(u"SectionInfo")
                      .insert({{QStringLiteral("SessionCode"), QString::fromLatin1(code)},
                               {QStringLiteral("ID"), id},
                               {QStringLiteral("Name"), QString::fromLatin1(name)},
                               {QStringLiteral("Length"), inches},
                               {QStringLiteral("Start"), QString::fromLatin1(start)},
                               {QStringLiteral("End"), QString::fromLatin1(end)}}),
                  0);
    };
    // The rows are stored out of track order, with one of Q1 among them. S1 runs from SF to T2 and
    // covers S1A and S1B: 15840 + 15840 = 31680 inches. With the 126720 of S2 that makes 158400
    // inches, or 2.5 miles.
    addSection("R1", 0, "S1B", 15840, "T1", "T2");
    addSection("R1", 1, "S1", 31680, "SF", "T2");
    addSection("Q1", 0, "QX", 100, "SF", "T2");
    addSection("R1", 2, "S1A", 15840, "SF", "T1");
    addSection("R1", 3, "L2", 1000, "PI", "PO");
    addSection("R1", 4, "S2", 126720, "T2", "SF");
    // No stored section uses this time line, so it must be gone after the restore.
    Track.TimeLines.append(line(QStringLiteral("OLD"), 5));

    RestoreTrackFromSession(db(), db().table(u"SessionInfo").read(session));

    // The stored 2500 is read as thousandths of a mile, although saving a track of 2.0 stores 2.0
    // itself.
    EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackLength, 2.5);
    EXPECT_DOUBLE_EQ(Track.TrackLength, 2.5);
    EXPECT_EQ(LiveSessionInfo.TrackName, QStringLiteral("Oval"));
    EXPECT_EQ(LiveSessionInfo.PitLaps, 3);
    // Follows from the stored venue "O".
    EXPECT_TRUE(Track.Oval);
    EXPECT_EQ(Track.Sections, 5);
    EXPECT_FALSE(sectionNames(Track).contains(QStringLiteral("QX")));
    EXPECT_FALSE(lineNames(Track).contains(QStringLiteral("OLD")));
    // The table holds no kinds here, so they come from the layout: S1 spans two shorter sections
    // and becomes L, while the two it covers are S.
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("S1")).Type, QStringLiteral("L"));
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("S1A")).Type, QStringLiteral("S"));
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("S1B")).Type, QStringLiteral("S"));
    // 15840 inches divided by 63360 per mile.
    EXPECT_DOUBLE_EQ(sectionNamed(Track, QStringLiteral("S1A")).Length, 0.25);
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("L2")).Type,
              QStringLiteral("LP")); // its lines are pit lines
    EXPECT_TRUE(Track.SavedToSession);
}

// Without section rows there is nothing to rebuild from, so the sections and time lines in memory
// stay instead of being emptied.
TEST_F(TrackSessionStoreTest, EmptySectionTableKeepsTheTrack)
{
    Track = track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2.0)},
                  {line(QStringLiteral("SF"), 0)});

    RestoreTrackFromSession(db());

    EXPECT_EQ(sectionNames(Track), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(lineNames(Track), QStringList{QStringLiteral("SF")});
    EXPECT_TRUE(Track.SavedToSession);
}

// A road course with a pit lane, and one car whose lap has a time in every section.
void roadCourseWithOneCar()
{
    PitLaneSectionName = QStringLiteral("L2");
    Track = track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                        section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("SF"), 1.5),
                        section(QStringLiteral("L2"), QStringLiteral("PI"), QStringLiteral("PO"), 0.3,
                                QStringLiteral("LP"))}); // the kind its name and lines give
    Track.TrackName = QStringLiteral("Road Course");
    Track.Sections = 3;
    // Has to run before the lap is filled: the build adds sections of its own, and the lap needs a
    // slot for each section in the finished list.
    BuildTrackSections(Track);
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Laps = 1;
    // Two entries, so that lap 1 sits at index 1.
    car.LapList.setLength(2);
    TLapTimes &lap = car.LapList[1];
    lap.Lap = 1;
    lap.LapStatus = QStringLiteral("T");
    lap.Sections.setLength(Track.SectionList.size());
    const int64_t times[] = {30000, 60000, 25000};
    const char *names[] = {"S1", "S2", "L2"};
    for (int k = 0; k < 3; ++k) {
        // Looked up by name because the finished list need not keep the order in which the
        // sections were given above.
        TSectionTimes &entry = lap.Sections[FindSection(Track, QString::fromLatin1(names[k]))];
        entry.Section = QString::fromLatin1(names[k]);
        entry.SectionTime = times[k];
    }
    LiveCompetitors.append(car);
    // Run again now that the car is in LiveCompetitors, which works out the car's BestSections
    // from the lap.
    BuildTrackSections(Track);
}

// Gives name and kind in list order, such as "STOPTIME=P", so a single comparison catches a
// section that is lost, moved or of another kind.
QStringList sectionsAndKinds(const TTrackData &track)
{
    QStringList list;
    for (const TSectionData &sec : track.SectionList)
        list << sec.Name + u'=' + sec.Type;
    return list;
}

TEST_F(TrackSessionStoreTest, Issue14SavedTrackRestoresAsItWas)
{
    roadCourseWithOneCar();
    const QStringList before = sectionsAndKinds(Track);
    const int64_t theoreticalBest = LiveCompetitors[0].BestSections.LapTime;
    // 30000 + 60000 from S1 and S2. The 25000 of the pit lane section L2 is not part of a
    // theoretical best lap.
    ASSERT_EQ(theoreticalBest, 90000);
    ASSERT_TRUE(before.contains(QStringLiteral("STOPTIME=P")));
    const int32_t plain = Track.SSections;
    const int32_t count = Track.Sections;

    ASSERT_TRUE(SaveTrackToSession(db()));
    QStringList stored;
    for (const DbRow &row : sectionRows(QStringLiteral("R1")))
        stored << row.value(u"Name").toString();
    // STOPTIME comes from BuildTrackSections and is left out of the table; the other sections must
    // be stored, in the same order.
    QStringList named = sectionNames(Track);
    named.removeAll(QStringLiteral("STOPTIME"));
    EXPECT_EQ(stored, named);

    // A file written before STOPTIME was left out holds it as "STOP": read as the rebuild's own section.
    ASSERT_GT(db().table(u"SectionInfo")
                  .insert({{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                           {QStringLiteral("ID"), 3},
                           {QStringLiteral("Name"), QStringLiteral("STOPTIME")},
                           {QStringLiteral("Start"), QStringLiteral("PO")},
                           {QStringLiteral("End"), QStringLiteral("PO")}}),
              0);

    // Emptied so that what is checked below comes from the database and the rebuild. The car
    // stays, as its best lap is worked out again.
    Track = {};
    RestoreTrackFromSession(db());
    BuildTrackSections(Track);

    EXPECT_EQ(sectionsAndKinds(Track), before);
    EXPECT_EQ(Track.SSections, plain);
    EXPECT_EQ(Track.Sections, count);
    // The car's times are matched to the restored sections, so the total is 90000 again only if
    // names, kinds and places all came back.
    EXPECT_EQ(LiveCompetitors[0].BestSections.LapTime, theoreticalBest);
}

TEST_F(TrackSessionStoreTest, Issue14SaveThatFailsPartWayKeepsTheOldRows)
{
    Track = track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5),
                        section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("SF"), 1.5)});
    Track.TrackName = QStringLiteral("Old");
    ASSERT_TRUE(SaveTrackToSession(db()));
    // The trigger lets S1 and S2 in and refuses S3, so the save fails after it has begun to
    // replace rows. In SQLite, ABORT undoes only the refused statement; bringing back the old rows
    // is left to a rollback by the save.
    QSqlQuery refuse(db().database());
    ASSERT_TRUE(
        refuse.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SectionInfo "
                                   "WHEN NEW.Name = 'S3' BEGIN SELECT RAISE(ABORT, 'refused'); END")));

    Track.TrackName = QStringLiteral("New");
    Track.SectionList.append(section(QStringLiteral("S3"), QStringLiteral("T1"), QStringLiteral("SF"), 1.0));
    QString error;
    EXPECT_FALSE(SaveTrackToSession(db(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();

    // The first save succeeded, but memory now holds a track that the database does not, so the
    // flag must be false.
    EXPECT_FALSE(Track.SavedToSession);
    // Both tables have to go back together: the old name beside new sections, or the reverse,
    // would describe a track that never existed.
    EXPECT_EQ(db().table(u"SessionInfo").read(1).value(u"TrackName").toString(), QStringLiteral("Old"));
    QStringList stored;
    for (const DbRow &row : sectionRows(QStringLiteral("R1")))
        stored << row.value(u"Name").toString();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
}

} // namespace
