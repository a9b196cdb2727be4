// The monitors' widgets: a monitor added beside the others and deleted, its timeline buttons, its title and
// grid placed, the columns widened to new rows, and the mouse presses that tell which monitor was clicked.
#include "common/DataFolder.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "ui/widgets/DataGridView.h"
#include "windows/race/AuditRowsModel.h"
#include "windows/race/TfrmTimeLineAudit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace {

// Hangs every widget of a monitor on its group box and keeps m_monitors in left-to-right order,
// which adding and deleting rely on. AddMonitor builds box, title, model and grid, appends the
// monitor and only then makes its buttons; layoutMonitors afterwards shares the area out evenly.
// Indexes shift when a monitor goes, so the widgets' handlers hold pointers and ask monitorOf for
// the index at the moment of the click. Mouse presses set m_lastClicked through eventFilter, and
// DeleteMonitor acts on it.
constexpr int FirstMonitorWidth = 275;
constexpr int RightMargin = 5;
constexpr int ButtonWidth = 20;
constexpr int TitleTop = 10;

} // namespace

QString TfrmTimeLineAudit::columnsFile()
{
    return DataFolder + QStringLiteral("TimeLineAudit.dbg");
}

// At most one monitor waits for a line: monitors with an empty label are dropped on the way, and
// nothing is added once an unbound one is met. A floating window is resized to take the new
// monitor; a docked one keeps its size and the monitors share it.
void TfrmTimeLineAudit::AddMonitor()
{
    for (int i = 0; i < m_monitors.size();) {
        if (m_monitors[i].binding.TimeLine.isEmpty()) {
            removeMonitor(i);
            continue;
        }
        if (!m_monitors[i].binding.isBound())
            return;
        ++i;
    }
    // QRect::right() is the last pixel inside the box, so the next box starts one further: a box
    // at 0 with width 275 ends at 274 and its neighbour starts at 275.
    const int left = m_monitors.isEmpty() ? 0 : m_monitors.last().GroupBox->geometry().right() + 1;
    const int width = m_monitors.isEmpty() ? FirstMonitorWidth : m_monitors.first().GroupBox->width();

    Monitor monitor;
    monitor.GroupBox = new QGroupBox(m_area);
    monitor.GroupBox->setGeometry(left, 0, width, std::max(m_area->height(), 100));
    monitor.GroupBox->installEventFilter(this);

    monitor.TitleLabel = new QLabel(monitor.binding.TimeLine, monitor.GroupBox);
    QFont font = monitor.TitleLabel->font();
    font.setPointSize(20);
    monitor.TitleLabel->setFont(font);
    monitor.TitleLabel->installEventFilter(this);

    monitor.binding.rows = m_tables.table(monitor.binding.TimeLine);
    monitor.rows = new AuditRowsModel(monitor.GroupBox);
    monitor.rows->setTable(monitor.binding.rows);
    monitor.Grid = new DataGridView(monitor.GroupBox);
    monitor.Grid->setDataSet(monitor.rows);
    DataGridColumns columns = DefaultAuditColumns();
    if (std::optional<DataGridColumns> saved = ReadDataGridColumns(columnsFile())) {
        columns = *saved;
    } else {
        // The default columns show their titles whole.
        const QFontMetrics metrics(monitor.GroupBox->font());
        for (DataGridColumn &column : columns)
            column.width = std::max(column.width, metrics.horizontalAdvance(column.title) + 12);
    }
    // Applied after either source of columns, so a saved file cannot bring the elapsed time column
    // back into view.
    for (DataGridColumn &column : columns) {
        if (column.field == AuditFieldName(AuditColumn::ElapsedTime))
            column.width = 0;
    }
    monitor.Grid->setColumns(columns);
    monitor.Grid->verticalHeader()->setDefaultSectionSize(18);
    monitor.Grid->setStyler([this, grid = monitor.Grid](const QAbstractItemModel &dataSet, int record,
                                                        int column, CellStyle &style) {
        const auto *rows = qobject_cast<const AuditRowsModel *>(&dataSet);
        const AuditRow *row = rows ? rows->row(record) : nullptr;
        if (row && column >= 0 && column < grid->columns().size())
            StyleAuditCell(*row, AuditColumnOf(grid->columns()[column].field), paint(), style);
        // The cells draw their own colours over the selection: the current row is framed instead.
        if (grid->currentIndex().row() == record) {
            style.frame = clNavy;
            style.frameWidth = 1;
        }
    });
    // A scroll area's mouse events go to its viewport, so a filter on the grid itself would miss
    // the presses on rows.
    monitor.Grid->viewport()->installEventFilter(this);
    connect(monitor.Grid, &QAbstractItemView::doubleClicked, this,
            [this, grid = monitor.Grid](const QModelIndex &index) {
                runGuarded(key() + QStringLiteral(".SelectCell"),
                           [&] { SelectCell(monitorOf(grid), index.row()); });
            });
    // The list holds a copy, so the buttons must be added to the monitor in m_monitors; added to
    // the local one they would be lost to later calls.
    m_monitors.append(monitor);
    createButtons(m_monitors.last());
    placeTitle(m_monitors.last());
    monitor.GroupBox->show();

    // A floating window is fitted to its monitors and a margin; the frame is measured from the laid-out area,
    // also before the window is first shown.
    if (!isDocked()) {
        // Activating the layout first brings the area's width up to date, as the resize adds the
        // difference between window and area. Two monitors of 275 need an area of 275 + 275 + 5 =
        // 555, which layoutMonitors divides back into 275 each.
        layout()->activate();
        resize(left + width + RightMargin + std::max(this->width() - m_area->width(), 0), height());
        layout()->activate();
    }
    layoutMonitors();
}

