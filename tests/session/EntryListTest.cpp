/*
 * Fills in a car's team, make, sponsor and drivers from the entry list of its class, and checks
 * this for INI lists and for text lists separated by bars, commas or tabs. The class name leads to
 * the file and the car number to the entry in it. An empty result string means there is nothing to
 * report; otherwise the string says which list or car could not be found or read. The cars start
 * almost empty, so whatever a test finds in them afterwards came from the list or was put there
 * beforehand to see whether it survives.
 */
#include "session/EntryList.h"

#include "ModelTestFolder.h"
#include "session/Classes.h"

#include <gtest/gtest.h>

namespace {

class EntryListTest : public ::testing::Test
{
protected:
    static TCompetitorInfo car(const QString &number, const QString &className)
    {
        TCompetitorInfo c = NewCompetitorInfo(number, -1, -1, 0);
        c.Class = className;
        return c;
    }

    static QString path(const QString &name) { return DataFolder + name; }

    // The first tests write no list themselves and read those the folder is set up with. The later
    // ones add their own files to it.
    ModelTestFolder m_folder{QStringLiteral("entrylists")};
};

TEST_F(EntryListTest, IniListByClassIndex)
{
    TCompetitorInfo c = car(QStringLiteral("12"), QString());
    // The class name is left empty, so the list can only be found through the class index. The
    // import then fills in the name as well.
    c.ClassNr = FindClass(QStringLiteral("GTD"), true);
    // Three drivers are set up against two in the list: the import must shorten the array without
    // clearing the entries that remain.
    c.TeamDrivers = {TTeamDriver{}, TTeamDriver{}, TTeamDriver{}};
    c.TeamDrivers[1].DisplayName = QStringLiteral("Kept");
    EXPECT_EQ(ImportEntryList(c), QString());
    EXPECT_EQ(c.Class, QStringLiteral("GTD"));
    EXPECT_EQ(c.TeamName, QStringLiteral("Red Team"));
    EXPECT_EQ(c.CarDescription, QStringLiteral("Porsche 911"));
    EXPECT_EQ(c.Sponsor, QStringLiteral("Acme"));
    ASSERT_EQ(c.TeamDrivers.size(), 2);
    EXPECT_EQ(c.TeamDrivers[0].DisplayName, QStringLiteral("A. Driver"));
    EXPECT_EQ(c.TeamDrivers[0].Grade, QStringLiteral("Silver"));
    EXPECT_EQ(c.TeamDrivers[1].DisplayName, QStringLiteral("Kept")); // missing keys change nothing

    TCompetitorInfo many = car(QStringLiteral("14"), QStringLiteral("GTD"));
    ImportEntryList(many);
    // The bound keeps a damaged driver count from allocating an array of arbitrary size.
    EXPECT_EQ(many.TeamDrivers.size(), 99); // a count beyond any team is cut

    TCompetitorInfo missing = car(QStringLiteral("15"), QStringLiteral("GTD"));
    EXPECT_EQ(ImportEntryList(missing), QStringLiteral("15 not in ") + path(QStringLiteral("GTD.ini")));
}

TEST_F(EntryListTest, PipeListOfTheFirstClassName)
{
    TCompetitorInfo c = car(QStringLiteral("3"), QStringLiteral("Pro/Am"));
    EXPECT_EQ(ImportEntryList(c), QString());
    EXPECT_EQ(c.TeamName, QStringLiteral("Blue Team"));
    EXPECT_EQ(c.CarDescription, QStringLiteral("Ferrari"));
    EXPECT_EQ(c.Sponsor, QStringLiteral("Sponsor Co"));
    ASSERT_EQ(c.TeamDrivers.size(), 2);
    EXPECT_EQ(c.TeamDrivers[0].DisplayName, QStringLiteral("Ann Lee ")); // display names keep their blanks
    EXPECT_EQ(c.TeamDrivers[0].Nationality, QStringLiteral("NOR"));
    EXPECT_EQ(c.TeamDrivers[1].DisplayName, QStringLiteral("Bo Berg"));
    EXPECT_TRUE(c.TeamDrivers[1].Hometown.isEmpty());

    // Driver counts of 10 or no number leave the drivers alone; a make already in the description stays.
    for (const char *number : {"4", "5"}) {
        SCOPED_TRACE(number);
        TCompetitorInfo other = car(QString::fromLatin1(number), QStringLiteral("Pro/Am"));
        other.CarDescription = QStringLiteral("Ferrari 488 GT3");
        other.TeamDrivers = {TTeamDriver{}};
        // Such a line is still a found entry, so the result is empty and only the driver part is
        // passed over. The longer description survives because it already contains "Ferrari".
        EXPECT_EQ(ImportEntryList(other), QString());
        EXPECT_EQ(other.CarDescription, QStringLiteral("Ferrari 488 GT3"));
        EXPECT_EQ(other.TeamDrivers.size(), 1);
        EXPECT_TRUE(other.TeamDrivers[0].DisplayName.isEmpty());
    }

    TCompetitorInfo last = car(QStringLiteral("6"), QStringLiteral("Pro/Am"));
    EXPECT_EQ(ImportEntryList(last), QString());
    // The bar inside the team name must not shift the fields after it: the single driver and his
    // home town still come out right.
    EXPECT_EQ(last.TeamName, QStringLiteral("Team | Six"));
    ASSERT_EQ(last.TeamDrivers.size(), 1);
    EXPECT_EQ(last.TeamDrivers[0].DisplayName, QStringLiteral("Ed Fox"));
    EXPECT_EQ(last.TeamDrivers[0].Hometown, QStringLiteral("Rome"));
}

TEST_F(EntryListTest, CommaAndTabLists)
{
    TCompetitorInfo c = car(QStringLiteral("22"), QStringLiteral("LMP2"));
    EXPECT_EQ(ImportEntryList(c), QString());
    EXPECT_EQ(c.CarDescription, QStringLiteral("Oreca 07"));
    EXPECT_EQ(c.EntryNote, QStringLiteral("note"));
    EXPECT_EQ(c.TeamName, QStringLiteral("Team 22"));
    EXPECT_EQ(c.Sponsor, QStringLiteral("Sponsor 22"));
    EXPECT_EQ(c.HomeTown, QStringLiteral("Town 22"));
    EXPECT_EQ(c.Chassis, QStringLiteral("Oreca"));
    EXPECT_EQ(c.Engine, QStringLiteral("Gibson"));
    EXPECT_EQ(c.Tires, QStringLiteral("Goodyear"));

    // The line beginning 12, without quotes is no line of car 12.
    TCompetitorInfo unquoted = car(QStringLiteral("12"), QStringLiteral("LMP2"));
    EXPECT_EQ(ImportEntryList(unquoted), QStringLiteral("12 not in ") + path(QStringLiteral("LMP2.txt")));
    EXPECT_TRUE(unquoted.CarDescription.isEmpty());

    TCompetitorInfo tabbed = car(QStringLiteral("30"), QStringLiteral("GS"));
    EXPECT_EQ(ImportEntryList(tabbed), QString());
    EXPECT_EQ(tabbed.CarDescription, QStringLiteral("Mustang"));
    EXPECT_EQ(tabbed.Tires, QStringLiteral("Tires 30"));
}

TEST_F(EntryListTest, MissingClassOrList)
{
    TCompetitorInfo none = car(QStringLiteral("1"), QString());
    // A car without a class has no list to look in, which is not an error.
    EXPECT_EQ(ImportEntryList(none), QString());
    TCompetitorInfo unknown = car(QStringLiteral("1"), QStringLiteral(" A:B / C"));
    // The path shows how the file name is formed: the part before the slash is taken, its blanks
    // are trimmed and the colon becomes an underscore, so " A:B / C" leads to A_B.txt.
    EXPECT_EQ(ImportEntryList(unknown),
              QStringLiteral("Entry List ") + path(QStringLiteral("A_B.txt")) + u" not found.");
    EXPECT_TRUE(unknown.TeamName.isEmpty());
}

TEST_F(EntryListTest, UnreadableListIsReportedAndTheImportGoesOn)
{
    // A directory of that name passes a test for existence but cannot be opened as a file, which
    // gives a message different from the one for a missing list.
    QDir(DataFolder).mkdir(QStringLiteral("Broken.txt")); // exists, but no file can be read there
    TCompetitorInfo c = car(QStringLiteral("1"), QStringLiteral("Broken"));
    EXPECT_EQ(ImportEntryList(c),
              QStringLiteral("Entry List ") + path(QStringLiteral("Broken.txt")) + u" could not be read.");
    // The failure before must leave nothing behind that stops the next car's import.
    TCompetitorInfo next = car(QStringLiteral("22"), QStringLiteral("LMP2"));
    EXPECT_EQ(ImportEntryList(next), QString());
}

TEST_F(EntryListTest, Issue14ListInTheWindowsCodePageKeepsItsLetters)
{
    QFile list(path(QStringLiteral("GT3.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The bytes are written raw because in this code page 0x80 to 0x9F are printable characters,
    // such as 0x80 for the euro sign, while Latin-1 has control codes there. The literal is split
    // before "Best" because B and e are hex digits and would be taken into the escape. Six empty
    // fields stand between the class and the make.
    list.write(
        "\"Nr\",\"Class\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"Make\",\"Note\",\"Team\",\"Sponsor\"\r\n"
        "\"8\",\"GT3\",,,,,,,\"\x8A"
        "koda\",\"Driver\x92s car\",\"\xC9quipe \x80uro\",\"\x93"
        "Best\x94\"\r\n");
    // Closing flushes the buffered bytes to disk, so that the import reads the whole list.
    list.close();
    TCompetitorInfo c = car(QStringLiteral("8"), QStringLiteral("GT3"));
    EXPECT_EQ(ImportEntryList(c), QString());
    EXPECT_EQ(c.CarDescription, QStringLiteral("Škoda"));
    EXPECT_EQ(c.EntryNote, QStringLiteral("Driver’s car"));
    EXPECT_EQ(c.TeamName, QStringLiteral("Équipe €uro"));
    EXPECT_EQ(c.Sponsor, QStringLiteral("“Best”"));
}

} // namespace
