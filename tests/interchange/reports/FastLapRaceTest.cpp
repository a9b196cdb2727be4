#include "ReportFixture.h"
#include "ReportWindow.h"
#include "feed/LapFeedFixture.h"
#include "interchange/reports/ExportBestLapSectors.h"
#include "interchange/reports/ExportFastLap.h"
#include "session/ShownLap.h"
#include "support/HeadlessOffice.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The simulator's road race decoded into a session database file, as the window exports it: nothing ranks
// the cars before. The reports of the fast laps are checked against the database's own rows.
class FastLapRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        settings.bestLapSectorsSheet = settings.fastLapSheet = QStringLiteral("Report");
        settings.physical = true;
    }

    // Decodes the race as a program that joined it after `joinedAfter` of its completed laps: the laps,
    // sections and crossings before are not seen. Then reads the cars' best lap times the database logged,
    // fastest first.
    void decode(int joinedAfter = 0)
    {
        int laps = 0;
        for (const QByteArray &line : recordedRaceLines(QStringLiteral("road-race.log"))) {
            if (line.startsWith("$C"))
                ++laps;
            if (laps > joinedAfter ||
                !(line.startsWith("$C") || line.startsWith("$S") || line.startsWith("$L")))
                process(line);
        }
        QSqlQuery query(m_db->connection().database());
        query.prepare(
            QStringLiteral("SELECT Number, FastTime FROM Session WHERE SessionCode = ? AND FastTime > 0 "
                           "ORDER BY FastTime"));
        query.addBindValue(LiveSessionInfo.SessionCode);
        ASSERT_TRUE(query.exec());
        while (query.next())
            fastTimes.push_back({query.value(0).toString(), query.value(1).toLongLong()});
        ASSERT_GT(fastTimes.size(), 3u);
    }

    // Each report lists every car with a logged best lap once, fastest first, with that time, and no more.
    void expectEveryLoggedBestLapOnce()
    {
        QStringList logged;
        for (const auto &[car, time] : fastTimes)
            logged << QStringLiteral("%1 %2").arg(car).arg(seconds(time));
        struct Report
        {
            const char *name;
            ReportOutcome (*run)(ReportWorkbookLink &, const ReportExportSettings &, const ReportStyle &);
            int time;
        };
        for (const Report &report : {Report{"Best Lap Sectors", ExportBestLapSectors, 4},
                                     Report{"Fast Lap Ranking", ExportFastLap, 5}}) {
            SCOPED_TRACE(report.name);
            FakeSpreadsheetBackend fake;
            fake.connect();
            ReportWindow window(
                fake, fake.addOpenWorkbook(QStringLiteral("Report.xlsx"), {QStringLiteral("Report")}));
            ASSERT_EQ(report.run(window, settings, style), ReportOutcome::Complete);
            QStringList listed;
            for (int row = 2; row <= 1 + int(LiveCompetitors.size()); ++row) {
                const auto cell = [&](int column) {
                    return fake.cell(QStringLiteral("Report.xlsx"), QStringLiteral("Report"), row, column);
                };
                if (!cell(2))
                    continue;
                EXPECT_EQ(cell(1)->value, CellValue(qint32(row - 1)));
                listed << QStringLiteral("%1 %2")
                              .arg(cell(2)->value.text().mid(1))
                              .arg(cell(report.time)->value.number());
            }
            EXPECT_EQ(listed, logged);
        }
    }

    // The section's time on the car's lap as the database logged it; none when it holds none.
    std::optional<qint64> loggedSectionTime(const QString &car, int lap, const QString &section)
    {
        QSqlQuery query(m_db->connection().database());
        query.prepare(
            QStringLiteral("SELECT SectionTime FROM SectionLog WHERE SessionCode = ? AND Number = ? "
                           "AND Lap = ? AND Section = ?"));
        query.addBindValue(LiveSessionInfo.SessionCode);
        query.addBindValue(car);
        query.addBindValue(lap);
        query.addBindValue(section);
        if (!query.exec() || !query.next())
            return std::nullopt;
        return query.value(0).toLongLong();
    }

    double seconds(qint64 ticks) const { return double(ticks) / 1000 / LiveSessionInfo.TicksPerMs; }

    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    ReportExportSettings settings;
    ReportStyle style;
    std::vector<std::pair<QString, qint64>> fastTimes;
};

