/*
 * Fills the event, run and result grids of the module window from the display connection of the
 * bridge database, and turns clicks and buttons into requests to the bridge. Selection flows
 * downwards: an event row sets the filter of the runs query, and a run row sets the run of the
 * results query. A double click on a run makes it the active one and starts a paced series of
 * refresh requests. The constructor ties all this together through the record hooks, the window
 * hooks and the signals. Clicking or activating a run changes shared state under the client's
 * message lock.
 */
#include "bridge/window/OdranRunGrids.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeRunSelection.h"
#include "bridge/window/TLoadAllPrompt.h"
#include "bridge/window/TfrmOdranModule.h"
#include "input/InputPass.h"
#include "input/OutputServers.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/DatabaseServices.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/AutoSizeDBGridColumns.h"
#include "ui/widgets/DataGridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace {

// The pause between two refresh requests after a run is chosen; the first goes out at once.
constexpr int RunChoicePaceMs = 100;

// A read-only query of the display connection with its values bound; false with the reason when it fails.
bool showQuery(QSqlQueryModel &model, const QSqlDatabase &db, const QString &sql, const QVariantList &values,
               QString *error = nullptr)
{
    QSqlQuery query(db);
    // The item model moves back and forth through the rows and cannot take a forward-only query.
    query.setForwardOnly(false);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // After a failed prepare the query is not executed, so lastError still holds the reason from
    // prepare.
    ok = ok && query.exec();
    if (!ok) {
        if (error)
            *error = query.lastError().text();
        // Drops the old rows, so they do not pass for the new result. It also makes the model's
        // query inactive, which the later refreshes test before they query again.
        model.clear();
        return false;
    }
    model.setQuery(std::move(query));
    // The model may load rows in batches. Loading them all makes rowCount the full count, which
    // the grid height and the row checks rely on.
    while (model.canFetchMore())
        model.fetchMore();
    return true;
}

// Gives -1 when the field is missing or the model has no query yet.
int fieldIndex(const QSqlQueryModel &model, const QString &field)
{
    return model.record().indexOf(field);
}

} // namespace

