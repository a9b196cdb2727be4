/*
 * Checks the starting values and the copying rules of the session's record types. The first tests
 * cover what a new competitor and a reset session contain, and which settings survive a reset. The
 * rest cover ownership: a telemetry list is cloned object by object, whereas copied records share
 * list storage until one side changes a length. Code that keeps pointers to laps or edits a copied
 * record depends on these rules.
 */
#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"
#include "session/TelemetryObj.h"

#include <gtest/gtest.h>

TEST(NewCompetitorInfo, SetsTheAddDefaults)
{
    // The arguments after the number are the transponder, the current section and the last time
    // line. They differ from each other, so swapped arguments would fail the checks below.
    const TCompetitorInfo c = NewCompetitorInfo(QStringLiteral("12"), 4711, 3, 2);
    EXPECT_EQ(c.Number, QStringLiteral("12"));
    EXPECT_EQ(c.CarNumber, QStringLiteral("12"));
    EXPECT_EQ(c.TransponderID, 4711);
    EXPECT_EQ(c.ClassNr, -1);
    EXPECT_EQ(c.ElapsedTime, -1);
    // -1 stands for "not set" here because 0 could be a real value, while the lap count simply
    // starts at 0.
    EXPECT_EQ(c.OverallMessageValue, -1);
    EXPECT_EQ(c.StintStartTime, -1);
    EXPECT_EQ(c.Spare5377, 1);
    EXPECT_EQ(c.Status, QStringLiteral("IN PIT"));
    EXPECT_EQ(c.Laps, 0);
    EXPECT_EQ(c.Telemetry.ServerStatus, 5);
    EXPECT_EQ(c.Telemetry.CurrentSection, 3);
    EXPECT_EQ(c.Telemetry.LastTimeLineIndex, 2);
    EXPECT_TRUE(c.LapList.isEmpty());
    EXPECT_FALSE(c.CarNumberImage);
}

TEST(ResetSessionInfo, ClearsSessionStateAndKeepsSettings)
{
    TSessionInfo s;
    s.SessionCode = QStringLiteral("R1");
    s.EventName = QStringLiteral("Grand Prix");
    s.Decimals = 3;
    s.LapsToGo = 12;
    s.ElapsedSeconds = 99.5;
    s.RunningOrderIndex = 4;
    // Gives the reset a list to release; without it the null check below would pass even if the
    // reset left the pointer alone.
    s.SessionLap.Telemetry = std::make_shared<TTelemetryList>();
    ResetSessionInfo(s);
    EXPECT_TRUE(s.SessionCode.isEmpty());
    EXPECT_EQ(s.TimeToGoText, QStringLiteral("0"));
    EXPECT_EQ(s.TimeOfDayText, QStringLiteral("0:00:00"));
    EXPECT_EQ(s.ElapsedText, QStringLiteral("0:00:00"));
    EXPECT_EQ(s.TrackStatus, QStringLiteral("U"));
    EXPECT_EQ(s.FlagStatus, QStringLiteral("U"));
    EXPECT_EQ(s.SessionStatus, QStringLiteral("Waiting to Begin"));
    EXPECT_EQ(s.LapsToGo, 0);
    EXPECT_EQ(s.ElapsedSeconds, 0.0);
    EXPECT_EQ(s.Spare144, 1);
    EXPECT_EQ(s.RunningOrderIndex, -1);
    EXPECT_FALSE(s.SessionLap.Telemetry);
    // Event name and decimals are settings, so they outlive the reset while the session code above
    // is emptied.
    EXPECT_EQ(s.EventName, QStringLiteral("Grand Prix"));
    EXPECT_EQ(s.Decimals, 3);
    ResetSessionInfo(s); // a second reset has nothing more to free
    EXPECT_FALSE(s.SessionLap.Telemetry);
}

TEST(ResetSessionInfo, SeriesAndTicksPerMsAreOnlyFilledWhenUnset)
{
    struct Case
    {
        QString series;
        int32_t ticks;
        QString expectedSeries;
        int32_t expectedTicks;
    };
    // An empty series and 0 ticks receive the defaults "Series" and 1; "Indy" and 10 come through
    // unchanged.
    for (const Case &c : {Case{QString(), 0, QStringLiteral("Series"), 1},
                          Case{QStringLiteral("Indy"), 10, QStringLiteral("Indy"), 10}}) {
        TSessionInfo s;
        s.Series = c.series;
        s.TicksPerMs = c.ticks;
        ResetSessionInfo(s);
        EXPECT_EQ(s.Series, c.expectedSeries);
        EXPECT_EQ(s.TicksPerMs, c.expectedTicks);
    }
}

