// The window commands a client carries out for its supporter: each is checked and answered first, and its
// action runs after the reply has gone out, since it may open a modal window.

#include "remote/widgets/RemoteShortCut.h"
#include "remote/widgets/TRemoteSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QJsonArray>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString classNameOf(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// Closes every open menu, innermost first.
void closeMenus()
{
    // The count bounds the loop, because a popup can refuse to close and would then stay the
    // active one for ever. Three nested menus take three passes, and the fourth finds none and
    // returns.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

// An enabled action below `root` (its menus' items included) that one of its shortcuts maps to `keys`.
QAction *findShortCutTarget(QObject *root, const QKeySequence &keys)
{
    // No active window or no main window is an ordinary case for the caller, so a null root simply
    // finds nothing.
    if (!root)
        return nullptr;
    // The search goes through all levels below the root and takes the first match. A disabled
    // action is passed over, so an enabled one with the same keys can still be found. The whole
    // sequence has to be equal: a two-step shortcut does not match on its first step.
    for (QAction *action : root->findChildren<QAction *>())
        if (action->isEnabled() && action->shortcuts().contains(keys))
            return action;
    return nullptr;
}

// Runs a selection's change handler when setting the index did not already run it.
template <typename Set> void selectIndex(QObject *target, int before, int after, Set set, const char *signal)
{
    set();
    // Qt emits the change signal only when the index really moves. Going from tab 1 to tab 2 runs
    // the handler through Qt; choosing tab 1 while it is current emits nothing, so the handler is
    // run by name here. The caller has to read the old index before the setter runs.
    if (before == after)
        TRemoteCore::FireNotifyEvent(target, QString::fromLatin1(signal));
}

} // namespace

