#pragma once

#include "common/Colors.h"
#include "windows/laps/LapTimesMatrix.h"
#include "windows/laps/LapTimesPaint.h"
#include "windows/laps/LapWindow.h"

class QAction;
class QActionGroup;
class QMenu;
class TfrmMain;

// The lap times window: a column per car in running order, a row per lap (or per slot of elapsed time,
// or per place in the car's time order), with marks, stint rules, green and yellow averages and the ranking
// header (LapTimesMatrix). A completed lap costs only the cells it changes; an option, a selected section,
// edited laps, another display source or a new session build the grid again.
//
// Completed laps refresh it unless "Manual Update" is checked; check marks, showing it and Refresh always do.
//
// Its popup switches the options (with their enable rules), picks the section of the section analysis,
// invalidates a car's lap in the live model (FastLapService), and asks for the slow-lap and short-stint
// limits, the laps to average and the tow-lap colour. A double-click opens the car's time card; the hint
// names the car and lap under the mouse.
class TF3 : public LapWindow
{
    Q_OBJECT
    // The configuration editor reads and sets these by name.
    Q_PROPERTY(int TopLapsToAverage MEMBER TopLapsToAverage)
    Q_PROPERTY(double LapsToAverageFraction MEMBER LapsToAverageFraction)

public:
    explicit TF3(TfrmMain &main);

    // The text colour of cells marked as tow laps, kept as "TowLapColor".
    TColor TowLapColor = 0x808080;
    // The track section shown in section analysis, by name and as found in the track.
    QString SelectedSection;
    int SelectedSectionIndex = 0;
    // Threshold of "Exclude Short Stint".
    int MinStintLaps = 0;
    // "# Laps To Average": the number of fastest laps in the top average, or the fraction of the laps run
    // it follows when above 0.
    int TopLapsToAverage = 0;
    double LapsToAverageFraction = 1.0;

    // The grid cell (column, row) under the last mouse press; the popup's commands and the double-click act
    // on it.
    int ClickedCol = 0;
    int ClickedRow = 0;

    // The popup's checks as the refresh reads them.
    LapTimesOptions options() const;
    const LapTimesMatrix &matrix() const { return m_matrix; }

    // The mouse pressed on grid cell (column, row); -1 outside any cell.
    void sgdResultsMouseUp(int column, int row);
    // The hint of grid cell (column, row); empty where no car is found (the hint is off there).
    QString hintAt(int column, int row) const;
    // The double-click: the time card of the clicked column's car.
    void OpenTimeCard();
    // Before the popup opens: "Select Section" offers every track section while "Section Analysis" is
    // checked; "Classes" stays hidden.
    Q_INVOKABLE void ppmMenuPopup();
    // The option items' handler (their check already flipped; a section item's is flipped here).
    void toggleMenuItem(QAction *sender) override;
    void mnuInvalidateLapClick();
    void mnuExcludeSlowLapsClick();
    void mnuExcludeShortStintClick();
    void mnuLapsToAverageClick();
    void SetHighlightColor();
    // "# Laps To Average" set from elsewhere (the configuration editor); the window refreshes.
    Q_INVOKABLE void setLapsToAverage(int top, double fraction);
    QMenu *selectSectionMenu() const { return m_selectSection; }

protected:
    void refreshLaps(Refresh kind) override;
    void displayChanged(DisplayChanges changes) override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addItems();
    // The "Select Section" items: one per track section not offered yet; none removed.
    void prepareSelectSection();
    // The lap the user points at in car column `column` (grid column): a lap number from the row label, or
    // through the column's time order; -1 where the row holds none.
    int clickedLap(int column, int row) const;
    void refreshCleared();

    // "Auto Size": a floating window fits its columns to their widest texts and itself to the grid.
    void autoSize();
    // "F3 - Lap Times per Driver [session at time]", or the section analysis's caption.
    QString caption() const;

    TfrmMain &m_main;
    QMenu *m_selectSection = nullptr;
    QMenu *m_classes = nullptr;
    QActionGroup *m_sectionGroup = nullptr;
    LapTimesMatrix m_matrix;
    LapTimesPaint m_paint;
    const void *m_source = nullptr; // the display view's competitor list the grid was built from
};
