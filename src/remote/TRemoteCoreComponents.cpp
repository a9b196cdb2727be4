// How two instances name a component to each other: by its form, its path of names below that form, its
// class and its caption, since the objects themselves share no identity across the link.

#include "RemoteStateProperties.h"
#include "TRemoteCore.h"

#include <QMetaMethod>

namespace {

// Objects without a name of their own, and Qt's internal ones, are left out of paths.
bool isUnnamed(const QObject *object)
{
    const QString name = object->objectName();
    // Qt gives helper children names such as "qt_scrollarea_viewport"; the test is case-sensitive,
    // so a component called "QT_Box" counts as named.
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"));
}

// Form names, class names, path steps and captions are all matched through here, so two instances
// that differ only in letter case still find each other's components.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The named object a path step reaches below `owner`: its children, and through the unnamed ones theirs.
QObject *findNamed(QObject *owner, const QString &name)
{
    // The search goes depth first in child order, and the first match wins. A named child that
    // does not match is not entered: what lies below it can only be reached by a path that names
    // it as a step of its own.
    for (QObject *child : owner->children()) {
        if (!isUnnamed(child)) {
            if (sameText(child->objectName(), name))
                return child;
        } else if (QObject *found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Climbs from C to Root and puts each named ancestor in front. An edit "edName" in an unnamed
// container inside "panel" gives "panel.edName", which FindByPath walks down again. The result is
// empty when C is unnamed, is Root itself or does not lie below Root.
QString TRemoteCore::ComponentPath(QObject *C, QObject *Root)
{
    if (!C || !Root || C == Root || isUnnamed(C))
        return {};
    QStringList names{C->objectName()};
    for (QObject *object = C->parent(); object != Root; object = object->parent()) {
        // The parents ran out before Root was met, so C belongs to another tree and has no path
        // here.
        if (!object)
            return {};
        if (!isUnnamed(object))
            names.prepend(object->objectName());
    }
    return names.join(u'.');
}

// ApplyForms compares these keys to tell which open forms the received state has accounted for.
QString TRemoteCore::FormKey(QObject *Form)
{
    return Form ? Form->objectName() + u'|' + ClassNameOf(Form) : QString();
}

void TRemoteCore::WriteComponentRef(RemoteMessage &J, QObject *C) const
{
    if (!C)
        return;
    // For the form itself the path comes out empty, and ResolveComponent reads a form without a
    // path as the form.
    if (QObject *form = FormOf(C)) {
        J.set(QStringLiteral("f"), form->objectName())
            .set(QStringLiteral("fc"), ClassNameOf(form))
            .set(QStringLiteral("p"), ComponentPath(C, form));
    } else {
        // With no form to start from, the bare name is sent, and ResolveComponent tries it below
        // its forms and then its data modules.
        J.set(QStringLiteral("p"), C->objectName());
    }
    J.set(QStringLiteral("c"), ClassNameOf(C)).set(QStringLiteral("cap"), CaptionOf(C));
}

// The name is tried first, narrowed by the class if one is given. Both passes run from the highest
// index down, so of two equal forms the later one in the list is found.
QObject *TRemoteCore::FindForm(const QString &Name, const QString &ClassName) const
{
    if (!Name.isEmpty()) {
        for (int index = FormCount() - 1; index >= 0; --index) {
            QObject *form = GetForm(index);
            if (form && sameText(form->objectName(), Name) &&
                (ClassName.isEmpty() || sameText(ClassNameOf(form), ClassName)))
                return form;
        }
    }
    if (ClassName.isEmpty())
        return nullptr;
    // A form whose name differs here (a second window numbered apart) is still found by its class.
    for (int index = FormCount() - 1; index >= 0; --index) {
        QObject *form = GetForm(index);
        if (form && sameText(ClassNameOf(form), ClassName) && IsFormVisible(form))
            return form;
    }
    return nullptr;
}

QObject *TRemoteCore::FindByPath(QObject *Root, const QString &Path)
{
    // Each step starts from the object the last one reached, and a step that finds nothing ends
    // the walk with null. An empty path splits into one empty name, which no named child matches,
    // so it gives null and not Root.
    QObject *current = Root;
    for (const QString &name : Path.split(u'.')) {
        if (!current)
            break;
        current = findNamed(current, name);
    }
    return current == Root ? nullptr : current;
}

QObject *TRemoteCore::FindByCaption(QObject *Root, const QString &ClassName, const QString &Caption) const
{
    // An empty caption would match the first child that has none, so it finds nothing.
    if (!Root || Caption.isEmpty())
        return nullptr;
    for (QObject *child : Root->children()) {
        if ((ClassName.isEmpty() || sameText(ClassNameOf(child), ClassName)) &&
            sameText(CaptionOf(child), Caption))
            return child;
        // A child is tested before what lies below it, and its whole subtree before its next
        // sibling.
        if (QObject *found = FindByCaption(child, ClassName, Caption))
            return found;
    }
    return nullptr;
}

// Reads what WriteComponentRef wrote: first the form, then the path below it, and last the
// caption. A null result comes with a text in Err; on success Err is empty.
QObject *TRemoteCore::ResolveComponent(const QJsonObject &J, QString &Err) const
{
    Err.clear();
    const QString f = JsonStr(J, QStringLiteral("f"));
    const QString fc = JsonStr(J, QStringLiteral("fc"));
    const QString p = JsonStr(J, QStringLiteral("p"));
    const QString c = JsonStr(J, QStringLiteral("c"));
    const QString cap = JsonStr(J, QStringLiteral("cap"));

    QObject *form = nullptr;
    if (!f.isEmpty() || !fc.isEmpty()) {
        form = FindForm(f, fc);
        // A form that was asked for but is not here ends the search, so a component of the same
        // path in another form is not taken instead.
        if (!form) {
            Err = QStringLiteral("form not found: ") + f + u' ' + fc;
            return nullptr;
        }
    }
    QObject *found = form;
    if (!p.isEmpty()) {
        if (form) {
            found = FindByPath(form, p);
        } else {
            found = nullptr;
            for (int index = 0; !found && index < FormCount(); ++index)
                found = FindByPath(GetForm(index), p);
            for (int index = 0; !found && index < DataModuleCount(); ++index)
                found = FindByPath(GetDataModule(index), p);
        }
    }
    // A component found by path but of another class is kept unless a caption can decide.
    if (!found || (!c.isEmpty() && !sameText(ClassNameOf(found), c) && !cap.isEmpty())) {
        // The path's result is given up here even if the caption finds nothing. If the path leads
        // to a QLabel while c is "QPushButton" and cap is "Save", the label is dropped and the
        // outcome is a button captioned "Save" or null.
        if (form) {
            found = FindByCaption(form, c, cap);
        } else {
            found = nullptr;
            for (int index = FormCount() - 1; !found && index >= 0; --index)
                found = FindByCaption(GetForm(index), c, cap);
        }
    }
    // The three texts go in with one arg call, so a "%1" inside a caption is not taken for a
    // placeholder.
    if (!found)
        Err = QStringLiteral("component not found: \"%1 %2 %3\"").arg(p, c, cap);
    return found;
}

void TRemoteCore::FireNotifyEvent(QObject *C, const QString &EventName)
{
    if (!C)
        return;
    const QMetaObject *meta = C->metaObject();
    const QByteArray name = EventName.toLatin1();
    // Inherited methods have the lower indexes, so counting down meets the signals of the most
    // derived class first. The first overload that can be served is emitted and ends the search;
    // the others stay silent.
    for (int index = meta->methodCount() - 1; index >= 0; --index) {
        const QMetaMethod method = meta->method(index);
        if (method.methodType() != QMetaMethod::Signal || method.name() != name)
            continue;
        if (method.parameterCount() == 0) {
            // A direct call emits the signal in the calling thread before this method goes on.
            method.invoke(C, Qt::DirectConnection);
            return;
        }
        if (method.parameterCount() != 1)
            continue;
        // The argument a user's action would have given: the selected item, the check state or the text.
        const int type = method.parameterType(0);
        const char *state = type == QMetaType::Int       ? "ItemIndex"
                            : type == QMetaType::Bool    ? "Checked"
                            : type == QMetaType::QString ? "Text"
                                                         : nullptr;
        if (!state)
            continue;
        const QMetaProperty property = StatePropertyOf(C, QString::fromLatin1(state));
        // A control without the matching property still gets its signal, with 0, false or an empty
        // text as the argument.
        const QVariant value = property.isValid() ? property.read(C) : QVariant(QMetaType(type));
        if (type == QMetaType::Int)
            method.invoke(C, Qt::DirectConnection, Q_ARG(int, value.toInt()));
        else if (type == QMetaType::Bool)
            method.invoke(C, Qt::DirectConnection, Q_ARG(bool, value.toBool()));
        else
            method.invoke(C, Qt::DirectConnection, Q_ARG(QString, value.toString()));
        return;
    }
}

bool TRemoteCore::ForwardAllowed(QObject *Target)
{
    // Without a handler everything is forwarded; a handler has to clear the flag to hold a target
    // back.
    bool forward = true;
    if (OnForward)
        OnForward(Target, forward);
    return forward;
}
