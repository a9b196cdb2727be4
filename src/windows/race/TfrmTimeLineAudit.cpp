/*
 * Shows the crossings of chosen timelines in monitors, one grid to a monitor, and keeps the grids
 * in step with each other. A refresh goes through UpdateTimelineButtons to refreshPass, which
 * reads the new crossings of each bound line into an audit table and then restores or advances the
 * current row. Monitors bound to the same line share one table, so a changed table has to be
 * announced through followTables. A monitor keeps its own read position in NextCrossing, which
 * starts again at 0 when it is bound or the session is cleared. The team car filter works on the
 * models and leaves the tables whole.
 */
#include "windows/race/TfrmTimeLineAudit.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/DataGridExport.h"
#include "ui/widgets/DataGridView.h"
#include "windows/race/AuditRowsModel.h"
#include "windows/race/SectionTimeLookup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Rows the current row must lie before the last for the user to count as looking back.
constexpr int LookingBackRows = 10;

AnalysisTraits auditTraits()
{
    AnalysisTraits traits;
    // The crossings notice is taken by displayChanged(), only for a track with sections and timelines.
    traits.refreshOn = {};
    return traits;
}

// Gives 0 when all columns are hidden, so that the caller still gets a column to build an index
// from.
int firstShownColumn(const DataGridView &grid)
{
    const DataGridColumns &columns = grid.columns();
    for (int column = 0; column < columns.size(); ++column) {
        if (!columns[column].isHidden())
            return column;
    }
    return 0;
}

// A row outside the model leaves the selection as it is. Callers rely on this: an empty grid asks
// for its last row with rowCount() - 1, which is -1.
void setCurrentRow(DataGridView &grid, int row)
{
    if (row < 0 || row >= grid.model()->rowCount())
        return;
    const QModelIndex index = grid.model()->index(row, firstShownColumn(grid));
    grid.selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.scrollTo(index);
}

} // namespace

TfrmTimeLineAudit::TfrmTimeLineAudit(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmTimeLineAudit"), QStringLiteral("Time Line Audit"), auditTraits())
    , m_main(main)
    , m_area(new QWidget(this))
{
    m_area->setObjectName(QStringLiteral("pnlMonitors"));
    m_area->installEventFilter(this);
    setWidget(m_area);
    resize(693, 322);
    // A function and not a stored pointer, because the session database may be opened, closed or
    // replaced during the life of the window. It gives null while no database is open.
    m_database = [this]() -> DbConnection * {
        SessionDatabase *database = m_main.sessionDatabase();
        return database && database->isOpen() ? &database->connection() : nullptr;
    };
    createMenu();
}

TfrmTimeLineAudit::~TfrmTimeLineAudit() = default;

void TfrmTimeLineAudit::createMenu()
{
    addCommand(QStringLiteral("mnuAddMonitor"), QStringLiteral("Add Monitor"), {}, [this] { AddMonitor(); });
    addCommand(QStringLiteral("mnuDeleteMonitor"), QStringLiteral("Delete Monitor"), {},
               [this] { DeleteMonitor(); });
    addCommand(QStringLiteral("SaveLayout1"), QStringLiteral("Save Layout"), {}, [this] { SaveLayout(); });
    addCommand(QStringLiteral("LoadLayout1"), QStringLiteral("Load Layout"), {}, [this] { LoadLayout(); });
    popup()->addSeparator();
    addCheckItem(QStringLiteral("mnuTeamCarOnly"), QStringLiteral("Team Car Only"), false,
                 [this](bool) { applyTeamCarFilter(); });
    addCommand(QStringLiteral("mnuCopyDataToClipboard"), QStringLiteral("Copy Data To Clipboard"),
               QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyDataToClipboard(); });
    addCommand(QStringLiteral("mnuCopyImagetoClipboard"), QStringLiteral("Copy Image to Clipboard"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyImage(); });
    addCommand(QStringLiteral("mnuClearData"), QStringLiteral("Clear Data"), {}, [this] { ClearData(); });
    addCheckItem(QStringLiteral("mnuStayOnTop"), QStringLiteral("Stay On Top"), true,
                 [this](bool) { applyStayOnTop(); });
}

