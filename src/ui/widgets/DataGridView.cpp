/*
 * Shows a data set as a table whose columns come from a column set, through an inner model that
 * the view owns. The model looks up the field of each column at a reset and passes the data set's
 * signals on as its own. Painting goes from the delegate to cellStyle, which takes the text from
 * the model and then lets the styler change the look. After a reset followColumns puts the set's
 * widths on the header, and a later resize of a section writes its width back to the set.
 */
#include "ui/widgets/DataGridView.h"

#include "ui/grid/DataGridExport.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/CellPainter.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// The records of the data set through the column set: one column per column of the set, in its order.
class DataGridView::Records : public QAbstractTableModel
{
public:
    explicit Records(QObject *parent)
        : QAbstractTableModel(parent)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The model is a flat table, so a valid parent has no rows. A data set that is null or
        // already destroyed counts as empty, because m_dataSet is a QPointer.
        return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
            section >= m_columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        return m_columns[section].title;
    }

    QVariant value(int record, int column) const
    {
        // A column outside the set or without a field gives -1 here, which ends in an empty value
        // rather than a read of some other field.
        const int field = column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
        if (!m_dataSet || field < 0 || record < 0 || record >= m_dataSet->rowCount())
            return {};
        return m_dataSet->data(m_dataSet->index(record, field));
    }
    QString text(int record, int column) const
    {
        if (column < 0 || column >= m_columns.size())
            return {};
        return DataGridCellText(value(record, column), m_columns[column].title, record + 1, m_floatsAsTime,
                                m_decimals);
    }

    void setDataSet(QAbstractItemModel *dataSet)
    {
        // Without this the model would go on answering the old data set's signals and could begin
        // inserts that do not fit the new one.
        if (m_dataSet)
            disconnect(m_dataSet, nullptr, this, nullptr);
        m_dataSet = dataSet;
        if (dataSet) {
            const auto follow = [this] { reset(); };
            connect(dataSet, &QAbstractItemModel::modelReset, this, follow);
            connect(dataSet, &QAbstractItemModel::layoutChanged, this, follow);
            // Records come and go without a reset, so a query fetching more keeps the view where it is.
            connect(dataSet, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
            // Row counts are read straight from the data set, so the begin and end calls must
            // bracket its change: begun before it, ended after it.
            connect(dataSet, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
            connect(dataSet, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
            connect(dataSet, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
            connect(dataSet, &QAbstractItemModel::columnsInserted, this, follow);
            connect(dataSet, &QAbstractItemModel::columnsRemoved, this, follow);
            connect(dataSet, &QAbstractItemModel::headerDataChanged, this, follow);
            connect(dataSet, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                        // The changed fields are not mapped to columns of the set; the whole width
                        // of the changed rows is reported instead. Without columns there is no
                        // valid index to report.
                        if (!m_columns.isEmpty())
                            Q_EMIT dataChanged(index(topLeft.row(), 0),
                                               index(bottomRight.row(), int(m_columns.size()) - 1));
                    });
        }
        reset();
    }
    QAbstractItemModel *dataSet() const { return m_dataSet; }

    void setColumns(const DataGridColumns &columns)
    {
        // From here on a reset keeps this set instead of making a default one, also when the data
        // set is replaced.
        m_ownColumns = true;
        m_columns = columns;
        reset();
    }
    DataGridColumns &columns() { return m_columns; }

    void setTimeFormat(bool floatsAsTime, int decimals)
    {
        m_floatsAsTime = floatsAsTime;
        m_decimals = decimals;
        // Texts change but rows and columns do not, so no reset is needed and the selection stays.
        // An empty table has no corner index to name.
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    bool floatsAsTime() const { return m_floatsAsTime; }
    int decimals() const { return m_decimals; }

private:
    // The fields can move or change with any reset of the data set: they are looked up again.
    void reset()
    {
        beginResetModel();
        // Without a set of its own the model makes the default one again at each reset, which
        // replaces the widths written back to it.
        if (!m_ownColumns)
            m_columns = m_dataSet ? DefaultDataGridColumns(*m_dataSet) : DataGridColumns();
        m_fields.clear();
        for (const DataGridColumn &column : std::as_const(m_columns))
            m_fields.append(m_dataSet ? DataSetFieldColumn(*m_dataSet, column.field) : -1);
        endResetModel();
    }

    QPointer<QAbstractItemModel> m_dataSet;
    DataGridColumns m_columns;
    // The data set's column for each entry of m_columns, at the same place; -1 without a data set.
    QList<int> m_fields;
    bool m_ownColumns = false;
    bool m_floatsAsTime = false;
    int m_decimals = 3;
};

namespace {

class DataCellDelegate : public QStyledItemDelegate
{
public:
    explicit DataCellDelegate(DataGridView &view)
        : QStyledItemDelegate(&view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintStyledCell(*painter, option.rect, option.font, m_view.cellStyle(index.row(), index.column()));
    }

private:
    DataGridView &m_view;
};

} // namespace

DataGridView::DataGridView(QWidget *parent)
    : QTableView(parent)
    , m_records(new Records(this))
{
    setModel(m_records);
    setItemDelegate(new DataCellDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGridView::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Widths set by followColumns are not the user's, and hiding a section reports a width of
        // 0; neither may overwrite the set's width.
        if (!m_following && column < m_records->columns().size() && width > 0)
            m_records->columns()[column].width = width;
    });
    // Connected after setModel, so the header has rebuilt its sections for the reset before
    // followColumns sizes them.
    connect(m_records, &QAbstractItemModel::modelReset, this, &DataGridView::followColumns);
}

DataGridView::~DataGridView() = default;

void DataGridView::setDataSet(QAbstractItemModel *dataSet)
{
    m_records->setDataSet(dataSet);
}

QAbstractItemModel *DataGridView::dataSet() const
{
    return m_records->dataSet();
}

void DataGridView::setColumns(const DataGridColumns &columns)
{
    m_records->setColumns(columns);
}

const DataGridColumns &DataGridView::columns() const
{
    return m_records->columns();
}

void DataGridView::setTimeFormat(bool floatsAsTime, int decimals)
{
    m_records->setTimeFormat(floatsAsTime, decimals);
}

bool DataGridView::floatsAsTime() const
{
    return m_records->floatsAsTime();
}

int DataGridView::decimals() const
{
    return m_records->decimals();
}

void DataGridView::setStyler(DataCellStyler styler)
{
    m_styler = std::move(styler);
    viewport()->update();
}

CellStyle DataGridView::cellStyle(int record, int column) const
{
    CellStyle style;
    style.text = m_records->text(record, column);
    style.alignment =
        (isNumber(m_records->value(record, column)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (m_styler && dataSet())
        m_styler(*dataSet(), record, column, style);
    return style;
}

void DataGridView::fillGrid(GridModel &grid) const
{
    if (dataSet())
        FillGridFromDataSet(grid, *dataSet(), columns(), floatsAsTime(), decimals());
    else
        grid.setRowCount(0);
}

CellStyler DataGridView::gridStyler() const
{
    return [view = QPointer<const DataGridView>(this)](const GridModel &grid, int column, int row) {
        // Row 0 of the string grid holds the titles, so grid row 5 is record 4. Once the view is
        // gone the cells fall back to the plain title look.
        if (row == 0 || !view)
            return PlainTitleStyle(grid.cell(column, row));
        CellStyle style = view->cellStyle(row - 1, column);
        // The grid's own text wins over the view's, as the data set may have changed since the
        // grid was filled.
        style.text = grid.cell(column, row);
        return style;
    };
}

void DataGridView::followColumns()
{
    // Setting widths and hiding sections fires sectionResized at once; the flag keeps that handler
    // from writing to the set while this loop reads it.
    m_following = true;
    const DataGridColumns &shown = m_records->columns();
    for (int column = 0; column < shown.size(); ++column) {
        setColumnHidden(column, shown[column].isHidden());
        if (!shown[column].isHidden())
            setColumnWidth(column, shown[column].width);
    }
    m_following = false;
}
