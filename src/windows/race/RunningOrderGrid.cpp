/*
 * Fills and paints the running order table, in which frozen crossings stand beside the live order.
 * UpdateRunningOrderTitles sets titles and widths first; FillRunningOrderGrid then writes the
 * cells, putting short markers such as G, R, * or P in front of values; RunningOrderCellStyle
 * later strips markers and turns them into colours and frames. Both sides share this marker
 * alphabet, so a marker changed in GridWriter needs the same change in the styling. Columns are
 * found by title, row 0 holds the titles, and entry 0 of both lists is skipped.
 */
#include "windows/race/RunningOrderGrid.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "platform/FieldsFile.h"
#include "platform/TextLog.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ColumnCount = 20;

const QStringList FrozenTitles = {QStringLiteral("P-"),    QStringLiteral("Gap-"),
                                  QStringLiteral("Nr-"),   QStringLiteral("Lap-"),
                                  QStringLiteral("Line-"), QStringLiteral("Elapsed-")};

// The text whose width, plus 5 pixels, sizes each column.
QString sampleOf(const QString &title, bool frozenHasRows)
{
    static const QHash<QString, QString> samples = {{"#", "00"},
                                                    {"P-", "00"},
                                                    {"Lap-", "000"},
                                                    {"Line-", "XXXX"},
                                                    {"Elapsed-", "00:00:00.0000"},
                                                    {"Gap-", "00.0000"},
                                                    {"Nr-", "000"},
                                                    {"Nr", "000"},
                                                    {"Driver", "XXXXXXXXXXXXXXX"},
                                                    {"±", "000"},
                                                    {"Gap", "00.0000"},
                                                    {"Lap", "000"},
                                                    {"Line", "XXXX"},
                                                    {"Elapsed", "0:00:00.0000"},
                                                    {"P", "00"},
                                                    {"LSP", "000"},
                                                    {"Gap2Us", "000.0000"},
                                                    {"BehindUs", "000.0000"},
                                                    {"LastLap", "0:00.0000"}};
    if (title == u"LD")
        return frozenHasRows ? QStringLiteral("-00") : QStringLiteral("00");
    return samples.value(title);
}

// A snapshot of the titles taken at construction: it must be built again after a title changes. Of
// two equal titles the leftmost wins, and an unknown one gives -1.
class Columns
{
public:
    explicit Columns(const GridModel &grid)
    {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString title = grid.title(c);
            if (!title.isEmpty() && !m_index.contains(title))
                m_index.insert(title, c);
        }
    }
    int operator[](const QString &title) const { return m_index.value(title, -1); }

private:
    QHash<QString, int> m_index;
};

// Dividing by 1,000 and then by the ticks per millisecond gives seconds: 25,000 ticks at 10 per ms
// are 2.5 s. A ticksPerMs of 0 counts as 1, so the division stays defined.
QString gapText(qint64 ticks, const RunningOrderFill &fill)
{
    const double seconds = double(ticks) / 1000.0 / std::max(fill.ticksPerMs, 1);
    const int decimals = fill.options.displayPrecision;
    return fill.showMinutes ? SecondsToTimeText(seconds, true, decimals) : FormatFixed(seconds, 7, decimals);
}

QString timeText(qint64 ticks, const RunningOrderFill &fill)
{
    return SecondsToTimeText(double(ticks) / 1000.0 / std::max(fill.ticksPerMs, 1), true,
                             fill.options.displayPrecision);
}

QString lastLapText(double value, const RunningOrderFill &fill)
{
    if (fill.options.showSpeed)
        return FormatFixed(value, 6, std::min(fill.resultsDigits, 3));
    return fill.showMinutes ? SecondsToTimeText(value, true, fill.resultsDigits)
                            : FormatFixed(value, 6, fill.resultsDigits);
}

// An empty line counts as in the pits, and so does a P anywhere in the line name, whatever Where
// says.
bool inPit(const TRunningOrderDetail &row)
{
    return row.Line.isEmpty() || row.Line.contains(u'P') || row.Where == u"P";
}

