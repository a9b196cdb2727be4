/*
 * Both tests here start from one finished race: the set-up replays the feed into the global model,
 * loads a workbook that exists in memory, and keeps the timed rows of the session log. A test then
 * names cars and a target sheet, starts an update, turns the event loop until the window is idle,
 * and reads the cells back. Expected cell values come from the log, while the lap totals at the
 * end come from LiveCompetitors, so a lap absent from either side shows up as a wrong count.
 */
#include "common/CellReferences.h"
#include "feed/LapFeedFixture.h"
#include "interchange/LapTimeCells.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/ScriptedDialogs.h"
#include "support/FakeSpreadsheetBackend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>

namespace {

// The simulator's oval race decoded headless, then exported through the window into the in-memory
// spreadsheet and compared with the session database's SessionLog, an independent record of each lap.
class SimulatorRaceExportTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the feed lines go through what it prepares; the
        // window's controls are filled in after the race is complete.
        LapFeedTest::SetUp();
        for (const QByteArray &line : recordedRaceLines())
            process(line);
        ASSERT_GE(LiveCompetitors.size(), 3);
        const QString path = folder.filePath(QStringLiteral("Live.ods"));
        // Leaves an empty file on disk, so that the path typed into the window exists; the cells
        // themselves live in the fake workbook of the same name.
        QFile(path).open(QIODevice::WriteOnly);
        fake.addOpenWorkbook(QStringLiteral("Live.ods"), {QStringLiteral("Live"), QStringLiteral("Laps")});
        window.findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(path);
        window.LoadWorkbook(TfrmExcelInterface::Side::Live);
        // With minutes off, a lap time is written as plain seconds, the form lapTimeText produces.
        window.findChild<QCheckBox *>(QStringLiteral("ckLapTimeMinutes"))->setChecked(false);
        // Log rows without a positive lap time are dropped, so the comparisons and their counts
        // cover timed laps alone.
        for (const DbRow &row : rows(u"SessionLog"))
            if (row.value("LapTime").toLongLong() > 0)
                log.append(row);
    }

    void runToEnd()
    {
        // The update proceeds through the event loop, so events must be processed for it to
        // finish; there is no time limit.
        while (window.isRefreshing())
            QCoreApplication::processEvents();
    }

    // Gives null where nothing was written, hence the null checks in the tests before a value is
    // read.
    const FakeSpreadsheetBackend::Cell *cell(const char *sheet, int row, int column) const
    {
        return fake.cell(QStringLiteral("Live.ods"), QString::fromLatin1(sheet), row, column);
    }

    QString lapTimeText(qint64 ticks) const
    {
        // At 10 ticks per millisecond and 3 decimals, 834560 ticks become 83.456.
        return FixedSecondsText(TickSeconds(ticks, LiveSessionInfo.TicksPerMs), LiveSessionInfo.Decimals);
    }

    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    QTemporaryDir folder;
    FakeSpreadsheetBackend fake;
    // Declared after the spreadsheet and the dialogs it works with, so it is destroyed before
    // them.
    TfrmExcelInterface window{fake};
    QList<DbRow> log;
};

