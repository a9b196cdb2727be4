#pragma once

#include "windows/reports/driverperformance/DriverPerformanceCellStyle.h"
#include "windows/reports/driverperformance/DriverPerformanceReport.h"
#include "windows/strategy/StrategyReportWindow.h"

#include <memory>

class IniFile;
class QMenu;

// "Driver Performance": per driver of the chosen cars, the laps, green laps, best lap and the averages of
// the best few laps (a count or a share of the driver's laps), with the drivers' ratings from the driver
// file offered as filters; sorted by a title click. It is shown where its settings dock it. What it reads of
// the laps is kept between refreshes (a refresh counts the laps completed since the last), until laps are
// edited or the session is cleared.
class TfrmDriverPerformance : public StrategyReportWindow
{
    Q_OBJECT

public:
    explicit TfrmDriverPerformance(TfrmMain &main);
    ~TfrmDriverPerformance() override;

    double CountA = 3;
    double CountB = 10;
    const QStringList &carList() const { return m_carList; }

    void SetLapsToCompare();
    void UpdateCarList();
    // A check item of the popup changed: the car list anew, a rating's state into the driver file, the
    // settings saved and the report refreshed.
    void optionChanged(QAction *sender = nullptr);

protected:
    bool buildTable(ResultTable &table) override;
    void forgetLaps() override { m_tally.clear(); }
    int columnWidth(const QString &field, const TextMetrics &metrics) const override;
    CellStyle cellStyle(int row, int record, const QString &field) const override;
    void afterRefresh() override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;

private:
    IniFile *driversIni() const;
    void rebuildCarList();
    void fillClasses();
    bool ratingShown(const QString &driver);

    QStringList m_carList;
    QStringList m_typedCars;
    QMenu *m_ratings = nullptr;
    QMenu *m_classes = nullptr;
    std::unique_ptr<IniFile> m_driverClasses;
    DriverLapTally m_tally;
};
