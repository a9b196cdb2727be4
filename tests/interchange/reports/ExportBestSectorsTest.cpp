/*
 * Checks the Best Sectors report at two levels: first the rules that choose a section and decide
 * between time and speed, as plain functions over tables, then whole exports into a fake window.
 * Each chosen section becomes a block with its own ranking, so one car can stand in different rows
 * from block to block. The car helper sizes its lists from the track's section list, so a test
 * must add its sections before its cars.
 */
#include "interchange/reports/ExportBestSectors.h"

#include "ReportFixture.h"
#include "common/CellReferences.h"

namespace {

// Every type is tried against one kind at a time. A type can answer to two kinds, as "SI" does to
// physical and intermediates, or to none, as "C" does.
TEST(BestSectorsSectionsTest, TheKindsChooseSectionsByTheirTypeLetters)
{
    struct Case
    {
        const char *type;
        const char *chosenBy; // the kinds, by initial, that choose it
    };
    const Case cases[] = {
        {"S", "P"}, {"SP", "i"}, {"P", "i"}, {"T", "T"}, {"L", "L"}, {"I", "I"}, {"SI", "PI"}, {"C", ""},
    };
    // Pointers to members let the loop switch on one flag by its initial without a branch for each
    // kind.
    const std::pair<char, bool ReportExportSettings::*> kinds[] = {
        {'P', &ReportExportSettings::physical},      {'i', &ReportExportSettings::pit},
        {'T', &ReportExportSettings::track},         {'L', &ReportExportSettings::logical},
        {'I', &ReportExportSettings::intermediates},
    };
    for (const Case &c : cases) {
        for (const auto &[initial, kind] : kinds) {
            SCOPED_TRACE(std::string(c.type) + " by " + initial);
            // A fresh object for each pair keeps the flag of the previous kind from staying on.
            ReportExportSettings settings;
            settings.*kind = true;
            EXPECT_EQ(SectionChosen(QString::fromLatin1(c.type), settings),
                      std::string(c.chosenBy).find(initial) != std::string::npos);
        }
    }
}

// Without a length even a "T" section shows a time. For type "S" the name decides: "T1", "S1T" and
// an empty name give a speed, but "S1" and "STX" do not, so a T somewhere in the name is not
// enough.
TEST(BestSectorsSectionsTest, SpeedSectionsWithALengthShowSpeeds)
{
    struct Case
    {
        const char *type;
        const char *name;
        double miles;
        bool speed;
    };
    const Case cases[] = {
        {"T", "Trap", 0, false}, {"T", "Speed", 0.1, true}, {"S", "T1", 0.5, true}, {"S", "S1T", 0.5, true},
        {"S", "S1", 0.5, false}, {"S", "STX", 0.5, false},  {"S", "", 0.5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name);
        EXPECT_EQ(ShowsSectionSpeed(QString::fromLatin1(c.type), QString::fromLatin1(c.name), c.miles),
                  c.speed);
    }
}

class BestSectorsTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.bestSectorsSheet = QStringLiteral("Report");
        settings.physical = true;
        addSection(QStringLiteral("S1"), QStringLiteral("S"));
        addSection(QStringLiteral("S2"), QStringLiteral("S"));
    }

    // A car's best time in each section in ms (0: none), set on lap 2 at 14:00:00 plus the time.
    TCompetitorInfo &sectorCar(const QString &number, const QList<qint64> &bests)
    {
        TCompetitorInfo &car = addCar(number, 0);
        // Three entries make index 2 valid, so a test can name the driver of the lap on which the
        // best times were set.
        car.LapList.setLength(3);
        // Sized by the track rather than by the given times, so a car with fewer times still has
        // an entry for every section.
        car.BestSections.Sections.setLength(Track.SectionList.size());
        for (qsizetype s = 0; s < bests.size(); ++s) {
            TSectionTimes &best = car.BestSections.Sections[s];
            best.SectionTime = bests[s];
            best.Lap = 2;
            // The time of day is in milliseconds: 14 hours are 50400000, and a best of 30500 ms
            // then reads 14:00:30. A section without a time gets 0, meaning no time of day.
            best.TOD = bests[s] ? 14 * 3600000 + bests[s] : 0;
        }
        return car;
    }

    ReportOutcome exportBestSectors() { return ExportBestSectors(window, settings, style); }

    const QString exporting = QStringLiteral("Excel Interface - Exporting Best Sectors Report.");
    const QString complete = QStringLiteral("Excel Interface - Best Sectors Report Complete.");
};

