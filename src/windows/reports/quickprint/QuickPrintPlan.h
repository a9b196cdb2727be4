#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What Quick Print can print, in the order it prints them.
enum class QuickPrintItem { BestLaps, BestSplits, TrapSpeeds, LapTimes, BestLapMap, BestSplitMap, Count };
// The primary track map, drawn beside the trap speeds when the reports are grouped.
constexpr auto QuickPrintPrimaryMap = QuickPrintItem::Count;

// The window-table key of an item's window: "F4", "F1", "F2", "F3", "BestLap", "BestSplits".
QString QuickPrintWindowKey(QuickPrintItem item);

// The window's choices as the user left them.
struct QuickPrintChoices
{
    std::array<bool, size_t(QuickPrintItem::Count)> items{};
    bool groupReports = false;
    bool groupMaps = false;
    QString fontSize = QStringLiteral("Auto");
    QString copies = QStringLiteral("1");

    bool ticked(QuickPrintItem item) const { return items[size_t(item)]; }
};

// The copies text as a whole number; none when it is not one.
std::optional<int> QuickPrintCopies(const QString &text);
// The grid font size in points: 0 (automatic) for "Auto", for a number outside the list 5 to 20, or for
// a text that is not a whole number.
int QuickPrintFontSize(const QString &text);

// The page in printer pixels: its size, the offsets of the printable area, where the heading starts, the
// height of the heading's text and the width of an "X" beside a table.
struct QuickPrintPage
{
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    int left = 0;
    int noticeHeight = 0;
    int gapWidth = 0;
    QString heading;
};

// Where a printed table ended: below its last row, and its right edge.
struct QuickPrintTableEnd
{
    int bottom = 0;
    int right = 0;
};

// Where Quick Print draws. A document is one run of pages: a later one starts on a page of its own.
class PrintTarget
{
public:
    virtual ~PrintTarget();

    virtual QuickPrintPage page() = 0;
    virtual void setCopies(int copies) = 0;
    // Whether the item's window exists (a map that can be made counts).
    virtual bool available(QuickPrintItem item) = 0;
    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
    virtual void text(int x, int y, const QString &text) = 0;
    // The item's table from `top` down, breaking pages as it needs; fontSize 0 fits it to the page.
    virtual QuickPrintTableEnd table(QuickPrintItem item, int top, int fontSize) = 0;
    // The map block into the rectangle of the open document; its bottom edge.
    virtual int map(QuickPrintItem item, const QRect &rect) = 0;
    // The map as a titled page of a document of its own.
    virtual void mapPage(QuickPrintItem item) = 0;
};

struct QuickPrintResult
{
    int printed = 0;
    QStringList skipped; // window keys of ticked items whose window did not exist
    QString error;       // set when printing stopped; nothing more was printed
};

// Prints the ticked items in their fixed order: the tables of F4, F1 and F2 (sharing a document with
// "Group Reports", the primary map beside the trap speeds), F3 in a document of its own, then the maps
// (sharing one page with "Group Maps", else a page each). Every document begun is ended, also when a step
// throws.
QuickPrintResult RunQuickPrint(const QuickPrintChoices &choices, PrintTarget &target);

// "6 Reports Printed."
QString QuickPrintMessage(int printed);
