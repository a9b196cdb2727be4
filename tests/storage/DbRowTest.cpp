#include "storage/DbRow.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One column of every type a row converts into.
DbTableDef everyType()
{
    return {QStringLiteral("Mixed"),
            DbTableGroup::Scratch,
            {{QStringLiteral("IDX"), DbColumnType::AutoInc},
             {QStringLiteral("Code"), DbColumnType::String, 3},
             {QStringLiteral("Count"), DbColumnType::Integer},
             {QStringLiteral("Ticks"), DbColumnType::LargeInt},
             {QStringLiteral("Fuel"), DbColumnType::Float},
             {QStringLiteral("Flag"), DbColumnType::Boolean},
             {QStringLiteral("Stamp"), DbColumnType::DateTime}},
            {},
            {}};
}

std::string describe(const DbRow &row, int column)
{
    const QVariant &value = row.value(column);
    return QStringLiteral("%1 %2 set=%3 valid=%4")
        .arg(QString::fromLatin1(value.metaType().name()), value.toString())
        .arg(row.isSet(column))
        .arg(row.isValid())
        .toStdString();
}

} // namespace

// A number or a text given as itself is stored exactly as the same value given as a QVariant: same type,
// same value, same refusal.
TEST(DbRowTest, TypedValuesConvertAsTheirVariants)
{
    const DbTableDef table = everyType();
    const qint64 big = qint64(std::numeric_limits<qint32>::max()) + 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int at = 1; at < table.columns.size(); ++at) {
        const QString &column = table.columns.at(at).name;
        SCOPED_TRACE(column.toStdString());
        const auto same = [&](auto value) {
            DbRow typed(&table);
            DbRow variant(&table);
            typed.set(column, value);
            variant.set(column, QVariant::fromValue(value));
            EXPECT_EQ(describe(typed, at), describe(variant, at))
                << QVariant::fromValue(value).toString().toStdString();
        };
        for (const qint64 value :
             {qint64(0), qint64(-7), qint64(41234), big, -big, std::numeric_limits<qint64>::min()})
            same(value);
        for (const int value : {0, 1, -1, std::numeric_limits<int>::max()})
            same(value);
        for (const double value : {0.0, 2.5, 3.5, -2.5, 1e300, nan, 12.25})
            same(value);
        for (const QString &value : {QString(), QStringLiteral(""), QStringLiteral("AB"),
                                     QStringLiteral("ABCDE"), QStringLiteral(" 42 "), QStringLiteral("x")})
            same(value);
    }
}

// A writer's trail remembers its columns by step, and a row still checks every name: a writer that sets other
// columns, or a name the table lacks, never puts a value into the wrong column.
TEST(DbRowTest, ColumnTrailFollowsAWriterThatChangesItsColumns)
{
    const DbTableDef table = everyType();
    DbColumnTrail trail;
    const auto write = [&](const QList<QString> &names) {
        DbRow row(&table, &trail);
        for (qsizetype i = 0; i < names.size(); ++i)
            row.set(names.at(i), qint64(i + 1));
        return row;
    };
    write({QStringLiteral("Count"), QStringLiteral("Ticks"), QStringLiteral("Fuel")});
    const DbRow swapped = write({QStringLiteral("Fuel"), QStringLiteral("Count"), QStringLiteral("Ticks")});
    EXPECT_EQ(swapped.value(u"Fuel").toDouble(), 1.0);
    EXPECT_EQ(swapped.value(u"Count").toLongLong(), 2);
    EXPECT_EQ(swapped.value(u"Ticks").toLongLong(), 3);

    const DbRow unknown = write({QStringLiteral("Count"), QStringLiteral("Nope"), QStringLiteral("Fuel")});
    EXPECT_FALSE(unknown.isValid());
    EXPECT_EQ(unknown.value(u"Fuel").toDouble(), 3.0);

    const DbRow again = write({QStringLiteral("Ticks"), QStringLiteral("Count"), QStringLiteral("Fuel")});
    EXPECT_TRUE(again.isValid());
    EXPECT_EQ(again.value(u"Ticks").toLongLong(), 1);
    EXPECT_EQ(again.value(u"Count").toLongLong(), 2);

    // Another table starts the trail again.
    DbTableDef other = everyType();
    other.columns.swapItemsAt(2, 3);
    DbRow moved(&other, &trail);
    moved.set(u"Count", qint64(9));
    EXPECT_EQ(moved.value(3).toLongLong(), 9);
}

// A row holds one value per column, in the order its columns were first set: setting a column again replaces
// its value, a value the column cannot hold leaves what the column held (unset when it held nothing), and a
// copy of the row holds the same values.
TEST(DbRowTest, ColumnsSetAgainOrRefusedKeepOneValueEach)
{
    const DbTableDef table = everyType();
    DbRow row(&table);
    row.set(u"Fuel", 2.5).set(u"Count", qint64(4)).set(u"Fuel", 3.5);
    row.set(u"Count", QStringLiteral("many")).set(u"Ticks", QStringLiteral("x"));
    EXPECT_FALSE(row.isValid());
    EXPECT_EQ(row.value(u"Fuel").toDouble(), 3.5);
    EXPECT_EQ(row.value(u"Count").toLongLong(), 4);
    EXPECT_FALSE(row.isSet(3));
    EXPECT_TRUE(row.value(3).isNull());
    EXPECT_EQ(row.setMask(), columnBit(2) | columnBit(4));

    const DbRow copy = row;
    EXPECT_EQ(copy.value(u"Fuel").toDouble(), 3.5);
    EXPECT_EQ(copy.value(2).toLongLong(), 4);
}

// A row started again, as a writer of one row after another keeps it, holds only what is set after: nothing
// of the row before leaks into a column left unset, a refused value or a NaN, and another table makes it new.
TEST(DbRowTest, ARowStartedAgainHoldsOnlyWhatIsSetSince)
{
    const DbTableDef table = everyType();
    DbColumnTrail trail;
    DbRow row(&table, &trail);
    row.set(u"Code", QStringLiteral("AB")).set(u"Count", qint64(4)).set(u"Fuel", 2.5);
    row.set(u"Ticks", QStringLiteral("x"));
    ASSERT_FALSE(row.isValid());

    row.startAgain(&table, &trail).set(u"Count", qint64(7)).set(u"Fuel", std::nan(""));
    EXPECT_TRUE(row.isValid());
    EXPECT_EQ(row.setMask(), columnBit(2) | columnBit(4));
    EXPECT_EQ(row.value(u"Count").toLongLong(), 7);
    EXPECT_TRUE(row.value(u"Fuel").isNull());
    EXPECT_TRUE(row.value(u"Code").isNull());
    EXPECT_FALSE(row.isSet(1));

    row.startAgain(&table, &trail).set(u"Code", QStringLiteral("WXYZ")).set(u"Fuel", 3.5);
    EXPECT_EQ(row.value(u"Code").toString(), "WXY");
    EXPECT_EQ(row.value(u"Fuel").toDouble(), 3.5);
    EXPECT_FALSE(row.isSet(2));

    DbTableDef other = everyType();
    other.columns.swapItemsAt(2, 3);
    row.startAgain(&other, &trail).set(u"Count", qint64(9));
    EXPECT_EQ(row.table(), &other);
    EXPECT_EQ(row.setMask(), columnBit(3));
    EXPECT_EQ(row.value(3).toLongLong(), 9);
}
