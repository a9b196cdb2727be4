#include "ui/widgets/PrintService.h"

#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "support/FileSizeLimit.h"
#include "support/PdfPages.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridRows.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/GridPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class PrintServiceTest : public ::testing::Test
{
protected:
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    PrintRequest request(const QString &title) const
    {
        return {title, dir.path(), {}, QStringLiteral("frmTest.Print")};
    }
    // Two pages with a word on each; counts the paints and keeps the printer's settings as the painter saw
    // them.
    std::function<void(PrintJob &)> twoPages()
    {
        return [this](PrintJob &job) {
            ++paints;
            copies = job.printer().copyCount();
            page = job.page();
            job.painter().drawText(QPoint(job.page().dpiX, job.page().dpiY), QStringLiteral("Front"));
            job.newPage();
            job.painter().drawText(QPoint(job.page().dpiX, job.page().dpiY), QStringLiteral("Back"));
        };
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    PrintService printing{PdfPrinter()};
    int paints = 0;
    int copies = 0;
    PrintPage page;
};

} // namespace

TEST_F(PrintServiceTest, ThePrintDialogsChoiceReachesThePainterAndStaysForTheNextPrint)
{
    dialogs.queuePrinter([this](QPrinter &printer) {
        PrintToPdfFile(file("front.pdf"), QPageSize::A5, QPageLayout::Landscape)(printer);
        printer.setCopyCount(2);
    });
    ASSERT_TRUE(printing.print(request(QStringLiteral("Lap Times: F3")), twoPages()));
    ASSERT_EQ(dialogs.questions().size(), 1);
    const ScriptedDialogs::Question asked = dialogs.questions()[0];
    EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::Print);
    EXPECT_EQ(asked.title, QStringLiteral("Print"));
    EXPECT_FALSE(asked.print.setup);
    // A PDF file is proposed as the file question proposed it: the title made fit for a file name.
    EXPECT_EQ(asked.print.fileName, file("Lap Times_ F3.pdf"));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(copies, 2);
    EXPECT_GT(page.width, page.height);
    EXPECT_EQ(page.dpiX, printing.printer().resolution());

    QList<PdfPage> pages = ReadPdfPages(file("front.pdf"));
    ASSERT_EQ(pages.size(), 2);
    for (const PdfPage &printed : pages) {
        EXPECT_NEAR(printed.size.width(), 595, 1);
        EXPECT_NEAR(printed.size.height(), 420, 1);
    }
    ASSERT_EQ(pages[1].words.size(), 1);
    EXPECT_EQ(pages[1].words[0].text, QStringLiteral("Back"));
    // One inch in, at the printer's resolution, from the edge of the printer's page margins.
    const QRectF area = printing.printer().pageLayout().paintRect(QPageLayout::Point);
    EXPECT_GT(area.left(), 0);
    EXPECT_NEAR(pages[1].words[0].box.left(), area.left() + 72, 1);

    // The next print dialog starts from that printer, proposing its own file; OK as it stands prints there.
    dialogs.clear();
    dialogs.queuePrinter([](QPrinter &printer) {
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    });
    ASSERT_TRUE(printing.print(request(QStringLiteral("Best Laps")), twoPages()));
    pages = ReadPdfPages(file("Best Laps.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NEAR(pages[0].size.width(), 595, 1);
}

TEST_F(PrintServiceTest, CancelPrintsNothingAndKeepsThePrinterAsItWas)
{
    printing.printer().setPageSize(QPageSize(QPageSize::Letter));
    dialogs.queuePrinter(std::nullopt);
    EXPECT_FALSE(printing.print(request(QStringLiteral("Cancelled")), twoPages()));
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(QFileInfo::exists(file("Cancelled.pdf")));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Print")}); // no error either
    EXPECT_EQ(printing.printer().pageLayout().pageSize().id(), QPageSize::Letter);
}

TEST_F(PrintServiceTest, TheChosenPrinterPrintsWithoutThePrintDialog)
{
    // The setup dialog chooses; nothing prints.
    dialogs.queuePrinter(PrintToPdfFile(file("setup.pdf"), QPageSize::A3));
    ASSERT_TRUE(printing.setup(request(QStringLiteral("QuickPrint"))));
    EXPECT_TRUE(dialogs.questions()[0].print.setup);
    EXPECT_EQ(dialogs.questions()[0].title, QStringLiteral("Print Setup"));
    EXPECT_FALSE(QFileInfo::exists(file("setup.pdf")));

    // Without the print dialog a printer that prints to a PDF file asks only for its file.
    dialogs.clear();
    dialogs.queueFile(file("quick.pdf"));
    ASSERT_TRUE(printing.prepare(request(QStringLiteral("QuickPrint"))));
    ASSERT_TRUE(printing.run(request(QStringLiteral("QuickPrint")), twoPages()));
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.questions()[0].file.folder, dir.path());
    EXPECT_EQ(dialogs.questions()[0].file.fileName, QStringLiteral("QuickPrint.pdf"));
    const QList<PdfPage> pages = ReadPdfPages(file("quick.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NEAR(pages[0].size.width(), 842, 1);
    EXPECT_NEAR(pages[0].size.height(), 1191, 1);

    // A cancelled file question prints nothing.
    dialogs.clear();
    EXPECT_FALSE(printing.prepare(request(QStringLiteral("QuickPrint"))));
}

TEST_F(PrintServiceTest, AFailedPrintIsReportedAndLeavesNoFile)
{
    struct Case
    {
        const char *name;
        const char *pdf;
        bool throws;
        const char *message;
    };
    const Case cases[] = {
        {"a painter that throws", "thrown.pdf", true, "Error Printing! no page for you"},
        {"a file that cannot be written", "missing/report.pdf", false, "Error Printing! Cannot print to "},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        LogFile().clearRecentLines();
        dialogs.queuePrinter(PrintToPdfFile(file(c.pdf)));
        const bool printed = printing.print(request(QStringLiteral("Report")), [&c](PrintJob &job) {
            job.painter().drawText(QPoint(100, 100), QStringLiteral("Half"));
            if (c.throws)
                throw std::runtime_error("no page for you");
        });
        EXPECT_FALSE(printed) << c.name;
        EXPECT_FALSE(QFileInfo::exists(file(c.pdf))) << c.name;
        EXPECT_TRUE(dialogs.texts().last().startsWith(QLatin1String(c.message)))
            << c.name << ": " << dialogs.texts().last().toStdString();
        EXPECT_TRUE(
            LogFile().recentLines().join(u'\n').contains(QStringLiteral("*** Error in frmTest.Print")))
            << c.name;
    }
    // The printer is usable again.
    dialogs.queuePrinter(PrintToPdfFile(file("after.pdf")));
    EXPECT_TRUE(printing.print(request(QStringLiteral("Report")), twoPages()));
    EXPECT_EQ(PdfPageCount(file("after.pdf")), 2);
}

// A disk that fills while a print is written: the PDF writer says nothing and the painter ends as if all were
// well, the printer writes nothing from then on. The print must fail, keep the file printed before under
// that name, leave no file of its own, and the next print must work. The disk fills on a page before the
// last, or on the last, which only the file left can tell.
TEST_F(PrintServiceTest, APrintWhoseDiskFillsFailsKeepsTheEarlierFileAndTheNextPrintWorks_Issue177)
{
    const auto lines = [](PrintJob &job, int pages, int perPage) {
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                job.newPage();
            for (int line = 0; line < perPage; ++line)
                job.painter().drawText(
                    QPoint(job.page().dpiX + line % 7, job.page().dpiY + line * 30),
                    QStringLiteral("Lap %1 of page %2: 1:23.456 %3").arg(line).arg(page).arg(line * 7919));
        }
    };
    struct Case
    {
        const char *name;
        int pages;
        int linesPerPage;
    };
    const Case cases[] = {{"full on an early page", 40, 60}, {"full on the last page", 1, 3000}};
    for (const Case &c : cases) {
        QFile::remove(file("Report.pdf"));
        dialogs.clear();
        dialogs.queuePrinter(PrintToPdfFile(file("Report.pdf")));
        ASSERT_TRUE(printing.print(request(QStringLiteral("Report")), twoPages()));
        const QByteArray earlier = [this] {
            QFile printed(file("Report.pdf"));
            return printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray();
        }();
        ASSERT_TRUE(IsWholePdfFile(file("Report.pdf")));

        dialogs.clear();
        LogFile().clearRecentLines();
        dialogs.queuePrinter([](QPrinter &) {}); // OK on the file proposed: the same
        bool printed = true;
        {
            const FileSizeLimit full(rlim_t(earlier.size()) * 3);
            printed = printing.print(request(QStringLiteral("Report")),
                                     [&](PrintJob &job) { lines(job, c.pages, c.linesPerPage); });
        }
        EXPECT_FALSE(printed) << c.name;
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_EQ(dialogs.texts().last().toStdString(), QString("Error Printing! Cannot write all of " +
                                                                file("Report.pdf") + ": the disk may be full")
                                                            .toStdString())
            << c.name;
        EXPECT_TRUE(
            LogFile().recentLines().join(u'\n').contains(QStringLiteral("*** Error in frmTest.Print")))
            << c.name;
        QFile kept(file("Report.pdf"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), earlier) << c.name << ": the file printed before is replaced by nothing";
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Report*")}, QDir::Files),
                  QStringList{QStringLiteral("Report.pdf")})
            << c.name;

        // The next prints, to the same file and another, are whole.
        for (const char *name : {"Report.pdf", "after.pdf"}) {
            dialogs.queuePrinter(PrintToPdfFile(file(name)));
            EXPECT_TRUE(printing.print(request(QStringLiteral("Report")), twoPages())) << c.name << name;
            EXPECT_TRUE(IsWholePdfFile(file(name))) << c.name << name;
            EXPECT_EQ(PdfPageCount(file(name)), 2) << c.name << name;
        }
    }
}

