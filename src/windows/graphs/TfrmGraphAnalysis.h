#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"

#include <functional>

class QtChartView;
class QWheelEvent;
class TfrmMain;

// A "Graphing Analysis" window: one chart whose kind and options are the check marks of its chart popup,
// redrawn by RefreshChart from the display notices, its own menu and its weather timer. The primary window
// ("frmGraphAnalysis") lives for the whole run; further ones ("frmGraphAnalysis_1", ...) are opened by
// "Add Graph". Each keeps its options under its own name, and all of them share one chart template in the
// data folder. The chart answers the mouse by the rules of ChartInteraction: a right click on a legend entry
// highlights it and makes the next context menu the car's style popup instead of the chart popup.
class TfrmGraphAnalysis : public AnalysisWindow
{
    Q_OBJECT

public:
    TfrmGraphAnalysis(TfrmMain &main, const QString &name);
    ~TfrmGraphAnalysis() override;

    GraphWindowState &state() { return m_state; }
    bool isPrimary() const { return key() == PrimaryName(); }

    static QString PrimaryName() { return QStringLiteral("frmGraphAnalysis"); }

    void refresh() override;
    void displayChanged(DisplayChanges changes) override;
    // A new session: a further window lets go of its cars ("Clear All Cars").
    void sessionCleared() override;

    // Runs the chart menu handler without a sender and sets the axes automatic unless "Lock Scale": what a
    // window does whenever it has read its settings, and a new window once more whatever it read.
    void applyRestoredMenu();

    // The chart popup's exports: the chart into a PDF file, its data table into a CSV file or onto the
    // clipboard, its picture onto the clipboard, and the chart as a template file and back.
    void printWindow() override;
    void saveCsv() override;
    void copyText() override;
    void copyImage() override;
    void SaveChartSettings();
    void LoadChartSettings();

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openPopupAt(const QPoint &position);
    void connectChart();
    bool wheelZoom(QWheelEvent *event);
    void showChartEditor();
    // Runs a handler of the chart's mouse signals guarded, then draws the chart as it stands.
    void interact(const std::function<void()> &handler);
    void applyWindowStyle();
    void syncCaption();
    void runRefresh(RefreshSender sender);

    GraphWindowState m_state;
    QtChartView *dbcLapTimes;
    QMenu *m_ppmEditCar;
};
