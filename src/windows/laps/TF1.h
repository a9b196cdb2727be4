#pragma once

#include "ui/grid/SortState.h"
#include "windows/laps/LapWindow.h"
#include "windows/laps/SessionLogReader.h"
#include "windows/laps/SplitAnalysis.h"
#include "windows/laps/SplitCellStyle.h"

class TfrmMain;
class QAction;

// The split analysis window (fastest splits): computes its table (SplitAnalysis) at every refresh - the
// display pass's section notice, the window shown, Refresh and every option change, the last two with the
// table made anew - and writes it into its grid (SplitGridText), painted by SplitCellStyle. The section log
// is read whole on a thread of its own the first time the options need it (readLogAside); every
// later refresh takes the rows logged since. Tables kept in memory, which cannot be read beside the session,
// are read on this thread a step per refresh (readOnNextTurn). A header double-click sorts (the field sorted
// by before is the second key), a car's double-click opens its time card, a click on a section cell shows the
// lap of that best time.
class TF1 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF1(TfrmMain &main);
    ~TF1() override;

    SplitAnalysis &analysis() { return m_analysis; }
    // The options as the popup's check marks say.
    SplitAnalysisOptions options() const;
    SplitGridOptions gridOptions() const;
    const SplitPaint &paint() const { return m_paint; }

    // "Recalculate": every live car's best sections from its laps, then the section ranks; the window
    // shows them at its next refresh.
    void mnuRecalculateClick();

    // The grid's reactions, by cell (row 0 is the header).
    void headerDoubleClicked(int column);
    void dataDoubleClicked(int column, int row);
    // Also the hint of a section cell.
    void cellClicked(int column, int row) override;
    QString hint() const { return m_hint; }
    // The option items' handler: the item's check is already flipped.
    void toggleMenuItem(QAction *item) override;
    // Writes the table into the grid.
    void DisplayResults();

    // Also: "Exclude Other Classes" stays off and hidden, and "Standard Sections" comes on unless "Custom
    // Sections" is on.
    void LoadSettings(const IniFile &settings, const QString &section) override;

    QString VsCarNumber;
    double AverageCount = 0;

protected:
    void refreshLaps(Refresh kind) override;
    void sessionCleared() override;
    void sizeColumns() override;
    void showEvent(QShowEvent *event) override;

private:
    // The session database's section log reader; none while no database is open.
    void followDatabase();
    // Whether the section log is being read from its first row on a thread of its own, started here when
    // the options read it and nothing is read yet: the window fills when it is done.
    bool readingTheLogAside(const SplitAnalysisOptions &options, Refresh kind);
    // Popup items shown or hidden as the options say (before the popup opens, and on activation).
    void ppmMenuPopup();
    void mnuShowAllColumnsClick();
    // The table's order as the header chose it; false when the table cannot sort so.
    bool applySort(const SortState &sort);

    TfrmMain &m_main;
    SessionLogReader<DbSectionLogReader> m_reader;
    SectionTimeSource m_source;
    SplitAnalysis m_analysis{m_source};
    SplitPaint m_paint;
    SortState m_sort{QStringLiteral("Rank"), {}};
    QString m_hint;
};
