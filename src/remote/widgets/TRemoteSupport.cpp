/*
 * Gives the remote-support core its view of the Qt windows and repeats a supporter's actions at
 * the clients. While the link runs, a timer drives it: a server follows new controls and compares
 * its open windows with those of the last tick, a client scans for dialogs. A server also filters
 * the application's events for clicks, key combinations and context menus, while followed controls
 * report value changes by signal. Clicks and value changes go out through sendMirror, which
 * decides whether they may; shortcuts and window changes send their own commands. DoStarted sets
 * the timer and filter up and DoStopping takes them down.
 */
#include "remote/widgets/TRemoteSupport.h"

#include "mainwindow/WindowFrame.h"
#include "remote/widgets/RemoteShortCut.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace {

const char *const SupportFormProperty = "remoteSupportForm";
// A window opened or closed is thus reported up to a quarter of a second later, and one that opens
// and closes between two ticks is not reported as a window at all.
constexpr int TickMs = 250;
// A click this soon after the shortcut that ran the same action is the shortcut's own.
constexpr qint64 RecentShortCutMs = 300;

// Qt gives parts of its own widgets names that start with "qt_", such as the line edit inside a
// spin box; these are treated like objects without a name.
bool isNamed(const QObject *object)
{
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QStringLiteral("qt_"));
}

// A window of the program's own: not a popup, tool tip or menu, and named so a client can find it.
bool isFormWindow(const QWidget *widget)
{
    if (!widget->isWindow() || qobject_cast<const QMenu *>(widget) || !isNamed(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// A menu opened on its own (a context menu), not from a menu bar or another menu.
bool isPopupMenu(const QMenu *menu)
{
    // A menu added to a menu bar, a tool button or another menu has its action associated with
    // that widget; an empty list means it belongs to none.
    return menu->menuAction()->associatedObjects().isEmpty();
}

} // namespace

// Moves the rectangle and keeps its size. Left and top are corrected last, so a window larger than
// the desktop keeps its top left corner in view. On a desktop from 0 to 1920, Left 1800 with Width
// 400 becomes 1520, while Left 100 with Width 2500 first becomes -580 and then 0.
TRemoteFormBounds FitOnDesktop(const TRemoteFormBounds &Bounds, const QRect &Desktop)
{
    TRemoteFormBounds fitted = Bounds;
    // Uses left() + width() because QRect::right() is one less than that sum.
    if (fitted.Left + fitted.Width > Desktop.left() + Desktop.width())
        fitted.Left = Desktop.left() + Desktop.width() - fitted.Width;
    if (fitted.Top + fitted.Height > Desktop.top() + Desktop.height())
        fitted.Top = Desktop.top() + Desktop.height() - fitted.Height;
    fitted.Left = std::max(fitted.Left, Desktop.left());
    fitted.Top = std::max(fitted.Top, Desktop.top());
    return fitted;
}

TRemoteSupport::TRemoteSupport(QObject *parent)
    : TRemoteCore(parent)
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &TRemoteSupport::TimerTick);
}

TRemoteSupport::~TRemoteSupport()
{
    // Stopped here, while this object's own stop steps still run.
    Stop();
}

// Mark a window before it is shown, or a timer tick may report it to the clients as a newly opened
// form.
void TRemoteSupport::MarkSupportForm(QWidget *form)
{
    form->setProperty(SupportFormProperty, true);
}

