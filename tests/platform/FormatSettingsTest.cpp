/*
 * Checks that the process-wide separators can be replaced and reset to the system's, and puts the
 * earlier ones back for the tests that follow.
 */
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

TEST(FormatSettings, SeparatorsCanBeSetAndRestored)
{
    const FormatSettings::Separators saved = FormatSettings::current();
    FormatSettings::set({QLatin1Char(','), QLatin1Char('.'), QLatin1Char(':')});
    EXPECT_EQ(FormatSettings::decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(FormatSettings::dateSeparator(), QLatin1Char('.'));
    FormatSettings::resetToSystem();
    // Compared with the locale, not a fixed character, because the system's separator differs
    // between machines.
    EXPECT_EQ(FormatSettings::decimalSeparator(), FormatSettings::fromSystemLocale().decimal);
    EXPECT_FALSE(FormatSettings::timeSeparator().isNull());
    FormatSettings::set(saved);
}
