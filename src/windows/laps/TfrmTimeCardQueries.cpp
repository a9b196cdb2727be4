/*
 * Lets the card show the result of an SQL query in place of its own table, and limits the table to
 * the laps of two cars around one moment. The filter commands put a query into QueryText and hand
 * it to setCustomQuery, which lets the user edit it and then calls runQuery or, for a cleared
 * text, showTable. Those two switch the grid between m_sortedQuery and m_model, and m_showsQuery
 * has to match the model the grid holds. Compare2Laps works on the table itself: it rewrites it
 * for two cars and then sets a filter.
 */
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/MenuChecks.h"
#include "windows/laps/ShowTimeCard.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>

namespace {

const QString CompareCaption = QStringLiteral("Compare 2 Cars");

} // namespace

void TfrmTimeCard::addQueryItems()
{
    QAction *custom = addCommand(QStringLiteral("mnuCustomQuery"), QStringLiteral("Custom Query"), {},
                                 [this] { setCustomQuery(); });
    custom->setCheckable(true);
    // The mark tells whether query rows are on screen, which runQuery and showTable decide. A
    // restored mark would claim a query that has not run.
    MarkCheckNotSaved(custom);
    addCommand(QStringLiteral("mnuTopLapsFilter"), QStringLiteral("Top Laps Filter"), {},
               [this] { TopLapsFilter(); });
    addCommand(QStringLiteral("mnuP2PLaps"), QStringLiteral("P2P Laps"), {},
               [this] { runFilter(TimeCardFilter::PushToPassLaps); });
    addCommand(QStringLiteral("mnuNonP2PLaps"), QStringLiteral("Non-P2P Laps"), {},
               [this] { runFilter(TimeCardFilter::NonPushToPassLaps); });
    addCommand(QStringLiteral("mnuGreenLaps"), QStringLiteral("Green Laps"), {},
               [this] { runFilter(TimeCardFilter::GreenLaps); });
    addCommand(QStringLiteral("mnuNonGreenLaps"), QStringLiteral("Non-Green Laps"), {},
               [this] { runFilter(TimeCardFilter::NonGreenLaps); });
    // The proxy is bound once. Later runs refill m_query beneath it, and setDataSet decides
    // whether the grid shows it.
    m_sortedQuery.setSourceModel(&m_query);
}

void TfrmTimeCard::setCustomQuery()
{
    const QString table = TimeCardTableName(Tag);
    if (QueryText.isEmpty())
        QueryText = QStringLiteral("SELECT * FROM ") + table;
    QueryText = Dialogs::current().inputBox(
        QStringLiteral("Custom Query (") + table + u')',
        QStringLiteral("Enter Query String, clear to disable Custom Query"), QueryText);
    // Blanks alone count as cleared. The text goes back to the plain select, so the next call
    // offers a complete query to edit.
    if (QueryText.trimmed().isEmpty()) {
        QueryText = QStringLiteral("SELECT * FROM ") + table;
        showTable();
        return;
    }
    runQuery(false);
}

// The filter is not run directly: the user can still change or clear its query in the input box,
// so QueryText may end up different from what the filter produced.
void TfrmTimeCard::runFilter(TimeCardFilter filter)
{
    QueryText = TimeCardFilterQuery(filter, TimeCardTableName(Tag));
    setCustomQuery();
}

void TfrmTimeCard::TopLapsFilter()
{
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Top Laps Filter"), QStringLiteral("Enter Number of Fast Laps to Include"), {});
    // The parsed number goes into the query, never the typed text.
    const std::optional<int> laps = ReadTopLapsAnswer(answer);
    // Returning here keeps the previous QueryText and the rows on screen.
    if (!laps) {
        Dialogs::current().showMessage(QStringLiteral("Invalid Number of Laps ") + answer +
                                       QStringLiteral(". Please try again."));
        return;
    }
    QueryText = TimeCardFilterQuery(TimeCardFilter::TopLaps, TimeCardTableName(Tag), *laps);
    setCustomQuery();
}

