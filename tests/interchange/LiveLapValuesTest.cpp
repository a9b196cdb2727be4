/*
 * Checks the values, colours and gaps worked out for one car's lap before they go to the
 * spreadsheet. LiveLapValues takes the car, a lap number, a model of the session and the options,
 * and returns a list whose entries name an item, the lap they belong to and an optional value,
 * fill and font. An entry can also belong to the previous lap, whose gap to the following car is
 * filled in later. The tests change the fixture's cars or options and then call values(), which
 * builds a new model from them.
 */
#include "interchange/LiveLapValues.h"

#include "interchange/LiveItems.h"
#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"

#include <gtest/gtest.h>

namespace {

// Three cars finishing lap 4 and lap 5 of a session in tenths of a millisecond: 1 (class P) leads, 7 and 9
// (class GT) follow 1.2 s and 2.0 s behind.
class LiveLapValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto [number, className] : {std::pair{"1", "P"}, {"7", "GT"}, {"9", "GT"}}) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            car.Class = QString::fromLatin1(className);
            car.FirstName = QStringLiteral("Ann");
            car.LastName = QStringLiteral("Lee");
            cars.append(car);
        }
        // Laps and places are used as indices, so the lists are one longer than their highest
        // number: 6 for lap 5, and 4 for three cars. Slot 0 stays unused.
        lapOrder.setLength(6);
        for (int lap = 4; lap <= 5; ++lap) {
            lapOrder[lap].setLength(4);
            // The leader needs 100 s a lap, so lap 5 ends at 5000000 ticks for car 1, 5012000 for
            // car 7 and 5020000 for car 9.
            const qint32 leader = lap * 1000000;
            const qint32 offsets[] = {0, 12000, 20000};
            for (int slot = 1; slot <= 3; ++slot) {
                lapOrder[lap][slot].Number = cars[slot - 1].Number;
                lapOrder[lap][slot].ElapsedTime = leader + offsets[slot - 1];
            }
            for (int c = 0; c < 3; ++c) {
                while (cars[c].LapList.size() <= lap)
                    cars[c].LapList.append(TLapTimes{});
                TLapTimes &record = cars[c].LapList[lap];
                record.Lap = lap;
                record.Rank = c + 1;
                record.ClassRank = c == 0 ? 1 : c;
                record.LapTime = 834560;
                record.ElapsedTime = leader + offsets[c];
                record.LeaderLap = lap;
                record.TrackStatus = QStringLiteral("G");
                record.LapStatus = QStringLiteral("T");
            }
        }
        TSectionData section;
        section.Name = QStringLiteral("S01");
        track.SectionList.append(section);
    }

    LiveLapModel model()
    {
        // The lookup hands out pointers into cars, so the model must not outlive the fixture; an
        // unknown number gives null.
        return {lapOrder,
                [this](const QString &number) -> const TCompetitorInfo * {
                    for (const TCompetitorInfo &car : cars)
                        if (car.Number == number)
                            return &car;
                    return nullptr;
                },
                track,
                -1,
                -1,
                {},
                {},
                10,
                3,
                false,
                0x0000FF};
    }

    QList<LiveLapValue> values(int car, int lap = 5)
    {
        return LiveLapValues(cars[car], lap, model(), options);
    }

    // The value of an item by its check box name; the Gap Ahead of this lap is the last one.
    static const LiveLapValue &item(const QList<LiveLapValue> &values, const char *checkBox, int lap = 5)
    {
        // The lap is compared too, because the list can hold the same item for this lap and the
        // one before.
        for (const LiveLapValue &value : values)
            if (qstrcmp(LiveItems()[value.item].checkBox, checkBox) == 0 && value.lap == lap)
                return value;
        static const LiveLapValue none{-1, -1, std::nullopt};
        ADD_FAILURE() << checkBox;
        return none;
    }

    QList<TCompetitorInfo> cars;
    DynArray<DynArray<TLapInfo>> lapOrder;
    TTrackData track;
    LiveLapOptions options;
};

TEST_F(LiveLapValuesTest, NothingIsWrittenWithoutACarALapOrALapTime)
{
    EXPECT_EQ(values(1).size(), 20);
    EXPECT_TRUE(values(1, 6).isEmpty());
    cars[1].LapList[5].LapTime = 0;
    EXPECT_TRUE(values(1).isEmpty());
    cars[2].Number.clear();
    EXPECT_TRUE(values(2, 4).isEmpty());
}