// Keeps references to the grid and the fill and a snapshot of the titles, so both must outlive it
// and no title may change meanwhile. liveRow also notes the team car's row, which teamCarColumn
// depends on, so the live rows have to be written before that call.
class GridWriter
{
public:
    GridWriter(GridModel &grid, const RunningOrderFill &fill)
        : m_grid(grid)
        , m_fill(fill)
        , m_columns(grid)
    {
    }

    void set(const QString &title, int row, const QString &text)
    {
        if (const int c = m_columns[title]; c >= 0)
            m_grid.setCell(c, row, text);
    }
    // Works on the text already in the cell, so the value has to be set first; setting it
    // afterwards would wipe the marker.
    void prefix(const QString &title, int row, const QString &marker)
    {
        if (const int c = m_columns[title]; c >= 0)
            m_grid.setCell(c, row, marker + m_grid.cell(c, row));
    }
    bool has(const QString &title) const { return m_columns[title] >= 0; }

    // `gridRow` is one more than `i` when a safety car takes the first row. Rows past the end of
    // the frozen list are blanked, because the grid may still hold an earlier fill.
    void frozenRow(int gridRow, qsizetype i)
    {
        const TRunningOrderArray &frozen = m_fill.frozen;
        if (i >= frozen.size()) {
            for (const QString &title : FrozenTitles)
                set(title, gridRow, {});
            return;
        }
        const TRunningOrderDetail &f = frozen[i];
        set(QStringLiteral("P-"), gridRow, QString::number(f.Position));
        set(QStringLiteral("Gap-"), gridRow, gapText(f.GapOnTrack, m_fill));
        const bool blend = m_fill.blendList;
        const bool pitted = blend ? f.Line.isEmpty() || f.Line.contains(u'P') : inPit(f);
        QString marker = pitted ? QStringLiteral("P") : QString();
        const RunningOrderGridOptions &o = m_fill.options;
        // A star marks a car whose latest live crossing is more than half a reference lap old,
        // with a floor of 100,000 ticks. At 10 ticks per ms a 90 s lap gives 45 s; a 15 s lap
        // would give 7.5 s and is raised to 10 s.
        if ((blend || (!o.startGrid && !o.restart)) && m_fill.referenceLapTime > 0) {
            if (const qsizetype k = IndexOfCar(f.Number, m_fill.order); k >= 0) {
                const qint64 now = qint64(m_fill.sessionClock * 1000.0 * m_fill.ticksPerMs);
                if (now - m_fill.order[k].Elapsed > std::max<qint64>(100000, m_fill.referenceLapTime / 2))
                    marker += u'*';
            }
        }
        set(QStringLiteral("Nr-"), gridRow, marker + f.Number);
        set(QStringLiteral("Lap-"), gridRow, marker + QString::number(qint64(f.Lap) + 1));
        const bool pitPrefix = !blend && f.Where == u"P" && !f.Line.startsWith(u'P');
        set(QStringLiteral("Line-"), gridRow, pitPrefix ? u'P' + f.Line : f.Line);
        set(QStringLiteral("Elapsed-"), gridRow, timeText(f.Elapsed, m_fill));
    }

    // The track status letter comes first, then a star when another car held this place at the
    // freeze, as in G*12. A car in the pits loses both: its marker becomes P alone, or *P when the
    // frozen list had it on track.
    QString nrMarker(qsizetype i, const TRunningOrderDetail &o) const
    {
        QString marker;
        if (!o.TrackStatus.isEmpty() && QStringView(u"GKRUY").contains(o.TrackStatus.front()))
            marker = o.TrackStatus.front();
        const TRunningOrderArray &frozen = m_fill.frozen;
        if (i < frozen.size() && frozen[i].Number != o.Number)
            marker += u'*';
        if (inPit(o)) {
            const qsizetype k = IndexOfCar(o.Number, frozen);
            const bool onTrackAtFreeze =
                k >= 0 && !frozen[k].Line.contains(u'P') && (m_fill.blendList || frozen[k].Where == u"T");
            marker = onTrackAtFreeze ? QStringLiteral("*P") : QStringLiteral("P");
        }
        return marker;
    }