OdranRunGrids::OdranRunGrids(TfrmOdranModule &window)
    : QObject(&window)
    , m_window(window)
    , m_refresh(window.client(), &window.database().displayOdranDB())
{
    BridgeRunHooks hooks;
    hooks.ClearData = [&window] {
        if (TfrmMain *main = window.mainWindow(); main && main->inputPass())
            main->inputPass()->clearData();
    };
    hooks.DefineTrack = [&window] { window.DefineTrack(); };
    hooks.RefreshDataSetList = [this] { RefreshDataSetList(); };
    hooks.fitRunsColumns = [&window] { AutoSizeDBGridColumns(window.dbgRuns, 0, true, -1); };
    hooks.fitEventsColumns = [&window] { AutoSizeDBGridColumns(window.dbgEvents, 0, true, -1); };
    hooks.PromptLoadAllData = [this] { PromptLoadAllData(); };
    hooks.runApplied = [this] { runApplied(); };
    m_records.install(window.client().dispatcher(), window.client().state(), hooks);

    window.dbgEvents->setDataSet(&m_events);
    window.dbgRuns->setDataSet(&m_runs);
    window.dbgResults->setDataSet(&m_results);
    // The followed run shows lime.
    window.dbgRuns->setStyler([](const QAbstractItemModel &dataSet, int record, int, CellStyle &style) {
        // The cast holds because this grid is only given m_runs, a query model.
        const auto &runs = static_cast<const QSqlQueryModel &>(dataSet);
        const int active = fieldIndex(runs, QStringLiteral("Active"));
        // Without an Active column the row keeps its normal style.
        if (active < 0)
            return;
        if (runs.record(record).value(active).toBool()) {
            style.font = ReadableTextColor(clLime, style.font);
            style.brush = clLime;
        }
    });
    connect(window.dbgEvents, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { SelectEvent(index.row()); });
    // The click before it chose the event whose runs the show lists.
    connect(window.dbgEvents, &QAbstractItemView::doubleClicked, &window, &TfrmOdranModule::FormShow);
    connect(window.dbgRuns, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { dbgRunsCellClick(index.row()); });
    connect(window.dbgRuns, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { SetActiveRunID(index.row()); });
    connect(window.dbgResults, &QAbstractItemView::clicked, this, [this] { showResults(); });
    connect(window.ckUseQuery, &QCheckBox::clicked, this, &OdranRunGrids::ckUseQueryClick);
    connect(window.lstDataSets, &QListWidget::itemClicked, this, [this] { RefreshDataSets(true); });
    window.grpDatasets->installEventFilter(this);
    // The menu action may be absent. It is enabled only here, where it gets its handler.
    if (auto *item = window.findChild<QAction *>(QStringLiteral("mnuRefreshDataSets"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { RefreshDataSets(); });
    }
    // The button must already exist in the window under the given name, as it is used at once.
    const auto button = [&window](const char *name) {
        auto *found = window.findChild<QPushButton *>(QString::fromLatin1(name));
        found->setEnabled(true);
        return found;
    };
    connect(button("btnRefreshAll"), &QPushButton::clicked, this, &OdranRunGrids::btnRefreshAllClick);
    connect(button("btnRefresh"), &QPushButton::clicked, this, &OdranRunGrids::RefreshSelection);
    for (const char *name : {"btnGetLineCrossings", "btnGetSectionTimes"}) {
        QPushButton *refresh = button(name);
        // The caption is itself the object name sent to the bridge, read at the click, so changing
        // the button's text changes the request.
        connect(refresh, &QPushButton::clicked, this, [this, refresh] { RefreshObject(refresh->text()); });
    }
    window.hooks.RefreshDataSets = [this] { RefreshDataSets(); };
    // The argument is ignored: RefreshSelection reads the combo box itself.
    window.hooks.RefreshSelection = [this](const QString &) { RefreshSelection(); };

    // Single shot, because each timeout decides whether another request is left and starts the
    // timer again.
    m_runChoicePace.setSingleShot(true);
    connect(&m_runChoicePace, &QTimer::timeout, this, &OdranRunGrids::sendNextRunChoiceRefresh);
}

bool OdranRunGrids::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the data-set group shows the list again.
    if (watched == m_window.grpDatasets && event->type() == QEvent::MouseButtonRelease)
        RefreshDataSetList();
    // The event is passed on, so the group box still handles the click itself.
    return QObject::eventFilter(watched, event);
}

// A row outside the model or an unknown field gives an invalid value, whose isNull is true.
// Callers can therefore pass the row of a grid without a current cell, which is -1, and test only
// the result.
QVariant OdranRunGrids::value(const QSqlQueryModel &model, int row, const QString &field) const
{
    const int column = fieldIndex(model, field);
    if (row < 0 || row >= model.rowCount() || column < 0)
        return {};
    return model.record(row).value(column);
}

void OdranRunGrids::showEvents()
{
    DbConnection &display = m_window.database().displayOdranDB();
    if (!display.isOpen())
        return;
    showQuery(m_events, display.database(),
              QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(display.qualifiedName(u"Event")), {});
}

// The reason is filled in both when the database is closed and when the query fails, so a caller
// can show it either way.
bool OdranRunGrids::showRuns(QString *error)
{
    DbConnection &display = m_window.database().displayOdranDB();
    if (!display.isOpen()) {
        if (error)
            *error = QStringLiteral("the bridge database is closed");
        return false;
    }
    const QString table = display.qualifiedName(u"Run");
    // A negative filter means that no event is chosen, and the runs of all events are listed.
    if (m_eventFilter >= 0)
        return showQuery(m_runs, display.database(),
                         QStringLiteral("SELECT * FROM %1 WHERE EventId=? ORDER BY StartTime").arg(table),
                         {m_eventFilter}, error);
    return showQuery(m_runs, display.database(),
                     QStringLiteral("SELECT * FROM %1 ORDER BY StartTime").arg(table), {}, error);
}