// Matches the number of buttons to the track's timelines and then renames and places all of them,
// so it can be called again after the track changed. Buttons that stay keep their connection,
// which reads the label at click time and therefore follows a renaming.
void TfrmTimeLineAudit::createButtons(Monitor &monitor)
{
    const qsizetype wanted = Track.TimeLines.size();
    while (monitor.Buttons.size() > wanted)
        delete monitor.Buttons.takeLast();
    while (monitor.Buttons.size() < wanted) {
        auto *button = new QPushButton(monitor.GroupBox);
        QFont font = button->font();
        font.setPointSize(7);
        button->setFont(font);
        connect(button, &QPushButton::clicked, this, [this, button] {
            runGuarded(key() + QStringLiteral(".SelectTimeLine"),
                       [&] { SelectTimeLine(monitorOf(button->parent()), button->text()); });
        });
        button->show();
        monitor.Buttons.append(button);
    }
    for (qsizetype i = 0; i < monitor.Buttons.size(); ++i) {
        monitor.Buttons[i]->setText(Track.TimeLines[i].Name);
        monitor.Buttons[i]->setGeometry(int(ButtonWidth * i), TitleTop, ButtonWidth, 20);
    }
}

void TfrmTimeLineAudit::DeleteMonitor()
{
    if (m_lastClicked < 0 || m_lastClicked >= m_monitors.size())
        return;
    // The position is read before the box is deleted. Only boxes to its right close up: with boxes
    // at 0, 275 and 550, deleting the middle one moves the third to 275, and right ends at 550.
    const int left = m_monitors[m_lastClicked].GroupBox->x();
    removeMonitor(m_lastClicked);
    // The old index would now name the neighbour that moved up, and a second delete would take
    // that one.
    m_lastClicked = -1;
    int right = left;
    for (qsizetype i = 0; i < m_monitors.size(); ++i) {
        QGroupBox *box = m_monitors[i].GroupBox;
        if (box->x() > left) {
            box->move(right, box->y());
            right = box->geometry().right() + 1;
        }
    }
    if (!isDocked() && right > 0) {
        layout()->activate();
        resize(right + RightMargin + std::max(width() - m_area->width(), 0), height());
    }
}