QList<QWidget *> TRemoteSupport::programForms() const
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (isFormWindow(widget))
            windows.append(widget);
    // The application keeps its windows in no order.
    std::sort(windows.begin(), windows.end(),
              [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
    // Docked frames are added after the windows. A floating frame is a top-level widget and went
    // through the loop above, so it is skipped here to avoid listing it twice.
    QList<QWidget *> forms = windows;
    for (QWidget *window : std::as_const(windows))
        for (WindowFrame *frame : window->findChildren<WindowFrame *>())
            if (!frame->isWindow())
                forms.append(frame);
    return forms;
}

// Takes a WindowFrame whether docked or floating, even without a name. The methods below cast to
// QWidget without a check of their own once this has returned true.
bool TRemoteSupport::IsForm(QObject *object) const
{
    const auto *widget = qobject_cast<QWidget *>(object);
    return widget && (isFormWindow(widget) || qobject_cast<const WindowFrame *>(widget));
}

// Refills the list that GetForm reads, so call it before going through the indexes. They refer to
// the windows as they were at the last FormCount call.
int TRemoteSupport::FormCount() const
{
    m_formCache.clear();
    for (QWidget *form : programForms())
        m_formCache.append(form);
    return int(m_formCache.size());
}

QObject *TRemoteSupport::GetForm(int Index) const
{
    return m_formCache.value(Index).data();
}

bool TRemoteSupport::IsFormVisible(QObject *object) const
{
    return IsForm(object) && static_cast<QWidget *>(object)->isVisible();
}

QObject *TRemoteSupport::GetActiveForm() const
{
    // A docked window holding the focus is the active form, not the window it is docked in.
    for (QObject *object = QApplication::focusWidget(); object; object = object->parent())
        if (auto *frame = qobject_cast<WindowFrame *>(object))
            return frame;
    // With no frame around the focus the active window is taken, or null if it is not a form, such
    // as a window without a name.
    QWidget *active = QApplication::activeWindow();
    return active && IsForm(active) ? active : nullptr;
}

bool TRemoteSupport::IsSupportForm(QObject *object) const
{
    return object && object->property(SupportFormProperty).toBool();
}

bool TRemoteSupport::IsMainForm(QObject *object) const
{
    // The first test keeps a null object from matching while no main form is set.
    return object && object == m_mainForm;
}

TRemoteFormBounds TRemoteSupport::GetFormBounds(QObject *object) const
{
    if (!IsForm(object))
        return {};
    const auto *form = static_cast<QWidget *>(object);
    // A docked frame reports its floating rectangle, not its place in the dock. SetFormBounds
    // writes the same rectangle, so a value read here can be set again.
    if (const auto *frame = qobject_cast<const WindowFrame *>(form); frame && frame->isDocked()) {
        const QRect r = frame->floatingRect();
        return {r.left(), r.top(), r.width(), r.height(), 0};
    }
    const Qt::WindowStates states = form->windowState();
    // 1 is minimized, 2 is maximized and 0 is anything else, full screen included. Minimized is
    // tested first because a window can have both flags.
    const int state = states & Qt::WindowMinimized ? 1 : states & Qt::WindowMaximized ? 2 : 0;
    const QRect normal = form->normalGeometry();
    // For a minimized or maximized window the rectangle it will return to is wanted, not the one
    // it fills now. Where Qt has no valid normal geometry, the current one is used.
    const QRect r = state != 0 && normal.isValid() ? normal : form->geometry();
    return {r.left(), r.top(), r.width(), r.height(), state};
}

void TRemoteSupport::SetFormBounds(QObject *object, const TRemoteFormBounds &Bounds)
{
    if (!IsForm(object) || Bounds.Width <= 0 || Bounds.Height <= 0)
        return;
    auto *form = static_cast<QWidget *>(object);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The virtual geometry spans the monitors of one desktop, so a window on a second monitor is
    // not pulled back to the first.
    const TRemoteFormBounds b = screen ? FitOnDesktop(Bounds, screen->virtualGeometry()) : Bounds;
    const QRect rect(b.Left, b.Top, b.Width, b.Height);
    if (auto *frame = qobject_cast<WindowFrame *>(form); frame && frame->isDocked()) {
        frame->setFloatingRect(rect);
        return;
    }
    // The window goes back to normal first, so the rectangle becomes its normal geometry. The
    // wanted state is applied afterwards, and a later restore returns to this rectangle.
    if (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        form->setWindowState(Qt::WindowNoState);
    form->setGeometry(rect);
    if (b.WindowState == 1)
        form->setWindowState(Qt::WindowMinimized);
    else if (b.WindowState == 2)
        form->setWindowState(Qt::WindowMaximized);
}

void TRemoteSupport::SetFormVisible(QObject *object, bool Visible)
{
    if (IsForm(object) && static_cast<QWidget *>(object)->isVisible() != Visible)
        static_cast<QWidget *>(object)->setVisible(Visible);
}

// close() sends a close event, so the window can still refuse or ask the user.
void TRemoteSupport::CloseForm(QObject *object)
{
    if (IsForm(object))
        static_cast<QWidget *>(object)->close();
}

void TRemoteSupport::ActivateForm(QObject *object)
{
    if (!IsFormVisible(object))
        return;
    auto *form = static_cast<QWidget *>(object);
    // Only the minimized flag is removed, so a window that was maximized before comes back
    // maximized.
    if (form->windowState() & Qt::WindowMinimized)
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->raise();
    form->activateWindow();
}

void TRemoteSupport::BeforeCommand(const QString &Cmd)
{
    if (Cmd == u"popup" || Cmd == u"ping")
        return;
    // A command for the window must not land in a menu left open.
    for (int guard = 0; guard < 16; ++guard) {
        // Nested menus are closed one at a time from the top. The count is bounded because a popup
        // that refuses to close would otherwise keep this loop running forever.
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
}

void TRemoteSupport::DoStarted()
{
    // The first mirroring tick then takes the windows already open as its starting point and does
    // not report them as new.
    m_formsInit = false;
    m_seenDialogs.clear();
    // A client repeats nothing and needs no filter. m_filtering keeps the filter from being
    // installed twice and tells DoStopping whether there is one to remove.
    if (Mode() == rmServer && !m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    m_timer.start();
}

void TRemoteSupport::DoStopping()
{
    // With the timer still running, the next server tick would follow the controls again after
    // UnhookAll.
    m_timer.stop();
    UnhookAll();
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
}

void TRemoteSupport::DoStopped()
{
    m_seenDialogs.clear();
    m_knownForms.clear();
    m_formsInit = false;
    m_activeFormKey.clear();
    m_lastKey.reset();
}

// An exception must not travel through Qt's event loop, so it is logged here and the next tick
// tries again.
void TRemoteSupport::TimerTick()
{
    try {
        if (Mode() == rmServer)
            MirrorForms();
        else if (Mode() == rmClient)
            ScanDialogs();
    } catch (const std::exception &error) {
        Log(QStringLiteral("tick: ") + QString::fromUtf8(error.what()));
    }
}

void TRemoteSupport::RefreshHooks()
{
    // Entries of deleted controls go first: a new control may get the same address, and contains()
    // would then take it for one already followed.
    for (auto it = m_followed.begin(); it != m_followed.end();) {
        if (it->target)
            ++it;
        else
            it = m_followed.erase(it);
    }
    // Docked frames are children of the windows they dock in, so the windows cover every control.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!isFormWindow(widget) || IsSupportForm(widget))
            continue;
        // A control that follow() passes over is not entered, so it is offered again at the next
        // tick and picked up if it has been given a name by then.
        for (QWidget *control : widget->findChildren<QWidget *>())
            if (!m_followed.contains(control))
                follow(control);
    }
}

void TRemoteSupport::follow(QWidget *control)
{
    // A control a client can find only by name; the text of an edit is no caption.
    if (!isNamed(control))
        return;
    // The signals connected below also fire when the program itself changes a value, so such
    // changes reach sendMirror as well as the user's.
    QList<QMetaObject::Connection> connections;
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // The echo mode is read at the time of a change, not of connecting, so an edit switched to
        // password mode later is no longer sent.
        connections.append(connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
            // A password is followed but never sent.
            if (edit->echoMode() == QLineEdit::Normal)
                sendMirror(edit, QStringLiteral("text"),
                           [&](RemoteMessage &cmd) { cmd.set(QStringLiteral("v"), text); });
        }));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        connections.append(connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
            sendMirror(combo, QStringLiteral("select"), [&](RemoteMessage &cmd) {
                cmd.set(QStringLiteral("i"), index).set(QStringLiteral("v"), combo->currentText());
            });
        }));
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        connections.append(connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
            sendMirror(list, QStringLiteral("select"),
                       [&](RemoteMessage &cmd) { cmd.set(QStringLiteral("i"), row); });
        }));
    } else if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        connections.append(connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
            sendMirror(tabs, QStringLiteral("select"),
                       [&](RemoteMessage &cmd) { cmd.set(QStringLiteral("i"), index); });
        }));
    } else if (auto *bar = qobject_cast<QTabBar *>(control);
               bar && !qobject_cast<QTabWidget *>(bar->parent())) {
        // Bars inside a QTabWidget are left out above, as they change together with it and would
        // send the same step twice.
        connections.append(connect(bar, &QTabBar::currentChanged, this, [this, bar](int index) {
            sendMirror(bar, QStringLiteral("select"),
                       [&](RemoteMessage &cmd) { cmd.set(QStringLiteral("i"), index); });
        }));
    } else {
        return;
    }
    m_followed.insert(control, Followed{control, connections});
}