// Binds the monitor to the line and runs a pass at once, so that the grid fills without waiting
// for the next crossing.
void TfrmTimeLineAudit::SelectTimeLine(int index, const QString &label)
{
    if (index < 0 || index >= m_monitors.size()) {
        Dialogs::current().showMessage(QStringLiteral("TimeLineMonitors not configured correctly."));
        return;
    }
    bind(m_monitors[index], label);
    refreshPass();
}

// Points a monitor at a timeline: its table, its section, its title and a read position back at
// the start. A section that the track does not know leaves the previous one in place.
void TfrmTimeLineAudit::bind(Monitor &monitor, const QString &label)
{
    TimelineMonitor &binding = monitor.binding;
    // Asked before table() below, which makes a missing table and would hide the difference.
    const bool existed = m_tables.find(label) != nullptr;
    binding.TimeLine = label;
    binding.NextCrossing = 0;
    binding.rows = m_tables.table(label);
    if (const QString section = SectionEndingAt(Track, label, u'L'); !section.isEmpty())
        binding.Section = section;
    monitor.TitleLabel->setText(label);
    placeTitle(monitor);
    if (TimelineCrossings.isEmpty() || !existed) {
        // A table made for the line, or emptied while the session has no crossings yet, takes the physical
        // section ending at the line.
        if (const QString section = SectionEndingAt(Track, label, u'S'); !section.isEmpty())
            binding.Section = section;
        if (existed)
            binding.rows->clear();
    }
    monitor.rows->setTable(binding.rows);
    // Other monitors may show the same table, and it may just have been emptied, so they have to
    // follow as well.
    followTables(binding.rows.get());
}

// Works in three steps: note where each grid stands, read the new crossings, then put the grids
// back. A user who looks back at older rows keeps the row, while the other grids move to the
// newest one.
void TfrmTimeLineAudit::refreshPass()
{
    if (TimelineCrossings.isEmpty())
        return;
    // Comes first, because the places and row counts below are those of the filtered rows.
    applyTeamCarFilter();
    struct Place
    {
        bool followNewest = true;
        QString car;
        qint64 elapsed = 0;
    };
    QList<Place> places;
    for (const Monitor &monitor : std::as_const(m_monitors)) {
        Place place;
        const int current = monitor.Grid->currentIndex().row();
        // With 50 rows, 50 - 10 = 40 must be at least current + 1, so rows 0 to 39 count as
        // looking back and from row 40 on the grid follows the newest. Without a row at the
        // current index the place also stays on the newest.
        if (const AuditRow *row = monitor.rows->row(current);
            row && monitor.rows->rowCount() - LookingBackRows >= current + 1)
            place = {false, row->car, row->elapsed};
        places.append(place);
    }

    // One lookup serves the monitors of this pass; it also accepts that there is no database
    // connection.
    const SectionTimeLookup lookup(m_database ? m_database() : nullptr, LiveSessionInfo.SessionCode);
    const qint64 todOffset = qint64(LiveSessionInfo.StartTime) + LiveSessionInfo.ElapsedOffset;
    for (Monitor &monitor : m_monitors) {
        TimelineMonitor &binding = monitor.binding;
        const int line = FindTimeLine(binding.TimeLine);
        // Skips a monitor whose line the track does not have or for which no crossing list exists;
        // its entry in places remains, so the indexes of the last loop still match.
        if (line < 0 || !TimelineCrossings.isValidIndex(line))
            continue;
        const IngestResult result =
            Ingest(TimelineCrossings[line], binding.NextCrossing, binding.Section,
                   SectionTimesAtLine(lookup, Track, binding.TimeLine), *binding.rows, todOffset);
        // The next pass carries on from here, so crossings already read are not taken twice.
        binding.NextCrossing = result.next;
        if (!result.added.isEmpty()) {
            followTables(binding.rows.get());
            fitColumns(monitor, result.added);
        }
    }

    for (int i = 0; i < m_monitors.size(); ++i) {
        const Monitor &monitor = m_monitors[i];
        const Place &place = places[i];
        if (place.followNewest) {
            setCurrentRow(*monitor.Grid, monitor.rows->rowCount() - 1);
            continue;
        }
        // nearest() gives a row of the whole table and shownRowOf() its place under the filter.
        // The grid moves only if that row has the same car and time as before; otherwise its
        // selection is left alone.
        const int shown = monitor.rows->shownRowOf(monitor.binding.rows->nearest(place.elapsed));
        const AuditRow *row = monitor.rows->row(shown);
        if (row && row->car == place.car && row->elapsed == place.elapsed &&
            monitor.Grid->currentIndex().row() != shown)
            setCurrentRow(*monitor.Grid, shown);
    }
}

