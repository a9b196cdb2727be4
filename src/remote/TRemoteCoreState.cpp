// The running state: which forms are open, where they stand, which one is active and the values of their
// controls, collected on one instance and applied on another.

#include "RemoteStateProperties.h"
#include "TRemoteCore.h"

#include <QSignalBlocker>

namespace {

// "missing" keeps its first texts only, so that a state from a very different instance stays small.
constexpr int MissingLimit = 20;

// A member that must be an object or an array when present: a peer that sends another kind is refused.
QJsonArray arrayMember(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    // Only a missing member counts as empty. An explicit null is a value of another kind and is
    // refused like a number or a text.
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        throw RemoteError(QStringLiteral("\"%1\" is not an array").arg(name));
    return value.toArray();
}

QJsonObject entryObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw RemoteError(QStringLiteral("a state entry is not an object"));
    return value.toObject();
}

} // namespace

// Kept across one whole ApplyState. Applied counts each value set and each form handled; Skipped
// counts values that were not set as well as whole components, forms and data modules that could
// not be used.
struct TRemoteCore::StateTally
{
    int Applied = 0;
    int Skipped = 0;
    QStringList Missing;
};

// Walks the tree below Owner while paths are always taken from Root. An object comes before its
// descendants in the list, and ApplyComponents works through it in that order.
void TRemoteCore::CollectComponents(QObject *Root, QObject *Owner, bool WithVisible, QJsonArray &Into) const
{
    for (QObject *child : Owner->children()) {
        // Remote support's own objects are no part of what the user sees.
        if (qobject_cast<TRemoteCore *>(child))
            continue;
        const QString path = ComponentPath(child, Root);
        // An unnamed object has no path the other side could follow, so it gets no entry, but its
        // children are still visited below.
        if (!path.isEmpty()) {
            const bool password = IsPasswordControl(child);
            QJsonObject values;
            for (const QString &name : StateProperties()) {
                // The text of a password control never enters the state; its other values do.
                if ((password && name == u"Text") || (!WithVisible && name == u"Visible"))
                    continue;
                const QMetaProperty property = StatePropertyOf(child, name);
                // Read-only values are left out because the receiver could not set them. A control
                // without the property gives an invalid one, which is neither readable nor
                // writable and so drops out here as well.
                if (property.isReadable() && property.isWritable() && IsCarriedType(property))
                    values.insert(name, StateValueOf(child, property));
            }
            if (!values.isEmpty())
                Into.append(QJsonObject{{QStringLiteral("p"), path},
                                        {QStringLiteral("c"), ClassNameOf(child)},
                                        {QStringLiteral("v"), values}});
        }
        CollectComponents(Root, child, WithVisible, Into);
    }
}

// Builds the object that ApplyState takes apart: "forms" with place, flags and components,
// "modules" with components only, and "app" for the program's own data.
QJsonObject TRemoteCore::CollectState() const
{
    QJsonArray forms;
    QObject *active = GetActiveForm();
    for (int index = 0; index < FormCount(); ++index) {
        QObject *form = GetForm(index);
        // Support forms stay out of the state, and ApplyForms in turn leaves those of the receiver
        // open.
        if (!form || IsSupportForm(form))
            continue;
        const TRemoteFormBounds bounds = GetFormBounds(form);
        const bool visible = IsFormVisible(form);
        // Qt reads a control's "visible" as its form's when the form is hidden; that would hide it for good.
        QJsonArray comps;
        CollectComponents(form, form, visible, comps);
        forms.append(QJsonObject{{QStringLiteral("n"), form->objectName()},
                                 {QStringLiteral("c"), ClassNameOf(form)},
                                 {QStringLiteral("vis"), visible},
                                 {QStringLiteral("main"), IsMainForm(form)},
                                 {QStringLiteral("act"), form == active},
                                 {QStringLiteral("l"), bounds.Left},
                                 {QStringLiteral("t"), bounds.Top},
                                 {QStringLiteral("w"), bounds.Width},
                                 {QStringLiteral("h"), bounds.Height},
                                 {QStringLiteral("ws"), bounds.WindowState},
                                 {QStringLiteral("comps"), comps}});
    }
    QJsonArray modules;
    for (int index = 0; index < DataModuleCount(); ++index) {
        QObject *module = GetDataModule(index);
        if (!module)
            continue;
        QJsonArray comps;
        // A data module has no visibility its children could take over, so "Visible" is collected
        // without a condition.
        CollectComponents(module, module, true, comps);
        modules.append(QJsonObject{{QStringLiteral("n"), module->objectName()},
                                   {QStringLiteral("c"), ClassNameOf(module)},
                                   {QStringLiteral("comps"), comps}});
    }
    QJsonObject state{{QStringLiteral("forms"), forms}, {QStringLiteral("modules"), modules}};
    // With a handler the member is sent even if the handler adds nothing; without one it is
    // absent, and the receiver's OnApplyState is not called.
    if (OnCollectState) {
        QJsonObject app;
        OnCollectState(app);
        state.insert(QStringLiteral("app"), app);
    }
    return state;
}

