/*
 * Keeps a table of lap rows for the cars in CarList and shows it through m_model. FormShow
 * refreshes the whole card and RefreshTimeCard writes a given list of cars, or all of them for an
 * empty list; both end in writeCars, which makes the table when needed, writes the rows and sets
 * the tow filter. m_written remembers per car what has been written, so it must be forgotten
 * whenever the table is dropped or emptied. Refreshing is set while FormShow works, and the grid
 * stays disabled for that time.
 */
#include "windows/laps/TfrmTimeCard.h"

#include "common/TimeText.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DataGridView.h"

#include <QFile>
#include <QScopeGuard>
#include <QTimer>

TfrmTimeCard::TfrmTimeCard(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::TimeCard))
    , m_main(main)
    , m_model(&m_table)
{
    dataView()->setDataSet(&m_model);
    addCommand(QStringLiteral("Savelayout1"), QStringLiteral("Save layout"), {}, [this] { saveLayout(); });
    addCommand(QStringLiteral("LoadLayout1"), QStringLiteral("Load Layout"), {}, [this] { loadLayout(); });
    addOptionItems();
    addQueryItems();
}

void TfrmTimeCard::UpdateCarList()
{
    QString cars;
    for (const QString &each : std::as_const(CarList))
        cars += each + u',';
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Time Card"), QStringLiteral("Cars to display"), cars);
    // The list itself stays: a car taken out of the text comes back with the next Refresh.
    showTable();
    // Emptied so that only the cars in the answer have rows. An empty answer shows all cars, as
    // RefreshTimeCard takes it.
    m_table.empty();
    forgetWritten();
    RefreshTimeCard(answer);
}

void TfrmTimeCard::AddCar(const QString &car)
{
    QString cars;
    for (const QString &each : std::as_const(CarList))
        cars += each + u',';
    // Each listed car ends with a comma, so cars 7 and 12 plus a new 34 give "7,12,34".
    RefreshTimeCard(cars + car);
    if (!isVisible())
        show();
}

void TfrmTimeCard::dropTable()
{
    // The model lets go of the table before its fields disappear and takes it back afterwards, so
    // the view never reads a table being dropped.
    m_model.setTable(nullptr);
    m_table.drop();
    m_model.setTable(&m_table);
    forgetWritten();
    // The filter went with the table. If the flag stayed on, applyTowFilter would take the new
    // table for filtered already.
    m_towFiltered = false;
}

void TfrmTimeCard::UpdateMenuItem()
{
    // Saved before the table goes, because makeTable loads this layout again for the new one.
    saveLayout();
    dropTable();
    // Queued rather than waited for: the display pass skips the card while it is Refreshing.
    QTimer::singleShot(0, this, [this] {
        FormShow(Show::Refresh);
        m_main.neighbours().configurationEditor->tabF6Show();
    });
}

void TfrmTimeCard::windowHidden()
{
    LapWindow::windowHidden();
    dropTable();
    // The next AddCar then starts from an empty list instead of bringing back the cars of the last
    // showing.
    CarList.clear();
    CardCars.clear();
}

TfrmTimeCard::~TfrmTimeCard() = default;

// Only a rebuild writes laps here. Any other kind maps to Shown, which makes sure of the table and
// stops.
void TfrmTimeCard::refreshLaps(Refresh kind)
{
    FormShow(kind == Refresh::Rebuild ? Show::Refresh : Show::Shown);
}

void TfrmTimeCard::displayChanged(DisplayChanges changes)
{
    LapWindow::displayChanged(changes);
    if (!(changes & DisplayChange::LapEdits))
        return;
    // Forgotten even when no refresh follows now, so that the next pass writes the edited laps
    // again.
    forgetWritten();
    if (Options.liveUpdate && !Refreshing && isShownToUser())
        FormShow(Show::Refresh);
}

void TfrmTimeCard::sessionCleared()
{
    // No refresh deletes a row: the last session's go with the table, which the rebuild that follows makes
    // for the session read and writes its laps of the cars the card shows.
    dropTable();
    LapWindow::sessionCleared();
}

