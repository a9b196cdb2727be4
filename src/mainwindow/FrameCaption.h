#pragma once

#include <QWidget>
#include <optional>

class QToolButton;
class WindowFrame;

// The caption of every window frame, docked or floating: its title with the float and close buttons, and
// the drag that moves and docks the frame. Dragging the caption of a floating frame moves the window; where
// the mouse lets go, the frame drops (onto another floating window, the dock host or a page of the main
// window, when docking is not locked). Dragging a docked frame's caption first takes it out of its site,
// which the docking lock refuses. A caption that is not shown (the window's "Hide Borders") takes no room.
class FrameCaption : public QWidget
{
    Q_OBJECT

public:
    explicit FrameCaption(WindowFrame &frame);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // The buttons the frame's site and features call for, placed at the caption's right end.
    void updateButtons();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    WindowFrame &m_frame;
    QToolButton *m_float;
    QToolButton *m_close;
    bool m_shown = true;
    // Where in the frame the left button went down; the frame follows the mouse so that point stays under it.
    std::optional<QPoint> m_pressedAt;
    QPoint m_pressedGlobal;
    bool m_dragging = false;
};