    // The meaning turns round with the flag. Under yellow with a caution threshold, large gaps
    // stand out: with 50,000, a gap of 60,000 gives R and 30,000 gives O. Otherwise close cars do:
    // with a threshold of 10,000, a gap of 9,000 gives R and 15,000 gives Y. Zero and negative
    // gaps get no marker.
    QString gapMarker(qint32 gap) const
    {
        const RunningOrderGridOptions &o = m_fill.options;
        if (m_fill.flag.startsWith(u'Y') && o.cautionGapThreshold > 0) {
            if (gap > 0 && gap > o.cautionGapThreshold)
                return QStringLiteral("R");
            if (gap > 0 && gap > o.cautionGapThreshold / 2)
                return QStringLiteral("O");
            return {};
        }
        if (gap > 0 && gap < o.gapThreshold)
            return QStringLiteral("R");
        if (gap > 0 && qint64(gap) < 2 * qint64(o.gapThreshold))
            return QStringLiteral("Y");
        return {};
    }

    // Compares a car with its neighbours on the same lap, later tests replacing earlier ones: G
    // when the next car in the list has the better position, * when the car before has the worse
    // one, and G for position 1 in either case. The test i > 1 keeps the skipped entry 0 from
    // counting as a neighbour.
    QString positionMarker(qsizetype i) const
    {
        const TRunningOrderArray &order = m_fill.order;
        const TRunningOrderDetail &o = order[i];
        QString marker;
        if (i + 1 < order.size() && order[i + 1].Lap == o.Lap && order[i + 1].Position < o.Position)
            marker = QStringLiteral("G");
        if (i > 1 && order[i - 1].Lap == o.Lap && order[i - 1].Position > o.Position)
            marker = QStringLiteral("*");
        if (o.Position == 1)
            marker = QStringLiteral("G");
        return marker;
    }

    void liveRow(int gridRow)
    {
        const TRunningOrderArray &order = m_fill.order;
        if (gridRow >= order.size()) {
            for (const char *title :
                 {"Nr", "±", "Gap", "Lap", "LastLap", "P", "Line", "Elapsed", "LSP", "LD"})
                set(QString::fromUtf8(title), gridRow, {});
            return;
        }
        const TRunningOrderDetail &o = order[gridRow];
        if (!m_fill.teamCar.isEmpty() && o.Number == m_fill.teamCar)
            m_teamRow = gridRow;
        set(QStringLiteral("Nr"), gridRow, nrMarker(gridRow, o) + o.Number);
        set(QStringLiteral("±"), gridRow, QString::number(o.PositionChange));
        set(QStringLiteral("Gap"), gridRow, gapMarker(o.GapOnTrack) + gapText(o.GapOnTrack, m_fill));
        set(QStringLiteral("Lap"), gridRow, QString::number(o.Lap));
        // The marker is shared by P, Line and Elapsed, so without a P column the other two are
        // unmarked as well.
        const QString marker = has(QStringLiteral("P")) ? positionMarker(gridRow) : QString();
        set(QStringLiteral("P"), gridRow, marker + QString::number(o.Position));
        const bool pitSuffix = !m_fill.blendList && o.Where == u"P";
        set(QStringLiteral("Line"), gridRow, marker + o.Line + (pitSuffix ? QStringLiteral("P") : QString()));
        set(QStringLiteral("Elapsed"), gridRow, marker + timeText(o.Elapsed, m_fill));
        if (m_fill.blendList)
            return;
        set(QStringLiteral("LSP"), gridRow, QString::number(o.LapsSincePit));
        set(QStringLiteral("LD"), gridRow, QString::number(o.LapsDown));
        set(QStringLiteral("Driver"), gridRow, o.Driver);
        set(QStringLiteral("LastLap"), gridRow, lastLapText(o.LastLap, m_fill));
    }

