/*
 * Stands in for a printer when the print plan is tested: each drawing call becomes one line of
 * text in steps, in call order. Tests set the public fields before the run to choose what is
 * missing, what throws and where blocks end.
 */
#pragma once

#include "windows/reports/quickprint/QuickPrintPlan.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <stdexcept>

// A print target that writes down what is drawn where, on a fixed page: 1000 x 1400 pixels, offsets 50
// and 40, a heading 20 high, an "X" 10 wide.
class RecordingPrintTarget : public PrintTarget
{
public:
    QuickPrintPage page() override { return {1000, 1400, 50, 40, 50, 20, 10, QStringLiteral("Heading")}; }
    void setCopies(int copies) override { this->copies = copies; }
    bool available(QuickPrintItem item) override { return !missing.contains(item); }
    void beginDocument() override { steps << QStringLiteral("begin"); }
    void endDocument() override { steps << QStringLiteral("end"); }
    void text(int x, int y, const QString &text) override
    {
        steps << QStringLiteral("text %1 %2 %3").arg(text).arg(x).arg(y);
    }
    QuickPrintTableEnd table(QuickPrintItem item, int top, int fontSize) override
    {
        // Thrown before the step is recorded, so a failing table leaves no trace in steps.
        if (throwing.contains(item))
            throw std::runtime_error("table failed");
        steps << QStringLiteral("table %1 top %2 font %3")
                     .arg(QuickPrintWindowKey(item))
                     .arg(top)
                     .arg(fontSize);
        // Unless a test sets an end, a table is 300 high and reaches x 600: from top 60 it ends at
        // 360.
        return tables.value(item, QuickPrintTableEnd{top + 300, 600});
    }
    int map(QuickPrintItem item, const QRect &rect) override
    {
        steps << QStringLiteral("map %1 %2 %3 %4 %5")
                     .arg(QuickPrintWindowKey(item))
                     .arg(rect.left())
                     .arg(rect.top())
                     .arg(rect.width())
                     .arg(rect.height());
        // The y where the block ends: top 60, height 600 and overrun 100 give 760.
        return rect.top() + rect.height() + mapOverrun;
    }
    void mapPage(QuickPrintItem item) override
    {
        steps << QStringLiteral("mapPage ") + QuickPrintWindowKey(item);
    }

    QStringList steps;
    int copies = 0;
    QSet<QuickPrintItem> missing;
    QSet<QuickPrintItem> throwing;
    QHash<QuickPrintItem, QuickPrintTableEnd> tables;
    int mapOverrun = 0; // how far a map block reaches below its rectangle
};
