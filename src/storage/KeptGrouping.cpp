/*
 * Answers a simple GROUP BY from memory. A map leads from key values to the running figures of a
 * group, and for every row place the stamp, the group and the values it contributed are
 * remembered. The order of use is recognise, then build, then update and result as often as
 * wanted. When build or update returns false the figures may be half changed, so result must not
 * be read until a build succeeds.
 */
#include "storage/KeptGrouping.h"

#include <QRegularExpression>

struct KeptGrouping::Item
{
    enum Kind { Key, CountAll, Count, Sum, Min, Max } kind = Key;
    int index = -1; // the key's place among the keys; otherwise the field counted
};

struct KeptGrouping::Group
{
    struct Figure
    {
        qint64 count = 0; // values not null
        qint64 sum = 0;
        // The least or greatest value so far, set for Min and Max items and meaningless while
        // count is 0.
        Value best;
    };
    qint64 rows = 0;
    std::vector<Figure> figures; // per item
};

namespace {

using Value = KeptGrouping::Value;

// A plain identifier, or a quoted one in which a doubled quote stands for one. Its groups do not
// capture, so the capture numbers of the patterns it is put into stay as they are.
const QString Name = QStringLiteral(R"((?:[A-Za-z_][A-Za-z0-9_]*|"(?:[^"]|"")+"))");

// Turns "a""b" with its quotes into a"b; a plain name comes back unchanged.
QString unquoted(const QString &name)
{
    return name.startsWith(u'"')
               ? name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""))
               : name;
}

int fieldOf(const QStringList &fields, const QString &name)
{
    const QString bare = unquoted(name);
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant shown(const Value &value)
{
    switch (value.type) {
    case Value::Integer:
        return value.integer;
    case Value::Real:
        return value.real;
    case Value::Text:
        return QString::fromUtf8(value.text);
    case Value::Null:
        break;
    }
    return {};
}

// The database's order: null, then numbers by value, then text byte by byte.
int compare(const Value &a, const Value &b)
{
    const auto rank = [](const Value &v) {
        return v.type == Value::Null ? 0 : v.type == Value::Text ? 2 : 1;
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    switch (rank(a)) {
    case 0:
        return 0;
    case 2:
        return a.text < b.text ? -1 : b.text < a.text ? 1 : 0;
    default:
        // Two integers are compared as integers because a double would round large ones:
        // 9007199254740993 and 9007199254740992 are the same double. Mixed pairs go through
        // double.
        if (a.type == Value::Integer && b.type == Value::Integer)
            return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        const double x = a.type == Value::Integer ? double(a.integer) : a.real;
        const double y = b.type == Value::Integer ? double(b.integer) : b.real;
        return x < y ? -1 : x > y ? 1 : 0;
    }
}

} // namespace

// The first column that differs decides. This orders the map, and so also the rows of result().
bool KeptGrouping::KeyLess::operator()(const std::vector<Value> &a, const std::vector<Value> &b) const
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const int order = compare(a[i], b[i]); order != 0)
            return order < 0;
    return a.size() < b.size();
}

// Defined here because Item and Group are incomplete in the header, and destroying the containers
// needs the whole types.
KeptGrouping::~KeptGrouping() = default;

