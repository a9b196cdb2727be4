/*
 * Checks which cars a refresh puts in the grid, in which rows, and what it leaves painted. The
 * refresh takes one of the results, track or projected orders, filters it by the options and
 * writes a row for each car that remains. The grid is kept between refreshes within a test, so a
 * later, shorter list shows up as empty rows at the end. The returned result tells whether the
 * refresh ran, how many rows it filled and whether all cars should be switched on.
 */
#include "LiveSectionsFixture.h"

#include "mainwindow/livesections/LiveSectionsRefresh.h"

// Cars 1, 2, P3 and 4 in results order, all on track and past a timing line.
class LiveSectionsRefreshTest : public LiveSectionsFixture
{
protected:
    void SetUp() override
    {
        LiveSectionsFixture::SetUp();
        for (const char *number : {"1", "2", "P3", "4"}) {
            rankedCar(number);
            // The entry just added is copied, so the three orders agree until a test changes a
            // car.
            TrackAndPitOrder.append(ResultsOrder.last());
            ProjectedOrder.append(ResultsOrder.last());
        }
        for (TCompetitorInfo &car : LiveCompetitors)
            car.LastLineTime = 1000;
        options.showAllCars = true;
    }

    LiveSectionsRefresh refresh()
    {
        return RefreshLiveSections(grid, context());
    }

    // The car numbers of the grid's rows; "" for an empty row.
    QStringList rows() const
    {
        QStringList numbers;
        const int column = grid.findTitle(QStringLiteral("Nr"));
        for (int r = 1; r < grid.rowCount(); ++r)
            numbers << grid.cell(column, r);
        return numbers;
    }
};

TEST_F(LiveSectionsRefreshTest, ResultsOrderLeavesPitCarsOutAndKeepsTheRowOfACarOutOfPlace)
{
    EXPECT_TRUE(refresh().ran);
    EXPECT_EQ(rows(), (QStringList{"1", "2", "4"})) << "the car numbered P3 never gets a row";
    // Car 2 is still second in the order while its Rank says 3. The mismatch leaves its row empty,
    // and car 4 does not move up.
    LiveCompetitors[1].Rank = 3;
    refresh();
    EXPECT_EQ(rows(), (QStringList{"1", "", "4"}));
}

TEST_F(LiveSectionsRefreshTest, FewerCarsEmptyTheRowsBelowAndKeepTheirCount)
{
    refresh();
    options.showAllCars = false;
    LiveCompetitors[0].Selected = true;
    const LiveSectionsRefresh result = refresh();
    // This counts the filled rows, while the grid still has three. The emptied ones lose their
    // painted style as well as their text, so nothing old is drawn there.
    EXPECT_EQ(result.rows, 1);
    EXPECT_EQ(rows(), (QStringList{"1", "", ""}));
    EXPECT_EQ(grid.paintedStyle(0, 2), nullptr);
}

TEST_F(LiveSectionsRefreshTest, NothingToShowAsksForAllCarsUnlessCarsAreFollowed)
{
    options.showAllCars = false;
    EXPECT_TRUE(refresh().checkShowAllCars);
    EXPECT_EQ(rows(), QStringList());
    // No car has this number, so the grid stays as empty as before; naming a car to follow is
    // enough to stop the request.
    options.followedCars = QStringLiteral("99");
    EXPECT_FALSE(refresh().checkShowAllCars);
}

TEST_F(LiveSectionsRefreshTest, FollowedCarsAndClassesFilterEachOrder)
{
    LiveCompetitors[0].Class = QStringLiteral("GT");
    LiveCompetitors[1].Class = QStringLiteral("P");
    LiveCompetitors[3].Class = QStringLiteral("GT");
    // Copied after the classes are set, so the team car's class is GT. Car 2 is in class P and
    // drops out where classes count; P3 is not followed at all.
    TeamCar = LiveCompetitors[3];
    options.showAllCars = false;
    options.followedCars = QStringLiteral("4,2,1");
    options.excludeOtherClasses = true;
    refresh();
    EXPECT_EQ(rows(), (QStringList{"1", "2", "4"})) << "the results order ignores classes";
    options.byTrackPosition = true;
    refresh();
    EXPECT_EQ(rows(), (QStringList{"1", "4", ""}));
    options.byTrackPosition = false;
    options.byProjectedRank = true;
    refresh();
    EXPECT_EQ(rows(), (QStringList{"1", "4", ""}));
}

TEST_F(LiveSectionsRefreshTest, TrackOrderNeedsACrossingAndOnTrackOnlyDropsCarsInThePit)
{
    options.byTrackPosition = true;
    // Zero means that the car has not crossed a timing line. P3 does get a row here, unlike in the
    // results order.
    LiveCompetitors[0].LastLineTime = 0;
    refresh();
    EXPECT_EQ(rows(), (QStringList{"2", "P3", "4"}));
    options.onTrackOnly = true;
    LiveCompetitors[1].Status = QStringLiteral("IN PIT");
    refresh();
    EXPECT_EQ(rows(), (QStringList{"P3", "4", ""}));
}

TEST_F(LiveSectionsRefreshTest, WithoutSectionsNothingIsWritten)
{
    // The columns laid out by the fixture remain, so it is the track that stops the refresh, and
    // the title row is all the grid has.
    Track.SectionList = {};
    EXPECT_FALSE(refresh().ran);
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST_F(LiveSectionsRefreshTest, CellsKeepTheStyleTheyWerePaintedWith)
{
    LiveCompetitors[0].GapToLeader = QString();
    // showAllCars is still on, so following car 2 colours it and filters nothing; it stays in row
    // 2.
    options.followedCars = QStringLiteral("2");
    refresh();
    const CellStyle *name = grid.paintedStyle(grid.findTitle(QStringLiteral("Name")), 2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->brush, paint.teamCarColor);
    EXPECT_EQ(name->text, QStringLiteral("2"));
    EXPECT_EQ(grid.cell(grid.findTitle(QStringLiteral("Name")), 2), QStringLiteral("2")) << "copies see the text";
}

TEST_F(LiveSectionsRefreshTest, HiddenSectionsFillTheRowInTheWindowColour)
{
    grid.setFixedColumns(3);
    options.hideSections = true;
    options.windowColor = 0x123456;
    refresh();
    const CellStyle *section = grid.paintedStyle(grid.findTitle(QStringLiteral("S1")), 1);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->brush, 0x123456);
    EXPECT_EQ(grid.paintedStyle(grid.findTitle(QStringLiteral("Nr")), 1)->text, QStringLiteral("1"));
}
