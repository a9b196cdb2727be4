/*
 * Checks that the field table lists the codes in a fixed order and that one car's computed row
 * values can be stored in it without overflow or division by zero.
 */
#include "ScoreboardFixture.h"

#include <limits>

TEST_F(ScoreboardTest, TableHasTheCatalogueInOrder)
{
    EXPECT_EQ(m_table.fieldCount(), 96);
    EXPECT_EQ(ScoreboardFieldCodes().first(), u"IDX");
    EXPECT_EQ(ScoreboardFieldCodes().last(), u"RegenActive");
    EXPECT_EQ(m_table.indexOf(u"QRank") >= 0, true);
}

TEST_F(ScoreboardTest, ValuesBeyondTheFieldsRangeSaturateAndZeroDivisorsGiveZero)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 1);
    // 2^40 does not fit in 32 bits, so the table must hold 2147483647.
    car.LapTime = qint64(1) << 40;
    car.QLaps = 3;
    car.QTime = 0;
    const ScoreboardValues values = ScoreboardRowValues(m_pass, 0);
    const int row = m_table.appendRow();
    // A value's position is also its field index; unset values are skipped.
    for (qsizetype field = 0; field < qsizetype(values.size()); ++field)
        if (values[field])
            m_table.setValue(row, int(field), *values[field]);
    EXPECT_EQ(m_table.integer(row, field("LapTime")), std::numeric_limits<qint32>::max());
    EXPECT_EQ(m_table.number(row, field("QSpeed")), 0.0);
    EXPECT_EQ(m_table.integer(row, field("QLTime")), 0);
    EXPECT_EQ(m_table.integer(row, field("ElapsedTime")), car.ElapsedTime);
}