std::unique_ptr<KeptGrouping> KeptGrouping::recognise(const QString &sql, const ReadOnlyQuery::OwnRows &rows)
{
    // Captures the item list, the table and the key list. Whatever follows GROUP BY lands in the
    // key list, so "Class ORDER BY Class" is looked up as one field name, is not found, and the
    // query is turned down.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*SELECT\s+(.+?)\s+FROM\s+(%1)\s+GROUP\s+BY\s+(.+?)\s*;?\s*$)").arg(Name),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Captures 1 and 2 are a function and its argument, 3 a bare field and 4 an alias. The alias
    // is accepted but not stored, since result() gives values without column names.
    static const QRegularExpression itemForm(
        QStringLiteral(R"(^(?:(COUNT|SUM|MIN|MAX)\s*\(\s*(\*|%1)\s*\)|(%1))(?:\s+(?:AS\s+)?(%1))?$)")
            .arg(Name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(sql);
    if (!match.hasMatch() || unquoted(match.captured(2)).compare(rows.tableName, Qt::CaseInsensitive) != 0)
        return nullptr;
    std::unique_ptr<KeptGrouping> kept(new KeptGrouping);
    // The keys are read before the items, because a bare item must be found among them.
    for (const QString &key : match.captured(3).split(u',')) {
        const int field = fieldOf(rows.fields, key.trimmed());
        if (field < 0)
            return nullptr;
        kept->m_keyFields.push_back(field);
    }
    for (const QString &text : match.captured(1).split(u',')) {
        const QRegularExpressionMatch item = itemForm.match(text.trimmed());
        if (!item.hasMatch())
            return nullptr;
        Item made;
        if (item.capturedLength(3) > 0) {
            // A bare field names one of the keys: any other would show some row's value of its group.
            const int field = fieldOf(rows.fields, item.captured(3));
            const auto key = std::find(kept->m_keyFields.begin(), kept->m_keyFields.end(), field);
            if (field < 0 || key == kept->m_keyFields.end())
                return nullptr;
            made.index = int(key - kept->m_keyFields.begin());
        } else {
            const QString function = item.captured(1).toUpper();
            const bool all = item.captured(2) == u"*";
            if (all && function != u"COUNT")
                return nullptr;
            made.kind = all                    ? Item::CountAll
                        : function == u"COUNT" ? Item::Count
                        : function == u"SUM"   ? Item::Sum
                        : function == u"MIN"   ? Item::Min
                                               : Item::Max;
            made.index = all ? -1 : fieldOf(rows.fields, item.captured(2));
            if (!all && made.index < 0)
                return nullptr;
        }
        kept->m_items.push_back(made);
    }
    kept->m_sql = sql;
    kept->m_tableName = rows.tableName;
    kept->m_fields = rows.fields;
    return kept;
}

// The text must be identical, and the fields too, since keys and items hold field numbers. Without
// stamps update() could not tell which rows changed.
bool KeptGrouping::matches(const QString &sql, const ReadOnlyQuery::OwnRows &rows) const
{
    return rows.stamp && sql == m_sql && rows.tableName == m_tableName && rows.fields == m_fields;
}

bool KeptGrouping::build(const ReadOnlyQuery::OwnRows &rows)
{
    m_groups.clear();
    m_placed.clear();
    // Sized before the loop so that add() can fill each place where it stays. A negative row count
    // is taken as none.
    m_placed.resize(size_t(std::max(rows.rowCount, 0)));
    for (int row = 0; row < rows.rowCount; ++row)
        if (!add(rows, row, m_placed[size_t(row)]))
            return false;
    return true;
}

// Takes out the places past the new end first, then replaces those whose stamp differs. With 5
// places kept, 4 rows now and a new stamp at place 2, place 4 is removed and place 2 is removed
// and added again.
bool KeptGrouping::update(const ReadOnlyQuery::OwnRows &rows)
{
    const size_t count = size_t(std::max(rows.rowCount, 0));
    for (size_t place = count; place < m_placed.size(); ++place)
        if (!remove(m_placed[place]))
            return false;
    // Taken before the resize: places beyond it are new and refer to no group, so they must be
    // added without a remove.
    const size_t kept = std::min(count, m_placed.size());
    m_placed.resize(count);
    for (size_t place = 0; place < count; ++place) {
        Placed &placed = m_placed[place];
        if (place < kept) {
            // An equal stamp skips the row without reading its values, so a stamp has to change
            // with any value of its row.
            if (placed.stamp == rows.stamp(int(place)))
                continue;
            if (!remove(placed))
                return false;
        }
        if (!add(rows, int(place), placed))
            return false;
    }
    return true;
}

bool KeptGrouping::add(const ReadOnlyQuery::OwnRows &rows, int row, Placed &placed)
{
    std::vector<Value> key;
    key.reserve(m_keyFields.size());
    for (const int field : m_keyFields)
        key.push_back(StoredValue(rows.value(row, field)));
    // Finds the group or makes an empty one. Map iterators survive the insertion and erasure of
    // other groups, which is why a place can hold on to one.
    auto group = m_groups.try_emplace(std::move(key)).first;
    Group &into = group->second;
    into.figures.resize(m_items.size());
    placed.stamp = rows.stamp(row);
    placed.group = group;
    // The values are kept with the place because by the time remove() runs the row already holds
    // its new ones.
    placed.arguments.assign(m_items.size(), Value{});
    ++into.rows;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        if (item.kind == Item::Key || item.kind == Item::CountAll)
            continue;
        const Value value = StoredValue(rows.value(row, item.index));
        placed.arguments[i] = value;
        if (value.type == Value::Null)
            continue;
        Group::Figure &figure = into.figures[i];
        ++figure.count;
        switch (item.kind) {
        // Text and an overflowing total are refused as well; the caller then drops or rebuilds the
        // grouping.
        case Item::Sum:
            // A real turns the database's sum into a rounded one of its own.
            if (value.type != Value::Integer ||
                __builtin_add_overflow(figure.sum, value.integer, &figure.sum))
                return false;
            break;
        case Item::Min:
        case Item::Max:
            // The count was raised just above, so 1 means this is the group's first value that is
            // not null.
            if (figure.count == 1 ||
                (item.kind == Item::Min ? compare(value, figure.best) < 0 : compare(value, figure.best) > 0))
                figure.best = value;
            break;
        default:
            break;
        }
    }
    return true;
}

// Undoes add() from the remembered values. For a MIN over 3 and 5, taking out 5 leaves 3 standing,
// while taking out 3 returns false because the 5 is not known here. Taking out the last value is
// fine, as no next one is needed.
bool KeptGrouping::remove(const Placed &placed)
{
    Group &group = placed.group->second;
    --group.rows;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Value &value = placed.arguments[i];
        if (m_items[i].kind == Item::Key || m_items[i].kind == Item::CountAll || value.type == Value::Null)
            continue;
        Group::Figure &figure = group.figures[i];
        --figure.count;
        if (m_items[i].kind == Item::Sum && __builtin_sub_overflow(figure.sum, value.integer, &figure.sum))
            return false;
        // The group's least or greatest value gone: which is next is known only from all its rows.
        else if ((m_items[i].kind == Item::Min || m_items[i].kind == Item::Max) && figure.count > 0 &&
                 compare(value, figure.best) == 0)
            return false;
    }
    // No place refers to a group left without rows.
    if (group.rows == 0)
        m_groups.erase(placed.group);
    return true;
}

QList<QVariantList> KeptGrouping::result() const
{
    QList<QVariantList> rows;
    for (const auto &[key, group] : m_groups) {
        QVariantList row;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const Group::Figure &figure = group.figures[i];
            switch (m_items[i].kind) {
            case Item::Key:
                row << shown(key[size_t(m_items[i].index)]);
                break;
            case Item::CountAll:
                row << group.rows;
                break;
            case Item::Count:
                row << figure.count;
                break;
            case Item::Sum:
                // A sum over nulls alone is null and not 0, as in SQL; the same holds for the
                // least and greatest values.
                row << (figure.count > 0 ? QVariant(figure.sum) : QVariant());
                break;
            case Item::Min:
            case Item::Max:
                row << (figure.count > 0 ? shown(figure.best) : QVariant());
                break;
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}
