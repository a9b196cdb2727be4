/*
 * Checks how sheet-name boxes are refilled from a workbook and which popup items go with the
 * active control. The fixture connects the in-memory backend and opens a two-sheet workbook. Its
 * boxes all start with the stale item "Old", so a list that was refilled can be told from one that
 * was left alone.
 */
#include "interchange/LapTimesPopupItems.h"
#include "interchange/PopulateWorkSheets.h"
#include "support/FakeSpreadsheetBackend.h"

#include <gtest/gtest.h>

namespace {

class SheetListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Live.xlsx"),
                                    {QStringLiteral("Laps"), QStringLiteral("Summary")});
    }

    FakeSpreadsheetBackend fake;
    SpreadsheetBackend::Workbook book;
    SheetBox master{{QStringLiteral("Old")}, QStringLiteral("Summary")};
    // "Select" names no sheet of the workbook, so its survival shows that the text need not match
    // an item.
    SheetBox select{{QStringLiteral("Old")}, QStringLiteral("Select")};
    // Differs from the sheet "Laps" in case alone: a refill must not swap it for the item's
    // spelling.
    SheetBox other{{QStringLiteral("Old")}, QStringLiteral("laps")};
};

TEST_F(SheetListsTest, EveryBoxOfTheSideListsTheSheetsInWorkbookOrderAndKeepsItsText)
{
    PopulateWorkSheets(fake, book, master, {&select, &other});
    const QStringList sheets = {QStringLiteral("Laps"), QStringLiteral("Summary")};
    for (const SheetBox *box : {&master, &select, &other})
        EXPECT_EQ(box->items, sheets);
    EXPECT_EQ(master.text, QStringLiteral("Summary"));
    EXPECT_EQ(select.text, QStringLiteral("Select"));
    EXPECT_EQ(other.text, QStringLiteral("laps"));
}

TEST_F(SheetListsTest, AFailureWhileReadingTheNamesKeepsWhatWasRead)
{
    fake.failCall(4); // sheetCount, sheet 1, its name, then sheet 2
    EXPECT_THROW(PopulateWorkSheets(fake, book, master, {&select, &other}), SpreadsheetError);
    // The master box fills name by name and has lost its text by the time the call fails, while
    // the other boxes have not been touched yet.
    EXPECT_EQ(master.items, QStringList{QStringLiteral("Laps")});
    EXPECT_TRUE(master.text.isEmpty());
    EXPECT_EQ(select.items, QStringList{QStringLiteral("Old")});
    EXPECT_EQ(other.items, QStringList{QStringLiteral("Old")});
}

TEST(LapTimesPopupItemsTest, CarRowItemsShowOnlyForARowsCheckBox)
{
    using Active = LapTimesPopupItems::ActiveControl;
    for (const auto &[active, shown] :
         {std::pair{Active::CheckBox, true}, std::pair{Active::Other, false} /* a row's sheet box */,
          std::pair{Active::None, false}}) {
        const LapTimesPopupItems items = LapTimesPopupItems::forActive(active);
        EXPECT_EQ(items.deleteCar, shown);
        EXPECT_EQ(items.editCarNumber, shown);
    }
}

} // namespace
