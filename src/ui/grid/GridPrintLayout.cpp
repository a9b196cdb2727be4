/*
 * Lays a grid out as pages of boxes in printer pixels and asks the user for print margins.
 * LayoutGridPrint works out the margins, the scale from screen to printer, the visible columns and
 * the row height, and stores them in a Layouter. It then walks the rows with a running y, opening
 * pages as they fill and repeating title and header on those that follow. A styler, when given,
 * supplies the texts and colours of the cells; otherwise the grid's texts are used.
 */
#include "ui/grid/GridPrintLayout.h"

#include "common/TimeText.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Eighty characters, long enough that rounding to whole pixels hardly affects the ratio of the two
// widths.
const QString ScaleSample = QStringLiteral("1234567890").repeated(8);

double readNumber(const QString &text, bool *ok)
{
    QString number = text.trimmed();
    number.replace(FormatSettings::decimalSeparator(), u'.');
    return number.toDouble(ok);
}

// The counterpart of readNumber: what it writes can be read back under the same separator.
QString numberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', FormatSettings::decimalSeparator());
}

// Black alone is replaced; other colours come back as given, not in their ColorToRgb form.
TColor printableFill(TColor color)
{
    return ColorToRgb(color) == clBlack ? clWhite : color;
}

// Holds references, so grid, styler and options must outlive it. The measures have to be set
// before titleAndHeader or row is called, and newPage before the first box, since add appends to
// the last page.
struct Layouter
{
    Layouter(const GridModel &grid, const CellStyler &styler, const GridPrintOptions &options)
        : grid(grid)
        , styler(styler)
        , options(options)
    {
    }

    const GridModel &grid;
    const CellStyler &styler;
    const GridPrintOptions &options;
    QList<int> columns; // visible columns
    QList<int> widths;  // their printed widths
    int left = 0;
    int top = 0;
    int usableBottom = 0;
    int rowHeight = 0;
    double scale = 1.0;
    GridPrintLayout layout;

    void newPage() { layout.pages.append(QList<PrintBox>()); }
    void add(const PrintBox &box) { layout.pages.last().append(box); }

    // Moves y past both lines: with y at 100 and a row height of 40, the title is at 100, the
    // header at 140, and the caller goes on at 180.
    void titleAndHeader(int &y)
    {
        PrintBox title;
        title.rect = QRect(left, y, std::accumulate(widths.begin(), widths.end(), 0), rowHeight);
        title.framed = false;
        title.text = options.title;
        title.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        add(title);
        y += rowHeight;
        int x = left;
        for (int i = 0; i < columns.size(); ++i) {
            PrintBox box;
            box.rect = QRect(x, y, widths[i], rowHeight);
            box.fill = printableFill(styler ? styler(grid, columns[i], 0).brush : clWhite);
            box.pen = ReadableTextColor(box.fill, clBlack);
            box.penWidth = 5;
            // Dark fills other than black, which printableFill has already made white, get white
            // text.
            box.font = ColorBrightness(box.fill) < 51 ? clWhite : clBlack;
            box.text = grid.title(columns[i]);
            add(box);
            x += widths[i];
        }
        y += rowHeight;
    }

    // With either option on, texts that read as numbers are rewritten, so "12.50" prints as "12.5"
    // when only blankMinusOne is set. Texts that are no number pass unchanged.
    QString cellText(int column, int row) const
    {
        QString text = styler ? styler(grid, column, row).text : grid.cell(column, row);
        if (!options.timeColumns && !options.blankMinusOne)
            return text;
        bool ok = false;
        const double value = readNumber(text, &ok);
        if (!ok)
            return text;
        // Tested before the conversion, so a -1 is left blank instead of becoming time text.
        if (options.blankMinusOne && value == -1)
            return QString();
        return options.timeColumns ? SecondsToTimeText(value, true, options.decimals) : numberText(value);
    }

    void row(int gridRow, int y)
    {
        int x = left;
        for (int i = 0; i < columns.size(); ++i) {
            const CellStyle style = styler ? styler(grid, columns[i], gridRow) : CellStyle();
            PrintBox box;
            box.rect = QRect(x, y, widths[i], rowHeight);
            box.fill = printableFill(style.brush);
            box.pen = ReadableTextColor(clWhite, clBlack);
            // Lines thicken with the scale but never fall below one pixel.
            box.penWidth = std::max(1, int(std::lround(scale)));
            box.font = ReadableTextColor(box.fill, style.font);
            box.text = cellText(columns[i], gridRow);
            // This is the first visible column, whatever its number in the grid.
            if (i == 0) {
                box.alignment = Qt::AlignCenter;
            } else if (grid.title(columns[i]) == QLatin1String("Driver")) {
                box.alignment = Qt::AlignLeft | Qt::AlignVCenter;
            } else {
                box.alignment = Qt::AlignRight | Qt::AlignVCenter;
                box.textGap = int(std::lround(2 * scale));
            }
            add(box);
            x += widths[i];
        }
    }
};

} // namespace