void TfrmTimeLineAudit::followTables(const AuditTable *table)
{
    for (Monitor &monitor : m_monitors) {
        if (monitor.binding.rows.get() == table)
            monitor.rows->follow();
    }
}

// Rebuilds a monitor's buttons only when their number or a name at some position differs from the
// track: A, B, C against A, C, B counts as a change. The pass runs whether or not buttons were
// rebuilt.
void TfrmTimeLineAudit::UpdateTimelineButtons()
{
    // A track message may rename the timelines as well as add or drop some.
    const auto matchesTrack = [](const Monitor &monitor) {
        if (monitor.Buttons.size() != Track.TimeLines.size())
            return false;
        for (qsizetype i = 0; i < monitor.Buttons.size(); ++i) {
            if (monitor.Buttons[i]->text() != Track.TimeLines[i].Name)
                return false;
        }
        return true;
    };
    for (Monitor &monitor : m_monitors) {
        if (!matchesTrack(monitor))
            createButtons(monitor);
    }
    // A failed pass is logged and tried again from the read positions at the next crossing.
    runGuarded(key() + QStringLiteral(".UpdateTimelineButtons"), [this] { refreshPass(); });
}

// Moves the monitors to the row nearest in time to the selected crossing, so that they show the
// same moment of the session, each at its own line.
void TfrmTimeLineAudit::SelectCell(int index, int shownRow)
{
    if (index < 0 || index >= m_monitors.size())
        return;
    const AuditRow *row = m_monitors[index].rows->row(shownRow);
    if (!row)
        return;
    m_selectedElapsed = row->elapsed;
    m_selectedCar = row->car;
    setWindowTitle(
        AuditSelectionCaption(row->car, row->elapsed, LiveSessionInfo.StartTime, LiveTicksPerMs()));
    for (Monitor &monitor : m_monitors) {
        setCurrentRow(*monitor.Grid,
                      monitor.rows->shownRowOf(monitor.binding.rows->nearest(m_selectedElapsed)));
        // Changing the current row repaints only the rows involved; the selected car can stand in
        // other rows too, so the whole view is drawn again.
        monitor.Grid->viewport()->update();
    }
}

// Asks for a timeline name and binds the monitor to it. Cancelling, a blank answer or the unbound
// marker changes nothing. A name the track does not know leads to the monitor being deleted, after
// which the one now at this index is used.
void TfrmTimeLineAudit::setTimeLine(int index)
{
    if (index < 0 || index >= m_monitors.size())
        return;
    const QString answer = Dialogs::current()
                               .inputBox(QStringLiteral("Select Timeline"), QStringLiteral("Enter Timeline"),
                                         m_monitors[index].TitleLabel->text())
                               .trimmed();
    if (answer.isEmpty() || answer == QLatin1String(TimelineMonitor::Unbound))
        return;
    m_monitors[index].TitleLabel->setText(answer);
    placeTitle(m_monitors[index]);
    if (FindTimeLine(answer) < 0) {
        FindTimeLine(answer, true);
        // DeleteMonitor takes no index, so the monitor meant is set as the last clicked one first.
        m_lastClicked = index;
        DeleteMonitor();
        if (m_monitors.isEmpty())
            AddMonitor();
        else
            UpdateTimelineButtons();
    }
    // The monitor that now stands at the index; none when the deleted one was the last.
    if (index >= m_monitors.size())
        return;
    for (QPushButton *button : std::as_const(m_monitors[index].Buttons)) {
        if (button->text() == answer) {
            SelectTimeLine(index, answer);
            return;
        }
    }
}

