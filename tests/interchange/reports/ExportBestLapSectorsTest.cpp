/*
 * Runs the best-lap sectors export against a fake report window and checks the resulting cells,
 * fills, widths and recorded calls. The tests build the model first, sections and then cars,
 * adjust the shared settings or style, and export last. A car's section times are matched to the
 * sections by position, so they must be listed in the order the sections were added, including
 * those the settings leave out.
 */
#include "interchange/reports/ExportBestLapSectors.h"

#include "ReportFixture.h"

#include <QLocale>

namespace {

class BestLapSectorsTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.bestLapSectorsSheet = QStringLiteral("Report");
        settings.physical = true;
    }

    // A car's fast lap: its time and section times in ms (0: none), on lap 7 with tyre "S".
    TCompetitorInfo &fastCar(const QString &number, qint64 lapTime, const QList<qint64> &sections = {})
    {
        TCompetitorInfo &car = addCar(number, 0);
        car.FastLapTimes.LapTime = lapTime;
        car.FastLapTimes.Lap = 7;
        car.FastLapTimes.TireType = QStringLiteral("S");
        // The list must have its length before the loop indexes it. A car given no times keeps an
        // empty list, which suits the tests that export no sections.
        car.FastLapTimes.Sections.setLength(sections.size());
        for (qsizetype s = 0; s < sections.size(); ++s)
            car.FastLapTimes.Sections[s].SectionTime = sections[s];
        return car;
    }

    ReportOutcome exportBestLapSectors() { return ExportBestLapSectors(window, settings, style); }

    // Both ends are inclusive, and a cell never written reads as an empty string. The list
    // therefore has one entry per column, and a missing title shows up at its own position.
    QStringList titleRow(int row, int first, int last) const
    {
        QStringList titles;
        for (int column = first; column <= last; ++column) {
            const std::optional<CellValue> value = window.value(row, column);
            titles << (value ? value->text() : QString());
        }
        return titles;
    }
};

// P1 takes no columns, yet its time still occupies index 1 in every car. S2's group must therefore
// start in column J with the third time, not the second. By lap time the rows are car 9, car 5 and
// car 12.
TEST_F(BestLapSectorsTest, FromA1TheSectionGroupsFollowTheFastLapAndRankOneIsGreen)
{
    addSection(QStringLiteral("S1"), QStringLiteral("S"));
    addSection(QStringLiteral("P1"), QStringLiteral("SP")); // not physical
    addSection(QStringLiteral("S2"), QStringLiteral("S"));
    fastCar(QStringLiteral("5"), 92000, {31000, 5000, 61000});
    fastCar(QStringLiteral("9"), 90000, {32000, 5000, 58000});
    fastCar(QStringLiteral("12"), 93000, {30000, 5000, 63000});
    fastCar(QStringLiteral("07"), 0); // no best lap: no row
    ASSERT_EQ(exportBestLapSectors(), ReportOutcome::Complete);

    EXPECT_EQ(titleRow(1, 1, 13), (QStringList{"P", "Car", "Driver", "FastTime", "Delta", "FastLap", "'S1",
                                               "Delta", "RS1", "'S2", "Delta", "RS2", "Tire"}));
    EXPECT_FALSE(window.value(1, 14));
    // Column 9 is RS1, a rank column, which is kept narrow.
    EXPECT_EQ(window.fake.columnWidth(window.fake.sheetNamed(window.book, QStringLiteral("Report")), 9), 3);
    EXPECT_EQ(window.state(1, 13).fill, style.titleColor);
    EXPECT_FALSE(window.state(1, 14).fill);

    EXPECT_EQ(window.value(2, 2), CellValue(QStringLiteral("'9")));
    EXPECT_EQ(window.value(2, 4), CellValue(90.0));
    EXPECT_EQ(window.value(2, 6), CellValue(qint32(7)));
    EXPECT_EQ(window.value(2, 13), CellValue(QStringLiteral("'S")));
    EXPECT_EQ(window.value(4, 2), CellValue(QStringLiteral("'12")));
    // A delta subtracts the leader's row, fixed by the dollar sign, so car 12 in row 4 refers back
    // to row 2. The section deltas follow the same pattern with their own time column.
    EXPECT_EQ(window.value(4, 5), CellValue(QStringLiteral("=D4-D$2")));
    EXPECT_EQ(window.value(4, 8), CellValue(QStringLiteral("=G4-G$2")));
    EXPECT_FALSE(window.value(5, 2));
    EXPECT_EQ(window.value(4, 7), CellValue(30.0));
    // Ranks are per section and independent of the lap. Car 12 has the slowest lap but the best
    // S1, 30.0 s, so it gets rank 1; car 5's 61.0 s in S2 lies between 58.0 and 63.0, so it gets
    // rank 2.
    EXPECT_EQ(window.value(4, 9), CellValue(qint32(1)));
    EXPECT_EQ(window.value(3, 12), CellValue(qint32(2)));

    // The fastest car's three fast-lap cells, and each section's rank 1, are green.
    for (int column = 1; column <= 13; ++column) {
        SCOPED_TRACE(column);
        // Car 9 leads on lap time and in S2 but is last in S1 with 32.0 s, so columns 7 to 9 of
        // its row must stay without green.
        const bool fastLapCell = column >= 4 && column <= 6;
        const bool bestS2 = column >= 10 && column <= 12;
        EXPECT_EQ(window.state(2, column).fill == clLime, fastLapCell || bestS2);
        EXPECT_EQ(window.state(4, column).fill == clLime, column >= 7 && column <= 9);
    }
}

