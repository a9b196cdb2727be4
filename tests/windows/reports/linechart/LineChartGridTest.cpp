/*
 * Checks the text the line chart puts into its grids. Slots whose control line crossing came
 * before the start are numbered zero or below, which shifts the labels in both the header and the
 * lap index. A crossing's letters are written by two functions, one when it is placed and one when
 * the view is redrawn, and they do not agree for all statuses. The last case runs crossings
 * through the placement, spoils two cells and redraws a single column.
 */
#include "LineChartFixture.h"

namespace {

// The defaults describe an ordinary crossing on lap 1, with no pit letter.
TCrossingInfo crossingOf(const char *number, const char *status, qint32 lap = 1, qint64 tod = 0,
                         const char *crossingStatus = "T")
{
    TCrossingInfo crossing;
    crossing.Number = QString::fromLatin1(number);
    crossing.TrackStatus = QString::fromLatin1(status);
    crossing.CrossingStatus = QString::fromLatin1(crossingStatus);
    crossing.Lap = lap;
    crossing.TOD = tod;
    return crossing;
}

TEST_F(LineChartTest, PreStartSlotsAreLabelledZeroOrBelowInHeaderAndIndex)
{
    setLines({"SF", "T1"});
    const char *firstStatus[] = {"U", "U", "G", "G"};
    // The odd 5.123 seconds show how each text treats fractions: the index drops them and the
    // header prints 05.1230.
    qint64 tod = Start + 5123;
    for (const char *status : firstStatus) {
        TLapDetails slot;
        TLineCrossings control;
        // This is the index of the last crossing, not a count, so 0 means one crossing is held.
        control.LastCrossing = 0;
        control.Crossings.append(crossingOf("1", status, 0, tod));
        slot.LineCrossings.append(control);
        // Each slot holds one list per timeline, in track order; this is the empty one for T1.
        slot.LineCrossings.append(TLineCrossings{});
        LapDetails.append(slot);
        tod += 3600 * 1000;
    }
    // A "U" at another line than the control line makes no pre-start slot.
    LapDetails[2].LineCrossings[1].Crossings.append(crossingOf("1", "U"));

    // A label is the slot number plus one less the pre-start slots. With two of those, slot 0
    // gives 0 + 1 - 2 = -1 and slot 3 gives 2.
    EXPECT_EQ(UnflaggedLapCount(), 2);
    EXPECT_EQ((QList<qint64>{LapLabel(0), LapLabel(1), LapLabel(2), LapLabel(3)}),
              (QList<qint64>{-1, 0, 1, 2}));

    // One label column plus four slots of two timelines each.
    m_grid.crossings().setColumnCount(9);
    m_placement.AddLap(m_clock.now()); // relabels the slots it finds
    const GridModel &index = m_grid.lapIndex();
    // Row 0 holds the titles, so slot n is in row n + 1: these are slots 0, 2 and 3.
    const QStringList laps{index.cell(LineChartGrid::LapColumn, 1), index.cell(LineChartGrid::LapColumn, 3),
                           index.cell(LineChartGrid::LapColumn, 4)};
    EXPECT_EQ(laps, (QStringList{" -1", "  1", "  2"}));
    EXPECT_EQ(index.cell(LineChartGrid::TodColumn, 3), QStringLiteral("12:00:05"));
    EXPECT_EQ(index.title(LineChartGrid::TodColumn), QStringLiteral("TOD"));
    // Slot 2 begins at column 1 + 2 * 2 = 5. The header text goes into the slot's first column
    // only, so column 6 stays empty.
    EXPECT_EQ(m_grid.crossings().cell(5, LineChartGrid::HeaderRow), QStringLiteral("1 L (12:00:05.1230)"));
    EXPECT_EQ(m_grid.crossings().cell(6, LineChartGrid::HeaderRow), QString());
}

TEST_F(LineChartTest, PlacingAndRedrawingWriteTheirOwnLetters)
{
    struct Letters
    {
        const char *status;
        const char *crossingStatus;
        qint32 lap;
        qint32 firstLap;
        bool race;
        const char *placed;
        const char *redrawn;
    };
    // Placing compares the whole status, so UX and PX add no letter, while redrawing still finds
    // the U or P in them. C is placed as K but redrawn without a letter. The minus needs a race
    // and a lap below firstLap, which is why the last row has none.
    const Letters cases[] = {
        {"G", "T", 1, 1, true, "5", "5"},       {"U", "T", 1, 1, true, "5U", "5U"},
        {"UX", "T", 1, 1, true, "5", "5U"},     {"Y", "T", 1, 1, true, "5Y", "5Y"},
        {"K", "T", 1, 1, true, "5K", "5K"},     {"C", "T", 1, 1, true, "5K", "5"},
        {"R", "P", 1, 2, true, "5RP-", "5RP-"}, {"G", "PX", 1, 1, true, "5", "5P"},
        {"G", "T", 1, 2, false, "5", "5"},
    };
    for (const Letters &c : cases) {
        const TCrossingInfo crossing = crossingOf("5", c.status, c.lap, 0, c.crossingStatus);
        EXPECT_EQ(PlacedCrossingText(crossing, c.firstLap, c.race), QString::fromLatin1(c.placed))
            << c.status;
        EXPECT_EQ(RedrawnCrossingText(crossing, c.firstLap, c.race), QString::fromLatin1(c.redrawn))
            << c.status;
    }
}

TEST_F(LineChartTest, CellsFollowTheOrderAndTheRedrawRewritesOnlyTheColumnsInView)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    for (const char *car : {"1", "2", "3"})
        addCar(QString::fromLatin1(car));
    const auto cross = [this](const char *car, qint32 elapsed, qint32 lap, const char *status = "G") {
        m_placement.BuildChart(QStringLiteral("SF"), QString::fromLatin1(car), elapsed, lap,
                               QString::fromLatin1(status), QStringLiteral("T"), Start + elapsed, lap);
    };
    cross("1", 100000, 1);
    cross("2", 101000, 1);
    cross("1", 200000, 2);
    // Arrives before car 2 but with a later elapsed time, so car 2 must be inserted above it and
    // its Y must move down with it.
    cross("3", 203000, 2, "Y");
    cross("2", 202000, 2);
    const GridModel &grid = m_grid.crossings();
    const auto column = [&grid](int c) {
        QStringList cells;
        for (int row = LineChartGrid::FirstCrossingRow; row < grid.rowCount(); ++row)
            cells << grid.cell(c, row);
        return cells;
    };
    // With one timeline each slot has one column, so column 2 is slot 1.
    EXPECT_EQ(column(2), (QStringList{"1", "2", "3Y"}));
    EXPECT_EQ(grid.cell(0, 4), QStringLiteral("3"));

    // Slot 0 has two crossings, in rows 2 and 3. Row 4 is past its end, and the redraw has to
    // blank it.
    m_grid.crossings().setCell(1, 4, QStringLiteral("stale"));
    m_grid.crossings().setCell(2, 2, QStringLiteral("stale"));
    // Limits the redraw to column 1, so the stale text in column 2 must survive.
    m_grid.setView(1, 1);
    m_grid.redrawView(LapDetails, Track.TimeLines.size(), true);
    EXPECT_EQ(column(1), (QStringList{"1", "2", ""}));
    EXPECT_EQ(column(2), (QStringList{"stale", "2", "3Y"}));
}

} // namespace
