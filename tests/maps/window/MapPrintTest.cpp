/*
 * Checks what the map prints: the title for each comparison, the footer, the print command with
 * its dialog, and where ink falls on a page. The title tests need no window: they fill a
 * MapPrintFacts with pointers to local car lists and orders and compare the text PrintTitle
 * returns. The page tests paint into the white image from blankPage and ask inkedIn which
 * rectangles are drawn on. The dialog test queues a printer in m_dialogs before the command and
 * then looks at the PDF.
 */
#include "MapWindowFixture.h"
#include "mainwindow/DisplaySettings.h"
#include "maps/window/MapPrintTitle.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>

namespace {

// Times are in milliseconds: 60000 is printed as 60.000. Each goes to a different record, so
// giving a car three different times shows which record a title was taken from.
TCompetitorInfo car(const char *number, qint64 bestLap, qint64 bestSplits, qint64 rolling, int rank = 0)
{
    TCompetitorInfo info;
    info.CarNumber = QLatin1String(number);
    info.FastLapTimes.LapTime = bestLap;
    info.BestSections.LapTime = bestSplits;
    info.BestRollingLap.LapTime = rolling;
    info.Rank = rank;
    return info;
}

// Slot 0 is a filler with index -1, so the order starts at slot 1: {1, 0, 2} puts the car at index
// 1 first. An empty list leaves only the filler, an order without a leader.
TArrayOfScoreboard resultsOrder(const QList<int> &indexes)
{
    TArrayOfScoreboard slots;
    slots.append(TScoreboard{QString(), -1, 0});
    for (int index : indexes)
        slots.append(TScoreboard{QString(), index, 0});
    return slots;
}

// A white 8 × 10 inch page at Dpi.
constexpr int Dpi = 300;
QImage blankPage()
{
    QImage page(QSize(8 * Dpi, 10 * Dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    // 300 / 0.0254 is 11811.02, cut to 11811 dots per metre. Without it the image keeps its
    // default resolution, and fonts sized in points would come out at the wrong size for a 300 dpi
    // page.
    page.setDotsPerMeterX(int(Dpi / 0.0254));
    page.setDotsPerMeterY(int(Dpi / 0.0254));
    return page;
}

// Whether anything is drawn in the area of the page.
bool inkedIn(const QImage &page, QRect area)
{
    // Clipping keeps pixel() inside the image. A rectangle wholly off the page becomes empty, the
    // loops do not run, and it counts as blank.
    area = area.intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

TEST(MapPrintTitle, EachDisplayTypeNamesItsComparison)
{
    using T = TMapDisplayType;
    // The orders and the class leader refer to cars by index, not by number: 0 is car 12, 1 is car
    // 7 and 2 is car 3.
    ArrayOfCompetitors cars;
    cars.append(car("12", 60000, 59000, 58000, 2)); // the team car, in the class car 3 leads
    cars[0].ClassNr = 0;
    cars.append(car("7", 61000, 60500, 59500));
    cars.append(car("3", 60500, 60100, 59100));
    ArrayOfLeaders leaders;
    leaders.append(TClassLeader{});
    // Entry 0 belongs to ClassNr 0, the team car's class, and names index 2, car 3, as its leader.
    leaders[0].LeaderIndex = 2;
    // The two orders have different cars in front, car 7 in running and car 3 in fastest. The best
    // lap rows name car 7 without the race flag and car 3 with it.
    const TArrayOfScoreboard running = resultsOrder({1, 0, 2});
    const TArrayOfScoreboard fastest = resultsOrder({2, 0, 1});
    const TArrayOfScoreboard alone = resultsOrder({});

    MapPrintFacts base;
    // The lists are held by pointer and have to outlive every PrintTitle call, while team is a
    // copy. That is why rows change f.team to alter the team car and leave cars alone.
    base.competitors = &cars;
    base.displayOrder = &running;
    base.bestTimeOrder = &fastest;
    base.classLeaders = &leaders;
    base.team = cars[0];
    // Faster than any car's time, so 57.000 in a title can only be the optimal lap.
    base.theoreticalBestLap.LapTime = 57000;
    base.carNumber1 = QStringLiteral("12");
    base.carNumber2 = QStringLiteral("7");
    base.lap1.Lap = 5;
    base.lap1.LapTime = 60000;
    base.lap2.Lap = 6;
    base.lap2.LapTime = 61234;
    struct Case
    {
        std::optional<T> type;
        // May be left empty for a row that uses the base facts as they are. It is tested before
        // the call because calling an empty std::function throws.
        std::function<void(MapPrintFacts &)> set;
        const char *title;
    };
    const auto twoCars = [&](MapPrintFacts &facts) {
        facts.compareTwoCars = true;
        facts.car1 = cars[0];
        facts.car2 = cars[1];
    };
    const Case cases[] = {
        {T::mdtDefault, {}, ""},
        {std::nullopt, {}, ""},
        {T::mdtVsBestLap, twoCars, "Best Lap Comparison: Car #12 (60.000) Vs. Car #7 (61.000)"},
        {T::mdtCompare2Laps, {}, "Compare 2 Laps: Car #12 Lap 5 (60.000) vs. Car #7 Lap 6 (61.234)"},
        {T::mdtVsBestLap, [](MapPrintFacts &f) { f.race = true; },
         "Best Lap Comparison: Car #12 (60.000) Vs. Car #3 (60.500)"},
        {T::mdtVsBestLap, {}, "Best Lap Comparison: Car #12 (60.000) Vs. Car #7 (61.000)"},
        {T::mdtVsBestLap, [](MapPrintFacts &f) { f.team.Rank = 1; },
         "Best Lap Comparison: Car #12 (60.000) Vs. Car #12 (60.000)"},
        {T::mdtVsBestLap, [&](MapPrintFacts &f) { f.displayOrder = &alone; }, ""},
        {T::mdtVsBestSplits, twoCars, "Best Splits Comparison: Car #12 (59.000) Vs. Car #7 (60.500)"},
        {T::mdtVsBestSplits, [](MapPrintFacts &f) { f.vsP1 = true; },
         "Best Splits: Car #12 (59.000) vs. P1 - #3 (60.100)"},
        {T::mdtVsBestSplits,
         [](MapPrintFacts &f) {
             // With ClassNr 0 the title names the class leader, car 3. No leader entry exists for
             // class 4, so the title falls back to the optimal lap.
             f.vsP1 = true;
             f.team.ClassNr = 4;
         },
         "Best Splits Comparison: Car #12 (59.000) Vs. Optimal Lap (57.000)"},
        {T::mdtVsBestSplits, {}, "Best Splits Comparison: Car #12 (59.000) Vs. Optimal Lap (57.000)"},
        {T::mdtVsBestRollingLap, twoCars,
         "Best Rolling Lap Comparison: Car #12 (58.000) Vs. Car #7 (59.500)"},
        {T::mdtVsBestRollingLap, {}, "Best Rolling Lap: Car #12 (58.000) vs. P1 - Car #7 (59.500)"},
        {T::mdtVsBestRollingLap, [&](MapPrintFacts &f) { f.displayOrder = &alone; },
         "Best Rolling Lap: Car #12 (58.000) vs. P1 - Car #12 (58.000)"},
    };
    int row = 0;
    for (const Case &c : cases) {
        // A fresh copy for each row, so that a change such as Rank = 1 does not carry over into
        // the next one.
        MapPrintFacts facts = base;
        if (c.set)
            c.set(facts);
        // Several rows share a display type, so the row number is what tells a failing one apart.
        EXPECT_EQ(PrintTitle(c.type, facts), QLatin1String(c.title)) << "row " << row;
        ++row;
    }
}

// In a race joined after its start: the team car's best lap was driven before (its record holds no lap, the
// feed gave its time), car 44 has no best lap yet and its record holds the ranking's hour, car 9 none at
// all. The printed titles read as every other window: the feed's time, else no time, never 0 or 3600.
TEST(MapPrintTitle, ABestLapBeforeJoiningOrNoneYetIsNeverZeroOrAnHour_Issue177)
{
    ArrayOfCompetitors cars;
    // The lap time of 0 stands for no recorded lap. The 40300 in FastTime is what the title must
    // show, as 40.3000 with four decimals.
    cars.append(car("21", 0, 0, 0, 2));
    cars[0].FastTime = 40300;
    cars[0].FastLap = 2;
    cars.append(car("44", 3600000, 3600000, 3600000, 1));
    cars.append(car("9", 0, 0, 0, 3));
    const TArrayOfScoreboard running = resultsOrder({1, 0, 2});
    MapPrintFacts facts;
    facts.competitors = &cars;
    // Both orders are the running order, so car 44 is the leader whichever of them a title
    // consults.
    facts.displayOrder = &running;
    facts.bestTimeOrder = &running;
    facts.race = true;
    facts.team = cars[0];
    facts.decimals = 4;
    EXPECT_EQ(PrintTitle(TMapDisplayType::mdtVsBestLap, facts),
              QStringLiteral("Best Lap Comparison: Car #21 (40.3000) Vs. Car #44 (no time)"));
    facts.team = cars[2];
    EXPECT_EQ(PrintTitle(TMapDisplayType::mdtVsBestLap, facts),
              QStringLiteral("Best Lap Comparison: Car #9 (no time) Vs. Car #44 (no time)"));
    EXPECT_EQ(PrintTitle(TMapDisplayType::mdtVsBestRollingLap, facts),
              QStringLiteral("Best Rolling Lap: Car #9 (no time) vs. P1 - Car #44 (no time)"));
    // theoreticalBestLap was never filled in, so the optimal lap has to read as no time too.
    EXPECT_EQ(PrintTitle(TMapDisplayType::mdtVsBestSplits, facts),
              QStringLiteral("Best Splits Comparison: Car #9 (no time) Vs. Optimal Lap (no time)"));
}

TEST(MapPrintTitle, FooterNamesEventTrackSessionAndTimes)
{
    TSessionInfo session;
    session.EventName = QStringLiteral("Enduro");
    session.TrackName = QStringLiteral("Oval");
    session.SessionCode = QStringLiteral("R1");
    session.TimeOfDayText = QStringLiteral("14:05:00");
    session.ElapsedSeconds = 75.5;
    // Only the beginning is compared, so the way the 75.5 elapsed seconds are written after
    // SessionTime: is left open.
    EXPECT_TRUE(
        PrintFooter(session).startsWith(QLatin1String("Enduro-Oval [R1] Printed at: 14:05:00 SessionTime:")));
}

TEST_F(MapWindowTest, PrintAsksThePrintDialogAndRefusesUnknownComparedCars)
{
    TfrmCarTracker &map = *primary();
    const QString pdf = m_maps.filePath(QStringLiteral("map.pdf"));
    map.menuItem(QStringLiteral("mnuPrint"))->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions()[0].kind, ScriptedDialogs::Kind::Print);
    // The proposed name is the window title with .pdf. Only the end of the path is compared, which
    // leaves the folder open.
    EXPECT_TRUE(m_dialogs.questions()[0].print.fileName.endsWith(u'/' + map.windowTitle() + ".pdf"));
    EXPECT_FALSE(QFileInfo::exists(pdf)); // cancelled

    m_dialogs.queuePrinter(PrintToPdfFile(pdf, QPageSize::Letter, QPageLayout::Landscape));
    map.menuItem(QStringLiteral("mnuPrint"))->trigger();
    const QList<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Letter paper on its side is 11 by 8.5 inches, and at 72 points to the inch that is 792 by
    // 612.
    EXPECT_NEAR(pages[0].size.width(), 792, 1);
    EXPECT_NEAR(pages[0].size.height(), 612, 1);

    // Removes the first print, so that the check for the file below speaks of the refused print
    // alone.
    QFile::remove(pdf);
    m_dialogs.clear();
    map.Settings.RegNr1 = QStringLiteral("404");
    map.Settings.RegNr2 = QStringLiteral("12");
    FindCompetitor(QStringLiteral("12"), -1, true);
    // Counted after car 12 was looked up, so an equal count at the end shows that the refused
    // print added no competitor for 404.
    const qsizetype cars = LiveCompetitors.size();
    map.menuItem(QStringLiteral("mnuCompare2Cars"))->setChecked(true);
    m_dialogs.queuePrinter(PrintToPdfFile(pdf));
    EXPECT_FALSE(map.PrintMapPage());
    // The print dialog comes before the check of the cars, so the refusal is the second text. It
    // also unticks the comparison.
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"Print", "Car #1:404 not valid for comparison"}));
    EXPECT_FALSE(map.checked(QStringLiteral("mnuCompare2Cars")));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(LiveCompetitors.size(), cars);
}