    // The cumulative gaps of every car to the team car, and where it would rejoin after a stop now.
    void teamCarColumn(const QString &title)
    {
        const int column = m_columns[title];
        if (column < 0 || m_teamRow <= 0)
            return;
        const TRunningOrderArray &order = m_fill.order;
        const int lastRow = int(std::min<qsizetype>(order.size(), m_grid.rowCount())) - 1;
        const bool gap2Us = title == u"Gap2Us";
        const bool marks = m_fill.options.postPitCar && m_fill.postPitTime.has_value();
        const qint64 postPit = m_fill.postPitTime.value_or(0);
        const qint64 lastLap = m_fill.teamCarLastLap;
        bool placed = false;
        qint64 sum = 0;
        // Going down, the gaps add up behind the team car, passing over cars on a pit line. The
        // first car whose sum exceeds the stop would be behind the team car at the rejoin: with a
        // stop of 300,000 and gaps of 100,000, 150,000 and 120,000 the third sum is 370,000, so
        // that row gets -- and the second +.
        for (int r = m_teamRow + 1; r <= lastRow; ++r) {
            if (order[r].Line.contains(u'P')) {
                set(title, r, QStringLiteral("Pit"));
                continue;
            }
            sum += order[r].GapOnTrack;
            const bool rejoins = postPit < sum || (gap2Us && sum < 0 && sum + lastLap > postPit);
            if (marks && !placed && rejoins) {
                placed = true;
                // When r - 1 is the team car's own row, its + is replaced by the dashes written at
                // the end.
                prefix(title, r - 1, QStringLiteral("+"));
                set(title, r, QStringLiteral("--") + gapText(sum, m_fill));
            } else {
                set(title, r, gapText(sum, m_fill));
            }
        }
        sum = 0;
        // Going up, each row subtracts the gap of the nearest car below it that is not on a pit
        // line: gaps of 20,000 for the team car and 30,000 for the car above give sums of -20,000
        // and -50,000. Gap2Us shows these; BehindUs adds the team car's last lap, so 900,000 makes
        // them 880,000 and 850,000.
        for (int r = m_teamRow - 1; r >= 1; --r) {
            if (order[r].Line.contains(u'P')) {
                set(title, r, QStringLiteral("Pit"));
                continue;
            }
            for (int below = r + 1; below < order.size(); ++below) {
                if (!order[below].Line.contains(u'P')) {
                    sum -= order[below].GapOnTrack;
                    break;
                }
            }
            const qint64 shown = gap2Us ? sum : sum + lastLap;
            // With positive gaps the distance measured round the lap shrinks with each row up, so
            // the first one below the stop time belongs to a car that would get past. The row
            // under it was written before and can take the -- now.
            if (marks && !placed && sum + lastLap < postPit) {
                placed = true;
                prefix(title, r + 1, QStringLiteral("--"));
                set(title, r, QStringLiteral("+") + gapText(shown, m_fill));
            } else {
                set(title, r, gapText(shown, m_fill));
            }
        }
        if (marks && !placed) {
            // The team car would rejoin at the end of the lap.
            prefix(title, m_grid.rowCount() - 1, QStringLiteral("+"));
            prefix(title, 1, QStringLiteral("--"));
        }
        set(title, m_teamRow, QStringLiteral("-.---"));
        if (m_grid.columnWidth(column) == 0 && m_fill.metrics)
            m_grid.setColumnWidth(column, m_fill.metrics->width(sampleOf(title, false)) + 5);
    }

private:
    GridModel &m_grid;
    const RunningOrderFill &m_fill;
    Columns m_columns;
    int m_teamRow = 0;
};

// Removes the first occurrence of the marker when the text begins with it.
bool takePrefix(QString &text, QStringView marker)
{
    if (!text.startsWith(marker))
        return false;
    text.remove(0, marker.size());
    return true;
}

void removeFirst(QString &text, QChar c)
{
    if (const qsizetype at = text.indexOf(c); at >= 0)
        text.remove(at, 1);
}

} // namespace

const QStringList &RunningOrderDefaultTitles()
{
    static const QStringList titles = {"#",  "P-",     "Lap-", "Line-",  "Elapsed-", "Gap-",   "Nr-",
                                       "Nr", "Driver", "±",    "Gap",    "Lap",      "Line",   "Elapsed",
                                       "P",  "LSP",    "LD",   "Gap2Us", "BehindUs", "LastLap"};
    return titles;
}

