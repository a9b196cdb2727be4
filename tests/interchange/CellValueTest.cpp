#include "interchange/CellValue.h"

#include "interchange/CellRange.h"
#include "interchange/SpreadsheetError.h"

#include <gtest/gtest.h>

namespace {

TEST(CellValueTest, TellsFormulasAndLiteralTexts)
{
    struct Case
    {
        CellValue value;
        bool formula;
        bool literal;
        QString entered;
        QString described;
    };
    const Case cases[] = {
        {QStringLiteral("=D5-D$2"), true, false, QStringLiteral("=D5-D$2"),
         QStringLiteral("text \"=D5-D$2\"")},
        {QStringLiteral("'07"), false, true, QStringLiteral("07"), QStringLiteral("text \"'07\"")},
        {QStringLiteral("83.456"), false, false, QStringLiteral("83.456"), QStringLiteral("text \"83.456\"")},
        {qint32(-3), false, false, QString(), QStringLiteral("integer -3")},
        {95.123, false, false, QString(), QStringLiteral("double 95.123")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.described.toStdString());
        EXPECT_EQ(c.value.isFormula(), c.formula);
        EXPECT_EQ(c.value.isLiteralText(), c.literal);
        EXPECT_EQ(c.value.enteredText(), c.entered);
        EXPECT_EQ(c.value.describe(), c.described);
    }
    EXPECT_EQ(CellValue(qint32(3)).number(), 3.0);
}

TEST(CellRangeTest, TakesItsCornersInAnyOrder)
{
    const CellRange range(4, 3, 2, 2);
    EXPECT_EQ(range, CellRange(2, 2, 4, 3));
    EXPECT_EQ(range.name(), QStringLiteral("B2:C4"));
    EXPECT_TRUE(range.contains(3, 3));
    EXPECT_FALSE(range.contains(5, 3));
    EXPECT_EQ(CellRange(1, 27).name(), QStringLiteral("AA1"));
    EXPECT_EQ(CellName(12, 0), QStringLiteral("?12"));
    EXPECT_THROW(CheckCellRange(CellRange(0, 1, 3, 3)), SpreadsheetError);
    EXPECT_NO_THROW(CheckCellPosition(1, 1));
}

} // namespace
