/*
 * Runs the shared life of a strategy report: its table, sort order, columns and cell look. A
 * refresh first lets the window update the shown table in place and otherwise has it build a fresh
 * one, which is sorted before the grid sees it. The derived window supplies the rows, widths and
 * cell styles through virtual methods; this class decides when they are called. Grid rows and
 * table rows are numbered differently, because the grid follows sort and filter, so every row
 * taken from the grid is first translated by the model.
 */
#include "windows/strategy/StrategyReportWindow.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/DataGridView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>

StrategyReportWindow::StrategyReportWindow(TfrmMain &main, const QString &key, const QString &title,
                                           const QString &columnFile, const AnalysisTraits &traits,
                                           const ReportOptions &options)
    : ReportFrame(key, title, traits, options)
    , m_main(main)
    , m_columnFileName(columnFile)
    , m_model(&m_table)
{
    dataView()->setDataSet(&m_model);
    connect(dataView(), &DataGridView::titleClicked, this, [this](int column) {
        const DataGridColumns &columns = dataView()->columns();
        if (column >= 0 && column < columns.size())
            runGuarded(this->key() + QStringLiteral(".SelectIndex"),
                       [&] { SelectIndex(columns[column].field); });
    });
    // The row number is that of the grid and is turned into a table row at once; the handlers work
    // on table rows only.
    connect(dataView(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = m_model.tableRow(index.row());
        const DataGridColumns &columns = dataView()->columns();
        const QString field = index.column() < columns.size() ? columns[index.column()].field : QString();
        if (row >= 0)
            runGuarded(this->key() + QStringLiteral(".DblClick"), [&] { rowDoubleClicked(row, field); });
    });
    dataView()->setStyler(
        [this](const QAbstractItemModel &dataSet, int record, int column, CellStyle &style) {
            const DataGridColumns &columns = dataView()->columns();
            const int row = m_model.tableRow(record);
            // The columns can name fields the table lacks, for example while a rebuilt table is
            // shown but its columns are not reset yet, or after a layout file was read. Such cells
            // keep the style they came with.
            if (&dataSet != &m_model || row < 0 || column >= columns.size() ||
                m_table.fieldIndex(columns[column].field) < 0)
                return;
            // A cell that cannot be painted keeps the plain look.
            try {
                // The grid counts records from 0, the styling from 1.
                style = cellStyle(row, record + 1, columns[column].field);
            } catch (const std::exception &) {
            }
        });
    QAction *hide = addCommand(QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), {},
                               [this] { HideColumn(m_activeColumn); });
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            requestRefresh();
    });
    // Nothing has been right-clicked yet; contextMenuEvent enables the item when the click is over
    // a title.
    hide->setEnabled(false);
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {},
               [this] { ResetColumns(); });
    addCommand(QStringLiteral("Savelayout1"), QStringLiteral("Save layout"), {}, [this] { Savelayout(); });
    addCommand(QStringLiteral("mnuLoadLayout"), QStringLiteral("Load Layout"), {}, [this] { LoadLayout(); });
}

StrategyReportWindow::~StrategyReportWindow()
{
    // The grid reads the model, a member: it goes first.
    dataView()->setDataSet(nullptr);
}

void StrategyReportWindow::rowDoubleClicked(int row, const QString &)
{
    const int car = m_table.fieldIndex(u"Car");
    if (car >= 0 && !m_table.isNull(row, car))
        m_main.neighbours().timeCards->ShowTimeCard(m_table.text(row, car).trimmed());
}

// The pointer leads into LiveCompetitors: use it at once and do not keep it across a change of
// that list.
const TCompetitorInfo *StrategyReportWindow::rowCompetitor(int row) const
{
    const int car = m_table.fieldIndex(u"Car");
    if (car < 0 || m_table.isNull(row, car))
        return nullptr;
    const qint32 index = FindCompetitor(m_table.text(row, car).trimmed());
    return LiveCompetitors.isValidIndex(index) ? &LiveCompetitors[index] : nullptr;
}