// Having nothing to export is not a failure: both captions appear and the outcome is Complete,
// whether no kind is on or the kind that is on matches no section.
TEST_F(BestSectorsTest, NoChosenSectionWritesNoBlock)
{
    sectorCar(QStringLiteral("5"), {30000, 40000});
    for (const bool intermediates : {false, true}) {
        window.captions.clear();
        settings.physical = false;
        settings.intermediates = intermediates; // no section of type "I"
        EXPECT_EQ(exportBestSectors(), ReportOutcome::Complete);
        EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
        EXPECT_EQ(window.captions, (QStringList{exporting, complete}));
    }
}

// Car 5 leads S1 and car 9 leads S2, so the two blocks must list the cars in opposite order. TIME
// OUT widens each block by one column and pushes the separator and the next block along.
TEST_F(BestSectorsTest, BlocksStandSideBySideEachFollowedByABlackSeparator)
{
    sectorCar(QStringLiteral("5"), {30000, 41000});
    sectorCar(QStringLiteral("9"), {31000, 40000});
    FollowedCars = QStringLiteral("9");
    struct Case
    {
        bool tod;
        QStringList firstBlock;
        int separator;
        int bandEnd;
    };
    const QStringList titles = {QStringLiteral("P"),   QStringLiteral("Car"), QStringLiteral("Driver"),
                                QStringLiteral("Lap"), QStringLiteral("'S1"), QStringLiteral("Diff")};
    const Case cases[] = {
        {false, titles, 7, 6},
        {true, titles + QStringList{QStringLiteral("TIME OUT")}, 8, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tod ? "with TIME OUT" : "without TIME OUT");
        // Column 8 holds the second block's "P" in the first case and is the separator in the
        // second, where it must be empty, so the old cells have to go.
        window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                          CellRange(1, 1, 9, 20));
        settings.includeTOD = c.tod;
        ASSERT_EQ(exportBestSectors(), ReportOutcome::Complete);
        for (int k = 0; k < c.firstBlock.size(); ++k)
            EXPECT_EQ(window.value(1, 1 + k), CellValue(c.firstBlock[k])) << k;
        const int next = c.separator + 1;
        EXPECT_EQ(window.value(1, next), CellValue(QStringLiteral("P")));
        EXPECT_EQ(window.value(1, next + 4), CellValue(QStringLiteral("'S2")));
        // The function counts from zero and the window's columns from one: without TIME OUT the
        // second block begins in column 8, offset 7.
        EXPECT_EQ(BestSectorsBlockStart(1, c.tod), next - 1);

        const QString best = ColumnNumberToLetters(next + 4);
        // Without TIME OUT the second block's times are in column 12, which is L, so the cell
        // reads "=L3-L$2".
        EXPECT_EQ(window.value(3, next + 5),
                  CellValue(QStringLiteral("=%1%2-%1$%3").arg(best).arg(3).arg(2)));
        EXPECT_EQ(window.value(2, next + 1), CellValue(QStringLiteral("'9")));
        EXPECT_EQ(window.value(2, 1 + 1), CellValue(QStringLiteral("'5")));

        EXPECT_FALSE(window.value(1, c.separator));
        EXPECT_EQ(window.fake.columnWidth(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                                          c.separator),
                  1);
        // The separator runs down the title row and both car rows.
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(window.state(row, c.separator).fill, clBlack) << row;
        EXPECT_EQ(window.state(1, c.bandEnd).fill, style.titleColor);
        // The followed car's row is coloured up to Diff, not TIME OUT.
        EXPECT_EQ(window.state(3, 6).fill, style.teamCarColor);
        if (c.tod) {
            EXPECT_FALSE(window.state(3, 7).fill);
        }
    }
}

