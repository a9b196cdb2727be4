/*
 * Builds the database page and connects its controls to the open session database. The table
 * browser gives each chosen table its own model, while typed queries share one model for the life
 * of the page. Restores go through startRestore, which drops the browser's model and hands the
 * progress panel and m_run to the main window's commands; restoreEnded then puts the page back in
 * order. m_run also acts as the lock: while it is running, typed queries, merges and session
 * selection are refused, and the restore button aborts.
 */
#include "setup/editor/DatabaseTab.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "setup/editor/TfrmSetup.h"
#include "setup/trackdef/MapPoints.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionMerge.h"
#include "storage/SessionRestore.h"
#include "ui/widgets/AutoSizeDBGridColumns.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The button's caption tells the user what the next click does, so each way out of a restore has
// to set RestoreCaption again.
const QString RestoreCaption = QStringLiteral("Restore Session");
const QString AbortCaption = QStringLiteral("Abort Restore.");
const QString DatabaseFilter = QStringLiteral("Database Files|*.abs|All Files|*.*");

// The restore's progress in the window's last status panel, on one line; it stops when Abort is pressed.
class PanelProgress : public RestoreProgress
{
public:
    // Only a reference is kept, so the label must live as long as the restore writes to it.
    explicit PanelProgress(QLabel &panel)
        : m_panel(panel)
    {
    }
    void show(const QString &text) override { m_panel.setText(oneLineProgress(text)); }

private:
    QLabel &m_panel;
};

// The custom menu policy makes a right click emit customContextMenuRequested, which the
// constructor connects to the menu shared by both grids.
QTableView *dataGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

} // namespace

DatabaseTab::DatabaseTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabDatabase"), QStringLiteral("Database"))
{
    pnlRestoreProgress = new QLabel(setup.StatusBar);
    pnlRestoreProgress->setObjectName(QStringLiteral("pnlRestoreProgress"));
    setup.StatusBar->addPermanentWidget(pnlRestoreProgress, 1);
    // Held by the page rather than by startRestore, because the restore goes on in steps after
    // that call has returned.
    m_progress = std::make_unique<PanelProgress>(*pnlRestoreProgress);

    auto *controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("pnlDatabaseControls"));
    auto *buttons = new QHBoxLayout(controls);
    btnSelectDatabase = new QPushButton(RestoreCaption, controls);
    btnSelectDatabase->setObjectName(QStringLiteral("btnSelectDatabase"));
    btnMergeSessions = new QPushButton(QStringLiteral("Merge Sessions"), controls);
    btnMergeSessions->setObjectName(QStringLiteral("btnMergeSessions"));
    buttons->addWidget(btnSelectDatabase);
    buttons->addWidget(btnMergeSessions);
    buttons->addStretch();

    pgDatabaseTables = new QTabWidget(this);
    pgDatabaseTables->setObjectName(QStringLiteral("pgDatabaseTables"));
    // Tables is added first and so has index 0, which the menu and the resize command rely on.
    // Both pages must be created before the loop below connects their grids.
    pgDatabaseTables->addTab(createTablesPage(), QStringLiteral("Tables"));
    pgDatabaseTables->addTab(createCustomPage(), QStringLiteral("Custom"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(controls);
    layout->addWidget(pgDatabaseTables, 1);

    ppmDatabase = new QMenu(this);
    ppmDatabase->setObjectName(QStringLiteral("ppmDatabase"));
    mnuSelectSession =
        ppmDatabase->addAction(QStringLiteral("Select Session"), this, &DatabaseTab::SelectSession);
    mnuSelectSession->setObjectName(QStringLiteral("mnuSelectSession"));
    mnuResizeGrid =
        ppmDatabase->addAction(QStringLiteral("Resize Grid"), this, &DatabaseTab::mnuResizeGridClick);
    mnuResizeGrid->setObjectName(QStringLiteral("mnuResizeGrid"));
    for (QTableView *grid : {dbgSelectedTable, dbgCustomQuery})
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
            // Settles which entries are visible for the table now shown, so it has to run before
            // the menu opens. The position is in viewport coordinates and is mapped from there.
            ppmDatabasePopup();
            ppmDatabase->popup(grid->viewport()->mapToGlobal(at));
        });

    connect(btnSelectDatabase, &QPushButton::clicked, this, &DatabaseTab::btnSelectDatabaseClick);
    connect(btnMergeSessions, &QPushButton::clicked, this, &DatabaseTab::MergeSessions);
}