// A page at 300 dpi with 1 inch margins: nothing above or left of the margin, the heading at its top, the
// map below it, the heading again and the job title at the bottom of the page.
TEST_F(MapWindowTest, PrintedPageKeepsToItsMarginsWithHeadingMapAndFooter)
{
    TfrmCarTracker &map = *primary();
    // Margins are in inches, so 1.0 is 300 pixels on this page.
    PrintLeftMargin = 1.0;
    PrintTopMargin = 1.0;
    DisplaySessionInfo.EventName = QStringLiteral("Enduro");
    QImage page = blankPage();
    {
        // The inner block ends the painter before the image is read and saved.
        QPainter painter(&page);
        map.PaintMapPage(painter, page.size(), Dpi, QStringLiteral("Car #12"));
    }
    const auto inked = [&page](const QRect &area) { return inkedIn(page, area); };
    // Stops one pixel short of the margin, so ink that touches the last pixel before it does not
    // fail the check.
    EXPECT_FALSE(inked(QRect(0, 0, page.width(), Dpi - 1)));
    EXPECT_FALSE(inked(QRect(0, 0, Dpi - 1, page.height())));
    EXPECT_TRUE(inked(QRect(Dpi, Dpi, Dpi, 60)));                         // the heading
    // The area runs from 2 to 8 inches down the page, clear of the heading at the top and of the
    // 120 pixels, 0.4 inch, checked at the bottom.
    EXPECT_TRUE(inked(QRect(Dpi, 2 * Dpi, page.width() - Dpi, 6 * Dpi))); // the map
    EXPECT_TRUE(inked(QRect(Dpi, page.height() - 120, Dpi, 120)));        // heading and job title
    EXPECT_TRUE(
        page.save(QCoreApplication::applicationDirPath() + QStringLiteral("/maps_window_printed_page.png")));
    // The window lays its labels out for the screen again.
    EXPECT_EQ(map.Printing, 0);
    EXPECT_EQ(map.TrackScreenPoints.size(), TrackMapPoints.size());
}

