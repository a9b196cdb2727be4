/*
 * Checks ResultTable, an in-memory table with typed fields, named sort indexes, a filter and key
 * lookup, together with the sort helpers and the Qt model built on it. A row number stays the same
 * while rows are added and sorted; the view is a separate list of row numbers, ordered by the
 * current index and thinned by the filter. Writes update the view and the lookup keys at once, and
 * takeViewChanges and rowStamp let a reader find out what changed. The tests share the LapTable
 * fixture, whose fields are reached through the numbers addField returned.
 */
#include "ui/grid/ResultTable.h"

#include "ui/grid/ResultTableModel.h"
#include "ui/grid/SortState.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A few laps as a time card holds them: Car, Driver, Lap, LapTime, ElapsedTime, TowLap.
class LapTable : public ::testing::Test
{
protected:
    LapTable()
    {
        // The order of these calls fixes the field numbers, 0 for Car to 5 for TowLap, which the
        // model test relies on when it asks for header 3. The lengths 6 and 16 are the limits at
        // which longer texts are cut.
        car = table.addField(QStringLiteral("Car"), ResultTable::Text, 6);
        driver = table.addField(QStringLiteral("Driver"), ResultTable::Text, 16);
        lap = table.addField(QStringLiteral("Lap"), ResultTable::Integer);
        lapTime = table.addField(QStringLiteral("LapTime"), ResultTable::Float);
        elapsed = table.addField(QStringLiteral("ElapsedTime"), ResultTable::Float);
        tow = table.addField(QStringLiteral("TowLap"), ResultTable::Boolean);
    }

    // Writes the row field by field through the public setters, so the current index and filter
    // see each value arrive separately. TowLap is left unset.
    int add(const QString &number, const QString &name, int lapNumber, double time, double at = 0)
    {
        const int row = table.appendRow();
        table.setText(row, car, number);
        table.setText(row, driver, name);
        table.setInteger(row, lap, lapNumber);
        table.setNumber(row, lapTime, time);
        table.setNumber(row, elapsed, at);
        return row;
    }

    // The view as the values of one field.
    QStringList shown(int field) const
    {
        // Follows the view, not the row numbers, so hidden rows are missing and the order is that
        // of the current index.
        QStringList texts;
        for (int row : table.viewRows())
            texts.append(table.text(row, field));
        return texts;
    }

    // The name is part of the error text that FindOrCreateSortIndex gives for an unknown field.
    ResultTable table{QStringLiteral("Laps")};
    int car, driver, lap, lapTime, elapsed, tow;
};

} // namespace

