/*
 * Saves a small entry list to a temporary data folder and checks the resulting text and INI files,
 * one pair for all cars and one pair per class. The fixture builds the classes and four cars that
 * each cover a special case, and a fixed clock makes the closing line and the backup names
 * predictable. One test compares the files and feeds a class list back through the import; the
 * other covers saving over existing files, with and without a backup, and a path that cannot be
 * written.
 */
#include "session/EntryListSave.h"

#include "ModelTestFolder.h"
#include "platform/IniFile.h"
#include "session/EntryList.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

class EntryListSaveTest : public ::testing::Test
{
protected:
    EntryListSaveTest()
    {
        classes.setLength(2);
        classes[0].Class = QStringLiteral("A");
        classes[1].Class = QStringLiteral("Pro/Am");
        // The save is handed its classes, but the import is not: it finds a car's class name
        // through ClassNr in this global list.
        ClassLeaders = classes;

        TCompetitorInfo a = car(QStringLiteral("7"), 0);
        a.FirstName = QStringLiteral("Ann");
        a.LastName = QStringLiteral("Lee");
        a.HomeTown = QStringLiteral(" Austin ");
        a.TeamName = QStringLiteral("Team 7");
        a.CarDescription = QStringLiteral("Make 7");
        a.Sponsor = QStringLiteral("Acme");
        a.TeamDrivers.setLength(2);
        a.TeamDrivers[0] = driver("A. Lee", "Austin", "USA", "Gold");
        a.TeamDrivers[1] = driver("B. Kim", "Seoul", "KOR", "Silver");
        TCompetitorInfo shared = car(QStringLiteral("9"), 1);
        shared.LastName = QStringLiteral("Lee/Kim");
        // The blanks at both ends must be trimmed on saving. For this car the driver column holds
        // the home town alone, "Lee; Kim", without the last name and a comma.
        shared.HomeTown = QStringLiteral(" Lee; Kim ");
        // Car 11 has no class and so appears in the general list only. The last car has no number
        // and appears in no list at all.
        cars = {a, shared, car(QStringLiteral("11"), -1), car(QString(), 0)};
    }

    static TCompetitorInfo car(const QString &number, int classNr)
    {
        TCompetitorInfo c = NewCompetitorInfo(number, -1, -1, 0);
        c.ClassNr = classNr;
        return c;
    }

    static TTeamDriver driver(const char *name, const char *hometown, const char *nation, const char *grade)
    {
        TTeamDriver d;
        d.DisplayName = QString::fromUtf8(name);
        d.Hometown = QString::fromUtf8(hometown);
        d.Nationality = QString::fromUtf8(nation);
        d.Grade = QString::fromUtf8(grade);
        return d;
    }

    static QByteArray contents(const QString &name) { return FileBytes(DataFolder + name); }

    // The error text is printed when a save fails, and the result is returned so that the caller's
    // ASSERT_TRUE can end the test before it reads files that were not written.
    bool save(bool backup)
    {
        QString error;
        const bool saved = SaveEntryLists(DataFolder + u"EntryList.txt", cars, classes, backup, now, &error);
        EXPECT_TRUE(saved) << error.toStdString();
        return saved;
    }

    // Members are built in the order of their declaration and before the constructor body, so the
    // folder exists before any list is filled.
    ModelTestFolder folder;
    ArrayOfLeaders classes;
    ArrayOfCompetitors cars;
    const QDateTime now{QDate(2026, 12, 13), QTime(9, 5, 7)};
};

