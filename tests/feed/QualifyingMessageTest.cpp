/*
 * Feeds `$Q` messages through the dispatcher and checks the car, the rank and best-time orders and
 * the row in the Session table. A default message of 53 fields is changed field by field, and its
 * length helps to pick the layout that is read. Cars and order slots stay in place between the
 * messages of a test, so later checks rest on earlier ones.
 */
#include "SessionFeedFixture.h"
#include "feed/QualifyingStandings.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"

#include <map>

namespace {

using Kind = FeedResult::Kind;
using Fields = std::map<int, const char *>;

class QualifyingMessage : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.RunType = QStringLiteral("Q");
        session.SessionCode = QStringLiteral("Q1");
        ResultsDigits = session.Decimals;
    }

    // A message of the 53-field layout for car 7 (transponder 1234): rank 3, qualifying rank 2, status 200,
    // changed by `changes` and cut to `count` fields.
    FeedResult qualifying(const Fields &changes = {}, int count = 53)
    {
        // Fields 16 to 19 are 60000, 60160, 60416 and 60672 ms and add up to the 241248 ms (3AE60)
        // of field 20; field 15, F000, stands outside that sum and is the lap stored as WUTime.
        Fields f = {{4, "4D2"},   {7, "3"},       {8, "2"},       {9, "5"},     {10, "EA60"},  {11, "4"},
                    {12, "EC54"}, {13, "4"},      {14, "3A980"},  {15, "F000"}, {16, "EA60"},  {17, "EB00"},
                    {18, "EC00"}, {19, "ED00"},   {20, "3AE60"},  {21, "C8"},   {22, "1.234"}, {23, "0.5"},
                    {25, "0"},    {26, "0"},      {29, "7"},      {30, "Jane"}, {31, "Doe"},   {32, "PRO"},
                    {33, "DXH"},  {34, "Rookie"}, {35, "Racing"}, {37, "A"},    {41, "0"},     {45, "x"},
                    {49, "1"},    {50, "1"},      {51, "2"},      {52, "1"}};
        for (const auto &[index, value] : changes)
            f[index] = value;
        QByteArrayList fields(count);
        fields[0] = "$Q";
        fields[1] = "N";
        fields[3] = "Q1";
        // The defaults reach index 52, so a shorter layout drops those beyond its end; without
        // this check a 45-field message would write past the list.
        for (const auto &[index, value] : f)
            if (index < count)
                fields[index] = value;
        return process(fields.join('\xa6'));
    }

    TCompetitorInfo &car() { return LiveCompetitors[0]; }
};

TEST_F(QualifyingMessage, StandingOrdersAndSessionRow)
{
    const FeedResult result = qualifying();
    ASSERT_EQ(result.kind(), Kind::LapCompleted);
    EXPECT_EQ(result.competitorIndex(), 0);
    const TCompetitorInfo &c = car();
    EXPECT_EQ(c.Number, "7");
    EXPECT_EQ(c.TransponderID, 1234);
    EXPECT_EQ(c.Rank, 3);
    EXPECT_EQ(c.QualifyingPosition, 2);
    EXPECT_EQ(c.StartPosition, 5);
    EXPECT_EQ(c.BestPosition, 5);
    EXPECT_EQ(c.FastTime, 60000);
    EXPECT_EQ(c.QLaps, 4);
    EXPECT_EQ(c.ElapsedTime, 240000);
    ASSERT_EQ(c.QualifyingLaps.size(), 5);
    EXPECT_EQ(c.QualifyingLaps[0].LapTime, 0xF000);
    EXPECT_EQ(c.QTime, 0x3AE60);
    EXPECT_EQ(c.QStatus, "Qualifying");
    EXPECT_EQ(QualifyingCarIndex, 0);
    EXPECT_EQ(c.GapToLeader, "1.234");
    EXPECT_EQ(c.Driver, "Jane Doe");
    EXPECT_EQ(c.Points, 10);
    EXPECT_EQ(c.QAttempt, 1);
    EXPECT_EQ(c.QualID, 2);
    EXPECT_EQ(c.QDay, 1);
    ASSERT_GE(ResultsOrder.size(), 4);
    // Orders are indexed by position and hold the car's index in LiveCompetitors; slot 2 of the
    // results, which this message does not fill, holds -1.
    EXPECT_EQ(ResultsOrder[3].Index, 0);
    EXPECT_EQ(ResultsOrder[2].Index, -1);
    EXPECT_EQ(QualifyingOrder[2].Index, 0);
    EXPECT_EQ(QualifyingOrder[2].Value, 4);
    EXPECT_EQ(BestTimeOrder[2].Index, 0);

    qualifying({{14, "100"}, {8, "1"}}); // a lower total never shortens it
    EXPECT_EQ(c.ElapsedTime, 240000);
    EXPECT_EQ(QualifyingOrder[2].Index, 0); // slots are only written, never cleared here
    // Hides the fixture's `session` for the rest of the test. Both messages end in one row, which
    // shows the rank 1 of the second.
    const QList<DbRow> session = rows(u"Session");
    ASSERT_EQ(session.size(), 1);
    EXPECT_EQ(session[0].value(u"SessionCode"), "Q1");
    EXPECT_EQ(session[0].value(u"TransponderID").toInt(), 1234);
    EXPECT_EQ(session[0].value(u"QRank").toInt(), 1);
    EXPECT_EQ(session[0].value(u"WUTime").toInt(), 0xF000);
    EXPECT_EQ(session[0].value(u"QStatus").toInt(), 200);
    EXPECT_EQ(session[0].value(u"QLaps").toInt(), 4);
}

