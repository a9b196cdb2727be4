/*
 * Feeds single `$A`, `$I` and `$N` lines through the decoder and checks the model, the status line
 * and the lap log they leave behind. An announcement's number is its index in AnnouncementList,
 * and its text can also set the pit lane state or, after "TEMP:", the weather values. The lap
 * tests start from one logged row and check which messages may mark it as invalidated. Messages
 * within a test build on each other, so their order matters.
 */
#include "SessionFeedFixture.h"
#include "common/DateTimeValue.h"
#include "session/LapEdits.h"

namespace {

// 2024-03-09 14:05:30 UTC.
constexpr double ClockDateTime = 1709993130 / 86400.0 + 25569.0;

// The time field is fixed: hex 65EC6CAA is 1709993130 seconds, the moment ClockDateTime holds as
// days. Only the mode, number, action and text vary.
QByteArray announcement(const char *mode, const char *number, const char *text, const char *action = "")
{
    return feed("$A|") + mode + feed("|1|R1|") + number + feed("|") + action + feed("|RC|65EC6CAA|") + text;
}

using AnnouncementMessages = SessionFeedTest;

TEST_F(AnnouncementMessages, HandCheckedAnnouncementGrowsTheList)
{
    // Number 5 on an empty list makes six entries, 0 to 5, since the number is used as the index.
    EXPECT_EQ(process(announcement("N", "5", "PITS ARE CLOSED")).code(), 5);
    ASSERT_EQ(AnnouncementList.size(), 6);
    EXPECT_EQ(AnnouncementList[5].Text, "PITS ARE CLOSED");
    EXPECT_EQ(AnnouncementList[5].Info, "RC");
    EXPECT_DOUBLE_EQ(AnnouncementList[5].Time, ClockDateTime);
    EXPECT_EQ(crossingStatusText, "[5]14:05:30-> PITS ARE CLOSED");
    EXPECT_EQ(session.PitStatus, u'C');
}

TEST_F(AnnouncementMessages, PitLaneState)
{
    const struct
    {
        const char *mode;
        const char *text;
        QChar state;
    } cases[] = {
        {"N", "pits are open", u'O'},
        {"U", "Pits are closed", u'C'},
        {"R", "PITS ARE CLOSED", u'X'}, // a repeated message leaves the state alone
        {"N", "PIT LANE SPEED 60", u'X'},
    };
    for (const auto &c : cases) {
        // X is neither open nor closed, so a message that leaves the state alone can be told from
        // one that sets it.
        session.PitStatus = u'X';
        process(announcement(c.mode, "1", c.text));
        EXPECT_EQ(session.PitStatus, c.state) << c.mode << " " << c.text;
        EXPECT_EQ(AnnouncementList[1].Text, c.text);
    }
}

TEST_F(AnnouncementMessages, RepeatClearsTheStatusLineAndDeleteEmptiesTheEntry)
{
    process(announcement("N", "0", "DEBRIS T3"));
    // The same number and text again, although still sent with mode N, counts as a repeat and
    // blanks the status line.
    process(announcement("N", "0", "DEBRIS T3"));
    EXPECT_TRUE(crossingStatusText.isEmpty());
    process(announcement("N", "0", "DEBRIS T3", "D"));
    EXPECT_TRUE(AnnouncementList[0].Text.isEmpty());
    EXPECT_EQ(crossingStatusText, "[0]14:05:30-> DELETE DEBRIS T3");
}

TEST_F(AnnouncementMessages, Issue8MalformedNumberChangesNoEntry)
{
    // The number sizes the list, so 7FFFFFFF must be refused before the list grows. The message
    // code is still 5.
    for (const char *number : {"", "x1", "FFFFFFFF", "7FFFFFFF"}) {
        EXPECT_EQ(process(announcement("N", number, "TEXT")).code(), 5) << number;
        EXPECT_TRUE(AnnouncementList.isEmpty()) << number;
    }
}

TEST_F(AnnouncementMessages, WeatherFromTemperatureText)
{
    process(announcement("N", "2", "TEMP: 72.5, 98, 14:30, 45, 29.92, 12 NNW, 55.1, 80"));
    EXPECT_DOUBLE_EQ(session.AmbTemp, 72.5);
    EXPECT_DOUBLE_EQ(session.TrackTemp, 98.0);
    // 14:30 becomes a fraction of a day, 14.5 / 24, added to today's date.
    EXPECT_DOUBLE_EQ(session.WeatherValue2, TodayDateTimeValue() + 14.5 / 24.0);
    EXPECT_DOUBLE_EQ(session.Humidity, 0.45);
    EXPECT_DOUBLE_EQ(session.Pressure, 29.92);
    EXPECT_DOUBLE_EQ(session.WindSpeed, 12.0);
    EXPECT_EQ(session.WindDirection, "NNW");
    EXPECT_DOUBLE_EQ(session.DewPoint, 55.1);
    EXPECT_DOUBLE_EQ(session.HeatIndex, 80.0);

    session.AmbTemp = 60.0; // changed meanwhile by the weather message
    // An unchanged text in the same entry is not read again; otherwise AmbTemp would return to
    // 72.5.
    process(announcement("N", "2", "TEMP: 72.5, 98, 14:30, 45, 29.92, 12 NNW, 55.1, 80"));
    EXPECT_DOUBLE_EQ(session.AmbTemp, 60.0);

    process(announcement("N", "3", "TEMP:70,,,0.45,bad,9 N"));
    EXPECT_DOUBLE_EQ(session.AmbTemp, 70.0);
    EXPECT_DOUBLE_EQ(session.TrackTemp, 98.0); // empty items are skipped
    EXPECT_DOUBLE_EQ(session.Humidity, 0.45);
    EXPECT_DOUBLE_EQ(session.WindSpeed, 12.0); // reading ended at the malformed pressure

    session.Humidity = 45.0; // held as the weather message gave it: only a value of this text is divided
    // The blank fourth item leaves Humidity as it was; dividing the held value would give 0.45.
    process(announcement("N", "4", "TEMP: 71, 97, 14:35, , 29.9"));
    EXPECT_DOUBLE_EQ(session.Humidity, 45.0);
}

// Holds one logged lap of car 7; the messages carry its transponder and elapsed time in hex,
// 5B8D80 being 6000000.
class InvalidLapMessage : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        m_db->table(u"SessionLog")
            .insert({{"SessionCode", "R1"},
                     {"Number", "7"},
                     {"TransponderID", 0x1234},
                     {"ElapsedTime", 0x5B8D80},
                     {"Status", "Active"}});
    }
    QString status() { return rows(u"SessionLog").at(0).value(u"Status").toString(); }
};