TEST_F(SimulatorRaceExportTest, EveryRefreshedRowIsItsCarsLoggedLap)
{
    const QStringList cars = {LiveCompetitors[0].Number, LiveCompetitors[1].Number,
                              LiveCompetitors[2].Number};
    for (int i = 0; i < 3; ++i) {
        window.AddCarToList(cars[i]);
        // Taken by reference, so that the changes below reach the window's own row.
        TLapTimeSettings &row = window.lapTimeRows().row(i);
        row.enabled = true;
        row.sheet = QStringLiteral("Laps");
        // Each car in columns of its own: A to J, K to T, U to AD.
        for (QString &start : row.cells)
            start = ColumnNumberToLetters(ColumnLettersToNumber(start) + 10 * i) + u'1';
    }
    window.RefreshLapTimes();
    runToEnd();

    int compared = 0;
    for (const DbRow &entry : std::as_const(log)) {
        // Cars outside the chosen three give -1 and are passed over.
        const qsizetype car = cars.indexOf(entry.value("Number").toString());
        if (car < 0)
            continue;
        // The start cells are in row 1 and a lap lands its own number of rows below: lap 1 in row
        // 2, lap 12 in row 13.
        const int row = 1 + entry.value("Laps").toInt();
        // Matches the shift given to the start cells: the second car has index 1, so its lap
        // number is in column 12, which is L.
        const int column = 10 * int(car);
        const auto *lap = cell("Laps", row, column + 2);
        ASSERT_NE(lap, nullptr) << cars[car].toStdString() << " lap " << row - 1;
        EXPECT_EQ(lap->value, CellValue(qint32(row - 1)));
        EXPECT_EQ(cell("Laps", row, column + 3)->value,
                  CellValue(lapTimeText(entry.value("LapTime").toLongLong())));
        EXPECT_EQ(cell("Laps", row, column + 5)->value, CellValue(entry.value("TrackStatus").toString()));
        EXPECT_EQ(cell("Laps", row, column + 6)->value, CellValue(entry.value("Driver").toString()));
        ++compared;
    }
    // Guards against a comparison that passes because the log held too few laps.
    EXPECT_EQ(compared, LiveCompetitors[0].Laps + LiveCompetitors[1].Laps + LiveCompetitors[2].Laps);
}

TEST_F(SimulatorRaceExportTest, UpdateAllLapsWritesTheTeamCarsLapsWithTheGapsOfTheLoggedOrder)
{
    const QString team = LiveCompetitors[1].Number;
    window.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->setText(team);
    window.findChild<QComboBox *>(QStringLiteral("cbxLapSheet"))->setEditText(QStringLiteral("Live"));
    // Copies the sheet name just typed for the lap item to the other items, so the name has to be
    // set first.
    window.ApplySheettoAllTeams();
    window.UpdateAllLaps(true);
    runToEnd();

    // Each lap's crossings in the order the log has them finish it.
    std::map<int, QList<std::pair<qint64, QString>>> finishes;
    for (const DbRow &entry : std::as_const(log))
        finishes[entry.value("Laps").toInt()].append(
            {entry.value("ElapsedTime").toLongLong(), entry.value("Number").toString()});
    const auto seconds = [](qint64 ticks) { return TickSeconds(ticks, LiveSessionInfo.TicksPerMs); };

    int compared = 0;
    for (const DbRow &entry : std::as_const(log)) {
        if (entry.value("Number").toString() != team)
            continue;
        const int lap = entry.value("Laps").toInt();
        const int row = 1 + lap;
        ASSERT_NE(cell("Live", row, 1), nullptr) << "lap " << lap;
        EXPECT_EQ(cell("Live", row, 1)->value, CellValue(qint32(lap)));
        EXPECT_EQ(cell("Live", row, 3)->value, CellValue(lapTimeText(entry.value("LapTime").toLongLong())));
        EXPECT_EQ(cell("Live", row, 7)->value, CellValue(qint32(entry.value("Rank").toInt())));

        // A copy, so sorting leaves the collected crossings as they are. Pairs sort by elapsed
        // time first and by car number on a tie.
        QList<std::pair<qint64, QString>> order = finishes[lap];
        std::sort(order.begin(), order.end());
        qsizetype at = 0;
        // Ends without a bounds check, because the log row being compared was itself put into this
        // lap's list.
        while (order[at].second != team)
            ++at;
        const qint64 elapsed = order[at].first;
        // Column 9 is the gap to the car in front and column 10 the gap to the car behind. The
        // first car on a lap has no one in front and the last no one behind, so those cells are
        // not compared.
        if (at > 0) {
            EXPECT_NEAR(cell("Live", row, 9)->value.number(), seconds(elapsed - order[at - 1].first), 1e-9)
                << "lap " << lap;
        }
        if (at + 1 < order.size()) {
            EXPECT_NEAR(cell("Live", row, 10)->value.number(), seconds(order[at + 1].first - elapsed), 1e-9)
                << "lap " << lap;
        }
        ++compared;
    }
    EXPECT_EQ(compared, LiveCompetitors[1].Laps);
    EXPECT_EQ(window.LastLapUpdated(), LiveCompetitors[1].Laps);
}

} // namespace
