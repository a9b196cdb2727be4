#pragma once

#include <QTableView>

// The leading columns of a table view held in place while the others scroll sideways: a second view laid
// over the left edge of the main one that shows only those columns of the same model and selection, kept in
// step with the main view's rows, column widths, header height and vertical scrolling. Presses, clicks and
// context menus on it reach the main view as if they had landed there.
class FrozenColumnsView : public QTableView
{
    Q_OBJECT

public:
    // The header draws the overlay's titles; the overlay takes it.
    FrozenColumnsView(QTableView &main, QHeaderView *header);

    int count() const { return m_count; }
    // Shows the first count columns (none: the overlay hides) and takes the main view's sizes and modes.
    void follow(int count);
    // The width of the main view's viewport the overlay covers; 0 while it is hidden.
    int coveredWidth() const;
    // Positions are the main view's viewport's.
    bool covers(const QPoint &position) const;
    QModelIndex fixedIndexAt(const QPoint &position) const;

Q_SIGNALS:
    // A mouse button went down on one of the overlay's cells, at a position of the main view's viewport.
    void mousePressed(const QPoint &position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPoint toMain(const QPoint &position) const;
    QPoint fromMain(const QPoint &position) const;
    void place();

    QTableView &m_main;
    // Kept apart: the filter still sees events while the main view is being destroyed, when it must not be
    // asked for its viewport.
    QWidget *m_mainViewport;
    int m_count = 0;
};
