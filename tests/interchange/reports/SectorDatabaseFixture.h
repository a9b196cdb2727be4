/*
 * Gives sector report tests a session database in a temporary directory, on top of the live model
 * of ReportTest. SetUp opens the database, so db() and the helpers that add rows may be used only
 * after it. Those helpers go through insert() and write to session "R1" unless a test passes
 * another code.
 */
#pragma once

#include "ReportFixture.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QSqlQuery>
#include <QTemporaryDir>

// The report tests over a small session database file: rows of the live session "R1" and of an older
// session "Q1" that the reports must leave out.
class SectorDatabaseTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        m_db = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path()));
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("sectors.abs"), true))
            << m_db->lastError().toStdString();
        // Set after the base SetUp, which resets the model globals and would wipe an earlier
        // value.
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
    }

    DbConnection &db() { return m_db->connection(); }

    // Values bind by position, so they must match the columns in number and order; three columns
    // give "?,?,?". A failed assertion leaves only this helper, and the calling test runs on,
    // marked as failed.
    void insert(QStringView table, const QStringList &columns, const QVariantList &values)
    {
        QSqlQuery query(db().database());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(db().qualifiedName(table), columns.join(u','),
                                           QStringList(columns.size(), QStringLiteral("?")).join(u','))));
        for (const QVariant &value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastQuery().toStdString();
    }

    // Empties the three tables the helpers fill, but leaves the cars and sections of the live
    // model in place.
    void clearTables()
    {
        for (QStringView table : {u"Competitors", u"SessionLog", u"SectionLog"}) {
            QSqlQuery query(db().database());
            ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM ") + db().qualifiedName(table)));
        }
    }

    void addEntry(const QString &car, const QString &engine, const QString &code = QStringLiteral("R1"))
    {
        insert(u"Competitors", {"SessionCode", "Number", "Class", "Engine"}, {code, car, "GT", engine});
    }
    void addLap(const QString &car, int lap, qint64 lapTime, const QString &driver = QStringLiteral("Ann"),
                qint64 minGap = 0, const QString &code = QStringLiteral("R1"))
    {
        insert(u"SessionLog",
               {"SessionCode", "Number", "Laps", "LapTime", "MinGapOnStraights", "Driver", "Class"},
               {code, car, lap, lapTime, minGap, driver, "GT"});
    }
    // A logged section time; a null lap stays NULL.
    void addTime(const QString &car, const QVariant &lap, const QString &section, qint64 time,
                 const QString &driver = QStringLiteral("Ann"), const QString &flag = QStringLiteral("G"),
                 qint64 gap = 0, const QString &code = QStringLiteral("R1"))
    {
        insert(
            u"SectionLog",
            {"SessionCode", "Number", "Lap", "Section", "SectionTime", "Driver", "TrackStatus", "GapOnTrack"},
            {code, car, lap, section, time, driver, flag, gap});
    }

    // Declared before m_db so that it is destroyed after it: the database object is gone before
    // its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
};
