#pragma once

#include "ui/grid/GridPrintLayout.h"

#include <QPageLayout>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

// What a print is called: the print job's name, the PDF file proposed when the user prints to a file (the
// file name, made fit for a file, with ".pdf", in the folder), and the command a failure is logged under.
struct PrintRequest
{
    QString title;
    QString folder;
    QString fileName; // empty: the title
    QString source;

    QString pdfName() const;
    QString pdfFile() const;
};

// A print job on a printer: the painter on the current page and the page in printer pixels. The page is
// the area within the printer's page margins (a print queue's edge it cannot reach, a PDF file's margins of
// the page setup), so that the program's margins of 0 still print. The page is known before the job
// begins. A PDF file is written beside its name and takes the name only when the job finished it whole,
// so that a print that fails leaves no file and replaces none printed before. A job still running when it
// goes is ended and its file dropped.
class PrintJob
{
public:
    explicit PrintJob(QPrinter &printer);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Starts the job under that name on its first page; false with the reason when the printer cannot be
    // opened.
    bool begin(const QString &title, QString *error);
    bool isActive() const { return m_painter.isActive(); }
    QPainter &painter() { return m_painter; }
    QPrinter &printer() { return m_printer; }
    const PrintPage &page() const { return m_page; }
    int pageCount() const { return m_pages; }
    // Goes on to the next page; throws when the printer cannot start it.
    void newPage();
    // Ends the job; false with the reason when the printer could not take it or its file was not written
    // whole (a full disk).
    bool finish(QString *error);
    // Ends a job that failed part way: a print queue is asked to drop it, a PDF file is removed.
    void abandon();

private:
    // Ends the painter and gives the printer its file name back; the file written stays where it is.
    void endPainter();
    void dropPartial();
    QString writeFailure() const;

    QPrinter &m_printer;
    QPainter m_painter;
    PrintPage m_page;
    int m_pages = 0;
    QString m_file;    // the PDF file the job prints to; empty: a print queue
    QString m_partial; // the file the printer writes until the job is finished
};

// Whether a PDF file ends as a whole one does: its cross-reference table stands where its trailer says.
// Bytes lost on the way (a write refused part way) move the table or cut off the trailer.
bool IsWholePdfFile(const QString &fileName);

// The program's printer and the questions about it. The printer is made when first needed - the system's
// default print queue, or a PDF file where there is none - and keeps what the print dialog and the printer
// setup dialog chose for the rest of the run: every later print starts from it. Printing runs on the GUI
// thread.
class PrintService
{
public:
    // A service over that printer; none: the system's default, made when first needed.
    explicit PrintService(std::unique_ptr<QPrinter> printer = nullptr);
    ~PrintService();
    PrintService(const PrintService &) = delete;
    PrintService &operator=(const PrintService &) = delete;

    QPrinter &printer();
    // The orientation the printer prints in from now on: set at once on a printer made already, else on the
    // printer when it is made.
    void setOrientation(QPageLayout::Orientation orientation);
    // The printer's orientation as the print dialogs left it; none while no printer was made and none set.
    std::optional<QPageLayout::Orientation> orientation() const;

    // Print: the print dialog, then `paint` in a job on the printer as the dialog left it (run()). Cancel
    // prints nothing. True when printed.
    bool print(const PrintRequest &request, const std::function<void(PrintJob &)> &paint);
    // The same for a request taken anew when the printing starts: a live window's caption moves on while
    // the dialog is open, and a PDF file left as the dialog proposed it is named as the window is then.
    bool print(const std::function<PrintRequest()> &request, const std::function<void(PrintJob &)> &paint);
    // The print dialog alone; printing to a PDF file proposes the request's file. False when cancelled.
    bool ask(const PrintRequest &request);
    // Readies the chosen printer without the print dialog: printing to a PDF file asks for its file by the
    // save question. False when that is cancelled.
    bool prepare(const PrintRequest &request);
    // Paints in a job on the printer as it stands. A failure - the printer cannot be opened, painting
    // throws, the job cannot be finished - abandons the job and is reported (reportFailure()).
    bool run(const PrintRequest &request, const std::function<void(PrintJob &)> &paint);
    // Setup: the printer setup dialog; its choice is the printer of all later printing. False when
    // cancelled.
    bool setup(const PrintRequest &request);

    // A failed print: the error in the log under the command, "Error Printing! " with the reason in a box,
    // and the printer made anew with its settings for the next print - a printer whose file could not be
    // written writes nothing more.
    void reportFailure(const QString &source, const QString &error);

    // The service installed, else the program's own.
    static PrintService &current();
    // Installs a service (nullptr: the program's own); returns the one installed before.
    static PrintService *setCurrent(PrintService *service);

private:
    static PrintService &program();
    void renewPrinter();

    std::unique_ptr<QPrinter> m_printer;
    std::optional<QPageLayout::Orientation> m_orientation;
};
