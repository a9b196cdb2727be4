/*
 * Draws a small live map of the desktop and turns mouse actions on it into changes to the real
 * windows. RefreshDisplay runs on a timer, on activation and on a click on the picture; it
 * computes the scale, paints the monitors and assigns a reusable label to each window it shows.
 * The event filter receives the labels' mouse events, looks up the window behind the label and
 * maps a drop back with the scale of the last refresh. The menu handlers collect rectangles, get
 * positions from the layout functions and apply them through moveWindow.
 */
#include "mainwindow/TfrmWindowManager.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WindowFrame.h"
#include "mainwindow/WindowManagerMap.h"
#include "platform/Dialogs.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <functional>
#include <memory>

namespace {

constexpr int RefreshIntervalMs = 1000;
constexpr int FullScreenStepMs = 100;
constexpr int FlashStepMs = 250;
constexpr int FlashSteps = 8;

// The rectangle that spans every monitor.
QRect DesktopRect()
{
    // Starts as a null rectangle, which united() ignores, so the result is not forced to include
    // the origin. With a monitor left of the primary one its left edge is negative.
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

// The rectangle a window takes on the desktop: a docked frame's is the one it floats at.
QRect DesktopBounds(const QWidget *window)
{
    // A docked frame is a child widget, so its frameGeometry() is relative to its parent and
    // cannot be compared with desktop coordinates.
    if (const auto *frame = qobject_cast<const WindowFrame *>(window); frame && frame->isDocked())
        return frame->floatingRect();
    return window->frameGeometry();
}

// Runs the steps one after the other, `interval` apart, while `context` lives.
void RunSteps(QObject *context, std::shared_ptr<QList<std::function<void()>>> steps, int interval)
{
    if (steps->isEmpty())
        return;
    // The step is taken off the list before it runs, and the first one runs at once, inside the
    // caller's call. The list is shared because each timer callback outlives the call that made
    // it. After the last step one more timer fires and finds the list empty.
    steps->takeFirst()();
    QTimer::singleShot(interval, context, [context, steps, interval] { RunSteps(context, steps, interval); });
}

} // namespace

QMenu *WindowPopupMenu(QWidget *window)
{
    if (!window)
        return nullptr;
    // The search covers nested children too; the first menu whose object name has the prefix wins.
    for (QMenu *menu : window->findChildren<QMenu *>())
        if (menu->objectName().startsWith(QLatin1String("ppm")))
            return menu;
    return nullptr;
}

TfrmWindowManager::TfrmWindowManager(TfrmMain &main, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_main(main)
    , m_desktop(new QLabel(this))
{
    setObjectName(QStringLiteral("frmWindowManager"));
    setWindowTitle(QStringLiteral("Window Manager"));
    m_desktop->setObjectName(QStringLiteral("imgDesktop"));
    m_desktop->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label showing a pixmap asks for at least the pixmap's size. The explicit minimum overrides
    // that, so the window can still be made smaller after a picture has been set.
    m_desktop->setMinimumSize(1, 1);
    m_desktop->installEventFilter(this);
    setCentralWidget(m_desktop);

    // The name becomes both the object name and the key that menuItem() looks up; the caption is
    // only what the user sees.
    const auto addItem = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
        m_items.insert(item->objectName(), item);
        return item;
    };
    // The item starts unchecked while the timer below already runs, so the first click checks it
    // and asks for an interval, and the second stops the timer.
    QAction *refresh = addItem(menuBar()->addMenu(QStringLiteral("Refresh")), "mnuRefreshDisplay",
                               QStringLiteral("Refresh Display"), &TfrmWindowManager::mnuRefreshDisplayClick);
    refresh->setCheckable(true);
    m_windowsMenu = menuBar()->addMenu(QStringLiteral("Windows"));
    m_windowsMenu->setObjectName(QStringLiteral("mnuWindows"));
    addItem(m_windowsMenu, "mnuCascadeWindows", QStringLiteral("Cascade"),
            &TfrmWindowManager::mnuCascadeWindowsClick);
    addItem(m_windowsMenu, "mnuStackWindows", QStringLiteral("Stack"), &TfrmWindowManager::mnuStackWindowsClick);
    addItem(m_windowsMenu, "mnuCenterWindows", QStringLiteral("Center"),
            &TfrmWindowManager::mnuCenterWindowsClick);
    m_windowsMenu->addSeparator();
    addItem(m_windowsMenu, "mnuRestoreMinimized", QStringLiteral("Restore Minimized"),
            &TfrmWindowManager::mnuRestoreMinimizedClick);

    // The menu bar's height is added so that about 635 x 337 remains for the picture.
    resize(635, 337 + menuBar()->sizeHint().height());
    // The timer is a member as well as a child. Members are destroyed before the QObject base
    // deletes its children, so the timer has left the child list by then and is not deleted twice.
    tmrRefreshDisplay.setParent(this);
    tmrRefreshDisplay.setInterval(RefreshIntervalMs);
    connect(&tmrRefreshDisplay, &QTimer::timeout, this, &TfrmWindowManager::RefreshDisplay);
    tmrRefreshDisplay.start();
}

QAction *TfrmWindowManager::menuItem(const QString &name) const
{
    // Gives null for an unknown name. The per-window items of addWindowItem() are not in this
    // table.
    return m_items.value(name);
}

QList<QWidget *> TfrmWindowManager::programWindows() const
{
    return m_main.programWindows();
}

QList<QWidget *> TfrmWindowManager::arrangedWindows() const
{
    QList<QWidget *> windows;
    // isVisible() is also false for a frame whose parent page is hidden, so such docked frames are
    // not arranged.
    for (QWidget *window : programWindows())
        if (window != this && window->isVisible())
            windows.append(window);
    return windows;
}

void TfrmWindowManager::RefreshDisplay()
{
    if (!isVisible())
        return;
    const QRect desktop = DesktopRect();
    // Kept in a member because thumbnailReleased() needs the same scale to turn a drop position
    // back into desktop coordinates.
    m_scale = PreviewScale(m_desktop->size(), desktop);
    setWindowTitle(WindowManagerCaption(desktop));

    QImage picture(m_desktop->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect monitor = MapToPreview(screens[i]->geometry(), desktop, m_scale);
        painter.fillRect(monitor, QColor(192, 192, 192));
        painter.setPen(Qt::white);
        painter.drawText(QRect(monitor.center(), monitor.bottomRight()), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(i));
        // A one-pixel outline reaches one pixel past the rectangle's width and height. For a
        // monitor 100 wide at x = 0, the reduced rectangle puts the right edge on pixel 99, inside
        // the fill.
        painter.drawRect(monitor.adjusted(0, 0, -1, -1));
    }

    // Labels are handed out from 0 again at each refresh, so a label may stand for another window
    // than before. The tooltip's index counts all program windows, including the skipped ones.
    int used = 0;
    const QList<QWidget *> windows = programWindows();
    for (qsizetype index = 0; index < windows.size(); ++index) {
        QWidget *window = windows[index];
        if (!window->isVisible() || !IsFloatingWindow(window))
            continue;
        const QRect bounds = MapToPreview(window->frameGeometry(), desktop, m_scale);
        // The manager is painted into the picture and gets no label. Grabbing it would copy the
        // previous picture into the new one, and without a label it cannot be dragged here.
        if (window == this) {
            painter.fillRect(bounds, QColor(0, 255, 0, 128));
            painter.setPen(Qt::white);
            painter.drawRect(bounds.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::black);
            // drawText() takes the baseline, so the ascent is added to put the top of the text 2
            // pixels below the edge.
            painter.drawText(bounds.topLeft() + QPoint(2, 2 + painter.fontMetrics().ascent()), objectName());
            continue;
        }
        QLabel *slot = thumbnail(used++);
        m_thumbnailWindows.insert(slot, window);
        addWindowItem(window->objectName());
        slot->setGeometry(bounds);
        slot->setToolTip(QStringLiteral("%1-%2").arg(index).arg(window->objectName()));
        // Scaling to an empty size gives a null pixmap, so a window that shrinks to nothing at
        // this scale still gets one pixel.
        const QSize size = bounds.size().expandedTo(QSize(1, 1));
        // grab() renders the contents without the system's border, while the bounds include it, so
        // the image is stretched slightly to fill them.
        slot->setPixmap(window->grab().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        slot->show();
    }
    painter.end();
    m_desktop->setPixmap(QPixmap::fromImage(picture));

    // Labels left over are parked rather than deleted: hidden, 1 x 1 and without a window.
    // SelectWIndow() relies on that width to pass them over.
    for (qsizetype i = used; i < m_thumbnails.size(); ++i) {
        m_thumbnails[i]->hide();
        m_thumbnails[i]->resize(1, 1);
        m_thumbnailWindows.remove(m_thumbnails[i]);
    }
}

// Creates labels up to the requested slot and keeps them for reuse. They are children of the
// desktop label, so their positions are picture coordinates.
QLabel *TfrmWindowManager::thumbnail(int slot)
{
    while (m_thumbnails.size() <= slot) {
        auto *made = new QLabel(m_desktop);
        made->setScaledContents(true);
        made->installEventFilter(this);
        made->raise();
        m_thumbnails.append(made);
    }
    return m_thumbnails[slot];
}

void TfrmWindowManager::addWindowItem(const QString &name)
{
    // The property separates window items from the fixed ones, so a window named "Stack" still
    // gets its own entry. Items are not removed when a window goes; choosing such an item finds no
    // window and does nothing.
    for (QAction *item : m_windowsMenu->actions())
        if (item->property("windowItem").toBool() && item->text() == name)
            return;
    QAction *item = m_windowsMenu->addAction(name);
    item->setProperty("windowItem", true);
    connect(item, &QAction::triggered, this, [this, item] { SelectWIndow(item->text()); });
}

bool TfrmWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_desktop) {
        // The event is not consumed, so the label still handles it.
        if (event->type() == QEvent::MouseButtonRelease)
            RefreshDisplay();
        return false;
    }
    auto *slot = qobject_cast<QLabel *>(watched);
    if (!slot || !m_thumbnails.contains(slot))
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Any button records the start point, before the popup is offered. Returning true keeps
        // the press from the label's own handling.
        thumbnailPressed(slot, mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton)
            if (QMenu *menu = WindowPopupMenu(thumbnailWindow(slot)))
                menu->popup(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        thumbnailReleased(slot, mouse->position().toPoint(), mouse->button());
        return true;
    }
    // Qt sends press, release, double-click, release. The last release therefore also reaches
    // thumbnailReleased() and is measured from the first press.
    case QEvent::MouseButtonDblClick:
        ToggleFullScreenMode(thumbnailWindow(slot));
        return true;
    default:
        return false;
    }
}

