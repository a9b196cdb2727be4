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

protected:
    bool buildTable(ResultTable &table) override;
    int columnWidth(const QString &field, const TextMetrics &metrics) const override;
    CellStyle cellStyle(int row, int record, const QString &field) const override;
    void columnsMade() override;
    void afterRefresh() override;

private:
    bool checked(const char *name) const;

    PitStopPaint m_paint;
};