// Defined here because the header only declares RestoreProgress, and unique_ptr needs the complete
// type to delete it.
DatabaseTab::~DatabaseTab() = default;

QWidget *DatabaseTab::createTablesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabTables"));
    cbxTables = new QComboBox(page);
    cbxTables->setObjectName(QStringLiteral("cbxTables"));
    cbxTables->setEditable(true);
    cbxTables->setPlaceholderText(QStringLiteral("Select Table"));
    dbgSelectedTable = dataGrid(page, "dbgSelectedTable");
    // The navigator's row commands; a row edited in the grid is written when the cursor leaves it.
    auto *navigator = new QHBoxLayout;
    // Captures the local page and layout by reference, so it may only be called while this method
    // runs. The handlers passed to it capture just `this` and outlive the call.
    const auto command = [&](const QString &caption, auto handler) {
        auto *button = new QPushButton(caption, page);
        connect(button, &QPushButton::clicked, this, handler);
        navigator->addWidget(button);
    };
    // There is no model until a table is chosen, and again none once a restore starts, so each
    // handler tests for it. The new row goes in after the last loaded one.
    command(QStringLiteral("Insert"), [this] {
        if (m_selectedTable)
            m_selectedTable->insertRow(m_selectedTable->rowCount());
    });
    command(QStringLiteral("Delete"), [this] {
        if (m_selectedTable && dbgSelectedTable->currentIndex().isValid()) {
            m_selectedTable->removeRow(dbgSelectedTable->currentIndex().row());
            // A removed row stays in the model as a blank line until the table is read again.
            m_selectedTable->select();
        }
    });
    command(QStringLiteral("Post"), [this] {
        // On failure the edits stay pending, so the user can correct them and post again, or
        // cancel.
        if (m_selectedTable && !m_selectedTable->submitAll())
            Dialogs::current().showMessage(m_selectedTable->lastError().text());
    });
    command(QStringLiteral("Cancel"), [this] {
        if (m_selectedTable)
            m_selectedTable->revertAll();
    });
    command(QStringLiteral("Refresh"), [this] {
        if (m_selectedTable)
            m_selectedTable->select();
    });
    navigator->addWidget(cbxTables, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(navigator);
    layout->addWidget(dbgSelectedTable, 1);
    // textActivated answers only the user's choice, so refilling the box in tabDatabaseShow does
    // not reopen a table.
    connect(cbxTables, &QComboBox::textActivated, this, &DatabaseTab::cbxTablesChange);
    return page;
}

QWidget *DatabaseTab::createCustomPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabCustomQuery"));
    m_queryLabel = new QLabel(QStringLiteral("Custom Query"), page);
    edtCustomQuery = new QLineEdit(page);
    edtCustomQuery->setObjectName(QStringLiteral("edtCustomQuery"));
    dbgCustomQuery = dataGrid(page, "dbgCustomQuery");
    m_customQuery = new QSqlQueryModel(this);
    dbgCustomQuery->setModel(m_customQuery);
    auto *row = new QHBoxLayout;
    row->addWidget(m_queryLabel);
    row->addWidget(edtCustomQuery, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(dbgCustomQuery, 1);
    // Both widgets report to eventFilter: the edit for Enter and loss of focus, the label for a
    // double click, for which it has no signal.
    edtCustomQuery->installEventFilter(this);
    m_queryLabel->installEventFilter(this);
    return page;
}

// Enter and the double click are consumed by returning true. A loss of focus is passed on, because
// the edit must still process it itself.
bool DatabaseTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_queryLabel && event->type() == QEvent::MouseButtonDblClick) {
        UpdateCustomQuery(CustomQuery::Trigger::LabelDoubleClick);
        return true;
    }
    if (watched == edtCustomQuery) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // If a failure message now takes the focus away, the edit reports a Leave with the
                // same text, which CustomQuery does not run again.
                UpdateCustomQuery(CustomQuery::Trigger::Enter);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            UpdateCustomQuery(CustomQuery::Trigger::Leave);
        }
    }
    return SetupPage::eventFilter(watched, event);
}

