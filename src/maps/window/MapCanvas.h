#pragma once

#include "maps/MapLabels.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QWidget>

// The widget that shows a map window's picture: the image the drawing pass made, with the section, trap and
// custom labels painted over it. A press on a label is reported with the label's index; dragging it is the
// map's mouse handling.
class MapCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit MapCanvas(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    // The labels over the picture; section and trap labels in `labelFont`, custom labels in their own font.
    void setLabels(const QList<MapLabelHandle> &labels);
    const QList<MapLabelHandle> &labels() const { return m_labels; }
    void setLabelFont(const QFont &font);
    void setCustomLabelFonts(const QList<QFont> &fonts);

    // The index of the topmost visible label under a point; -1 for none.
    int labelAt(QPoint point) const;

Q_SIGNALS:
    void labelPressed(int index, QPoint point, Qt::KeyboardModifiers modifiers);
    // The pointer moved with a label held, and let go of it.
    void labelMoved(int index, QPoint point);
    void labelReleased(int index, QPoint point);
    // The mouse over the map beside the labels, and a key pressed while the map has the focus.
    void mapPressed(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mapMoved(QPoint point, Qt::KeyboardModifiers modifiers);
    void mapReleased(QPoint point, Qt::KeyboardModifiers modifiers);
    void mapDoubleClicked(QPoint point);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    // A right click on a label; the window's own menu opens elsewhere.
    void labelMenuRequested(int index, QPoint globalPoint);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    QList<MapLabelHandle> m_labels;
    QFont m_labelFont;
    QList<QFont> m_customFonts;
    // The label a left press took, until the button is let go; -1 for none.
    int m_heldLabel = -1;
};
