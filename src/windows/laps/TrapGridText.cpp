/*
 * Builds the trap speeds grid in stages from a result table that holds times in ticks. A
 * TrapGridLayout fixes the headers and which trap owns each column, TrapGridCells turns the
 * table's viewed rows into text by that layout, and WriteTrapGrid puts the text into the grid.
 * Sizing and styling read titles and cells back from the grid, so they need it filled first and
 * from the same layout. Sorting uses the layout to get from a column back to a table field.
 */
#include "windows/laps/TrapGridText.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>

namespace {

// The order is shared with TrapGridCells, which writes its values at offsets 0 to 5 from a trap's
// first column. The empty entry is replaced by the trap's name.
const QStringList TrapTitles = {QString(),
                                QStringLiteral("Delta"),
                                QStringLiteral("R"),
                                QStringLiteral("Lap"),
                                QStringLiteral("Elapsed"),
                                QStringLiteral("TOD")};

} // namespace

TrapGridUnits TrapGridUnits::fromModel()
{
    TrapGridUnits units;
    // At least 1, because the tick counts are divided by it.
    units.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
    units.decimals = DisplaySessionInfo.Decimals;
    units.liveTicksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    units.liveDecimals = LiveSessionInfo.Decimals;
    units.reportDigits = ReportDigits;
    units.showMinutes = ShowMinutes;
    units.metric = DisplaySessionInfo.Metric;
    return units;
}

TrapGridLayout TrapGridLayout::of(const TrapGridOptions &options, const std::vector<TrapSpeeds::Trap> &traps,
                                  int trapListSize)
{
    TrapGridLayout layout;
    layout.options = options;
    // Counts the whole trap list, not the traps displayed, so the column can be there with a
    // single trap shown.
    layout.topSpeed = options.sortByTopSpeed || trapListSize > 1;
    layout.header = {QString(), QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Driver"),
                     QStringLiteral("Best Time")};
    if (layout.topSpeed)
        layout.header << QStringLiteral("TopSpeed");
    // From here on header and trapOf grow together, one entry each per column; the other functions
    // index one by positions in the other.
    layout.trapOf.assign(size_t(layout.header.size()), -1);
    TrapSpeedOptions shown;
    shown.showPitTraps = options.showPitTraps;
    for (const TrapSpeeds::Trap &trap : traps) {
        if (!TrapSpeeds::displayed(trap, shown))
            continue;
        layout.traps.push_back(trap);
        for (const QString &title : TrapTitles) {
            layout.header << (title.isEmpty() ? trap.name : title);
            // Indexes layout.traps, which holds only the displayed traps, so the number can differ
            // from the trap's place in the list passed in.
            layout.trapOf.push_back(int(layout.traps.size()) - 1);
        }
    }
    if (options.engine) {
        layout.header << QStringLiteral("Engine");
        layout.trapOf.push_back(-1);
    }
    return layout;
}

QList<QStringList> TrapGridCells(const ResultTable &t, const TrapGridLayout &layout,
                                 const TrapGridUnits &units)
{
    // An empty view still gets one blank row under the header. Cells start out empty, and those
    // without a valid value are simply left so.
    QList<QStringList> rows(std::max(t.viewCount() + 1, 2),
                            QStringList(QList<QString>(layout.header.size())));
    rows[0] = layout.header;
    const double u = units.ticksPerMs;
    const double k = units.metric ? KmPerMile : 1.0;
    const int speedDigits = std::min(units.reportDigits, 3);
    // The best time never shows more decimals than the session has, nor more than the report
    // setting allows.
    const int d = std::min(units.decimals, units.reportDigits);
    const auto field = [&](const QString &name) { return t.fieldIndex(name); };
    const auto clock = [&](qint64 ticks) {
        return SecondsToTimeText(ticks / 1000.0 / units.liveTicksPerMs, true, units.liveDecimals);
    };
    int line = 1;
    for (int row : t.viewRows()) {
        QStringList &cells = rows[line++];
        cells[0] = t.text(row, field(QStringLiteral("IDX")));
        cells[1] = t.text(row, field(QStringLiteral("Rank")));
        cells[2] = t.text(row, field(QStringLiteral("Nr")));
        cells[3] = t.text(row, field(QStringLiteral("Driver")));
        const qint64 lapTime = t.integer(row, field(QStringLiteral("LapTime")));
        // The long long constant keeps the product from overflowing int at fine tick scales:
        // 3599999 times 1000 is already past its range.
        if (lapTime > 0 && lapTime < 3599999LL * units.liveTicksPerMs)
            cells[4] = units.showMinutes ? SecondsToTimeText(lapTime / 1000.0 / u, true, d)
                                         : FormatFixed(lapTime / 1000.0 / u, 7, d);
        if (layout.topSpeed) {
            const double top = t.number(row, field(QStringLiteral("TopSpeed")));
            cells[5] = top > 0 ? FormatFixed(top * k, 7, speedDigits) : QString();
        }
        for (int c = 0; c < int(layout.trapOf.size()); ++c) {
            // Goes on only at the first column of each trap's run, since one pass fills all six
            // cells. Neighbouring traps have different indexes, so their runs stay apart.
            if (layout.trapOf[c] < 0 || (c > 0 && layout.trapOf[c - 1] == layout.trapOf[c]))
                continue;
            const TrapSpeeds::Trap &trap = layout.traps[size_t(layout.trapOf[c])];
            const qint64 time = t.integer(row, trap.value);
            // Without a usable time the trap's six cells all stay empty, which also keeps zero out
            // of the division below.
            if (time <= 0 || time >= TrapSpeeds::NoTrapTime)
                continue;
            // With length 0.1, k 1 and u 1, a time of 2000 ticks gives 0.1 * 3600000 / 2000 = 180.
            cells[c] = FormatFixed(trap.length * k * 3600000 * u / double(time), 7, speedDigits);
            // The stored delta is per unit of trap length, so it takes the length and k but no
            // time scale.
            cells[c + 1] = FormatFixed(trap.length * k * t.number(row, trap.delta), 7, speedDigits);
            cells[c + 2] = QString::number(t.integer(row, trap.rank));
            cells[c + 3] = QString::number(t.integer(row, trap.lap));
            cells[c + 4] = clock(t.integer(row, trap.elapsed));
            cells[c + 5] = clock(t.integer(row, trap.tod));
        }
        // The layout appends this column last, so it is found from the end however many traps come
        // before it.
        if (layout.options.engine)
            cells[cells.size() - 1] = t.text(row, field(QStringLiteral("Engine")));
    }
    return rows;
}

