/*
 * Sends `$M` lines to the dispatcher and checks the result kind, the status text built from time
 * and message, and the session values some texts change. The letter after `$M` and the category
 * decide whether a message is an announcement. Texts about the pits or manufacturer points also
 * update the session.
 */
#include "SessionFeedFixture.h"

namespace {

using Kind = FeedResult::Kind;

class TextMessage : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        // The clock text that the `N` message shows in brackets.
        session.TimeOfDayText = QStringLiteral("14:05:30");
    }
};

TEST_F(TextMessage, NotesAndAnnouncements)
{
    // 0x12C0 s after 1970 is 1:20:00 (no zone conversion).
    const struct
    {
        const char *line;
        Kind kind;
        const char *status;
    } cases[] = {
        {"$M|R|1|R1|12C0||I|Car 7 to the pits", Kind::Announcement, "1:20:00 - Car 7 to the pits"},
        {"$M|R|1|R1|12C0||X|Car 7 to the pits", Kind::Nothing, "1:20:00 - Car 7 to the pits"},
        {"$M|N|1|R1|zz||X|Debris turn 3", Kind::Announcement, "[14:05:30] - Debris turn 3"},
        {"$M|R|1|R1|zz||T|", Kind::Announcement, "0:00:00 - T"}, // no text: the category is the text
    };
    for (const auto &c : cases) {
        EXPECT_EQ(process(feed(c.line)).kind(), c.kind) << c.line;
        EXPECT_EQ(crossingStatusText, c.status) << c.line;
    }

    // Pit texts are matched without regard to case.
    process(feed("$M|N|1|R1|0||X|Pits are open"));
    EXPECT_EQ(session.PitStatus, u'O');
    process(feed("$M|U|1|R1|0||X|PITS ARE CLOSED"));
    EXPECT_EQ(session.PitStatus, u'C');
}

TEST_F(TextMessage, DecimalTimeFromProtocol153)
{
    gear.FeedVersionText = "1.5.3";
    // 4800 read as decimal is 1:20:00; read as hexadecimal it would be 5:07:12.
    process(feed("$M|R|1|R1|4800||P|Penalty"));
    EXPECT_EQ(crossingStatusText, "1:20:00 - Penalty");
}

TEST_F(TextMessage, ManufacturerPointsEndThePass)
{
    const FeedResult result = process(feed("$M|N|1|R1|0||X|Manufacturer Points: Chevy 120, Honda 98"));
    EXPECT_EQ(result.code(), -1);
    EXPECT_TRUE(result.error().isEmpty());
    ASSERT_EQ(session.Values.size(), 2);
    EXPECT_EQ(session.Values[0].Name, "Chevy");
    EXPECT_EQ(session.Values[0].Value.toString(), "120");
    // Honda is updated in place, so the list keeps two entries.
    process(feed("$M|N|2|R1|0||X|Manufacturer Points: Honda 101"));
    ASSERT_EQ(session.Values.size(), 2);
    EXPECT_EQ(session.Values[1].Value.toString(), "101");
}

} // namespace
