/*
 * Drives the Quick Print window as a user would, ticking boxes, answering scripted dialogs and
 * printing, then looks at the messages, the saved settings and the PDF file. Tests register
 * FakeReport objects by window key, and the window finds them through a lookup that the fixture
 * supplies; the map lookup finds nothing, so ticked maps are left out. Answers must be queued on
 * m_dialogs before the call that asks for them. A successful print hides the window, while a
 * cancelled or failed one leaves it open.
 */
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ReportFrame.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "support/FileSizeLimit.h"
#include "support/PdfPages.h"
#include "windows/reports/quickprint/TfrmQuickPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A report of numbered rows; a failing one throws while it refreshes, half way through Print.
class FakeReport : public ReportFrame
{
public:
    FakeReport(const QString &key, int rows, bool failing = false)
        : ReportFrame(key, key, AnalysisTraits{DisplayChange::ChartWindows})
        , m_rows(rows)
        , m_failing(failing)
    {
    }
    void refresh() override
    {
        // Counted before the throw, so a failing refresh counts too.
        ++refreshes;
        if (m_failing)
            throw std::runtime_error("source failed");
        GridModel &shown = grid();
        const GridUpdate update(shown);
        shown.setColumnCount(3);
        // Row 0 holds the titles, so 12 data rows need 13 grid rows. The cells run from row 1 and
        // hold row * 10 + column: row 12, column 2 shows "122".
        shown.setRowCount(m_rows + 1);
        shown.setTitles({QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Lap")});
        for (int row = 1; row <= m_rows; ++row)
            for (int column = 0; column < 3; ++column)
                shown.setCell(column, row, QString::number(row * 10 + column));
    }
    int refreshes = 0;

private:
    int m_rows;
    bool m_failing;
};

class QuickPrintWindowTest : public ::testing::Test
{
protected:
    // Makes the window on first use, so a test can prepare settings beforehand, and returns the
    // same one afterwards.
    TfrmQuickPrint &window()
    {
        if (!m_window) {
            QuickPrintWindows windows;
            // Looks in m_reports at the time of the call, so reports added after the window was
            // made are found too. An unknown key gives an empty pointer and so null. The map keeps
            // ownership of the report.
            windows.report = [this](const QString &key) -> ReportFrame * {
                return m_reports.value(key).get();
            };
            windows.map = [](const QString &, bool) -> TfrmCarTracker * { return nullptr; };
            m_window = std::make_unique<TfrmQuickPrint>(m_main, windows);
        }
        return *m_window;
    }
    // The reference stays valid until another report is stored under the same key, which destroys
    // this one.
    FakeReport &report(const QString &key, int rows, bool failing = false)
    {
        m_reports[key] = std::make_shared<FakeReport>(key, rows, failing);
        return *m_reports[key];
    }
    // Clears every box first because they all start ticked; afterwards exactly the given items are
    // ticked. It makes the window if there is none yet.
    void tick(std::initializer_list<QuickPrintItem> items)
    {
        for (size_t i = 0; i < size_t(QuickPrintItem::Count); ++i)
            window().checkBox(QuickPrintItem(i))->setChecked(false);
        for (QuickPrintItem item : items)
            window().checkBox(item)->setChecked(true);
    }
    QString pdf() const { return m_folder.path() + QStringLiteral("/quick.pdf"); }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    PdfPrintServiceScope m_printing;
    TfrmMain m_main;
    QMap<QString, std::shared_ptr<FakeReport>> m_reports;
    // Declared last so that it is destroyed first, while the main window and the reports it uses
    // still exist.
    std::unique_ptr<TfrmQuickPrint> m_window;
};

TEST_F(QuickPrintWindowTest, EveryBoxIsTickedOnAFirstStartAndHidingSavesThem)
{
    EXPECT_EQ(window().windowTitle(), QStringLiteral("QuickPrint"));
    for (size_t i = 0; i < size_t(QuickPrintItem::Count); ++i)
        EXPECT_TRUE(window().checkBox(QuickPrintItem(i))->isChecked()) << i;
    EXPECT_TRUE(window().groupReports()->isChecked());
    EXPECT_TRUE(window().groupMaps()->isChecked());
    EXPECT_EQ(window().fontSize()->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(window().copies()->currentText(), QStringLiteral("1"));

    window().show();
    window().checkBox(QuickPrintItem::LapTimes)->setChecked(false);
    window().groupMaps()->setChecked(false);
    // Hides the window, and this is what writes the boxes to the settings file read below.
    window().Cancel();
    EXPECT_FALSE(window().isVisible());
    const IniFile saved(SettingsFileBase + QStringLiteral(".ini"));
    // Each default is the opposite of the expected value, so a key that was never saved fails the
    // check instead of passing by luck.
    EXPECT_FALSE(saved.readBool(QStringLiteral("QuickPrint"), QStringLiteral("cbxPrintF3"), true));
    EXPECT_FALSE(saved.readBool(QStringLiteral("QuickPrint"), QStringLiteral("cbxPrintMaps"), true));
    EXPECT_TRUE(saved.readBool(QStringLiteral("QuickPrint"), QStringLiteral("cbxPrintF4"), false));

    // A second window reads the saved settings when it is constructed. Nothing is printed from it,
    // so it can do without window lookups.
    TfrmQuickPrint again(m_main, {});
    EXPECT_FALSE(again.checkBox(QuickPrintItem::LapTimes)->isChecked());
    EXPECT_TRUE(again.checkBox(QuickPrintItem::BestLaps)->isChecked());
    EXPECT_FALSE(again.groupMaps()->isChecked());
}

TEST_F(QuickPrintWindowTest, PrintWritesTheTickedReportsIntoOnePdfAndSaysHowMany)
{
    FakeReport &best = report(QStringLiteral("F4"), 12);
    report(QStringLiteral("F1"), 8);
    // The map is ticked but has no window, so the count below is 2, not 3.
    tick({QuickPrintItem::BestLaps, QuickPrintItem::BestSplits, QuickPrintItem::BestLapMap});
    window().groupReports()->setChecked(false);
    window().show();
    m_dialogs.queueFile(pdf());
    window().PrintReports();
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("2 Reports Printed."));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(best.refreshes, 1);
    EXPECT_FALSE(best.isVisible()); // printed without being shown
    // Each ungrouped table is a document of its own, on a page of its own.
    EXPECT_EQ(PdfPageCount(pdf()), 2);
}

TEST_F(QuickPrintWindowTest, SetupChoosesThePrinterThatPrintPrintsOnWithoutThePrintDialog)
{
    report(QStringLiteral("F4"), 12);
    tick({QuickPrintItem::BestLaps});
    window().show();
    // The setup's answer configures the printer for A5 landscape, and the later print has to keep
    // to it.
    m_dialogs.queuePrinter(PrintToPdfFile(pdf(), QPageSize::A5, QPageLayout::Landscape));
    window().findChild<QToolButton *>(QStringLiteral("btnSetup"))->click();
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions()[0].kind, ScriptedDialogs::Kind::Print);
    EXPECT_EQ(m_dialogs.questions()[0].title, QStringLiteral("Print Setup"));
    EXPECT_TRUE(m_dialogs.questions()[0].print.setup);
    EXPECT_FALSE(QFileInfo::exists(pdf())); // the setup prints nothing

    // Print asks no print question: a PDF file printer asks only for its file, and the pages are the paper
    // chosen. The copies are this print's: the printer keeps its own.
    m_dialogs.clear();
    window().copies()->setCurrentText(QStringLiteral("3"));
    m_dialogs.queueFile(pdf());
    window().PrintReports();
    // The two questions are the file name and the closing message; a print dialog would make them
    // three.
    ASSERT_EQ(m_dialogs.questions().size(), 2);
    EXPECT_EQ(m_dialogs.questions()[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(m_dialogs.questions()[0].defaultText, QStringLiteral("QuickPrint.pdf"));
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("1 Reports Printed."));
    const QList<PdfPage> pages = ReadPdfPages(pdf());
    ASSERT_EQ(pages.size(), 1);
    // A5 landscape is 210 x 148 mm, which at 72 points to the inch is about 595 x 420 points.
    EXPECT_NEAR(pages[0].size.width(), 595, 1);
    EXPECT_NEAR(pages[0].size.height(), 420, 1);
    EXPECT_EQ(m_printing.printer().copyCount(), 1);

    // A cancelled file question prints nothing.
    QFile::remove(pdf());
    // The print before this hid the window. No file answer is queued this time, so the file
    // question counts as cancelled.
    window().show();
    window().PrintReports();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
    EXPECT_TRUE(window().isVisible());
}

TEST_F(QuickPrintWindowTest, NothingTickedPrintsNothingAndAsksForNoFile)
{
    tick({});
    window().show();
    window().PrintReports();
    EXPECT_EQ(m_dialogs.texts(), QStringList({QStringLiteral("0 Reports Printed.")}));
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

TEST_F(QuickPrintWindowTest, CopiesThatAreNotAWholeNumberKeepTheWindowOpen)
{
    report(QStringLiteral("F4"), 3);
    tick({QuickPrintItem::BestLaps});
    window().copies()->setEditText(QStringLiteral("two"));
    window().show();
    window().PrintReports();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(m_dialogs.texts(), QStringList({QStringLiteral("'two' is not a valid integer value")}));
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

TEST_F(QuickPrintWindowTest, ASourceThatFailsAbandonsTheFileAndLeavesTheWindowUsable_Issue171)
{
    report(QStringLiteral("F4"), 3);
    report(QStringLiteral("F1"), 3, true);
    // The best laps are drawn before the failing report is refreshed, so the print is already
    // under way when it throws.
    tick({QuickPrintItem::BestLaps, QuickPrintItem::BestSplits});
    window().show();
    m_dialogs.queueFile(pdf());
    window().PrintReports();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("Error Printing! source failed"));
    // A print that failed part way leaves no half-written file, as every other print (Issue 171).
    EXPECT_FALSE(QFileInfo::exists(pdf()));

    // The same window prints again, which shows that the failure left no print open.
    tick({QuickPrintItem::BestLaps});
    m_dialogs.queueFile(pdf());
    window().PrintReports();
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("1 Reports Printed."));
}

// A disk that fills during a Quick Print: the error box instead of the count, a log line, the file printed
// before under that name kept, no file of the failed print, and the next print whole.
TEST_F(QuickPrintWindowTest, ADiskThatFillsFailsThePrintAndTheNextPrintWorks_Issue177)
{
    report(QStringLiteral("F4"), 3);
    // With 3000 rows this report makes a file far larger than the three-row one printed first, so
    // the limit below is hit part way.
    report(QStringLiteral("F3"), 3000);
    tick({QuickPrintItem::BestLaps});
    window().show();
    m_dialogs.queueFile(pdf());
    window().PrintReports();
    ASSERT_EQ(m_dialogs.texts().last(), QStringLiteral("1 Reports Printed."));
    QFile earlierFile(pdf());
    ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
    // Kept byte for byte, both to set the size limit and to prove later that the failed print left
    // this file alone.
    const QByteArray earlier = earlierFile.readAll();
    earlierFile.close();

    tick({QuickPrintItem::BestLaps, QuickPrintItem::LapTimes});
    window().show();
    // Old messages and log lines are cleared so that the checks below can only find those of the
    // failing print.
    m_dialogs.clear();
    LogFile().clearRecentLines();
    m_dialogs.queueFile(pdf());
    {
        // Allows twice the size of the first file: if that had 10,000 bytes, writing would fail
        // past 20,000. The inner block ends the limit before the file is read again and before the
        // last print, which must succeed.
        const FileSizeLimit full(rlim_t(earlier.size()) * 2);
        window().PrintReports();
    }
    ASSERT_FALSE(m_dialogs.texts().isEmpty());
    EXPECT_TRUE(m_dialogs.texts().last().startsWith(QStringLiteral("Error Printing! Cannot write all of ")))
        << m_dialogs.texts().last().toStdString();
    EXPECT_FALSE(m_dialogs.texts().contains(QStringLiteral("2 Reports Printed.")));
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(LogFile().recentLines().join(u'\n').contains(QStringLiteral("frmQuickPrint.PrintReports")));
    QFile kept(pdf());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier);
    // The trailing * also matches a temporary file named after the target, so a leftover from the
    // failed print would show up in the list.
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("quick.pdf*")}, QDir::Files),
              QStringList{QStringLiteral("quick.pdf")});

    m_dialogs.queueFile(pdf());
    window().PrintReports();
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("2 Reports Printed."));
    EXPECT_TRUE(IsWholePdfFile(pdf()));
    // The rows that failed before now fill several pages, so the whole long report was written.
    EXPECT_GT(PdfPageCount(pdf()), 2);
}

} // namespace
