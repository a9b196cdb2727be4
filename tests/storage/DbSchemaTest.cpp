/*
 * Pins the session schema that sessionSchema() and findSessionTable() hand out: table order,
 * column counts, index fields with their directions, and name lookup.
 */
#include "storage/DbSchema.h"

#include <gtest/gtest.h>

TEST(DbSchemaTest, FourteenTablesInOpeningOrderWithTheirColumnCounts)
{
    const QList<std::pair<QString, int>> expected{
        {"Competitors", 26}, {"Session", 59},     {"SessionLog", 57},      {"SessionInfo", 19},
        {"SectionInfo", 10}, {"SectionLog", 20},  {"LineCrossingLog", 26}, {"Telemetry", 40},
        {"Stints", 20},      {"PitStops", 14},    {"FlagTimes", 17},       {"Weather", 13},
        {"Leaders", 7},      {"Announcements", 7}};
    const QList<DbTableDef> &tables = sessionSchema();
    // This has to stop the test on a mismatch, because the loop below reads both lists at the same
    // position.
    ASSERT_EQ(tables.size(), expected.size());
    for (int i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(expected.at(i).first.toStdString());
        EXPECT_EQ(tables.at(i).name, expected.at(i).first);
        EXPECT_EQ(tables.at(i).columns.size(), expected.at(i).second);
        EXPECT_EQ(tables.at(i).columns.first().type, DbColumnType::AutoInc);
    }
}

TEST(DbSchemaTest, IndexFieldListsInEveryWrittenFormKeepTheirDescendingFields)
{
    // The table is asked for in lower case and found as Session, so table names, like column
    // names, match in either case.
    const DbTableDef *session = findSessionTable(u"session");
    ASSERT_NE(session, nullptr);
    const DbIndex *rrank = session->index(u"RRank");
    ASSERT_NE(rrank, nullptr);
    ASSERT_EQ(rrank->fields.size(), 2);
    EXPECT_EQ(rrank->fields.at(0).column, "Laps");
    EXPECT_FALSE(rrank->fields.at(0).descending);
    EXPECT_EQ(rrank->fields.at(1).column, "ElapsedTime");
    EXPECT_TRUE(rrank->fields.at(1).descending);
    // The SQL name carries the table's name in front, which keeps indexes of the same name on
    // different tables apart.
    EXPECT_EQ(session->sqlIndexName(*rrank), "Session_RRank");

    const DbIndex *car = findSessionTable(u"Stints")->index(u"Car");
    ASSERT_EQ(car->fields.size(), 3);
    EXPECT_EQ(car->fields.at(1).column, "StartTime");
    EXPECT_EQ(findSessionTable(u"SectionLog")->index(u"ResendLookup")->fields.size(), 5);
}

TEST(DbSchemaTest, ColumnNamesMatchWithoutRegardToCase)
{
    const DbTableDef *stints = findSessionTable(u"Stints");
    // Positions count from 0 with the AutoInc column first, so 2 is the third column; -1 stands
    // for no such column.
    EXPECT_EQ(stints->columnIndex(u"number"), 2);
    EXPECT_EQ(stints->columnIndex(u"NoSuchColumn"), -1);
}
