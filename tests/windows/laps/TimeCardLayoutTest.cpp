/*
 * Checks how a time card keeps its columns, place and font: what a save writes, when a load falls
 * back to one column per field, and which defaults stand in for missing settings. The tests drive
 * one card on a main window that is not shown. They add fields to its table through giveFields,
 * save or load, and compare the grid's columns with those expected. The sets made by columns()
 * differ in size from the table's, so a reset can be told from a column file that was taken.
 */
#include "common/DataFolder.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/widgets/DataGridView.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class TimeCardLayoutTest : public ::testing::Test
{
protected:
    // The card's table with `fields` fields, shown in every column.
    void giveFields(int fields)
    {
        // Nothing is removed here and the numbering starts at F0 again, so a second call widens
        // the same table: 2 fields, then 1 more, make 3.
        for (int field = 0; field < fields; ++field)
            card.TimeCardTable().addField(QStringLiteral("F%1").arg(field), ResultTable::Float);
        card.tableModel().refresh();
        card.ResetColumns();
    }
    QStringList shownFields() const
    {
        QStringList fields;
        for (const DataGridColumn &column : card.dataView()->columns())
            fields.append(column.field);
        return fields;
    }
    static DataGridColumns columns(int count)
    {
        DataGridColumns set;
        for (int column = 0; column < count; ++column)
            set.append({QStringLiteral("F%1").arg(column), QStringLiteral("Title %1").arg(column), 30, true});
        return set;
    }

    // Members are built in this order and destroyed in reverse: the folder and the scripted
    // dialogs are in place before the main window, and the card, which takes the main window, goes
    // before it.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmTimeCard card{main};
};

} // namespace

TEST_F(TimeCardLayoutTest, TheStartInstanceShowsItsEmptyTableThroughItsColumns)
{
    EXPECT_EQ(card.Tag, -1);
    EXPECT_EQ(card.dataView()->dataSet(), &card.tableModel());
    giveFields(3);
    EXPECT_EQ(shownFields(), (QStringList{"F0", "F1", "F2"}));
}

TEST_F(TimeCardLayoutTest, SaveLayoutWritesTheColumnFileOnlyAboveTwoColumnsAndNeverForATemplate)
{
    giveFields(2);
    card.item(QStringLiteral("Savelayout1"))->trigger();
    const IniFile settings(SettingsFileBase + QStringLiteral(".ini"));
    EXPECT_TRUE(settings.valueExists(QStringLiteral("frmTimeCard"), QStringLiteral("Docked")));
    EXPECT_TRUE(settings.valueExists(QStringLiteral("F6"), QStringLiteral("Font")));
    EXPECT_FALSE(QFile::exists(TfrmTimeCard::columnFile()));

    giveFields(1); // three fields now
    // Three columns are enough for the file, so its absence below is due to the template alone;
    // saveLayout with the same columns then writes it.
    IniFile layoutTemplate(folder.path() + QStringLiteral("/_RaceRoad.ini"), IniFile::Mode::InMemory);
    card.SaveSettings(layoutTemplate, card.key());
    EXPECT_FALSE(QFile::exists(TfrmTimeCard::columnFile()));

    card.saveLayout();
    EXPECT_EQ(ReadDataGridColumns(TfrmTimeCard::columnFile()), card.dataView()->columns());
}

TEST_F(TimeCardLayoutTest, LoadLayoutKeepsSixColumnsAndResetsFewerOrABrokenFileQuietly)
{
    giveFields(8);
    const struct
    {
        QByteArray file; // empty: the columns of the count below
        int columns;
        int shown;
    } cases[] = {{{}, 6, 6}, {{}, 5, 8}, {"not a column file", 0, 8}};
    for (const auto &c : cases) {
        if (c.file.isEmpty())
            ASSERT_TRUE(SaveDataGridColumns(columns(c.columns), TfrmTimeCard::columnFile()));
        else
            WriteFileBytes(TfrmTimeCard::columnFile(), c.file);
        // Two columns match no expected count, so 6 or 8 afterwards can only come from this load
        // and not from the case before.
        card.dataView()->setColumns(columns(2));
        card.item(QStringLiteral("LoadLayout1"))->trigger();
        EXPECT_EQ(card.dataView()->columns().size(), c.shown) << c.columns;
    }
    EXPECT_TRUE(dialogs.questions().isEmpty());
    EXPECT_EQ(shownFields().first(), QStringLiteral("F0"));
}

TEST_F(TimeCardLayoutTest, ACardsPlaceAndFontComeFromTheSharedSectionWithTheirDefaults)
{
    giveFields(2);
    IniFile settings(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    card.LoadSettings(settings, card.key());
    EXPECT_EQ(card.floatingRect(), QRect(0, 0, 640, 480));

    // Top and Height stay unset on purpose: the rectangle must mix stored and default values,
    // giving 30, 0, 500, 480.
    settings.writeInteger(QStringLiteral("F6"), QStringLiteral("Left"), 30);
    settings.writeInteger(QStringLiteral("F6"), QStringLiteral("Width"), 500);
    settings.writeInteger(QStringLiteral("F6"), QStringLiteral("FontSize"), 12);
    settings.writeString(QStringLiteral("F6"), QStringLiteral("Font"), QStringLiteral("Serif"));
    settings.writeInteger(QStringLiteral("F6"), QStringLiteral("FontColor"), 0x0000FF);
    card.dataView()->setColumns(columns(1));
    card.LoadSettings(settings, card.key());
    EXPECT_EQ(card.floatingRect(), QRect(30, 0, 500, 480));
    EXPECT_EQ(card.dataView()->font().pointSize(), 12);
    EXPECT_EQ(card.fontColor(), 0x0000FF);
    // A load ends by resetting the columns.
    EXPECT_EQ(shownFields(), (QStringList{"F0", "F1"}));
}