TEST_F(PrintServiceTest, AGridPrintsItsLaidOutPagesOnThePrinter)
{
    GridModel grid;
    fillGrid(grid, {{"P", "Nr", "Name"}, {"1", "12", "Ann"}, {"2", "5", "Bo"}});
    const QFont font(QStringLiteral("Tahoma"), 9);
    GridPrintOptions options;
    options.title = QStringLiteral("Results (Printed at: 2026-12-13 14:00:00)");
    dialogs.queuePrinter(PrintToPdfFile(file("results.pdf")));
    ASSERT_TRUE(printing.print(request(QStringLiteral("Results")), [&](PrintJob &job) {
        const GridPrintLayout layout =
            LayoutGridPrint(grid, {}, FontTextMetrics(font), FontTextMetrics(font, &job.printer()),
                            job.page(), PrintMargins{}, options);
        PaintGridPrint(job.painter(), layout, font, [&job] { job.newPage(); });
    }));
    const QList<PdfPage> pages = ReadPdfPages(file("results.pdf"));
    ASSERT_EQ(pages.size(), 1);
    QStringList words;
    for (const PdfWord &word : pages[0].words)
        words << word.text;
    EXPECT_TRUE(words.contains(QStringLiteral("Ann"))) << words.join(u' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Results"))) << words.join(u' ').toStdString();
    // The default half-inch margin, within the printer's page margins.
    EXPECT_GE(pages[0].inked().left(),
              printing.printer().pageLayout().paintRect(QPageLayout::Point).left() + 36 - 0.5);
}

// The orientation of the settings reaches the printer whether it was made before or only when first needed,
// and what the print dialog left on it is what is read back.
TEST_F(PrintServiceTest, TheOrientationSetReachesThePrinterMadeBeforeOrAfter_Issue171)
{
    EXPECT_EQ(printing.orientation(), QPageLayout::Portrait);
    printing.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(printing.printer().pageLayout().orientation(), QPageLayout::Landscape);
    printing.printer().setPageOrientation(QPageLayout::Portrait); // as the print dialog leaves it
    EXPECT_EQ(printing.orientation(), QPageLayout::Portrait);

    PrintService later;
    EXPECT_EQ(later.orientation(), std::nullopt); // no printer asked yet
    later.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(later.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(later.printer().pageLayout().orientation(), QPageLayout::Landscape);
}
