#include "windows/race/TfrmTimeLineAudit.h"

#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/DataGridExport.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/FormLayout.h"
#include "windows/race/AuditRowsModel.h"
#include "windows/race/SectionTimeLookup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

namespace {

const QString LayoutSection = QStringLiteral("TimeLineAudit");
constexpr int FirstMonitorWidth = 275;
constexpr int RightMargin = 5;
constexpr int ButtonWidth = 20;
constexpr int TitleTop = 10;
// Rows the current row must lie before the last for the user to count as looking back.
constexpr int LookingBackRows = 10;

AnalysisTraits auditTraits()
{
    AnalysisTraits traits;
    // The crossings notice is taken by displayChanged(), only for a track with sections and timelines.
    traits.refreshOn = {};
    return traits;
}

QString columnsFile()
{
    return DataFolder + QStringLiteral("TimeLineAudit.dbg");
}

int firstShownColumn(const DataGridView &grid)
{
    const DataGridColumns &columns = grid.columns();
    for (int column = 0; column < columns.size(); ++column) {
        if (!columns[column].isHidden())
            return column;
    }
    return 0;
}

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
    monitor.Grid->viewport()->installEventFilter(this);
    connect(monitor.Grid, &QAbstractItemView::doubleClicked, this,
            [this, grid = monitor.Grid](const QModelIndex &index) {
                runGuarded(key() + QStringLiteral(".SelectCell"),
                           [&] { SelectCell(monitorOf(grid), index.row()); });
            });
    m_monitors.append(monitor);
    createButtons(m_monitors.last());
    placeTitle(m_monitors.last());
    monitor.GroupBox->show();

    // A floating window is fitted to its monitors and a margin; the frame is measured from the laid-out area,
    // also before the window is first shown.
    if (!isDocked()) {
        layout()->activate();
        resize(left + width + RightMargin + std::max(this->width() - m_area->width(), 0), height());
        layout()->activate();
    }
    layoutMonitors();
}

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

void TfrmTimeLineAudit::SelectTimeLine(int index, const QString &label)
{
    if (index < 0 || index >= m_monitors.size()) {
        Dialogs::current().showMessage(QStringLiteral("TimeLineMonitors not configured correctly."));
        return;
    }
    bind(m_monitors[index], label);
    refreshPass();
}

void TfrmTimeLineAudit::bind(Monitor &monitor, const QString &label)
{
    TimelineMonitor &binding = monitor.binding;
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
    followTables(binding.rows.get());
}

void TfrmTimeLineAudit::refreshPass()
{
    if (TimelineCrossings.isEmpty())
        return;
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
        if (const AuditRow *row = monitor.rows->row(current);
            row && monitor.rows->rowCount() - LookingBackRows >= current + 1)
            place = {false, row->car, row->elapsed};
        places.append(place);
    }

    const SectionTimeLookup lookup(m_database ? m_database() : nullptr, LiveSessionInfo.SessionCode);
    const qint64 todOffset = qint64(LiveSessionInfo.StartTime) + LiveSessionInfo.ElapsedOffset;
    for (Monitor &monitor : m_monitors) {
        TimelineMonitor &binding = monitor.binding;
        const int line = FindTimeLine(binding.TimeLine);
        if (line < 0 || !TimelineCrossings.isValidIndex(line))
            continue;
        const IngestResult result =
            Ingest(TimelineCrossings[line], binding.NextCrossing, binding.Section,
                   SectionTimesAtLine(lookup, Track, binding.TimeLine), *binding.rows, todOffset);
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
        monitor.Grid->viewport()->update();
    }
}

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

void TfrmTimeLineAudit::DeleteMonitor()
{
    if (m_lastClicked < 0 || m_lastClicked >= m_monitors.size())
        return;
    const int left = m_monitors[m_lastClicked].GroupBox->x();
    removeMonitor(m_lastClicked);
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

void TfrmTimeLineAudit::removeMonitor(int index)
{
    Monitor monitor = m_monitors.takeAt(index);
    delete monitor.GroupBox;
}

void TfrmTimeLineAudit::ClearData()
{
    m_tables.clearAll();
    for (Monitor &monitor : m_monitors)
        monitor.rows->follow();
}

void TfrmTimeLineAudit::SaveLayout()
{
    if (!m_monitors.isEmpty()) {
        QString error;
        if (!SaveDataGridColumns(m_monitors.first().Grid->columns(), columnsFile(), &error))
            LogFile().writeError(key() + QStringLiteral(".SaveLayout"), error);
    }
    if (SettingsFileBase.isEmpty())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    settings.eraseSection(LayoutSection);
    WriteBounds(settings, LayoutSection, isDocked() ? floatingRect() : geometry());
    settings.writeInteger(LayoutSection, QStringLiteral("Monitors"), m_monitors.size());
    for (qsizetype n = 0; n < m_monitors.size(); ++n)
        settings.writeString(LayoutSection, QStringLiteral("Line_") + QString::number(n),
                             m_monitors[n].binding.TimeLine);
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".SaveLayout"), settings.errorString());
}

void TfrmTimeLineAudit::LoadLayout()
{
    if (SettingsFileBase.isEmpty())
        return;
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    const int count = settings.readInteger(LayoutSection, QStringLiteral("Monitors"), 1);
    for (int n = 0; n < count; ++n) {
        if (m_monitors.size() < n + 1)
            AddMonitor();
        if (m_monitors.size() < n + 1)
            break;
        Monitor &monitor = m_monitors[n];
        const QString label = settings.readString(LayoutSection, QStringLiteral("Line_") + QString::number(n),
                                                  monitor.binding.TimeLine);
        if (label.isEmpty() || label == QLatin1String(TimelineMonitor::Unbound)) {
            monitor.binding.TimeLine = label;
            monitor.TitleLabel->setText(label);
            continue;
        }
        bind(monitor, label);
    }
    if (settings.sectionExists(LayoutSection)) {
        const QRect bounds = ReadBounds(settings, LayoutSection, isDocked() ? floatingRect() : geometry());
        if (bounds.width() > 0 && bounds.height() > 0) {
            setFloatingRect(bounds);
            if (!isDocked())
                setGeometry(bounds);
        }
    }
    applyStayOnTop();
    refreshPass();
}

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
    if (isDocked() || !isWindow() || windowFlags().testFlag(Qt::WindowStaysOnTopHint) == wanted)
        return;
    const bool shown = isVisible();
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

void TfrmTimeLineAudit::loadOwnSettings(const IniFile &, const QString &)
{
    LoadLayout();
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

void TfrmTimeLineAudit::layoutMonitors()
{
    if (m_monitors.isEmpty())
        return;
    const int n = int(m_monitors.size());
    const int each = std::max((m_area->width() - RightMargin) / n, ButtonWidth);
    for (int i = 0; i < n; ++i) {
        Monitor &monitor = m_monitors[i];
        monitor.GroupBox->setGeometry(i * each, 0, each, m_area->height());
        placeTitle(monitor);
    }
}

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
            wanted = std::max(wanted, metrics.horizontalAdvance(style.text) + 5);
        }
        if (grid.columnWidth(column) < wanted)
            grid.setColumnWidth(column, wanted);
    }
}

AuditPaint TfrmTimeLineAudit::paint() const
{
    // The session's time unit and the team colour as they are now: a feed in tenths of a millisecond
    // counts ten ticks to the millisecond.
    AuditPaint now;
    now.selectedCar = m_selectedCar;
    now.ticksPerMs = LiveTicksPerMs();
    now.teamCarColor = TeamCarColor;
    return now;
}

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