void TRemoteSupport::UnhookAll()
{
    for (const Followed &followed : std::as_const(m_followed))
        for (const QMetaObject::Connection &connection : followed.connections)
            disconnect(connection);
    m_followed.clear();
}

bool TRemoteSupport::mirroringLive() const
{
    return Mode() == rmServer && Mirroring() && !LiveSessions(0).isEmpty();
}

// Sends the command Name for a component, with fields added by Members. Nothing goes out while no
// session is live, when ForwardAllowed refuses, or when the component has neither a path nor a
// caption to be found by. Members runs before this returns, so callers may capture their locals by
// reference.
void TRemoteSupport::sendMirror(QObject *component, const QString &Name,
                                const std::function<void(RemoteMessage &)> &Members)
{
    try {
        if (!mirroringLive() || !ForwardAllowed(component))
            return;
        // The supporter's work in remote support's own windows (the remote file dialog) stays here.
        if (IsSupportForm(FormOf(component)))
            return;
        if (ComponentPath(component, FormOf(component)).isEmpty() && CaptionOf(component).isEmpty())
            return;
        RemoteMessage cmd = NewCommand(Name);
        WriteComponentRef(cmd, component);
        if (Members)
            Members(cmd);
        Request(0, std::move(cmd), {});
    } catch (const std::exception &error) {
        // The program's own handling of the action goes on whatever happened to its copy.
        Log(QStringLiteral("mirror: ") + QString::fromUtf8(error.what()));
    }
}