void TfrmWindowManager::thumbnailPressed(QLabel *, const QPoint &position)
{
    m_startPosition = position;
}

void TfrmWindowManager::thumbnailReleased(QLabel *slot, const QPoint &position, Qt::MouseButton button)
{
    m_endPosition = position;
    QWidget *window = thumbnailWindow(slot);
    if (!window)
        return;
    // Both mouse points are relative to the label, and slot->pos() places them in the picture. An
    // empty result means there is nothing to move.
    const std::optional<QPoint> target = ThumbnailDropTarget(slot->pos(), m_startPosition, m_endPosition,
                                                             button == Qt::LeftButton, window == this);
    if (!target)
        return;
    // The label moves at once instead of waiting for the next refresh. For a top-level window
    // move() positions the outer frame, which matches the frameGeometry() the thumbnail was drawn
    // from.
    slot->move(*target);
    window->move(MapFromPreview(*target, DesktopRect(), m_scale));
}

void TfrmWindowManager::ToggleFullScreenMode(QWidget *window)
{
    if (!window)
        return;
    // The steps run later from timers, when the window may already be destroyed, so each one tests
    // this pointer first.
    const QPointer<QWidget> target(window);
    auto steps = std::make_shared<QList<std::function<void()>>>();
    // The border flag itself is the only record of the mode; no earlier rectangle is stored.
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect monitor = screen->geometry();
        steps->append([target, monitor] {
            if (target)
                target->setGeometry(monitor);
        });
        // Changing a window flag hides the window, so show() is needed, and the geometry is set
        // again because the border has changed. Here the resize runs at 0 ms, this step at 100 ms
        // and the refresh at 200 ms.
        steps->append([target, monitor] {
            if (!target)
                return;
            target->setWindowFlag(Qt::FramelessWindowHint, true);
            target->setGeometry(monitor);
            target->show();
        });
    } else {
        steps->append([target] {
            if (!target)
                return;
            // Read before the flag changes. The window gets its border back but keeps this
            // rectangle, not the size it had before going borderless.
            const QRect bounds = target->geometry();
            target->setWindowFlag(Qt::FramelessWindowHint, false);
            target->setGeometry(bounds);
            target->show();
        });
    }
    steps->append([this] { RefreshDisplay(); });
    RunSteps(this, steps, FullScreenStepMs);
}

