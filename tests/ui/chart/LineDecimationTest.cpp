#include "ui/chart/LineDecimation.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

struct Span
{
    double low = 0;
    double high = 0;
    bool operator==(const Span &) const = default;
};

// Per pixel column, the lowest and highest pixel the line's points reach in it.
std::map<int, Span> columnSpans(const QPolygonF &line)
{
    std::map<int, Span> spans;
    for (const QPointF &point : line) {
        const int column = int(std::floor(point.x()));
        const auto [at, added] = spans.try_emplace(column, Span{point.y(), point.y()});
        if (!added) {
            at->second.low = std::min(at->second.low, point.y());
            at->second.high = std::max(at->second.high, point.y());
        }
    }
    return spans;
}

QPolygonF pointsOf(const QPolygonF &line, const QList<int> &kept)
{
    QPolygonF drawn;
    for (int index : kept)
        drawn.append(line[index]);
    return drawn;
}

} // namespace

TEST(LineDecimationTest, EachColumnKeepsItsLowestAndHighestPointAndItsEnds)
{
    // A lap chart of 24 hours on 500 pixels: 40,000 points with spikes, and a line that turns back on x.
    QRandomGenerator random(143);
    QPolygonF dense;
    for (int i = 0; i < 40000; ++i)
        dense.append(QPointF(i * 500.0 / 40000.0, 200 + random.bounded(100.0) + (i % 997 == 0 ? 150 : 0)));
    QPolygonF backAndForth;
    for (int i = 0; i < 200; ++i)
        backAndForth.append(QPointF(10 + 5 * std::sin(i / 7.0), i));

    for (const QPolygonF &line : {dense, backAndForth}) {
        const QList<int> kept = DecimatedLine(line);
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(kept.first(), 0);
        EXPECT_EQ(kept.last(), line.size() - 1);
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
        EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()); // each point once
        EXPECT_EQ(columnSpans(pointsOf(line, kept)), columnSpans(line));
    }
    // Four points at most per column: the 500 columns of the dense line draw 2,000 at most.
    EXPECT_LE(DecimatedLine(dense).size(), 4 * 501);
}

TEST(LineDecimationTest, ALineOfAPointPerColumnOrLessKeepsEveryPoint)
{
    EXPECT_TRUE(DecimatedLine({}).isEmpty());
    const QPolygonF sparse{{0, 5}, {3, 1}, {7, 9}, {8.5, 2}};
    EXPECT_EQ(DecimatedLine(sparse), (QList<int>{0, 1, 2, 3}));
}
