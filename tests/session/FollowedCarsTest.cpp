#include "ModelTestFolder.h"
#include "platform/IniFile.h"
#include "session/CarColors.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"
#include "session/TeamCar.h"

#include <gtest/gtest.h>

namespace {

TEST(FollowedCarsTest, FindCarEditsTheList)
{
    struct Case
    {
        const char *list;
        const char *answer;
        const char *expected;
    };
    const Case cases[] = {
        {"12,5", "7", "7,12,5"},       // a new car becomes the team car
        {"12,5", "5", "5,12"},         // a followed car moves to the front
        {"12,5", "12", "12,5"},        //
        {"12,5,7", "x5", "12,7"},      // lower-case x removes
        {"12,5,7", "X5", "X5,12,5,7"}, // upper-case X is part of a car number
        {"12,5", "7 9", "7,9,12,5"},   // several numbers keep their order
        {"12,5", "7, 9", "7,9,12,5"},  //
        {"12,5", "x", ""},             // x and X empty the list
        {"12,5", "X", ""},             //
        {"12,5", "", "12,5"},          // a cancelled box answers empty text
        {"12,5", "x9", "12,5"},        // removing a car not followed
        {"", "7", "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindCarList(QString::fromLatin1(c.list), QString::fromLatin1(c.answer)),
                  QString::fromLatin1(c.expected))
            << c.list << " / " << c.answer;
}

TEST(FollowedCarsTest, NormalisingIsOnePassOfEachReplacement)
{
    EXPECT_EQ(NormalizeFollowedCars(QStringLiteral("12, 5")), QStringLiteral("12,5"));
    EXPECT_EQ(NormalizeFollowedCars(QStringLiteral("12 5")), QStringLiteral("12,5"));
    // Three blanks become three commas; one pass of ",," → "," leaves two.
    EXPECT_EQ(NormalizeFollowedCars(QStringLiteral("12   5")), QStringLiteral("12,,5"));
}

TEST(FollowedCarsTest, TheFirstCarIsTheTeamCar)
{
    ModelTestFolder folder;
    FindCompetitor(QStringLiteral("5"), -1, true);
    const qint32 twelve = FindCompetitor(QStringLiteral("12"), -1, true);

    FollowedCars = QStringLiteral("12,5");
    ApplyFollowedCars(true);
    EXPECT_EQ(TeamCarIndex, twelve);
    EXPECT_EQ(TeamCar.Number, QStringLiteral("12"));

    // Set Team Car keeps the last record of a car that is not in the session; Find Car clears its number.
    FollowedCars = QStringLiteral("99,12");
    ApplyFollowedCars(true);
    EXPECT_EQ(TeamCarIndex, -1);
    EXPECT_EQ(TeamCar.Number, QStringLiteral("12"));
    ApplyFollowedCars(false);
    EXPECT_EQ(TeamCarIndex, -1);
    EXPECT_TRUE(TeamCar.Number.isEmpty());

    FollowedCars = QStringLiteral("12");
    ApplyFollowedCars(true);
    FollowedCars.clear();
    ApplyFollowedCars(true);
    EXPECT_EQ(TeamCarIndex, -1);
    EXPECT_TRUE(TeamCar.Number.isEmpty());
}

TEST(FollowedCarsTest, CarColoursWriterReplacesOnlyItsOwnKeys)
{
    ModelTestFolder folder;
    folder.write(QStringLiteral("CarColors.ini"),
                 QStringLiteral("[7]\nbitmap=seven.bmp\nCarColor=1\nPenColor=2\nSelected=1\nGraphColor=3\n"
                                "GraphWidth=2\nNote=kept\n"));
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    car.CarColor = DefaultCarColor;
    car.Selected = false;
    car.GraphColor = car.GraphShape = car.GraphSize = car.GraphWidth = -1;
    SaveCarColors(car);
    IniFile file(DataFolder + QStringLiteral("CarColors.ini"));
    EXPECT_EQ(file.keys(QStringLiteral("7")), QStringList({QStringLiteral("bitmap"), QStringLiteral("Note")}));

    car.GraphWidth = 0;
    car.Selected = true;
    SaveCarColors(car);
    IniFile again(DataFolder + QStringLiteral("CarColors.ini"));
    EXPECT_EQ(again.keys(QStringLiteral("7")),
              QStringList({QStringLiteral("bitmap"), QStringLiteral("Note"), QStringLiteral("Selected"),
                           QStringLiteral("GraphWidth")}));
    EXPECT_EQ(again.readInteger(QStringLiteral("7"), QStringLiteral("GraphWidth"), -1), 0);
}

} // namespace
