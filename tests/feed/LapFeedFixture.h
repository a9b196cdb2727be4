#pragma once

#include "DecoderFixture.h"
#include "FeedLine.h"
#include "TableRows.h"
#include "session/CompetitorRegistry.h"
#include "storage/SessionDatabase.h"
#include "support/RecordedFeed.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// A decoder writing into a fresh session database, with the completed-lap and entry handlers on their
// letters, for tests that feed `$C` and `$E` lines through the dispatcher.
class LapFeedTest : public ::testing::Test, public DecoderFixture
{
protected:
    static constexpr const char *LiveCode = "RA.1";

    void SetUp() override
    {
        const SessionDatabaseSettings settings = SessionSettingsIn(m_dir.path(), true);
        m_db = std::make_unique<SessionDatabase>(settings);
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("laps.abs"), true))
            << m_db->lastError().toStdString();
        gear.Database = &m_db->connection();
        session.SessionCode = QString::fromLatin1(LiveCode);
        session.RunType = QStringLiteral("P");
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, false);
    }

    // A `$C` line of car 7 on lap 1 (1:30.000: one tick per millisecond unless a test says otherwise);
    // `fields` replaces fields by index.
    static QByteArray lapLine(const std::map<int, QByteArray> &fields = {}, int count = 27)
    {
        QList<QByteArray> f{"$C",    "N",      "1",     "RA.1", "1", "7", "1A", "1",          "15F90",
                            "15F90", "T",      "15F90", "1",    "0", "0", "0",  "0",          "1",
                            "15F90", "Active", "G",     "0",    "0", "3", "1",  "Ann Driver", "A"};
        for (const auto &[index, text] : fields)
            f[index] = text;
        return f.mid(0, count).join('\xa6');
    }

    // An `$E` line of car 7: number, transponder, driver, start position and the items.
    static QByteArray entryLine(const QByteArray &number, const QByteArray &transponder,
                                const QByteArray &driver, const QByteArray &startPosition,
                                const QList<QByteArray> &items)
    {
        QList<QByteArray> f{"$E",   "N",           "1",
                            "RA.1", number,        transponder,
                            driver, startPosition, QByteArray::number(items.size() - 1, 16).toUpper()};
        return (f + items).join('\xa6');
    }

    // The `$` lines of one of the simulator's recorded sessions (the oval race unless named), trimmed, in the
    // log's order; the decoder is set to read them in tenths of a millisecond, as they were recorded.
    QList<QByteArray> recordedRaceLines(const QString &log = QStringLiteral("race.log"))
    {
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(log));
        EXPECT_FALSE(lines.isEmpty()) << "the recorded session " << log.toStdString() << " is missing";
        return lines;
    }

    // A manufacturer points message ends the input pass by design; every other line of a recorded session is
    // taken.
    static bool endsPassByDesign(const QByteArray &line) { return line.contains("Manufacturer Points:"); }

    // Decodes every line of a recorded session.
    void decodeRecordedRace(const QString &log = QStringLiteral("race.log"))
    {
        for (const QByteArray &line : recordedRaceLines(log))
            process(line);
    }

    qint64 rowCount(QStringView table) { return m_db->table(table).count(); }

    // The rows of a table in IDX order, each as its non-NULL columns.
    QList<DbRow> rows(QStringView table) { return TableRows(*m_db, table); }

    TCompetitorInfo &car(int index = 0) { return LiveCompetitors[index]; }

    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
};