TEST_F(LapTable, IndexesOrderByOneOrTwoKeysEachWayTiesInRowOrder)
{
    add("12", "bo", 1, 90);
    add("5", "Ann", 1, 85);
    add("12", "ann", 2, 88);
    add("7", "Cy", 1, 85);
    add("5", "BO", 2, 91);

    // A key reads: field, descending, ignore case. Descending turns the keys around but not the
    // ties: "bo" from row 0 still comes before "BO" from row 4. Car is a text field, so "12" sorts
    // before "5" in the last case.
    const struct
    {
        QList<ResultTable::IndexKey> keys;
        QStringList drivers;
    } cases[] = {
        // Text without case: "Ann" and "ann" are equal and keep their row order.
        {{{driver, false, true}}, {"Ann", "ann", "bo", "BO", "Cy"}},
        {{{driver, true, true}}, {"Cy", "bo", "BO", "Ann", "ann"}},
        // With case, capitals first.
        {{{driver, false, false}}, {"Ann", "BO", "Cy", "ann", "bo"}},
        // Lap time, then the lap descending: the two 85s by lap, equal laps in row order.
        {{{lapTime, false, false}, {lap, true, false}}, {"Ann", "Cy", "ann", "bo", "BO"}},
        {{{car, false, true}, {lapTime, true, false}}, {"bo", "ann", "BO", "Ann", "Cy"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString name = QStringLiteral("Index%1").arg(n++);
        ASSERT_TRUE(table.addIndex(name, c.keys));
        ASSERT_TRUE(table.setCurrentIndex(name));
        EXPECT_EQ(shown(driver), c.drivers) << name.toStdString();
    }
    // An empty name switches the index off and brings back row order; an unknown one is refused.
    EXPECT_TRUE(table.setCurrentIndex({}));
    EXPECT_EQ(shown(driver), (QStringList{"bo", "Ann", "ann", "Cy", "BO"}));
    EXPECT_FALSE(table.setCurrentIndex(QStringLiteral("Nope")));
    EXPECT_FALSE(table.addIndex(QStringLiteral("index0"), {{lap}})); // names without case
    EXPECT_FALSE(table.addIndex(QStringLiteral("Bad"), {{99}}));
}

TEST_F(LapTable, NullsSortFirstAscendingAndLast)
{
    add("12", "a", 1, 90);
    // A row that was only appended holds null in its fields, which is not the same as a lap time
    // of 0.
    const int unset = table.appendRow();
    add("5", "b", 2, 80);
    table.addIndex(QStringLiteral("LapTime"), {{lapTime}});
    table.addIndex(QStringLiteral("LapTimeDesc"), {{lapTime, true}});
    table.setCurrentIndex(QStringLiteral("LapTime"));
    // View positions count from one, so 1 is the first of the three rows and 3 the last.
    EXPECT_EQ(table.viewRow(1), unset);
    table.setCurrentIndex(QStringLiteral("LapTimeDesc"));
    EXPECT_EQ(table.viewRow(3), unset);
}

TEST_F(LapTable, AFilterHidesRowsAndPositionsCountTheShownOnesFromOne)
{
    for (int i = 1; i <= 6; ++i) {
        // Lap i lands in row i - 1 with a time of 80 + i, and the even laps are tow laps. By time
        // descending the unfiltered order is thus lap 6 down to 1.
        const int row = add("12", "a", i, 80 + i);
        table.setBoolean(row, tow, i % 2 == 0);
    }
    table.addIndex(QStringLiteral("LapTime"), {{lapTime, true}});
    table.setCurrentIndex(QStringLiteral("LapTime"));
    // The filter returns true for a row to show. It is asked again when a row is written, as the
    // writes to rows 4 and 1 below show.
    table.setFilter([this](const ResultTable &t, int row) { return !t.boolean(row, tow); });

    EXPECT_EQ(table.viewCount(), 3);
    EXPECT_EQ(shown(lap), (QStringList{"5", "3", "1"}));
    EXPECT_EQ(table.position(4), 1); // lap 5
    EXPECT_EQ(table.position(0), 3);
    EXPECT_EQ(table.position(1), 0); // a tow lap, hidden but kept
    EXPECT_EQ(table.viewRow(2), 2);
    // Only three rows are shown, so position 4 has no row and gives -1, while position() answers 0
    // for a hidden row.
    EXPECT_EQ(table.viewRow(4), -1);
    EXPECT_EQ(table.rowCount(), 6);

    // A row written out of the filter leaves the view, one written back comes in at its place.
    table.setBoolean(4, tow, true);
    table.setBoolean(1, tow, false);
    EXPECT_EQ(shown(lap), (QStringList{"3", "2", "1"}));
    table.setFilter({});
    EXPECT_EQ(table.viewCount(), 6);
}

TEST_F(LapTable, UpsertOnCarAndElapsedTimeUpdatesALapOrAddsIt)
{
    const QList<int> key = table.fieldIndexes(u"Car;ElapsedTime");
    ASSERT_EQ(key, (QList<int>{car, elapsed}));
    bool appended = false;
    // A new row gets the key values written into it, and the flag tells an added row from a found
    // one.
    const int first = table.upsert(key, {QStringLiteral("12"), 83.5}, &appended);
    EXPECT_TRUE(appended);
    // Set outside the key, to show further down that an upsert which finds the row leaves its
    // other fields alone.
    table.setNumber(first, lapTime, 83.5);
    const int second = table.upsert(key, {QStringLiteral("12"), 170.25}, &appended);
    EXPECT_TRUE(appended);
    // Same time but another car: both fields must match for a row to be found.
    const int other = table.upsert(key, {QStringLiteral("7"), 83.5}, &appended);
    EXPECT_NE(other, first);

    EXPECT_EQ(table.upsert(key, {QStringLiteral("12"), 83.5}, &appended), first);
    EXPECT_FALSE(appended);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.number(first, lapTime), 83.5);
    // Exact values: a car number compares with case, a time to the last bit.
    EXPECT_EQ(table.locate(key, {QStringLiteral("12"), 170.25}), second);
    EXPECT_EQ(table.locate(key, {QStringLiteral("12"), 170.2500001}), -1);
    EXPECT_EQ(table.locate({car}, {QStringLiteral("X12")}), -1);
    // The first row of a key that several rows hold.
    EXPECT_EQ(table.locate({car}, {QStringLiteral("12")}), first);
    // A key follows the rows' writes.
    table.setNumber(second, elapsed, 171);
    // The write moved the row from 170.25 to 171, so the old key must miss and the new one must
    // find the same row.
    EXPECT_EQ(table.locate(key, {QStringLiteral("12"), 170.25}), -1);
    EXPECT_EQ(table.locate(key, {QStringLiteral("12"), 171}), second);
    // An unknown field in the key gives -1 before anything is appended, so the row count stays at
    // 3.
    EXPECT_EQ(table.upsert({car, 99}, {QStringLiteral("12"), 1}), -1);
    EXPECT_EQ(table.rowCount(), 3);
}

TEST_F(LapTable, ValuesAreStoredAsTheFieldsTypesHoldThem)
{
    const int big = table.addField(QStringLiteral("Ticks"), ResultTable::LargeInt);
    const int when = table.addField(QStringLiteral("When"), ResultTable::DateTime);
    const int number = table.addField(QStringLiteral("No"), ResultTable::AutoIncrement);
    const int row = add("12", "Maximilian Schulz", 1, 0);
    const int next = table.appendRow();

    EXPECT_EQ(table.text(row, driver), QStringLiteral("Maximilian Schul")); // 17 characters cut to 16
    // The search text is cut to the field's length as well, so the full 17-character name still
    // finds the row that holds 16.
    EXPECT_EQ(table.locate({driver}, {QStringLiteral("Maximilian Schulz")}), row);
    table.setText(row, car, u"1234567");
    EXPECT_EQ(table.text(row, car), QStringLiteral("123456"));

    table.setInteger(row, lap, 5'000'000'000);
    EXPECT_EQ(table.integer(row, lap), 2147483647); // 32-bit: the nearest limit
    table.setNumber(row, lap, 2.5);
    EXPECT_EQ(table.value(row, lap), QVariant(2)); // halves to even
    table.setInteger(row, big, 5'000'000'000);
    EXPECT_EQ(table.value(row, big), QVariant(qint64(5'000'000'000)));
    // A text written to a Float field is converted and reads back as a double.
    table.setValue(row, lapTime, QStringLiteral("83.25"));
    EXPECT_EQ(table.value(row, lapTime), QVariant(83.25));
    const QDateTime start(QDate(2024, 5, 26), QTime(12, 45, 1, 250));
    table.setDateTime(row, when, start);
    EXPECT_EQ(table.dateTime(row, when), start);
    // The counter starts at 1 and goes up with each appended row, without any write to the field.
    EXPECT_EQ(table.integer(row, number), 1);
    EXPECT_EQ(table.integer(next, number), 2);

    EXPECT_TRUE(table.isNull(next, lapTime));
    EXPECT_FALSE(table.value(next, lapTime).isValid());
    EXPECT_EQ(table.text(next, driver), QString());
    // Writing an invalid QVariant sets the field back to null, just as an invalid QVariant is what
    // a null reads as.
    table.setValue(row, lapTime, QVariant());
    EXPECT_TRUE(table.isNull(row, lapTime));
    // A row that does not exist reads as null and a write to it is ignored.
    EXPECT_TRUE(table.isNull(99, lapTime));
    table.setNumber(99, lapTime, 1); // out of range: nothing
}

TEST_F(LapTable, TheViewStaysInOrderWhateverIsWrittenInWhatOrder)
{
    // Random appends and writes, against the rows sorted and searched afresh: the view and a key on two
    // fields kept as they are written.
    table.addIndex(QStringLiteral("CarTime"), {{car, false, true}, {lapTime, true}});
    table.setCurrentIndex(QStringLiteral("CarTime"));
    // Lap is not part of the index but decides the filter, so writing it moves rows in and out of
    // the view while their sort keys stay put.
    table.setFilter([this](const ResultTable &t, int row) { return t.integer(row, lap) % 5 != 0; });
    // The fixed seed lets a failing step come up again on the next run.
    QRandomGenerator random(73);
    // "A" and "a" are equal to the index, which ignores case, but different to locate, so both
    // comparisons get tested. So few cars and times also make ties common.
    const QStringList cars = {"1", "12", "5", "7", "A", "a"};
    for (int step = 0; step < 400; ++step) {
        // 0 appends a row, as does any draw while the table is empty; 1 writes the time, 2 the car
        // and 3 the lap.
        const int what = random.bounded(4);
        if (what == 0 || table.rowCount() == 0) {
            add(cars[random.bounded(6)], "d", random.bounded(20), random.bounded(10));
        } else {
            const int row = random.bounded(table.rowCount());
            if (what == 1)
                table.setNumber(row, lapTime, random.bounded(10));
            else if (what == 2)
                table.setText(row, car, cars[random.bounded(6)]);
            else
                table.setInteger(row, lap, random.bounded(20));
        }
        // About two steps in three go unchecked, so several writes can pile up before the view is
        // read.
        if (random.bounded(3) != 0)
            continue;
        std::vector<int> expected;
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.integer(row, lap) % 5 != 0)
                expected.push_back(row);
        // The sort must be stable: rows equal in car and time have to stay in row order, as they
        // do in the view.
        std::stable_sort(expected.begin(), expected.end(), [this](int a, int b) {
            const int byCar = table.text(a, car).compare(table.text(b, car), Qt::CaseInsensitive);
            return byCar != 0 ? byCar < 0 : table.number(a, lapTime) > table.number(b, lapTime);
        });
        ASSERT_EQ(table.viewRows(), expected) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(table.position(expected[i]), int(i) + 1);

        const QString number = cars[random.bounded(6)];
        const int lapNumber = random.bounded(20);
        int first = -1;
        // Runs backwards so that the last match stored is the lowest row, which is the one locate
        // must return. Hidden rows count too, since locate does not look at the filter.
        for (int row = table.rowCount() - 1; row >= 0; --row)
            if (table.text(row, car) == number && table.integer(row, lap) == lapNumber)
                first = row;
        ASSERT_EQ(table.locate({car, lap}, {number, lapNumber}), first) << "step " << step;
    }
}

TEST_F(LapTable, TheViewTellsWhichRowsCameInAndWhenItWasReordered)
{
    table.addIndex(QStringLiteral("ElapsedTime"), {{elapsed}});
    table.setCurrentIndex(QStringLiteral("ElapsedTime"));
    add("12", "a", 1, 80, 80);
    add("12", "a", 2, 81, 161);
    // Taking the changes also clears them, so what follows is measured from here.
    EXPECT_TRUE(table.takeViewChanges().reordered); // the first view

    // New laps, and a lap written again with its key unchanged: rows come in, nothing moves.
    const int late = add("7", "b", 1, 85, 85);
    const int last = add("12", "a", 3, 79, 240);
    // Driver is no part of the index, and 161 is the time row 1 already has, so neither write may
    // count as a move.
    table.setText(0, driver, u"c");
    table.setNumber(1, elapsed, 161);
    ResultTable::ViewChanges changes = table.takeViewChanges();
    EXPECT_FALSE(changes.reordered);
    EXPECT_EQ(changes.enteredRows, (std::vector<int>{late, last}));
    // 85 lands between 80 and 161. Coming in at the middle is still an entry and not a reordering,
    // as the rows already shown keep their order among themselves.
    EXPECT_EQ(table.position(late), 2);

    // A shown lap whose time moves it past another: reordered.
    table.setNumber(0, elapsed, 100);
    changes = table.takeViewChanges();
    EXPECT_TRUE(changes.reordered);
    EXPECT_TRUE(changes.enteredRows.empty());
    EXPECT_FALSE(table.takeViewChanges().reordered);
    // This removes the rows and is no question about them; fields, indexes and the current index
    // stay.
    table.empty();
    EXPECT_TRUE(table.takeViewChanges().reordered);
    EXPECT_EQ(table.viewCount(), 0);
    EXPECT_EQ(table.fieldCount(), 6);
    EXPECT_EQ(table.currentIndex(), QStringLiteral("ElapsedTime"));
}

TEST_F(LapTable, RewrittenTextsDoNotGrowTheTableAndKeysStillFindThem)
{
    const int row = add("12", "a", 1, 80);
    const qint64 before = table.memoryBytes();
    // The texts written add up to 38,890 characters. At two bytes each that is 77,780 bytes, more
    // than the 65,536 allowed below, so a table that kept the replaced texts would fail.
    for (int i = 0; i < 5000; ++i)
        table.setText(row, driver, QStringLiteral("gap %1").arg(i));
    EXPECT_EQ(table.text(row, driver), QStringLiteral("gap 4999"));
    EXPECT_EQ(table.locate({driver}, {QStringLiteral("gap 4999")}), row);
    EXPECT_LT(table.memoryBytes(), before + 64 * 1024);
}

TEST_F(LapTable, ARowsStampChangesWithItsValuesAndNoOtherRowSharesIt)
{
    const int first = add("12", "a", 1, 80);
    const int second = add("5", "b", 1, 81);
    const quint64 stamp = table.rowStamp(first);
    // 0 is kept for rows that do not exist, as the check after empty() shows.
    EXPECT_NE(stamp, 0u);
    EXPECT_NE(table.rowStamp(second), stamp);
    table.setNumber(first, lapTime, 80);
    EXPECT_EQ(table.rowStamp(first), stamp) << "the value it held";
    table.setNumber(first, lapTime, 79.5);
    EXPECT_NE(table.rowStamp(first), stamp);

    const quint64 before = table.rowStamp(second);
    table.addField(QStringLiteral("Pit"), ResultTable::Boolean);
    EXPECT_NE(table.rowStamp(second), before) << "a new field is a new value in every row";
    table.empty();
    EXPECT_EQ(table.rowStamp(first), 0u);
    ResultTable other;
    other.addField(QStringLiteral("Car"), ResultTable::Text);
    // Stamps differ between tables as well, so one can serve as a cache key without naming its
    // table.
    EXPECT_NE(other.rowStamp(other.appendRow()), table.rowStamp(table.appendRow()));
}

TEST_F(LapTable, FindOrCreateSortIndexMakesOneCaseInsensitiveIndexPerShapeAndRefusesUnknownFields)
{
    add("b", "x", 1, 80);
    add("A", "y", 2, 80);
    add("a", "z", 3, 90);
    const QString name = FindOrCreateSortIndex(QStringLiteral("LapTime DESC"), QStringLiteral("car"), table);
    // The name is built from the fields' own spelling, so "car" and "Car" lead to the same index
    // and the second call adds none.
    EXPECT_EQ(name, QStringLiteral("Sort_LapTime_Desc_Car"));
    EXPECT_EQ(FindOrCreateSortIndex(QStringLiteral("LapTime DESC"), QStringLiteral("Car"), table), name);
    EXPECT_EQ(table.indexes().size(), 1);
    ASSERT_TRUE(table.setCurrentIndex(name));
    // 90 comes first, then the two laps of 80 by car: "A" before "b".
    EXPECT_EQ(shown(driver), (QStringList{"z", "y", "x"}));

    QString error;
    EXPECT_TRUE(FindOrCreateSortIndex(QStringLiteral("Theoretical"), {}, table, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Laps has no field Theoretical"));
    // One unknown field refuses the whole index, even though Lap exists, and the error argument
    // may be left out.
    EXPECT_TRUE(FindOrCreateSortIndex(QStringLiteral("Lap"), QStringLiteral("Nope DESC"), table).isEmpty());
    EXPECT_EQ(table.indexes().size(), 1);
}

TEST(SortStateTest, ANewFieldSortsUpWithTheOldOneSecondAndTheSameFieldFlips)
{
    // F1's "Theoretical" column sorts on LapTime, its "Pos" column on Rank.
    SortState sort{QStringLiteral("Rank"), {}};
    sort.sortBy(QStringLiteral("LapTime"));
    EXPECT_EQ(sort.field, QStringLiteral("LapTime"));
    EXPECT_EQ(sort.previous, QStringLiteral("Rank"));
    // The same field again only flips the direction. The previous field stays, or the table would
    // end up sorted by LapTime twice.
    sort.sortBy(QStringLiteral("LapTime"));
    EXPECT_EQ(sort.field, QStringLiteral("LapTime DESC"));
    EXPECT_EQ(sort.previous, QStringLiteral("Rank"));
    sort.sortBy(QStringLiteral("Rank"));
    EXPECT_EQ(sort.field, QStringLiteral("Rank"));
    // The old field moves to second place with its direction, so a title click refines the order
    // the user was looking at.
    EXPECT_EQ(sort.previous, QStringLiteral("LapTime DESC"));

    ResultTable table;
    const int rank = table.addField(QStringLiteral("Rank"), ResultTable::Integer);
    const int time = table.addField(QStringLiteral("LapTime"), ResultTable::Float);
    for (const auto &[r, t] : {std::pair{2, 80.0}, {1, 80.0}, {1, 90.0}}) {
        const int row = table.appendRow();
        table.setInteger(row, rank, r);
        table.setNumber(row, time, t);
    }
    table.setCurrentIndex(FindOrCreateSortIndex(sort.field, sort.previous, table));
    // Rows 1 and 2 share rank 1, and the 90 of row 2 comes before the 80 of row 1; rank 2 in row 0
    // is last.
    EXPECT_EQ(table.viewRows(), (std::vector<int>{2, 1, 0})); // Rank up, LapTime down
}

TEST_F(LapTable, TheModelAnnouncesNewRowsWhereTheyLandAndResetsForAnythingElse)
{
    table.addIndex(QStringLiteral("LapTime"), {{lapTime}});
    table.setCurrentIndex(QStringLiteral("LapTime"));
    add("12", "a", 1, 80);
    add("12", "a", 2, 90);
    // Made after the first two laps, so these are its starting rows and are not announced.
    ResultTableModel model(&table);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal), QVariant(QStringLiteral("LapTime")));
    QList<std::pair<int, int>> inserted;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&inserted](const QModelIndex &, int first, int last) {
                         inserted.append({first, last});
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    add("12", "a", 3, 85);
    add("12", "a", 4, 95);
    add("12", "a", 5, 96);
    // The model compares itself with the table only here: three added laps become two
    // announcements, because neighbouring rows are put into one range.
    model.refresh();
    EXPECT_EQ(resets, 0);
    // 85 between 80 and 90, then 95 and 96 after 90.
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{1, 1}, {3, 4}}));
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(1, lap)), QVariant(3));
    // Maps a model row, counted from zero, to the row number in the table; the 96 is in row 4 and
    // also shown at 4.
    EXPECT_EQ(model.tableRow(4), 4);

    // From 80 to 100 moves the first lap to the end. Rows that change places are not announced one
    // by one but by a reset.
    table.setNumber(0, lapTime, 100);
    model.refresh();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.data(model.index(4, lap)), QVariant(1));
}
