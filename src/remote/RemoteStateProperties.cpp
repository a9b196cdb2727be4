/*
 * Moves state values between Qt properties and JSON under fixed names. StatePropertyOf looks a
 * name up in the stateNames table, which is built once, and gives the property that StateValueOf
 * then reads or WriteStateValue sets. WriteStateValue checks the type itself, while StateValueOf
 * expects the caller to have asked IsCarriedType. Neither looks at IsPasswordControl, so that
 * question is the caller's too.
 */
#include "RemoteStateProperties.h"

#include <QMetaObject>
#include <QObject>
#include <cmath>
#include <limits>

namespace {

// One row of the table. The order of `properties` counts, as the first one the object has is
// taken: "text" serves a QLineEdit, "currentText" a QComboBox, "plainText" a QPlainTextEdit.
struct StateName
{
    QString name;
    QList<const char *> properties;
    // The property is taken only from objects of these classes; any object when empty.
    QList<const char *> classes;
};

// A QComboBox has currentIndex as well; without this list it would also be carried as having a tab
// index.
const QList<const char *> PageClasses = {"QTabBar", "QTabWidget", "QStackedWidget"};

const QList<StateName> &stateNames()
{
    static const QList<StateName> names = {
        {QStringLiteral("Caption"), {"windowTitle", "title", "text"}, {}},
        {QStringLiteral("Text"), {"text", "currentText", "plainText"}, {}},
        {QStringLiteral("Value"), {"value"}, {}},
        {QStringLiteral("Position"), {"sliderPosition"}, {}},
        {QStringLiteral("ItemIndex"), {"currentIndex", "currentRow"}, {}},
        {QStringLiteral("TabIndex"), {"currentIndex"}, PageClasses},
        {QStringLiteral("ActivePageIndex"), {"currentIndex"}, PageClasses},
        {QStringLiteral("Checked"), {"checked"}, {}},
        {QStringLiteral("IsChecked"), {"checked"}, {}},
        {QStringLiteral("Down"), {"down"}, {}},
        {QStringLiteral("Enabled"), {"enabled"}, {}},
        {QStringLiteral("Visible"), {"visible"}, {}},
    };
    return names;
}

bool inheritsAny(const QObject *object, const QList<const char *> &classes)
{
    if (classes.isEmpty())
        return true;
    for (const char *name : classes) {
        // inherits compares class names up the whole chain, so subclasses match too.
        if (object->inherits(name))
            return true;
    }
    return false;
}

// "." is the decimal separator whatever the locale; 0 when the value holds no number.
double numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return 0.0;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // 17 significant digits bring back the same double when read; 0.1 becomes
    // "0.10000000000000001".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

bool writeIfChanged(QObject *object, const QMetaProperty &property, const QVariant &value, bool changed)
{
    // An equal value counts as success without a write, so the setter and whatever hangs on it do
    // not run.
    return !changed || property.write(object, value);
}

} // namespace

const QStringList &StateProperties()
{
    static const QStringList names = [] {
        QStringList list;
        for (const StateName &entry : stateNames())
            list.append(entry.name);
        return list;
    }();
    return names;
}

QMetaProperty StatePropertyOf(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (const StateName &entry : stateNames()) {
        if (entry.name != name)
            continue;
        if (!inheritsAny(object, entry.classes))
            return {};
        // The first property found decides, even when it is read-only or of a type not carried;
        // later names are then not tried. Dynamic properties are not seen, as the meta-object does
        // not list them.
        for (const char *property : entry.properties) {
            const int index = meta->indexOfProperty(property);
            if (index >= 0)
                return meta->property(index);
        }
        return {};
    }
    return {};
}

bool IsCarriedType(const QMetaProperty &property)
{
    if (!property.isValid() || property.isEnumType())
        return false;
    switch (property.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

bool IsPasswordControl(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    // A control without echoMode counts as open; NoEcho, Password and PasswordEchoOnEdit all count
    // as hidden.
    const int index = meta->indexOfProperty("echoMode");
    // Normal is 0 in every control that has the property.
    return index >= 0 && meta->property(index).read(object).toInt() != 0;
}

QJsonValue StateValueOf(const QObject *object, const QMetaProperty &property)
{
    const QVariant value = property.read(object);
    switch (property.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString();
    }
}

StateWrite WriteStateValue(QObject *object, const QMetaProperty &property, const QJsonValue &value)
{
    if (!property.isValid() || !property.isWritable() || !IsCarriedType(property))
        return StateWrite::Skipped;
    bool ok = false;
    try {
        const QVariant current = property.read(object);
        switch (property.typeId()) {
        case QMetaType::Int: {
            // Halves go to the even neighbour; a number that fits no int is refused rather than wrapped.
            const double rounded = std::nearbyint(numberOf(value));
            // NaN would slip past both range comparisons, hence the finiteness test. The range
            // must hold before the cast, which is undefined outside it. 2.5 becomes 2, 3.5 becomes
            // 4, and 2147483648 is skipped.
            if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() ||
                rounded > std::numeric_limits<int>::max())
                return StateWrite::Skipped;
            const int wanted = int(rounded);
            ok = writeIfChanged(object, property, wanted, current.toInt() != wanted);
            break;
        }
        case QMetaType::Bool: {
            // Anything but JSON true sets false, the text "true" and the number 1 included.
            const bool wanted = value.isBool() && value.toBool();
            ok = writeIfChanged(object, property, wanted, current.toBool() != wanted);
            break;
        }
        case QMetaType::Double: {
            const double wanted = numberOf(value);
            const double now = current.toDouble();
            // The comparison is exact; a NaN on either side counts as a difference and is written.
            ok = writeIfChanged(object, property, wanted,
                                now != wanted || std::isnan(now) || std::isnan(wanted));
            break;
        }
        default: {
            // A null, an array or an object yields no text and so empties the property.
            const QString wanted = textOf(value);
            ok = writeIfChanged(object, property, wanted, current.toString() != wanted);
            break;
        }
        }
    } catch (const std::exception &) {
        ok = false;
    }
    // Applied says that the write was accepted, not that the value was kept: a QSpinBox with
    // maximum 99 clamps 150 and still gives Applied.
    return ok ? StateWrite::Applied : StateWrite::Skipped;
}

QString ClassNameOf(const QObject *object)
{
    // A subclass without its own Q_OBJECT macro shows the name of its nearest base that has one.
    return QString::fromLatin1(object->metaObject()->className());
}