// Describes the card's rows to m_query through callbacks. The lambdas hold this and read m_table
// when called, so they follow its filter and index of that moment and the card has to outlive
// their use. rowCount is fixed here, so the view must not shrink while they are used.
ReadOnlyQuery::OwnRows TfrmTimeCard::ownRows() const
{
    ReadOnlyQuery::OwnRows rows;
    rows.tableName = TimeCardTableName(Tag);
    // The names go in table order, because the value callback passes its field number straight to
    // m_table.
    for (const ResultTable::Field &field : m_table.fields())
        rows.fields << field.name;
    // What the card shows: its filter applies.
    rows.rowCount = m_table.viewCount();
    // Rows are asked for from 0 while viewRow counts from 1: with 5 rows, row 0 becomes viewRow(1)
    // and row 4 becomes viewRow(5).
    rows.value = [this](int row, int field) { return m_table.value(m_table.viewRow(row + 1), field); };
    // A refresh then writes only the rows that came or changed since the last one.
    rows.stamp = [this](int row) { return m_table.rowStamp(m_table.viewRow(row + 1)); };
    return rows;
}

// Runs the query before touching the grid, so an error can return early. The table's rows are
// described anew at each call, which is how a repeated run picks up laps written since.
bool TfrmTimeCard::runQuery(bool quiet)
{
    SessionDatabase *database = m_main.sessionDatabase();
    QString error;
    if (!database || !database->isOpen())
        error = QStringLiteral("The session database is not open.");
    else if (!m_query.run(database->connection(), QueryText, ownRows()))
        error = m_query.error();
    QAction *custom = item(QStringLiteral("mnuCustomQuery"));
    if (!error.isEmpty()) {
        if (quiet)
            LogFile().writeLine(key() + QStringLiteral(" custom query: ") + error);
        else
            Dialogs::current().showMessage(error);
        // A click has already flipped the checkable item, so the mark is set back to what the grid
        // really shows.
        custom->setChecked(m_showsQuery);
        return false;
    }
    // Taken before setDataSet, since a change of model can lose the current cell.
    const int current = dataView()->currentIndex().row();
    const bool reshown = m_showsQuery;
    if (!m_showsQuery) {
        dataView()->setDataSet(&m_sortedQuery);
        m_showsQuery = true;
    }
    m_sortedQuery.setSortState(m_sort);
    // A repeated run with the same number of columns keeps the user's widths; going from 12
    // columns to 3 builds the defaults again. The test needs reshown, as m_showsQuery is already
    // true here.
    if (!reshown || dataView()->columns().size() != m_query.columnCount())
        dataView()->setColumns(DefaultDataGridColumns(m_sortedQuery));
    // The row is restored by number, not by lap, and skipped when the result became too short: row
    // 40 is dropped if 30 rows are left. Column -1, from a grid without a current cell, becomes 0,
    // because an index with a negative column is invalid.
    if (current >= 0 && current < m_sortedQuery.rowCount())
        dataView()->setCurrentIndex(
            m_sortedQuery.index(current, std::max(dataView()->currentIndex().column(), 0)));
    custom->setChecked(true);
    if (!isDocked() && m_query.capped())
        setWindowTitle(QStringLiteral("Custom Query: first %1 rows").arg(m_query.rowCap()));
    return true;
}

// May be called while the table is already shown; then it just clears the mark.
void TfrmTimeCard::showTable()
{
    if (m_showsQuery) {
        dataView()->setDataSet(&m_model);
        // Cleared before ResetColumns, which returns at once while the flag is set and would leave
        // the query's columns over the table.
        m_showsQuery = false;
        ResetColumns();
        // The card's rows held for the query are released after the grid has stopped reading it,
        // and only with an open database, whose connection this needs.
        if (SessionDatabase *database = m_main.sessionDatabase(); database && database->isOpen())
            m_query.releaseOwnRows(database->connection());
    }
    item(QStringLiteral("mnuCustomQuery"))->setChecked(false);
}

// The pointer leads into LiveCompetitors and holds only while that list stays put; keep the car's
// number, not the pointer, across a refresh.
const TCompetitorInfo *TfrmTimeCard::comparedCar(const QString &number) const
{
    // Looked up, never added: a mistyped number must not become a competitor of the live session.
    const qint32 index = FindCompetitor(number);
    if (!LiveCompetitors.isValidIndex(index)) {
        Dialogs::current().showMessage(QStringLiteral("Could not find Car ") + number);
        return nullptr;
    }
    const TCompetitorInfo &car = LiveCompetitors[index];
    if (car.LapList.isEmpty()) {
        Dialogs::current().showMessage(QStringLiteral("Car ") + number + QStringLiteral(" has no lap data."));
        return nullptr;
    }
    return &car;
}

