#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "ui/grid/ResultTable.h"
#include "ui/grid/ResultTableModel.h"
#include "ui/grid/SortState.h"

struct TCompetitorInfo;
class TextMetrics;
class TfrmMain;

// The frame of the strategy reports (pit stop analysis, stint times): a report frame whose page shows the
// window's result table through its column set. At a refresh the window brings the shown table up to date
// in place when it can, else builds it anew; the frame owns what is around it:
// - what a window keeps of the laps between refreshes goes when laps are edited or the session cleared;
// - refresh only when shown, on F5, after the window's own commands and after a cleared session - never on
//   another display notice; a docked window whose tab is not the current one does no work, and nothing is
//   rebuilt while the session has no cars (the grid keeps what it shows, except the rows of a session
//   cleared, which go at once);
// - title clicks sort by the field, with the field sorted by before as second key; the same field again
//   flips the order; the sort survives refreshes;
// - "Hide Column" (the column right-clicked, only over the title row), "Reset Columns", "Save layout" (the
//   window's section and its column file in the data folder), "Load Layout" (a file of fewer than 6
//   columns resets them at once; one naming a field the table lacks resets them at the next refresh);
// - a double click on a row opens the car's time card (unless the window does more).
class StrategyReportWindow : public ReportFrame
{
    Q_OBJECT

public:
    StrategyReportWindow(TfrmMain &main, const QString &key, const QString &title, const QString &columnFile,
                         const AnalysisTraits &traits, const ReportOptions &options);
    ~StrategyReportWindow() override;

    ResultTable &table() { return m_table; }
    const ResultTable &table() const { return m_table; }
    ResultTableModel &tableModel() { return m_model; }
    const SortState &sortState() const { return m_sort; }
    // How many refreshes ran, and how many of them made the table anew; a test reads whether one ran and how.
    int refreshCount() const { return m_refreshCount; }
    int buildCount() const { return m_buildCount; }

    void refresh() final;
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;

    // A title click on that field.
    void SelectIndex(const QString &field);
    // Every field a column, as wide as the window's rules say (0: hidden).
    void ResetColumns();
    void HideColumn(int column);
    void Savelayout();
    void LoadLayout();
    // "<data folder><file>"
    QString columnFile() const;

protected:
    TfrmMain &main() const { return m_main; }
    // Makes the table anew (fields, indexes, rows, filter); false leaves the grid as it was.
    virtual bool buildTable(ResultTable &table) = 0;
    // Brings the shown table up to date in place (new rows added, changed ones written, sort and filter
    // kept); false when it must be made anew. By default it always is.
    virtual bool updateTable(ResultTable &table);
    // Laps were edited or the session cleared: what the window kept of the laps between refreshes goes, and
    // its next refresh starts from nothing.
    virtual void forgetLaps() {}
    // The two lists name the same fields in the same order.
    static bool sameFieldNames(const QList<ResultTable::Field> &one, const QList<ResultTable::Field> &other);
    // The width of a field's column in the grid's font.
    virtual int columnWidth(const QString &field, const TextMetrics &metrics) const = 0;
    // The look of a cell of a row of the table; `record` counts from 1.
    virtual CellStyle cellStyle(int row, int record, const QString &field) const = 0;
    // The table's fields changed and its columns were reset to them: the window may load its column file.
    virtual void columnsMade() {}
    // After the table and its columns were made: the window's own work (captions, the editor's tab).
    virtual void afterRefresh() {}
    // A double click on a row of the table (`field` is the clicked column's): opens the car's time card.
    virtual void rowDoubleClicked(int row, const QString &field);
    // The live competitor of a row's "Car" field; null when the row has none or the car is not in the list.
    const TCompetitorInfo *rowCompetitor(int row) const;
    // The font also sets the rows' height: the text's and 2 pixels, as many rows in sight as fit.
    void applyReportFont(const QFont &font) override;

    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The table made anew by the window, sorted and shown, its columns reset when its fields changed; false
    // when the window made none.
    bool rebuild();
    void applySort();
    void titleSections();

    TfrmMain &m_main;
    QString m_columnFileName;
    ResultTable m_table;
    ResultTableModel m_model;
    SortState m_sort;
    int m_activeColumn = -1;
    int m_refreshCount = 0;
    int m_buildCount = 0;
};