void OdranRunGrids::showResults()
{
    DbConnection &display = m_window.database().displayOdranDB();
    if (!display.isOpen() || m_resultsRun < 0)
        return;
    const QString table = display.qualifiedName(u"Results");
    // Two ways to list one run: here in the plain order of Rank, otherwise by Rank and then
    // TotalTime, both without regard to case.
    if (m_resultsByQuery) {
        showQuery(m_results, display.database(),
                  QStringLiteral("SELECT * FROM %1 WHERE RunId=? ORDER BY Rank").arg(table), {m_resultsRun});
        return;
    }
    DbTable results = display.table(u"Results");
    // Asks for the index on the two sort columns before running the query that orders by them.
    FindOrCreateSortIndex(QStringLiteral("Rank"), QStringLiteral("TotalTime"), results);
    showQuery(m_results, display.database(),
              QStringLiteral(
                  "SELECT * FROM %1 WHERE RunId=? ORDER BY Rank COLLATE NOCASE, TotalTime COLLATE NOCASE")
                  .arg(table),
              {m_resultsRun});
}

// Queries the same run again while keeping the user's place in the grid. Does nothing until
// results have been shown successfully once.
void OdranRunGrids::refreshResults()
{
    if (m_resultsRun < 0 || !m_results.query().isActive())
        return;
    DataGridView *grid = m_window.dbgResults;
    // Cell and scroll position are noted first, because setting a new query resets the model and
    // with it the current cell.
    const QModelIndex current = grid->currentIndex();
    const int scrolled = grid->verticalScrollBar()->value();
    showResults();
    // The new result may have fewer rows, and then no cell is made current.
    if (current.isValid() && current.row() < grid->model()->rowCount())
        grid->setCurrentIndex(grid->model()->index(current.row(), current.column()));
    // Comes last, since setting the current cell may scroll the grid by itself.
    grid->verticalScrollBar()->setValue(scrolled);
}

void OdranRunGrids::fitResultsGrid()
{
    // The row numbers of the bridge database are no data of the helper's.
    DataGridColumns columns = m_window.dbgResults->columns();
    const auto idx = std::find_if(columns.begin(), columns.end(),
                                  [](const DataGridColumn &column) { return column.field == u"IDX"; });
    // Once IDX is hidden, later calls return here and leave the column widths alone.
    if (idx == columns.end() || idx->isHidden())
        return;
    idx->visible = false;
    m_window.dbgResults->setColumns(columns);
    AutoSizeDBGridColumns(m_window.dbgResults, 5, true, -1);
}

// With fromList the data set chosen in the list is named to the bridge first, ahead of the refresh
// requests. Without it, or with no current item, only the refreshes are sent. Each grid is then
// filled from what the database holds at that moment.
void OdranRunGrids::RefreshDataSets(bool fromList)
{
    if (fromList && m_window.lstDataSets->currentItem())
        m_window.SendOdranMessage(BridgeCommands::dataSet(m_window.lstDataSets->currentItem()->text()));
    m_window.SendOdranMessage(BridgeCommands::refresh(u"EVENT"));
    showEvents();
    fitEventsGrid();
    m_window.SendOdranMessage(BridgeCommands::refresh(u"RUN"));
    QString error;
    if (!showRuns(&error))
        Dialogs::current().showMessage(QStringLiteral("Could not open Run: ") + error);
    fitRunsGrid();
}

