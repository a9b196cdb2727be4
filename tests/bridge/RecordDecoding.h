/*
 * Runs the whole decoding path of a record in the calling thread, so its effects are complete when
 * line() returns. The order of the members matters: the folder comes first, then the databases
 * inside it, then the thread's own databases that refer to both, and last the client that uses
 * them.
 */
#pragma once

#include "BridgeTestSupport.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeThreadDatabases.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A client whose message threads stay stopped, with the day's bridge database and a session database: a
// test hands it lines, runs the dispatcher's step, then the main thread's queued steps.
struct RecordDecoding
{
    RecordDecoding()
    {
        EXPECT_TRUE(bridge.CreateBridgeTables());
        EXPECT_TRUE(session.OpenSessionDatabase(QStringLiteral("race.abs"), true));
        client.openDayLog(dir.path());
        client.setModelSource({});
        client.setThreadDatabases(&own, nullptr);
    }
    // Detaches the client from own before the members are destroyed.
    ~RecordDecoding() { client.setThreadDatabases(nullptr, nullptr); }

    void line(const QString &text)
    {
        client.instream.append(QString(text + u"\r\n"));
        client.dispatcher().ProcessOdranBridgeMessage(1);
        client.mainThreadCalls().serveFor(0);
    }
    // recordLine() already ends in CR LF, which line() adds again, so two characters are cut off.
    void run(const QString &type, const QString &json) { line(recordLine(type, json).chopped(2)); }
    DbTable table(const char *name) { return bridge.displayOdranDB().table(QString::fromLatin1(name)); }
    // A missing row gives an invalid QVariant, which toInt() turns into 0.
    QVariant column(const char *name, qint64 id, const char *columnName)
    {
        DbTable rows = table(name);
        const qint64 idx = rows.locate(u"Id", {id});
        return idx > 0 ? rows.read(idx).value(QLatin1StringView(columnName)) : QVariant();
    }

    QTemporaryDir dir;
    BridgeDatabase bridge{dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4)};
    SessionDatabase session{SessionSettingsIn(dir.path())};
    BridgeThreadDatabases own{1, bridge, &session};
    BridgeClient client;
};
