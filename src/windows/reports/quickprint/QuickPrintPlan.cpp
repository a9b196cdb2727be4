/*
 * Decides what Quick Print puts on which page, without knowing the device: drawing goes through a
 * PrintTarget. RunQuickPrint checks the copies text, hands the number to the target and lets a Run
 * print the tables, then the maps. Run keeps two pieces of state between steps: whether a document
 * is open, and how far down the page is used. header() opens a document and resets that position,
 * each table or map moves it down, and footer() or closeGroup() ends the document.
 */
#include "windows/reports/quickprint/QuickPrintPlan.h"

#include <algorithm>
#include <exception>

PrintTarget::~PrintTarget() = default;

QString QuickPrintWindowKey(QuickPrintItem item)
{
    // Indexed by the enum's value, so the order must match it; the last key belongs to Count,
    // which doubles as the primary map.
    static const char *const keys[] = {"F4", "F1", "F2", "F3", "BestLap", "BestSplits", "frmCarTracker"};
    return QString::fromLatin1(keys[size_t(item)]);
}

std::optional<int> QuickPrintCopies(const QString &text)
{
    bool ok = false;
    // Only the form is checked: "0" and "-2" are returned as numbers, while "2.5" and an empty
    // text give none.
    const int copies = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return copies;
}

int QuickPrintFontSize(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // "12" gives 12; "4", "21" and "Auto" all give 0.
    return ok && size >= 5 && size <= 20 ? size : 0;
}

QString QuickPrintMessage(int printed)
{
    return QString::number(printed) + QStringLiteral(" Reports Printed.");
}

namespace {

// One pass over the choices. It holds references to choices, target and result, so they must
// outlive it; the page measures are read once at construction and hold for the whole run.
class Run
{
public:
    Run(const QuickPrintChoices &choices, PrintTarget &target, QuickPrintResult &result, int fontSize)
        : m_choices(choices)
        , m_target(target)
        , m_page(target.page())
        , m_result(result)
        , m_fontSize(fontSize)
    {
    }

    void tables()
    {
        for (QuickPrintItem item :
             {QuickPrintItem::BestLaps, QuickPrintItem::BestSplits, QuickPrintItem::TrapSpeeds})
            if (present(item))
                table(item);
        // Ends the document shared by grouped tables. Ungrouped tables have already ended theirs,
        // and then this does nothing.
        closeGroup();
        if (present(QuickPrintItem::LapTimes)) {
            header();
            m_y = m_target.table(QuickPrintItem::LapTimes, m_y, m_fontSize).bottom;
            closeGroup();
            ++m_result.printed;
        }
    }

    void maps()
    {
        const int half = m_page.height / 2;
        // Leaves room for margin, heading and footer. With height 6000, offset 100 and heading
        // height 50, a grouped map gets 3000 - 100 - 150 = 2750, a full-page one 5750.
        const int height =
            (m_choices.groupMaps ? half : m_page.height) - m_page.offsetY - 3 * m_page.noticeHeight;
        for (QuickPrintItem item : {QuickPrintItem::BestLapMap, QuickPrintItem::BestSplitMap}) {
            if (!present(item))
                continue;
            if (m_choices.groupMaps) {
                if (!m_open)
                    header();
                m_y = m_target.map(item, QRect(0, m_y, m_page.width, height));
                // Starts the second map no higher than mid-page: a first map from 150 ends near
                // 2900, so the next begins at 3000. A lone split map stays at the top.
                if (item == QuickPrintItem::BestLapMap)
                    m_y = std::max(m_y, half);
            } else {
                // The target begins and ends this document itself, so m_open stays false.
                m_target.mapPage(item);
            }
            ++m_result.printed;
        }
        closeGroup();
    }

    // A failed step leaves no document open.
    void abandon()
    {
        if (m_open) {
            m_open = false;
            m_target.endDocument();
        }
    }

private:
    bool present(QuickPrintItem item)
    {
        if (!m_choices.ticked(item))
            return false;
        if (m_target.available(item))
            return true;
        // Reached for ticked items only; an unticked one is left out without being reported.
        m_result.skipped << QuickPrintWindowKey(item);
        return false;
    }