void OdranRunGrids::fitEventsGrid()
{
    DataGridView *grid = m_window.dbgEvents;
    DataGridColumns columns = DefaultDataGridColumns(m_events);
    // Name takes nearly the whole width and the other columns get 0: with a viewport of 300 and
    // five columns it is 300 - 4 * 5 = 280. The lower bound of 20 guards against a very narrow
    // viewport.
    for (DataGridColumn &column : columns)
        column.width =
            column.field == u"Name" ? std::max(20, grid->viewport()->width() - 4 * int(columns.size())) : 0;
    grid->setColumns(columns);
    // Height follows the content, with five spare lines: 3 rows at a line height of 15 give 8 * 15
    // = 120 pixels.
    grid->setFixedHeight((m_events.rowCount() + 5) *
                         grid->fontMetrics().boundingRect(QStringLiteral("Hg")).height());
}

void OdranRunGrids::fitRunsGrid()
{
    DataGridView *grid = m_window.dbgRuns;
    DataGridColumns columns = DefaultDataGridColumns(m_runs);
    for (DataGridColumn &column : columns) {
        if (column.field == u"Name")
            column.width = std::max(20, grid->viewport()->width() - 20);
        else
            column.width = column.field == u"Preamble" || column.field == u"Active" ? 20 : 0;
    }
    grid->setColumns(columns);
    // The titles are measured too: a column as narrow as "1" cut "Active" to "tiv".
    AutoSizeDBGridColumns(grid, 5, true, -1);
}

// Adds the names that the list lacks and removes none, so the current item survives.
void OdranRunGrids::RefreshDataSetList()
{
    const QStringList names = m_window.client().state().DataSetList.names();
    m_window.grpDatasets->setTitle(QStringLiteral("Datasets (%1)").arg(names.size()));
    for (const QString &name : names)
        if (m_window.lstDataSets->findItems(name, Qt::MatchExactly).isEmpty())
            m_window.lstDataSets->addItem(name);
    // A grid is queried again only if it already shows something; one not filled yet stays empty.
    if (m_events.query().isActive())
        showEvents();
    if (m_runs.query().isActive())
        showRuns();
}

// A row without an id clears the filter, so all runs are listed. The filter stays in force for
// later calls of showRuns.
void OdranRunGrids::SelectEvent(int row)
{
    const QVariant id = value(m_events, row, QStringLiteral("Id"));
    m_eventFilter = id.isNull() ? -1 : id.toLongLong();
    showRuns();
}

void OdranRunGrids::dbgRunsCellClick(int row)
{
    m_window.client().withMessageLock([&] { SelectRun(row); });
}

// Called with the message lock held, through dbgRunsCellClick.
void OdranRunGrids::SelectRun(int row)
{
    const QVariant id = value(m_runs, row, QStringLiteral("Id"));
    if (id.isNull())
        return;
    // Kept in members, not read from the check box again, so refreshResults repeats the same kind
    // of query for the same run.
    m_resultsByQuery = m_window.ckUseQuery->isChecked();
    // In query mode the results are those of the active run, whichever row was clicked; the row
    // then only supplies the flag text.
    m_resultsRun = m_resultsByQuery ? m_window.client().state().activeRunId.load() : id.toLongLong();
    showResults();
    fitResultsGrid();
    if (auto *flag = m_window.findChild<QLabel *>(QStringLiteral("dbtFlag")))
        flag->setText(value(m_runs, row, QStringLiteral("CurrentFlagState")).toString());
}

void OdranRunGrids::ckUseQueryClick()
{
    SelectEvent(m_window.dbgEvents->currentIndex().row());
    dbgRunsCellClick(m_window.dbgRuns->currentIndex().row());
}