TEST_F(LiveLapValuesTest, DriverTextFollowsTheInitialsRule)
{
    // Initials come from the first two words, so a third one is dropped and a single word stays
    // whole. Without a driver text the car's own first and last name are used, whatever the option
    // says.
    const struct
    {
        const char *driver;
        bool initials;
        const char *expected;
    } cases[] = {
        {"AB CD", true, "AC"}, {"AB CD EF", true, "AC"}, {"ABC", true, "ABC"},
        {"", true, "Ann Lee"}, {"", false, "Ann Lee"},   {"AB CD", false, "AB CD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiveDriverText(QString::fromLatin1(c.driver), cars[0], c.initials),
                  QString::fromLatin1(c.expected))
            << c.driver << c.initials;
}

TEST_F(LiveLapValuesTest, TimesSpeedsPitAndTyresAsTheyAreWritten)
{
    QList<LiveLapValue> lap = values(1);
    // 834560 ticks are 83.456 s; with lapTimeMinutes off the same time is written as plain
    // seconds.
    EXPECT_EQ(item(lap, "ckLapTime").value, CellValue(QStringLiteral("00:01:23.456")));
    EXPECT_EQ(item(lap, "ckTopSpeed").value, CellValue(QStringLiteral("0.000")));
    EXPECT_FALSE(item(lap, "ckPitStatus").value);
    EXPECT_EQ(item(lap, "ckTrackStatus").fill, TColor(0x0000FF00));
    EXPECT_FALSE(item(lap, "ckTire").fill);
    options.lapTimeMinutes = false;
    EXPECT_EQ(item(values(1), "ckLapTime").value, CellValue(QStringLiteral("83.456")));

    // W and P have fixed colours, while the font for A is picked to be readable on its fill.
    // TColor keeps red in the low byte, so 0x0000FF is red.
    const struct
    {
        const char *tyre;
        TColor fill;
        TColor font;
    } tyres[] = {
        {"W", 0x00FFFF00, 0}, {"A", 0x0000FF, ReadableTextColor(0x0000FF, 0x00FFFFFF)}, {"P", 0, 0x00FFFFFF}};
    for (const auto &tyre : tyres) {
        cars[1].LapList[5].TireType = QString::fromLatin1(tyre.tyre);
        // Held in a variable because item() returns a reference into the list.
        const QList<LiveLapValue> written = values(1);
        const LiveLapValue &value = item(written, "ckTire");
        EXPECT_EQ(value.fill, tyre.fill) << tyre.tyre;
        EXPECT_EQ(value.font, tyre.font) << tyre.tyre;
    }

    cars[1].LapList[5].LapStatus = QStringLiteral("P");
    lap = values(1);
    EXPECT_EQ(item(lap, "ckPitStatus").value, CellValue(QStringLiteral("1")));
    EXPECT_EQ(item(lap, "ckPitStatus").fill, TColor(0x000000FF));
    EXPECT_EQ(item(lap, "ckStatus").fill, TColor(0x000000FF));
}

TEST_F(LiveLapValuesTest, TheLeaderHasNoGapBehindAndNoDiffOnTrack)
{
    const QList<LiveLapValue> leader = values(0);
    EXPECT_EQ(item(leader, "ckGapBehind").value, CellValue(QString()));
    EXPECT_FALSE(item(leader, "ckGapBehind").timingCaption);
    EXPECT_EQ(item(leader, "ckDiff").value, CellValue(0.0));
    EXPECT_FALSE(item(leader, "ckTeamDiffOnTrack").value);
    EXPECT_EQ(item(leader, "ckTeamLapsDown").value, CellValue(QStringLiteral("0")));

    const QList<LiveLapValue> second = values(1);
    // ckGapBehind is the distance to the car in front, 1.2 s to car 1, and ckGapAhead the one to
    // the car following, 2.0 - 1.2 = 0.8 s to car 9.
    EXPECT_DOUBLE_EQ(item(second, "ckGapBehind").value->number(), 1.2);
    EXPECT_DOUBLE_EQ(item(second, "ckGapAhead").value->number(), 0.8);
    EXPECT_EQ(item(second, "ckTeamDiffOnTrack").value, CellValue(QStringLiteral("1.200")));
    // The gap belonging to lap 4 comes along with lap 5, marked to replace only a cell still
    // pending.
    EXPECT_TRUE(item(second, "ckGapAhead", 4).onlyOverPending);
    // The last car has nobody behind yet: "-" until a later lap fills it in.
    EXPECT_EQ(item(values(2), "ckGapAhead").value, CellValue(QStringLiteral("-")));
}

TEST_F(LiveLapValuesTest, ByClassMeasuresWithinTheClass)
{
    options.byClass = true;
    const QList<LiveLapValue> first = values(1);
    EXPECT_EQ(item(first, "ckPIC").value, CellValue(qint32(1)));
    EXPECT_EQ(item(first, "ckDiff").value, CellValue(0.0));
    // The class car behind stands in the last slot of the lap's list.
    EXPECT_DOUBLE_EQ(item(first, "ckGapAhead").value->number(), 0.8);

    const QList<LiveLapValue> second = values(2);
    // Car 9 is 2.0 s behind car 1 but 0.8 s behind car 7, the class leader and also the next car
    // in front.
    EXPECT_DOUBLE_EQ(item(second, "ckDiff").value->number(), 0.8);
    EXPECT_DOUBLE_EQ(item(second, "ckGapBehind").value->number(), 0.8);
}

TEST_F(LiveLapValuesTest, ARecordBeyondTheModelEndsAtItsItemWithoutReadingOutOfRange)
{
    // Three things go beyond the model: two sections where the track has one, leader lap 40 where
    // the list ends at 5, and rank 12 where there are three places. The items checked below get no
    // value, an empty text or "-".
    cars[1].LapList[5].Sections.append(TSectionTimes{});
    cars[1].LapList[5].Sections.append(TSectionTimes{});
    cars[1].LapList[5].LeaderLap = 40;
    cars[1].LapList[5].Rank = 12;
    const QList<LiveLapValue> lap = values(1);
    EXPECT_FALSE(item(lap, "ckTeamDiffOnTrack").value);
    EXPECT_EQ(item(lap, "ckGapBehind").value, CellValue(QString()));
    EXPECT_EQ(item(lap, "ckDiff").value, CellValue(QStringLiteral("-")));
}

} // namespace