TEST_F(InvalidLapMessage, OnlyANewMessageInvalidatesItsLap)
{
    EXPECT_EQ(process(feed("$I|U|1|R1|7|1234|5B8D80")).code(), 0);
    EXPECT_EQ(status(), "Active");
    process(feed("$I|N|1|R1|7|1234|5B8D81")); // another lap
    EXPECT_EQ(status(), "Active");
    process(feed("$I|N|1|R1|7|zz|5B8D80"));
    EXPECT_EQ(status(), "Active");
    WriteToDatabase = false;
    process(feed("$I|N|1|R1|7|1234|5B8D80"));
    EXPECT_EQ(status(), "Active");
    WriteToDatabase = true;
    // None of the four messages above touched the row, so the flag must still be unset here.
    EXPECT_FALSE(LapsEdited);
    EXPECT_EQ(process(feed("$I|N|1|R1|7|1234|5B8D80")).code(), 0);
    EXPECT_EQ(status(), "Invalidated");
    EXPECT_TRUE(LapsEdited); // time cards that read the lap log write the lap again
}

TEST_F(InvalidLapMessage, Issue8KeyTextIsAValueNotSql)
{
    // Spliced into the query text, the OR would match the logged row; compared as a value, this
    // number matches none.
    process(feed("$I|N|1|R1|7' OR '1'='1|1234|5B8D80"));
    EXPECT_EQ(status(), "Active");
}

TEST_F(AnnouncementMessages, NewLeaderIsAccepted)
{
    EXPECT_EQ(process(feed("$N|N|1|R1|7|1|2|3|4")).code(), 0);
    EXPECT_EQ(crossingStatusText, ">");
}

} // namespace