TEST_F(QualifyingMessage, StatusCodesAndTexts)
{
    // Codes are hexadecimal, so 64 is 100, but under version text 1.5.3 the status is decimal and
    // 100 means the same. FA is 250, which has no text of its own and shows up by number; a status
    // that is no number is kept as text.
    const struct
    {
        const char *version;
        const char *field;
        const char *status;
        int sessionLaps;
    } cases[] = {
        {"", "64", "Qualifying", 2},    {"1.5.3", "100", "Qualifying", 2}, {"", "CC", "Four Lap", 2},
        {"", "FA", "UNKNOWN (250)", 1}, {"", "73", "Retired Attempt", 2},  {"", "Qualified", "Qualified", 1},
    };
    for (const auto &c : cases) {
        gear.FeedVersionText = c.version;
        // Set back to 1 each time, so that a 2 afterwards comes from this message and not from an
        // earlier case.
        session.QLaps = 1;
        ASSERT_EQ(qualifying({{21, c.field}}).kind(), Kind::LapCompleted) << c.field;
        EXPECT_EQ(car().QStatus, c.status) << c.field;
        EXPECT_EQ(session.QLaps, c.sessionLaps) << c.field;
    }
    EXPECT_EQ(car().Status, "DQ");
    EXPECT_EQ(rows(u"Session")[0].value(u"QStatus").toInt(), -1);
}

TEST_F(QualifyingMessage, Layouts)
{
    LiveCompetitors.setLength(0);
    // 45 fields: attempt, highlight, id and day in 41 to 44; an attempt of 1 also reads as off track.
    qualifying({{41, "1"}, {42, "1"}, {43, "3"}, {44, "2"}, {45, ""}}, 45);
    EXPECT_EQ(car().QAttempt, 1);
    EXPECT_TRUE(car().OffTrack);
    EXPECT_EQ(car().QualID, 3);
    EXPECT_EQ(car().QDay, 2);

    LiveCompetitors[0].Status = QStringLiteral("Active");
    qualifying({{41, "1"}, {42, "1"}, {43, "3"}, {44, "2"}, {45, ""}}, 45);
    EXPECT_EQ(car().Status, "Off-Track");

    // Day 12 with id 2: swapped.
    qualifying({{51, "2"}, {52, "C"}});
    EXPECT_EQ(LiveCompetitors.last().QDay, 2);
    EXPECT_EQ(LiveCompetitors.last().QualID, 12);

    // 55 fields with a decimal driver id in 49, attempt to day in 51 to 54.
    qualifying({{49, "4711"}, {50, "1.5"}, {51, "2"}, {52, "0"}, {53, "4"}, {54, "1"}}, 55);
    // The last argument is the qualifying id and has to match field 53 of the message, as the car
    // is looked up by number, transponder and id together.
    const TCompetitorInfo &long55 = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, false, 1234, 4)];
    EXPECT_EQ(long55.DriverId, 4711);
    EXPECT_EQ(long55.QAttempt, 2);
    EXPECT_EQ(long55.QDay, 1);

    // Text status: status as text, driver id in 50, day above 4 becomes the id.
    qualifying({{21, "Bumped"}, {50, "815"}, {51, ""}, {52, "9"}});
    const TCompetitorInfo &text = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, false, 1234, 9)];
    EXPECT_EQ(text.QStatus, "Bumped");
    EXPECT_EQ(text.DriverId, 815);
    EXPECT_EQ(text.QualID, 9);
    EXPECT_EQ(text.QDay, -1);
}

