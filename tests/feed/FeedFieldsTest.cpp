/*
 * Checks how decimal texts of the feed become numbers or no value, first on single texts under a
 * point or comma separator, then by field index in a whole line.
 */
#include "feed/FeedFields.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

struct DecimalCase
{
    const char *text;
    QChar separator;
    std::optional<double> value;
};

TEST(FeedFields, ReadsDecimalsWithTheFeedsPointAndTheProgramsSeparator)
{
    const DecimalCase cases[] = {
        {"180.5", u',', 180.5}, // the feed's point under a comma locale
        {"180,5", u',', 180.5},
        {"180.5", u'.', 180.5},
        {"180,5", u'.', std::nullopt},
        {" -12.25 ", u'.', -12.25},
        {"+3", u'.', 3.0},
        {"1e3", u'.', 1000.0},
        {".5", u'.', 0.5},
        {"", u'.', std::nullopt},
        {"  ", u',', std::nullopt},
        {"1.2.3", u',', std::nullopt},
        {"12a", u'.', std::nullopt},
        {"+-3", u'.', std::nullopt},
        {"inf", u'.', std::nullopt},
        {"nan", u'.', std::nullopt},
        {"1e999", u'.', std::nullopt},
        {"0x10", u'.', std::nullopt},
    };
    for (const DecimalCase &c : cases) {
        FormatSettings::setDecimalSeparator(c.separator);
        EXPECT_EQ(FeedFields::decimalOf(c.text), c.value)
            << c.text << " with " << char(c.separator.unicode());
    }
    // The separator set in the loop outlives it, so it is put back here.
    FormatSettings::resetToSystem();

    // The literal is split because a hex escape takes in every hex digit that follows, so the 7
    // would become part of it. Three fields are sent, so index 3 has no value.
    const FeedFields fields("$P\xa6"
                            "7\xa6"
                            "2.5",
                            4);
    EXPECT_EQ(fields.decimal(2), 2.5);
    EXPECT_EQ(fields.decimal(3), std::nullopt);
}

} // namespace
