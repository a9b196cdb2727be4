#include "ReportFixture.h"
#include "common/CellReferences.h"
#include "interchange/reports/ExportBestLapSectors.h"
#include "interchange/reports/ExportFastLap.h"

namespace {

using Exporter = ReportOutcome (*)(ReportWorkbookLink &, const ReportExportSettings &, const ReportStyle &);

// Where a fast-lap report writes a car's row, with one physical section chosen.
struct FastLapReport
{
    const char *name;
    Exporter run;
    int time;
    int lap;
    int delta;
    int last;
};
const FastLapReport Reports[] = {
    {"Best Lap Sectors", ExportBestLapSectors, 4, 6, 5, 10},
    {"Fast Lap Ranking", ExportFastLap, 5, 4, 6, 6},
};

// Issue 182. The cars as a race leaves them between two rankings: each best lap is the copy of the lap it
// was driven on, with the car's place in the race on that lap as its rank, and its place on the road as its
// section's rank. Car 30's best lap was driven before the program joined the race, so the lap list holds
// none: the feed gave its time; car 5's is the same with the hour an older ranking left in it; car 44 has
// no best lap yet.
class FastLapRanksTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.bestLapSectorsSheet = settings.fastLapSheet = QStringLiteral("Report");
        settings.physical = true;
        addSection(QStringLiteral("S1"), QStringLiteral("S"));
        copiedBestLap("3", 91000, 5, 2, 30500);
        copiedBestLap("8", 90500, 9, 2, 30000);
        copiedBestLap("21", 90000, 12, 6, 30200);
        copiedBestLap("12", 90800, 7, 0, 0);
        addCar(QStringLiteral("30"), 0, 92000).FastLap = 3;
        TCompetitorInfo &hour = addCar(QStringLiteral("5"), 0, 93000);
        hour.FastLap = 4;
        hour.FastLapTimes.LapTime = 3600000;
        hour.FastLapTimes.Sections.setLength(1);
        hour.FastLapTimes.Sections[0].SectionTime = 3600000;
        addCar(QStringLiteral("44"), 0);
    }

    void copiedBestLap(const char *number, qint64 lapTime, int lap, int place, qint64 s1)
    {
        TCompetitorInfo &car = addCar(QString::fromLatin1(number), 0, lapTime);
        car.FastLap = lap;
        car.FastLapTimes.LapTime = lapTime;
        car.FastLapTimes.Lap = lap;
        car.FastLapTimes.Rank = place;
        car.FastLapTimes.Sections.setLength(1);
        car.FastLapTimes.Sections[0].SectionTime = s1;
        car.FastLapTimes.Sections[0].Rank = place;
    }

    bool empty(int row, int column) const
    {
        const std::optional<CellValue> value = window.value(row, column);
        return !value || (value->kind() == CellValue::Kind::Text && value->text().isEmpty());
    }

    // Rows 2 to one per live car: "rank car seconds lap", or "" for a row without a car.
    QStringList listing(const FastLapReport &report) const
    {
        QStringList rows;
        for (int row = 2; row <= 1 + int(LiveCompetitors.size()); ++row) {
            if (empty(row, 2)) {
                rows << QString();
                continue;
            }
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(window.value(row, 1)->integer())
                        .arg(window.value(row, 2)->text())
                        .arg(window.value(row, report.time)->number())
                        .arg(window.value(row, report.lap)->integer());
        }
        return rows;
    }
};

TEST_F(FastLapRanksTest, Issue182EveryCarWithABestLapOnceFastestFirst)
{
    for (const FastLapReport &report : Reports) {
        SCOPED_TRACE(report.name);
        ASSERT_EQ(report.run(window, settings, style), ReportOutcome::Complete);
        EXPECT_EQ(listing(report), (QStringList{"1 '21 90 12", "2 '8 90.5 9", "3 '12 90.8 7", "4 '3 91 5",
                                                "5 '30 92 3", "6 '5 93 4", ""}));
        const QString time = ColumnNumberToLetters(report.time);
        EXPECT_EQ(window.value(2, report.delta), CellValue(u'=' + time + u"2-" + time + u"$2"));
    }

    // The section ranks among the best laps, and no group for a best lap without a time there.
    QStringList s1;
    for (int row = 2; row <= 7; ++row)
        s1 << (empty(row, 7) ? QString()
                             : QStringLiteral("%1 R%2")
                                   .arg(window.value(row, 7)->number())
                                   .arg(window.value(row, 9)->integer()));
    EXPECT_EQ(s1, (QStringList{"30.2 R2", "30 R1", "", "30.5 R3", "", ""}));
    EXPECT_TRUE(empty(6, 8) && empty(7, 8)) << "no Delta for a section without a time";
    EXPECT_EQ(window.state(3, 7).fill, clLime);
    EXPECT_FALSE(window.state(2, 7).fill);
}

// Issue 182: an export that lists fewer cars than the one before leaves no row of it below its own, and no
// section time in a row whose best lap has none; "Clear Cells" is not ticked.
TEST_F(FastLapRanksTest, Issue182AShorterExportClearsTheRowsItLeaves)
{
    const SpreadsheetBackend::Sheet sheet = window.fake.sheetNamed(window.book, QStringLiteral("Report"));
    for (const FastLapReport &report : Reports) {
        SCOPED_TRACE(report.name);
        for (int row = 2; row <= 8; ++row) {
            for (int column = 1; column <= report.last; ++column)
                window.fake.put(sheet, row, column, QStringLiteral("older"));
        }
        ASSERT_EQ(report.run(window, settings, style), ReportOutcome::Complete);
        EXPECT_EQ(listing(report).last(), QString());
        for (int column = 1; column <= report.last; ++column)
            EXPECT_FALSE(window.value(8, column)) << "column " << column;
    }
    for (int column = 7; column <= 9; ++column)
        EXPECT_TRUE(empty(6, column)) << "column " << column;
}

} // namespace
