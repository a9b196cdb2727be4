/*
 * Sends `$R` lines through the decoder and checks what they leave in the session and in the
 * SessionInfo table. After the `N` a line carries the run id in hex, session code, event, its
 * short name, run name, run type and start time. The session keeps its values between lines, so a
 * test with several lines builds on the earlier ones or sets the values back first.
 */
#include "SessionFeedFixture.h"

namespace {

using RunInformationMessage = SessionFeedTest;

TEST_F(RunInformationMessage, HandCheckedRun)
{
    EXPECT_EQ(process(feed("$R|N|1F|R2.L|Grand Prix of Harlow|GPH|  Race 2  |R|65EC6CAA")).code(), 0);
    EXPECT_EQ(session.RunId, 0x1F);
    EXPECT_EQ(session.SessionCode, "R2.L");
    EXPECT_EQ(session.Series, "Kolbryn");
    EXPECT_EQ(session.RunNr, 2);
    EXPECT_EQ(session.EventName, "Grand Prix of Harlow");
    EXPECT_EQ(session.EventShortName, "GPH");
    EXPECT_EQ(session.RunName, "Race 2");
    EXPECT_EQ(session.RunType, "R");
    // A space, the run name and the session number joined: "Race 2" with number 2.
    EXPECT_EQ(session.Venue, " Race 2 2"); // the run title
    const QList<DbRow> info = rows(u"SessionInfo");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].value(u"SessionCode"), "R2.L");
    EXPECT_EQ(info[0].value(u"EventName"), "Grand Prix of Harlow");
    EXPECT_EQ(info[0].value(u"EventShortName"), "GPH");
    EXPECT_EQ(info[0].value(u"RunName"), "Race 2");
    EXPECT_EQ(info[0].value(u"RunType"), "R");
    // 0x65EC6CAA is 1709993130 seconds since 1970, stored as days counted from 30 December 1899.
    EXPECT_DOUBLE_EQ(info[0].value(u"StartDateTime").toDouble(), 1709993130 / 86400.0 + 25569.0);
}

// The letter after the dot picks the series, an unlisted one standing for itself; without a digit
// before the dot the number is 1. R1 has no dot and leaves both preset values alone.
TEST_F(RunInformationMessage, SeriesAndSessionNumberFromTheSessionCode)
{
    const struct
    {
        const char *code;
        const char *series;
        int number;
    } cases[] = {
        {"R.I", "Brambo", 1},  {"R.X", "X", 1},     {"R2.L", "Kolbryn", 2},
        {"RZ.F", "Merrow", 1}, {"R1", "Before", 9},
    };
    for (const auto &c : cases) {
        session.Series = QStringLiteral("Before");
        session.RunNr = 9;
        process(feed("$R|N|1|") + c.code + feed("|E|S|Race|R|0"));
        EXPECT_EQ(session.Series, c.series) << c.code;
        EXPECT_EQ(session.RunNr, c.number) << c.code;
    }
}

TEST_F(RunInformationMessage, AnotherRunOfTheSameCodeIsKeyedNew)
{
    process(feed("$R|N|1|R1|E|S|Race|R|0"));
    process(feed("$R|N|2|R1|E|S|Race|R|0"));
    // Run 1 already holds R1, so run 2 gets its own row under "new".
    EXPECT_EQ(session.SessionCode, "new");
    const QList<DbRow> info = rows(u"SessionInfo");
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[1].value(u"SessionCode"), "new");
}

TEST_F(RunInformationMessage, EmptyCodeOfTheSameRunIsNamedAfterSeriesAndRun)
{
    process(feed("$R|N|1|P2.F|E|S|Practice 2|P|0"));
    // Relies on the line before it, which set run 1 and took Merrow from P2.F.
    process(feed("$R|N|1||E|S|Practice 2|P|0"));
    EXPECT_EQ(session.SessionCode, "Merrow_Practice 2");
    process(feed("$R|N|2||E|S|Practice 2|P|0"));
    EXPECT_EQ(session.Series, "Series");
}

TEST_F(RunInformationMessage, RunTypeLayoutsAndTitles)
{
    const struct
    {
        const char *line;
        const char *runName;
        const char *runType;
        const char *title;
    } cases[] = {
        {"$R|N|1|R.I|E||Sprint|RA|0", "Race", "RA", " Race 1"},   // the description replaces the name
        {"$R|N|1|R1|E||Heat|9|R|0", "Heat", "R", " Heat"},        // the longer layout drops field 7
        {"$R|N|1|R1|E||Warm up|W|0", "Warm up", "W", " Warm up"}, // session number 0: no number
    };
    for (const auto &c : cases) {
        // Without this the number 1 from R.I would survive, as R1 does not change it, and the
        // second title would be " Heat 1".
        reset();
        process(feed(c.line));
        EXPECT_EQ(session.RunName, c.runName) << c.line;
        EXPECT_EQ(session.RunType, c.runType) << c.line;
        EXPECT_EQ(session.Venue, c.title) << c.line;
        EXPECT_EQ(session.EventShortName, "X") << c.line;
    }
}

TEST_F(RunInformationMessage, OverrideSessionKeepsTheRunButNotTheRow)
{
    gear.OptionBoxes.setChecked(FeedOption::OverrideSession, true);
    session.RunName = QStringLiteral("Mine");
    session.RunType = QStringLiteral("Q");
    process(feed("$R|N|1|R1|E|S|Race|R|0"));
    EXPECT_EQ(session.RunName, "Mine");
    EXPECT_EQ(session.RunType, "Q");
    EXPECT_EQ(rows(u"SessionInfo").at(0).value(u"RunName"), "Race");
}

TEST_F(RunInformationMessage, MalformedRunIdFailsAfterTheSeries)
{
    // The series is set before the run id is parsed, so it stays although the line fails.
    EXPECT_EQ(process(feed("$R|N|zz|R.I|E|S|Race|R|0")).code(), -1);
    EXPECT_EQ(session.Series, "Brambo");
    EXPECT_TRUE(session.SessionCode.isEmpty());
    EXPECT_TRUE(rows(u"SessionInfo").isEmpty());
}

} // namespace
