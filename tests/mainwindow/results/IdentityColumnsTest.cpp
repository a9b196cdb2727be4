/*
 * Checks the columns that identify a car: position with its change marks, number with a flag
 * letter, driver name, selection, class and points. Each test changes the fixture's car and
 * session copies and reads the cell text through write(); the name rule also depends on the
 * results options.
 */
#include "ColumnWriterFixture.h"

#include "session/Classes.h"

using IdentityColumnsTest = ColumnWriterFixture;

TEST_F(IdentityColumnsTest, PositionMarksOnlyWithinTheLapAfterTheCrossing)
{
    // Crossed at 100 s after a 60 s lap, from fourth to second.
    car.ElapsedTime = 100000;
    // The mark lives for one lap after the crossing, both ends excluded: strictly between 100 s
    // and 160 s.
    car.LapTime = 60000;
    car.Rank = 2;
    car.PrevRank = 4;
    struct Case
    {
        double now;
        const char *p;
        const char *pr;
    };
    const Case cases[] = {{130, "*2", "*4"}, {100, "2", "4"}, {160, "2", "4"}, {170, "2", "4"}};
    for (const Case &c : cases) {
        session.ElapsedSeconds = c.now;
        EXPECT_EQ(write("P"), c.p) << c.now;
        EXPECT_EQ(write("PR"), c.pr) << c.now;
    }
    session.ElapsedSeconds = 130;
    // Now second to fourth, and a lost position is marked with a minus.
    std::swap(car.Rank, car.PrevRank);
    EXPECT_EQ(write("P"), "-4");
    // A previous rank of 0 means there is none to compare, so no mark appears.
    car.PrevRank = 0;
    car.Rank = 5;
    EXPECT_EQ(write("P"), "5");
    EXPECT_EQ(write("PR"), "0");
    car.ElapsedTime = -1;
    car.PrevRank = 7;
    EXPECT_EQ(write("P"), "5");

    car.Rank = 1;
    // The star shows that the car holds its best position right now.
    car.BestPosition = 1;
    EXPECT_EQ(write("BP"), "*1");
    car.Rank = 3;
    EXPECT_EQ(write("BP"), "1");
}

// The letter comes from the car, as session "U" with car "C" gives "C7", and it needs a caution on
// both sides.
TEST_F(IdentityColumnsTest, FlagLetterBeforeTheNumberUnderCaution)
{
    struct Case
    {
        const char *sessionFlag;
        const char *carFlag;
        const char *expected;
    };
    const Case cases[] = {{"C", "C", "C7"}, {"K", "K", "K7"}, {"U", "C", "C7"}, {"G", "C", "7"},
                          {"C", "G", "7"},  {"", "C", "7"},   {"C", "", "7"}};
    for (const Case &c : cases) {
        session.FlagStatus = QString::fromLatin1(c.sessionFlag);
        car.TrackStatus = QString::fromLatin1(c.carFlag);
        EXPECT_EQ(write("Nr"), c.expected) << c.sessionFlag << "/" << c.carFlag;
    }
}

// The driver text is used with full names on, or whenever the last name contains a slash, and then
// keeps its own spaces. Otherwise the trimmed first and last names are joined, the first cut to
// its initial when full names are off.
TEST_F(IdentityColumnsTest, NameRule)
{
    struct Case
    {
        const char *first;
        const char *last;
        const char *driver;
        bool fullName;
        const char *expected;
    };
    const Case cases[] = {
        {"Anna", "Berg", "", false, "A Berg"},
        {"Anna", "Berg", "", true, "Anna Berg"},
        {"Anna", "Berg", "Anna Berg-Lund", true, "Anna Berg-Lund"},
        {"Anna", "Berg", "Anna Berg-Lund", false, "A Berg"},
        {"", "Berg / Lund", " Team A ", false, " Team A "},
        {"Anna", "Berg / Lund", "Team A", false, "Team A"},
        {" Anna\t", "", "", false, "Anna"},
        {"", " Berg\n", "", true, "Berg"},
        {"", "", "", true, ""},
    };
    for (const Case &c : cases) {
        car.FirstName = QString::fromLatin1(c.first);
        car.LastName = QString::fromLatin1(c.last);
        car.Driver = QString::fromLatin1(c.driver);
        results.options().fullName = c.fullName;
        EXPECT_EQ(write("Name"), c.expected) << c.first << "|" << c.last << "|" << c.driver;
    }
}

TEST_F(IdentityColumnsTest, SelectionClassAndPoints)
{
    EXPECT_EQ(write("CK"), "");
    car.Selected = true;
    EXPECT_EQ(write("CK"), "X");

    car.ClassNr = FindClass(QStringLiteral("GTP"), true);
    EXPECT_EQ(write("CLASS"), "GTP");
    // The car's own class text wins over its class number; without it, an unknown number leaves
    // the cell empty.
    car.Class = QStringLiteral("LMP2");
    EXPECT_EQ(write("CLASS"), "LMP2");
    car.Class.clear();
    car.ClassNr = 99;
    EXPECT_EQ(write("CLASS"), "");

    car.Points = 25;
    EXPECT_EQ(write("PTS"), "25");
}
