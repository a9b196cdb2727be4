/*
 * Checks how class names map to entries of the global ClassLeaders list and how an entry gets its
 * colour and drive-time limits. FindClass appends an unknown name when its flag is true, and the
 * index it returns addresses the list directly. The settings come from ini files in the fixture's
 * folder, so a test writes them before the class is added.
 */
#include "session/Classes.h"

#include "ModelTestFolder.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace {

class ClassesTest : public ::testing::Test
{
protected:
    ModelTestFolder m_folder;
};

TEST_F(ClassesTest, FindClassTrimsAndIgnoresCase)
{
    EXPECT_EQ(FindClass(QStringLiteral("GTD"), true), 0);
    EXPECT_EQ(FindClass(QStringLiteral("LMP2"), true), 1);
    EXPECT_EQ(FindClass(QStringLiteral("  gtd "), false), 0);
    EXPECT_EQ(FindClass(QStringLiteral(" "), true), -1);
    // With the flag false an unknown name is only reported as -1, which is why the list still
    // holds two classes below.
    EXPECT_EQ(FindClass(QStringLiteral("GTLM"), false), -1);
    EXPECT_EQ(ClassLeaders.size(), 2);
    EXPECT_EQ(ClassNameOf(1), QStringLiteral("LMP2"));
    EXPECT_TRUE(ClassNameOf(-1).isEmpty());
    EXPECT_TRUE(ClassNameOf(2).isEmpty());
}

TEST_F(ClassesTest, ColoursFromTheFileElseTheBuiltInTable)
{
    m_folder.write(QStringLiteral("ClassColors.ini"),
                   QStringLiteral("[ClassColors]\nproto=4660\nst=17\nLMP3=abc\n"
                                  "[MinimumDriveTimes]\nPROTO=3600\n[MaximumDriveTimes]\nProto=7200\n"));
    m_folder.write(QStringLiteral("ClassMenus.ini"), QStringLiteral("[LSP Threshold]\nProto=12\n"));
    struct Case
    {
        const char *name;
        qint32 color;
    };
    const Case cases[] = {
        {"GTD", 0x80FF80},   {"gtd ", 0xFFFFFF}, // the built-in table is case-sensitive (a new class: "gtd")
        {"DPi", 0x0000FF},   {"Proto", 4660},    // file keys are not
        {"ST", 17},          {"LMP3", 0xFFFFFF}, // a value that is no number
        {"Other", 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the list makes each case add its class anew, so index 0 is expected and a
        // colour kept from the case before cannot be returned.
        ClassLeaders = {};
        const qint32 index = FindClass(QString::fromLatin1(c.name), true);
        ASSERT_EQ(index, 0);
        EXPECT_EQ(ClassLeaders[0].Color, c.color);
        EXPECT_EQ(GetClassColor(QString::fromLatin1(c.name)), c.color);
    }
    ClassLeaders = {};
    const TClassLeader &proto = ClassLeaders[FindClass(QStringLiteral("Proto"), true)];
    EXPECT_EQ(proto.MinimumDriveTime, 3600);
    EXPECT_EQ(proto.MaximumDriveTime, 7200);
    EXPECT_EQ(proto.LspThreshold, 12);
    EXPECT_EQ(GetClassColor(QStringLiteral("  ")), 0xFFFFFF);
    // The blank name above was answered with white without adding an entry, so Proto stays the
    // only class.
    EXPECT_EQ(ClassLeaders.size(), 1);
}

TEST_F(ClassesTest, SetClassColorStoresAndBlackIsLookedUpAgain)
{
    SetClassColor(QStringLiteral("GTD"), 0);
    EXPECT_EQ(ClassLeaders.size(), 1);
    // The read falls back to -1, so a result of 0 proves that the key was written and is not
    // merely absent.
    EXPECT_EQ(IniFile(DataFolder + QStringLiteral("ClassColors.ini"))
                  .readInteger(QStringLiteral("ClassColors"), QStringLiteral("GTD"), -1),
              0);
    // Black counts as not looked up: every call reads the file again, which says 0.
    EXPECT_EQ(GetClassColor(QStringLiteral("GTD")), 0);
    m_folder.write(QStringLiteral("ClassColors.ini"), QStringLiteral("[ClassColors]\nGTD=99\n"));
    EXPECT_EQ(GetClassColor(QStringLiteral("GTD")), 99);

    // A blank name is ignored, so GTD remains the only entry.
    SetClassColor(QStringLiteral("   "), 5);
    EXPECT_EQ(ClassLeaders.size(), 1);
}

} // namespace
