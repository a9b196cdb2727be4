/*
 * Runs print jobs on one printer that the service makes on first use and keeps between jobs. A
 * print takes the request, shows the dialog, takes the request again and hands over to run, which
 * wraps the caller's painting in a job: begin, paint, then finish, or abandon on an exception. For
 * a PDF file the job points the printer at a temporary name, checks the end of the file after
 * painting and renames it over the real one. Failures travel back as text to run, which reports
 * them.
 */
#include "ui/widgets/PrintService.h"

#include "common/FileNames.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryFile>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

std::atomic<PrintService *> &installed()
{
    // Holds a bare pointer and owns nothing: an installed service must outlive its time here.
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

// A free name beside `file` for the job to write; empty when the folder takes no file. The printer makes
// the file, so that it has the permissions of any other file the program writes.
QString partialFileBeside(const QString &file)
{
    QTemporaryFile partial(file + QStringLiteral(".XXXXXX"));
    // Opening fills in the X's with a free name. The temporary file is removed again when this
    // function returns, so only the name is left.
    return partial.open() ? partial.fileName() : QString();
}

// Puts `from` in the place of `to` in one step, replacing a file of that name.
bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    return !error;
}

// The same printer made anew: what the dialogs and the program set on it.
std::unique_ptr<QPrinter> copyOf(const QPrinter &old)
{
    // A setting the program starts to put on its printer needs a line here too, or it is lost
    // after a failed print. The document name is left out because each job sets its own.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(old.outputFormat());
    if (old.outputFormat() == QPrinter::NativeFormat)
        printer->setPrinterName(old.printerName());
    if (!old.outputFileName().isEmpty())
        printer->setOutputFileName(old.outputFileName());
    printer->setResolution(old.resolution());
    // The layout carries the orientation, so the copy does not need the service's stored one.
    printer->setPageLayout(old.pageLayout());
    printer->setFullPage(old.fullPage());
    printer->setCopyCount(old.copyCount());
    printer->setCollateCopies(old.collateCopies());
    printer->setColorMode(old.colorMode());
    printer->setDuplex(old.duplex());
    printer->setPageOrder(old.pageOrder());
    printer->setPaperSource(old.paperSource());
    printer->setPrintRange(old.printRange());
    printer->setFromTo(old.fromPage(), old.toPage());
    printer->setPdfVersion(old.pdfVersion());
    printer->setCreator(old.creator());
    return printer;
}

} // namespace

bool IsWholePdfFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    constexpr qint64 TailLength = 64;
    // A file shorter than the tail is read from its start instead of seeking to a negative
    // position.
    if (!file.seek(std::max<qint64>(0, size - TailLength)))
        return false;
    const QByteArray tail = file.read(TailLength).trimmed();
    const qsizetype start = tail.lastIndexOf("startxref");
    if (start < 0 || !tail.endsWith("%%EOF"))
        return false;
    bool number = false;
    // The number lies between the 9 characters of startxref and the 5 of %%EOF. If the trimmed
    // tail is startxref, 1234 and %%EOF on three lines, it has 20 characters and start is 0, so 6
    // characters are taken from position 9 and trim to 1234. The file must then hold xref at byte
    // 1234.
    const qint64 table = tail.mid(start + 9, tail.size() - 5 - start - 9).trimmed().toLongLong(&number);
    return number && table >= 0 && table < size && file.seek(table) && file.read(4) == "xref";
}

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
    // Must follow setFullPage(false): in full page mode the paint rectangle would be the whole
    // sheet. The page is measured once, so a layout changed later on the printer does not reach
    // this job.
    const QRect area = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    m_page = PrintPage{area.width(), area.height(), m_printer.logicalDpiX(), m_printer.logicalDpiY()};
}

PrintJob::~PrintJob()
{
    endPainter();
    dropPartial();
}

bool PrintJob::begin(const QString &title, QString *error)
{
    m_printer.setDocName(title);
    if (printsToFile(m_printer) && !m_printer.outputFileName().isEmpty()) {
        m_file = m_printer.outputFileName();
        m_partial = partialFileBeside(m_file);
        if (!m_partial.isEmpty())
            m_printer.setOutputFileName(m_partial);
    }
    // Both names are empty for a queue and both are set for a file. If only m_file is set, no
    // temporary name could be had, and the painter is not started. endPainter comes before the
    // message so that it names the file asked for, not the temporary one.
    if (m_partial.isEmpty() != m_file.isEmpty() || !m_painter.begin(&m_printer)) {
        endPainter();
        dropPartial();
        if (error)
            *error = QStringLiteral("Cannot print to ") + destination(m_printer);
        return false;
    }
    m_pages = 1;
    return true;
}