// Stores each accepted answer at once through the pointers, so earlier answers stay when a later
// one is refused.
void AskPrintMargins(PrintMargins &margins)
{
    const struct
    {
        const char *prompt;
        double *value;
    } questions[] = {{"Top Margin (inches)", &margins.top},
                     {"Left Margin (inches)", &margins.left},
                     {"Bottom Margin (inches)", &margins.bottom},
                     {"Right Margin (inches)", &margins.right}};
    for (const auto &question : questions) {
        const std::optional<QString> answer = Dialogs::current().input(
            QStringLiteral("Set Print Margins"), QLatin1String(question.prompt), numberText(*question.value));
        // A cancelled question keeps its margin and goes on to the next one, while an unusable
        // answer ends the questions.
        if (!answer)
            continue;
        bool ok = false;
        const double value = readNumber(*answer, &ok);
        if (!ok || value < 0 || !std::isfinite(value))
            return;
        *question.value = value;
    }
}

GridPrintLayout LayoutGridPrint(const GridModel &grid, const CellStyler &styler, const TextMetrics &screen,
                                const TextMetrics &printer, const PrintPage &page, PrintMargins margins,
                                const GridPrintOptions &options)
{
    Layouter layouter(grid, styler, options);
    // The margins were passed by value, so the caller's own are not altered.
    for (double *margin : {&margins.top, &margins.left, &margins.bottom, &margins.right})
        *margin = std::max(*margin, 0.0);
    layouter.left = int(std::lround(margins.left * page.dpiX));
    layouter.top = int(std::lround(margins.top * page.dpiY));
    const int bottomMargin = int(std::lround(margins.bottom * page.dpiY));
    layouter.usableBottom = page.height - bottomMargin;

    const int screenSample = screen.width(ScaleSample);
    // A sample 640 pixels wide on screen and 4000 on the printer gives 6.25. An empty measure
    // gives 1.0 instead of a division by zero.
    layouter.scale = screenSample > 0 ? double(printer.width(ScaleSample)) / screenSample : 1.0;
    int tableWidth = 0;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        layouter.columns << column;
        tableWidth += grid.columnWidth(column) + options.gridLineWidth;
    }
    const double available = page.width - (margins.left + margins.right) * page.dpiX;
    // A table too wide for the page is shrunk to fit: 800 screen pixels at 6.25 need 5000, so with
    // 4000 available the scale becomes 5 and fontScale 0.8. fontScale has to be taken before the
    // scale is overwritten. Margins that leave no width keep the scale as it is.
    if (tableWidth > 0 && tableWidth * layouter.scale > available && available > 0) {
        const double fitted = available / tableWidth;
        layouter.layout.fontScale = fitted / layouter.scale;
        layouter.scale = fitted;
    }
    for (int column : layouter.columns)
        layouter.widths << int(std::lround(grid.columnWidth(column) * layouter.scale));
    // At least one pixel, so that y advances with each row.
    layouter.rowHeight = std::max(1, int(std::lround(screen.height(QStringLiteral("X")) * layouter.scale)));

    const int rows = grid.rowCount();
    int y = options.start != 0 ? options.start : layouter.top;
    layouter.newPage();
    const int tableHeight = rows * layouter.rowHeight;
    // A table that would cross the bottom margin from its start, yet fits on a page of its own,
    // moves there whole. With height 3000, margins of 100, start 2000 and 20 rows of 60, 3200
    // exceeds 2900 and 1200 is below 2800. The first page then stays in the list without boxes. A
    // longer table begins at the start and is split.
    if (options.start > 0 && options.start + tableHeight > page.height - bottomMargin &&
        tableHeight < page.height - layouter.top - bottomMargin) {
        layouter.newPage();
        y = layouter.top;
    }
    layouter.titleAndHeader(y);
    for (int row = 1; row < rows; ++row) {
        layouter.row(row, y);
        y += layouter.rowHeight;
        // Looks ahead for the next row, and breaks only when there is one, so no page ends up with
        // a header alone after the last row.
        if (y + layouter.rowHeight > layouter.usableBottom && row + 1 < rows) {
            layouter.newPage();
            y = layouter.top;
            layouter.titleAndHeader(y);
        }
    }
    // The position just below the last line, measured on the last page.
    layouter.layout.end = y;
    return layouter.layout;
}
