#include "windows/reports/quickprint/PdfPrintTarget.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ReportFrame.h"
#include "mainwindow/results/ResultsPrint.h"
#include "maps/window/TfrmCarTracker.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/GridPrinter.h"

#include <QFontMetrics>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int HeadingPointSize = 10;

QFont headingFontOn()
{
    QFont font;
    font.setPointSize(HeadingPointSize);
    return font;
}

} // namespace

PdfPrintTarget::PdfPrintTarget(const QString &fileName, QuickPrintWindows windows, const QPageLayout &layout)
    : m_fileName(fileName)
    , m_windows(std::move(windows))
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(fileName);
    m_printer.setFullPage(true);
    m_printer.setPageLayout(layout);
}

PdfPrintTarget::~PdfPrintTarget()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PdfPrintTarget::finish(QString *error)
{
    if (!m_painter.isActive() || m_painter.end())
        return true;
    if (error)
        *error = QStringLiteral("Cannot finish ") + m_fileName;
    return false;
}

QuickPrintPage PdfPrintTarget::page()
{
    QPrinter &printer = m_printer;
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const int dpi = printer.resolution();
    QuickPrintPage page;
    page.width = paper.width();
    page.height = paper.height();
    page.offsetX = int(std::lround(PrintLeftMargin * dpi));
    page.offsetY = int(std::lround(PrintTopMargin * dpi));
    page.left = page.offsetX;
    const QFontMetrics metrics(headingFontOn(), &printer);
    page.noticeHeight = metrics.height();
    page.gapWidth = metrics.horizontalAdvance(QStringLiteral("X"));
    page.heading = TfrmMain::applicationTitle() + QStringLiteral(" - ") + ResultsPrintNotice();
    return page;
}

void PdfPrintTarget::setCopies(int copies)
{
    m_printer.setCopyCount(std::max(1, copies));
}

bool PdfPrintTarget::available(QuickPrintItem item)
{
    const QString key = QuickPrintWindowKey(item);
    if (item == QuickPrintItem::BestLapMap || item == QuickPrintItem::BestSplitMap)
        return m_windows.map && m_windows.map(key, true);
    return m_windows.report && m_windows.report(key);
}

void PdfPrintTarget::beginDocument()
{
    if (m_painter.isActive()) {
        newPage();
        return;
    }
    PrintPage page;
    QString error;
    if (!BeginPdfPrint(m_printer, m_painter, m_fileName, QStringLiteral("QuickPrint"), page, &error))
        throw std::runtime_error(error.toStdString());
    ++m_pages;
}

void PdfPrintTarget::endDocument() {}

void PdfPrintTarget::newPage()
{
    if (!m_printer.newPage())
        throw std::runtime_error("Cannot start a new page");
    ++m_pages;
}

void PdfPrintTarget::headingFont()
{
    m_painter.setFont(headingFontOn());
    m_painter.setPen(Qt::black);
    m_painter.setBrush(Qt::white);
}

void PdfPrintTarget::text(int x, int y, const QString &text)
{
    headingFont();
    const int height = QFontMetrics(m_painter.font(), &m_printer).height();
    m_painter.drawText(QRect(x, y, m_printer.width() - x, height), Qt::AlignLeft | Qt::AlignTop, text);
}

QuickPrintTableEnd PdfPrintTarget::table(QuickPrintItem item, int top, int fontSize)
{
    ReportFrame *window = m_windows.report(QuickPrintWindowKey(item));
    if (!window)
        return {top, 0};
    window->refresh();
    const GridReport report = window->report();
    QFont font = report.font;
    if (fontSize > 0)
        font.setPointSize(fontSize);
    GridPrintOptions options;
    options.title = report.title;
    options.start = top;
    options.decimals = 3;
    const QRect paper = m_printer.pageLayout().fullRectPixels(m_printer.resolution());
    const PrintPage page{paper.width(), paper.height(), m_printer.logicalDpiX(), m_printer.logicalDpiY()};
    const PrintMargins margins{PrintTopMargin, PrintLeftMargin, PrintBottomMargin, PrintRightMargin};
    const GridPrintLayout layout = LayoutGridPrint(report.grid, report.styler, FontTextMetrics(report.font),
                                                   FontTextMetrics(font, &m_printer), page, margins, options);
    PaintGridPrint(m_painter, layout, font, [this] { newPage(); });
    QuickPrintTableEnd end{layout.end, 0};
    if (!layout.pages.isEmpty())
        for (const PrintBox &box : layout.pages.last())
            end.right = std::max(end.right, box.rect.right());
    return end;
}

int PdfPrintTarget::map(QuickPrintItem item, const QRect &rect)
{
    TfrmCarTracker *window = m_windows.map ? m_windows.map(QuickPrintWindowKey(item), false) : nullptr;
    if (!window || rect.width() <= 0 || rect.height() <= 0)
        return rect.bottom();
    return window->DrawPrintPage(m_painter, QSize(m_printer.width(), m_printer.height()),
                                 m_printer.resolution(), rect.left(), rect.top(), rect.width(),
                                 rect.height());
}

void PdfPrintTarget::mapPage(QuickPrintItem item)
{
    TfrmCarTracker *window = m_windows.map ? m_windows.map(QuickPrintWindowKey(item), false) : nullptr;
    if (!window)
        return;
    beginDocument();
    window->PaintMapPage(m_painter, QSize(m_printer.width(), m_printer.height()), m_printer.resolution(),
                         window->windowTitle());
    endDocument();
}