TEST_F(EntryListSaveTest, WritesTheGeneralListAndOnePerClassThatTheImportReadsBack)
{
    ASSERT_TRUE(save(false));
    // The 2 is the number of drivers, and four fields follow for each: name, home town,
    // nationality and grade.
    const QByteArray line7 =
        "7|A|Ann Lee, Austin|Team 7|Make 7|Acme|2|A. Lee|Austin|USA|Gold|B. Kim|Seoul|KOR|Silver\r\n";
    const QByteArray line9 = "9|Pro/Am|Lee; Kim||||0\r\n";
    const QByteArray closing = "Entry List saved at 2026-12-13 9:05:07\r\n";
    EXPECT_EQ(contents(QStringLiteral("EntryList.txt")), line7 + line9 + "11||,||||0\r\n" + closing);
    EXPECT_EQ(contents(QStringLiteral("A.txt")), line7 + closing);
    // The slash cannot stand in a file name and becomes an underscore there, while the class
    // column inside the file keeps "Pro/Am".
    EXPECT_EQ(contents(QStringLiteral("Pro_Am.txt")), line9 + closing);

    const IniFile general(DataFolder + u"EntryList.ini", IniFile::Mode::InMemory);
    EXPECT_EQ(general.readString(QStringLiteral("7"), QStringLiteral("Residence")), QStringLiteral("Austin"));
    EXPECT_EQ(general.readString(QStringLiteral("7"), QStringLiteral("Driver")), QStringLiteral("Ann Lee"));
    // A car without a class gets no ClassName key, but a driver count of 0 is still written.
    EXPECT_FALSE(general.valueExists(QStringLiteral("11"), QStringLiteral("ClassName")));
    EXPECT_EQ(general.readString(QStringLiteral("11"), QStringLiteral("NumDrivers")), QStringLiteral("0"));
    const IniFile proAm(DataFolder + u"Pro_Am.ini", IniFile::Mode::InMemory);
    EXPECT_EQ(proAm.sections(), QStringList{QStringLiteral("9")});
    EXPECT_EQ(proAm.readString(QStringLiteral("9"), QStringLiteral("ClassName")), QStringLiteral("Pro/Am"));
    EXPECT_FALSE(proAm.valueExists(QStringLiteral("9"), QStringLiteral("Driver0_DisplayName")));

    // A car of the saved class takes its entry back from the class's INI list.
    TCompetitorInfo fresh = car(QStringLiteral("7"), 0);
    EXPECT_EQ(ImportEntryList(fresh), QString());
    EXPECT_EQ(fresh.TeamName, QStringLiteral("Team 7"));
    EXPECT_EQ(fresh.CarDescription, QStringLiteral("Make 7"));
    ASSERT_EQ(fresh.TeamDrivers.size(), 2);
    EXPECT_EQ(fresh.TeamDrivers[1].DisplayName, QStringLiteral("B. Kim"));
    EXPECT_EQ(fresh.TeamDrivers[1].Grade, QStringLiteral("Silver"));
}

TEST_F(EntryListSaveTest, OldSectionsStayUnlessTheBackupSwitchSetsTheFilesAside)
{
    {
        IniFile old(DataFolder + u"Pro_Am.ini");
        old.writeString(QStringLiteral("99"), QStringLiteral("Team"), QStringLiteral("Gone"));
    }
    ASSERT_TRUE(save(false));
    // Without the backup switch the save merges into the INI file: section 99 belongs to no car in
    // the list and is left in place.
    EXPECT_TRUE(IniFile(DataFolder + u"Pro_Am.ini").sectionExists(QStringLiteral("99")));

    ASSERT_TRUE(save(true));
    EXPECT_FALSE(IniFile(DataFolder + u"Pro_Am.ini").sectionExists(QStringLiteral("99")));
    EXPECT_TRUE(IniFile(DataFolder + u"Pro_Am_2026-12-13_090507.bak").sectionExists(QStringLiteral("99")));
    EXPECT_TRUE(contents(QStringLiteral("EntryList_2026-12-13_090507.bak")).startsWith("7|A|"));
    EXPECT_TRUE(contents(QStringLiteral("EntryList.txt")).startsWith("7|A|"));

    QString error;
    // This calls SaveEntryLists directly because the helper would count the expected failure as an
    // error.
    EXPECT_FALSE(SaveEntryLists(DataFolder + u"missing/EntryList.txt", cars, classes, false, now, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/EntryList.txt"))) << error.toStdString();
}

} // namespace
