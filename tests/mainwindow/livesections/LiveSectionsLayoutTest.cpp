/*
 * Checks which columns the live sections grid gets, under which titles and how wide. A full reset
 * builds the header from the track, the options and the run type; later calls rename, resize or
 * rebuild parts of it. Options and track data must be set before the call that should see them,
 * because inputs() is gathered afresh for it. A column that an option hides stays in the header
 * with width 0.
 */
#include "LiveSectionsFixture.h"

// Sections S1, S2, S3 (track), SP1 (speed trap), and in some tests STOP and LAP.
class LiveSectionsLayoutTest : public LiveSectionsFixture
{
protected:
    void reset() { ResetLiveSectionColumns(grid, inputs()); }
    int widthOf(const char *title) const
    {
        const int column = grid.findTitle(QString::fromUtf8(title));
        // The -1 keeps a missing column apart from a hidden one, so a check for width 0 also
        // proves that the column exists.
        return column < 0 ? -1 : grid.columnWidth(column);
    }
    static constexpr int TimeWidth = 8 * 7 + 5; // "0:00.000" at 7 pixels a character
};

TEST_F(LiveSectionsLayoutTest, ResetColumnsPutsTheSectionsAfterTheFixedTitles)
{
    reset();
    QStringList expected = LiveSectionsFixedTitles();
    expected << "Rolling" << "S1" << "DS1" << "S2" << "DS2" << "S3" << "DS3" << "SP1" << "DSP1";
    EXPECT_EQ(grid.titles(), expected);
    EXPECT_EQ(widthOf("S1"), TimeWidth + 5);
    EXPECT_EQ(widthOf("P+"), 0) << "the projected place is for races";

    Track.Oval = true;
    LiveSessionInfo.RunType = QStringLiteral("Q");
    reset();
    EXPECT_EQ(grid.title(grid.findTitle(QStringLiteral("± P1")) + 1), QStringLiteral("QTotal+"));
    // The next reset has to take QTotal+ out again, so the header is replaced and not extended. P+
    // grows from 0 to two characters plus 10, which is 24 pixels.
    LiveSessionInfo.RunType = QStringLiteral("R");
    reset();
    EXPECT_EQ(grid.findTitle(QStringLiteral("QTotal+")), -1);
    EXPECT_EQ(widthOf("P+"), 2 * 7 + 10);
}

TEST_F(LiveSectionsLayoutTest, ShowAsSpeedRenamesTimeColumnsAndBack)
{
    reset();
    options.showAsSpeed = true;
    layout(LiveLayoutSender::Other);
    // SP1, DS1, Gap and Speed are listed to show that they keep their titles: a speed trap, a
    // delta and a gap are not renamed with the lap and section times.
    for (const char *title : {"LapSpeed", "FastSpeed", "Proj.*", "S1*", "SP1", "DS1", "Gap", "Speed"})
        EXPECT_GE(grid.findTitle(QString::fromUtf8(title)), 0) << title;
    EXPECT_EQ(grid.findTitle(QStringLiteral("Time")), -1);
    options.showAsSpeed = false;
    layout(LiveLayoutSender::Other);
    for (const char *title : {"Time", "FastTime", "Proj.", "S1", "SP1", "DS1"})
        EXPECT_GE(grid.findTitle(QString::fromUtf8(title)), 0) << title;
    EXPECT_EQ(grid.findTitle(QStringLiteral("S1*")), -1);
}

TEST_F(LiveSectionsLayoutTest, OneColumnSwitchesBetweenTimeAndSpeed)
{
    reset();
    const int time = grid.findTitle(QStringLiteral("Time"));
    // The title changes in place, so the index found once stays good and a second call switches
    // back. False means that the column has no other form and is left out of the switch.
    EXPECT_TRUE(ShowColumnAsSpeed(grid, time, Track));
    EXPECT_EQ(grid.title(time), QStringLiteral("LapSpeed"));
    EXPECT_TRUE(ShowColumnAsSpeed(grid, time, Track));
    EXPECT_EQ(grid.title(time), QStringLiteral("Time"));
    for (const char *fixed : {"Gap", "DS1", "SP1", "Nr"})
        EXPECT_FALSE(ShowColumnAsSpeed(grid, grid.findTitle(QString::fromUtf8(fixed)), Track)) << fixed;
}

