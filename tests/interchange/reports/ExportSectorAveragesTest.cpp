/*
 * Fills a database with entries, laps and section times, exports the sector averages for "R1" and
 * checks the blocks in a fake window. The ranked rows come from the database, while the live model
 * supplies the sections, the followed cars, the units and the length of the black separators. The
 * report starts at B2, so titles are in row 2 and the best average is in row 3. Averages, titles
 * and formulas all depend on settings that must be in place before the export.
 */
#include "interchange/reports/ExportSectorAverages.h"

#include "SectorDatabaseFixture.h"

#include <QLocale>

namespace {

class SectorAveragesTest : public SectorDatabaseTest
{
protected:
    void SetUp() override
    {
        SectorDatabaseTest::SetUp();
        settings.sectorAverageSheet = QStringLiteral("Report");
        settings.sectorAverageCell = QStringLiteral("B2");
        settings.physical = true;
        addSection(QStringLiteral("S1"), QStringLiteral("S"));
        addSection(QStringLiteral("S2"), QStringLiteral("S"));
    }

    // A car of the session with green times in S1 (ms), one lap each, driven by `driver`.
    void carWithTimes(const QString &car, const QList<qint64> &times,
                      const QString &driver = QStringLiteral("Ann"), int firstLap = 1)
    {
        addEntry(car, QStringLiteral("E") + car);
        for (qsizetype k = 0; k < times.size(); ++k) {
            addLap(car, firstLap + int(k), 90000, driver);
            addTime(car, firstLap + int(k), QStringLiteral("S1"), times[k], driver);
        }
        if (times.isEmpty())
            addLap(car, firstLap, 90000, driver);
    }

    ReportOutcome exportAverages()
    {
        return ExportSectorAverages(window, db(), QStringLiteral("R1"), settings, style);
    }

    // The value written into the average column of row `row` of the first block (column E from B2).
    std::optional<CellValue> average(int row) const { return window.value(row, 5); }
};

TEST_F(SectorAveragesTest, TheLapsTextChoosesHowManyBestTimesAreAveraged)
{
    // A plain number takes at most that many best times, so "10" with 7 times averages 30001 to
    // 30007 ms, giving 30004. A percentage is taken of the car's own times and halves go to the
    // even count: 4.5 becomes 4 and 5.5 becomes 6. 10% of 4 times rounds to none, so there is no
    // average, and text that is not a number leaves just the best time.
    struct Case
    {
        const char *laps;
        int times;
        std::optional<double> seconds; // none: no average
    };
    // Car 5's times are 30.001 s, 30.002 s ...; car 9 is one second behind with one time.
    const Case cases[] = {
        {"10", 7, 30.004},   // all 7
        {"50%", 9, 30.002},  // N = 4; 30002.5 ticks to the even tick
        {"50%", 11, 30.004}, // N = 6; 30003.5 ticks to the even tick
        {"10%", 4, std::nullopt}, {"abc", 5, 30.001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.laps);
        // Both the database and the sheet outlive a case, so times or cells from the one before
        // would mix with the new ones.
        clearTables();
        window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                          CellRange(1, 1, 9, 30));
        settings.lapsToAverage = QString::fromLatin1(c.laps);
        QList<qint64> times;
        for (int k = 1; k <= c.times; ++k)
            times.append(30000 + k);
        carWithTimes(QStringLiteral("5"), times);
        // Ten equal times give car 9 an average of 31 s whatever share is taken, so it is a fixed
        // rival to rank against.
        carWithTimes(QStringLiteral("9"),
                     {31000, 31000, 31000, 31000, 31000, 31000, 31000, 31000, 31000, 31000});
        ASSERT_EQ(exportAverages(), ReportOutcome::Complete);
        const int row = c.seconds ? 3 : 4; // without an average car 5 comes last
        EXPECT_EQ(window.value(row, 3), CellValue(QStringLiteral("'5")));
        if (c.seconds) {
            ASSERT_TRUE(average(row));
            EXPECT_NEAR(average(row)->number(), *c.seconds, 1e-9);
        } else {
            EXPECT_FALSE(average(row));
        }
        // The difference formula is written even when the average cell beside it is empty.
        EXPECT_EQ(window.value(row, 6), CellValue(QStringLiteral("=E%1-E$3").arg(row)));
        const QString laps = QString::fromLatin1(c.laps);
        // A count is marked with an L, a percentage is not: "10L S1" but "50% S1".
        const QString title = laps + (laps.contains(u'%') ? QStringLiteral(" S1") : QStringLiteral("L S1"));
        EXPECT_EQ(window.value(2, 5), CellValue(u'\'' + title));
    }
}