TEST_F(BestLapSectorsTest, WithoutSectionsTheTireFollowsTheFastLap)
{
    addSection(QStringLiteral("S1"), QStringLiteral("S"));
    fastCar(QStringLiteral("5"), 92000, {31000});
    fastCar(QStringLiteral("9"), 90000, {32000});
    settings.physical = false;
    // The start cell moves everything: titles go to row 10 from column C, the first car to row 11,
    // and the Tire lands in column 9. The formulas must move too, so the delta in G12 refers to
    // F12 and F$11.
    settings.bestLapSectorsCell = QStringLiteral("C10");
    ASSERT_EQ(exportBestLapSectors(), ReportOutcome::Complete);
    EXPECT_EQ(titleRow(10, 3, 9),
              (QStringList{"P", "Car", "Driver", "FastTime", "Delta", "FastLap", "Tire"}));
    EXPECT_FALSE(window.value(10, 10));
    EXPECT_EQ(window.value(11, 4), CellValue(QStringLiteral("'9")));
    EXPECT_EQ(window.value(12, 7), CellValue(QStringLiteral("=F12-F$11")));
    EXPECT_EQ(window.value(12, 9), CellValue(QStringLiteral("'S")));
}

// A cell without a row and one with a lower-case column letter both fail, whether or not clearing
// is on. The user sees one dialog, and nothing on the sheet is touched.
TEST_F(BestLapSectorsTest, AStartCellWithoutARowFailsAtTheFirstWrite)
{
    addSection(QStringLiteral("S1"), QStringLiteral("S"));
    fastCar(QStringLiteral("5"), 92000, {31000});
    for (const bool clear : {false, true}) {
        for (const char *cell : {"B", "b3"}) {
            SCOPED_TRACE(std::string(cell) + (clear ? " clearing" : ""));
            // Dialog texts and calls pile up across exports, so without these resets a later case
            // would see the dialogs of the earlier ones.
            dialogs.clear();
            window.fake.clearCalls();
            settings.clearCells = clear;
            settings.bestLapSectorsCell = QString::fromLatin1(cell);
            EXPECT_EQ(exportBestLapSectors(), ReportOutcome::Failed);
            EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
            // Only calls whose names begin with put, clear or set count as changes; other calls
            // may be recorded without failing the test.
            EXPECT_TRUE(
                window.fake.calls().filter(QRegularExpression(QStringLiteral("^(put|clear|set)"))).isEmpty());
        }
    }
}

