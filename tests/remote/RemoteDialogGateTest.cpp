/*
 * Checks the limits on passing dialogs: one pass per open handle, a burst refilled over time, and
 * a cap on how many are open. Time is handed in as milliseconds, so no test has to wait.
 */
#include "remote/RemoteDialogGate.h"

#include <gtest/gtest.h>

TEST(RemoteDialogGateTest, ADialogPassesOnceWhileOpenAndItsClosingOnlyAfterIt_Issue142)
{
    RemoteDialogGate gate;
    EXPECT_TRUE(gate.open(7, 0));
    EXPECT_FALSE(gate.open(7, 60000));
    EXPECT_FALSE(gate.close(8));
    EXPECT_TRUE(gate.close(7));
    EXPECT_FALSE(gate.close(7));
    EXPECT_TRUE(gate.open(7, 60000));
}

TEST(RemoteDialogGateTest, AFloodPassesABurstThenAsFastAsTheRateAndNeverTooManyAtOnce_Issue142)
{
    RemoteDialogGate gate;
    int passed = 0;
    qint64 handle = 0;
    // A thousand dialogs opened and closed at the same moment.
    for (int i = 0; i < 1000; ++i) {
        if (gate.open(++handle, 0)) {
            ++passed;
            // Closed at once, so the cap on open dialogs cannot be what stops the loop.
            gate.close(handle);
        }
    }
    EXPECT_EQ(passed, RemoteDialogGate::Burst);
    // The burst was used up at time 0, so the next pass comes due at exactly `RefillMs`.
    EXPECT_FALSE(gate.open(++handle, RemoteDialogGate::RefillMs - 1));
    EXPECT_TRUE(gate.open(++handle, RemoteDialogGate::RefillMs));
    gate.close(handle);

    // Time enough for any number, but only so many may be open.
    const qint64 firstOpen = handle + 1;
    int open = 0;
    for (int i = 0; i < 100; ++i)
        open += gate.open(++handle, 3600000 + i * 60000);
    EXPECT_EQ(open, RemoteDialogGate::MaxOpen);
    // Closing one frees a place under the cap, and the next handle passes again.
    EXPECT_TRUE(gate.close(firstOpen));
    EXPECT_TRUE(gate.open(++handle, 9000000));
}