QString RunningOrderFieldsFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("RunningOrder.fields"));
}

QString RunningOrderTitleRowFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("RunningOrder.ini"));
}

// Titles come from the fields file, or from the defaults on a reset or when there is no file; the
// list in use is written back at the end, added columns included. A hidden column keeps its title
// and gets width 0, so a later call can bring it back.
void UpdateRunningOrderTitles(GridModel &grid, const TextMetrics &metrics,
                              const RunningOrderGridOptions &options, bool frozenHasRows, bool teamCarKnown,
                              const QString &fieldsFile, bool reset)
{
    const GridUpdate update(grid);
    grid.setColumnCount(ColumnCount);
    grid.ensureRow(0);
    if (!reset && QFileInfo::exists(fieldsFile)) {
        QString error;
        if (const auto titles = ReadFieldsFile(fieldsFile, {64 * 1024, ColumnCount}, &error)) {
            for (int c = 0; c < ColumnCount; ++c)
                grid.setTitle(c, c < titles->size() ? titles->at(c) : QString());
        } else {
            const QFileInfo info(fieldsFile);
            const QString aside = info.dir().filePath(
                QStringLiteral("RunningOrder_%1.fields").arg(QDate::currentDate().toString(u"yyyy-MM-dd")));
            // QFile::rename does not overwrite, so a file put aside earlier the same day has to go
            // first; of two failures in a day the later file remains.
            QFile::remove(aside);
            QFile::rename(fieldsFile, aside);
            LogFile().writeLine(
                QStringLiteral("%1 could not be read (%2): put aside as %3").arg(fieldsFile, error, aside));
        }
    } else {
        grid.setTitles(RunningOrderDefaultTitles());
    }

    const Columns columns(grid);
    auto size = [&](const QString &title, bool shown) {
        if (const int c = columns[title]; c >= 0)
            grid.setColumnWidth(c, shown ? metrics.width(sampleOf(title, frozenHasRows)) + 5 : 0);
    };
    for (const char *title : {"#", "Nr", "Gap", "Lap", "P"})
        size(QString::fromUtf8(title), true);
    for (const char *title : {"P-", "Nr-", "±"})
        size(QString::fromUtf8(title), frozenHasRows);
    const bool details = options.showDetails;
    for (const char *title : {"Line", "Elapsed", "LSP", "LD", "LastLap"})
        size(QString::fromUtf8(title), details);
    for (const char *title : {"Lap-", "Line-", "Elapsed-", "Gap-"})
        size(QString::fromUtf8(title), details && frozenHasRows);
    // Each missing title takes the first untitled column; when none is free it is left out.
    if (details && !frozenHasRows) {
        for (const char *title : {"Gap2Us", "BehindUs", "LastLap"}) {
            const QString name = QString::fromUtf8(title);
            if (grid.findTitle(name) >= 0)
                continue;
            for (int c = 0; c < ColumnCount; ++c) {
                if (grid.title(c).isEmpty()) {
                    grid.setTitle(c, name);
                    grid.setColumnWidth(c, metrics.width(sampleOf(name, frozenHasRows)) + 5);
                    break;
                }
            }
        }
    }
    // The loop above may have added titles that `columns` does not know, so the lookup is built
    // again.
    const Columns after(grid);
    auto sizeAfter = [&](const QString &title, bool shown) {
        if (const int c = after[title]; c >= 0)
            grid.setColumnWidth(c, shown ? metrics.width(sampleOf(title, frozenHasRows)) + 5 : 0);
    };
    sizeAfter(QStringLiteral("Gap2Us"), details && options.gap2Us && teamCarKnown);
    sizeAfter(QStringLiteral("BehindUs"), details && options.gap2Us && teamCarKnown);
    sizeAfter(QStringLiteral("Driver"), options.showDriver);
    WriteFieldsFile(fieldsFile, grid.titles());
}