// Lists the tables afresh at each showing, without SQLite's own "sqlite_" ones. A closed database
// gives an empty list.
void DatabaseTab::tabDatabaseShow()
{
    SessionDatabase *database = m_setup.main().sessionDatabase();
    QStringList tables;
    if (database && database->isOpen())
        for (const QString &table : database->connection().database().tables())
            if (!table.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
                tables.append(table);
    // clear() also empties the edit text, so the name shown is saved first and put back, even when
    // the new list lacks it.
    const QString shown = cbxTables->currentText();
    cbxTables->clear();
    cbxTables->addItems(tables);
    cbxTables->setCurrentText(shown);
}

void DatabaseTab::cbxTablesChange()
{
    SessionDatabase *database = m_setup.main().sessionDatabase();
    const QString name = cbxTables->currentText().trimmed();
    // The box is editable, so the name may be anything typed; only an exact match with an existing
    // table goes further.
    if (!database || !database->isOpen() || !database->connection().database().tables().contains(name))
        return;
    database->connection().commit();
    // A model per choice: the session database may have been reopened on another file since.
    auto *table = new QSqlTableModel(this, database->connection().database());
    table->setTable(name);
    // An edited row is written when the cursor moves to another row, not at each cell.
    table->setEditStrategy(QSqlTableModel::OnRowChange);
    table->select();
    // The grid moves to the new model before the old one is released, so it is never left on a
    // deleted model.
    dbgSelectedTable->setModel(table);
    if (m_selectedTable)
        m_selectedTable->deleteLater();
    m_selectedTable = table;
    AutoSizeDBGridColumns(dbgSelectedTable, 0, true, -1);
}

void DatabaseTab::mnuResizeGridClick()
{
    AutoSizeDBGridColumns(pgDatabaseTables->currentIndex() == 0 ? dbgSelectedTable : dbgCustomQuery, 0, true,
                          -1);
}

void DatabaseTab::ppmDatabasePopup()
{
    // The entry is offered only on the Tables page with SessionInfo open, since SelectSession
    // takes its start time from a row of that table.
    mnuSelectSession->setVisible(pgDatabaseTables->currentIndex() == 0 && m_selectedTable &&
                                 m_selectedTable->tableName() == u"SessionInfo");
}

void DatabaseTab::UpdateCustomQuery(CustomQuery::Trigger trigger)
{
    SessionDatabase *database = m_setup.main().sessionDatabase();
    if (!database || !database->isOpen())
        return;
    // The query reads and writes the session tables: never beside a restore that rebuilds from them.
    if (m_run.isRunning())
        return;
    const CustomQuery::Outcome outcome =
        m_query.run(edtCustomQuery->text(), trigger, database->connection(), *m_customQuery);
    const QString message = CustomQuery::message(outcome);
    if (message.isEmpty())
        return;
    Dialogs::current().showMessage(message);
    // The focus returns for a correction only while the edit is visible; the user may have left it
    // by switching to another page.
    if (edtCustomQuery->isVisible())
        edtCustomQuery->setFocus();
}

void DatabaseTab::btnSelectDatabaseClick()
{
    // During a restore the same button means abort, and no file dialog opens.
    if (m_run.isRunning()) {
        RestoreFromSetup = true;
        btnSelectDatabase->setText(RestoreCaption);
        m_run.abort();
        return;
    }
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Open Session to load"), DatabaseFilter, SessionFolder, {}, QStringLiteral("abs")});
    // A cancelled dialog and a refused start both end here. No restore is under way that would
    // call restoreEnded, so the caption and the input are put back directly.
    if (!chosen || !startRestore(*chosen, 0)) {
        btnSelectDatabase->setText(RestoreCaption);
        resumeInput();
        return;
    }
    m_setup.setWindowTitle(QStringLiteral("Loading Session \n") +
                           QFileInfo(*chosen).completeBaseName().replace(u'_', u' '));
    m_setup.setWindowTitle(QStringLiteral("Restoring Session ") + *chosen);
}

void DatabaseTab::SelectSession()
{
    if (m_run.isRunning()) {
        Dialogs::current().showMessage(
            QStringLiteral("Please abort current restore before selecting a different session."));
        return;
    }
    // Stays 0 when no SessionInfo row is current, or when its StartDateTime is null or absent. It
    // has to be read before startRestore, which drops the table model.
    double startDateTime = 0;
    if (m_selectedTable && m_selectedTable->tableName() == u"SessionInfo") {
        const int column = m_selectedTable->record().indexOf(QStringLiteral("StartDateTime"));
        const QModelIndex current = dbgSelectedTable->currentIndex();
        if (column >= 0 && current.isValid()) {
            const QVariant value = m_selectedTable->record(current.row()).value(column);
            if (!value.isNull())
                startDateTime = value.toDouble();
        }
    }
    ClearCompetitors();
    if (!startRestore(QString(), startDateTime))
        btnSelectDatabase->setText(RestoreCaption);
}

// Returns true once the restore is under way; the work then continues through m_run. On false the
// wait cursor is already undone, but resetting the button caption is left to the caller.
bool DatabaseTab::startRestore(const QString &file, double startDateTime)
{
    SessionDataCommands *commands = m_setup.main().sessionDataCommands();
    if (!commands)
        return false;
    btnSelectDatabase->setText(AbortCaption);
    m_setup.setCursor(Qt::WaitCursor);
    // The table browser lets go of the rows the restore may reopen under it.
    dbgSelectedTable->setModel(nullptr);
    // Deleted only after the grid has let go of it; the pointer is then cleared, so the row
    // commands do nothing until a table is chosen again.
    if (m_selectedTable)
        m_selectedTable->deleteLater();
    m_selectedTable = nullptr;
    // m_progress and m_run are passed by reference and belong to the page. The callback ignores
    // its flag, so the same cleanup follows whatever result it reports.
    if (commands->startRestore(file, startDateTime, *m_progress, m_run, [this](bool) { restoreEnded(); }))
        return true;
    m_setup.unsetCursor();
    return false;
}

// Undoes what startRestore set up, namely the wait cursor and the abort caption, and then lets the
// input resume.
void DatabaseTab::restoreEnded()
{
    // The leader's session values, then the maps laid out for the restored track.
    if (ResultsOrder.size() >= 2 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        runGuarded(QStringLiteral("RefreshDisplayState"),
                   [] { RefreshDisplayState(LiveCompetitors[ResultsOrder[1].Index]); });
    // The hook is optional; when none is set, the maps are not resized here.
    if (const auto &resize = MapHooks().resizeAllMaps)
        resize();
    m_setup.unsetCursor();
    btnSelectDatabase->setText(RestoreCaption);
    resumeInput();
}

// Does nothing when the main window has no session commands or no resume hook is set.
void DatabaseTab::resumeInput()
{
    if (SessionDataCommands *commands = m_setup.main().sessionDataCommands())
        if (const auto &resume = commands->hooks().resumeInput)
            resume();
}

void DatabaseTab::MergeSessions()
{
    SessionDatabase *database = m_setup.main().sessionDatabase();
    if (!database || !database->isOpen() || m_run.isRunning())
        return;
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Merge Sessions"), DatabaseFilter, {}, {}, QStringLiteral("abs")});
    if (!chosen)
        return;
    // The callback puts the name of each table it is given in the window title, so the user can
    // follow the merge.
    const MergeResult result =
        MergeSessionFile(database->connection(), *chosen, [this](const QString &table) {
            m_setup.setWindowTitle(QStringLiteral("Processing ") + table);
        });
    // Missing tables are reported whether or not the merge succeeded, one message each, before the
    // overall result.
    for (const QString &table : result.missingTables)
        Dialogs::current().showMessage(QStringLiteral("ERROR, could not find table ") + table);
    if (!result.merged) {
        Dialogs::current().showMessage(QStringLiteral("Database not merged: ") + result.error);
        return;
    }
    m_setup.setWindowTitle(QStringLiteral("Database ") + *chosen +
                           QStringLiteral(" merged with current database ") + database->fileName());
    // The open table is read again, because the merge may have added rows that its model has not
    // loaded.
    if (m_selectedTable)
        m_selectedTable->select();
    Dialogs::current().showMessage(QStringLiteral("Database merged."));
}
