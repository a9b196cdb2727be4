#include "session/BlockVector.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Blocks = BlockVector<int, 4>;

std::vector<int> values(const Blocks &blocks)
{
    return {blocks.begin(), blocks.end()};
}

} // namespace

// Elements across block boundaries read and write by index and through iterators as in a vector: the
// standard algorithms sort, search and reverse them.
TEST(BlockVector, RunsTheStandardAlgorithmsAcrossBlocks)
{
    static_assert(std::random_access_iterator<Blocks::iterator>);
    static_assert(std::random_access_iterator<Blocks::const_iterator>);
    Blocks blocks(std::vector<int>{9, 3, 7, 1, 8, 2, 6, 4, 5, 0});
    EXPECT_EQ(blocks.size(), 10u);
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(values(blocks), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const Blocks &read = blocks;
    EXPECT_EQ(std::lower_bound(read.begin(), read.end(), 6) - read.begin(), 6);
    EXPECT_EQ(read.end() - read.begin(), 10);
    EXPECT_EQ(read.begin()[9], 9);
    EXPECT_EQ(*(read.end() - 1), 9);
    const std::vector<int> backwards(std::make_reverse_iterator(read.end()),
                                     std::make_reverse_iterator(read.begin()));
    EXPECT_EQ(backwards, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

// A copy owns elements of its own; a shorter vector drops its elements, so growing again gives default ones,
// and the elements it kept stay where they were.
TEST(BlockVector, CopiesAndShortensLikeAVector)
{
    BlockVector<QString, 4> texts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("d"), QStringLiteral("e")};
    BlockVector<QString, 4> copy = texts;
    copy[4] = QStringLiteral("E");
    EXPECT_EQ(texts[4], QStringLiteral("e"));
    EXPECT_EQ(copy.back(), QStringLiteral("E"));

    const QString *kept = &texts[1];
    texts.resize(2);
    texts.resize(9);
    EXPECT_EQ(&texts[1], kept);
    EXPECT_EQ(texts[1], QStringLiteral("b"));
    for (std::size_t i = 2; i < texts.size(); ++i)
        EXPECT_TRUE(texts[i].isNull()) << i;
    texts.resize(0);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(texts.begin(), texts.end());
}
