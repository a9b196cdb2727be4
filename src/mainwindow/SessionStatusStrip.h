#pragma once

#include "mainwindow/status/SessionStatus.h"
#include "ui/grid/GridModel.h"

#include <QFont>
#include <QImage>
#include <QWidget>

class QLabel;
class StringGridView;

// The session status strip of the main window: the six-column status grid (titles and one value row) and
// the track-state image beside it. It draws what UpdateSessionInfo gives and reports clicks by column.
class SessionStatusStrip : public QWidget
{
    Q_OBJECT

public:
    explicit SessionStatusStrip(QWidget *parent = nullptr);

    GridModel &grid() { return m_grid; }
    StringGridView *sgdSessionStatus = nullptr;
    QLabel *imgPitStatus = nullptr;

    // One update of the strip; the session copy is completed in place.
    SessionStatusEffects update(TSessionInfo &session, SessionStatusOptions options,
                                const SessionStatusOrders &orders, double now);
    const SessionStatusState &state() const { return m_state; }
    // The total laps are counted anew: the next update takes the total it finds for a change only when
    // that total is not 0.
    void forgetTotalLaps() { m_state.lastTotalLaps = 0; }
    // Column 1's title by "Session Time".
    void setSessionTimeTitle(bool sessionTime);
    QString toGoTitle() const { return m_grid.title(2); }
    void setToGoTitle(const QString &title) { m_grid.setTitle(2, title); }
    // The track-state label painted on its flag colour, at the image's size.
    QImage flagImage() const { return m_image; }
    // The image takes the size of its control again and draws its label half as large again as the results
    // font.
    void sizeFlagImage(const QFont &resultsFont);

Q_SIGNALS:
    void columnClicked(int column);
    void columnDoubleClicked(int column);
    // A cell failed to draw; the caption says which cell and where. It was drawn plain.
    void drawCellFailed(const QString &caption);

private:
    void paintFlag();
    // The cell's rectangle in the view (row 0 is the title row).
    QRect cellRect(int column, int row) const;

    GridModel m_grid{6, 2};
    SessionStatusState m_state;
    QImage m_image;
    QFont m_imageFont;
};