QString TfrmTimeCard::sessionLabel()
{
    const TSessionInfo &session = LiveSessionInfo;
    return u'[' + session.EventName + u'-' + session.TrackName + u' ' + session.RunName +
           QStringLiteral(" at ") + SecondsToTimeText(session.ElapsedSeconds, true, 3) + u']';
}

// Tells whether the view follows the end or stays on a row. With 50 rows, view index 39 gives 40 >
// 40, which is false, so that row is kept; index 40 gives 41 > 40 and follows the end. The row is
// kept as a table row, since its place in the view shifts when laps are added.
TfrmTimeCard::GridPlace TfrmTimeCard::gridPlace() const
{
    const int current = dataView()->currentIndex().row();
    if (m_showsQuery || current < 0 || current + 1 > m_model.rowCount() - 10)
        return {};
    return {false, m_model.tableRow(current)};
}

void TfrmTimeCard::restoreGridPlace(const GridPlace &place)
{
    QAbstractItemModel *shown = dataView()->model();
    if (m_showsQuery || !shown || shown->rowCount() == 0)
        return;
    const int column = std::max(dataView()->currentIndex().column(), 0);
    // Table positions count from 1 and view rows from 0. A row that ends up negative leaves the
    // current cell alone.
    const int row = place.followEnd ? shown->rowCount() - 1 : m_table.position(place.row) - 1;
    if (row >= 0)
        dataView()->setCurrentIndex(shown->index(row, column));
}

// Returns at once when the table has fields; otherwise the result says whether making it
// succeeded, and writeCars writes nothing if it did not.
bool TfrmTimeCard::makeTable()
{
    if (m_table.fieldCount() > 0)
        return true;
    return runGuarded(key() + QStringLiteral(".MakeTable"), [this] {
        m_table.setName(TimeCardTableName(Tag));
        MakeTimeCardTable(m_table, Track);
        forgetWritten();
        m_towFiltered = false;
        m_model.setTable(&m_table);
        applySort();
        ResetColumns();
        // Without a saved layout the default columns just set stay. The return leaves only the
        // guarded function.
        if (!QFile::exists(columnFile()))
            return;
        loadLayout();
        // The table's fields depend on the track, so a saved layout may name a column this table
        // lacks. A single such column brings back the whole default set.
        for (const DataGridColumn &column : dataView()->columns()) {
            if (m_table.fieldIndex(column.field) < 0) {
                ResetColumns();
                break;
            }
        }
    });
}

void TfrmTimeCard::FormShow(Show reason)
{
    // A docked card on a tab nobody sees, or in a hidden site, does no work.
    if (isDocked() && !isShownToUser())
        return;
    if (Tag < 0)
        return;
    Refreshing = true;
    takePaint();
    // Runs on each way out, including the early return below, so the card cannot stay marked as
    // refreshing or disabled.
    const auto done = qScopeGuard([this] {
        titleSections();
        Refreshing = false;
        dataView()->setEnabled(true);
    });
    makeTable();
    dataView()->setEnabled(false);
    if (reason == Show::Shown || m_table.fieldCount() == 0)
        return;
    const TimeCardPass pass = reason == Show::LiveUpdate ? TimeCardPass::NewLaps : TimeCardPass::Everything;
    // Taken before any row is written, while the current cell is still where the user left it.
    const GridPlace place = gridPlace();
    if (CarList.isEmpty())
        Options.showAll = true;
    if (Options.showAll) {
        RefreshTimeCard({}, pass);
    } else {
        // The title starts over here, writeCars appends each car to it, and the session label
        // closes it.
        if (!isDocked())
            setWindowTitle(QStringLiteral("Time Card for: "));
        // Walks a copy, because writeCars may append to CarList.
        for (const QString &car : QStringList(CarList))
            runGuarded(key() + QStringLiteral(".RefreshTimeCard"), [&] { writeCars(car, pass); });
        m_model.refresh();
        if (!isDocked())
            setWindowTitle(windowTitle() + sessionLabel());
    }
    restoreGridPlace(place);
    // The query shown instead of the table reads the rows anew.
    if (m_showsQuery)
        runQuery(true);
}