// Issue 182: between two rankings each best lap carried the rank of the lap it was copied from, so rows
// collided, cars went missing and the fastest car stood lower down.
TEST_F(FastLapRaceTest, Issue182EachReportListsEveryLoggedBestLapOnceInItsOrder)
{
    decode();
    expectEveryLoggedBestLapOnce();
}

// Issue 182: joined halfway, the program's lap lists lack the best laps driven before; the feed gave their
// times, and the reports list those cars by them, never by the hour of no time.
TEST_F(FastLapRaceTest, Issue182AfterJoiningLateTheFeedsBestLapsRank)
{
    decode(18);
    const auto lapListLacksBestLap = [](const TCompetitorInfo &car) {
        return car.FastTime > 0 && !IsShownTime(car.FastLapTimes.LapTime, LiveSessionInfo.TicksPerMs);
    };
    ASSERT_TRUE(std::any_of(LiveCompetitors.begin(), LiveCompetitors.end(), lapListLacksBestLap));
    expectEveryLoggedBestLapOnce();
}

TEST_F(FastLapRaceTest, BestLapSectorsRowsFollowTheLoggedFastTimesAndSectionTimes)
{
    decode();
    FakeSpreadsheetBackend fake;
    fake.connect();
    ReportWindow window(fake,
                        fake.addOpenWorkbook(QStringLiteral("Report.xlsx"), {QStringLiteral("Report")}));
    ASSERT_EQ(ExportBestLapSectors(window, settings, style), ReportOutcome::Complete);
    const auto cell = [&](int row, int column) {
        return fake.cell(QStringLiteral("Report.xlsx"), QStringLiteral("Report"), row, column);
    };

    int checkedSections = 0;
    for (size_t k = 1; k <= fastTimes.size(); ++k) {
        SCOPED_TRACE(k);
        const int row = 1 + int(k);
        ASSERT_TRUE(cell(row, 4) && cell(row, 6));
        EXPECT_DOUBLE_EQ(cell(row, 4)->value.number(), seconds(fastTimes[k - 1].second));
        const QString car = cell(row, 2)->value.text().mid(1);
        const int fastLap = int(cell(row, 6)->value.number());
        int column = 7;
        for (const TSectionData &section : Track.SectionList) {
            if (!SectionChosen(section.Type, settings))
                continue;
            const std::optional<qint64> logged = loggedSectionTime(car, fastLap, section.Name);
            if (logged && !ShowsSectionSpeed(section.Type, section.Name, section.Length)) {
                ASSERT_TRUE(cell(row, column)) << section.Name.toStdString();
                EXPECT_DOUBLE_EQ(cell(row, column)->value.number(), seconds(*logged))
                    << "car " << car.toStdString() << " section " << section.Name.toStdString();
                ++checkedSections;
            }
            column += 3;
        }
    }
    EXPECT_GT(checkedSections, int(fastTimes.size()));
}

TEST_F(FastLapRaceTest, CalcComputesEachDeltaAgainstTheFastest)
{
    if (HeadlessOffice::program().isEmpty())
        GTEST_SKIP() << "No office is installed (soffice is not on the PATH).";
    decode();
    HeadlessOffice office;
    QString failure;
    ASSERT_TRUE(office.start(&failure)) << failure.toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("FastLap.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    UnoCalcBackend calc(office.options());
    calc.connect();
    const SpreadsheetBackend::Workbook book = calc.openWorkbook(path);
    ReportWindow window(calc, book);
    ASSERT_EQ(ExportFastLap(window, settings, style), ReportOutcome::Complete);

    const SpreadsheetBackend::Sheet sheet = calc.sheetNamed(book, QStringLiteral("Report"));
    const auto number = [&](int row, int column) {
        return calc.text(sheet, row, column).replace(u',', u'.').toDouble();
    };
    const double fastest = seconds(fastTimes[0].second);
    for (size_t k = 1; k <= std::min<size_t>(fastTimes.size(), 6); ++k) {
        SCOPED_TRACE(k);
        const int row = 1 + int(k);
        EXPECT_NEAR(number(row, 6), seconds(fastTimes[k - 1].second) - fastest, 1e-3);
    }
    EXPECT_EQ(number(2, 6), 0.0);
}

} // namespace