// Sets the values of one form's or module's components. Each target must match by path and by
// class; there is no search by caption as in ResolveComponent, so a value does not land in a
// control that merely looks alike.
void TRemoteCore::ApplyComponents(QObject *Root, const QJsonObject &Entry, StateTally &Tally)
{
    const QJsonArray comps = arrayMember(Entry, QStringLiteral("comps"));
    for (const QJsonValue &value : comps) {
        const QJsonObject comp = entryObject(value);
        const QString path = JsonStr(comp, QStringLiteral("p"));
        QObject *target = FindByPath(Root, path);
        if (!target ||
            ClassNameOf(target).compare(JsonStr(comp, QStringLiteral("c")), Qt::CaseInsensitive) != 0) {
            // Counts one for the component, however many values it carried. The text is kept only
            // for the first ones, while the count goes on.
            ++Tally.Skipped;
            if (Tally.Missing.size() < MissingLimit)
                Tally.Missing.append(Root->objectName() + u'.' + path);
            continue;
        }
        const QJsonValue values = comp.value(QStringLiteral("v"));
        if (values.isUndefined())
            continue;
        if (!values.isObject())
            throw RemoteError(QStringLiteral("\"v\" is not an object"));
        const QJsonObject v = values.toObject();
        // No signal of the control fires while its values change, as none would for the user's own hand.
        const QSignalBlocker blocker(target);
        // The order of StateProperties() decides the order of writing, not the order of the
        // members in the message. With "Text", "Checked" and an unknown "Foo" sent and both writes
        // succeeding, Applied grows by 2 here and Skipped by 1 in the loop below.
        for (const QString &name : StateProperties()) {
            if (!v.contains(name))
                continue;
            const StateWrite result = WriteStateValue(target, StatePropertyOf(target, name), v.value(name));
            ++(result == StateWrite::Applied ? Tally.Applied : Tally.Skipped);
        }
        // Names this instance does not know, as a differing peer may send, are counted so that
        // they do not vanish unnoticed.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!StateProperties().contains(it.key()))
                ++Tally.Skipped;
        }
    }
}

// Brings the open forms in line with the state: finds or creates each one, fills and places it,
// then closes the visible ones the state does not mention, and finally activates one.
void TRemoteCore::ApplyForms(const QJsonObject &State, StateTally &Tally)
{
    QStringList keys;
    QObject *active = nullptr;
    for (const QJsonValue &value : arrayMember(State, QStringLiteral("forms"))) {
        const QJsonObject entry = entryObject(value);
        const QString name = JsonStr(entry, QStringLiteral("n"));
        const QString className = JsonStr(entry, QStringLiteral("c"));
        QObject *form = FindForm(name, className);
        // The program gets the first chance to make the form; CreateForm is tried only if the
        // handler leaves it null.
        if (!form && OnCreateForm)
            OnCreateForm(name, className, form);
        if (!form)
            form = CreateForm(name, className);
        if (!form) {
            ++Tally.Skipped;
            Tally.Missing.append(
                QStringLiteral("form %1 (%2) cannot be created - handle OnCreateForm").arg(name, className));
            continue;
        }
        // The key is taken from the form found here, not from the names received. If "Form2" was
        // sent and FindForm matched the local "Form1" by class, only the key of "Form1" keeps it
        // from being closed below.
        keys.append(FormKey(form));
        // Values and bounds are set before the visibility, so a hidden form is shown already
        // filled and in its place.
        ApplyComponents(form, entry, Tally);
        SetFormBounds(form, TRemoteFormBounds{JsonInt(entry, QStringLiteral("l"), 0),
                                              JsonInt(entry, QStringLiteral("t"), 0),
                                              JsonInt(entry, QStringLiteral("w"), 0),
                                              JsonInt(entry, QStringLiteral("h"), 0),
                                              JsonInt(entry, QStringLiteral("ws"), 0)});
        // The main form stays as visible as it is, whatever the state says; the closing loop below
        // spares it too.
        if (!IsMainForm(form))
            SetFormVisible(form, entry.value(QStringLiteral("vis")).toBool(false));
        if (entry.value(QStringLiteral("act")).toBool(false))
            active = form;
        ++Tally.Applied;
    }
    // Closing can shrink the list, so the index is checked against the count again each time.
    for (int index = FormCount() - 1; index >= 0; --index) {
        // If closing the form at index 4 leaves only 3 in the list, index 3 is passed over and the
        // loop goes on with 2.
        if (index >= FormCount())
            continue;
        QObject *form = GetForm(index);
        if (form && !IsSupportForm(form) && !IsMainForm(form) && IsFormVisible(form) &&
            !keys.contains(FormKey(form)))
            CloseForm(form);
    }
    // Left to the end, because showing and closing the other forms can move the activation.
    if (active)
        ActivateForm(active);
}