// Makes the run of this row the active one. The state changes under the message lock; informing
// the output servers and sending the requests follow once it is released.
void OdranRunGrids::SetActiveRunID(int row)
{
    const QVariant id = value(m_runs, row, QStringLiteral("Id"));
    if (id.isNull())
        return;
    const qint64 runId = id.toLongLong();
    BridgeClient &client = m_window.client();
    std::optional<RunChoice> choice;
    client.withMessageLock([&] {
        BridgeState &state = client.state();
        // Choosing the run that is already active keeps its clocks and input data.
        if (runId != state.activeRunId.load()) {
            ResetBurstClocks(state);
            if (TfrmMain *main = m_window.mainWindow(); main && main->inputPass())
                main->inputPass()->clearData();
        }
        m_window.ckLiveRun->setChecked(false);
        // Called by hand because setChecked does not emit the clicked signal.
        m_window.ckLiveRunClick();
        choice = ChooseRun(m_window.database().displayOdranDB(), state, runId,
                           LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1);
        if (choice && ::WriteToDatabase)
            client.mainThreadCalls().post([this, row = choice->row, solution = choice->trackSolutionId] {
                TfrmMain *main = m_window.mainWindow();
                // Tested when the call runs, not when it is posted, as the window or its database
                // may have changed in between.
                if (main && main->sessionDatabase()) {
                    DbTable table = main->sessionDatabase()->connection().table(u"SessionInfo");
                    QString error;
                    // A failed write is only logged; the announcement below is still posted.
                    if (!WriteRunSessionInfo(table, row, &error))
                        m_window.client().Logfile.writeEvent(
                            QString(QStringLiteral("*** ERROR Posting SessionInfo ") + error));
                }
                Announcements::program().post(QStringLiteral("Run: %1-%2 TrackSolution:%3 @%4")
                                                  .arg(row.EventName, row.RunName)
                                                  .arg(solution)
                                                  .arg(QTime::currentTime().toString(u"hh:mm:ss.zzz")));
            });
    });
    if (choice)
        runApplied();
    // The id is read back from the state, so the bridge is told the run that the state holds after
    // the choice.
    m_window.SendOdranMessage(BridgeCommands::runId(client.state().activeRunId.load()));
    // Starting again from 0 also replaces a series still under way from an earlier choice, as both
    // share the one counter and timer.
    m_runChoiceStep = 0;
    sendNextRunChoiceRefresh();
}

// Reached both from a double click here and through the record hook, so the output servers hear of
// a new run either way.
void OdranRunGrids::runApplied()
{
    if (TfrmMain *main = m_window.mainWindow(); main && main->outputServers())
        main->outputServers()->onEntriesChanged();
}

// Sends one object and starts the timer if more remain: with three objects the requests go out at
// about 0, 100 and 200 ms. The first test also covers an empty list.
void OdranRunGrids::sendNextRunChoiceRefresh()
{
    const QStringList &objects = BridgeRefresh::runChoiceObjects();
    if (m_runChoiceStep >= objects.size())
        return;
    m_window.SendOdranMessage(BridgeCommands::refresh(objects[m_runChoiceStep++]));
    if (m_runChoiceStep < objects.size())
        m_runChoicePace.start(RunChoicePaceMs);
}

// Takes no message lock itself; the button handler below wraps the call in one.
void OdranRunGrids::RefreshAll()
{
    m_refresh.RefreshAll();
}

void OdranRunGrids::btnRefreshAllClick()
{
    m_window.client().withMessageLock([this] { RefreshAll(); });
}

void OdranRunGrids::RefreshSelection()
{
    QComboBox *combo = m_window.cbxRefreshObject;
    const QString text = combo->currentText();
    // This match ignores case, so a typed "run" finds "RUN", and the request then uses the
    // spelling of the list.
    int index = combo->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        // Declining sends nothing and leaves the list as it was.
        if (!Dialogs::current().confirm(text + QStringLiteral(" not found in list, add to list?")))
            return;
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    RefreshObject(combo->itemText(index));
}

void OdranRunGrids::RefreshObject(const QString &object)
{
    m_window.SendOdranMessage(BridgeCommands::refresh(object));
}

// The small refresh is made at once; the full one runs only through the callback handed to the
// prompt. The prompt is made on the heap because it stays open after this method returns.
void OdranRunGrids::PromptLoadAllData()
{
    m_refresh.RefreshMinimal();
    auto *prompt = new TLoadAllPrompt([this] { RefreshAll(); }, &m_window);
    prompt->show();
}
