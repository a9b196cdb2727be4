#include "storage/TrackSessionStore.h"

#include "platform/IniFile.h"
#include "session/TrackFixtures.h"
#include "storage/DbCursor.h"
#include "storage/SessionDatabase.h"

#include <gtest/gtest.h>
#include <memory>

using namespace trackfixtures;

namespace {

class TrackSessionStoreTest : public TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        SessionDatabaseSettings settings;
        settings.dataFolder = m_folder.path();
        settings.databasePath = m_folder.filePath(QStringLiteral("Databases"));
        settings.programName = QStringLiteral("Pellumo");
        m_database = std::make_unique<SessionDatabase>(settings);
        ASSERT_TRUE(m_database->OpenSessionDatabase(QStringLiteral("track.abs"), true))
            << m_database->lastError().toStdString();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
    }
    void TearDown() override
    {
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
        for (bool ok = cursor.open(); ok && !cursor.eof(); cursor.next())
            rows.append(cursor.row());
        return rows;
    }

    std::unique_ptr<SessionDatabase> m_database;
};

TEST_F(TrackSessionStoreTest, SavingTwiceReplacesOnlyThisSessionsRowsIssue7)
{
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
    const IniFile definition(TrackDefinitionFileName(), IniFile::Mode::InMemory);
    EXPECT_EQ(definition.readString(QStringLiteral("Alias"), QStringLiteral("S1")), QStringLiteral("Turn 1"));
}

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
    addSection("R1", 0, "S1B", 15840, "T1", "T2");
    addSection("R1", 1, "S1", 31680, "SF", "T2");
    addSection("Q1", 0, "QX", 100, "SF", "T2");
    addSection("R1", 2, "S1A", 15840, "SF", "T1");
    addSection("R1", 3, "L2", 1000, "PI", "PO");
    addSection("R1", 4, "S2", 126720, "T2", "SF");
    Track.TimeLines.append(line(QStringLiteral("OLD"), 5));

    RestoreTrackFromSession(db(), db().table(u"SessionInfo").read(session));

    EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackLength, 2.5);
    EXPECT_DOUBLE_EQ(Track.TrackLength, 2.5);
    EXPECT_EQ(LiveSessionInfo.TrackName, QStringLiteral("Oval"));
    EXPECT_EQ(LiveSessionInfo.PitLaps, 3);
    EXPECT_TRUE(Track.Oval);
    EXPECT_EQ(Track.Sections, 5);
    EXPECT_FALSE(sectionNames(Track).contains(QStringLiteral("QX")));
    EXPECT_FALSE(lineNames(Track).contains(QStringLiteral("OLD")));
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("S1")).Type, QStringLiteral("L"));
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("S1A")).Type, QStringLiteral("S"));
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("S1B")).Type, QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(sectionNamed(Track, QStringLiteral("S1A")).Length, 0.25);
    EXPECT_EQ(sectionNamed(Track, QStringLiteral("L2")).Type,
              QStringLiteral("LP")); // its lines are pit lines
    EXPECT_TRUE(Track.SavedToSession);
}

TEST_F(TrackSessionStoreTest, EmptySectionTableKeepsTheTrack)
{
    Track = track(2.0, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2.0)},
                  {line(QStringLiteral("SF"), 0)});

    RestoreTrackFromSession(db());

    EXPECT_EQ(sectionNames(Track), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(lineNames(Track), QStringList{QStringLiteral("SF")});
    EXPECT_TRUE(Track.SavedToSession);
}

} // namespace