// A section shows a speed only when it has a length; with 0 miles the same T3 shows its 2.0 s as a
// number. The style's digits are capped at three decimals, so 5 gives three while 1 stays 1.
// Metric output multiplies 180 by 1.609344.
TEST_F(BestLapSectorsTest, SpeedSectionsShowTheirSpeedAsText)
{
    struct Case
    {
        const char *name;
        double miles;
        bool metric;
        int digits;
        std::optional<QString> speed; // none: a time
    };
    // 0.1 mi in 2 s is 180 mph.
    const QLocale locale;
    const Case cases[] = {
        {"T3", 0.1, false, 3, locale.toString(180.0, 'f', 3)},
        {"T3", 0, false, 3, std::nullopt},
        {"", 0.1, false, 3, locale.toString(180.0, 'f', 3)},
        {"T3", 0.1, true, 5, locale.toString(180.0 * 1.609344, 'f', 3)},
        {"T3", 0.1, true, 1, locale.toString(180.0 * 1.609344, 'f', 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.miles) + " " + std::to_string(c.digits));
        // Each case needs a model with a single section and a single car. The tick rate and units
        // are set after the reset so that it cannot undo them.
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Metric = c.metric;
        style.digits = c.digits;
        addSection(QString::fromLatin1(c.name), QStringLiteral("S"), c.miles);
        fastCar(QStringLiteral("5"), 92000, {2000});
        ASSERT_EQ(exportBestLapSectors(), ReportOutcome::Complete);
        EXPECT_EQ(window.value(2, 7), c.speed ? CellValue(*c.speed) : CellValue(2.0));
    }
}

// The first followed car gets the team colour and the second the highlight colour, with car
// colours on or off. Car 3's own colour appears only when the setting is on, and car 8, which has
// none, stays unfilled in both cases.
TEST_F(BestLapSectorsTest, RowColoursFollowTheCarsThenTheFollowedCars)
{
    fastCar(QStringLiteral("12"), 90000);
    fastCar(QStringLiteral("5"), 91000);
    fastCar(QStringLiteral("3"), 92000).CarColor = 0x00123456;
    fastCar(QStringLiteral("8"), 93000);
    FollowedCars = QStringLiteral("12,5");
    struct Case
    {
        bool useCarColors;
        std::optional<TColor> fills[4]; // rows 2 to 5, column A
    };
    const Case cases[] = {
        {false, {style.teamCarColor, style.highlightColor, std::nullopt, std::nullopt}},
        {true, {style.teamCarColor, style.highlightColor, TColor(0x00123456), std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.useCarColors);
        // Fills outlast an export, so a colour left by the previous case could hide one that was
        // not set.
        window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                          CellRange(1, 1, 9, 9));
        settings.useCarColors = c.useCarColors;
        ASSERT_EQ(exportBestLapSectors(), ReportOutcome::Complete);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(window.state(2 + k, 1).fill, c.fills[k]) << "row " << 2 + k;
            EXPECT_EQ(window.state(2 + k, 7).fill, c.fills[k]) << "row " << 2 + k; // through the Tire
        }
        // The fast-lap green must be applied after the row colour, or the team colour would cover
        // it.
        EXPECT_EQ(window.state(2, 4).fill, clLime); // green over the team colour
    }
}

TEST_F(BestLapSectorsTest, ClearCellsClearsOneRowPerListedCarAndNoSheetWritesNothing)
{
    addSection(QStringLiteral("S1"), QStringLiteral("S"));
    fastCar(QStringLiteral("5"), 92000, {31000});
    fastCar(QStringLiteral("9"), 90000, {32000});
    settings.clearCells = true;
    ASSERT_EQ(exportBestLapSectors(), ReportOutcome::Complete);
    // Two listed cars and the title row make three rows. The clearing goes piece by piece: the six
    // leading columns, the three of S1, then the Tire.
    EXPECT_EQ(window.callsOf(QStringLiteral("clear")),
              (QStringList{"clear Report!A1:F3", "clear Report!G1:I3", "clear Report!J1:J3"}));

    window.fake.clearCalls();
    window.captions.clear();
    // "Select" stands for no chosen sheet. The export then asks for one reload and changes no
    // cell; the calls were emptied above so that the first export's writes do not count here.
    settings.bestLapSectorsSheet = QStringLiteral("Select");
    EXPECT_EQ(exportBestLapSectors(), ReportOutcome::NoSheet);
    EXPECT_EQ(window.reloads, 1);
    EXPECT_TRUE(window.fake.calls().filter(QRegularExpression(QStringLiteral("^(put|clear|set)"))).isEmpty());
}

} // namespace
