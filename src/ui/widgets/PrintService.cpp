#include "ui/widgets/PrintService.h"

#include "common/FileNames.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <atomic>
#include <stdexcept>

namespace {

std::atomic<PrintService *> &installed()
{
    static std::atomic<PrintService *> current{nullptr};
    return current;
}

bool printsToFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

QString destination(const QPrinter &printer)
{
    return printsToFile(printer) ? printer.outputFileName() : printer.printerName();
}

} // namespace

QString PrintRequest::pdfName() const
{
    return SanitizeFileName(fileName.isEmpty() ? title : fileName) + QStringLiteral(".pdf");
}

QString PrintRequest::pdfFile() const
{
    return QDir(folder).filePath(pdfName());
}

PrintJob::PrintJob(QPrinter &printer)
    : m_printer(printer)
{
    // The program's margins count from the edge of the area within the printer's own page margins, as on
    // a printer whose edge it cannot reach.
    m_printer.setFullPage(false);
    const QRect area = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    m_page = PrintPage{area.width(), area.height(), m_printer.logicalDpiX(), m_printer.logicalDpiY()};
}

PrintJob::~PrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PrintJob::begin(const QString &title, QString *error)
{
    m_printer.setDocName(title);
    if (!m_painter.begin(&m_printer)) {
        if (error)
            *error = QStringLiteral("Cannot print to ") + destination(m_printer);
        return false;
    }
    m_pages = 1;
    return true;
}

void PrintJob::newPage()
{
    if (!m_printer.newPage())
        throw std::runtime_error("Cannot start a new page");
    ++m_pages;
}

bool PrintJob::finish(QString *error)
{
    if (!m_painter.isActive() || m_painter.end())
        return true;
    if (error)
        *error = QStringLiteral("Cannot finish printing to ") + destination(m_printer);
    return false;
}

void PrintJob::abandon()
{
    if (!m_painter.isActive())
        return;
    // A queue that cannot drop the job prints what was painted; half a PDF file helps nobody.
    m_printer.abort();
    if (m_painter.isActive())
        m_painter.end();
    if (printsToFile(m_printer))
        QFile::remove(m_printer.outputFileName());
}

PrintService::PrintService(std::unique_ptr<QPrinter> printer)
    : m_printer(std::move(printer))
{
}

PrintService::~PrintService() = default;

QPrinter &PrintService::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_orientation)
            m_printer->setPageOrientation(*m_orientation);
    }
    return *m_printer;
}

void PrintService::setOrientation(QPageLayout::Orientation orientation)
{
    if (m_printer)
        m_printer->setPageOrientation(orientation);
    else
        m_orientation = orientation;
}

std::optional<QPageLayout::Orientation> PrintService::orientation() const
{
    if (m_printer)
        return m_printer->pageLayout().orientation();
    return m_orientation;
}

bool PrintService::print(const PrintRequest &request, const std::function<void(PrintJob &)> &paint)
{
    return print([&request] { return request; }, paint);
}

bool PrintService::print(const std::function<PrintRequest()> &request,
                         const std::function<void(PrintJob &)> &paint)
{
    const PrintRequest proposed = request();
    if (!ask(proposed))
        return false;
    const PrintRequest printed = request();
    QPrinter &chosen = printer();
    if (printsToFile(chosen) && chosen.outputFileName() == proposed.pdfFile())
        chosen.setOutputFileName(printed.pdfFile());
    return run(printed, paint);
}

bool PrintService::ask(const PrintRequest &request)
{
    QPrinter &chosen = printer();
    if (printsToFile(chosen))
        chosen.setOutputFileName(request.pdfFile());
    return Dialogs::current().choosePrinter(chosen, {QStringLiteral("Print"), request.pdfFile(), false});
}

bool PrintService::prepare(const PrintRequest &request)
{
    QPrinter &chosen = printer();
    if (!printsToFile(chosen))
        return true;
    const std::optional<QString> file =
        Dialogs::current().saveFile({QStringLiteral("Print"), QStringLiteral("PDF Files|*.pdf|All Files|*.*"),
                                     request.folder, request.pdfName(), QStringLiteral("pdf")});
    if (!file)
        return false;
    chosen.setOutputFileName(*file);
    return true;
}

bool PrintService::run(const PrintRequest &request, const std::function<void(PrintJob &)> &paint)
{
    PrintJob job(printer());
    QString error;
    bool printed = job.begin(request.title, &error);
    if (printed) {
        try {
            paint(job);
            printed = job.finish(&error);
        } catch (const std::exception &failure) {
            job.abandon();
            error = QString::fromLocal8Bit(failure.what());
            printed = false;
        }
    }
    if (!printed)
        reportFailure(request.source, error);
    return printed;
}

bool PrintService::setup(const PrintRequest &request)
{
    return Dialogs::current().choosePrinter(printer(),
                                            {QStringLiteral("Print Setup"), request.pdfFile(), true});
}

void PrintService::reportFailure(const QString &source, const QString &error)
{
    LogFile().writeError(source, error);
    Dialogs::current().showError(QStringLiteral("Error Printing! ") + error);
}

PrintService &PrintService::program()
{
    static PrintService service;
    static const bool released = [] {
        // Its printer goes with the application, while the print support it was made by is still there.
        qAddPostRoutine([] { program().m_printer.reset(); });
        return true;
    }();
    Q_UNUSED(released);
    return service;
}

PrintService &PrintService::current()
{
    PrintService *service = installed().load();
    return service ? *service : program();
}

PrintService *PrintService::setCurrent(PrintService *service)
{
    return installed().exchange(service);
}