// Switching on both options moves the separator from column 7 to 9, one column more than the added
// Engine title accounts for. A reader of the blocks must therefore go by SectorAverageBlockStart
// rather than by counting titles.
TEST_F(SectorAveragesTest, BlocksStandSideBySideWithTheirOptions)
{
    carWithTimes(QStringLiteral("5"), {30000});
    addCar(QStringLiteral("5"), 0); // the live list sets how far down the separator goes
    struct Case
    {
        bool engineAndTOD;
        QStringList titles; // from B2
        int separator;
        int secondBlock;
    };
    const Case cases[] = {
        {false, {"P", "Car", "Driver", "'10L S1", "Diff"}, 7, 8},
        {true, {"P", "Car", "Driver", "Engine", "'10L S1", "Diff"}, 9, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.engineAndTOD);
        settings.includeEngine = settings.includeTOD = c.engineAndTOD;
        window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                          CellRange(1, 1, 9, 30));
        ASSERT_EQ(exportAverages(), ReportOutcome::Complete);
        for (int k = 0; k < c.titles.size(); ++k)
            EXPECT_EQ(window.value(2, 2 + k), CellValue(c.titles[k])) << k;
        EXPECT_EQ(window.state(2, 2 + int(c.titles.size()) - 1).fill, style.titleColor);
        EXPECT_EQ(window.state(2, c.separator).fill, clBlack);
        EXPECT_EQ(window.state(3, c.separator).fill, clBlack);
        EXPECT_EQ(window.value(2, c.secondBlock), CellValue(QStringLiteral("P")));
        // The offset is counted from the report's first column, here B, so a second block in
        // column 8 has offset 6.
        EXPECT_EQ(SectorAverageBlockStart(1, settings), c.secondBlock - 2);
    }
    EXPECT_EQ(window.value(3, 5), CellValue(QStringLiteral("'E5"))); // the engine with the option
}

TEST_F(SectorAveragesTest, SpeedSectionsShowTheAverageSpeed)
{
    // The new name and length turn the section into one that shows speeds; 0.1 miles in 2 s is 180
    // mph, or 289.682 km/h after rounding. The cell holds text in the locale's format, not a
    // number.
    Track.SectionList[0].Name = QStringLiteral("T1");
    Track.SectionList[0].Length = 0.1;
    addEntry(QStringLiteral("5"), QString());
    addLap(QStringLiteral("5"), 1, 90000);
    addTime(QStringLiteral("5"), 1, QStringLiteral("T1"), 2000);
    const QLocale locale;
    for (const bool metric : {false, true}) {
        LiveSessionInfo.Metric = metric;
        ASSERT_EQ(exportAverages(), ReportOutcome::Complete);
        EXPECT_EQ(average(3), CellValue(locale.toString(metric ? 289.682 : 180.0, 'f', 3)));
    }
}

// Each driver of a car ranks separately: Bo with 30.0 s, Cy with 30.5 s and Ann with 31.0 s. Car 5
// therefore fills rows 3 and 5, and its team colour must skip car 9 in row 4.
TEST_F(SectorAveragesTest, ByDriverRanksEachDriverOfACar)
{
    carWithTimes(QStringLiteral("5"), {31000}, QStringLiteral("Ann"));
    // Starting at lap 2 keeps this driver's lap apart from Ann's lap 1 in the same car.
    carWithTimes(QStringLiteral("5"), {30000}, QStringLiteral("Bo"), 2);
    carWithTimes(QStringLiteral("9"), {30500}, QStringLiteral("Cy"));
    FollowedCars = QStringLiteral("5");
    settings.byDriver = true;
    ASSERT_EQ(exportAverages(), ReportOutcome::Complete);
    const QStringList drivers = {"'Bo", "'Cy", "'Ann"};
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(window.value(2 + p, 2), CellValue(qint32(p)));
        EXPECT_EQ(window.value(2 + p, 4), CellValue(drivers[p - 1]));
    }
    EXPECT_EQ(window.state(3, 6).fill, style.teamCarColor);
    EXPECT_FALSE(window.state(4, 2).fill);

    settings.byDriver = false; // one row for the car, its drivers' times averaged together
    // The driver ranking filled row 5. Without this clearing its third row would remain and the
    // last check would fail.
    window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")), CellRange(1, 1, 9, 30));
    ASSERT_EQ(exportAverages(), ReportOutcome::Complete);
    EXPECT_EQ(window.value(3, 3), CellValue(QStringLiteral("'5")));
    // 31.0 and 30.0 s average to 30.5, the same as car 9, and car 5 is still expected first.
    EXPECT_EQ(average(3), CellValue(30.5)); // both drivers' times
    EXPECT_FALSE(window.value(5, 2));
}

TEST_F(SectorAveragesTest, NoSheetAndABadStartCell)
{
    carWithTimes(QStringLiteral("5"), {30000});
    settings.sectorAverageSheet = QStringLiteral("Select");
    EXPECT_EQ(exportAverages(), ReportOutcome::NoSheet);
    EXPECT_EQ(window.reloads, 1);
    EXPECT_EQ(window.captions.last(),
              QStringLiteral("Excel Interface - Average Sector Times Report Complete."));

    settings.sectorAverageSheet = QStringLiteral("Report");
    settings.sectorAverageCell = QStringLiteral("b2");
    EXPECT_EQ(exportAverages(), ReportOutcome::Failed);
    // Neither export clears the dialogs, so this also shows that the missing sheet raised none and
    // only the lower-case start cell did. In the same way, the next check covers the writes of
    // both exports.
    EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
    EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
}

} // namespace
