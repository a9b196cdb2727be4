#pragma once

#include <QJsonValue>
#include <QMetaProperty>
#include <QStringList>

class QObject;

// The values the running state carries for a component. On the link they keep fixed names ("Caption",
// "Text", "Value", ...); each name stands for the first Qt property of a short list that the component has,
// and is carried only when that property can be read and written and holds an int, bool, double or text.

// The names, in the order they are collected and applied.
const QStringList &StateProperties();

// The Qt class name of a component, as the link names its class.
QString ClassNameOf(const QObject *object);

// The Qt property behind state property `name` for `object`; an invalid one when the object has none.
QMetaProperty StatePropertyOf(const QObject *object, const QString &name);

// Whether the property's type is one the state carries.
bool IsCarriedType(const QMetaProperty &property);

// A control whose characters are hidden ("echoMode" other than Normal); it never gives away its text.
bool IsPasswordControl(const QObject *object);

// The property's value as the state carries it.
QJsonValue StateValueOf(const QObject *object, const QMetaProperty &property);

// How setting one state value went.
enum class StateWrite { Applied, Skipped };

// Sets the property from a received value when it differs: an int takes the value's number rounded half to
// even, a bool is true only for JSON true, a double takes the number, a text the value's text. Skipped when
// the property cannot be written, its type is not carried, the number does not fit or the setter refuses.
StateWrite WriteStateValue(QObject *object, const QMetaProperty &property, const QJsonValue &value);
