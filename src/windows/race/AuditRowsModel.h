#pragma once

#include "windows/race/TimelineMonitor.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

// One monitor's rows as a data set: the fields of AuditColumn over the timeline's table, raw values for the
// grid, its copies and its styler. A car filter ("Team Car Only") shows only the rows it accepts. The table
// is shared by the monitors of one line, so each model follows it by itself: follow() takes the rows added
// at the end since it last looked, and reads the table whole only when rows moved.
class AuditRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using CarFilter = std::function<bool(const QString &car)>;

    explicit AuditRowsModel(QObject *parent = nullptr);

    void setTable(std::shared_ptr<AuditTable> table);
    const std::shared_ptr<AuditTable> &table() const { return m_table; }
    // Null shows every row.
    void setFilter(CarFilter filter);
    void follow();

    const AuditRow *row(int shownRow) const;
    // The shown row of a table row, or of the nearest shown one before it (the first when none); -1 when
    // nothing is shown.
    int shownRowOf(qsizetype tableRow) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reload();
    bool accepts(const AuditRow &row) const { return !m_filter || m_filter(row.car); }

    std::shared_ptr<AuditTable> m_table;
    CarFilter m_filter;
    std::vector<qsizetype> m_shown; // table rows shown, ascending
    qsizetype m_seen = 0;           // table rows looked at
    quint64 m_generation = 0;
};
