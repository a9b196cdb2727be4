#include "ScoreboardFixture.h"

TEST_F(ScoreboardTest, TableHasTheCatalogueInOrder)
{
    EXPECT_EQ(m_table.fieldCount(), 96);
    EXPECT_EQ(ScoreboardFieldCodes().first(), u"IDX");
    EXPECT_EQ(ScoreboardFieldCodes().last(), u"RegenActive");
    EXPECT_EQ(m_table.indexOf(u"QRank") >= 0, true);
}
