#include "common/DataFolder.h"
#include "feed/TableRows.h"
#include "input/LivePathRig.h"
#include "interchange/LapTimeCells.h"
#include "interchange/window/InterchangeWindows.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "support/FakeSpreadsheetBackend.h"
#include "support/RecordedFeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The Excel windows' routines and hooks are in place before any test makes a main window.
class InterchangeWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallInterchangeWindows(); }
};

const ::testing::Environment *const installed =
    ::testing::AddGlobalTestEnvironment(new InterchangeWindowsInstalled);

// The live path with the main window answering the input pass, its Excel window and one further window
// on the in-memory spreadsheet.
class ExcelMainWindowHooksTest : public ::testing::Test, protected LivePathRig<TfrmMain>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(databaseOpened);
        excel = new TfrmExcelInterface(fake, &services);
        services.registerProgramWindow(QStringLiteral("frmExcelInterface"), excel);
        ExcelInterfaces.append(new TfrmExcelInterface(fake, &services));
        m_settingsBase = std::exchange(SettingsFileBase, m_dir.filePath(QStringLiteral("main")));
    }
    void TearDown() override
    {
        SettingsFileBase = m_settingsBase;
        // The windows go before the spreadsheet they write into.
        delete excel.data();
        qDeleteAll(ExcelInterfaces);
        ExcelInterfaces.clear();
    }

    TfrmMain &main() { return services; }

    // Decodes the lines through the input pass, passes as long as there is feed.
    void feed(const QList<QByteArray> &lines)
    {
        for (const QByteArray &line : lines)
            buffer.append(QByteArray(line + "\r\n"));
        while (buffer.size() > 4)
            ASSERT_TRUE(pass->run());
    }

    void runToEnd(TfrmExcelInterface &window)
    {
        while (window.isRefreshing())
            QCoreApplication::processEvents();
    }
    TfrmExcelInterface &extra() { return *ExcelInterfaces[0]; }

    FakeSpreadsheetBackend fake;
    QPointer<TfrmExcelInterface> excel;
    QString m_settingsBase;
};

TEST_F(ExcelMainWindowHooksTest, TheTeamCarsLapsOrWithGapAheadAnyCarsReachEveryExcelWindow)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(QStringLiteral("race.log")));
    ASSERT_GE(lines.size(), 300);
    struct Round
    {
        bool teamCarSet;
        bool gapAhead;
        bool notified;
    };
    // A third of the race each: no team car and no gap ahead, then the team car, then gap ahead alone.
    const Round rounds[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    const qsizetype third = lines.size() / 3;
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        TeamCar.Number = rounds[r].teamCarSet && !LiveCompetitors.isEmpty() ? LiveCompetitors[0].Number
                                                                            : QStringLiteral("none");
        excel->findChild<QCheckBox *>(QStringLiteral("ckGapAhead"))->setChecked(rounds[r].gapAhead);
        excel->updateNewLaps = extra().updateNewLaps = false;
        for (const QByteArray &line : lines.mid(r * third, r == 2 ? -1 : third))
            buffer.append(QByteArray(line + "\r\n"));
        while (buffer.size() > 4)
            ASSERT_TRUE(pass->run());
        main().displayPass().run({});
        EXPECT_EQ(excel->updateNewLaps, rounds[r].notified);
        EXPECT_EQ(extra().updateNewLaps, rounds[r].notified);
    }

    // Without the main Excel window no lap is news.
    TeamCar.Number = LiveCompetitors[0].Number;
    EXPECT_TRUE(main().excelWantsLap(0));
    delete excel.data();
    EXPECT_FALSE(main().excelWantsLap(0));
}

