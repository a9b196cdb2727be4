#pragma once

#include "ui/grid/SortState.h"
#include "windows/laps/LapWindow.h"
#include "windows/laps/TrapGridText.h"
#include "windows/laps/TrapSpeeds.h"

class TfrmMain;
class QAction;

// The trap speeds window: computes its table (TrapSpeeds) at every refresh - the display pass's section
// notice and check marks, the window shown, Refresh and every option change, Refresh with the table made
// anew - and writes it into its grid (TrapGridText). A header double-click sorts (the field sorted by
// before is the second key), a car's double-click opens its time card.
class TF2 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF2(TfrmMain &main);

    TrapSpeeds &traps() { return m_traps; }
    TrapSpeedOptions options() const;
    TrapGridOptions gridOptions() const;

    void headerDoubleClicked(int column);
    void dataDoubleClicked(int row);
    // The option items' handler: the item's check is already flipped.
    void toggleMenuItem(QAction *item) override;
    // Writes the table into the grid.
    void DisplayResults();

    // Also: "Exclude Other Classes" and "Show By Drivers" stay off and hidden.
    void LoadSettings(const IniFile &settings, const QString &section) override;

protected:
    void refreshLaps(Refresh kind) override;
    void sessionCleared() override;
    void sizeColumns() override;

private:
    void hideUnofferedItems();
    bool applySort(const SortState &sort);
    TrapGridLayout layout() const;

    TfrmMain &m_main;
    TrapSpeeds m_traps;
    TrapPaint m_paint;
    SortState m_sort{QStringLiteral("Rank"), {}};
};
