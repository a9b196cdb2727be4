/*
 * Copies a database value into a typed field, with one applyColumn() overload per field type. A
 * NULL leaves the field as it was and counts as success; a value that does not convert to the
 * field's number type returns false and also leaves the field alone.
 */
#include "storage/DbFieldReaders.h"

#include <cmath>
#include <limits>

namespace {

bool wholeNumber(const QVariant &value, qint64 &whole)
{
    if (value.metaType().id() == QMetaType::Double) {
        const double rounded = std::nearbyint(value.toDouble());
        // Refuses NaN, infinities and values close to the qint64 limit of about 9.22e18, beyond
        // which the cast is undefined. In the default rounding mode 2.5 becomes 2 and 3.5 becomes
        // 4.
        if (!std::isfinite(rounded) || std::abs(rounded) >= 9.2e18)
            return false;
        whole = static_cast<qint64>(rounded);
        return true;
    }
    bool ok = false;
    whole = value.toLongLong(&ok);
    return ok;
}

} // namespace

bool applyColumn(const QVariant &value, int32_t &field)
{
    if (value.isNull())
        return true;
    qint64 whole = 0;
    // 3000000000 fits qint64 but not the field, so it is refused rather than wrapped.
    if (!wholeNumber(value, whole) || whole < std::numeric_limits<int32_t>::min() ||
        whole > std::numeric_limits<int32_t>::max())
        return false;
    field = static_cast<int32_t>(whole);
    return true;
}

bool applyColumn(const QVariant &value, int64_t &field)
{
    if (value.isNull())
        return true;
    qint64 whole = 0;
    if (!wholeNumber(value, whole))
        return false;
    field = whole;
    return true;
}

bool applyColumn(const QVariant &value, double &field)
{
    if (value.isNull())
        return true;
    bool ok = false;
    const double real = value.toDouble(&ok);
    if (ok)
        field = real;
    return ok;
}

bool applyColumn(const QVariant &value, bool &field)
{
    // No value is refused here: whatever toBool() does not recognise as true is stored as false.
    if (!value.isNull())
        field = value.toBool();
    return true;
}

bool applyColumn(const QVariant &value, QString &field)
{
    if (!value.isNull())
        field = value.toString();
    return true;
}
