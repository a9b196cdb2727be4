#include "ReportFixture.h"
#include "ReportWindow.h"
#include "feed/LapFeedFixture.h"
#include "interchange/reports/ExportBestLapSectors.h"
#include "interchange/reports/ExportFastLap.h"
#include "support/HeadlessOffice.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The simulator's road race decoded into a session database file and its cars ranked; the reports of the
// fast laps are checked against the database's own rows.
class FastLapRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        decodeRecordedRace(QStringLiteral("road-race.log"));
        RankBestSections();
        settings.bestLapSectorsSheet = settings.fastLapSheet = QStringLiteral("Report");
        settings.physical = true;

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

TEST_F(FastLapRaceTest, BestLapSectorsRowsFollowTheLoggedFastTimesAndSectionTimes)
{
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
