#pragma once

#include "storage/ReadOnlyQuery.h"
#include "storage/SqliteValue.h"

#include <map>
#include <memory>
#include <vector>

// A typed query that groups a window's own rows and counts them, kept between refreshes so a refresh folds
// in only the rows whose stamp changed instead of grouping every row again. It keeps queries of the form
//   SELECT <key | COUNT(*) | COUNT(f) | SUM(f) | MIN(f) | MAX(f)> [[AS] name], ... FROM <table> GROUP BY
//   <keys>
// with integer sums only; anything else is run as typed. A change it cannot fold (a sum turning real, the
// least or greatest value of a group edited away) asks for a whole grouping again.
class KeptGrouping
{
public:
    // The grouping the text asks for over the rows' table; none when it is not one this keeps.
    static std::unique_ptr<KeptGrouping> recognise(const QString &sql, const ReadOnlyQuery::OwnRows &rows);
    ~KeptGrouping();

    // Whether a later run of that text on those rows can be folded into this one.
    bool matches(const QString &sql, const ReadOnlyQuery::OwnRows &rows) const;
    // Every row grouped again; false when a value cannot be kept.
    bool build(const ReadOnlyQuery::OwnRows &rows);
    // The rows whose stamp differs from the one folded in at their place taken out and in again; false
    // when the grouping must be built again.
    bool update(const ReadOnlyQuery::OwnRows &rows);
    // One row per group, in the order the database gives them (by key).
    QList<QVariantList> result() const;

    using Value = SqliteValue;
    struct Item;
    struct Group;
    struct KeyLess
    {
        bool operator()(const std::vector<Value> &a, const std::vector<Value> &b) const;
    };

private:
    struct Placed
    {
        quint64 stamp = 0;
        std::map<std::vector<Value>, Group, KeyLess>::iterator group;
        std::vector<Value> arguments; // per item
    };

    KeptGrouping() = default;
    bool add(const ReadOnlyQuery::OwnRows &rows, int row, Placed &placed);
    bool remove(const Placed &placed);

    QString m_sql;
    QString m_tableName;
    QStringList m_fields;
    std::vector<int> m_keyFields;
    std::vector<Item> m_items;
    std::map<std::vector<Value>, Group, KeyLess> m_groups;
    std::vector<Placed> m_placed;
};