TEST(CloneTelemetryList, CopiesObjectsAndKeepsNullAndEmptyApart)
{
    // A null list stays null and an empty list becomes a new empty one, so callers can still tell
    // "no telemetry" from "no samples yet".
    EXPECT_EQ(CloneTelemetryList(nullptr), nullptr);
    const auto empty = CloneTelemetryList(std::make_shared<TTelemetryList>());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    TTelemetryData sample;
    sample.Speed = 201.5;
    sample.Distance = 812.25;
    sample.TOD = 4.0e7;
    auto list = std::make_shared<TTelemetryList>();
    list->push_back(TTelemetryObj::fromSample(sample, 7));
    // A null entry is dropped by the clone: two entries go in and one comes out.
    list->push_back(nullptr);
    const auto copy = CloneTelemetryList(list);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->size(), 1u);
    // The pointers must differ, because a shared object would let a later change to one list show
    // up in the other.
    EXPECT_NE(copy->front().get(), list->front().get());
    EXPECT_EQ(copy->front()->Speed, 201.5);
    EXPECT_EQ(copy->front()->Distance, 812.25);
    EXPECT_EQ(copy->front()->TOD, 4.0e7);
    EXPECT_EQ(copy->front()->Lap, 7);
}

// Whole-record copies share their lists: an element changed through one is seen by the other, while
// growing or assigning a list in one copy leaves the other alone.
TEST(DynArray, CopiesShareElementsUntilOneChangesItsLength)
{
    TCompetitorInfo live = NewCompetitorInfo(QStringLiteral("5"), -1, -1, 0);
    live.LapList.setLength(2);
    TCompetitorInfo teamCar = live;
    // Copying the record copied only the handle of its lap list, so this write lands in storage
    // that both records see.
    teamCar.LapList[1].LapTime = 42000;
    EXPECT_EQ(live.LapList[1].LapTime, 42000);
    EXPECT_TRUE(teamCar.LapList.sharesWith(live.LapList));

    // Changing the length gives teamCar its own storage with 3 laps; live keeps its 2.
    teamCar.LapList.setLength(3);
    EXPECT_EQ(live.LapList.size(), 2);
    EXPECT_FALSE(teamCar.LapList.sharesWith(live.LapList));
    // Status belongs to the record itself and is not a list element, so the two copies are
    // independent here.
    teamCar.Status = QStringLiteral("Active");
    EXPECT_EQ(live.Status, QStringLiteral("IN PIT"));

    // The same sharing holds for a list of competitors: a lap count written through the display
    // list also appears in the live list.
    ArrayOfCompetitors liveList{live};
    ArrayOfCompetitors displayList = liveList;
    displayList[0].Laps = 9;
    EXPECT_EQ(liveList[0].Laps, 9);
}

// A live session lengthens a car's lap list one lap at a time for the whole race: the laps already held stay
// where they are (none is moved or copied again), however the list grows; a shortened list gives default laps
// when it grows again, and a list shared with a copy gets its own storage as any change of length does.
TEST(LapList, GrowingKeepsTheHeldLapsInPlace_Issue164)
{
    TLapTimesArray laps;
    laps.setLength(1);
    laps[0].LapTime = 41000;
    // Addresses are remembered rather than values, since moved laps would still hold equal values
    // but leave such pointers dangling.
    const TLapTimes *first = &laps[0];
    for (qsizetype n = 2; n <= 1000; ++n)
        laps.setLength(n);
    // Taken at 1000 laps, before another 1000 are appended, so both ways of growing are tested
    // against a held address.
    const TLapTimes *middle = &laps[500];
    for (int i = 0; i < 1000; ++i)
        laps.append(TLapTimes{});
    EXPECT_EQ(&laps[0], first);
    EXPECT_EQ(&laps[500], middle);
    EXPECT_EQ(laps.size(), 2000);
    EXPECT_EQ(laps[0].LapTime, 41000);

    // Both laps lie in the range 1990 to 1999 that is about to be cut off. After regrowing they
    // must read 0, not the 40500 and 40000 left in kept storage.
    laps[1999].LapTime = 40000;
    laps[1990].LapTime = 40500;
    laps.setLength(1990);
    laps.setLength(2000);
    EXPECT_EQ(laps[1990].LapTime, 0);
    EXPECT_EQ(laps[1999].LapTime, 0);

    // Once shared, growth does move laps: the list that changes length gets new storage, and shown
    // keeps the original, so its first lap is still at the old address.
    TLapTimesArray shown = laps;
    laps.setLength(2001);
    EXPECT_FALSE(shown.sharesWith(laps));
    EXPECT_EQ(shown.size(), 2000);
    EXPECT_EQ(laps[0].LapTime, 41000);
    EXPECT_EQ(&shown[0], first);
}

TEST(ByteBool, KeepsTheByteItWasGiven)
{
    ByteBool b;
    // Any nonzero byte counts as true, and reading it as a bool must not normalise the 2 to 1.
    // Assigning a bool does replace the byte.
    b.raw = 2;
    EXPECT_TRUE(b);
    EXPECT_EQ(b.raw, 2);
    b = false;
    EXPECT_EQ(b.raw, 0);
}