// Empties the tables but leaves the read positions, so rows cleared here do not come back with the
// next pass; sessionCleared resets the positions itself.
void TfrmTimeLineAudit::ClearData()
{
    m_tables.clearAll();
    for (Monitor &monitor : m_monitors)
        monitor.rows->follow();
}

// Copies the monitor last clicked, through its model, so a team car filter applies to the copied
// text too.
void TfrmTimeLineAudit::CopyDataToClipboard()
{
    if (m_lastClicked < 0 || m_lastClicked >= m_monitors.size())
        return;
    const Monitor &monitor = m_monitors[m_lastClicked];
    QApplication::clipboard()->setText(
        DataGridText(*monitor.rows, monitor.Grid->columns(), ShowMinutes, LiveSessionInfo.Decimals));
}

void TfrmTimeLineAudit::copyImage()
{
    QApplication::clipboard()->setPixmap(m_area->grab());
}

void TfrmTimeLineAudit::applyTeamCarFilter()
{
    QAction *teamCarOnly = item(QStringLiteral("mnuTeamCarOnly"));
    const bool on = teamCarOnly && teamCarOnly->isChecked();
    const QString car = on ? TeamCar.Number : QString();
    // Called on each pass that has crossings, so an unchanged filter is left in place. The number
    // is compared as well as the check, because the predicate holds a copy and would go on
    // matching the old car after a change of team car.
    if (on == m_filtered && car == m_filterCar)
        return;
    m_filtered = on;
    m_filterCar = car;
    for (Monitor &monitor : m_monitors) {
        // A predicate on the number: no filter text is ever built from it.
        monitor.rows->setFilter(
            on ? AuditRowsModel::CarFilter([car](const QString &number) { return number == car; })
               : AuditRowsModel::CarFilter());
    }
}

void TfrmTimeLineAudit::applyStayOnTop()
{
    QAction *stayOnTop = item(QStringLiteral("mnuStayOnTop"));
    const bool wanted = stayOnTop && stayOnTop->isChecked();
    // The flag belongs to a top-level window, so a docked one is skipped. A flag that is already
    // right is not set again, as that would hide and show the window at each refresh.
    if (isDocked() || !isWindow() || windowFlags().testFlag(Qt::WindowStaysOnTopHint) == wanted)
        return;
    const bool shown = isVisible();
    // Qt hides a window when its flags are changed, which is why the visibility was noted before
    // and show() follows.
    setWindowFlag(Qt::WindowStaysOnTopHint, wanted);
    if (shown)
        show();
}

void TfrmTimeLineAudit::refresh()
{
    if (m_monitors.isEmpty())
        AddMonitor();
    else
        UpdateTimelineButtons();
    applyStayOnTop();
}

void TfrmTimeLineAudit::displayChanged(DisplayChanges changes)
{
    AnalysisWindow::displayChanged(changes);
    // A track with a single section, or with no timelines, asks for no refresh here.
    if ((changes & DisplayChange::EventDrivenWindows) && Track.SectionList.size() > 1 &&
        !Track.TimeLines.isEmpty())
        requestRefresh();
}

void TfrmTimeLineAudit::sessionCleared()
{
    ClearData();
    DeleteMonitor();
    // The crossing lists were emptied: every monitor reads its line from the start again.
    for (Monitor &monitor : m_monitors)
        monitor.binding.NextCrossing = 0;
}

AuditPaint TfrmTimeLineAudit::paint() const
{
    // The session's time unit and the team colour as they are now: a feed in tenths of a millisecond
    // counts ten ticks to the millisecond.
    AuditPaint now;
    // The car last chosen in SelectCell, which redraws the grids after changing it.
    now.selectedCar = m_selectedCar;
    now.ticksPerMs = LiveTicksPerMs();
    now.teamCarColor = TeamCarColor;
    return now;
}
