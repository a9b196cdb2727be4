/*
 * Checks how a car and a lap code for each side turn into two laps to compare, and how the caption
 * describes them. SetUp fills the global model with times that reveal their source, and choose()
 * hands those globals to ChooseComparedLaps, which gives no value when either side cannot be
 * resolved.
 */
#include "maps/analysis/CompareTwoLaps.h"

#include "session/ModelGlobals.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TLapTimes lap(int number, qint64 time)
{
    TLapTimes l;
    l.Lap = number;
    l.LapTime = time;
    return l;
}

// Car 7 leads; car 12 has run five laps.
class CompareTwoLapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        for (const char *number : {"7", "12", "30"}) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            // Car 12 gets a best lap of 1012 and best sections of 912; its listed laps take 2000
            // plus their number. No two sources share a time, so a LapTime names its record.
            car.FastLapTimes = lap(3, 1000 + car.Number.toInt());
            car.BestSections = lap(0, 900 + car.Number.toInt());
            LiveCompetitors.append(car);
        }
        TCompetitorInfo &twelve = LiveCompetitors[1];
        twelve.LapList.setLength(6);
        for (int n = 0; n < 6; ++n)
            twelve.LapList[n] = lap(n, 2000 + n);
        twelve.Laps = 5;
        // Entry 0 is a filler, so position 1 is car 7 and position 2 car 12. The number after the
        // name is the index into LiveCompetitors.
        ResultsOrder = {TScoreboard{}, TScoreboard{QStringLiteral("7"), 0, 0},
                        TScoreboard{QStringLiteral("12"), 1, 0}};
        TheoreticalBestLap = lap(0, 800);
    }

    std::optional<ComparedLaps> choose(const char *car1, const char *lap1, const char *car2, const char *lap2)
    {
        return ChooseComparedLaps(QString::fromLatin1(car1), QString::fromLatin1(lap1),
                                  QString::fromLatin1(car2), QString::fromLatin1(lap2), LiveCompetitors,
                                  LiveCompetitors.size(), ResultsOrder, TheoreticalBestLap);
    }
};

} // namespace

TEST_F(CompareTwoLapsTest, EachCarsOwnLapCodeDecides)
{
    struct Case
    {
        const char *car1, *lap1, *car2, *lap2;
        std::optional<std::pair<qint64, qint64>> times;
    };
    using Times = std::pair<qint64, qint64>;
    // X with BL gives 1007, car 7's best lap, and P1 with OPT gives 907, its best sections. LL is
    // lap 5 for car 12 and nothing for car 30, which has no laps.
    for (const Case &c :
         {Case{"X", "OPT", "12", "BL", Times{800, 1012}}, Case{"12", "BL", "X", "OPT", Times{1012, 800}},
          Case{"X", "BL", "12", "LL", Times{1007, 2005}}, Case{"12", "3", "P1", "OPT", Times{2003, 907}},
          Case{"30", "LL", "12", "BL", std::nullopt}, Case{"12", "99", "7", "BL", std::nullopt},
          Case{"12", "abc", "7", "BL", std::nullopt}, Case{"12", "", "7", "BL", std::nullopt},
          Case{"55", "BL", "7", "BL", std::nullopt}}) {
        const std::optional<ComparedLaps> laps = choose(c.car1, c.lap1, c.car2, c.lap2);
        // A mismatch ends the test here, so c.times holds a value wherever it is read below.
        ASSERT_EQ(laps.has_value(), c.times.has_value())
            << c.car1 << " " << c.lap1 << " " << c.car2 << " " << c.lap2;
        if (laps) {
            EXPECT_EQ(Times(laps->first.LapTime, laps->second.LapTime), *c.times) << c.car1 << " " << c.lap1;
        }
    }
}

TEST_F(CompareTwoLapsTest, CaptionShowsBothLapsInSecondsOrCompareMapWhenDocked)
{
    // With 10 units to the millisecond, 1234567 is 123456.7 ms, which rounds to 123.457 s.
    const QString caption = CompareCaption(false, QStringLiteral("12"), lap(4, 1234567), QStringLiteral("X"),
                                           lap(0, 800000), 10, 3);
    const QString point = QLocale().decimalPoint();
    EXPECT_EQ(caption, QStringLiteral("Compare 2 Laps: Car #12 Lap 4 (123") + point +
                           QStringLiteral("457) vs. Car #X Lap 0 (80") + point + QStringLiteral("000)"));
    EXPECT_EQ(CompareCaption(true, QStringLiteral("12"), lap(4, 1), QStringLiteral("X"), lap(0, 1), 10, 3),
              QStringLiteral("Compare Map"));
}