    int top() const { return m_page.offsetY + m_page.noticeHeight; }

    void header()
    {
        m_target.beginDocument();
        // Set after beginDocument() returns, so a document that failed to begin is not ended by
        // abandon().
        m_open = true;
        m_target.text(m_page.left, m_page.offsetY, m_page.heading);
        m_y = top();
    }

    void footer()
    {
        m_target.text(m_page.left, m_page.height - m_page.offsetY - m_page.noticeHeight, m_page.heading);
        // Cleared before the call, so if endDocument() throws, abandon() does not end the document
        // a second time.
        m_open = false;
        m_target.endDocument();
    }

    // The footer only where the page has room left for it.
    void closeGroup()
    {
        if (!m_open)
            return;
        if (m_y >= m_page.height - m_page.offsetY) {
            m_open = false;
            m_target.endDocument();
        } else {
            footer();
        }
    }

    void table(QuickPrintItem item)
    {
        if (!m_open)
            header();
        // Kept because the map beside the table starts level with the table's top, while m_y moves
        // to its end.
        int mapTop = m_y;
        const QuickPrintTableEnd end = m_target.table(item, m_y, m_fontSize);
        m_y = end.bottom;
        if (item == QuickPrintItem::TrapSpeeds && m_choices.groupReports)
            mapBesideTable(end, mapTop);
        if (!m_choices.groupReports)
            footer();
        ++m_result.printed;
    }

    // The map beside the trap speeds reaches down to the footer's line, not only to the table's end: nothing
    // else prints below it on that page, and a table of a few rows would leave it a sliver. Where the page
    // has too little room beside or below the table's top, the map takes a page of its own.
    void mapBesideTable(const QuickPrintTableEnd &end, int mapTop)
    {
        int x = end.right + m_page.gapWidth;
        const int bottom = m_page.height - m_page.offsetY - m_page.noticeHeight;
        // An end above the start means a page break: a table begun at 4000 that ends at 800 has
        // its last rows on a later page, where the map can start from the top.
        if (mapTop - m_y >= 1)
            mapTop = m_page.offsetY; // the table went on to another page
        // Needs a fifth of the page each way. On a width of 5000 with a gap of 60, a table ending
        // at 3900 leaves 1040 and the map fits; one ending at 4000 leaves 940 and it does not.
        if (m_page.width - x < 0.2 * m_page.width || bottom - mapTop < 0.2 * m_page.height) {
            footer();
            header();
            x = m_page.offsetX;
            mapTop = top();
            // Marks the new page as used down to the footer's line, which still leaves
            // closeGroup() room to print the footer.
            m_y = bottom;
        }
        mapTop += m_page.noticeHeight;
        // This map is an extra to the trap speeds: it is neither counted as printed nor listed as
        // skipped.
        m_target.map(QuickPrintPrimaryMap, QRect(x, mapTop, m_page.width - x, bottom - mapTop));
    }

    const QuickPrintChoices &m_choices;
    PrintTarget &m_target;
    const QuickPrintPage m_page;
    QuickPrintResult &m_result;
    const int m_fontSize;
    bool m_open = false;
    int m_y = 1;
};

} // namespace

QuickPrintResult RunQuickPrint(const QuickPrintChoices &choices, PrintTarget &target)
{
    QuickPrintResult result;
    const std::optional<int> copies = QuickPrintCopies(choices.copies);
    if (!copies) {
        result.error = u'\'' + choices.copies + QStringLiteral("' is not a valid integer value");
        return result;
    }
    // Set before the first document begins, because a printer's settings have to be in place when
    // painting starts.
    target.setCopies(*copies);
    Run run(choices, target, result, QuickPrintFontSize(choices.fontSize));
    try {
        run.tables();
        run.maps();
    } catch (const std::exception &failure) {
        // Items finished before the failure stay counted in the result.
        result.error = QString::fromLocal8Bit(failure.what());
        run.abandon();
    } catch (...) {
        result.error = QStringLiteral("Printing failed");
        run.abandon();
    }
    return result;
}