QString StrategyReportWindow::columnFile() const
{
    return DataFolder + m_columnFileName;
}

bool StrategyReportWindow::rebuild()
{
    // Built aside, so that a window that makes no table leaves the shown one untouched.
    ResultTable fresh(m_table.name());
    if (!buildTable(fresh))
        return false;
    ++m_buildCount;
    const bool sameFields = sameFieldNames(fresh.fields(), m_table.fields());
    // The model lets go of the table while it is replaced and sorted, and gets it back complete.
    // Otherwise the grid could read rows of the old table during the move.
    m_model.setTable(nullptr);
    m_table = std::move(fresh);
    applySort();
    m_model.setTable(&m_table);
    // With the same fields the user's columns and widths stay. With new ones the defaults are set
    // first, so columnsMade can lay a saved layout over them.
    if (!sameFields) {
        ResetColumns();
        columnsMade();
    }
    return true;
}

void StrategyReportWindow::refresh()
{
    if (isDocked() && !isShownToUser()) {
        // Its tab coming up builds the table.
        requestRefresh();
        return;
    }
    if (LiveCompetitors.isEmpty())
        return;
    // A table without fields was never built and goes straight to rebuild. An update that returns
    // false may already have written rows; that does no harm, as rebuild replaces the whole table.
    if (m_table.fieldCount() > 0 && updateTable(m_table))
        m_model.refresh();
    else if (!rebuild())
        return;
    ++m_refreshCount;
    const DataGridColumns &columns = dataView()->columns();
    // Catches columns that survived a rebuild or came from a layout file but name a field this
    // table does not have: one such column resets them all.
    if (std::any_of(columns.cbegin(), columns.cend(),
                    [this](const DataGridColumn &c) { return m_table.fieldIndex(c.field) < 0; }))
        ResetColumns();
    titleSections();
    afterRefresh();
}

void StrategyReportWindow::displayChanged(DisplayChanges changes)
{
    // Done before the frame handles the notice, so a refresh it may start no longer finds anything
    // kept from the old laps.
    if (changes & (DisplayChange::LapEdits | DisplayChange::SessionCleared))
        forgetLaps();
    ReportFrame::displayChanged(changes);
}

void StrategyReportWindow::sessionCleared()
{
    // No refresh writes the table while the session has no cars: the rows go here, the columns stay. A
    // session read in its place (a restore, a load) is shown at once.
    m_table.empty();
    m_model.refresh();
    requestRefresh();
}

bool StrategyReportWindow::updateTable(ResultTable &)
{
    return false;
}

bool StrategyReportWindow::sameFieldNames(const QList<ResultTable::Field> &one,
                                          const QList<ResultTable::Field> &other)
{
    // The form with both ends also compares the lengths, so a list that is only the beginning of
    // the other is not the same. Field types are not compared.
    return std::equal(
        one.cbegin(), one.cend(), other.cbegin(), other.cend(),
        [](const ResultTable::Field &a, const ResultTable::Field &b) { return a.name == b.name; });
}

// Puts the remembered sort on the table. A rebuilt table has none of the indexes made for clicks
// on the old one, so the index is found or created each time; a sort field the table lacks leaves
// the table's own order.
void StrategyReportWindow::applySort()
{
    if (m_sort.field.isEmpty() || m_table.fieldIndex(m_sort.fieldName()) < 0)
        return;
    QString index = FindOrCreateSortIndex(m_sort.field, m_sort.previous, m_table);
    if (index.isEmpty()) {
        // The two keys could not be indexed (the second field is gone): the clicked field alone.
        index = m_sort.field;
        m_table.addIndex(index, {{m_table.fieldIndex(m_sort.fieldName()), m_sort.descending(), true}});
    }
    m_table.setCurrentIndex(index);
}

