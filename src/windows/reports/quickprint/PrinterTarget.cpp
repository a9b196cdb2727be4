/*
 * Carries out the print plan's steps on a QPrinter: headings, tables and maps are all painted
 * through one shared job and painter. The plan first asks page() for its measures and available()
 * for each ticked item, then opens a document and draws into it; tables and maps come from program
 * windows found through the two lookups. beginDocument() must come before text(), table() and
 * map(), because it is what starts the job, while mapPage() opens its own. The job stays open
 * between documents until finish() or abandon() ends it.
 */
#include "windows/reports/quickprint/PrinterTarget.h"

#include "mainwindow/ReportPrinter.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ReportFrame.h"
#include "mainwindow/results/ResultsPrint.h"
#include "maps/window/TfrmCarTracker.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/GridPrinter.h"

#include <QFontMetrics>
#include <QPrinter>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int HeadingPointSize = 10;

// Used both to measure in page() and to draw in text(), so the height reserved for a heading is
// the height it takes.
QFont headingFontOn()
{
    QFont font;
    font.setPointSize(HeadingPointSize);
    return font;
}

} // namespace

PrinterTarget::PrinterTarget(QPrinter &printer, QuickPrintWindows windows)
    : m_windows(std::move(windows))
    , m_job(printer)
{
}

bool PrinterTarget::finish(QString *error)
{
    return m_job.finish(error);
}

void PrinterTarget::abandon()
{
    m_job.abandon();
}

QSize PrinterTarget::pageSize() const
{
    return QSize(m_job.page().width, m_job.page().height);
}

QuickPrintPage PrinterTarget::page()
{
    const PrintPage &printed = m_job.page();
    const PrintMargins margins = ProgramPrintMargins();
    QuickPrintPage page;
    page.width = printed.width;
    page.height = printed.height;
    // Margin times dots per inch gives printer pixels: 0.25 at 600 gives 150.
    page.offsetX = int(std::lround(margins.left * printed.dpiX));
    page.offsetY = int(std::lround(margins.top * printed.dpiX));
    page.left = page.offsetX;
    // Measured against the printer, not the screen, so heights and widths are in the same pixels
    // as the page.
    const QFontMetrics metrics(headingFontOn(), &m_job.printer());
    page.noticeHeight = metrics.height();
    page.gapWidth = metrics.horizontalAdvance(QStringLiteral("X"));
    page.heading = TfrmMain::applicationTitle() + QStringLiteral(" - ") + ResultsPrintNotice();
    return page;
}

void PrinterTarget::setCopies(int copies)
{
    // Zero and negative numbers pass the plan's whole-number check, so they are raised to one copy
    // here.
    m_job.printer().setCopyCount(std::max(1, copies));
}

bool PrinterTarget::available(QuickPrintItem item)
{
    const QString key = QuickPrintWindowKey(item);
    // A missing map window is made here, so the later map() and mapPage(), which look it up
    // without making it, find it.
    if (item == QuickPrintItem::BestLapMap || item == QuickPrintItem::BestSplitMap)
        return m_windows.map && m_windows.map(key, true);
    return m_windows.report && m_windows.report(key);
}

void PrinterTarget::beginDocument()
{
    if (m_job.isActive()) {
        m_job.newPage();
        return;
    }
    QString error;
    // The exception stops the run; RunQuickPrint turns it into the result's error text.
    if (!m_job.begin(QStringLiteral("QuickPrint"), &error))
        throw std::runtime_error(error.toStdString());
}

void PrinterTarget::endDocument() {}

void PrinterTarget::headingFont()
{
    // Tables and maps paint with the same painter, so font, pen and brush are set again before
    // each heading.
    QPainter &painter = m_job.painter();
    painter.setFont(headingFontOn());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
}

void PrinterTarget::text(int x, int y, const QString &text)
{
    headingFont();
    QPainter &painter = m_job.painter();
    const int height = QFontMetrics(painter.font(), &m_job.printer()).height();
    painter.drawText(QRect(x, y, m_job.page().width - x, height), Qt::AlignLeft | Qt::AlignTop, text);
}

QuickPrintTableEnd PrinterTarget::table(QuickPrintItem item, int top, int fontSize)
{
    // Relies on available() having been asked first, as the plan does: the lookup itself is not
    // tested here.
    ReportFrame *window = m_windows.report(QuickPrintWindowKey(item));
    if (!window)
        return {top, 0};
    // Brings the window up to date before its grid is copied into the report.
    window->refresh();
    const GridReport report = window->report();
    QFont font = report.font;
    if (fontSize > 0)
        font.setPointSize(fontSize);
    GridPrintOptions options;
    options.title = report.title;
    options.start = top;
    options.decimals = 3;
    const GridPrintLayout layout =
        LayoutGridPrint(report.grid, report.styler, FontTextMetrics(report.font),
                        FontTextMetrics(font, &m_job.printer()), m_job.page(), report.margins, options);
    PaintGridPrint(m_job.painter(), layout, font, [this] { m_job.newPage(); });
    // The right edge is taken from the last page's boxes, since that is the page a map can be
    // placed beside.
    QuickPrintTableEnd end{layout.end, 0};
    if (!layout.pages.isEmpty())
        for (const PrintBox &box : layout.pages.last())
            end.right = std::max(end.right, box.rect.right());
    return end;
}

int PrinterTarget::map(QuickPrintItem item, const QRect &rect)
{
    TfrmCarTracker *window = m_windows.map ? m_windows.map(QuickPrintWindowKey(item), false) : nullptr;
    // With nothing to draw, the rectangle still counts as used, so the caller's position moves on
    // as if the map were there.
    if (!window || rect.width() <= 0 || rect.height() <= 0)
        return rect.bottom();
    return window->DrawPrintPage(m_job.painter(), pageSize(), m_job.page().dpiX, rect.left(), rect.top(),
                                 rect.width(), rect.height());
}

void PrinterTarget::mapPage(QuickPrintItem item)
{
    TfrmCarTracker *window = m_windows.map ? m_windows.map(QuickPrintWindowKey(item), false) : nullptr;
    if (!window)
        return;
    // Begun after the window check, so a missing map costs no blank page.
    beginDocument();
    window->PaintMapPage(m_job.painter(), pageSize(), m_job.page().dpiX, window->windowTitle());
    endDocument();
}
