#include "input/TransferRate.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// A transfer keeps going while every window moves a useful amount; the few bytes a socket buffer takes now
// and then, which kept a slot for as long as they came, are no progress (issue 145).
TEST(TransferRateTest, Issue145ATrickleStallsAsSilenceDoes)
{
    constexpr qint64 window = 30000;
    constexpr qint64 total = 7 << 20;
    const struct
    {
        const char *name;
        std::function<qint64(qint64 ms)> moved; // bytes moved by then
        qint64 stallsAt;                        // the second it stalls; -1: never, or done first
    } cases[] = {
        {"steady 2 KiB/s", [](qint64 ms) { return ms * 2048 / 1000; }, -1},
        {"4 MB at once, then silence", [](qint64) { return qint64(4 << 20); }, 30},
        {"4 MB at once, then 100 bytes every 5 s",
         [](qint64 ms) { return qint64(4 << 20) + ms / 5000 * 100; }, 30},
        {"nothing at all", [](qint64) { return qint64(0); }, 30},
        {"600 B/s", [](qint64 ms) { return ms * 600 / 1000; }, 30},
        // Less than a window's worth is left: it has to come whole within a window.
        {"the last kilobyte in time", [](qint64 ms) { return ms < 25000 ? total - 1000 : total; }, -1},
        {"the last kilobyte trickled", [](qint64 ms) { return total - 1000 + ms / 5000 * 100; }, 30},
    };
    for (const auto &c : cases) {
        TransferRate rate(UsefulBytesPerSecond, window);
        rate.start(total, 0);
        qint64 stalledAt = -1;
        for (qint64 ms = 250; ms <= 120000 && stalledAt < 0; ms += 250) {
            const qint64 moved = std::min(c.moved(ms), total);
            if (moved == total)
                break; // done: nobody asks any more
            if (rate.stalled(moved, ms))
                stalledAt = ms / 1000;
        }
        EXPECT_EQ(stalledAt, c.stallsAt) << c.name;
    }
}