// Called from the event filter before the button handles its release, so the button still shows
// its state from before the click.
void TRemoteSupport::mirrorButtonRelease(QWidget *widget)
{
    // A tool button with a default action is sent as that action, which also puts it through the
    // shortcut check.
    if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->defaultAction()) {
        mirrorAction(tool->defaultAction());
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        // The state the click leaves, sent before the box changes.
        const bool checked = !check->isChecked();
        sendMirror(check, QStringLiteral("check"),
                   [&](RemoteMessage &cmd) { cmd.set(QStringLiteral("v"), checked); });
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        // A click on a radio button that is already on changes nothing, so nothing is sent.
        if (!radio->isChecked())
            sendMirror(radio, QStringLiteral("check"),
                       [](RemoteMessage &cmd) { cmd.set(QStringLiteral("v"), true); });
    } else {
        sendMirror(widget, QStringLiteral("click"));
    }
}

void TRemoteSupport::mirrorAction(QAction *action)
{
    const QKeySequence keys = action->shortcut();
    // Just the first key combination of the shortcut counts. An action without one gives 0, which
    // IsRecentShortCut does not match, so its click is sent.
    const quint16 shortCut =
        keys.isEmpty() ? 0 : RemoteShortCutOf(keys[0].key(), keys[0].keyboardModifiers());
    // The clients have already been sent the shortcut itself; sending the click as well would run
    // the action there twice.
    if (!IsRecentShortCut(shortCut))
        sendMirror(action, QStringLiteral("click"));
}

bool TRemoteSupport::IsRecentShortCut(quint16 shortCut) const
{
    // Validity is tested first because elapsed() has no meaning before the timer is started. For
    // an action on Ctrl+S, a click 200 ms after that key is held back and one after 400 ms is
    // sent.
    return shortCut != 0 && shortCut == m_lastShortCut && m_lastShortCutTick.isValid() &&
           m_lastShortCutTick.elapsed() < RecentShortCutMs;
}

void TRemoteSupport::mirrorShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    if (Mode() != rmServer || !Mirroring())
        return;
    // A modifier pressed alone is no shortcut yet; it is sent as part of the key that follows.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return;
    // Plain and shifted keys are typing, except the function keys.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && !(key >= Qt::Key_F1 && key <= Qt::Key_F12))
        return;
    // Ctrl+S gives 0x4000 + 0x53 = 0x4053. A key that cannot be expressed this way gives 0 and is
    // not sent.
    const quint16 shortCut = RemoteShortCutOf(key, modifiers);
    if (shortCut == 0)
        return;
    m_lastShortCut = shortCut;
    m_lastShortCutTick.start();
    Request(0, NewCommand(QStringLiteral("shortcut")).set(QStringLiteral("sc"), int(shortCut)), {});
}