TEST_F(QualifyingMessage, GatesAndBrokenFields)
{
    session.RunType = QStringLiteral("P");
    // Run type P turns the message away with code 0 and not as a failure; the empty run type below
    // passes this gate, so a missing field then gives -1.
    EXPECT_EQ(qualifying().code(), 0);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    session.RunType.clear();
    EXPECT_EQ(qualifying({{41, ""}}).code(), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_EQ(qualifying({{29, "  "}}).code(), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());

    const qsizetype orderSize = ResultsOrder.size();
    EXPECT_EQ(qualifying({{7, "7FFFFFFF"}}).code(), -1);
    EXPECT_EQ(qualifying({{8, "7FFFFFFF"}}).code(), -1);
    EXPECT_EQ(qualifying({{10, ""}}).code(), -1);
    // A position of 7FFFFFFF is refused before the order array grows to hold it.
    EXPECT_EQ(ResultsOrder.size(), orderSize);
    EXPECT_TRUE(QualifyingOrder.size() <= 1);
    EXPECT_TRUE(rows(u"Session").isEmpty());
    EXPECT_EQ(car().QStatus, "Qualifying"); // earlier steps of a failed message stay
}

TEST_F(QualifyingMessage, OvalRankGapsAndEquipment)
{
    Track.Oval = true;
    LiveCompetitors.setLength(0);
    // With a qualifying rank of 0 in the message, an oval takes the rank the car had before it:
    // the first message finds none and leaves 0 while setting rank 6, and the second gives 6
    // although it brings rank 4 itself.
    qualifying({{8, "0"}, {7, "6"}});
    EXPECT_EQ(car().QualifyingPosition, 0); // no rank before this message
    qualifying({{8, "0"}, {7, "4"}});
    EXPECT_EQ(car().QualifyingPosition, 6);

    ResultsDigits = session.Decimals - 1;
    qualifying({{22, "1.23456"}, {23, "0.5"}});
    EXPECT_EQ(car().GapToLeader, "1.23");
    qualifying({{22, "--.---"}, {23, "0.51234"}});
    EXPECT_EQ(car().GapToPrevious, "0.51234");

    // The letters between the X marks count. Seven letters give chassis, aero, engine and tires,
    // and replace a known engine; an unknown engine letter keeps the old one, and an unknown tire
    // letter is stored as it is. Three letters give nothing.
    const struct
    {
        const char *code;
        const char *engineBefore;
        const char *chassis, *aero, *engine, *tires;
    } cases[] = {
        {"DXHXF", "", "Dallara", "", "Honda", "Firestone"},
        {"DXHXF", "Chevy", "", "", "Chevy", ""}, // five letters decode only a car without engine
        {"DXCXHXF", "Lotus", "Dallara", "Chevy", "Honda", "Firestone"},
        {"DXCXQXZ", "Lotus", "Dallara", "Chevy", "Lotus", "Z"},
        {"DXH", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        TCompetitorInfo &car = LiveCompetitors[0];
        car.Engine = QString::fromLatin1(c.engineBefore);
        car.Chassis.clear();
        car.Aero.clear();
        car.Tires.clear();
        qualifying({{33, c.code}});
        EXPECT_EQ(car.Chassis, c.chassis) << c.code;
        EXPECT_EQ(car.Aero, c.aero) << c.code;
        EXPECT_EQ(car.Engine, c.engine) << c.code;
        EXPECT_EQ(car.Tires, c.tires) << c.code;
    }
}

} // namespace
