#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "ui/grid/DataGridColumns.h"

#include <QSqlQueryModel>

class TfrmMain;

// "Flag Times" (Ctrl+F3): the live session's flag periods with their times, counts and leader, each row
// coloured by its track status. The table is read again at every display pass that redraws the session
// status and on Refresh; the user may hide, reset, save and load its columns ("FlagTimes.dbg").
class TfrmFlagTimes : public ReportFrame
{
    Q_OBJECT

public:
    explicit TfrmFlagTimes(TfrmMain &main);

    void refresh() override;
    QSqlQueryModel &table() { return m_table; }

    // The column of the last right press over a data column (-1: none); "Hide Column" hides it.
    void setActiveColumn(int column);
    void HideColumn();
    void ResetColumns();
    void SaveLayout();
    void LoadLayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void applyReportFont(const QFont &font) override;

private:
    void styleCell(const QAbstractItemModel &dataSet, int record, int column, CellStyle &style) const;

    TfrmMain &m_main;
    QSqlQueryModel m_table;
    int m_activeColumn = -1;
};
