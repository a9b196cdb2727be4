/*
 * Tests report windows from docking to paper: drops and undocking, printing, CSV files, the
 * clipboard and the font. Each test makes its reports through the fixture, which hands them to the
 * main window's dock manager, and fills them with predictable cells by a refresh. Dialogs are
 * scripted: an answer is queued before the action that asks for it, a question with no answer
 * queued counts as cancelled, and the questions asked are kept for checking. Print jobs go to PDF
 * files in the temporary folder, which are read back to count and measure their pages.
 */
#include "mainwindow/frame/ReportFrame.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/TextRecorder.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "support/PdfPages.h"
#include "support/TestFiles.h"
#include "ui/grid/DataGridExport.h"
#include "ui/grid/GridExport.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A report of `rows` numbered rows under "P", "Nr" and "Lap"; a car number carries a pit mark.
class NumberedReport : public ReportFrame
{
public:
    // The key serves as the caption too, which is why printed titles begin with it.
    NumberedReport(const QString &key, int rows, const ReportOptions &options = {},
                   const AnalysisTraits &traits = {DisplayChange::ChartWindows})
        : ReportFrame(key, key, traits, options)
        , m_rows(rows)
    {
    }
    void refresh() override
    {
        // A report made with the data set page can have no string grid, and then there is nothing
        // to fill.
        if (!gridView())
            return;
        GridModel &shown = grid();
        const GridUpdate update(shown);
        shown.setColumnCount(3);
        // Row 0 holds the titles, so the grid needs one row more than the report.
        shown.setRowCount(m_rows + 1);
        shown.setTitles({QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Lap")});
        // A cell's number is row * 10 + column, with a "P" after the car number: row 2 reads 20,
        // 21P, 22.
        for (int row = 1; row <= m_rows; ++row)
            for (int column = 0; column < 3; ++column)
                shown.setCell(column, row, QString::number(row * 10 + column) + (column == 1 ? u"P" : u""));
    }

private:
    int m_rows;
};

class ReportFrameTest : public ::testing::Test
{
protected:
    ReportFrameTest()
    {
        main.show();
        // Drops are refused while docking is locked, so the tests start unlocked.
        lockDocking(false);
    }

    // Makes a report of the given class, 300 x 200 and still hidden, and adopts it. Further
    // arguments go to its constructor after the key. The fixture keeps the window; the pointer
    // returned is valid until the test ends.
    template <typename Report = NumberedReport, typename... Args>
    Report *report(const QString &key, Args &&...args)
    {
        auto made = std::make_unique<Report>(key, std::forward<Args>(args)...);
        Report *report = made.get();
        report->setFloatingRect(QRect(100, 100, 300, 200));
        manager.adopt(*report);
        windows.push_back(std::move(made));
        return report;
    }
    QString file(const char *name) const { return folder.path() + u'/' + QLatin1String(name); }
    // "Docking Locked", which the dock manager follows.
    void lockDocking(bool locked) { main.menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(locked); }

    // The dialog and printing scopes are set up before the main window is built, and outlive it.
    // The windows come last so that they are destroyed before the main window and its dock
    // manager.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    PdfPrintServiceScope printing;
    TfrmMain main;
    DockManager &manager = main.dockManager();
    std::vector<std::unique_ptr<ReportFrame>> windows;
};

} // namespace

TEST_F(ReportFrameTest, TheFirstDropGivesTheEmptyHostTheTargetsBoundsAndDocksBoth)
{
    ReportFrame *target = report(QStringLiteral("frmTarget"), 3);
    ReportFrame *dropped = report(QStringLiteral("frmDropped"), 3);
    target->setFloatingRect(QRect(200, 150, 320, 240));
    target->show();
    dropped->show();

    // Both windows are floating here and the host is empty, so the target goes in as the first
    // page, the dropped window as the second, and the host opens where the target stood.
    ASSERT_TRUE(target->dockClient(*dropped));
    EXPECT_EQ(manager.pages(DockSite::Host), (QList<WindowFrame *>{target, dropped}));
    EXPECT_EQ(manager.host().geometry(), QRect(200, 150, 320, 240));
    EXPECT_TRUE(manager.host().isVisible());

    // Onto a docked window, with docking locked, or onto a window that takes no drops: nothing happens.
    ReportFrame *third = report(QStringLiteral("frmThird"), 3);
    EXPECT_FALSE(target->dockClient(*third));
    ReportFrame *floating = report(QStringLiteral("frmFloating"), 3);
    lockDocking(true);
    EXPECT_FALSE(floating->dockClient(*third));
    // Unlocked again, so that the refusal below can only come from the window's own traits.
    lockDocking(false);
    AnalysisTraits noDrops{DisplayChange::ChartWindows};
    noDrops.acceptsDrops = false;
    ReportFrame *refusing = report(QStringLiteral("frmRefusing"), 3, ReportOptions{}, noDrops);
    EXPECT_FALSE(refusing->dockClient(*third));
    EXPECT_FALSE(third->isDocked());
    EXPECT_EQ(manager.pages(DockSite::Host).size(), 2);
}

TEST_F(ReportFrameTest, UndockFloatsAtTheLastFloatingBoundsWhateverHappenedDocked)
{
    ReportFrame *window = report(QStringLiteral("frmReport"), 3);
    window->setFloatingRect(QRect(150, 120, 330, 210));
    window->show();
    manager.placeFrame(*window, DockSite::Master);
    // A size given while docked belongs to the page and must not replace the floating bounds that
    // Undock() goes back to.
    window->resize(700, 500);
    window->Undock();
    EXPECT_FALSE(window->isDocked());
    EXPECT_EQ(window->floatingRect(), QRect(150, 120, 330, 210));
    EXPECT_EQ(window->geometry().size(), QSize(330, 210));
}

TEST_F(ReportFrameTest, TheHeadingStandsOnTheFirstPageAndTheFooterOnTheLast)
{
    ReportFrame *window = report(QStringLiteral("frmReport"), 400);
    window->refreshNow();
    const GridReport printed = window->report();
    TextRecorder paper;
    QPainter painter(&paper);
    // The callback runs at each page break and moves the recorder on, so every text is noted with
    // the page it was drawn on.
    PaintGridReport(painter, paper, paper.printPage(), printed, [&paper] { ++paper.page; });
    painter.end();

    // Page numbers start at 0, so 2 means at least three pages. There is then a middle page, and
    // the next check shows that it carries no heading.
    ASSERT_GE(paper.page, 2);
    EXPECT_EQ(paper.pagesOf(printed.heading), (QList<int>{0, paper.page}));
    // Collects the heights of the heading in the order it was drawn: the one on the first page,
    // then the one on the last.
    const auto headings = [&] {
        QList<qreal> at;
        for (const TextRecorder::Text &text : paper.texts)
            if (text.text == printed.heading)
                at << text.at.y();
        return at;
    }();
    EXPECT_LT(headings[0], paper.height() / 10);     // at the top of the first page
    EXPECT_GT(headings[1], paper.height() * 9 / 10); // at the foot of the last
    EXPECT_TRUE(printed.title.startsWith(QStringLiteral("frmReport ")));
    EXPECT_TRUE(printed.title.contains(QStringLiteral(" (Printed at:")));
}

TEST_F(ReportFrameTest, APrintThatFailsIsEndedReportedAndLeavesNoFile)
{
    ReportFrame *window = report(QStringLiteral("frmReport"), 5);
    // Set beforehand, so that the end of the test can tell whether printing changed the window's
    // flags.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->refreshNow();
    // Fails at row 3, when the print job has already begun and rows 1 and 2 can be styled, so that
    // the job has to be ended halfway.
    window->gridView()->setStyler([](const GridModel &, int, int row) -> CellStyle {
        if (row == 3)
            throw std::runtime_error("no colour for row 3");
        return {};
    });
    LogFile().clearRecentLines();
    dialogs.queuePrinter(PrintToPdfFile(file("report.pdf")));
    window->item(QStringLiteral("mnuPrint"))->trigger();

    EXPECT_FALSE(QFile::exists(file("report.pdf")));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Error Printing! no colour for row 3"));
    EXPECT_TRUE(LogFile().recentLines().join(u'\n').contains(QStringLiteral("*** Error in frmReport.Print")));

    // The failed job is closed: the next print writes the file, and stay-on-top was left alone.
    window->gridView()->setStyler({});
    dialogs.queuePrinter(PrintToPdfFile(file("report.pdf")));
    window->printWindow();
    EXPECT_EQ(PdfPageCount(file("report.pdf")), 1);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    // A cancelled print dialog prints nothing.
    QFile::remove(file("report.pdf"));
    // No printer is queued this time, which the scripted dialogs take as Cancel. The last question
    // is still a print question, so the dialog did open.
    window->printWindow();
    EXPECT_EQ(dialogs.questions().last().kind, ScriptedDialogs::Kind::Print);
    EXPECT_FALSE(QFile::exists(file("report.pdf")));
}

// A live window's caption moves on while the print dialog is open: the PDF file the dialog proposed, left as
// it was, is named after the caption the window has when it prints, as the print's title is (Issue 171).
TEST_F(ReportFrameTest, APdfLeftAsProposedIsNamedAfterTheCaptionWhenPrinted_Issue171)
{
    // LogPath is shared by the whole program. The guard puts it back however the test ends, also
    // when an assertion leaves early.
    const QString logPath = LogPath;
    const auto restore = qScopeGuard([&logPath] { LogPath = logPath; });
    LogPath = folder.path() + u'/';
    ReportFrame *window = report(QStringLiteral("frmReport"), 5);
    window->refreshNow();
    window->setWindowTitle(QStringLiteral("Lap Times [Race at 1:33.000]"));
    // The queued answer runs while the dialog is open, so the caption changes after the file name
    // was proposed and before anything is printed.
    dialogs.queuePrinter(
        [window](QPrinter &) { window->setWindowTitle(QStringLiteral("Lap Times [Race at 2:10.000]")); });
    window->printWindow();

    // The question keeps the name as first proposed. Each ":" of the caption has become "_" in the
    // file name.
    EXPECT_EQ(dialogs.questions().last().print.fileName, file("Lap Times [Race at 1_33.000].pdf"));
    EXPECT_FALSE(QFile::exists(file("Lap Times [Race at 1_33.000].pdf")));
    EXPECT_EQ(PdfPageCount(file("Lap Times [Race at 2_10.000].pdf")), 1);

    // A file the user named in the dialog keeps its name.
    dialogs.queuePrinter([this, window](QPrinter &printer) {
        window->setWindowTitle(QStringLiteral("Lap Times [Race at 2:30.000]"));
        printer.setOutputFileName(file("chosen.pdf"));
    });
    window->printWindow();
    EXPECT_EQ(PdfPageCount(file("chosen.pdf")), 1);
    EXPECT_FALSE(QFile::exists(file("Lap Times [Race at 2_30.000].pdf")));
}

// The heading stands at the left and top margins of the settings, the rows end above the bottom margin,
// on the paper the print dialog chose; the margins count from the edge of the printer's page margins.
TEST_F(ReportFrameTest, APrintKeepsToTheMarginsOfTheSettings)
{
    // The margins are globals of the program, so the guard puts all four back for the tests that
    // follow.
    const PrintMargins kept = ProgramPrintMargins();
    const auto restore = qScopeGuard([&kept] {
        PrintTopMargin = kept.top;
        PrintLeftMargin = kept.left;
        PrintBottomMargin = kept.bottom;
        PrintRightMargin = kept.right;
    });
    ReportFrame *window = report(QStringLiteral("frmReport"), 120);
    window->refreshNow();
    // Margins are in inches, in the order top, left, bottom, right. The second case has four
    // different values, so that sides mixed up with each other would show.
    const PrintMargins cases[] = {{0, 0, 0, 0}, {1.0, 0.75, 1.5, 0.5}};
    for (const PrintMargins &margins : cases) {
        PrintTopMargin = margins.top;
        PrintLeftMargin = margins.left;
        PrintBottomMargin = margins.bottom;
        PrintRightMargin = margins.right;
        dialogs.queuePrinter(PrintToPdfFile(file("margins.pdf"), QPageSize::A5));
        window->printWindow();

        const QList<PdfPage> pages = ReadPdfPages(file("margins.pdf"));
        ASSERT_GE(pages.size(), 2) << margins.top;
        // The part of the sheet inside the printer's own margins, in points, 72 to the inch. A
        // left margin of 0.75 adds 54 points to its left edge, and a bottom margin of 1.5 takes
        // 108 from its foot.
        const QRectF area = printing.printer().pageLayout().paintRect(QPageLayout::Point);
        const QRectF first = pages[0].inked();
        // Ink does not begin exactly where the text box does, so a few points of difference are
        // allowed.
        EXPECT_NEAR(first.left(), area.left() + margins.left * 72, 3) << margins.left;
        EXPECT_NEAR(first.top(), area.top() + margins.top * 72, 4) << margins.top;
        // The last page is left out, as the footer stands there below the rows. The check for two
        // pages above makes sure that at least one page is measured.
        for (qsizetype page = 0; page + 1 < pages.size(); ++page) {
            // A5 is 148 x 210 mm, about 420 x 595 points: the paper chosen in the dialog was used.
            EXPECT_NEAR(pages[page].size.width(), 420, 1);
            EXPECT_NEAR(pages[page].size.height(), 595, 1);
            EXPECT_GE(pages[page].inked().left(), area.left() + margins.left * 72 - 0.5) << page;
            EXPECT_LE(pages[page].inked().bottom(), area.bottom() - margins.bottom * 72 + 0.5) << page;
        }
    }
}

TEST_F(ReportFrameTest, ADataSetPageSavesItsDataSetAndCopiesWhatItShows)
{
    QStandardItemModel data;
    data.setHorizontalHeaderLabels(
        {QStringLiteral("Flag"), QStringLiteral("ElapsedTime"), QStringLiteral("Note")});
    data.appendRow({new QStandardItem(QStringLiteral("Y")), new QStandardItem(QStringLiteral("754.25")),
                    new QStandardItem(QStringLiteral("debris, turn 3"))});
    ReportFrame *window =
        report(QStringLiteral("frmFlagTimes"), 0, ReportOptions{.page = ReportPage::DataSet});
    ASSERT_TRUE(window->dataView());
    window->dataView()->setDataSet(&data);
    // ElapsedTime is left out of the shown columns. The CSV file is still expected to hold the
    // whole data set, while the copied text follows the columns.
    window->dataView()->setColumns({{QStringLiteral("Flag"), QStringLiteral("Flag"), 40, true},
                                    {QStringLiteral("Note"), QStringLiteral("Note"), 0, true}});

    dialogs.queueFile(file("flags.csv"));
    window->item(QStringLiteral("mnuSaveCSV"))->trigger();
    EXPECT_EQ(dialogs.questions().last().file.title, QStringLiteral("Save CSV"));
    // The three bytes in front are the UTF-8 byte order mark, which the saved file starts with.
    EXPECT_EQ(FileBytes(file("flags.csv")), "\xEF\xBB\xBF" + DataSetCsv(data).toUtf8());

    window->copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), DataGridText(data, window->dataView()->columns(), false, 3));
    // Cells are addressed by column and then row, and row 0 is the title row, so this is the first
    // record's flag.
    EXPECT_EQ(window->grid().cell(0, 1), QStringLiteral("Y"));
    EXPECT_TRUE(window->grid().isColumnHidden(1));
}