// Hidden columns add neither their width nor a grid line: a frame of 8 and widths of 30, 0 and 50
// with lines of 1 give 8 + 5 + 31 + 51 = 95.
int RunningOrderWindowWidth(const GridModel &grid, int gridLineWidth, int frame)
{
    int width = frame + 5;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.columnWidth(c) > 0)
            width += grid.columnWidth(c) + gridLineWidth;
    }
    return width;
}

// UpdateRunningOrderTitles shows P- exactly when the frozen list has rows, so its width tells
// which state the titles were last set for. Without a P- column the answer is false.
bool RunningOrderTitlesStale(const GridModel &grid, bool frozenHasRows)
{
    const int c = grid.findTitle(QStringLiteral("P-"));
    return c >= 0 && (grid.columnWidth(c) > 0) != frozenHasRows;
}

void FillRunningOrderGrid(GridModel &grid, const RunningOrderFill &fill)
{
    const GridUpdate update(grid);
    const TRunningOrderArray &order = fill.order;
    // With a safety car in the first live place the frozen rows and the row numbers start at row
    // 2, so number 1 stands beside the first car behind it.
    const int offset = order.size() >= 2 && order[1].ClassName == u"Safety" ? 1 : 0;
    // The offset row is added, so a safety row does not push the last frozen car out of the grid.
    const int rows = int(std::max({fill.frozen.size() + offset, order.size(), qsizetype(4)}));
    grid.setRowCount(rows);
    GridWriter writer(grid, fill);
    if (offset == 1) {
        for (const QString &title : FrozenTitles)
            writer.set(title, 1, {});
    }
    for (int i = 1; i < rows; ++i) {
        if (i + offset < rows) {
            grid.setCell(0, i + offset, QString::number(i));
            writer.frozenRow(i + offset, i);
        }
        writer.liveRow(i);
    }
    if (offset == 1)
        grid.setCell(0, 1, {});
    if (fill.options.gap2Us && !fill.blendList) {
        writer.teamCarColumn(QStringLiteral("Gap2Us"));
        writer.teamCarColumn(QStringLiteral("BehindUs"));
    }
}

// Fuel over flow rate gives seconds: 40 used at a rate of 2 takes 20 s, or 200,000 ticks at 10 per
// ms, so a stop of 300,000 becomes 500,000. The fuel is capped at the capacity, and without a flow
// rate the stop time stands alone.
qint64 RunningOrderPostPitTime(qint32 pitStopTime, double fuelFlowRate, double fuelCapacity, double fuelUsed,
                               qint32 ticksPerMs)
{
    if (fuelFlowRate <= 0)
        return pitStopTime;
    const double refuel = std::min(fuelCapacity, fuelUsed) / fuelFlowRate * 1000.0 * ticksPerMs;
    return pitStopTime + qint64(std::nearbyint(refuel));
}

