#include "windows/race/RunningOrderRows.h"

#include <gtest/gtest.h>

namespace {

struct Car
{
    const char *number;
    const char *status = "Active";
    qint64 lapTime = 0;      // ticks
    qint64 lastCrossing = 0; // elapsed ticks of the latest crossing
    const char *carClass = "GT";
};

// A session whose track-and-pit order is the cars in the order given.
class Session
{
public:
    Session(std::initializer_list<Car> cars, const char *flag = "Y", const char *type = "R")
    {
        session.TrackStatus = QString::fromLatin1(flag);
        session.RunType = QString::fromLatin1(type);
        session.TicksPerMs = 1;
        session.ElapsedSeconds = 1000.0;
        slots.append(TScoreboard{{}, -1, 0});
        for (const Car &car : cars) {
            TCompetitorInfo c;
            c.Number = QString::fromLatin1(car.number);
            c.Status = QString::fromLatin1(car.status);
            c.LapTime = car.lapTime;
            c.LastLineTime = car.lastCrossing;
            c.Class = QString::fromLatin1(car.carClass);
            c.Rank = int(competitors.size()) + 1;
            slots.append(TScoreboard{c.Number, qint32(competitors.size()), 0});
            competitors.append(c);
        }
    }

    QStringList order(const RunningOrderOptions &options = {}, const TRunningOrderArray &reference = {}) const
    {
        const auto rows = build(options, reference);
        QStringList numbers;
        for (qsizetype i = 1; rows && i < rows->size(); ++i)
            numbers << rows->at(i).Number;
        return numbers;
    }

    std::optional<TRunningOrderArray> build(const RunningOrderOptions &options = {},
                                            const TRunningOrderArray &reference = {}) const
    {
        return BuildRunningOrderRows({slots, competitors, session, 1, options, hidden, reference, true});
    }

    TSessionInfo session;
    TArrayOfScoreboard slots;
    DynArray<TCompetitorInfo> competitors;
    QStringList hidden;
};

QStringList cars(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

TRunningOrderArray reference(const char *numbers)
{
    TRunningOrderArray list(1);
    for (const QString &number : cars(numbers))
        list.append(TRunningOrderDetail{number});
    return list;
}

} // namespace

// Under a caution in a race the order starts behind the safety car, wraps round and ends with the pit.
TEST(RunningOrderRowsTest, StartsBehindTheSafetyCarUnderACautionInARace)
{
    const struct
    {
        const char *flag;
        const char *type;
        std::initializer_list<Car> cars;
        const char *expected;
    } cases[] = {
        {"Y", "R", {{"7"}, {"3"}, {"SC"}, {"12"}, {"5"}, {"9", "In Pit"}}, "12 5 7 3 9"},
        {"U", "R", {{"7"}, {"3"}, {"SC"}, {"12"}, {"5"}, {"9", "In Pit"}}, "12 5 7 3 9"},
        {"Y", "P", {{"7"}, {"3"}, {"SC"}, {"12"}, {"5"}, {"9", "In Pit"}}, "7 3 12 5 9"},
        {"G", "R", {{"7"}, {"3"}, {"SC"}, {"12"}, {"5"}, {"9", "In Pit"}}, "7 3 12 5 9"},
        // The later of two safety cars starts the order (the other, running ahead, is wrapped round like
        // any active car); a stopped one does not count.
        {"Y", "R", {{"7"}, {"SC1"}, {"3"}, {"SC2"}, {"12"}}, "12 7 SC1 3"},
        {"Y", "R", {{"7"}, {"SC1"}, {"3"}, {"SC2", "In Pit"}, {"12"}}, "3 12 7"},
    };
    for (const auto &c : cases) {
        const Session s(c.cars, c.flag, c.type);
        EXPECT_EQ(s.order(), cars(c.expected)) << c.flag << c.type << c.expected;
    }
}

// Safety and emergency cars: left out under green; under a caution E cars are listed unless excluded.
TEST(RunningOrderRowsTest, ServiceAndEmergencyCarsByFlagAndOptions)
{
    const std::initializer_list<Car> field = {{"1"}, {"SC1"}, {"E2"}, {"4"}, {"M5"}, {""}};
    EXPECT_EQ(Session(field, "G").order(), cars("1 4"));
    EXPECT_EQ(Session(field, "Y", "P").order(), cars("1 E2 4"));
    RunningOrderOptions exclude;
    exclude.excludeEmergencyCars = true;
    EXPECT_EQ(Session(field, "Y", "P").order(exclude), cars("1 4"));
}

// "Hide Inactive": a car that has not crossed a line for longer than its last lap is dropped; with E cars
// excluded, the inactivity test alone decides for an E car with a last lap, one without is dropped.
TEST(RunningOrderRowsTest, HideInactiveDropsCarsSilentLongerThanTheirLastLap)
{
    // The clock stands at 1 000 000 ticks.
    const Session s({{"1", "Active", 90000, 950000},
                     {"2", "Active", 90000, 800000},
                     {"3", "Active", 0, 0},
                     {"E4", "Active", 90000, 950000},
                     {"E5", "Active", 0, 950000},
                     {"E6", "Active", 90000, 100000}},
                    "Y", "P");
    RunningOrderOptions o;
    o.hideInactive = true;
    EXPECT_EQ(s.order(o), cars("1 3 E4 E5 E6"));
    o.excludeEmergencyCars = true;
    EXPECT_EQ(s.order(o), cars("1 3 E4"));

    // Only the cars from the safety car on are tested; those wrapped round are not.
    const Session caution({{"1", "Active", 90000, 100000}, {"SC"}, {"2", "Active", 90000, 100000}, {"3"}});
    RunningOrderOptions hide;
    hide.hideInactive = true;
    EXPECT_EQ(caution.order(hide), cars("3 1"));
}

TEST(RunningOrderRowsTest, HiddenCarsAreLeftOutWhateverTheirCase)
{
    Session s({{"7"}, {"3a"}, {"12"}}, "G");
    s.hidden = {QStringLiteral("3A")};
    EXPECT_EQ(s.order(), cars("7 12"));
}

// The change against the reference list: row minus the car's place there, one less behind a "Safety" row 1.
TEST(RunningOrderRowsTest, PositionChangeCountsAgainstTheReferenceList)
{
    const Session s({{"7"}, {"3"}, {"12"}}, "G");
    const auto rows = s.build({}, reference("3 12 7"));
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[1].PositionChange, 1 - 3);
    EXPECT_EQ((*rows)[2].PositionChange, 2 - 1);
    EXPECT_EQ((*rows)[3].PositionChange, 3 - 2);
    EXPECT_EQ(s.build({}, reference("40"))->at(1).PositionChange, 0);

