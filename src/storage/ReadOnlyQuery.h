#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DbConnection;
class KeptGrouping;
struct sqlite3;

// A query the user typed, run on the session database's connection and shown as rows held in memory (no
// cursor stays open while the decoder writes). Running the user's text is the purpose; changing the
// database is not: the statement is prepared and stepped under an authorizer that allows reading only and
// with query_only on, and a text holding more than one statement is refused. A runaway statement is stopped
// after a few seconds, and at most a capped number of rows is kept. A failed run keeps the rows shown before.
// A grouped count over stamped own rows that the database answered as KeptGrouping does is kept, and the
// next run of the same text folds in only the rows that came or changed.
class ReadOnlyQuery : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int DefaultRowCap = 100000;
    static constexpr int DefaultTimeoutMs = 5000;

    // Rows the query may read under a table name of its own (a window's in-memory table): written into a
    // TEMP table of that name before the statement runs and dropped after it, when the text names it.
    struct OwnRows
    {
        QString tableName;
        QStringList fields;
        int rowCount = 0;
        std::function<QVariant(int row, int field)> value;
        // When given, the copy outlives the run, out of the queries' sight under a name of its own, and the
        // next run on the same connection, table and fields writes only the rows whose stamp differs from the
        // one copied at their place. A row's stamp changes whenever its values do and no two rows share one.
        std::function<quint64(int row)> stamp;
    };

    explicit ReadOnlyQuery(QObject *parent = nullptr);
    ~ReadOnlyQuery() override;

    // False with the reason in error() when the text is refused, does not prepare, fails or is stopped; the
    // rows then stay as they were.
    bool run(DbConnection &connection, const QString &sql,
             const std::optional<OwnRows> &ownRows = std::nullopt);
    QString error() const { return m_error; }
    // The last run stopped at the row cap.
    bool capped() const { return m_capped; }
    int rowCap() const { return m_rowCap; }
    void setLimits(int rowCap, int timeoutMs);
    // Drops the copy a stamped run kept, when it is on this connection, and the kept grouping.
    void releaseOwnRows(DbConnection &connection);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A stamped copy kept between runs: where it is and the stamp of the row copied at each place.
    struct KeptRows
    {
        sqlite3 *handle = nullptr;
        QString tableName;
        QStringList fields;
        std::vector<quint64> stamps;
    };

private:
    void show(QStringList columns, QList<QVariantList> rows, bool capped);

    std::optional<KeptRows> m_kept;
    std::unique_ptr<KeptGrouping> m_grouping;
    const QString m_keptName;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QString m_error;
    bool m_capped = false;
    int m_rowCap = DefaultRowCap;
    int m_timeoutMs = DefaultTimeoutMs;
};
