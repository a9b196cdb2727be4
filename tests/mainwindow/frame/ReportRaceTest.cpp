/*
 * Checks report windows end to end over one decoded race: what a results report prints and saves,
 * and how two of them dock together. The fixture decodes the race first, then builds the main
 * window and hands both reports to its dock manager. The printing test takes two routes, a PDF
 * file through a scripted printer answer and a direct paint onto a TextRecorder, and then saves
 * the grid as CSV. The docking test puts one report on the other and reads the outcome back from
 * the dock manager.
 */
#include "feed/LapFeedFixture.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ReportFrame.h"
#include "mainwindow/frame/TextRecorder.h"
#include "mainwindow/results/ResultsColumns.h"
#include "mainwindow/results/ResultsGrid.h"
#include "platform/ScriptedDialogs.h"
#include "support/PdfPages.h"
#include "support/TestFiles.h"
#include "ui/grid/GridExport.h"

#include <QPainter>
#include <QRegularExpression>
#include <memory>

namespace {

// A report window over the race's results, as the scoreboard computes them.
class ResultsReport : public ReportFrame
{
public:
    // The base class is built first, so grid() exists by the time m_results binds to it and the
    // body sets its columns.
    explicit ResultsReport(const QString &key)
        : ReportFrame(key, QStringLiteral("Results"), AnalysisTraits{DisplayChange::Scoreboard})
        , m_results(grid())
    {
        ApplyDefaultResultsColumns(grid(), QStringLiteral("R"));
    }
    void refresh() override { m_results.UpdateScoreboard(); }

private:
    ResultsGrid m_results;
};

// The simulator's recorded race decoded through the real decoder, with the main window shown offscreen
// and two results reports floating beside it.
class ReportRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        decodeRecordedRace();
        main = std::make_unique<TfrmMain>();
        main->show();
        main->menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false);
        for (const char *key : {"frmResults", "frmMore"}) {
            reports.push_back(std::make_unique<ResultsReport>(QString::fromLatin1(key)));
            main->dockManager().adopt(*reports.back());
            reports.back()->show();
        }
    }
    void TearDown() override
    {
        // The reports go before the main window, because its dock manager has adopted them and
        // must outlive them.
        reports.clear();
        main.reset();
    }

    QString file(const char *name) const { return m_dir.path() + u'/' + QLatin1String(name); }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    // Declared after dialogs, so the scope ends before the object it refers to is destroyed.
    DialogsScope scope{dialogs};
    PdfPrintServiceScope printing;
    std::unique_ptr<TfrmMain> main;
    std::vector<std::unique_ptr<ResultsReport>> reports;
};

} // namespace

TEST_F(ReportRaceTest, TheRaceResultsPrintOnOnePageAndSaveAsTheyStand)
{
    ResultsReport &results = *reports[0];
    // Row 0 holds the titles, so four cars need a row count of at least 5, and row 1 below is the
    // first car.
    ASSERT_GE(results.grid().rowCount(), 5) << "four cars under the titles";
    EXPECT_FALSE(results.grid().cell(results.grid().findTitle(QStringLiteral("Nr")), 1).isEmpty());

    // The answer has to be queued before printWindow() asks for a printer.
    dialogs.queuePrinter(PrintToPdfFile(file("results.pdf")));
    results.printWindow();
    const QByteArray pdf = FileBytes(file("results.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(file("results.pdf")), 1);
    // The same report on paper that keeps its texts: the heading at the top and at the foot of its page.
    const GridReport printed = results.report();
    TextRecorder paper;
    QPainter painter(&paper);
    // The callback runs for each further page, so a counter still at 0 afterwards means everything
    // fitted on the first.
    PaintGridReport(painter, paper, paper.printPage(), printed, [&paper] { ++paper.page; });
    painter.end();
    EXPECT_EQ(paper.page, 0);
    EXPECT_EQ(paper.pagesOf(printed.heading), (QList<int>{0, 0}));

    dialogs.queueFile(file("results.csv"));
    results.saveCsv();
    // The file starts with the three bytes of the UTF-8 byte order mark, followed by the grid's
    // text.
    EXPECT_EQ(FileBytes(file("results.csv")), "\xEF\xBB\xBF" + StringGridCsv(results.grid(), u',').toUtf8());
}

TEST_F(ReportRaceTest, AReportDroppedOnAnotherMakesADockHostWithTwoTabs)
{
    ResultsReport &target = *reports[0];
    ResultsReport &dropped = *reports[1];
    ASSERT_TRUE(target.dockClient(dropped));
    const DockManager &manager = main->dockManager();
    EXPECT_TRUE(manager.host().isVisible());
    // The order matters here: the report that was dropped on comes first, the dropped one second.
    EXPECT_EQ(manager.pages(DockSite::Host), (QList<WindowFrame *>{&target, &dropped}));
    EXPECT_EQ(manager.host().tabifiedDockWidgets(&target), QList<QDockWidget *>{&dropped});
}