void WriteTrapGrid(GridModel &grid, const QList<QStringList> &rows)
{
    GridUpdate update(grid);
    // Takes the column count from the first row, so rows must not be empty; TrapGridCells returns
    // at least two.
    grid.setColumnCount(std::max(5, int(rows.front().size())));
    grid.setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            grid.setCell(column, row, rows[row][column]);
}

void SizeTrapColumns(GridModel &grid, const TrapGridLayout &layout, const TextMetrics &metrics)
{
    const auto sample = [&](const char *text) { return metrics.width(QString::fromLatin1(text)) + 4; };
    const TrapGridOptions &options = layout.options;
    GridUpdate update(grid);
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QString h = grid.title(c);
        int width = sample("0000.0000");
        if (c == 0) {
            // Unwanted columns get width 0 instead of being left out, so each trap keeps six
            // columns and the offsets into its run hold whatever the options are.
            width = 0;
        } else if (c == 1) {
            width = sample("XX");
        } else if (c == 2) {
            width = sample("XXXX");
        } else if (c == 3) {
            width = metrics.width(QStringLiteral("XXXXXXXXXXXXXXX"));
            // Starts below the header, so only driver texts can widen the column beyond the
            // sample.
            for (int row = 1; row < grid.rowCount(); ++row)
                width = std::max(width, metrics.width(grid.cell(3, row)));
            width += 4;
        } else if (c == 4) {
            width = sample("0:00.0000");
        } else if (h == QLatin1String("R")) {
            width = sample("XX");
        } else if (h == QLatin1String("Lap")) {
            width = options.includeLap ? sample("XXX") : 0;
        } else if (h == QLatin1String("Elapsed")) {
            width = options.includeElapsed ? sample("00:00:00.0000") : 0;
        } else if (h == QLatin1String("TOD")) {
            width = options.includeTOD ? sample("00:00:00.0000") : 0;
        }
        grid.setColumnWidth(c, width);
    }
}

QString TrapSortField(const TrapGridLayout &layout, int column)
{
    static const char *const leading[] = {nullptr, "Rank", "Nr", "Driver", "LapTime"};
    // Also keeps the null first entry of leading from being read.
    if (column <= 0 || column >= layout.header.size())
        return {};
    if (column < 5)
        return QString::fromLatin1(leading[column]);
    if (layout.topSpeed && column == 5)
        return QStringLiteral("TopSpeed");
    // All six columns of a trap give the same field, so a double-click on its Lap or TOD title
    // sorts by the trap itself.
    if (layout.trapOf[column] >= 0)
        return layout.traps[size_t(layout.trapOf[column])].name;
    return QStringLiteral("Rank");
}

TrapPaint TrapPaint::fromModel(const TrapGridLayout &layout)
{
    TrapPaint paint;
    // carColorRows is not taken from the model here and stays false until it is set on the result.
    paint.paint = LapPaint::fromModel();
    paint.layout = layout;
    paint.useAlternateSectionNames = UseAlternateSectionNames;
    paint.sessionBestColor = SessionBestColor;
    return paint;
}

CellStyle TrapCellStyle(const GridModel &grid, int column, int row, const TrapPaint &paint)
{
    const QString text = grid.cell(column, row);
    if (row == 0) {
        // A title that matches no section, or a section with an empty alias, keeps its own text.
        const int s = paint.useAlternateSectionNames ? FindSection(Track, text) : -1;
        const QString alias = s >= 0 ? Track.SectionList[s].Alias : QString();
        return LapTitleStyle(alias.isEmpty() ? text : alias, paint.paint);
    }
    CellStyle style = LapRowStyle(row, grid.cell(2, row).trimmed(), paint.paint, {paint.carColorRows});
    // Column 0 carries the row's IDX in the grid but is painted blank.
    style.text = column == 0 ? QString() : text;
    if (column == 1 || column == 3) {
        style.alignment = (column == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        // Rank and driver cells leave here with the plain row look, before any trap colouring.
        return style;
    }
    const std::vector<int> &trapOf = paint.layout.trapOf;
    // The size check covers a grid with more columns than the layout describes.
    if (column < int(trapOf.size()) && trapOf[column] >= 0) {
        int first = column;
        // Walks back to the trap's first column; the rank is two to its right. From column 9 of a
        // run covering 6 to 11, first becomes 6 and column 8 is tested, so all six cells get the
        // same answer.
        while (first > 0 && trapOf[first - 1] == trapOf[column])
            --first;
        if (grid.cell(first + 2, row) == QLatin1String("1")) {
            style.brush = paint.sessionBestColor;
            // Set after the brush, since the text colour is chosen to be readable on it.
            style.font = ReadableTextColor(style.brush, style.font);
        }
    }
    // Goes by the grid column, not the place within a trap: with a TopSpeed column the first trap
    // starts at 6 and its speed and Lap are right-aligned, without one it starts at 5 and Delta
    // and Elapsed are.
    style.alignment = (column % 3 == 0 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
    return style;
}
