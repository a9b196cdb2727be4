#pragma once

#include "common/Colors.h"
#include "windows/laps/LapTimesMatrix.h"
#include "windows/laps/LapTimesPaint.h"
#include "windows/laps/LapWindow.h"

class TfrmMain;

// The lap times window: a column per car in running order, a row per lap (or per slot of elapsed time,
// or per place in the car's time order), with marks, stint rules, green and yellow averages and the ranking
// header (LapTimesMatrix). A completed lap costs only the cells it changes; an option, a selected section,
// edited laps, another display source or a new session build the grid again.
//
// Completed laps refresh it unless "Manual Update" is checked; check marks, showing it and Refresh always do.
class TF3 : public LapWindow
{
    Q_OBJECT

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

    // The popup's checks as the refresh reads them.
    LapTimesOptions options() const;
    const LapTimesMatrix &matrix() const { return m_matrix; }

protected:
    void refreshLaps(Refresh kind) override;
    void displayChanged(DisplayChanges changes) override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;

private:
    bool checked(const char *item) const;
    // "Auto Size": a floating window fits its columns to their widest texts and itself to the grid.
    void autoSize();
    // "F3 - Lap Times per Driver [session at time]", or the section analysis's caption.
    QString caption() const;

    LapTimesMatrix m_matrix;
    LapTimesPaint m_paint;
    const void *m_source = nullptr; // the display view's competitor list the grid was built from
};