// The driver comes from the lap on which the best was set, not from the car's present driver. With
// TIME OUT the second block starts in column 9, which puts its car in column 10, its time in 13
// and its time of day in 15.
TEST_F(BestSectorsTest, RowsHoldTheBestTimeItsLapDriverAndTimeOfDay)
{
    TCompetitorInfo &first = sectorCar(QStringLiteral("5"), {30500, 0});
    first.LapList[2].Driver = QStringLiteral("First Driver");
    first.Driver = QStringLiteral("Second Driver");       // took over after lap 2
    // 3723000 ms is one hour, two minutes and three seconds, the text expected when the time of
    // day is 0.
    first.BestSections.Sections[1].ElapsedTime = 3723000; // without a time of day
    sectorCar(QStringLiteral("9"), {30000, 40000});
    settings.includeTOD = true;
    ASSERT_EQ(exportBestSectors(), ReportOutcome::Complete);

    EXPECT_EQ(window.value(3, 2), CellValue(QStringLiteral("'5")));
    EXPECT_EQ(window.value(3, 3), CellValue(QStringLiteral("'First Driver")));
    EXPECT_EQ(window.value(3, 4), CellValue(qint32(2)));
    EXPECT_EQ(window.value(3, 5), CellValue(30.5));
    EXPECT_EQ(window.value(3, 7), CellValue(QStringLiteral("14:00:30")));
    // Car 5 has no time in S2: ranked last with one hour.
    EXPECT_EQ(window.value(3, 10), CellValue(QStringLiteral("'5")));
    EXPECT_EQ(window.value(3, 13), CellValue(3600.0));
    EXPECT_EQ(window.value(3, 15), CellValue(QStringLiteral("1:02:03"))); // the elapsed time
}

TEST_F(BestSectorsTest, SpeedsAreTextsWithAtMostThreeDecimals)
{
    // Drops the sections added by SetUp, so the speed trap is the only block. This must happen
    // before the car is added.
    Track.SectionList.clear();
    addSection(QStringLiteral("Trap"), QStringLiteral("T"), 1.04);
    settings.physical = false;
    settings.track = true;
    sectorCar(QStringLiteral("5"), {20000});
    // 1.04 miles in 20 s is 187.2 mph. Two digits give "187.20", five are cut to three decimals,
    // and zero drops the decimal point.
    for (const auto &[digits, text] :
         {std::pair{2, "187.20"}, std::pair{5, "187.200"}, std::pair{0, "187"}}) {
        SCOPED_TRACE(digits);
        style.digits = digits;
        ASSERT_EQ(exportBestSectors(), ReportOutcome::Complete);
        EXPECT_EQ(window.value(2, 5), CellValue(QString::fromLatin1(text)));
    }
}

TEST_F(BestSectorsTest, AFailingBlockEndsTheExportAndKeepsTheBlocksBefore)
{
    addSection(QStringLiteral("S3"), QStringLiteral("S"));
    sectorCar(QStringLiteral("5"), {30000, 40000, 50000});
    // The second block starts in column 8 and its time is the fifth column, hence 12. Cells are
    // written from left to right, so the lap in column 11 is already there when the write fails.
    window.fake.failCell(QStringLiteral("Report"), 2, 12); // the time of S2's first row
    EXPECT_EQ(exportBestSectors(), ReportOutcome::Failed);
    EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
    // The completion caption must not appear after a failure.
    EXPECT_EQ(window.captions.last(), exporting);
    EXPECT_EQ(window.value(2, 5), CellValue(30.0));
    EXPECT_EQ(window.state(2, 7).fill, clBlack);
    EXPECT_EQ(window.value(2, 11), CellValue(qint32(2))); // the block's rows up to the failing cell
    EXPECT_FALSE(window.value(1, 15));                    // S3 is not written
}

} // namespace
