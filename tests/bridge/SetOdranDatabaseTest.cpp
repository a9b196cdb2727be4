/*
 * Runs setSetOdranDatabasefilename against a real database in a temporary folder, with the file
 * question answered from a script, and checks which file is open afterwards, whether it is empty
 * and what the ini file notes. Each case builds its own folder, dialogs, client and database, so
 * no case sees another's file. The scripted answer has to be queued before the call, because the
 * question is asked during it.
 */
#include "bridge/SetOdranDatabase.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "storage/DbTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SetOdranDatabase, MakesTheChosenOrTodaysFileAfreshAndNotesIt)
{
    struct Case
    {
        const char *name;
        bool ask;
        std::optional<QString> answer; // the file chosen, relative to the folder; nullopt cancels
        bool switched;
        QString expectedFile;
    };
    const Case cases[] = {
        {"a chosen existing file is emptied", true, QStringLiteral("Databases/chosen.abs"), true,
         QStringLiteral("Databases/chosen.abs")},
        {"a cancelled question changes nothing", true, std::nullopt, false,
         QStringLiteral("Databases/chosen.abs")},
        {"without a question today's file",
         false,
         {},
         true,
         QStringLiteral("Databases/Odran_2026-05-05.abs")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const DialogsScope scope(dialogs);
        BridgeClient client;
        BridgeDatabase database(dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4));
        database.setFileName(dir.filePath(QStringLiteral("Databases/chosen.abs")));
        ASSERT_TRUE(database.CreateBridgeTables());
        // One row marks the old content: a count of 0 afterwards shows a file made afresh, a count
        // of 1 the untouched original.
        ASSERT_GT(database.displayOdranDB().table(u"Team").insert({{"Id", 7}}), 0);
        if (c.ask)
            dialogs.queueFile(c.answer ? std::optional(dir.filePath(*c.answer)) : std::nullopt);
        // The base has no extension; the ini file read below is this path with .ini added, so it
        // lies in the temporary folder too.
        const QString base = dir.filePath(QStringLiteral("Pellumo"));

        // The date passed is one day later than the constructor's, so the expected name
        // Odran_2026-05-05.abs shows that this argument decides.
        EXPECT_EQ(setSetOdranDatabasefilename(database, client, c.ask, base, QDate(2026, 5, 5)), c.switched);
        EXPECT_EQ(database.fileName(), dir.filePath(c.expectedFile));
        EXPECT_TRUE(database.isOpen());
        EXPECT_EQ(database.displayOdranDB().table(u"Team").count(), c.switched ? 0 : 1);
        const QString noted =
            IniFile(base + QStringLiteral(".ini"))
                .readString(QStringLiteral("frmOdranModule"), QStringLiteral("DatabaseFilename"));
        EXPECT_EQ(noted, c.switched ? database.fileName() : QString());
        if (c.ask) {
            const QList<ScriptedDialogs::Question> questions = dialogs.questions();
            // An assertion that ends the test here, since first() on an empty list is undefined.
            ASSERT_EQ(questions.size(), 1);
            const Dialogs::FileQuestion &asked = questions.first().file;
            EXPECT_EQ(asked.title, QStringLiteral("Set Odran Database Filename"));
            EXPECT_EQ(asked.filter, QStringLiteral("Database|*.abs|All Files|*.*"));
            EXPECT_EQ(asked.defaultSuffix, QStringLiteral("abs"));
            EXPECT_EQ(asked.fileName, QStringLiteral("chosen.abs"));
        }
    }
}
