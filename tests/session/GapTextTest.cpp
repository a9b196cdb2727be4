/*
 * Compares GapText with FormatFixed over a grid of tick counts, time bases, precisions and
 * decimals, then pins one literal text. The time base and the decimal separator are global state,
 * so both are saved first and put back at the end.
 */
#include "session/GapText.h"

#include "common/FormatFixed.h"
#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"

#include <QList>
#include <gtest/gtest.h>
#include <limits>

// Gap texts of whole ticks skip double formatting where they can; every text must stay the one the seconds
// as a double give, at every time base.
TEST(GapTextTest, TextsEqualTheSecondsFormattedAsADouble)
{
    const FormatSettings::Separators saved = FormatSettings::current();
    const int32_t savedTicks = LiveSessionInfo.TicksPerMs;
    FormatSettings::setDecimalSeparator(QLatin1Char(','));
    // At one tick per millisecond 999999499 and 999999500 lie on either side of the half where
    // whole seconds round up to seven digits. The smallest 64-bit value has no positive
    // counterpart, so it cannot simply be negated.
    QList<qint64> gaps = {0, 999999499, 999999500, 999999999, 1000000000, 9999999999, -999999500,
                          std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    // The added 5 and 50 ticks are exact halves at two and at one decimal when a tick is a
    // millisecond.
    for (qint64 ticks = -30000; ticks <= 30000; ticks += 7)
        gaps << ticks << ticks * 1000 + 5 << ticks * 100 + 50;
    for (int32_t ticksPerMs : {1, 10, 3})
        for (int precision : {6, 7})
            for (int decimals : {0, 1, 2, 3, 4})
                for (qint64 ticks : gaps) {
                    LiveSessionInfo.TicksPerMs = ticksPerMs;
                    ASSERT_EQ(GapText(ticks, precision, decimals),
                              FormatFixed(double(ticks) / 1000 / ticksPerMs, precision, decimals))
                        << ticks << " " << ticksPerMs << " " << precision << " " << decimals;
                }
    LiveSessionInfo.TicksPerMs = 1;
    EXPECT_EQ(GapText(83457, 6, 3), QStringLiteral("83,457"));
    LiveSessionInfo.TicksPerMs = savedTicks;
    FormatSettings::set(saved);
}
