/*
 * Prints from a real main window, filled by a decoded race, into a PDF file and checks the file
 * against what the print reports. The fixture writes the map files and settings first, then makes
 * the main window and its lap windows, and feeds the recorded lines last. The test passes those
 * windows through QuickPrintWindowsOf to a PrinterTarget, runs RunQuickPrint on it, and must call
 * finish before it looks at the file.
 */
#include "feed/LapFeedFixture.h"
#include "feedsim/MapFiles.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ReportFrame.h"
#include "maps/window/MapWindows.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "support/PdfPages.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/LapWindows.h"
#include "windows/reports/quickprint/TfrmQuickPrint.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>

namespace {

class LapAndMapWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InstallLapWindows();
        InstallMapWindows();
    }
};

// Only the initialiser matters: it registers the environment during static initialisation, so the
// windows are installed before the first test runs. GoogleTest owns the object and deletes it, so
// it must not be deleted here.
const ::testing::Environment *const lapAndMapWindows =
    ::testing::AddGlobalTestEnvironment(new LapAndMapWindowsInstalled);

// The bundled demo race decoded into a main window with its lap windows and the primary map on the
// simulator's oval.
class QuickPrintRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        QString error;
        ASSERT_TRUE(
            feedsim::writeMapFiles(feedsim::ovalTrack(), m_maps.path(), QStringLiteral("oval"), &error))
            << error.toStdString();
        // The settings are flushed before TfrmMain is constructed, so the map's path and file name
        // are already stored when the main window starts.
        IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("Path"), m_maps.path());
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                             QStringLiteral("oval.csv"));
        ASSERT_TRUE(settings.flush());
        m_main = std::make_unique<TfrmMain>();
        m_main->show();
        // The lap windows as start-up makes them: hidden.
        for (const QString &key : {QStringLiteral("F4"), QStringLiteral("F2")}) {
            const WindowRegistration *row = FindWindowRegistration(key);
            ASSERT_TRUE(row && row->create) << key.toStdString();
            m_main->registerProgramWindow(key, row->create(*m_main));
        }
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
        // An empty log would leave the tables without cars, so it stops the set-up; GoogleTest
        // then skips the test body.
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            process(line);
        SelectDisplayView();
    }
    // Destroys the main window while the dialogs, the map folder and the base fixture's data still
    // exist.
    void TearDown() override { m_main.reset(); }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_dialogs;
    // Refers to m_dialogs, so it must be declared after it: it is then made later and destroyed
    // earlier.
    DialogsScope m_scope{m_dialogs};
    QTemporaryDir m_maps;
    std::unique_ptr<TfrmMain> m_main;
};

TEST_F(QuickPrintRaceTest, BestLapsAndTrapSpeedsWithThePrimaryMapPrintToARealPdf)
{
    auto *bestLaps = qobject_cast<ReportFrame *>(m_main->programWindow(QStringLiteral("F4")));
    ASSERT_NE(bestLaps, nullptr);
    ASSERT_NE(m_main->programWindow(TfrmCarTracker::PrimaryKey), nullptr);
    QuickPrintChoices choices;
    choices.items[size_t(QuickPrintItem::BestLaps)] = true;
    choices.items[size_t(QuickPrintItem::TrapSpeeds)] = true;
    choices.items[size_t(QuickPrintItem::BestLapMap)] = true;
    choices.groupReports = true;
    const QString pdf = m_dir.path() + QStringLiteral("/quick.pdf");
    const std::unique_ptr<QPrinter> printer = PdfPrinter();
    PrintToPdfFile(pdf, QPageSize::A4, QPageLayout::Portrait)(*printer);
    PrinterTarget target(*printer, QuickPrintWindowsOf(*m_main));
    const QuickPrintResult result = RunQuickPrint(choices, target);
    QString error;
    // The file is complete only after finish, so this comes before every check that reads it.
    ASSERT_TRUE(target.finish(&error)) << error.toStdString();
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join(u',').toStdString();
    // Best laps, trap speeds and the best lap map; the primary map beside the trap speeds is not
    // counted.
    EXPECT_EQ(result.printed, 3);
    EXPECT_GT(bestLaps->grid().rowCount(), 2); // the demo's cars, under the header
    // The best lap map was made for the print and left hidden.
    ASSERT_NE(m_main->programWindow(QStringLiteral("BestLap")), nullptr);
    EXPECT_FALSE(m_main->programWindow(QStringLiteral("BestLap"))->isVisible());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // A lower bound, because real tables may take more pages.
    EXPECT_GE(target.pageCount(), 2); // the tables with the map, then the map of its own
    EXPECT_EQ(PdfPageCount(pdf), target.pageCount());
}

} // namespace
