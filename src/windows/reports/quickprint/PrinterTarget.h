#pragma once

#include "ui/widgets/PrintService.h"
#include "windows/reports/quickprint/QuickPrintPlan.h"

#include <functional>

class QPrinter;
class ReportFrame;
class TfrmCarTracker;

// How Quick Print finds the windows it prints, by window-table key; null when the window does not exist.
// A map is made when `make` asks for it and the table can make it.
struct QuickPrintWindows
{
    std::function<ReportFrame *(const QString &key)> report;
    std::function<TfrmCarTracker *(const QString &key, bool make)> map;
};

// Quick Print on a printer as it stands, in one print job ("QuickPrint"): its documents follow one another,
// each from a new page. The job begins with the first document, so a run that prints nothing prints no
// page and writes no file. A job still running is ended when the target goes, also after a failed step.
class PrinterTarget : public PrintTarget
{
public:
    PrinterTarget(QPrinter &printer, QuickPrintWindows windows);

    // Ends the job; false with the reason when the printer could not take it.
    bool finish(QString *error);
    // Ends a job that failed part way: a print queue is asked to drop it, a PDF file is removed.
    void abandon();
    int pageCount() const { return m_job.pageCount(); }

    QuickPrintPage page() override;
    void setCopies(int copies) override;
    bool available(QuickPrintItem item) override;
    void beginDocument() override;
    // Documents share the job: the next one starts on a new page.
    void endDocument() override;
    void text(int x, int y, const QString &text) override;
    QuickPrintTableEnd table(QuickPrintItem item, int top, int fontSize) override;
    int map(QuickPrintItem item, const QRect &rect) override;
    void mapPage(QuickPrintItem item) override;

private:
    void headingFont();
    QSize pageSize() const;

    QuickPrintWindows m_windows;
    PrintJob m_job;
};