// An empty return accepts the command and a text refuses it. Work that changes the program goes
// into Action rather than being done here; "ping" and "forms" leave Action unset because they have
// nothing to run later. Commands that name no component are handled first, since the lookup
// further down would refuse them.
QString TRemoteSupport::PrepareUI(const QString &Cmd, const QJsonObject &Msg, RemoteMessage &Reply,
                                  std::function<void()> &Action)
{
    if (Cmd == u"ping")
        return {};
    if (Cmd == u"forms") {
        QJsonArray forms;
        // Read once before the loop, so that all entries are judged against the same active
        // window. When it is null, no entry is marked active.
        QObject *active = GetActiveForm();
        for (int index = 0; index < FormCount(); ++index) {
            auto *form = static_cast<QWidget *>(GetForm(index));
            if (!form || !form->isVisible())
                continue;
            forms.append(QJsonObject{{QStringLiteral("n"), form->objectName()},
                                     {QStringLiteral("c"), classNameOf(form)},
                                     {QStringLiteral("cap"), form->windowTitle()},
                                     {QStringLiteral("a"), form == active}});
        }
        Reply.set(QStringLiteral("forms"), forms);
        return {};
    }
    if (Cmd == u"endmenu") {
        Action = closeMenus;
        return {};
    }
    if (Cmd == u"typetext") {
        Action = [text = JsonStr(Msg, QStringLiteral("text"))] {
            // The focus is looked up when the action runs, not when the command is checked, so the
            // text goes to whatever holds the focus by then. Without a focused widget the text is
            // dropped.
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return;
            // One key event per character, carrying the character, in order.
            for (const QChar character : text)
                QCoreApplication::postEvent(
                    focus, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(character)));
        };
        return {};
    }
    if (Cmd == u"shortcut")
        return PrepareShortCut(Msg, Action);
    if (Cmd == u"activate" || Cmd == u"showform" || Cmd == u"closeform") {
        const QString name = JsonStr(Msg, QStringLiteral("f"));
        // A guarded pointer, because the window may be destroyed between this check and the
        // action. The action tests it again and then does nothing.
        QPointer<QObject> form = FindForm(name, JsonStr(Msg, QStringLiteral("fc")));
        if (!form)
            return QStringLiteral("form not found: ") + name;
        Action = [this, form, Cmd] {
            if (!form)
                return;
            if (Cmd == u"activate")
                ActivateForm(form);
            else if (Cmd == u"showform")
                SetFormVisible(form, true);
            else
                CloseForm(form);
        };
        return {};
    }
    if (Cmd == u"dialog.fill" || Cmd == u"dialog.button")
        return PrepareDialogCommand(Cmd, Msg, Action);

    QString err;
    // From here on each command needs an existing component. When the lookup fails, its own error
    // text becomes the answer. The guarded pointer turns null if the component is destroyed before
    // the action runs.
    QPointer<QObject> target = ResolveComponent(Msg, err);
    if (!target)
        return err;
    if (Cmd == u"click") {
        Action = [target] {
            if (auto *action = qobject_cast<QAction *>(target.data())) {
                // Read before the trigger, because a handler may delete the action. After the
                // trigger only this local value is used.
                const bool menuItem = !action->associatedObjects().isEmpty();
                if (action->isEnabled())
                    action->trigger();
                if (menuItem)
                    closeMenus();
            } else if (auto *button = qobject_cast<QAbstractButton *>(target.data())) {
                if (button->isEnabled())
                    button->click();
            }
        };
        return {};
    }
    if (Cmd == u"check") {
        auto *button = qobject_cast<QAbstractButton *>(target.data());
        if (!button || !button->isCheckable())
            return QStringLiteral("not a check box: ") + classNameOf(target);
        // The wanted state is sent, not a toggle, so repeating the command leaves the button as it
        // is. A missing "v" counts as unchecked.
        Action = [target, checked = JsonBool(Msg, QStringLiteral("v"), false)] {
            if (auto *button = qobject_cast<QAbstractButton *>(target.data()))
                button->setChecked(checked);
        };
        return {};
    }
    if (Cmd == u"text") {
        // Going by the property instead of the class covers line edits, labels and buttons alike.
        // The check matters because setProperty on an undeclared name would quietly create a
        // dynamic property and show nothing.
        const int property = target->metaObject()->indexOfProperty("text");
        if (property < 0 || !target->metaObject()->property(property).isWritable())
            return QStringLiteral("no text property: ") + classNameOf(target);
        Action = [target, text = JsonStr(Msg, QStringLiteral("v"))] {
            if (target)
                target->setProperty("text", text);
        };
        return {};
    }
    if (Cmd == u"select")
        return PrepareSelect(target, Msg, Action);
    if (Cmd == u"popup") {
        if (!qobject_cast<QMenu *>(target.data()))
            return QStringLiteral("not a popup menu: ") + classNameOf(target);
        // The anchor is optional. If "pc" is absent or cannot be found, the error is dropped and
        // the menu still opens.
        QPointer<QObject> anchor;
        if (const QJsonValue pc = Msg.value(QStringLiteral("pc")); pc.isObject()) {
            QString ignored;
            anchor = ResolveComponent(pc.toObject(), ignored);
        }
        const QPoint at(JsonInt(Msg, QStringLiteral("x"), 0), JsonInt(Msg, QStringLiteral("y"), 0));
        Action = [target, anchor, at] {
            auto *menu = qobject_cast<QMenu *>(target.data());
            if (!menu)
                return;
            const auto *widget = qobject_cast<QWidget *>(anchor.data());
            // With a widget as anchor the point is relative to its top-left corner: (10, 20) on a
            // widget at (300, 200) on the screen opens at (310, 220). Without one, the same
            // numbers are screen coordinates.
            menu->popup(widget ? widget->mapToGlobal(at) : at);
        };
        return {};
    }
    return QStringLiteral("unknown command ") + Cmd;
}

