#pragma once

#include "DecoderFixture.h"
#include "FeedLine.h"
#include "TableRows.h"
#include "platform/FormatSettings.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The real handlers over a fresh model and a session database of their own, fed whole `$`-lines.
class SessionFeedTest : public testing::Test, protected DecoderFixture
{
protected:
    void SetUp() override
    {
        FormatSettings::set({u'.', u'/', u':'});
        const SessionDatabaseSettings settings = SessionSettingsIn(m_dir.path());
        m_db = std::make_unique<SessionDatabase>(settings);
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("t.abs"), true));
        gear.Database = &m_db->connection();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, false); // whole milliseconds unless a test says
        gear.ApplyTimeBase();
    }
    void TearDown() override { FormatSettings::resetToSystem(); }

    // Every row of a table in IDX order.
    QList<DbRow> rows(QStringView table) { return TableRows(*m_db, table); }

    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
};
