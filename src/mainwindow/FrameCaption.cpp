/*
 * Draws a frame's caption, places its two buttons by hand and turns left-button gestures into
 * calls on the WindowFrame. A press stores the grab point, a move beyond the drag distance starts
 * the drag, taking a docked frame out of its site first, and the release hands the drop point to
 * the frame. m_pressedAt is set only while a press is being followed, and m_dragging only once the
 * distance is passed. The buttons are worked out again when the frame's features, its floating
 * state or the caption's size change.
 */
#include "mainwindow/FrameCaption.h"

#include "mainwindow/WindowFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionDockWidget>
#include <QStylePainter>
#include <QToolButton>

namespace {

QToolButton *captionButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    // A click on the caption must not take the keyboard focus from the window's content.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    return button;
}

} // namespace

FrameCaption::FrameCaption(WindowFrame &frame)
    : QWidget(&frame)
    , m_frame(frame)
    , m_float(captionButton(this, "btnFloat", QStyle::SP_TitleBarNormalButton))
    , m_close(captionButton(this, "btnClose", QStyle::SP_TitleBarCloseButton))
{
    setObjectName(QStringLiteral("frameCaption"));
    connect(m_float, &QToolButton::clicked, this, [this] { m_frame.dragOut(); });
    connect(m_close, &QToolButton::clicked, this, [this] { m_frame.close(); });
    connect(&frame, &QDockWidget::featuresChanged, this, &FrameCaption::updateButtons);
    connect(&frame, &QDockWidget::topLevelChanged, this, &FrameCaption::updateButtons);
    connect(&frame, &QWidget::windowTitleChanged, this, qOverload<>(&QWidget::update));
    updateButtons();
}

void FrameCaption::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Kept as a flag of its own because isVisible() is also false while the frame itself is
    // hidden.
    m_shown = shown;
    setVisible(shown);
    // The size hints change between nothing and a full caption, so the layout has to ask for them
    // again.
    updateGeometry();
}

void FrameCaption::updateButtons()
{
    const QDockWidget::DockWidgetFeatures features = m_frame.features();
    // Only a docked frame offers the float button; a floating one has nothing to float out of.
    m_float->setVisible(m_frame.isDocked() && features.testFlag(QDockWidget::DockWidgetFloatable));
    m_close->setVisible(features.testFlag(QDockWidget::DockWidgetClosable));
    int right = width();
    // Placed from the right end, close first. With a width of 200 and buttons 16 wide, close goes
    // to 183 and float to 166; when close is hidden, float moves to 183.
    for (QToolButton *button : {m_close, m_float}) {
        // isHidden() rather than isVisible(), which is false for both buttons until the caption is
        // on screen and would leave them unplaced.
        if (button->isHidden())
            continue;
        const QSize size = button->sizeHint();
        right -= size.width() + 1;
        button->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
    }
    update();
}

QSize FrameCaption::sizeHint() const
{
    if (!m_shown)
        return {0, 0};
    const int margin = style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, &m_frame);
    // The larger button height stands in for the width of each button: a title 100 wide with
    // buttons 16 high and a margin of 2 asks for 100 + 32 + 8 = 140.
    const int buttons = std::max(m_float->sizeHint().height(), m_close->sizeHint().height());
    return {fontMetrics().horizontalAdvance(m_frame.windowTitle()) + 2 * buttons + 4 * margin,
            std::max(buttons + 2, fontMetrics().height() + 2 * margin)};
}

QSize FrameCaption::minimumSizeHint() const
{
    // The width may shrink to nothing, so a long title never keeps a frame wide; only the height
    // is held.
    return m_shown ? QSize(0, sizeHint().height()) : QSize(0, 0);
}

void FrameCaption::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionDockWidget option;
    m_frame.initCaptionOption(&option);
    option.rect = rect();
    // The title keeps clear of the buttons shown.
    option.floatable = !m_float->isHidden();
    option.closable = !m_close->isHidden();
    painter.drawControl(QStyle::CE_DockWidgetTitle, option);
}

void FrameCaption::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the buttons, so each new size has to place them again.
    updateButtons();
}

void FrameCaption::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // In the frame's coordinates, not the caption's, because it is the frame that moves.
    m_pressedAt = mapTo(&m_frame, event->position().toPoint());
    m_pressedGlobal = event->globalPosition().toPoint();
    m_dragging = false;
}

// The new position is the mouse less the grab point less the window border, since move() places
// the outer corner while geometry() leaves the border out. With the mouse at (500, 300), the grab
// point at (40, 10) and a border of 8 and 30, the frame moves to (452, 260).
void FrameCaption::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!m_dragging) {
        // Small movements during a click neither move the frame nor take it out of its site.
        if ((global - m_pressedGlobal).manhattanLength() < QApplication::startDragDistance())
            return;
        // A docked frame comes out of its site first; the docking lock keeps it there.
        if (m_frame.isDocked()) {
            if (!m_frame.dragOut()) {
                // Forgetting the press stops the rest of this gesture from asking again on every
                // move.
                m_pressedAt.reset();
                return;
            }
            // The frame has a window of its own now: the rest of the drag must still reach the caption.
            grabMouse();
        }
        m_dragging = true;
    }
    // From the press point alone: a window system reports a moved window's new place only later.
    if (m_frame.isWindow())
        m_frame.move(global - *m_pressedAt - (m_frame.geometry().topLeft() - m_frame.pos()));
}

void FrameCaption::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The drag state is cleared and the mouse released before dropAt, so the frame is docked with
    // no gesture still open. A press that never became a drag drops nothing.
    const bool dropped = m_dragging;
    m_dragging = false;
    m_pressedAt.reset();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (dropped)
        m_frame.dropAt(event->globalPosition().toPoint());
}

// Taken here, so the toolkit's own float toggle never moves a frame behind the dock manager's back.
void FrameCaption::mouseDoubleClickEvent(QMouseEvent *) {}
