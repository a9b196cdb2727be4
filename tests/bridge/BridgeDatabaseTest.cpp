/*
 * Checks the bridge's database in two parts: the schema as data, against shapes written out by
 * hand, and the file made from it in a temporary folder. For the file, a test builds a
 * BridgeDatabase through Fixture and calls CreateBridgeTables before it uses the connection. Which
 * file is opened and whether its rows stay depends on the day, on a lock file beside it and on
 * whether the path can be made. The log lines gathered in Fixture show when a start did not go the
 * normal way.
 */
#include "bridge/BridgeDatabase.h"

#include "bridge/BridgeSchema.h"
#include "storage/DbTable.h"

#include <QFile>
#include <QLockFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Column count (without IDX) and indexes ("name:fields") of each table, in the order they are made.
struct TableShape
{
    const char *name;
    int columns;
    const char *indexes;
};

// Turns the indexes of Lap, for example, into "Id:Id RunCarLap:RunId,CarNo,LapCount". Order is
// kept, so a comparison also fails when indexes or their fields change places.
QString indexText(const DbTableDef &table)
{
    QStringList parts;
    for (const DbIndex &index : table.indexes) {
        QStringList fields;
        for (const DbIndexField &field : index.fields)
            fields.append(field.column);
        parts.append(index.name + u':' + fields.join(u','));
    }
    return parts.join(u' ');
}

qint64 rowCount(DbConnection &db, const char *table)
{
    return db.table(QString::fromLatin1(table)).count();
}

struct Fixture
{
    QTemporaryDir dir;
    QStringList logLines;
    // This is only a path: nothing here makes the folder, so the first start has to.
    QString folder() const { return dir.filePath(QStringLiteral("Databases")); }
    std::unique_ptr<BridgeDatabase> make(const QString &folder)
    {
        // The log callback holds a pointer to the fixture, so the fixture must outlive the
        // database; the tests declare it first, which destroys it last. The fixed date gives all
        // databases of one folder the same default file name.
        return std::make_unique<BridgeDatabase>(folder, QDate(2026, 5, 4),
                                                [this](const QString &line) { logLines.append(line); });
    }
};

} // namespace

TEST(BridgeSchema, ListsTheTwentySevenTablesWithTheirColumnsAndIndexes)
{
    const TableShape shapes[] = {
        {"Competitor", 12, "Id:Id CarNo:CarNo Transponder:Transponder"},
        {"Driver", 5, "Id:Id"},
        {"EngineMileage", 8, "Id:Id CarNo:CarNo"},
        {"Entrant", 9, "Id:Id TeamId:TeamId CarNo:CarNo"},
        {"Event", 7, "Id:Id BeginDate:BeginDate"},
        {"Flag", 6, "Id:Id"},
        {"Lap", 25, "Id:Id RunCarLap:RunId,CarNo,LapCount"},
        {"LineCrossing", 18, "Id:Id"},
        {"PitStop", 6, "Id:Id"},
        {"Results", 65, "Id:Id RunId:RunId"},
        {"Run", 20, "Id:Id StartTime:StartTime ElapsedStartTime:ElapsedStartTime"},
        {"SectionTime", 16, "Id:Id,SectionId"},
        {"Team", 2, "Id:Id"},
        {"TireTypeStatus", 6, "Id:Id"},
        {"Loop", 17, "Id:Id"},
        {"Section", 12, "Id:Id"},
        {"Segment", 7, "Id:Id"},
        {"Sequence", 7, "Id:Id"},
        {"Telemetry", 47, "Id:Id"},
        {"TelemetryLog", 47, "Id:Id"},
        {"Series", 4, "Id:Id"},
        {"Track", 6, "Id:Id"},
        {"TrackIndex", 5, "Id:Id OrderId:OrderId"},
        {"TrackSolution", 7, "Id:Id TrackId:TrackId"},
        {"TrackTemperature", 6, "Id:Id"},
        {"Weather", 16, "Id:Id"},
        {"RacePass", 9, "Id:Id"},
    };
    const QList<DbTableDef> &schema = bridgeSchema();
    // A wrong count has to stop the test here, as the loop runs to the schema's size and could
    // read past the end of shapes.
    ASSERT_EQ(schema.size(), qsizetype(std::size(shapes)));
    for (qsizetype i = 0; i < schema.size(); ++i) {
        const DbTableDef &table = schema.at(i);
        SCOPED_TRACE(shapes[i].name);
        EXPECT_EQ(table.name, QString::fromLatin1(shapes[i].name));
        EXPECT_EQ(table.columns.first().type, DbColumnType::AutoInc);
        EXPECT_EQ(table.columns.size() - 1, shapes[i].columns);
        EXPECT_EQ(indexText(table), QString::fromLatin1(shapes[i].indexes));
        EXPECT_EQ(table.currentIndex, QStringLiteral("Id"));
    }
}