    const Session pace({{"0", "Active", 0, 0, "Safety"}, {"7"}, {"3"}}, "G");
    const auto behind = pace.build({}, reference("3 7"));
    EXPECT_EQ((*behind)[2].PositionChange, 2 - 2 - 1);
    EXPECT_EQ((*behind)[3].PositionChange, 3 - 1 - 1);
}

TEST(RunningOrderRowsTest, RowValuesFromTheCar)
{
    Session s({{"7", "In Pit"}}, "G");
    TCompetitorInfo &c = s.competitors[0];
    c.Driver = QStringLiteral("Ana Maria Lopez");
    c.LapTime = 95000;
    c.Laps = 40;
    c.LastPitLap = 31;
    c.LiveRank = 4;
    c.Rank = 6;
    c.Telemetry.LastLine = QStringLiteral("PI");
    RunningOrderOptions o;
    const TRunningOrderDetail row = s.build(o)->at(1);
    EXPECT_EQ(row.Driver, u"Ana Maria Lopez");
    EXPECT_EQ(row.Where, u"P");
    EXPECT_EQ(row.Line, u"PI");
    EXPECT_EQ(row.LapsSincePit, 9);
    EXPECT_EQ(row.Position, 6);
    EXPECT_DOUBLE_EQ(row.LastLap, 95.0);
    o.lastNameOnly = true;
    o.liveRank = true;
    EXPECT_EQ(s.build(o)->at(1).Driver, u"Maria Lopez");
    EXPECT_EQ(s.build(o)->at(1).Position, 4);
    c.Driver.clear();
    c.FirstName = QStringLiteral("Ana");
    c.LastName = QStringLiteral("Lopez");
    EXPECT_EQ(s.build(o)->at(1).Driver, u"Lopez");
}

TEST(RunningOrderRowsTest, AnEmptyTrackOrderGivesNoRows)
{
    const Session s({}, "G");
    EXPECT_FALSE(s.build());
}

TEST(RunningOrderRowsTest, IndexOfCarFindsTheFirstExactNumber)
{
    const TRunningOrderArray list = reference("7 3 7");
    EXPECT_EQ(IndexOfCar(QStringLiteral("7"), list), 1);
    EXPECT_EQ(IndexOfCar(QStringLiteral("3"), list), 2);
    EXPECT_EQ(IndexOfCar(QString(), list), 0);
    EXPECT_EQ(IndexOfCar(QStringLiteral("70"), list), -1);
}

TEST(RunningOrderRowsTest, CaptionCarriesOnePausedPrefixAndTheLastCarOnLap)
{
    const QString paused = RunningOrderCaption(QStringLiteral("Running Order"), true, false, {});
    EXPECT_EQ(paused, u"PAUSED - Running Order");
    EXPECT_EQ(RunningOrderCaption(paused, true, false, {}), paused);
    EXPECT_EQ(RunningOrderCaption(paused, false, false, {}), u"Running Order");
    EXPECT_EQ(RunningOrderCaption(QStringLiteral("Running Order"), false, true, QStringLiteral("12")),
              u"Last Car On Lap: 12");
    EXPECT_EQ(RunningOrderCaption(QStringLiteral("Last Car On Lap: 12"), false, true, std::nullopt),
              u"Running Order");
}
