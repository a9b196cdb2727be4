#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "platform/TPulTimer.h"
#include "ui/grid/GridModel.h"
#include "windows/telemetry/TelemetryCellStyle.h"
#include "windows/telemetry/TelemetryRows.h"

#include <QList>
#include <QPointer>
#include <array>
#include <optional>

class StringGridView;
class TfrmMain;

// "Telemetry": every car's live telemetry as one grid, one row per car in the chosen order, one column per
// channel of the saved title list. It does not follow the display pass: its own timer (500 ms) refreshes
// it while Telemetry > "Enabled" is checked, and the same tick refreshes every gauge window and hands the
// autoswitch windows their cars. Double clicks: "Freq." restarts every car's sample rate, "Lat"/"Long"
// copy the row's GPS position, "Car" sets the row's car colours.
class TfrmTelemetryTable : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmTelemetryTable(TfrmMain &main);
    ~TfrmTelemetryTable() override;

    GridModel &grid() { return m_grid; }
    StringGridView &gridView() const { return *sgdTelemetry; }
    TPulTimer &timer() { return tmrUpdateTelemetry; }
    // The cars of the data rows at the last refresh, top down, as indexes into LiveCompetitors.
    const QList<int> &rowCars() const { return m_rowCars; }

    // Refreshes the whole table when the user can see it; builds the columns first when row 0 is empty.
    virtual void updateTelemetry();
    // Builds the columns from the saved title list, or from the built-in list once that was dropped.
    void updateTelemetryTitles();
    // Empties the columns so the next build falls back on the built-in list (Reset Columns, Show Tire Data).
    void ResetColumns();
    // The timer's tick: the table, then the gauge windows. A tick during a tick returns at once.
    void tmrUpdateTelemetryTimer();

    // The popup's commands: the table's font, the tyre pressure limits (four input boxes each), the refresh
    // rate in Hz (which also starts a timer Telemetry > "Enabled" had left off), one audit message per car
    // and the reset of every car's current telemetry.
    void mnuSetTelemetryFontClick();
    void setMinimumTirePressure();
    void mnuMaximumTirePressureClick();
    void setRefreshRate();
    void mnuAuditTelementryLogsClick();
    void mnuResetTelemetryClick();
    const std::array<double, 4> &minimumTirePressures() const { return TPMin; }
    const std::array<double, 4> &maximumTirePressures() const { return TPMax; }

    void sgdTelemetrySelectCell(int column, int row);
    void sgdTelemetryDblClick();
    // Index into LiveCompetitors of the active row's car; -1 for none.
    int ActiveRowCompetitor() const;

    // The look of a cell as the last refresh left it: its text, the row's car and the settings of that tick.
    TelemetryCell cellLook(int column, int row) const;

    void refresh() override { updateTelemetry(); }
    // A section without "Docked" (a fresh installation) docks the table on the main page.
    void LoadSettings(const IniFile &settings, const QString &section) override;

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void showEvent(QShowEvent *event) override;

private:
    std::optional<TelemetryOrder> order() const;
    void UpdateTelemetryRow(int row, int index);
    bool checked(const char *item) const;
    void askTirePressures(std::array<double, 4> &limits, const QString &title, const QString &kind);

    TfrmMain &m_main;
    GridModel m_grid;
    StringGridView *sgdTelemetry;
    TPulTimer tmrUpdateTelemetry;
    bool telemupdating = false;
    QString fieldtitles;
    std::array<double, 4> TPMin{1, 1, 1, 1};
    std::array<double, 4> TPMax{4, 4, 4, 4};
    int ActiveRow = -1;
    int ActiveCol = -1;
    QList<int> m_rowCars;
    // Per data row, the number and status of the car it showed; what the cell looks read between ticks.
    struct RowCar
    {
        QString number;
        QString status;
    };
    QList<RowCar> m_rowLooks;
    TelemetryPaintContext m_paint;
};

// One tick's service of the gauge windows, in list order: a window that follows no order is refreshed;
// the k-th autoswitch window (k counting hidden ones) gets the car AutoSwitchCarNumber names, and when
// visible takes it with SetCarNo, or refreshes when it already shows it.
void ServeTelemDisplays(const QList<QPointer<QWidget>> &windows, std::optional<TelemetryOrder> order);
