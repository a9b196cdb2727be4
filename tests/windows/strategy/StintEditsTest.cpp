/*
 * Checks how a car's stints are edited, inserted and deleted, and how the stints beside them give
 * way. The asking functions return a stint and leave the car's list alone; the list changes only
 * when that stint is handed to ApplyStintEdit or InsertStint. In place of input boxes the fixture
 * passes a callback that serves queued answers and records what was asked. Expected times come
 * from the stints themselves or from the few pit crossings the fixture sets.
 */
#include "windows/strategy/StintEdits.h"

#include "StintFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A car of laps 0..30, each 60 s, crossing pit in (timeline 1) and pit out (timeline 2) in laps 10 and
// 20 only; the session at 1 tick per ms started at 10:00 on day 46000.
class StintEditsTest : public ::testing::Test
{
protected:
    StintEditsTest()
    {
        clock.ticksPerMs = 1;
        // The same 10:00 in two units: 36 000 000 ms since midnight here, and below a date-time in
        // days, with 10/24 as its fraction.
        clock.sessionStartTOD = 10 * 3600 * 1000;
        clock.sessionStartDateTime = 46000 + 10.0 / 24;
        clock.pitInTimeline = 1;
        clock.pitOutTimeline = 2;
        for (int lap = 0; lap <= 30; ++lap) {
            TLapTimes times;
            for (int line = 0; line < 3; ++line) {
                TCrossingInfo crossing;
                if (line == 0 || lap == 10 || lap == 20)
                    crossing.ElapsedTime = lap * 60000 + line * 5000;
                times.Crossings.append(crossing);
            }
            car.LapList.append(times);
        }
        // The stints leave out laps 10 and 20, so a bound moved onto one of these finds a pit
        // crossing, while other laps have none.
        car.Stints = {TestStint("A", 1, 9, 60, 590), TestStint("B", 11, 19, 640, 1190),
                      TestStint("C", 21, 30, 1240, 1800)};
    }
    // Answers the queued texts in order (the offer once they run out) and notes each prompt and offer.
    StintQuestion asker()
    {
        // The callback works on the fixture's own lists, so a test can refill the answers between
        // calls. An empty text in the queue is passed on as an empty answer; only an empty queue
        // accepts the offer.
        return [this](const QString &prompt, const QString &offered) {
            prompts << prompt;
            offers << offered;
            return answers.isEmpty() ? offered : answers.takeFirst();
        };
    }

    TCompetitorInfo car;
    StintClock clock;
    // Entries of prompts and offers with the same index belong to the same box, so offers[1] is
    // the time asked after the lap. Both keep growing over several calls until a test clears them.
    QStringList answers, prompts, offers;
};

TEST_F(StintEditsTest, TheMenuAsksEveryBoxInOrderAndAColumnOnlyItsOwn)
{
    // An empty column name asks for everything, as the menu does; a column's name limits the boxes
    // to that end of the stint.
    AskStintEdit(car.Stints[1], car, {}, clock, asker());
    EXPECT_EQ(prompts, (QStringList{"StartLap", "TOD Start Time (Pit Out for Lap 11)", "Driver", "EndLap",
                                    "TOD End Time (Pit In for Lap 19)"}));
    EXPECT_EQ(offers[1], u"10:10:40.000") << "an unchanged lap offers the stint's own time";
    prompts.clear();
    AskStintEdit(car.Stints[1], car, QStringLiteral("Elapsed_IN"), clock, asker());
    EXPECT_EQ(prompts, (QStringList{"StartLap", "Elapsed Start Time (Pit Out for Lap 11)"}));
}

TEST_F(StintEditsTest, AChangedLapOffersItsPitCrossing)
{
    // Only the lap is queued, so the time box falls back on its offer, which is the value under
    // test.
    answers = {QStringLiteral("10")};
    AskStintEdit(car.Stints[1], car, QStringLiteral("Elapsed_IN"), clock, asker());
    EXPECT_EQ(offers[1], u"00:10:10.000") << "pit out of lap 10";
    answers = {QStringLiteral("20")};
    // Without this, offers[1] would still be the time offered by the first call.
    offers.clear();
    AskStintEdit(car.Stints[1], car, QStringLiteral("Lap_OUT"), clock, asker());
    EXPECT_EQ(offers[1], u"10:20:05.000") << "pit in of lap 20 as a time of day";
}

TEST_F(StintEditsTest, TimeAnswersAndTheDay)
{
    struct Case
    {
        const char *answer;
        bool insert;
        qint32 startTime; // ms
    };
    const Case cases[] = {
        {"10:05:00", false, 300000}, {"09:59:00", false, 86400000 - 60000}, // before the start: the next day
        {"09:59:00", true, -60000},                                         // inserting keeps it negative
        {"soon", false, 640000},                                            // not a time: kept
        {"", false, 640000},
    };
    for (const Case &c : cases) {
        // Lap 11 is the stint's own start, so only the time differs. "10:05:00" lies 300 000 ms
        // after the start; "09:59:00" lies 60 000 before it, and an edit adds a day.
        answers = {QStringLiteral("11"), QString::fromLatin1(c.answer)};
        const TStint edited =
            c.insert ? AskStintInsert(car.Stints[1], car, clock, asker())
                     : AskStintEdit(car.Stints[1], car, QStringLiteral("TOD_IN"), clock, asker());
        EXPECT_EQ(edited.StartTime, c.startTime) << c.answer << (c.insert ? " insert" : " edit");
        // TestStint sets no StartTOD, so the time of day is compared only where a new time was
        // read.
        if (c.startTime != 640000) {
            EXPECT_DOUBLE_EQ(edited.StartTOD, clock.sessionStartDateTime + c.startTime / 86400000.0)
                << c.answer;
        }
    }
}