void StrategyReportWindow::SelectIndex(const QString &field)
{
    if (field.isEmpty() || m_table.fieldIndex(field) < 0)
        return;
    // The user stays on the row that was current, wherever the new order puts it.
    const QModelIndex current = dataView()->currentIndex();
    const int row = current.isValid() ? m_model.tableRow(current.row()) : -1;
    // Takes the name from the table rather than from the caller, so the sort state holds the
    // table's own spelling.
    m_sort.sortBy(m_table.fields()[m_table.fieldIndex(field)].name);
    applySort();
    m_model.refresh();
    // Table positions count from 1 and grid rows from 0. A row without a position leaves the
    // selection where it is.
    if (row >= 0 && m_table.position(row) > 0)
        dataView()->setCurrentIndex(dataView()->model()->index(m_table.position(row) - 1, current.column()));
}

// Calls columnWidth, which is pure virtual here, so it must not be reached from this class's
// constructor or destructor.
void StrategyReportWindow::ResetColumns()
{
    DataGridColumns columns = DefaultDataGridColumns(m_model);
    const FontTextMetrics metrics(dataView()->font());
    for (DataGridColumn &column : columns)
        column.width = columnWidth(column.field, metrics);
    dataView()->setColumns(columns);
    titleSections();
}

void StrategyReportWindow::HideColumn(int column)
{
    DataGridColumns columns = dataView()->columns();
    if (column < 0 || column >= columns.size())
        return;
    // The column stays in the set with no width; ResetColumns gives it its default width again.
    columns[column].width = 0;
    dataView()->setColumns(columns);
}

void StrategyReportWindow::Savelayout()
{
    saveToMainSettings();
    QString error;
    // A file that cannot be written ends up in the log only; the window's section has been saved
    // by then.
    if (!SaveDataGridColumns(dataView()->columns(), columnFile(), &error))
        LogFile().writeError(key() + QStringLiteral(".Savelayout"),
                             columnFile() + QStringLiteral(": ") + error);
}

void StrategyReportWindow::LoadLayout()
{
    if (const std::optional<DataGridColumns> columns = ReadDataGridColumns(columnFile()))
        dataView()->setColumns(*columns);
    // Looks at the grid's columns, not the file's: when the file cannot be read the present
    // columns stay, and they too are reset when there are fewer than 6.
    if (dataView()->columns().size() < 6) {
        ResetColumns();
        return;
    }
    saveToMainSettings();
    // Columns naming fields the table lacks are reset by this refresh.
    refreshNow();
}

void StrategyReportWindow::applyReportFont(const QFont &font)
{
    ReportFrame::applyReportFont(font);
    dataView()->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 2);
}

void StrategyReportWindow::titleSections()
{
    // Runs after each refresh and each column reset, since default columns come without the
    // aliases.
    if (!UseAlternateSectionNames)
        return;
    DataGridColumns columns = dataView()->columns();
    bool renamed = false;
    for (DataGridColumn &column : columns) {
        const int section = FindNamedSection(Track, column.field);
        if (section >= 0 && !Track.SectionList[section].Alias.isEmpty() &&
            column.title != Track.SectionList[section].Alias) {
            column.title = Track.SectionList[section].Alias;
            renamed = true;
        }
    }
    // Set only when a title really changed, so an ordinary refresh does not replace the grid's
    // columns.
    if (renamed)
        dataView()->setColumns(columns);
}

void StrategyReportWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // "Hide Column" acts on the column whose title was right-clicked.
    m_activeColumn = -1;
    QHeaderView *titles = dataView()->horizontalHeader();
    const QPoint atTitles = titles->mapFromGlobal(event->globalPos());
    // The position is converted to the title row's own coordinates. Right of the last title
    // logicalIndexAt gives -1, which keeps "Hide Column" disabled just as a click on the rows
    // does.
    if (titles->rect().contains(atTitles))
        m_activeColumn = titles->logicalIndexAt(atTitles);
    if (QAction *hide = item(QStringLiteral("mnuHideColumn")))
        hide->setEnabled(m_activeColumn >= 0);
    // Handed on last, after the clicked column and the state of "Hide Column" are settled.
    ReportFrame::contextMenuEvent(event);
}
