#pragma once

#include "windows/strategy/PitStopColumns.h"
#include "windows/strategy/StintReportRows.h"
#include "windows/strategy/StrategyReportWindow.h"

class TfrmMain;

// "Stint Times Report" (Alt+F2): one row per stint of the team car, the followed cars ("Include Follow
// Cars") or every racing car ("Include All Cars"): driver, times of day and elapsed times at both ends,
// laps, positions, averages, green and yellow laps, fastest lap and duration. Built anew on show, F5 and
// the car options; its column layout is its own file.
class TfrmStintReport : public StrategyReportWindow
{
    Q_OBJECT

public:
    explicit TfrmStintReport(TfrmMain &main);
    ~TfrmStintReport() override;

    StintReportCarOptions carOptions() const;

    // The stint of the current row, corrected, inserted into or deleted; the stints are saved and the
    // report refilled. The answers go to the stint of the row's car, start lap, end lap and driver as
    // found when the last box closed: the feed may change the list while a box is open.
    void EditStintDialog(const QString &field = {});
    void InsertStint();
    void DeleteStint();

protected:
    bool buildTable(ResultTable &table) override;
    int columnWidth(const QString &field, const TextMetrics &metrics) const override;
    CellStyle cellStyle(int row, int record, const QString &field) const override;
    void columnsMade() override;
    void afterRefresh() override;
    void rowDoubleClicked(int row, const QString &field) override;

private:
    // The current row's stint: car, start lap, end lap and driver; none without a current row.
    struct RowStint
    {
        QString car;
        int startLap = 0;
        int endLap = 0;
        QString driver;
    };
    std::optional<RowStint> currentStint() const;
    // The competitor and stint index of the row now; none when either is gone.
    static std::optional<std::pair<qint32, int>> findStint(const RowStint &row);
    // Averages, the Stints table rewritten, the report refilled.
    void stintsChanged(qint32 car);
    // The current row after a refill: the one kept, else the last.
    void placeCurrentRow();

    PitStopPaint m_paint;
    // The row the user scrolled back to (ten or more rows above the last), kept across a refill.
    std::optional<RowStint> m_keptRow;
};