TEST_F(LiveSectionsLayoutTest, FieldOptionsHideColumns)
{
    options.telemetryFields = true;
    options.basicFieldsOnly = true;
    reset();
    for (const char *hidden : {"FL", "Lap", "Time", "FastTime", "Gear", "Throttle", "Brake", "MaxSpeed", "MaxRPM"})
        EXPECT_EQ(widthOf(hidden), 0) << hidden;
    EXPECT_EQ(widthOf("RPM"), 5 * 7 + 10);
    EXPECT_EQ(widthOf("Speed"), 5 * 7 + 10);
    // Sizing alone brings the columns back, without another reset, since the header still holds
    // them at width 0.
    options.basicFieldsOnly = false;
    SizeLiveSectionsColumns(grid, LiveLayoutSender::BasicFieldsOnly, inputs());
    EXPECT_EQ(widthOf("Time"), TimeWidth);
    EXPECT_EQ(widthOf("FL"), 3 * 7 + 10);
}

TEST_F(LiveSectionsLayoutTest, DeltaOptionsAndSectionGroupsChooseTheSectionColumns)
{
    // Both are added before reset so that the header includes them. Their value columns get width
    // 0, while the delta of STOP stays visible.
    addSection(QStringLiteral("STOP"), QStringLiteral("SFP"), 0, QStringLiteral("S"), 0);
    addSection(QStringLiteral("LAP"), QStringLiteral("SF"), 0, QStringLiteral("S"), 0);
    reset();
    EXPECT_EQ(widthOf("STOP"), 0);
    EXPECT_EQ(widthOf("LAP"), 0);
    EXPECT_GT(widthOf("DSTOP"), 0);
    options.onlyDeltas = true;
    ResetSectionColumns(grid, inputs());
    EXPECT_EQ(widthOf("S1"), 0);
    EXPECT_GT(widthOf("DS1"), 0);
    options.onlyDeltas = false;
    options.hideDeltas = true;
    ResetSectionColumns(grid, inputs());
    EXPECT_GT(widthOf("S1"), 0);
    EXPECT_EQ(widthOf("DS1"), 0);
    options.hideDeltas = false;
    options.speedSections = false;
    ResetSectionColumns(grid, inputs());
    EXPECT_EQ(widthOf("SP1"), 0);
    EXPECT_EQ(widthOf("DSP1"), 0);
    EXPECT_EQ(grid.titles().count(QStringLiteral("S1")), 1) << "the section columns are rebuilt, not added";
}

TEST_F(LiveSectionsLayoutTest, SizingDropsColumnsWithoutATitle)
{
    reset();
    const int count = grid.columnCount();
    // Column 3 holds Time here. Clearing its title makes sizing remove the whole column, so the
    // count drops by one and Time is no longer found.
    grid.setTitle(3, QString());
    SizeLiveSectionsColumns(grid, LiveLayoutSender::Other, inputs());
    EXPECT_EQ(grid.columnCount(), count - 1);
    EXPECT_EQ(grid.findTitle(QStringLiteral("Time")), -1);
    EXPECT_EQ(grid.defaultRowHeight(), metrics.height(QStringLiteral("X0g")));
}

// A grid fits the track by its section columns alone: a template's fewer columns fit as well as the full
// header, so a session on the same track keeps either (issue 183).
TEST_F(LiveSectionsLayoutTest, AGridFitsTheTrackByItsSectionColumnsIssue183)
{
    const QStringList sections{"S1", "DS1", "S2", "DS2", "S3", "DS3", "SP1", "DSP1"};
    struct Case
    {
        const char *what;
        QStringList titles;
        bool fits;
    };
    // Order and the * of the speed form do not matter, but each section needs its value and its
    // delta column exactly once. mid(0, 7) cuts off DSP1, and the extra S2 makes a duplicate;
    // either is enough to fail.
    const Case cases[] = {
        {"a template's columns", QStringList{"P", "Nr", "Name"} + sections, true},
        {"moved, speed forms", {"DS1", "S1*", "P", "DSP1", "SP1", "S3*", "DS3", "S2", "DS2"}, true},
        {"a delta missing", QStringList{"P"} + sections.mid(0, 7), false},
        {"a section twice", QStringList{"P"} + sections + QStringList{"S2"}, false},
        {"no sections", {"P", "Nr", "Name", "Lap", "Rolling"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid.setTitles(c.titles);
        EXPECT_EQ(LiveSectionsFitTrack(grid, Track), c.fits);
    }
    reset();
    EXPECT_TRUE(LiveSectionsFitTrack(grid, Track)) << "the program's header";
    // The header was built for four sections, so it has no columns for S4.
    addSection(QStringLiteral("S4"), QStringLiteral("SF"), 0, QStringLiteral("S"), 0);
    EXPECT_FALSE(LiveSectionsFitTrack(grid, Track)) << "a track with one more section";
    // Without a rule of its own, a track with no sections would require no columns and so match
    // this grid.
    Track.SectionList.clear();
    grid.setTitles({QStringLiteral("P")});
    EXPECT_FALSE(LiveSectionsFitTrack(grid, Track)) << "a track without sections fits no grid";
}