// Later steps override the fill of earlier ones: track status, team or followed car, text markers,
// lead lap, row shading, post-pit markers, then the pit box. Moving a step changes which colour
// shows.
CellStyle RunningOrderCellStyle(const QString &title, const QString &text, const RunningOrderCellRow &row,
                                const RunningOrderPaint &paint)
{
    CellStyle style;
    style.text = text;
    if (row.row == 0) {
        style.brush = paint.titleColor;
        style.font = ReadableTextColor(style.brush, clBlack);
        style.alignment = Qt::AlignCenter;
        return style;
    }
    style.brush = paint.windowColor;
    if (!row.inOrder)
        return style;

    // The Nr cell carries markers, so one of each letter is taken out to get the number back: *P12
    // becomes 12.
    QString car = row.nrText;
    for (QChar c : {u'G', u'Y', u'U', u'K', u'P', u'*'})
        removeFirst(car, c);
    car = car.trimmed();
    const bool teamRow = !car.isEmpty() && car == paint.teamCar;
    if (row.trackStatus == u"Y") {
        style.brush = clYellow;
        style.font = clBlack;
    }
    // The followed cars and the number are both wrapped in commas, so that car 1 is not found in a
    // list holding only 12.
    if (teamRow)
        style.brush = paint.teamCarColor;
    else if (paint.highlightTeamCars &&
             QString(u',' + paint.followedCars + u',').contains(QString(u',' + car + u',')))
        style.brush = paint.highlightColor;

    QString &t = style.text;
    bool pitBox = false;
    static const QStringList markerColumns = {"Nr", "Line", "Elapsed", "Gap", "P", "±"};
    if (markerColumns.contains(title)) {
        // Each test takes one marker off the front, so their order matters: G*12 first gives a
        // lime fill and leaves *12, then red text and 12.
        if (takePrefix(t, u"R")) {
            style.brush = clRed;
            style.font = clWhite;
        }
        if (t.startsWith(u"*P")) {
            style.brush = clRed;
            style.font = clWhite;
            t.remove(0, 1);
        } else if (paint.flag.startsWith(u'Y') && title == u"±" && t.startsWith(u'-')) {
            style.brush = clRed;
            style.font = clWhite;
        }
        if (takePrefix(t, u"Y"))
            style.brush = clYellow;
        if (takePrefix(t, u"U"))
            style.brush = clAqua;
        if (takePrefix(t, u"G"))
            style.brush = clLime;
        if (takePrefix(t, u"*"))
            style.font = clRed;
        if (takePrefix(t, u"O"))
            style.brush = clFuchsia;
        // GridWriter adds its P at the end of Line but at the front of Nr. A P that begins a line
        // name belongs to the name and stays.
        if (t.endsWith(u'P')) {
            pitBox = true;
            if (title == u"Line")
                t.chop(1);
        } else if (t.startsWith(u'P')) {
            pitBox = true;
            if (title != u"Line")
                t.remove(0, 1);
        }
        removeFirst(t, u'K');
        removeFirst(t, u'*');
    }
    if (paint.highlightLeadLap && paint.sessionType == u"R" && (title == u"Lap" || title == u"LD") &&
        paint.lapsDownOf) {
        // A car on the lead lap gets a white cell and a lapped one yellow; where the cell is
        // yellow already, red text keeps the lapped car distinct. Without a value the cell stays
        // as it is.
        if (const auto lapsDown = paint.lapsDownOf(car)) {
            if (*lapsDown < 1)
                style.brush = clWhite;
            else if (style.brush == clYellow)
                style.font = clRed;
            else
                style.brush = clYellow;
        }
    }
    // With 3 rows to shade, rows 1 to 3 stay plain and 4 to 6 are darkened. Shading comes before
    // the post-pit and pit box fills, so these keep their full strength.
    if (paint.shadedRows && paint.rowsToShade > 0 && ((row.row - 1) / paint.rowsToShade) % 2 == 1 && !teamRow)
        style.brush = DarkenColorByPercent(style.brush, 25);
    if (title == u"Gap2Us" || title == u"BehindUs") {
        // A plain negative gap has one dash and is not taken for the marker; ---5.2 loses two and
        // shows -5.2.
        if (takePrefix(t, u"--"))
            style.brush = clRed;
        else if (takePrefix(t, u"+"))
            style.brush = clLime;
    }
    if (pitBox) {
        style.brush = clBlue;
        style.frame = clBlue;
        style.frameWidth = 2;
    }
    style.font = ReadableTextColor(style.brush, style.font);
    return style;
}

// The returned function holds references to `order` and `paint`: both must live as long as it is
// used, and later changes to them take effect at the next call.
CellStyler RunningOrderStyler(const TRunningOrderArray &order, const RunningOrderPaint &paint)
{
    return [&order, &paint](const GridModel &grid, int column, int row) {
        RunningOrderCellRow context;
        context.row = row;
        context.inOrder = row > 0 && row < order.size();
        if (context.inOrder) {
            context.trackStatus = order[row].TrackStatus;
            if (const int nr = grid.findTitle(QStringLiteral("Nr")); nr >= 0)
                context.nrText = grid.cell(nr, row);
        }
        return RunningOrderCellStyle(grid.title(column), grid.cell(column, row), context, paint);
    };
}