void TfrmWindowManager::SelectWIndow(const QString &caption)
{
    // Menu texts can carry "&" mnemonic marks, which the object names are compared without. If
    // several windows share a name, the first one is taken.
    const QString name = QString(caption).remove(u'&');
    QWidget *window = nullptr;
    for (QWidget *candidate : programWindows())
        if (candidate->objectName() == name) {
            window = candidate;
            break;
        }
    if (!window)
        return;
    m_main.SelectWindow(window);
    // A window without a current thumbnail, such as a docked one, is still brought forward but
    // nothing flashes.
    for (QLabel *slot : std::as_const(m_thumbnails))
        if (thumbnailWindow(slot) == window && slot->width() > 1) {
            slot->show();
            slot->raise();
            flash(slot, FlashSteps);
            break;
        }
}

// Hidden and shown in turn, 250 ms each, and left shown.
void TfrmWindowManager::flash(QLabel *slot, int stepsLeft)
{
    if (stepsLeft == 0)
        return;
    const QPointer<QLabel> target(slot);
    QTimer::singleShot(FlashStepMs, this, [this, target, stepsLeft] {
        if (!target)
            return;
        // Even counts hide and odd counts show. Starting from 8, the label is hidden after 250 ms,
        // shown after 500 ms, and the step with 1 left shows it for good after 2000 ms.
        target->setVisible(stepsLeft % 2 == 1);
        flash(target, stepsLeft - 1);
    });
}