// Applies forms, then data modules, then the program's own data. A member of the wrong kind throws
// on the way, and what was set before it stays set, since nothing is rolled back.
void TRemoteCore::ApplyState(const QJsonObject *State, RemoteMessage *Reply)
{
    if (!State)
        throw RemoteError(QStringLiteral("no state received"));
    StateTally tally;
    ApplyForms(*State, tally);
    for (const QJsonValue &value : arrayMember(*State, QStringLiteral("modules"))) {
        const QJsonObject entry = entryObject(value);
        const QString name = JsonStr(entry, QStringLiteral("n"));
        QObject *module = nullptr;
        for (int index = 0; index < DataModuleCount(); ++index) {
            QObject *candidate = GetDataModule(index);
            // Modules are matched by name alone; the class sent with them is not compared.
            if (candidate && candidate->objectName().compare(name, Qt::CaseInsensitive) == 0)
                module = candidate;
        }
        if (module)
            ApplyComponents(module, entry, tally);
        else
            ++tally.Skipped;
    }
    const QJsonValue app = State->value(QStringLiteral("app"));
    if (OnApplyState && app.isObject())
        OnApplyState(app.toObject());
    // Reply may be null when nobody asks for the counts. PullState passes a local message just to
    // read them back.
    if (Reply)
        Reply->set(QStringLiteral("applied"), tally.Applied)
            .set(QStringLiteral("skipped"), tally.Skipped)
            .set(QStringLiteral("missing"), QJsonArray::fromStringList(tally.Missing));
}

// Returns the error text for the peer, empty on success. The permission is checked before the
// command is looked at, so a refusal covers reading and writing alike.
QString TRemoteCore::HandleStateCommand(const QString &Cmd, const QJsonObject &Req, RemoteMessage &Reply)
{
    if (!Allowed(Cmd, m_allowSettings, true))
        return QStringLiteral("settings transfer refused");
    if (Cmd == u"state.get") {
        Reply.set(QStringLiteral("state"), CollectState());
        return {};
    }
    if (Cmd == u"state.put") {
        const QJsonValue state = Req.value(QStringLiteral("state"));
        if (!state.isUndefined() && !state.isObject())
            return QStringLiteral("\"state\" is not an object");
        const QJsonObject object = state.toObject();
        // A missing state is passed as null, so that ApplyState refuses it. As an empty object it
        // would read as a state without forms, and every visible form other than the main and
        // support ones would be closed.
        ApplyState(state.isObject() ? &object : nullptr, &Reply);
        return {};
    }
    return QStringLiteral("unknown command ") + Cmd;
}

// Collects at the moment of the call and does not run OnBeforeSettingsSend. PushSettings and
// PushState have already done so when they get here.
void TRemoteCore::SendState(int ClientId, const TRemoteReplyProc &OnDone)
{
    Request(ClientId, NewCommand(QStringLiteral("state.put")).set(QStringLiteral("state"), CollectState()),
            OnDone);
}

void TRemoteCore::PushState(int ClientId, const TRemoteReplyProc &OnDone)
{
    if (OnBeforeSettingsSend)
        OnBeforeSettingsSend();
    SendState(ClientId, OnDone);
}

// Asks the client for its state and applies it here once the reply comes; OnDone runs after that,
// with the outcome of both steps.
void TRemoteCore::PullState(int ClientId, const TRemoteReplyProc &OnDone)
{
    Request(ClientId, NewCommand(QStringLiteral("state.get")),
            [this, ClientId, OnDone](bool ok, const QJsonObject *reply, const QString &err) {
                QString error = err;
                // A failed outcome may come after this core is gone: only a good one touches it.
                if (ok && reply) {
                    try {
                        const QJsonValue state = reply->value(QStringLiteral("state"));
                        if (!state.isUndefined() && !state.isObject())
                            throw RemoteError(QStringLiteral("\"state\" is not an object"));
                        const QJsonObject object = state.toObject();
                        RemoteMessage result;
                        // The pointer is null for a missing state, for the same reason as in
                        // HandleStateCommand.
                        ApplyState(state.isObject() ? &object : nullptr, &result);
                        const QJsonObject counts = result.toObject();
                        Status(QStringLiteral("Running state copied from %1: %2 set, %3 skipped")
                                   .arg(ClientNameOf(ClientId))
                                   .arg(JsonInt(counts, QStringLiteral("applied"), 0))
                                   .arg(JsonInt(counts, QStringLiteral("skipped"), 0)));
                    } catch (const std::exception &exception) {
                        // A state that could not be applied turns the good reply into a failure
                        // for OnDone. The exception ends here and does not leave the reply
                        // procedure.
                        ok = false;
                        error = QString::fromStdString(exception.what());
                    }
                }
                if (OnDone)
                    OnDone(ok, reply, error);
            });
}
