#include "common/DataFolder.h"
#include "input/LivePathRig.h"
#include "interchange/window/InterchangeWindows.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "support/FakeSpreadsheetBackend.h"
#include "support/RecordedFeed.h"

#include <QCheckBox>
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

} // namespace