void TfrmWindowManager::moveWindow(QWidget *window, const QPoint &topLeft)
{
    // A docked frame stays where it is; only the place it will float at changes, with its size
    // kept.
    if (auto *frame = qobject_cast<WindowFrame *>(window); frame && frame->isDocked()) {
        frame->setFloatingRect(QRect(topLeft, frame->floatingRect().size()));
        return;
    }
    window->move(topLeft);
}

void TfrmWindowManager::mnuCascadeWindowsClick()
{
    const QList<QWidget *> windows = arrangedWindows();
    QList<QRect> bounds;
    for (const QWidget *window : windows)
        bounds.append(DesktopBounds(window));
    // The positions match the windows by index, and all rectangles are collected before the first
    // window moves.
    const QList<QPoint> positions = CascadePositions(bounds, DesktopRect());
    for (qsizetype k = 0; k < windows.size(); ++k) {
        moveWindow(windows[k], positions[k]);
        // Raising in list order leaves the last window of the cascade on top.
        windows[k]->raise();
    }
}

void TfrmWindowManager::mnuStackWindowsClick()
{
    const QList<QWidget *> windows = arrangedWindows();
    QList<QRect> bounds;
    for (const QWidget *window : windows)
        bounds.append(DesktopBounds(window));
    const QList<QPoint> positions = StackPositions(bounds, DesktopRect());
    // Unlike the cascade, stacking leaves the front-to-back order alone.
    for (qsizetype k = 0; k < windows.size(); ++k)
        moveWindow(windows[k], positions[k]);
}

void TfrmWindowManager::mnuCenterWindowsClick()
{
    const QList<QWidget *> windows = arrangedWindows();
    QList<QRect> bounds;
    for (const QWidget *window : windows)
        bounds.append(DesktopBounds(window));
    const QList<QPoint> positions = CenterPositions(bounds, DesktopRect());
    for (qsizetype k = 0; k < windows.size(); ++k)
        moveWindow(windows[k], positions[k]);
}

void TfrmWindowManager::mnuRestoreMinimizedClick()
{
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    for (QWidget *window : programWindows())
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

void TfrmWindowManager::mnuRefreshDisplayClick()
{
    if (!menuItem(QStringLiteral("mnuRefreshDisplay"))->isChecked()) {
        tmrRefreshDisplay.stop();
        return;
    }
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Refresh Rate"), QStringLiteral("ms between updates"),
        QString::number(tmrRefreshDisplay.interval()));
    // A cancelled dialog or an answer that yields no interval keeps the old one, and the timer
    // starts either way.
    if (answer)
        if (const std::optional<int> interval = RefreshIntervalAnswer(*answer))
            tmrRefreshDisplay.setInterval(*interval);
    tmrRefreshDisplay.start();
}

void TfrmWindowManager::showEvent(QShowEvent *event)
{
    // Runs at each show, not just the first; Qt also sends this event when the system restores a
    // minimized window.
    QMainWindow::showEvent(event);
    KeepFormOnDesktop(this);
}

void TfrmWindowManager::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event arrives on losing activation as well; only gaining it redraws.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshDisplay();
}
