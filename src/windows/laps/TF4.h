#pragma once

#include "ui/grid/SortState.h"
#include "windows/laps/BestLapAnalysis.h"
#include "windows/laps/BestLapCellStyle.h"
#include "windows/laps/LapWindow.h"
#include "windows/laps/SessionLogReader.h"

class TfrmMain;
class QAction;

// The best lap analysis window (fastest laps): computes its table (BestLapAnalysis) at every refresh - the
// display pass's best lap notice and check marks, the window shown, Refresh and every option change, the
// last two with the table made anew - and writes it into its grid (BestLapGridText), painted by
// BestLapCellStyle. A header double-click sorts (the field sorted by before is the second key), a car's
// double-click opens its time card; "Invalidate Fast Lap" and "Reset Invalidated Laps" change the clicked
// car's fast lap in the live model.
class TF4 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF4(TfrmMain &main);
    ~TF4() override;

    BestLapAnalysis &analysis() { return m_analysis; }
    // The options as the popup's check marks and the tow settings say.
    BestLapOptions options() const;
    BestLapGridOptions gridOptions() const;
    const BestLapPaint &paint() const { return m_paint; }

    // The grid's reactions, by cell (row 0 is the header).
    void headerDoubleClicked(int column);
    void dataDoubleClicked(int row);
    void mouseOver(int column, int row);
    // The option items' handler: the item's check is already flipped.
    void toggleMenuItem(QAction *item) override;
    // Writes the table into the grid.
    void DisplayResults();

    void mnuInvalidateFastLapClick();
    void ResetInvalidatedLaps();

    // Also: "Exclude Other Classes" and "Show By Drivers" stay off and hidden, and "Standard Sections"
    // comes on unless "Custom Sections" is on.
    void LoadSettings(const IniFile &settings, const QString &section) override;

protected:
    void refreshLaps(Refresh kind) override;
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;
    void sizeColumns() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The session database's lap log reader; none while no database is open.
    void followDatabase();
    // Whether the lap log is being read from its first row on a thread of its own, started here when
    // database mode reads it and nothing is read yet: the window fills when it is done.
    bool readingTheLogAside(const BestLapOptions &options, Refresh kind);
    void ppmMenuPopup();
    // The live car of the clicked row, asked for when the row's number is unknown; -1 when none.
    int clickedCar(QString *number);
    bool applySort(const SortState &sort);

    TfrmMain &m_main;
    SessionLogReader<DbBestLapLogReader> m_reader;
    BestLapAnalysis m_analysis;
    BestLapPaint m_paint;
    SortState m_sort{QStringLiteral("Rank"), {}};
};
