/*
 * Checks how FindCompetitor looks up a car in LiveCompetitors by number and, if asked, adds it
 * with the colours, picture and fuel figures read from the settings files. Further arguments
 * narrow the match by class, transponder and qualifying id, and the last one reloads the settings
 * of a car already listed. FindCompetitors collects the matching indexes, and SaveCarColors writes
 * what a later add reads back. The fixture points the global picture folder and decoder at test
 * values and resets them after each test.
 */
#include "session/CompetitorRegistry.h"

#include "ModelTestFolder.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/CarPictures.h"
#include "session/ModelSettings.h"

#include <QImage>
#include <array>
#include <gtest/gtest.h>

namespace {

class CompetitorRegistryTest : public ::testing::Test
{
protected:
    // Adding a car already loads its picture, so folder and decoder must be in place before a test
    // adds one.
    void SetUp() override
    {
        SetCarNumbersFolder(ModelTestFolder::fixturePath(QStringLiteral("registry")) + u"CarNumbers/");
        // Reads the file strictly as the given format and returns null when that fails, which is
        // how a wrong format shows up as a missing picture.
        SetCarPictureDecoder([](const QString &path, const char *format) -> CarNumberImageRef {
            QImage image;
            if (!image.load(path, format))
                return nullptr;
            return std::make_shared<QImage>(image);
        });
    }
    void TearDown() override
    {
        SetCarPictureDecoder(nullptr);
        SetCarNumbersFolder(QString());
    }

    // Adds the car, or finds the one already listed under that number, and returns a reference
    // into LiveCompetitors, so changes made through it are seen by later lookups.
    static TCompetitorInfo &added(const QString &number, qint32 transponder = -1)
    {
        const qint32 index = FindCompetitor(number, -1, true, transponder);
        EXPECT_GE(index, 0);
        return LiveCompetitors[index];
    }