TEST_F(StintEditsTest, NeighboursFollowAMovedStint)
{
    // The new laps 9 to 22 reach into both neighbours, whose laps 1 to 9 and 21 to 30 must shrink
    // to 8 and 23.
    TStint edited = car.Stints[1];
    edited.StartLap = 9;
    edited.StartTime = 500000;
    edited.EndLap = 22;
    edited.EndTime = 1300000;
    ApplyStintEdit(car, 1, edited, clock);
    EXPECT_EQ(car.Stints[0].EndLap, 8) << "cut one lap before";
    EXPECT_EQ(car.Stints[0].EndTime, 500000) << "lap 8 has no pit-in crossing: cut at the start";
    EXPECT_EQ(car.Stints[2].StartLap, 23);
    EXPECT_EQ(car.Stints[2].StartTime, 1240000) << "it started before the new end: its times stay";

    edited = car.Stints[1];
    edited.StartLap = 11;
    edited.StartTime = 560000;
    edited.EndLap = 19;
    edited.EndTime = 1000000;
    // The neighbours now adjoin laps 11 to 19 exactly, so only their times have to move, and laps
    // 10 and 20 have crossings to supply them.
    car.Stints[0].EndLap = 10;
    car.Stints[0].EndTime = 600000;
    car.Stints[2].StartLap = 20;
    ApplyStintEdit(car, 1, edited, clock);
    EXPECT_EQ(car.Stints[0].EndTime, 605000) << "cut at the pit-in crossing of its end lap 10";
    EXPECT_EQ(car.Stints[2].StartTime, 1210000) << "the next stint starts at the pit out of its lap 20";
    EXPECT_DOUBLE_EQ(car.Stints[2].StartTOD, clock.timeOfDay(1210000));
}

TEST_F(StintEditsTest, InsertingWithEveryOfferKeptCutsTheOldStintBeforeIt)
{
    const TStint inserted = AskStintInsert(car.Stints[1], car, clock, asker());
    EXPECT_EQ(prompts.first(), u"StartLap (>11)");
    // The index names the old stint; the new one lands behind it, at 2, and the former third stint
    // moves to 3.
    InsertStint(car, 1, inserted, clock);
    ASSERT_EQ(car.Stints.size(), 4);
    EXPECT_EQ(car.Stints[2].StartLap, 11);
    EXPECT_EQ(car.Stints[2].EndLap, 19);
    EXPECT_EQ(car.Stints[2].StartTime, 640000);
    EXPECT_EQ(car.Stints[1].EndLap, 10);
    EXPECT_EQ(car.Stints[1].EndTime, 605000) << "the pit-in crossing of lap 10";
}

TEST_F(StintEditsTest, DeletingJoinsNeighbours)
{
    TCompetitorInfo three;
    three.Stints = {TestStint("A", 1, 9, 60, 590), TestStint("B", 11, 19, 640, 1190),
                    TestStint("C", 21, 30, 1240, 1800)};
    // The stint before takes over the deleted one's end and driver, so no lap is lost: 60 000 to 1
    // 190 000 makes a stint time of 1 130 000.
    DeleteStint(three, 1);
    ASSERT_EQ(three.Stints.size(), 2);
    EXPECT_EQ(three.Stints[0].EndLap, 19);
    EXPECT_EQ(three.Stints[0].EndTime, 1190000);
    EXPECT_EQ(three.Stints[0].DriverName, u"B");
    EXPECT_EQ(three.Stints[0].StintTime, 1190000 - 60000);

    TCompetitorInfo two;
    two.Stints = {TestStint("A", 1, 9, 60, 590), TestStint("B", 11, 19, 640, 1190)};
    // With no stint before it, the first one's start lap and driver pass to the stint after it.
    DeleteStint(two, 0);
    ASSERT_EQ(two.Stints.size(), 1);
    EXPECT_EQ(two.Stints[0].StartLap, 1);
    EXPECT_EQ(two.Stints[0].EndLap, 19);
    EXPECT_EQ(two.Stints[0].DriverName, u"A");

    DeleteStint(two, 0);
    EXPECT_TRUE(two.Stints.isEmpty());
}

// The answers land on the stint of the row even when the feed added a stint while a box was open.
TEST_F(StintEditsTest, TheStintIsFoundAgainAfterThePrompts)
{
    const int index = FindStint(car, 11, 19, QStringLiteral("B"));
    ASSERT_EQ(index, 1);
    answers = {QStringLiteral("11"), QStringLiteral("10:10:40"), QStringLiteral("Dana")};
    const TStint edited = AskStintEdit(car.Stints[index], car, {}, clock, asker());
    // The new first stint moves B from index 1 to 2; applying the edit at the old index would
    // overwrite A.
    car.Stints = {TestStint("Z", 0, 0, 0, 0), car.Stints[0], car.Stints[1], car.Stints[2]};
    const int again = FindStint(car, 11, 19, QStringLiteral("B"));
    ASSERT_EQ(again, 2);
    ApplyStintEdit(car, again, edited, clock);
    EXPECT_EQ(car.Stints[2].DriverName, u"Dana");
    EXPECT_EQ(car.Stints[1].DriverName, u"A");
    // The driver is part of the key, so the old key stops matching once the edit is applied:
    // search first, then apply.
    EXPECT_EQ(FindStint(car, 11, 19, QStringLiteral("B")), -1);
}

} // namespace
