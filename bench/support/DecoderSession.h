#pragma once

#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/SessionDatabase.h"
#include "support/RawRowCopy.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <chrono>
#include <memory>

// A decoder with its default options logging into a fresh session database in a temporary folder, over a
// reset model; the session tables in memory or in a file on disk.
struct DecoderSession
{
    DecoderSession(const QString &file, bool inMemory)
    {
        ResetModelGlobals();
        database = std::make_unique<SessionDatabase>(SessionSettingsIn(dir.path(), inMemory));
        opened = database->OpenSessionDatabase(file, true);
        gear.OptionBoxes.buildDefaults();
        gear.Database = &database->connection();
    }

    // Decodes the lines in input passes of `perPass` messages, each pass one transaction as the input timer
    // drains a busy buffer; how many of them gave `counted`.
    qint64 decode(const QList<QByteArray> &lines, FeedResult::Kind counted, qsizetype perPass = 64)
    {
        qint64 count = 0;
        QByteArray buffer;
        for (qsizetype at = 0; at < lines.size(); at += perPass) {
            DbPass pass(database->connection());
            for (qsizetype i = at; i < qMin(at + perPass, lines.size()); ++i) {
                buffer = lines[i];
                count += gear.ProcessMessage(buffer).kind() == counted;
            }
        }
        return count;
    }

    // Decodes lines [0, end) in input passes of `perPass` messages, each pass one transaction, and right
    // after each pass has `plain` write the rows the pass wrote, so both see the same machine load;
    // onPass(first, end, seconds, plainSeconds) gets each pass's messages and times.
    template <class OnPass>
    void decodeBesidePlain(const QList<QByteArray> &lines, qsizetype end, qsizetype perPass,
                           RawRowCopy &plain, OnPass onPass)
    {
        using Clock = std::chrono::steady_clock;
        QByteArray buffer;
        for (qsizetype at = 0; at < end; at += perPass) {
            const qsizetype passEnd = qMin(at + perPass, end);
            const auto start = Clock::now();
            {
                DbPass pass(database->connection());
                for (qsizetype i = at; i < passEnd; ++i) {
                    buffer = lines[i];
                    gear.ProcessMessage(buffer);
                }
            }
            const double taken = std::chrono::duration<double>(Clock::now() - start).count();
            onPass(at, passEnd, taken, plain.writePass());
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<SessionDatabase> database;
    bool opened = false;
    TTimeGear gear;
};
