/*
 * Checks how PitLaneColumns::setup turns a titles file and the display options into grid columns,
 * and how PitLanePrompts reads typed times and refresh rates. The column tests work on one grid
 * and one file in a temporary folder: write() fills the file and setup() applies it. As setup can
 * write that file itself, a later call builds on what the earlier one left, and the order of calls
 * matters. An empty result from setup stands for success.
 */
#include "windows/reports/pitlane/PitLaneColumns.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/reports/pitlane/PitLanePrompts.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PitLaneColumnsTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("PitLaneMonitor.fields")); }
    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString setup(bool reset = false) { return PitLaneColumns::setup(grid, path(), reset, metrics, options); }
    int width(const char *title) const
    {
        return grid.columnWidth(grid.findTitle(QString::fromLatin1(title)));
    }

    QTemporaryDir dir;
    GridModel grid;
    // At 7 per character the widths can be worked out by hand: 4 characters and 5 extra make 33
    // for Lap.
    FixedTextMetrics metrics{7};
    PitLaneColumns::WidthOptions options;
};

TEST_F(PitLaneColumnsTest, WithoutAFileTheDefaultSetIsUsedAndWritten)
{
    EXPECT_TRUE(setup().isEmpty());
    EXPECT_EQ(grid.titles(), PitLaneColumns::defaultTitles());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("#\r\nNr\r\nDriver\r\n"));
}

TEST_F(PitLaneColumnsTest, AFileGivesTheFirstElevenTitlesAndResetWritesTheDefaults)
{
    // Twelve lines follow the byte order mark; they fill columns 0 to 10, so 6 is the last title
    // taken and extra is left over.
    write("\xEF\xBB\xBF#\r\nNr\r\nNr-\r\nP-\r\nGap\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nextra\r\n");
    setup();
    EXPECT_EQ(grid.title(2), u"Nr-");
    EXPECT_EQ(grid.title(10), u"6");
    setup(true);
    EXPECT_EQ(grid.titles(), PitLaneColumns::defaultTitles());
    // Without reset the titles come from the file again, which shows that the reset replaced the
    // file and not just the grid's titles.
    setup();
    EXPECT_EQ(grid.titles(), PitLaneColumns::defaultTitles());
}

TEST_F(PitLaneColumnsTest, AnUnreadableFileMovesToItsDatedNameAndTheTitlesStay)
{
    setup();
    // The length must be given: read as a C string, the bytes would end before the zero byte that
    // makes the file unreadable.
    write(QByteArray("Nr\0\r\nGap\r\n", 10));
    EXPECT_FALSE(setup().isEmpty());
    EXPECT_EQ(grid.titles(), PitLaneColumns::defaultTitles());
    EXPECT_TRUE(QFile::exists(PitLaneColumns::backupPath(path(), QDate::currentDate())));
    EXPECT_TRUE(QFile::exists(path())) << "the titles are written anew";

    // These bytes hold no zero byte, so it is the size of 65 KiB that gets the file refused.
    write(QByteArray(65 * 1024, 'x'));
    EXPECT_FALSE(setup().isEmpty()) << "too big";
}

TEST_F(PitLaneColumnsTest, OptionsSwitchColumnsOnAndOff)
{
    setup();
    EXPECT_EQ(width("Driver"), 0);
    EXPECT_EQ(width("CountDown"), 0);
    EXPECT_EQ(width("Elapsed"), 0);
    EXPECT_EQ(width("Lap"), 4 * 7 + 5);
    options.showDriver = true;
    options.showDetails = true;
    options.minimumRequiredPitTime = 1;
    // The four options are set together and the widths show their joint effect: hidden columns
    // open from 0, and Lap shrinks from 33 to 26.
    options.frozenBuilt = true;
    setup();
    EXPECT_EQ(width("Driver"), 15 * 7 + 5);
    EXPECT_EQ(width("CountDown"), 9 * 7 + 5);
    EXPECT_EQ(width("Elapsed"), 12 * 7 + 5);
    EXPECT_EQ(width("Lap"), 3 * 7 + 5);
}

TEST(PitLanePromptsTest, TimeAndRefreshRateAnswers)
{
    using namespace PitLanePrompts;
    // The second argument is ticks per millisecond: 65.5 s are 65500 ms, or 655000 ticks.
    EXPECT_EQ(timeAnswer(QStringLiteral("1:05.5"), 10), 655000);
    EXPECT_EQ(timeAnswer(QStringLiteral("soon"), 10), 0) << "not a time: 0";
    // 596 hours are 2,145,600,000 ms, which would just fit 32 bits at one tick each but not at
    // ten. No value comes back here, whereas a text that is no time gives a real 0.
    EXPECT_EQ(timeAnswer(QStringLiteral("596:00:00"), 10), std::nullopt) << "overflows 32-bit ticks";
    EXPECT_EQ(timeStartText(655000, 10), u"1:05.500");
    EXPECT_EQ(refreshRateAnswer(QStringLiteral("0")), 0);
    EXPECT_EQ(refreshRateAnswer(QStringLiteral("250")), 250);
    EXPECT_EQ(refreshRateAnswer(QStringLiteral("-5")), std::nullopt);
    EXPECT_EQ(refreshRateAnswer(QStringLiteral("1.5")), std::nullopt);
}

} // namespace
