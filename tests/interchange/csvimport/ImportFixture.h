#pragma once

#include "common/DataFolder.h"
#include "interchange/csvimport/ImportTarget.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "storage/DbTable.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh live model on a small track (SF, T1, PI, PO, SFP; pit lane PI to PO) over a temporary data
// folder, with an open session database the rows are written into.
class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        ResetTrackSettings();
        DataFolder = m_dir.path() + u'/';
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.SessionCode = QStringLiteral("R");
        for (const char *name : {"SF", "T1", "PI", "PO", "SFP"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            Track.TimeLines.append(line);
        }
        PitLaneSectionName = QStringLiteral("L2");
        PitInTimeline = QStringLiteral("PI");
        PitOutTimeline = QStringLiteral("PO");
        m_db = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path()));
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("import.abs"), true));
        m_target.database = &m_db->connection();
    }
    void TearDown() override
    {
        m_db.reset();
        ResetModelGlobals();
        ResetTrackSettings();
        DataFolder.clear();
    }

    TCompetitorInfo &car(const QString &number)
    {
        for (TCompetitorInfo &c : LiveCompetitors)
            if (c.Number == number)
                return c;
        ADD_FAILURE() << "no car " << number.toStdString();
        static TCompetitorInfo none;
        return none;
    }
    // Every row of a table in IDX order.
    QList<DbRow> rows(QStringView table)
    {
        QList<DbRow> all;
        DbCursor cursor = m_db->table(table).cursor();
        for (bool more = cursor.open() && !cursor.eof(); more; more = cursor.next())
            all.append(cursor.row());
        return all;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
    ImportTarget m_target;
};
