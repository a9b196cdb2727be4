#pragma once

#include "mainwindow/livesections/LiveSectionsContext.h"
#include "mainwindow/livesections/LiveSectionsLayout.h"
#include "ui/grid/GridModel.h"

#include <QWidget>
#include <functional>

class StringGridView;
struct GridClick;

// The "Live Sections" page (pnlSplits): the live sections grid over the best splits grid. Both grids share
// their columns and scroll together. The page computes nothing itself: it takes the options and colours
// from its sources at each step and hands the model to the tested routines of mainwindow/livesections.
class LiveSectionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit LiveSectionsPage(QWidget *parent = nullptr);
    ~LiveSectionsPage() override;

    // Where the options and colours come from (the main window's items and settings).
    void setOptionsSource(std::function<LiveSectionsOptions()> options);
    void setPaintSource(std::function<GridPaintSettings()> paint);

    // The car the "Delta vs Car BestSplits" and "Delta vs Car Best Lap" items compare with.
    QString CompareCarNumber;

    GridModel &liveModel() { return m_live; }
    GridModel &fastestModel() { return m_fastest; }
    StringGridView *sgdLiveSections = nullptr;
    StringGridView *sgdFastestSplits = nullptr;

    // One refresh: the rows of the chosen cars, then the best splits (a failure there only sets the caption
    // "Error updateFastestSplits"). Does nothing without track sections.
    void RefreshLiveSections();
    // The session was cleared: no car row stays, and the best splits keep only their labels (a refresh
    // writes nothing while the track has no sections).
    void sessionCleared();

    // Column layout; every step ends with the best splits columns rebuilt.
    void SetupLiveSectionsColumns(LiveLayoutSender sender);
    void SizeLiveSectionsColumns(LiveLayoutSender sender);
    void ResetSectionColumns();
    void ResetLiveSectionColumns();
    // "Show Column as Speed" on the given column; "Show as Speed" on every column.
    void ShowAsSpeed(int column);
    void toggleAllSpeedTime();
    void SetupFastestSplitsColumns();
    // The best splits rows' heights, its height and visibility.
    void pnlSplitsResize();
    // A double click on the best splits grid at the cell last pressed.
    void setMinimumSectionTime(int column, int row);

Q_SIGNALS:
    // The refresh found nothing to show and no followed car: "Show All Cars" should become checked.
    void showAllCarsWanted();
    void captionWanted(const QString &caption);
    // A section minimum changed and all laps were re-marked: the best-lap, split and chart windows follow.
    void sectionMinimumChanged();
    void cellPressed(StringGridView *grid, const GridClick &click);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    LiveSectionsContext context() const;
    // A layout step on the live grid with the current options and the grid's font, then the best splits
    // columns rebuilt.
    void relayout(const std::function<void(const LiveLayoutInputs &)> &step);

    GridModel m_live;
    GridModel m_fastest;
    std::function<LiveSectionsOptions()> m_options;
    std::function<GridPaintSettings()> m_paint;
    LiveSectionsContext m_lastContext; // the colours the views fall back to for unpainted cells
};