    // DataFolder leads to this folder, so a file written through it replaces the one the registry
    // reads.
    ModelTestFolder m_folder{QStringLiteral("registry")};
    ScriptedDialogs m_dialogs;
    // Declared after m_dialogs because members are built in order and destroyed in reverse, so the
    // dialogs exist for as long as the scope that refers to them.
    DialogsScope m_dialogsScope{m_dialogs};
};

TEST_F(CompetitorRegistryTest, NewCarGetsItsDefaultsAndOwnSettings)
{
    const TCompetitorInfo &car = added(QStringLiteral("12"));
    EXPECT_EQ(car.Number, QStringLiteral("12"));
    EXPECT_EQ(car.CarNumber, QStringLiteral("12"));
    EXPECT_EQ(car.TransponderID, -1);
    EXPECT_EQ(car.ClassNr, -1);
    EXPECT_EQ(car.ElapsedTime, -1);
    EXPECT_EQ(car.Status, QStringLiteral("IN PIT"));
    EXPECT_EQ(car.CarColor, 1234);
    EXPECT_EQ(car.PenColor, 65535);
    EXPECT_TRUE(car.Selected);
    EXPECT_EQ(car.GraphColor, 7);
    EXPECT_EQ(car.GraphShape, 2);
    EXPECT_EQ(car.GraphSize, -1);
    EXPECT_EQ(car.GraphWidth, -1);
    EXPECT_FALSE(car.CarNumberImage);
    EXPECT_DOUBLE_EQ(car.FuelEconomyGreen, 3.5); // the file's default for every car
    EXPECT_DOUBLE_EQ(car.FuelEconomyYellow, 6.5);
    EXPECT_DOUBLE_EQ(car.TankCapacity, 20.0);
    EXPECT_EQ(LiveSessionInfo.PaceLaps, 3);
    EXPECT_EQ(car.PrevBestTime, 95123);
    EXPECT_EQ(car.Points, 42);

    // Car 33 shows the fallbacks: its colour comes from DefaultCarColor, its tank size from
    // FuelCapacity, and best time and points are 0.
    const TCompetitorInfo &other = added(QStringLiteral("33"));
    EXPECT_EQ(other.CarColor, DefaultCarColor);
    EXPECT_EQ(other.PenColor, 255); // [default] PenColor
    EXPECT_FALSE(other.Selected);
    EXPECT_EQ(other.GraphColor, -1);
    EXPECT_DOUBLE_EQ(other.FuelEconomyYellow, 7.0);
    EXPECT_DOUBLE_EQ(other.TankCapacity, FuelCapacity);
    EXPECT_EQ(other.PrevBestTime, 0);
    EXPECT_EQ(other.Points, 0);
}

// PPS is added with the status of any new car, but its settings are passed over. Even PaceLaps of
// the session stays 0, where adding car 12 sets it to 3.
TEST_F(CompetitorRegistryTest, PaceCarStandInGetsNoSettings)
{
    const TCompetitorInfo &car = added(QStringLiteral("PPS"));
    EXPECT_EQ(car.Status, QStringLiteral("IN PIT"));
    EXPECT_EQ(car.CarColor, 0);
    EXPECT_FALSE(car.CarNumberImage);
    EXPECT_DOUBLE_EQ(car.FuelEconomyGreen, 0.0);
    EXPECT_EQ(car.PrevBestTime, 0);
    EXPECT_EQ(car.Points, 0);
    EXPECT_EQ(LiveSessionInfo.PaceLaps, 0);
}

TEST_F(CompetitorRegistryTest, BlackDefaultColourGivesWhiteOutline)
{
    // The folder without files takes the place of the fixture's, so that no [default] PenColor
    // from a file is involved and the outline follows from the car colour alone.
    ModelTestFolder empty;
    DefaultCarColor = 0;
    EXPECT_EQ(added(QStringLiteral("5")).PenColor, 0xFFFFFF);
}

TEST_F(CompetitorRegistryTest, SessionTypeColourFileNeedsASessionCodeOfThreeCharacters)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    // R1 has only two characters, so the general colour 1234 applies. R1234 is long enough, and
    // 4321 then comes from the file for the session type.
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    EXPECT_EQ(added(QStringLiteral("12")).CarColor, 1234);
    // Without this the second call would find car 12 with its old colour, because a plain find
    // does not load settings.
    ClearCompetitors();
    LiveSessionInfo.SessionCode = QStringLiteral("R1234");
    EXPECT_EQ(added(QStringLiteral("12")).CarColor, 4321);
}

TEST_F(CompetitorRegistryTest, PictureChoice)
{
    struct Case
    {
        const char *number;
        int width; // 0: no picture
    };
    // 21 has no colour section: .png before .bmp. 7 has one: .bmp first. 8 names a missing "bitmap" file,
    // so its .bmp in CarNumbers is not tried. A number from the feed never names a path out of the folder.
    const Case cases[] = {{"21", 2}, {"7", 3}, {"8", 0}, {"../CarNumbers/21", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const TCompetitorInfo &car = added(QString::fromLatin1(c.number));
        // The width tells which of the car's files was loaded.
        EXPECT_EQ(car.CarNumberImage ? car.CarNumberImage->width() : 0, c.width);
    }
}

TEST_F(CompetitorRegistryTest, BitmapKeyIsReadAsBmpOnly)
{
    const QString pictures = CarNumbersFolder();
    m_folder.write(
        QStringLiteral("CarColors.ini"),
        QStringLiteral("[40]\nbitmap=%1\n[41]\nbitmap=%2\n").arg(pictures + u"7.bmp", pictures + u"7.png"));
    EXPECT_EQ(added(QStringLiteral("40")).CarNumberImage->width(), 3);
    // The file named by the key is read as BMP whatever its ending, so a .png gives no picture.
    // The status text below shows that this is not reported.
    EXPECT_FALSE(added(QStringLiteral("41")).CarNumberImage);
    EXPECT_TRUE(CrossingStatusText.isEmpty());
}

TEST_F(CompetitorRegistryTest, UnreadablePictureIsLoggedNotAsked)
{
    // Empties the recent lines, so that the last one found below was written while the car was
    // being added.
    LogFile().clearRecentLines();
    const TCompetitorInfo &car = added(QStringLiteral("9"));
    EXPECT_FALSE(car.CarNumberImage);
    EXPECT_EQ(car.CarColor, 5); // the car is added all the same
    const QString message = QStringLiteral("Could not load ") + CarNumbersFolder() + u"9.jpg";
    EXPECT_EQ(CrossingStatusText, message);
    EXPECT_TRUE(LogFile().recentLines().last().contains(message));
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
}

TEST_F(CompetitorRegistryTest, TwoTranspondersOfOneCarNumber)
{
    EXPECT_EQ(FindCompetitor(QStringLiteral("12"), -1, true, 4711), 0);
    // The stored transponder 4711 differs from 4712, so the first entry does not match and a
    // second car 12 is added.
    EXPECT_EQ(FindCompetitor(QStringLiteral("12"), -1, true, 4712), 1);
    EXPECT_EQ(LiveCompetitors[1].TransponderID, 4712);
    // Without a transponder both entries match, and the one added last is returned.
    EXPECT_EQ(FindCompetitor(QStringLiteral("12")), 1);
    EXPECT_EQ(FindCompetitor(QStringLiteral("12"), -1, false, 4711), 0);

    std::array<qint32, 4> indices{};
    EXPECT_EQ(FindCompetitors(QStringLiteral("12"), indices), 2);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);
    // With room for one index only the first is stored, yet the result is 2. A caller must
    // therefore limit its loop to the size of its array and not to the returned count.
    std::array<qint32, 1> one{};
    EXPECT_EQ(FindCompetitors(QStringLiteral("12"), one), 2); // the count, beyond the room given
    EXPECT_EQ(one[0], 0);
    // The array is filled from its start on each call, so the single match, list index 1, lands in
    // slot 0.
    EXPECT_EQ(FindCompetitors(QStringLiteral("12"), indices, -1, 4712), 1);
    EXPECT_EQ(indices[0], 1);
}

