/*
 * Supplies the grid tests with a result table filled by hand, so that they need no session or
 * analysis. The constructor sets up the sections, the table's fields and the reference times; a
 * test then adds cars, adjusts options, units or reference, and calls fill() to get the grid's
 * text. Fields are named after the sections, so renaming a section calls for makeTable() before
 * cars are added.
 */
#pragma once

#include "session/TrackRecords.h"
#include "ui/grid/ResultTable.h"
#include "windows/laps/SplitGridText.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

// A small "FastestSplits" table written by hand, on a track of two standard sections ("S1", "S2") and a
// half-mile speed trap ("T1"), one tick per millisecond, three decimals.
class SplitGridFixture : public ::testing::Test
{
protected:
    // One section's values for one car, where nullopt becomes a null field.
    struct Section
    {
        std::optional<qint64> value;
        std::optional<qint64> delta;
        std::optional<qint64> rank;
    };

    SplitGridFixture()
    {
        for (const auto &[name, type, length] :
             {std::tuple{"S1", "S", 0.0}, std::tuple{"S2", "S", 0.0}, std::tuple{"T1", "T", 0.5}}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QString::fromLatin1(type);
            section.Length = length;
            sections.append(section);
        }
        // Comes after the loop because the field names are taken from the sections.
        makeTable();
        reference.lap = reference.percentLap = 90000;
        // One reference time for each section, in the same order.
        reference.sections = {30000, 30000, 10000};
    }

    // The table's fields for the sections as they are named now.
    void makeTable()
    {
        // Dropping the old table first lets a test call this again after a rename.
        table.drop();
        table.addField(QStringLiteral("IDX"), ResultTable::AutoIncrement);
        for (const char *field : {"Rank", "LapTime", "DeltaLap", "DeltaFL2OL"})
            table.addField(QString::fromLatin1(field), ResultTable::Integer);
        for (const char *field : {"No", "Driver", "Engine"})
            table.addField(QString::fromLatin1(field), ResultTable::Text);
        // The time field bears the section's name, while the others bear its index from 0. Section
        // "S1" thus has "S1", "Delta0", "SR0" and "S0_Lap", and "S1_Lap" belongs to "S2".
        for (int i = 0; i < sections.size(); ++i) {
            const QString n = QString::number(i);
            table.addField(sections[i].Name, ResultTable::Integer);
            for (const QString &field :
                 QStringList{QStringLiteral("Delta") + n, QStringLiteral("SR") + n,
                             u'S' + n + QStringLiteral("_Lap"), u'S' + n + QStringLiteral("_ElapsedTime"),
                             u'S' + n + QStringLiteral("_TOD"), u'S' + n + QStringLiteral("_T05")})
                table.addField(field, ResultTable::LargeInt);
        }
        table.addIndex(QStringLiteral("Rank"), {{table.fieldIndex(u"Rank")}});
        table.setCurrentIndex(QStringLiteral("Rank"));
    }

    void set(int row, const char *field, std::optional<qint64> value)
    {
        const int column = table.fieldIndex(QString::fromLatin1(field));
        if (value)
            table.setInteger(row, column, *value);
        else
            table.setNull(row, column);
    }

    // Groups are matched to sections by position and must not outnumber them; sections without a
    // group keep their fields unwritten. The lap deltas are fixed at 500 and 1000, and a test that
    // needs others overwrites them with set() on the returned row.
    int addCar(const QString &number, int rank, std::optional<qint64> lapTime,
               std::vector<Section> groups = {})
    {
        const int row = table.appendRow();
        table.setInteger(row, table.fieldIndex(u"Rank"), rank);
        table.setText(row, table.fieldIndex(u"No"), number);
        table.setText(row, table.fieldIndex(u"Driver"), QString(QStringLiteral("Driver ") + number));
        table.setText(row, table.fieldIndex(u"Engine"), QStringLiteral("V8"));
        set(row, "LapTime", lapTime);
        set(row, "DeltaLap", 500);
        set(row, "DeltaFL2OL", 1000);
        for (size_t i = 0; i < groups.size(); ++i) {
            const QString n = QString::number(i);
            table.setValue(row, table.fieldIndex(sections[int(i)].Name),
                           groups[i].value ? QVariant(*groups[i].value) : QVariant());
            table.setValue(row, table.fieldIndex(QString(QStringLiteral("Delta") + n)),
                           groups[i].delta ? QVariant(*groups[i].delta) : QVariant());
            table.setValue(row, table.fieldIndex(QString(QStringLiteral("SR") + n)),
                           groups[i].rank ? QVariant(*groups[i].rank) : QVariant());
            // The same for every car: lap 4, 95 s elapsed and 13:00 as time of day.
            table.setInteger(row, table.fieldIndex(QString(u'S' + n + QStringLiteral("_Lap"))), 4);
            table.setInteger(row, table.fieldIndex(QString(u'S' + n + QStringLiteral("_ElapsedTime"))),
                             95000);
            table.setInteger(row, table.fieldIndex(QString(u'S' + n + QStringLiteral("_TOD"))), 46800000);
        }
        return row;
    }

    SplitGridFill fill() const
    {
        // The layout is made anew on each call, so changes to options or sections show in the next
        // fill without further steps.
        return SplitGridCells(table, SplitGridLayout::of(options, sections), units, reference);
    }

    DynArray<TSectionData> sections;
    ResultTable table{QStringLiteral("FastestSplits")};
    SplitGridOptions options;
    SplitGridUnits units;
    SplitGridReference reference;
};
