/*
 * Checks that announcements are listed newest first, that posts from another thread are delivered
 * later by the receiving thread's event loop, and when a highlight runs out. The first two tests
 * read the list back through texts(); the last passes fixed times, so it does not depend on the
 * clock.
 */
#include "platform/Announcements.h"

#include "support/WaitUntil.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(Announcements, TheLaterPostIsRowZero)
{
    Announcements announcements;
    QStringList seen;
    QObject::connect(&announcements, &Announcements::announced,
                     [&seen](const QString &text) { seen << text; });
    announcements.post(QStringLiteral("Pits are open"));
    announcements.post(QStringLiteral("Pits are open"));
    announcements.post(QStringLiteral("Green flag"));
    EXPECT_EQ(announcements.texts(), (QStringList{"Green flag", "Pits are open", "Pits are open"}));
    EXPECT_EQ(seen.size(), 3);
    EXPECT_LE(announcements.lastAnnouncementTime().msecsTo(QDateTime::currentDateTime()), 1000);
}

TEST(Announcements, PostsFromAnotherThreadArriveInOrderWithoutBlockingIt)
{
    Announcements announcements;
    constexpr int Count = 1000;
    // The GUI thread does not run its events while the worker posts: a blocking post would never return.
    QThread *worker = QThread::create([&announcements] {
        for (int i = 0; i < Count; ++i)
            announcements.post(QString::number(i));
    });
    worker->start();
    // The wait succeeds only if all 1000 posts returned while this thread ran no events. The list
    // must still be empty afterwards.
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    EXPECT_TRUE(announcements.texts().isEmpty());

    waitUntil([&] { return announcements.texts().size() >= Count; }, 5000);
    const QStringList texts = announcements.texts();
    ASSERT_EQ(texts.size(), Count);
    // Newest first reverses the posting order: row 0 holds "999" and row 999 holds "0".
    for (int i = 0; i < Count; ++i)
        ASSERT_EQ(texts[i], QString::number(Count - 1 - i));
}

TEST(Announcements, TheHighlightLastsThreeWholeSeconds)
{
    const QDateTime posted(QDate(2026, 5, 24), QTime(14, 0, 0));
    const struct
    {
        // The limit itself counts as expired: 2999 ms is still highlighted, 3000 ms is not.
        int ms;
        bool expired;
    } cases[] = {{0, false}, {2999, false}, {3000, true}, {60000, true}};
    for (const auto &c : cases)
        EXPECT_EQ(AnnouncementHighlightExpired(posted, posted.addMSecs(c.ms)), c.expired) << c.ms;
}

} // namespace
