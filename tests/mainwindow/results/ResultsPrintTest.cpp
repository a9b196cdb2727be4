/*
 * Checks where heading, grid and footer land on a printed page, and the text of the print title.
 */
#include "mainwindow/results/ResultsPrint.h"

#include <gtest/gtest.h>

TEST(ResultsPrint, HeadingGridAndFooterPlaces)
{
    const PrintPage page{5100, 6600, 600, 300};
    const ResultsPrintPlacement origin = PlaceResultsPrint(page, PrintMargins{0, 0, 0, 0}, 40, 0);
    EXPECT_EQ(origin.heading, QPoint(0, 0));
    EXPECT_EQ(origin.gridStart, 40);
    EXPECT_EQ(origin.footer, QPoint(0, 6560));

    // Each margin by its own resolution; the footer stays above the unprintable bottom.
    const ResultsPrintPlacement margins = PlaceResultsPrint(page, PrintMargins{0.5, 0.25, 0.5, 0.5}, 40, 30);
    // 0.5 at 300 and 0.25 at 600 dots per inch both come to 150. The grid starts one 40 dot line
    // below the heading, and the footer lies at 6600 - 30 - 40 = 6530.
    EXPECT_EQ(margins.heading, QPoint(150, 150));
    EXPECT_EQ(margins.gridStart, 190);
    EXPECT_EQ(margins.footer, QPoint(150, 6530));
}

TEST(ResultsPrint, TitleNamesEventTrackAndTime)
{
    EXPECT_EQ(ResultsPrintTitle(QStringLiteral("Grand Prix"), QStringLiteral("Ring"),
                                QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9))),
              u"Grand Prix-Ring (Printed at:2026-12-13 14:05:09)");
}
