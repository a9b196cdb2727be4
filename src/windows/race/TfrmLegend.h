#pragma once

#include "mainwindow/frame/AnalysisWindow.h"

#include <QImage>
#include <QTimer>

class QLabel;
class TfrmCarTracker;
class TfrmMain;

// "Map Legend": explains the primary track map's markers - the leader's diamond, the circles on track and in
// the pit lane, the square of a lapped or out-lap car - with sample car numbers, and the colours of the
// track, the flags and the pit lane. It is drawn again every second from the map's own colours, font and
// checks while it is shown, so a change made in the map's menu shows within a second. MapLegend lays it out.
class TfrmLegend : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmLegend(TfrmMain &main);

    static constexpr int UpdateInterval = 1000; // ms

    void UpdateDisplay();
    void refresh() override { UpdateDisplay(); }
    const QImage &image() const { return m_image; }
    // Double click: the border goes or comes back; the drawing area keeps its size.
    void imgLegendDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void draw(const TfrmCarTracker &map);

    TfrmMain &m_main;
    QLabel *m_view;
    QImage m_image;
    QTimer m_timer;
};