// The short form (number, add, transponder) does not compile: the class filter comes second.
template <class Number>
concept AddFlagSecond = requires
{
    FindCompetitor(Number(), true, 4711);
};
template <class Number>
concept ClassFilterSecond = requires
{
    FindCompetitor(Number(), -1, true, 4711);
};
// The call sits in a template, so one that does not compile turns the concept false instead of
// breaking the build. The check matters because bool and int convert to each other, and swapped
// arguments could otherwise pass unnoticed.
static_assert(!AddFlagSecond<QString>);
static_assert(ClassFilterSecond<QString>);

TEST_F(CompetitorRegistryTest, NumberIsTheKeyAsGiven)
{
    EXPECT_EQ(FindCompetitor(QString(), -1, true), -1);
    EXPECT_EQ(FindCompetitor(QStringLiteral("   "), -1, true), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    // A number that is not blank is used untrimmed, so " 12" with its leading blank is a different
    // key and becomes a second car.
    EXPECT_EQ(FindCompetitor(QStringLiteral("12"), -1, true), 0);
    EXPECT_EQ(FindCompetitor(QStringLiteral(" 12"), -1, true), 1);
    EXPECT_EQ(FindCompetitor(QStringLiteral("12a")), -1);
    EXPECT_EQ(LiveCompetitors.size(), 2);
}

TEST_F(CompetitorRegistryTest, FiltersFailOnlyOnSetValuesThatDiffer)
{
    TCompetitorInfo &car = added(QStringLiteral("4")); // transponder -1, class -1, no qualifying id
    // A value of -1 means not set on the car's side too. This car has no class, transponder or
    // qualifying id, so the filters 2, 99 and 5 rule nothing out.
    EXPECT_EQ(FindCompetitor(QStringLiteral("4"), 2, false, 99, 5), 0);
    std::array<qint32, 2> indices{};
    EXPECT_EQ(FindCompetitors(QStringLiteral("4"), indices, 2, 99, 5), 1);

    car.ClassNr = 1;
    car.TransponderID = 50;
    car.QualID = 3;
    struct Case
    {
        qint32 classFilter, transponder, qualifying, expected;
    };
    // The car now holds 1, 50 and 3. One differing value is enough to fail, as 51 does against 50,
    // while a filter of -1 skips its comparison.
    const Case cases[] = {{1, 50, 3, 0}, {2, -1, -1, -1}, {-1, 51, -1, -1}, {-1, -1, 4, -1}, {-1, 50, -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FindCompetitor(QStringLiteral("4"), c.classFilter, false, c.transponder, c.qualifying),
                  c.expected);
}

TEST_F(CompetitorRegistryTest, ReloadLoadsTheSettingsOfAFoundCar)
{
    TCompetitorInfo &car = added(QStringLiteral("12"));
    car.CarColor = 1;
    EXPECT_EQ(FindCompetitor(QStringLiteral("12")), 0);
    EXPECT_EQ(LiveCompetitors[0].CarColor, 1); // finding changes nothing
    // The last argument asks for the reload, which puts the file's 1234 back over the 1 set above.
    EXPECT_EQ(FindCompetitor(QStringLiteral("12"), -1, false, -1, -1, true), 0);
    EXPECT_EQ(LiveCompetitors[0].CarColor, 1234);
}

TEST_F(CompetitorRegistryTest, FindTeamDriverAddsNewNames)
{
    TCompetitorInfo &car = added(QStringLiteral("3"));
    for (const char *name : {"Ann Lee", "Bo Berg", "Cy Dahl"})
        FindTeamDriver(car, QString::fromLatin1(name));
    // A known name returns its position and leaves the list alone. A new one is appended, so the
    // fourth name gets index 3.
    EXPECT_EQ(FindTeamDriver(car, QStringLiteral("Bo Berg")), 1);
    EXPECT_EQ(FindTeamDriver(car, QStringLiteral("Di Eck")), 3);
    EXPECT_EQ(car.TeamDrivers.size(), 4);
}

TEST_F(CompetitorRegistryTest, SavedColoursAreReadByTheNextSession)
{
    TCompetitorInfo &car = added(QStringLiteral("12"));
    car.CarColor = 0x0000FF;
    car.PenColor = 0xFFFFFF;
    car.Selected = false;
    car.GraphColor = -1;
    car.GraphSize = 4;
    // The file starts with a colour to be overwritten, a GraphColor to be removed and a bitmap key
    // that saving must leave in place.
    m_folder.write(QStringLiteral("CarColors.ini"),
                   QStringLiteral("[12]\nCarColor=1\nGraphColor=7\nbitmap=x.bmp\n"));
    SaveCarColors(car);
    TCompetitorInfo plain = NewCompetitorInfo(QStringLiteral("33"), -1, -1, 0);
    plain.CarColor = DefaultCarColor;
    plain.Selected = true;
    SaveCarColors(plain);
    SaveCarColors(NewCompetitorInfo(QString(), -1, -1, 0));

    IniFile file(DataFolder + QStringLiteral("CarColors.ini"));
    // Values that say no more than the default have no key: GraphColor is -1, so its old 7 is
    // gone, GraphWidth is still -1 from the add, and Selected is false.
    EXPECT_EQ(file.keys(QStringLiteral("12")),
              QStringList({QStringLiteral("bitmap"), QStringLiteral("CarColor"), QStringLiteral("PenColor"),
                           QStringLiteral("GraphShape"), QStringLiteral("GraphSize")}));
    // The colour of car 33 equals DefaultCarColor, so there is no CarColor key. Its graph fields
    // were not loaded from settings and are not -1, so they are written.
    EXPECT_EQ(
        file.keys(QStringLiteral("33")),
        QStringList({QStringLiteral("Selected"), QStringLiteral("GraphColor"), QStringLiteral("GraphShape"),
                     QStringLiteral("GraphSize"), QStringLiteral("GraphWidth")}));

    // With the list empty, the next lookup must add car 12 again and so reads the saved file.
    ClearCompetitors();
    const TCompetitorInfo &again = added(QStringLiteral("12"));
    EXPECT_EQ(again.CarColor, 0x0000FF);
    EXPECT_EQ(again.PenColor, 0xFFFFFF);
    EXPECT_FALSE(again.Selected);
    EXPECT_EQ(again.GraphColor, -1);
    EXPECT_EQ(again.GraphSize, 4);
}

} // namespace