void TfrmTimeCard::Compare2Laps()
{
    if (Tag < 0) {
        // The test against this keeps the call from repeating itself without end, should
        // ShowTimeCard return the same card.
        if (TfrmTimeCard *placeholder = ShowTimeCard(m_main, QStringLiteral("X"));
            placeholder && placeholder != this)
            placeholder->Compare2Laps();
        return;
    }
    QString offered;
    // The first two cars are taken before "X" is dropped: 12, 34, 56 offers "12,34,", but X, 12,
    // 34 offers "12,".
    for (const QString &car : std::as_const(CarList).mid(0, 2))
        if (car != u"X")
            offered += car + u',';
    const CompareAnswer answer = ParseCompareAnswer(
        Dialogs::current().inputBox(CompareCaption, QStringLiteral("Car 1[,Car 2[,ElapsedTime]]:"), offered));
    const TCompetitorInfo *first = comparedCar(answer.car1);
    if (!first)
        return;
    const QString car2 =
        answer.car2 ? *answer.car2
                    : Dialogs::current().inputBox(CompareCaption, QStringLiteral("Car 2:"), {}).trimmed();
    const TCompetitorInfo *second = comparedCar(car2);
    if (!second)
        return;
    // Numbers now, before the rows are written: a refresh may move the live list.
    const QString number1 = first->Number;
    const QString number2 = second->Number;

    // Emptying the table and forgetWritten belong together, since the remembered progress would
    // describe rows that are gone. CarList is cleared too, because a refresh adds cars and would
    // keep the earlier ones beside the two compared.
    showTable();
    m_table.empty();
    forgetWritten();
    CarList.clear();
    if (!isDocked())
        setWindowTitle({});
    RefreshTimeCard(answer.car1 + u',' + car2);

    // When the first answer held no moment, it is asked for with the laps of both cars already
    // written. A text that gives no moment ends the comparison and leaves those laps in the card.
    const QString momentText =
        answer.moment ? *answer.moment
                      : Dialogs::current().inputBox(CompareCaption, QStringLiteral("ElapsedTime"), {});
    const std::optional<qint32> moment = CompareMomentTicks(momentText, LiveSessionInfo.TicksPerMs);
    if (!moment) {
        Dialogs::current().showMessage(QStringLiteral("Could not calculate ElapsedTime:") +
                                       momentText.trimmed());
        return;
    }
    // Looked up again by number, because the live list may have changed during the refresh and the
    // dialog.
    const qint32 index1 = FindCompetitor(number1);
    const qint32 index2 = FindCompetitor(number2);
    if (!LiveCompetitors.isValidIndex(index1) || !LiveCompetitors.isValidIndex(index2))
        return;
    // The two cars end their laps at different times, so each gets its own lap end for the same
    // moment.
    const qint64 end1 = LapEndAtOrAfter(LiveCompetitors[index1].LapList, *moment);
    const qint64 end2 = LapEndAtOrAfter(LiveCompetitors[index2].LapList, *moment);
    m_table.setFilter(CompareRangeFilter(m_table, end1, end2, LiveSessionInfo.TicksPerMs));
    // Set after RefreshTimeCard, because a refresh that finds the flag set ends the filter.
    m_compareFiltered = true;
    m_model.refresh();
}

// Finds values by column title, ignoring case. A query that selects Lap but not Car still gets its
// cells styled, with a null value passed for the car.
CellStyle TfrmTimeCard::queryCellStyle(int record, int column, const CellStyle &plain) const
{
    const DataGridColumns &columns = dataView()->columns();
    if (column < 0 || column >= columns.size())
        return plain;
    const auto valueOf = [this, record](const QString &title) {
        for (int at = 0; at < m_sortedQuery.columnCount(); ++at)
            if (m_sortedQuery.headerData(at, Qt::Horizontal).toString().compare(title, Qt::CaseInsensitive) ==
                0)
                return m_sortedQuery.index(record, at).data();
        return QVariant();
    };
    const QVariant value = valueOf(columns[column].field);
    const int typeId = value.typeId();
    // The type is judged from the value, as a query result has no table field to ask: a double
    // counts as Float, a 64-bit integer as LargeInt, and the rest, null included, as Text.
    const ResultTable::FieldType type = typeId == QMetaType::Double     ? ResultTable::Float
                                        : typeId == QMetaType::LongLong ? ResultTable::LargeInt
                                                                        : ResultTable::Text;
    // A cell that cannot be painted is drawn plain.
    try {
        return TimeCardCellStyle(record + 1, columns[column].field, type, value,
                                 valueOf(QStringLiteral("Car")), valueOf(QStringLiteral("Lap")), m_paint);
    } catch (const std::exception &) {
        return plain;
    }
}