// Sees events before their targets do and returns false in every case, so the program goes on
// handling them as usual. Because of this order a clicked button is still down and a menu still
// has its active item.
bool TRemoteSupport::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const QPoint position = mouse->position().toPoint();
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            // A release is a click only if the button is down and the pointer is still over it;
            // dragging off before letting go cancels it.
            if (button->isDown() && button->rect().contains(position))
                mirrorButtonRelease(button);
        } else if (auto *menu = qobject_cast<QMenu *>(watched)) {
            QAction *action = menu->actionAt(position);
            // An item that opens a submenu has no action to repeat, and disabled items and
            // separators do nothing.
            if (action && action->isEnabled() && !action->isSeparator() && !action->menu())
                mirrorAction(action);
        }
        break;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // One key press can pass here several times: as ShortcutOverride, as KeyPress, and again
        // for parent widgets it is handed up to. Time, key and modifiers stay the same, so the
        // stamp lets the first one through and stops the rest.
        const KeyStamp stamp{key->timestamp(), key->key(), int(key->modifiers())};
        if (m_lastKey != stamp) {
            m_lastKey = stamp;
            mirrorShortCut(key->key(), key->modifiers());
        }
        auto *menu = qobject_cast<QMenu *>(watched);
        // Enter triggers the highlighted menu item without a mouse release, so it is mirrored
        // here.
        if (event->type() == QEvent::KeyPress && menu &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            QAction *action = menu->activeAction();
            if (action && action->isEnabled() && !action->isSeparator() && !action->menu())
                mirrorAction(action);
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key also produces releases while it repeats; these must not clear the stamp. At
        // the real release it is cleared, so the same key counts again even if its next press has
        // an equal timestamp.
        if (key->isAutoRepeat())
            break;
        if (m_lastKey && m_lastKey->key == key->key())
            m_lastKey.reset();
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Space clicks a button when it is released, not when it is pressed.
        if (key->key() == Qt::Key_Space && button && button->isDown())
            mirrorButtonRelease(button);
        break;
    }
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && isPopupMenu(menu)) {
            const QPoint cursor = QCursor::pos();
            sendMirror(menu, QStringLiteral("popup"), [&](RemoteMessage &cmd) {
                cmd.set(QStringLiteral("x"), cursor.x()).set(QStringLiteral("y"), cursor.y());
            });
        }
        break;
    case QEvent::Hide:
        // These tests are made here because "endmenu" names no component and so does not go
        // through sendMirror.
        if (auto *menu = qobject_cast<QMenu *>(watched);
            menu && isPopupMenu(menu) && mirroringLive() && ForwardAllowed(menu))
            Request(0, NewCommand(QStringLiteral("endmenu")), {});
        break;
    default:
        break;
    }
    return false;
}

// Splits the key at its first bar: "a|b" gives f = "a" and fc = "b". Without a bar the index is
// -1, and left(-1) and mid(0) both return the whole key.
void TRemoteSupport::SendFormCommand(const QString &Name, const QString &Key)
{
    const qsizetype bar = Key.indexOf(u'|');
    Request(
        0,
        NewCommand(Name).set(QStringLiteral("f"), Key.left(bar)).set(QStringLiteral("fc"), Key.mid(bar + 1)),
        {});
}

void TRemoteSupport::MirrorForms()
{
    RefreshHooks();
    if (!Mirroring() || LiveSessions(0).isEmpty()) {
        // Drops the starting point while there is nobody to mirror to. Windows opened or closed in
        // the meantime are not reported later; the first tick after the pause just records what is
        // open.
        m_formsInit = false;
        return;
    }
    QStringList open;
    for (QWidget *form : programForms())
        if (form->isVisible() && !IsSupportForm(form) && !IsMainForm(form))
            open.append(FormKey(form));
    // With A and B known and B and C open now, "showform" goes out for C and "closeform" for A.
    if (m_formsInit) {
        for (const QString &key : std::as_const(open))
            if (!m_knownForms.contains(key))
                SendFormCommand(QStringLiteral("showform"), key);
        for (const QString &key : std::as_const(m_knownForms))
            if (!open.contains(key))
                SendFormCommand(QStringLiteral("closeform"), key);
    }
    m_knownForms = open;
    m_formsInit = true;
    // Done after the comparison, so a window opened since the last tick is announced before it is
    // activated. The last key stays while no form is active, so leaving the program and returning
    // to the same window sends nothing.
    QObject *active = GetActiveForm();
    if (active && !IsSupportForm(active) && FormKey(active) != m_activeFormKey) {
        m_activeFormKey = FormKey(active);
        SendFormCommand(QStringLiteral("activate"), m_activeFormKey);
    }
}

TRemoteSupport &GetRemoteSupport()
{
    // A pointer and not a static object, which would be destroyed at program exit, when an
    // application object local to main is already gone, though the destructor's Stop still needs
    // it to remove the event filter.
    static TRemoteSupport *instance = nullptr;
    if (!instance) {
        instance = new TRemoteSupport;
        // Freed with the application, while its event loop objects still exist.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