TEST(BridgeSchema, KeepsTheKeyTypesThatDifferBetweenTables)
{
    struct Case
    {
        const char *table;
        const char *column;
        DbColumnType type;
        int size;
    } cases[] = {
        {"Flag", "Id", DbColumnType::String, 50},
        {"Telemetry", "Id", DbColumnType::String, 50},
        {"TelemetryLog", "Id", DbColumnType::String, 50},
        {"Driver", "Id", DbColumnType::LargeInt, 0},
        {"Results", "Id", DbColumnType::LargeInt, 0},
        {"Competitor", "Id", DbColumnType::Integer, 0},
        {"LineCrossing", "RunId", DbColumnType::Integer, 0},
        {"Lap", "RunId", DbColumnType::LargeInt, 0},
        {"Results", "OvalDHQualifying", DbColumnType::Memo, 0},
        {"Results", "Brambo500QualifyingPeriod", DbColumnType::Integer, 0},
        {"Event", "BeginDate", DbColumnType::DateTime, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const DbTableDef *table = findTable(bridgeSchema(), QString::fromLatin1(c.table));
        // A misspelt table or column ends the test before a null pointer or a negative index is
        // used.
        ASSERT_NE(table, nullptr);
        const int column = table->columnIndex(QString::fromLatin1(c.column));
        ASSERT_GE(column, 0);
        EXPECT_EQ(table->columns.at(column).type, c.type);
        EXPECT_EQ(table->columns.at(column).size, c.size);
    }
    // Writers spell some names otherwise than the table does.
    EXPECT_GE(findTable(bridgeSchema(), u"Competitor")->columnIndex(u"EntrantId"), 0);
}

TEST(BridgeDatabase, MakesEveryTableAndWritesTheWidestRowWholeWithAMemoOfAnyLength)
{
    Fixture f;
    auto db = f.make(f.folder());
    ASSERT_TRUE(db->CreateBridgeTables());
    EXPECT_EQ(db->fileName(), f.folder() + QStringLiteral("/Odran_2026-05-04.abs"));
    for (const DbTableDef &table : bridgeSchema())
        EXPECT_TRUE(db->displayOdranDB().tableExists(table.name)) << qPrintable(table.name);

    const QString longText(5000, u'q');
    DbTable results = db->displayOdranDB().table(u"Results");
    const qint64 idx = results.insert(
        {{"Id", 7}, {"OvalQualifyingTimes", longText}, {"Brambo500QualifyingPeriod", 3}, {"CarNo", "12"}});
    ASSERT_GT(idx, 0);
    const DbRow row = results.read(idx);
    EXPECT_EQ(row.value(u"OvalQualifyingTimes").toString(), longText);
    EXPECT_EQ(row.value(u"Brambo500QualifyingPeriod").toInt(), 3); // the 66th column
    EXPECT_EQ(results.locate(u"Id", {7}), idx);

    // SQLite keeps index names in one namespace per database, so the indexes called Id in
    // different tables can only exist with the table name in front.
    QSqlQuery query(db->displayOdranDB().database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'SectionTime_Id'")));
    EXPECT_TRUE(query.next());
}

TEST(BridgeDatabase, ASecondStartTheSameDayBeginsEmpty)
{
    Fixture f;
    {
        auto first = f.make(f.folder());
        ASSERT_TRUE(first->CreateBridgeTables());
        first->displayOdranDB().table(u"Team").insert({{"Id", 1}, {"Name", "A"}});
    }
    // The inner block has closed the first database, so no instance holds the file now. The same
    // date leads to the same file, which is emptied, and the Team row is gone.
    auto second = f.make(f.folder());
    ASSERT_TRUE(second->CreateBridgeTables());
    EXPECT_EQ(rowCount(second->displayOdranDB(), "Team"), 0);
}

TEST(BridgeDatabase, AFileAnotherInstanceHoldsKeepsItsRowsAndGainsMissingTables)
{
    Fixture f;
    const QString file = BridgeDatabase::defaultFileName(f.folder(), QDate(2026, 5, 4));
    {
        auto first = f.make(f.folder());
        ASSERT_TRUE(first->CreateBridgeTables());
        first->displayOdranDB().table(u"Team").insert({{"Id", 1}, {"Name", "A"}});
        // Leaves a file that has a row but lacks one table, so the second start can show both
        // effects: the row kept and the table added.
        QSqlQuery drop(first->displayOdranDB().database());
        ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE \"Weather\"")));
    }
    // Holding this lock plays the other running instance. The path has to be the database file
    // plus ".lock", or the second start would find the file free and empty it.
    QLockFile holder(file + QStringLiteral(".lock"));
    ASSERT_TRUE(holder.tryLock(0));

    auto second = f.make(f.folder());
    ASSERT_TRUE(second->CreateBridgeTables());
    EXPECT_EQ(rowCount(second->displayOdranDB(), "Team"), 1);
    EXPECT_TRUE(second->displayOdranDB().tableExists(u"Weather"));
    EXPECT_EQ(f.logLines.size(), 1) << qPrintable(f.logLines.join(u'|'));
}

TEST(BridgeDatabase, AnUnusableFolderFallsBackOnceThenStaysClosedWithItsLogLine)
{
    Fixture f;
    // A plain file stands where a folder is needed, so nothing can be created below it.
    QFile blocker(f.dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unusable = blocker.fileName() + QStringLiteral("/sub/chosen.abs");

    auto db = f.make(f.folder());
    db->setFileName(unusable);
    // The chosen file cannot be made, so the day's default file is used and the call still
    // succeeds. A caller sees the change only in fileName() and the log line.
    ASSERT_TRUE(db->CreateBridgeTables());
    EXPECT_EQ(db->fileName(), BridgeDatabase::defaultFileName(f.folder(), QDate(2026, 5, 4)));
    EXPECT_EQ(f.logLines.size(), 1) << qPrintable(f.logLines.join(u'|'));

    f.logLines.clear();
    // Now the database folder itself is that plain file, so the default name fails too and nothing
    // is left to fall back on.
    auto closed = f.make(blocker.fileName());
    const quint64 generation = closed->files().generation;
    EXPECT_FALSE(closed->CreateBridgeTables());
    EXPECT_FALSE(closed->isOpen());
    EXPECT_FALSE(closed->files().open);
    // The generation goes up although the attempt failed, so code that compares it notices the
    // change.
    EXPECT_GT(closed->files().generation, generation);
    ASSERT_EQ(f.logLines.size(), 1) << qPrintable(f.logLines.join(u'|'));
    EXPECT_TRUE(f.logLines.first().contains(QStringLiteral("not stored")));
}