TEST_F(ExcelMainWindowHooksTest, CloseAllClosesTheExcelWindowAndEveryVisibleFurtherOneEachSaving)
{
    IniFile(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory).flush();
    ExcelInterfaces.append(new TfrmExcelInterface(fake, &services));
    excel->show();
    extra().show();
    ASSERT_NE(extra().objectName(), ExcelInterfaces[1]->objectName());

    CloseAllPopups(main());

    EXPECT_FALSE(excel->isVisible());
    EXPECT_FALSE(extra().isVisible());
    const IniFile saved(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_TRUE(saved.sectionExists(excel->objectName()));
    EXPECT_TRUE(saved.sectionExists(extra().objectName()));
    EXPECT_FALSE(saved.sectionExists(ExcelInterfaces[1]->objectName())); // hidden: not closed again
}

// The race through the live path with the main Excel window exporting one car, Enabled checked and the
// test beating the one-second timer after every stretch of feed; then "Update All Laps". The rows are
// compared with the SessionLog table, which the session database writes independently of the model.
TEST_F(ExcelMainWindowHooksTest, TheTeamLiveExportFollowsTheRaceOnTheInputPathsNotices)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(QStringLiteral("race.log")));
    const qsizetype start = lines.size() / 10;
    feed(lines.mid(0, start));
    ASSERT_GE(LiveCompetitors.size(), 3);
    const QString team = LiveCompetitors[1].Number;
    TeamCar.Number = team;

    const QString path = m_dir.filePath(QStringLiteral("Live.ods"));
    QFile(path).open(QIODevice::WriteOnly);
    fake.addOpenWorkbook(QStringLiteral("Live.ods"), {QStringLiteral("Live")});
    const auto control = [this](const char *name) {
        return excel->findChild<QWidget *>(QString::fromLatin1(name));
    };
    static_cast<QLineEdit *>(control("edtLiveWorkbook"))->setText(path);
    static_cast<QLineEdit *>(control("edtCarNo"))->setText(team);
    static_cast<QLineEdit *>(control("edtP1Laps"))->setText(QStringLiteral("Z1"));
    static_cast<QCheckBox *>(control("ckP1Laps"))->setChecked(true);
    static_cast<QCheckBox *>(control("ckLapTimeMinutes"))->setChecked(false);
    excel->show();
    static_cast<QCheckBox *>(control("ckLiveUpdate"))->setChecked(true);
    static_cast<QComboBox *>(control("cbxLapSheet"))->setEditText(QStringLiteral("Live"));
    excel->ApplySheettoAllTeams();

    constexpr qsizetype stretch = 40;
    for (qsizetype at = start; at < lines.size(); at += stretch) {
        feed(lines.mid(at, stretch));
        main().displayPass().run({});
        excel->LiveUpdateCheck();
        runToEnd(*excel);
    }

    QList<DbRow> log;
    for (const DbRow &row : TableRows(*database, u"SessionLog"))
        if (row.value("LapTime").toLongLong() > 0)
            log.append(row);
    std::map<int, QList<std::pair<qint64, QString>>> finishes;
    int leaderLaps = 0;
    for (const DbRow &entry : std::as_const(log)) {
        const int lap = entry.value("Laps").toInt();
        finishes[lap].append({entry.value("ElapsedTime").toLongLong(), entry.value("Number").toString()});
        leaderLaps = std::max(leaderLaps, lap);
    }
    for (auto &[lap, order] : finishes)
        std::sort(order.begin(), order.end());
    const auto cell = [this](int row, int column) {
        return fake.cell(QStringLiteral("Live.ods"), QStringLiteral("Live"), row, column);
    };
    const auto seconds = [](qint64 ticks) { return TickSeconds(ticks, LiveSessionInfo.TicksPerMs); };
    // Lap, lap time, position and the gap behind; the gap ahead once the car behind has finished the lap
    // before the export wrote it (always after "Update All Laps").
    const auto compare = [&](bool everyGapAhead) {
        int compared = 0;
        for (const DbRow &entry : std::as_const(log)) {
            if (entry.value("Number").toString() != team)
                continue;
            const int lap = entry.value("Laps").toInt();
            SCOPED_TRACE(lap);
            const int row = 1 + lap;
            ASSERT_NE(cell(row, 1), nullptr);
            EXPECT_EQ(cell(row, 1)->value, CellValue(qint32(lap)));
            EXPECT_EQ(cell(row, 3)->value,
                      CellValue(FixedSecondsText(seconds(entry.value("LapTime").toLongLong()),
                                                 LiveSessionInfo.Decimals)));
            EXPECT_EQ(cell(row, 7)->value, CellValue(qint32(entry.value("Rank").toInt())));
            const QList<std::pair<qint64, QString>> &order = finishes[lap];
            qsizetype place = 0;
            while (order[place].second != team)
                ++place;
            const qint64 elapsed = order[place].first;
            if (place > 0) {
                EXPECT_NEAR(cell(row, 9)->value.number(), seconds(elapsed - order[place - 1].first), 1e-9);
            }
            if (place + 1 < order.size() &&
                (everyGapAhead || cell(row, 10)->value.kind() == CellValue::Kind::Double)) {
                EXPECT_NEAR(cell(row, 10)->value.number(), seconds(order[place + 1].first - elapsed), 1e-9);
            }
            ++compared;
        }
        EXPECT_GE(compared, 5);
        EXPECT_EQ(excel->LastLapUpdated(), compared);
    };
    compare(false);
    ASSERT_NE(cell(1, 26), nullptr);
    EXPECT_EQ(cell(1, 26)->value, CellValue(qint32(leaderLaps)));

    excel->UpdateAllLaps(true);
    runToEnd(*excel);
    compare(true);

    // A new session: the export starts again at the first lap.
    pass->clearData();
    main().displayPass().run({});
    EXPECT_EQ(excel->LastLapUpdated(), 0);
}

} // namespace
