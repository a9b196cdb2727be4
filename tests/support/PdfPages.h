#pragma once

#include "platform/ScriptedDialogs.h"
#include "ui/widgets/PrintService.h"

#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

// The number of pages of a PDF file as its page objects say; -1 when it cannot be read.
inline int PdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// The print dialog's answer "print to this PDF file", on the paper and in the orientation given (else as the
// printer had them).
inline ScriptedDialogs::PrinterAnswer PrintToPdfFile(const QString &fileName,
                                                     std::optional<QPageSize::PageSizeId> paper = {},
                                                     std::optional<QPageLayout::Orientation> orientation = {})
{
    return [=](QPrinter &printer) {
        printer.setPrinterName(QString());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        if (paper)
            printer.setPageSize(QPageSize(*paper));
        if (orientation)
            printer.setPageOrientation(*orientation);
    };
}

// A printer that prints to a PDF file, as on a machine without print queues.
inline std::unique_ptr<QPrinter> PdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

// A print service of its own for the scope, over a printer that prints to a PDF file: what a test prints
// never reaches a print queue of the machine, and no choice stays for the next test.
class PdfPrintServiceScope
{
public:
    PdfPrintServiceScope()
        : m_previous(PrintService::setCurrent(&m_service))
    {
    }
    ~PdfPrintServiceScope() { PrintService::setCurrent(m_previous); }
    PdfPrintServiceScope(const PdfPrintServiceScope &) = delete;
    PdfPrintServiceScope &operator=(const PdfPrintServiceScope &) = delete;

    PrintService &service() { return m_service; }
    QPrinter &printer() { return m_service.printer(); }

private:
    PrintService m_service{PdfPrinter()};
    PrintService *m_previous;
};

// A PDF page as poppler's pdftotext reads it: its size and its words, in points from the top left corner.
struct PdfWord
{
    QString text;
    QRectF box;
};
struct PdfPage
{
    QSizeF size;
    QList<PdfWord> words;

    // The box around every word; empty on a page without words.
    QRectF inked() const
    {
        QRectF all;
        for (const PdfWord &word : words)
            all = all.united(word.box);
        return all;
    }
};

// The pages of a PDF file; none when it cannot be read.
inline QList<PdfPage> ReadPdfPages(const QString &fileName)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0)
        return {};
    QList<PdfPage> pages;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    const auto number = [&xml](const char *name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")),
                             QPointF(number("xMax"), number("yMax")));
            pages.last().words.append({xml.readElementText(), box});
        }
    }
    return pages;
}