// Deleting the group box deletes its children too: title, grid, rows model and buttons. The table
// of crossings is shared and stays in m_tables for other monitors or a later one of the same line.
void TfrmTimeLineAudit::removeMonitor(int index)
{
    Monitor monitor = m_monitors.takeAt(index);
    delete monitor.GroupBox;
}

void TfrmTimeLineAudit::layoutMonitors()
{
    if (m_monitors.isEmpty())
        return;
    const int n = int(m_monitors.size());
    // Integer division leaves a few pixels over at the right: an area of 1000 with three monitors
    // gives 995 / 3 = 331 each. The lower bound keeps a box at least one button wide, even if the
    // boxes then run past the area.
    const int each = std::max((m_area->width() - RightMargin) / n, ButtonWidth);
    for (int i = 0; i < n; ++i) {
        Monitor &monitor = m_monitors[i];
        monitor.GroupBox->setGeometry(i * each, 0, each, m_area->height());
        placeTitle(monitor);
    }
}

// Needs the title's final text, since the label is sized to it and the grid starts below the
// label. It has to run again after the text or the box's size changes.
void TfrmTimeLineAudit::placeTitle(Monitor &monitor)
{
    const QRect client = monitor.GroupBox->contentsRect();
    monitor.TitleLabel->adjustSize();
    monitor.TitleLabel->move(std::max(client.width() - 50, 0), TitleTop);
    const int top = TitleTop + monitor.TitleLabel->height() + 2;
    monitor.Grid->setGeometry(0, top, monitor.GroupBox->width(),
                              std::max(monitor.GroupBox->height() - top, 0));
}

void TfrmTimeLineAudit::fitColumns(Monitor &monitor, const QList<qsizetype> &added)
{
    // A column narrower than the text of a new row's cell grows to it; only the new rows are measured.
    DataGridView &grid = *monitor.Grid;
    const QFontMetrics metrics(grid.font());
    const AuditPaint look = paint();
    const QList<AuditRow> &rows = monitor.binding.rows->rows();
    const DataGridColumns columns = grid.columns();
    for (int column = 0; column < columns.size(); ++column) {
        if (columns[column].isHidden())
            continue;
        const AuditColumn field = AuditColumnOf(columns[column].field);
        int wanted = 0;
        for (const qsizetype at : added) {
            if (at < 0 || at >= rows.size())
                continue;
            CellStyle style;
            StyleAuditCell(rows[at], field, look, style);
            // Columns grow but never shrink here: a text of 60 pixels asks for 65, which widens a
            // column of 50 and leaves one of 80 alone.
            wanted = std::max(wanted, metrics.horizontalAdvance(style.text) + 5);
        }
        if (grid.columnWidth(column) < wanted)
            grid.setColumnWidth(column, wanted);
    }
}

// Climbs the parents until it meets a monitor's group box, so title, button, grid and viewport all
// lead to their monitor. Null or an object outside the monitors gives -1.
int TfrmTimeLineAudit::monitorOf(QObject *object) const
{
    for (; object; object = object->parent()) {
        for (int i = 0; i < m_monitors.size(); ++i) {
            if (m_monitors[i].GroupBox == object)
                return i;
        }
    }
    return -1;
}

bool TfrmTimeLineAudit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        if (event->type() == QEvent::Resize)
            layoutMonitors();
        return AnalysisWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress)
        m_lastClicked = monitorOf(watched);
    // Only the title is a label among the watched widgets of a monitor; a double click there is
    // consumed, while other events go on to the base class.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QLabel *>(watched)) {
        const int index = monitorOf(watched);
        m_lastClicked = index;
        runGuarded(key() + QStringLiteral(".setTimeLine"), [&] { setTimeLine(index); });
        return true;
    }
    return AnalysisWindow::eventFilter(watched, event);
}

void TfrmTimeLineAudit::resizeEvent(QResizeEvent *event)
{
    AnalysisWindow::resizeEvent(event);
    layoutMonitors();
}
