/*
 * Checks the theoretical ranking twice: as the cells and formulas handed to a fake workbook, and
 * as the results a real Calc computes from them. The fixture feeds the recorded race line by line
 * and builds the expected order from the competitors' best sections. Both tests export with the
 * same settings and compare rank by rank with that list, whose entry k - 1 belongs to rank k.
 */
#include "ReportFixture.h"
#include "ReportWindow.h"
#include "feed/LapFeedFixture.h"
#include "session/ShownLap.h"
#include "support/HeadlessOffice.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The demo race decoded headless, nothing ranking the cars after, and the theoretical ranking written from
// start cell B3.
class TheoreticalRaceTest : public LapFeedTest
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests can index the first
    // entries of the expected list unchecked.
    void SetUp() override
    {
        LapFeedTest::SetUp();
        // Set before the lines are processed, so that the whole race is decoded under this option.
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            process(line);
        settings.theoreticalSheet = QStringLiteral("Report");
        settings.theoreticalCell = QStringLiteral("B3");

        // The theoretical times in rank order, ties in list order, from the cars' own best sections; a car
        // without a theoretical lap counts as an hour.
        const qint64 hour = 3600000LL * LiveSessionInfo.TicksPerMs;
        for (const TCompetitorInfo &car : LiveCompetitors) {
            const qint64 time = car.BestSections.LapTime;
            expected.push_back({IsShownTime(time, LiveSessionInfo.TicksPerMs) ? time : hour, car.Number});
        }
        // Only the time is compared, and the sort is stable: two cars that both count as an hour
        // keep their list order. Comparing whole pairs would order them by number text instead.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        ASSERT_GT(expected.size(), 3u);
        // The third car must have a real time, so at least three ranks are decided by sections and
        // not by the hour.
        ASSERT_LT(expected[2].first, hour) << "too few cars with sections";
    }

    double seconds(qint64 ticks) const { return double(ticks) / 1000 / LiveSessionInfo.TicksPerMs; }

    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    ReportExportSettings settings;
    ReportStyle style;
    std::vector<std::pair<qint64, QString>> expected;
};

TEST_F(TheoreticalRaceTest, EachRankRowHoldsTheCarOfThatRankWithItsTime)
{
    FakeSpreadsheetBackend fake;
    fake.connect();
    ReportWindow window(fake,
                        fake.addOpenWorkbook(QStringLiteral("Report.xlsx"), {QStringLiteral("Report")}));
    ASSERT_EQ(ExportTheoretical(window, settings, style), ReportOutcome::Complete);
    const auto cell = [&](int row, int column) {
        return fake.cell(QStringLiteral("Report.xlsx"), QStringLiteral("Report"), row, column);
    };
    for (size_t k = 1; k <= expected.size(); ++k) {
        SCOPED_TRACE(k);
        // The start cell is in row 3 and rank 1 goes one row below it, in row 4; columns 2, 3, 5
        // and 6 are B, C, E and F.
        const int row = 3 + int(k);
        ASSERT_TRUE(cell(row, 2) && cell(row, 3) && cell(row, 5) && cell(row, 6));
        EXPECT_EQ(cell(row, 2)->value, CellValue(qint32(k)));
        EXPECT_EQ(cell(row, 3)->value, CellValue(u'\'' + expected[k - 1].second));
        EXPECT_DOUBLE_EQ(cell(row, 5)->value.number(), seconds(expected[k - 1].first));
        // Rank 2 stands in row 5 and gets =E5-E$4: its own time less that of rank 1, whose row
        // stays fixed.
        EXPECT_EQ(cell(row, 6)->value, CellValue(QStringLiteral("=E%1-E$4").arg(row)));
    }
    EXPECT_FALSE(cell(4 + int(expected.size()), 2));
}

TEST_F(TheoreticalRaceTest, CalcComputesEachDeltaAgainstTheBest)
{
    if (HeadlessOffice::program().isEmpty())
        GTEST_SKIP() << "No office is installed (soffice is not on the PATH).";
    HeadlessOffice office;
    QString failure;
    ASSERT_TRUE(office.start(&failure)) << failure.toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Theoretical.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path));
    // QFile::copy carries the permissions over, so a read-only source would give a copy that
    // cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    UnoCalcBackend calc(office.options());
    calc.connect();
    const SpreadsheetBackend::Workbook book = calc.openWorkbook(path);
    ReportWindow window(calc, book);
    ASSERT_EQ(ExportTheoretical(window, settings, style), ReportOutcome::Complete);

    const SpreadsheetBackend::Sheet sheet = calc.sheetNamed(book, QStringLiteral("Report"));
    const auto number = [&](int row, int column) {
        return calc.text(sheet, row, column).replace(u',', u'.').toDouble();
    };
    const double best = seconds(expected[0].first);
    // At most the first six ranks are compared, fewer when the list is shorter.
    for (size_t k = 1; k <= std::min<size_t>(expected.size(), 6); ++k) {
        SCOPED_TRACE(k);
        const int row = 3 + int(k);
        EXPECT_EQ(calc.text(sheet, row, 3), expected[k - 1].second);
        EXPECT_NEAR(number(row, 6), seconds(expected[k - 1].first) - best, 1e-3);
    }
}

} // namespace