TEST_F(ReportFrameTest, AGridPageSavesAndCopiesItsCellsWithTheirMarks)
{
    ReportFrame *window = report(QStringLiteral("frmLapChart"), 2);
    window->refreshNow();
    dialogs.queueFile(file("chart.csv"));
    window->saveCsv();
    EXPECT_EQ(FileBytes(file("chart.csv")), "\xEF\xBB\xBF" + StringGridCsv(window->grid(), u',').toUtf8());

    window->item(QStringLiteral("mnuCopytoClipboard"))->trigger();
    // Tabs part the columns and a single carriage return parts the rows, with none after the last
    // row. The pit marks are copied as part of the cells.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("P\tNr\tLap\r10\t11P\t12\r20\t21P\t22"));
}

TEST_F(ReportFrameTest, TheFontItemSetsTheWindowsAndTheGridsFontAndIsSaved)
{
    ReportFrame *window = report(QStringLiteral("frmLapChart"), 2);
    window->show();
    const QFont before = window->gridView()->font();
    // With no font queued the question is cancelled, and the grid must keep the font it had.
    window->chooseReportFont(); // cancelled
    EXPECT_EQ(window->gridView()->font(), before);

    dialogs.queueFont(Dialogs::Font{QStringLiteral("Serif"), 17, true});
    window->item(QStringLiteral("mnuSetFont"))->trigger();
    const QFont chosen = window->gridView()->font();
    EXPECT_EQ(chosen.pointSize(), 17);
    EXPECT_TRUE(chosen.bold());
    EXPECT_EQ(window->font(), chosen);
    // The row height follows the font, its height plus 2 pixels, so larger text is not cut off.
    EXPECT_EQ(window->grid().defaultRowHeight(), QFontMetrics(chosen).height() + 2);
    EXPECT_EQ(dialogs.questions().last().title, QStringLiteral("Set Font"));

    IniFile settings(file("layout.ini"), IniFile::Mode::InMemory);
    window->SaveSettings(settings, QStringLiteral("frmLapChart"));
    EXPECT_EQ(settings.readString(QStringLiteral("frmLapChart"), QStringLiteral("Font")), chosen.family());
    EXPECT_EQ(settings.readInteger(QStringLiteral("frmLapChart"), QStringLiteral("FontSize")), 17);
    // A new window with the same key, never given a font by hand, so its font can only come from
    // the saved section.
    ReportFrame *again = report(QStringLiteral("frmLapChart"), 2);
    again->LoadSettings(settings, QStringLiteral("frmLapChart"));
    EXPECT_EQ(again->gridView()->font().family(), chosen.family());
    EXPECT_EQ(again->gridView()->font().pointSize(), 17);
}
