/*
 * Turns text conditions into row filters over one small table and checks both outcomes: a filter
 * that picks the right rows, or no filter and an error with its position. One test runs the filter
 * over the rows and compares the joined car numbers; the other compares the message word for word.
 * The cases share a table that stays unchanged.
 */
#include "windows/strategy/RowFilter.h"

#include <gtest/gtest.h>

namespace {

// Four stops: car, lap, flag, total and pit lane (a null where the value is below 0).
ResultTable stops()
{
    ResultTable table;
    const int car = table.addField(QStringLiteral("Car"), ResultTable::Text, 4);
    const int lap = table.addField(QStringLiteral("Lap"), ResultTable::Integer);
    const int flag = table.addField(QStringLiteral("Flag"), ResultTable::Text, 1);
    const int total = table.addField(QStringLiteral("Total"), ResultTable::Float);
    const int lane = table.addField(QStringLiteral("PitLane"), ResultTable::Float);
    // No row sets this field, so "Pit+1 > 0" selects nothing; that it reads at all shows the '+'
    // being taken as part of the name.
    table.addField(QStringLiteral("Pit+1"), ResultTable::Float);
    const struct
    {
        const char *car;
        int lap;
        const char *flag;
        double total, lane;
    } rows[] = {{"1", 5, "G", 80, 31}, {"2", 12, "Y", 0, 35}, {"3", 20, "G", 75, 25}, {"4", 30, "Y", -1, -1}};
    for (const auto &r : rows) {
        const int row = table.appendRow();
        table.setText(row, car, QString::fromLatin1(r.car));
        table.setInteger(row, lap, r.lap);
        table.setText(row, flag, QString::fromLatin1(r.flag));
        // A total of 0 is a value, a null is not: "Total <= PitLane" picks car 2 (0 <= 35) but not
        // car 4, where both sides are null.
        if (r.total >= 0)
            table.setNumber(row, total, r.total);
        if (r.lane >= 0)
            table.setNumber(row, lane, r.lane);
    }
    return table;
}

QString selected(const ResultTable &table, const ResultTable::Filter &filter)
{
    QString cars;
    for (int row = 0; row < table.rowCount(); ++row)
        if (filter(table, row))
            cars += table.text(row, 0);
    return cars;
}

} // namespace

TEST(RowFilterTest, SelectsTheRowsAnExpressionNames)
{
    const ResultTable table = stops();
    const struct
    {
        // For "PitLane > 30 AND NOT Flag = 'Y'", cars 1 (31) and 2 (35) pass the first half; NOT
        // then negates the whole comparison and drops car 2.
        const char *expression, *cars;
    } cases[] = {
        {"Flag='G'", "13"},
        {"PitLane > 30 AND NOT Flag = 'Y'", "1"},
        {"(Total>0) OR (Lap<10)", "13"},
        {"pitlane >= 25 and lap <> 12", "13"},
        {"Total <= PitLane", "2"},
        {"NOT (Flag = 'G' OR Flag = 'Y')", ""},
        {"Lap > -1 AND Car = '4'", "4"},
        {"Pit+1 > 0", ""},
    };
    for (const auto &c : cases) {
        const RowFilterResult result = RowFilter(QString::fromLatin1(c.expression), table);
        ASSERT_TRUE(result.filter) << c.expression << ": " << result.error.toStdString();
        EXPECT_EQ(selected(table, result.filter), QString::fromLatin1(c.cars)) << c.expression;
    }
}

TEST(RowFilterTest, AnExpressionThatDoesNotReadNamesThePosition)
{
    const ResultTable table = stops();
    const struct
    {
        // Positions count from 1: "Total >" has 7 characters, so its end is 8, while an unclosed
        // text is reported at its opening quote.
        const char *expression, *error;
    } cases[] = {
        {"Total >", "position 8: value expected at the end"},
        {"Lap = 'x", "position 7: text without its closing quote"},
        {"Nonsense = 1", "position 1: no field named Nonsense"},
        {"1; drop", "position 2: unexpected ';'"},
        {"(Lap = 1", "position 9: ')' expected"},
        {"Lap = 1 Flag", "position 9: unexpected 'Flag'"},
    };
    for (const auto &c : cases) {
        const RowFilterResult result = RowFilter(QString::fromLatin1(c.expression), table);
        EXPECT_FALSE(result.filter) << c.expression;
        EXPECT_EQ(result.error, QString::fromLatin1(c.error)) << c.expression;
    }
}