void PrintJob::endPainter()
{
    if (m_painter.isActive())
        m_painter.end();
    // Needs m_partial still set to know that the name was swapped, so endPainter has to run before
    // dropPartial.
    if (!m_partial.isEmpty())
        m_printer.setOutputFileName(m_file);
}

void PrintJob::dropPartial()
{
    if (!m_partial.isEmpty())
        QFile::remove(m_partial);
    m_partial.clear();
}

void PrintJob::newPage()
{
    // A PDF file's page fails only when the file could not take the page before.
    if (!m_printer.newPage())
        throw std::runtime_error(
            (m_file.isEmpty() ? QStringLiteral("Cannot start a new page") : writeFailure()).toStdString());
    ++m_pages;
}

QString PrintJob::writeFailure() const
{
    return QStringLiteral("Cannot write all of ") + m_file + QStringLiteral(": the disk may be full");
}

bool PrintJob::finish(QString *error)
{
    // A job that is not running counts as finished, and the error text is left untouched.
    if (!m_painter.isActive())
        return true;
    // Ended here rather than in endPainter to keep the result; endPainter then only restores the
    // file name. The trailer is written as the painter ends, so the check of the file has to come
    // after this.
    const bool ended = m_painter.end();
    endPainter();
    QString failure;
    if (!ended)
        failure = QStringLiteral("Cannot finish printing to ") + destination(m_printer);
    else if (!m_partial.isEmpty() && !IsWholePdfFile(m_partial))
        // The PDF writer says nothing of a write it could not make; the file it left says it.
        failure = writeFailure();
    else if (!m_partial.isEmpty() && !replaceFile(m_partial, m_file))
        failure = QStringLiteral("Cannot write ") + m_file;
    else
        m_partial.clear();
    // After a successful rename m_partial is empty and this does nothing. After any failure it
    // removes the temporary file, and a file already at the target name stays as it was.
    dropPartial();
    if (error)
        *error = failure;
    return failure.isEmpty();
}

void PrintJob::abandon()
{
    if (!m_painter.isActive())
        return;
    // A queue that cannot drop the job prints what was painted; half a PDF file helps nobody.
    m_printer.abort();
    endPainter();
    dropPartial();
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
    // Once a printer exists its own layout is the record, and m_orientation is no longer updated.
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
    // Capturing by reference is enough, as the other overload is done with the function before it
    // returns.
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
    // A file still equal to the proposal means the user kept it: proposed A.pdf becomes B.pdf if
    // the request has moved on to B, while a name typed in the dialog stays.
    if (printsToFile(chosen) && chosen.outputFileName() == proposed.pdfFile())
        chosen.setOutputFileName(printed.pdfFile());
    return run(printed, paint);
}

bool PrintService::ask(const PrintRequest &request)
{
    QPrinter &chosen = printer();
    // Set before the dialog opens, and left set on Cancel; print() compares against this name
    // afterwards.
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
    QString error;
    bool printed = false;
    {
        // The job lives in its own block because it refers to the printer, which reportFailure
        // replaces. It must be gone before that call.
        PrintJob job(printer());
        printed = job.begin(request.title, &error);
        if (printed) {
            // An exception not derived from std::exception passes through to the caller,
            // unreported; the job's destructor then ends the painter and removes the temporary
            // file.
            try {
                paint(job);
                printed = job.finish(&error);
            } catch (const std::exception &failure) {
                job.abandon();
                error = QString::fromLocal8Bit(failure.what());
                printed = false;
            }
        }
    }
    if (!printed)
        reportFailure(request.source, error);
    return printed;
}

void PrintService::renewPrinter()
{
    // The copy is complete before the old printer is destroyed. References taken from printer()
    // earlier are dangling after this, so callers should fetch it anew.
    if (m_printer)
        m_printer = copyOf(*m_printer);
}

bool PrintService::setup(const PrintRequest &request)
{
    return Dialogs::current().choosePrinter(printer(),
                                            {QStringLiteral("Print Setup"), request.pdfFile(), true});
}

void PrintService::reportFailure(const QString &source, const QString &error)
{
    // Qt's PDF writer drops every write after one it could not make, for the rest of the printer's life.
    renewPrinter();
    LogFile().writeError(source, error);
    Dialogs::current().showError(QStringLiteral("Error Printing! ") + error);
}

PrintService &PrintService::program()
{
    static PrintService service;
    // The static initialiser registers the routine once. The routine calls program() only when the
    // application ends, long after this initialisation is over.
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
    // Loaded once, so the test and the use see the same pointer even if another service is
    // installed in between.
    PrintService *service = installed().load();
    return service ? *service : program();
}

PrintService *PrintService::setCurrent(PrintService *service)
{
    // Handing back the previous pointer lets a caller restore it afterwards.
    return installed().exchange(service);
}
