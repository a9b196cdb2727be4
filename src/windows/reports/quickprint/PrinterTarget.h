#pragma once

#include "windows/reports/quickprint/QuickPrintPlan.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <functional>

class ReportFrame;
class TfrmCarTracker;

// How Quick Print finds the windows it prints, by window-table key; null when the window does not exist.
// A map is made when `make` asks for it and the table can make it.
struct QuickPrintWindows
{
    std::function<ReportFrame *(const QString &key)> report;
    std::function<TfrmCarTracker *(const QString &key, bool make)> map;
};

// Quick Print into one PDF file: its documents follow one another, each from a new page. The file is
// opened by the first document, so a run that prints nothing writes none. The painter is ended when the
// target goes, also after a failed step.
class PdfPrintTarget : public PrintTarget
{
public:
    PdfPrintTarget(const QString &fileName, QuickPrintWindows windows, const QPageLayout &layout);
    ~PdfPrintTarget() override;

    // Ends the file; false with the reason when it could not be written.
    bool finish(QString *error);
    int pageCount() const { return m_pages; }

    QuickPrintPage page() override;
    void setCopies(int copies) override;
    bool available(QuickPrintItem item) override;
    void beginDocument() override;
    // Documents share the file: the next one starts on a new page.
    void endDocument() override;
    void text(int x, int y, const QString &text) override;
    QuickPrintTableEnd table(QuickPrintItem item, int top, int fontSize) override;
    int map(QuickPrintItem item, const QRect &rect) override;
    void mapPage(QuickPrintItem item) override;

private:
    void newPage();
    void headingFont();

    QString m_fileName;
    QuickPrintWindows m_windows;
    QPrinter m_printer{QPrinter::HighResolution};
    QPainter m_painter;
    int m_pages = 0;
};