QString TRemoteSupport::PrepareShortCut(const QJsonObject &Msg, std::function<void()> &Action)
{
    const QString text = JsonStr(Msg, QStringLiteral("sc"));
    bool number = false;
    const int value = text.toInt(&number);
    // The range check makes the later narrowing to 16 bits lossless: "65535" is accepted, while
    // "0", "70000" and text that is not a number are refused.
    if (!number || value <= 0 || value > 0xFFFF)
        return QStringLiteral("bad shortcut ") + text;
    Action = [this, shortCut = quint16(value)] {
        const QKeyCombination key = RemoteShortCutKey(shortCut);
        const QKeySequence keys(key);
        // The active window comes first, so its own shortcut wins over the same keys in the main
        // window.
        QAction *target = findShortCutTarget(GetActiveForm(), keys);
        if (!target)
            target = findShortCutTarget(m_mainForm, keys);
        if (target) {
            target->trigger();
            return;
        }
        QWidget *focus = QApplication::focusWidget();
        // Reached when no action has the keys; an unknown key or a missing focus ends it without
        // an event.
        if (!focus || key.key() == Qt::Key_unknown)
            return;
        // The key alone, as a press and a release, without its modifiers.
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, key.key(), Qt::NoModifier));
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, key.key(), Qt::NoModifier));
    };
    return {};
}

QString TRemoteSupport::PrepareSelect(QObject *target, const QJsonObject &Msg, std::function<void()> &Action)
{
    // A missing index becomes -1, which makes a combo box fall back to the text in "v" and matches
    // no button in a group.
    const int i = JsonInt(Msg, QStringLiteral("i"), -1);
    const QString v = JsonStr(Msg, QStringLiteral("v"));
    QPointer<QObject> guarded(target);
    if (qobject_cast<QComboBox *>(target)) {
        Action = [guarded, i, v] {
            auto *box = qobject_cast<QComboBox *>(guarded.data());
            if (!box)
                return;
            const int before = box->currentIndex();
            // A valid index wins over the text. With three items, 2 selects the last one, while 7
            // or -1 goes on to the text. An editable box takes any text; a fixed list changes only
            // if an item matches.
            if (i >= 0 && i < box->count())
                box->setCurrentIndex(i);
            else if (box->isEditable())
                box->setEditText(v);
            else
                box->setCurrentText(v);
            // Compared after the change, since the text branches may or may not move the index.
            // Typed text leaves it alone, so the handler is run here.
            if (box->currentIndex() == before)
                FireNotifyEvent(box, QStringLiteral("currentIndexChanged"));
        };
    } else if (qobject_cast<QListWidget *>(target)) {
        Action = [guarded, i] {
            auto *list = qobject_cast<QListWidget *>(guarded.data());
            if (!list)
                return;
            list->setCurrentRow(i);
            Q_EMIT list->itemClicked(list->currentItem());
        };
    } else if (qobject_cast<QButtonGroup *>(target)) {
        Action = [guarded, i] {
            auto *group = qobject_cast<QButtonGroup *>(guarded.data());
            // The index is a position in the group's button list, not a button id. A position
            // outside the list gives null, and nothing is checked.
            if (QAbstractButton *button = group ? group->buttons().value(i) : nullptr)
                button->setChecked(true);
        };
    } else if (qobject_cast<QTabWidget *>(target)) {
        Action = [guarded, i] {
            if (auto *tabs = qobject_cast<QTabWidget *>(guarded.data()))
                selectIndex(
                    tabs, tabs->currentIndex(), i, [&] { tabs->setCurrentIndex(i); }, "currentChanged");
        };
    } else if (qobject_cast<QTabBar *>(target)) {
        Action = [guarded, i] {
            if (auto *bar = qobject_cast<QTabBar *>(guarded.data()))
                selectIndex(
                    bar, bar->currentIndex(), i, [&] { bar->setCurrentIndex(i); }, "currentChanged");
        };
    } else {
        // Refused before any action is set, so the supporter gets the class name as the reason.
        return QStringLiteral("cannot select in ") + classNameOf(target);
    }
    return {};
}
