/*
 * Runs the sector reports over a recorded race and compares the cells they write with the session
 * database. The fixture decodes the race and opens a fake workbook; each test exports through the
 * window, then reads cells back from the fake by sheet, row and column. The expected values come
 * from separate SQL and arithmetic, so they do not depend on the export's own result.
 */
#include "ReportFixture.h"
#include "ReportWindow.h"
#include "feed/LapFeedFixture.h"
#include "interchange/reports/ExportSectorAverages.h"
#include "interchange/reports/ExportSectorTimesLog.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// The simulator's road race decoded into a session database; the sector reports of it checked against
// plain queries of the logged rows.
class SectorReportsRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        decodeRecordedRace(QStringLiteral("road-race.log"));
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Report.xlsx"), {QStringLiteral("Report")});
        window = std::make_unique<ReportWindow>(fake, book);
        // The same settings go to the exports and to SectionChosen, so the tests look for the
        // sections the reports were told to pick.
        settings.physical = true;
        settings.sectorAverageSheet = QStringLiteral("Report");
    }

    // A column of the logged rows, by a query with the live session code bound first.
    QList<qint64> column(const QString &sql, const QVariantList &values)
    {
        // Placeholders are filled by position, so the first ? of a query must be the session code.
        // A failed query is recorded as a test failure and yields an empty list.
        QSqlQuery query(m_db->connection().database());
        EXPECT_TRUE(query.prepare(sql));
        query.addBindValue(LiveSessionInfo.SessionCode);
        for (const QVariant &value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec());
        QList<qint64> result;
        while (query.next())
            result.append(query.value(0).toLongLong());
        return result;
    }

    // With 10 ticks to the millisecond, 654321 ticks become 65.4321 seconds.
    double seconds(qint64 ticks) const { return double(ticks) / 1000 / LiveSessionInfo.TicksPerMs; }

    // Members are built in this order and destroyed in reverse, so dialogs must precede its scope,
    // and fake and book the window built on them.
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    FakeSpreadsheetBackend fake;
    SpreadsheetBackend::Workbook book;
    std::unique_ptr<ReportWindow> window;
    ReportExportSettings settings;
    ReportStyle style;
};

TEST_F(SectorReportsRaceTest, TheLogListsEverySectionTimeOfLoggedLapsInOrder)
{
    SectorTimesLogJob job(*window, m_db->connection(), LiveSessionInfo.SessionCode, settings, style,
                          [] { return true; }, {});
    SlicedRun::runToEnd(job);
    int sections = 0;
    for (const TSectionData &section : Track.SectionList) {
        if (!SectionChosen(section.Type, settings))
            continue;
        SCOPED_TRACE(section.Name.toStdString());
        ++sections;
        // The join keeps a section time only if SessionLog has the same car at the same lap, so
        // sections of a lap that was never logged are not expected.
        const QList<qint64> logged = column(
            QStringLiteral("SELECT S.SectionTime FROM SectionLog S JOIN SessionLog L ON L.SessionCode = "
                           "S.SessionCode AND L.Number = S.Number AND L.Laps = S.Lap WHERE S.SessionCode = ? "
                           "AND S.Section = ? AND S.SectionTime > 0 AND S.Lap > 0 ORDER BY S.SectionTime"),
            {section.Name});
        ASSERT_FALSE(logged.isEmpty());
        for (qsizetype k = 0; k < logged.size(); ++k) {
            const FakeSpreadsheetBackend::Cell *time =
                fake.cell(QStringLiteral("Report.xlsx"), section.Name, 2 + int(k), 7);
            ASSERT_TRUE(time) << "row " << 2 + k;
            EXPECT_DOUBLE_EQ(time->value.number(), seconds(logged[k])) << "row " << 2 + k;
        }
        // The row after the last time must be empty: 40 times fill rows 2 to 41, so a cell in row
        // 42 would mean an extra entry.
        EXPECT_FALSE(fake.cell(QStringLiteral("Report.xlsx"), section.Name, 2 + int(logged.size()), 1));
    }
    EXPECT_GT(sections, 3);
}

TEST_F(SectorReportsRaceTest, AveragesOfThreeCarsAreTheirBestGreenTimesAveraged)
{
    ASSERT_EQ(ExportSectorAverages(*window, m_db->connection(), LiveSessionInfo.SessionCode, settings, style),
              ReportOutcome::Complete);
    const TSectionData &first =
        *std::find_if(Track.SectionList.begin(), Track.SectionList.end(),
                      [&](const TSectionData &s) { return SectionChosen(s.Type, settings); });
    // Column 4 is read below as a time, so the first chosen section must not be one that shows a
    // speed.
    ASSERT_FALSE(ShowsSectionSpeed(first.Type, first.Name, first.Length));
    int checked = 0;
    for (int row = 2; checked < 3; ++row) {
        const FakeSpreadsheetBackend::Cell *car =
            fake.cell(QStringLiteral("Report.xlsx"), QStringLiteral("Report"), row, 2);
        ASSERT_TRUE(car);
        // mid(1) drops the character in front of the car number, which the database does not hold.
        QList<qint64> times =
            column(QStringLiteral("SELECT SectionTime FROM SectionLog WHERE SessionCode = ? AND "
                                  "Number = ? AND Section = ? AND SectionTime > 0 AND Lap IS NOT "
                                  "NULL AND TrackStatus = 'G' ORDER BY SectionTime"),
                   {car->value.text().mid(1), first.Name});
        // The times are ascending, so this keeps the ten fastest: of 14 times the slowest four
        // drop out, and a car with six keeps them all.
        times = times.mid(0, 10);
        double sum = 0;
        for (qint64 time : times)
            sum += double(time);
        const FakeSpreadsheetBackend::Cell *average =
            fake.cell(QStringLiteral("Report.xlsx"), QStringLiteral("Report"), row, 4);
        ASSERT_TRUE(average) << "row " << row;
        // The mean is rounded to a whole tick before conversion, halves going to the even tick by
        // default: 2001 over 2 gives 1000, not 1001.
        EXPECT_DOUBLE_EQ(average->value.number(), seconds(qint64(std::nearbyint(sum / times.size()))));
        ++checked;
    }
}

} // namespace