// Issue 170: a map block beside a table has half a page; its title and footer stay on the page, in a smaller
// type, and keep to the right margin.
TEST_F(MapWindowTest, AHalfPageMapBlockKeepsItsFooterOnThePage_Issue170)
{
    TfrmCarTracker &map = *primary();
    PrintLeftMargin = 1.0;
    PrintTopMargin = 1.0;
    PrintRightMargin = 1.0;
    // A long event and track name, so that the text has to be fitted to the narrow block.
    DisplaySessionInfo.EventName = QStringLiteral("Twelve Hours of the Northern Lakes, Round Four");
    DisplaySessionInfo.TrackName = QStringLiteral("Lakeside International Raceway");
    DisplaySessionInfo.SessionCode = QStringLiteral("R1");
    DisplaySessionInfo.TimeOfDayText = QStringLiteral("14:05:00");
    QImage page = blankPage();
    {
        QPainter painter(&page);
        QFont font = painter.font();
        font.setPointSize(10);
        painter.setFont(font);
        map.DrawPrintPage(painter, page.size(), Dpi, 4 * Dpi, 2 * Dpi, 4 * Dpi, 6 * Dpi);
    }
    const auto inked = [&page](const QRect &area) { return inkedIn(page, area); };
    // The block starts 4 inches from the left of an 8 inch page, so a right margin of 1 inch
    // leaves the text 3 inches. The first check looks at the inch from 4 to 5, where the text
    // begins, the second at the inch from 7 to 8, which is the margin.
    const QRect textRows(4 * Dpi, 2 * Dpi, 4 * Dpi, Dpi / 3);
    EXPECT_TRUE(inked(textRows.adjusted(0, 0, -3 * Dpi, 0)));
    EXPECT_FALSE(inked(textRows.adjusted(3 * Dpi, 0, 0, 0))) << "the right margin";
    EXPECT_TRUE(page.save(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/maps_window_half_page_block.png")));
}

} // namespace
