#pragma once

// The session records installed on a client whose message threads stay stopped: a test hands record lines
// to the dispatcher as message thread 1, then runs the main thread's queued steps. The bridge database and
// a session database live in a temporary folder; the live model starts empty at 10 ticks per millisecond.

#include "BridgeTestSupport.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeModelSnapshot.h"
#include "bridge/BridgeSessionRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class SessionRecordsTest : public ::testing::Test
{
protected:
    SessionRecordsTest()
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 10;
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        EXPECT_TRUE(bridge.CreateBridgeTables());
        EXPECT_TRUE(session.OpenSessionDatabase(QStringLiteral("race.abs"), true))
            << qPrintable(session.lastError());
        own.refresh();
        client.openDayLog(dir.path());
        client.setModelSource({});
        client.setThreadDatabases(&own, nullptr);
        client.state().activeRunId = ActiveRun;
        records = std::make_unique<BridgeSessionRecords>(
            client, &session,
            BridgeSessionRecords::Hooks{
                .competitorApplied =
                    [this](const TCompetitorInfo &car) { competitorsSent.append(car.Number); },
                .resultsApplied = [this](const TCompetitorInfo &car) { resultsSent.append(car.Number); },
                .announce = [this](const QString &text) { announcements.append(text); }});
    }
    ~SessionRecordsTest() override
    {
        client.setThreadDatabases(nullptr, nullptr);
        own.close();
        ResetModelGlobals();
    }

    // The record decoded with the model as it is now, then its main-thread steps run.
    void run(const QString &type, const QString &json)
    {
        client.publishModel(BridgeModelSnapshot::fromLiveModel());
        client.instream.append(recordLine(type, json));
        client.dispatcher().ProcessOdranBridgeMessage(1);
        client.mainThreadCalls().serveFor(0);
    }

    DbTable bridgeTable(const char *name) { return bridge.displayOdranDB().table(QString::fromLatin1(name)); }
    qint64 rows(DbTable table) { return table.count(); }
    // The columns of the first row whose key columns hold the values; an empty row when there is none.
    DbRow bridgeRow(const char *table, QStringView keys, const QVariantList &values)
    {
        DbTable t = bridgeTable(table);
        const qint64 idx = t.locate(keys, values);
        return idx > 0 ? t.read(idx) : DbRow();
    }
    TCompetitorInfo *car(const QString &number)
    {
        for (TCompetitorInfo &c : LiveCompetitors)
            if (c.Number == number)
                return &c;
        return nullptr;
    }
    QStringList errorLines() { return linesContaining(dayLogLines(client), QStringLiteral("*** ERROR")); }

    static constexpr qint64 ActiveRun = 7;
    QTemporaryDir dir;
    BridgeDatabase bridge{dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4)};
    SessionDatabase session{SessionSettingsIn(dir.path())};
    BridgeThreadDatabases own{1, bridge, &session};
    BridgeClient client;
    std::unique_ptr<BridgeSessionRecords> records;
    QStringList competitorsSent;
    QStringList resultsSent;
    QStringList announcements;
};