void TfrmTimeCard::RefreshTimeCard(const QString &cars, TimeCardPass pass)
{
    if (Tag < 0)
        return;
    const auto done = qScopeGuard([this] {
        takePaint();
        m_model.refresh();
        // Within FormShow the grid stays disabled, and that method's own guard enables it at the
        // end.
        dataView()->setEnabled(!Refreshing);
    });
    if (!cars.isEmpty()) {
        writeCars(cars, pass);
        return;
    }
    Options.showAll = true;
    const GridPlace place = gridPlace();
    QStringList numbers;
    // Cars without a number, or with one starting with P, are left out. The numbers are collected
    // first, so the writing below does not walk the live list.
    for (const TCompetitorInfo &car : LiveCompetitors)
        if (!car.Number.isEmpty() && !car.Number.startsWith(u'P'))
            numbers.append(car.Number);
    for (const QString &number : numbers)
        runGuarded(key() + QStringLiteral(".RefreshTimeCard"), [&] { writeCars(number, pass); });
    m_model.refresh();
    restoreGridPlace(place);
    if (!isDocked())
        setWindowTitle(QStringLiteral("Time Card for all cars ") + sessionLabel());
    // The display pass reaches an all-cars card here; a refresh of the card re-runs the query itself.
    if (m_showsQuery && !Refreshing)
        runQuery(true);
}

// Writes the rows of each car named in the text, adding new ones to CarList. Each car is guarded
// on its own, so trouble with one does not keep the others from being written.
void TfrmTimeCard::writeCars(const QString &cars, TimeCardPass pass)
{
    if (!makeTable())
        return;
    // An emptied table holds nothing of what the card wrote before.
    if (m_table.rowCount() == 0)
        forgetWritten();
    const TimeCardFields fields(m_table, Track);
    DbConnection *database = m_main.sessionDatabase() && m_main.sessionDatabase()->isOpen()
                                 ? &m_main.sessionDatabase()->connection()
                                 : nullptr;
    int compared = -1;
    for (const QString &car : SplitCarText(cars)) {
        if (!CarList.contains(car, Qt::CaseInsensitive))
            CarList.append(car);
        // The spaces around the number keep car 1 from being found in a title that only holds " 12
        // ".
        if (!Options.showAll && !isDocked() && !windowTitle().contains(u' ' + car + u' '))
            setWindowTitle(windowTitle() + u' ' + car + u' ');
        runGuarded(key() + QStringLiteral(".RefreshTimeCard"), [&] {
            TimeCardProgress &progress = m_written[car];
            TimeCardWrite written;
            // With includeInvalid on, the rows come from the database alone, so a car gets none
            // while no database is open.
            if (!Options.includeInvalid)
                written = WriteModelRows(m_table, fields, car, Options, pass, progress);
            else if (database)
                written = WriteDatabaseRows(m_table, fields, *database, car, Options, pass, progress);
            PushToPassSeen |= written.pushToPassSeen;
            TyreTypeSeen |= written.tyreTypeSeen;
            if (written.competitor >= 0)
                compared = written.competitor;
        });
    }
    applyTowFilter();
    // The summary needs exactly one car on the card and a live competitor found for it; compared
    // stays -1 when none was.
    if (CarList.size() == 1 && Options.includeSessionSummary && LiveCompetitors.isValidIndex(compared))
        runGuarded(key() + QStringLiteral(".SessionSummary"),
                   [&] { WriteSummaryRows(m_table, fields, LiveCompetitors[compared]); });
}

void TfrmTimeCard::applyTowFilter()
{
    // A refresh ends the comparison's range; the tow filter is set again when it is on.
    if (m_compareFiltered) {
        m_table.setFilter({});
        m_compareFiltered = false;
        // Cleared as well, so that the next step sets the tow filter again instead of believing it
        // is still there.
        m_towFiltered = false;
    }
    // Set once, not at every refresh: setting a filter looks at every row.
    if (Options.excludeTowLaps && !m_towFiltered) {
        m_table.setFilter(TowLapFilter(m_table));
        m_towFiltered = true;
    } else if (!Options.excludeTowLaps && m_table.isFiltered()) {
        m_table.setFilter({});
        m_towFiltered = false;
    }
}
