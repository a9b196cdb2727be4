#pragma once

#include "common/Colors.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "platform/TPulTimer.h"
#include "windows/race/GapMarkerStyle.h"
#include "windows/race/LinearGapMap.h"

#include <QImage>
#include <QList>

class QWidget;
class TfrmMain;

// "Linear Map β" (Ctrl+Alt+F9): every car as a marker on one straight time axis at its gap on the road
// behind the reference car (the team car, or the leader with "Leader On Top" in a race). The axis spans a
// lap, half a lap or a custom span, carries ticks, the user's time bands, a pit row and post-pit lines, and
// is redrawn every 200 ms and after every feed pass into an off-screen image shown in one blit. LinearGapMap
// computes the places, GapMarkerStyle the markers; the window paints them.
class TfrmLinearMap : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmLinearMap(TfrmMain &main);

    static constexpr int RefreshInterval = 200; // ms

    struct TTimeRange
    {
        qint32 StartTime = 0; // ticks of gap to the reference car
        qint32 EndTime = 0;
        QString Description;
        TColor Color = clBlack;
    };

    // The display pass.
    void RefreshDisplay();
    void refresh() override { RefreshDisplay(); }
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;

    // The commands of the popup menu.
    void setCustomScale();
    void AddTimeRange();
    void ClearCustomRanges() { m_ranges.clear(); }
    void mnuPassAroundClick(bool checked);
    void mnuSetCarTransparencyClick();
    void toggleMenuItem();
    // A click on the map at (x, y) of the image: names the car hit.
    void imgGapMapMouseDown(int x, int y);

    const QImage &image() const { return m_image; }
    const QList<THitZone> &hitZones() const { return m_hitZones; }
    const QList<TTimeRange> &customTimeRanges() const { return m_ranges; }
    int carAlpha() const { return m_carAlpha; }
    int edgeWidth() const { return m_edgeWidth; }
    double slowThreshold() const { return m_slowThreshold; }
    TColor leaderColor() const { return m_colours.LeaderColor; }
    TPulTimer &tmrRefreshDisplay() { return m_timer; }

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void copyMapColours();
    void chooseColour(const QString &title, TColor &colour);
    void drawPass();

    TfrmMain &m_main;
    QImage m_image;
    QWidget *m_view;
    TPulTimer m_timer;
    TColor m_bgcolor = clBlack;
    TColor m_fgcolor = clWhite;
    double m_customScale = 0; // seconds
    int m_flashrate = 300;
    int m_edgeWidth = 2;
    int m_carAlpha = 200;
    double m_slowThreshold = 1.5;
    MarkerColours m_colours;
    QList<TTimeRange> m_ranges;
    QList<THitZone> m_hitZones;
    QList<double> m_gaps;
};
