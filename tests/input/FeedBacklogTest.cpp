#include "input/FeedBacklog.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QByteArray line(int i)
{
    // Bare CRs and LFs stay inside a line: only CR LF ends it.
    return QByteArray("$L\xA6") + QByteArray::number(i) + "\r\xA6\n" + QByteArray(i % 50, 'x') + "\r\n";
}

QList<QByteArray> drain(FeedBacklog &backlog)
{
    QList<QByteArray> lines;
    while (!backlog.isEmpty()) {
        lines.append(backlog.front());
        backlog.pop();
    }
    return lines;
}

} // namespace

// Lines beyond the memory limit wait in the file and come back whole and in order, also while new lines
// keep arriving between the reads; memory never holds much more than its limit.
TEST(FeedBacklogTest, LinesPastTheMemoryLimitWaitInAFileAndComeBackInOrder)
{
    FeedBacklog backlog(1000);
    QList<QByteArray> sent;
    QList<QByteArray> taken;
    qsizetype mostInMemory = 0;
    int next = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 30; ++i) {
            sent.append(line(next++));
            EXPECT_TRUE(backlog.append(sent.last()));
            mostInMemory = std::max(mostInMemory, backlog.memorySize());
        }
        for (int i = 0; i < 20 && !backlog.isEmpty(); ++i) {
            taken.append(backlog.front());
            backlog.pop();
        }
    }
    taken += drain(backlog);
    EXPECT_EQ(taken, sent);
    EXPECT_LE(mostInMemory, 1000);
    EXPECT_TRUE(backlog.isEmpty());
    EXPECT_EQ(backlog.memorySize(), 0);
}
