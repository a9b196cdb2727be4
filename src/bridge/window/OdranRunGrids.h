#pragma once

#include "bridge/BridgeRefresh.h"
#include "bridge/BridgeRunRecords.h"

#include <QObject>
#include <QSqlQueryModel>
#include <QStringList>
#include <QTimer>

class TfrmOdranModule;

// The bridge window's events, runs and results: the Run, Event and Series records and the data-set list
// behind them, the grids over the display connection (read-only queries, every id bound), the user's choice
// of the run to follow, the refresh commands and the load-all prompt. The grids' handlers take the row the
// user clicked.
class OdranRunGrids : public QObject
{
    Q_OBJECT

public:
    explicit OdranRunGrids(TfrmOdranModule &window);

    BridgeRunRecords &records() { return m_records; }
    QSqlQueryModel &events() { return m_events; }
    QSqlQueryModel &runs() { return m_runs; }
    QSqlQueryModel &results() { return m_results; }

    // "Refresh Datasets", a click in the data-set list (fromList: the selected data set is chosen first) and
    // the window's show: events and runs asked for again and shown.
    void RefreshDataSets(bool fromList = false);
    // The data-set list and the grids shown again; names once listed stay.
    void RefreshDataSetList();
    // The runs of the clicked event (all runs when it has no id), by start.
    void SelectEvent(int row);
    // The results of the clicked run, under the message lock.
    void dbgRunsCellClick(int row);
    void SelectRun(int row);
    // A double click: the clicked run becomes the followed run (the session cleared first when it is
    // another), then the helpers are told and asked for its data, 100 ms apart.
    void SetActiveRunID(int row);
    void ckUseQueryClick();
    // The shown run's results read again ("Auto Refresh"), the grid's current row and scroll kept.
    void refreshResults();

    // The refresh commands.
    void RefreshAll();
    void btnRefreshAllClick();
    void RefreshSelection();
    void RefreshObject(const QString &object);
    void PromptLoadAllData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitEventsGrid();
    void fitRunsGrid();
    void fitResultsGrid();
    void sendNextRunChoiceRefresh();
    // The followed run's values are in the session: the output servers' run record.
    void runApplied();
    void showEvents();
    bool showRuns(QString *error = nullptr);
    void showResults();
    QVariant value(const QSqlQueryModel &model, int row, const QString &field) const;

    TfrmOdranModule &m_window;
    BridgeRunRecords m_records;
    BridgeRefresh m_refresh;
    QSqlQueryModel m_events;
    QSqlQueryModel m_runs;
    QSqlQueryModel m_results;
    qint64 m_eventFilter = -1; // the event whose runs are shown; -1: all
    qint64 m_resultsRun = -1;  // the run whose results are shown; -1: none
    bool m_resultsByQuery = false;
    QTimer m_runChoicePace;
    int m_runChoiceStep = 0;
};
