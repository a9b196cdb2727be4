#include "common/DateTimeValue.h"

#include <QDateTime>
#include <gtest/gtest.h>

// The clock's value is that of the current local date-time, read before and after it (the zone's offset
// is looked up once and then reused).
TEST(DateTimeValue, NowIsTheLocalClock)
{
    EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(1970, 1, 1), QTime(0, 0))), 25569.0);
    for (int reading = 0; reading < 3; ++reading) {
        const double before = ToDateTimeValue(QDateTime::currentDateTime());
        const double now = NowDateTimeValue();
        const double after = ToDateTimeValue(QDateTime::currentDateTime());
        const double ms = 1.0 / 86400000.0;
        EXPECT_GE(now, before - ms / 2);
        EXPECT_LE(now, after + ms / 2);
    }
}
