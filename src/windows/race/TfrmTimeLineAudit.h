#pragma once

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/race/AuditCells.h"
#include "windows/race/TimelineMonitor.h"

#include <QList>
#include <QPointer>
#include <functional>

class AuditRowsModel;
class DataGridView;
class DbConnection;
class QGroupBox;
class QLabel;
class QPushButton;
class TfrmMain;

// "Time Line Audit" (Ctrl+F9): monitors side by side, each bound to one timeline by its row of small
// buttons (one per timeline of the track) or by typing a label on its title. A monitor lists every crossing
// of its line - time of day, car, lap, the time since the crossing before it at that line, the section time
// of the section ending there, the flag - taking only the crossings that came since its last pass. It
// follows the newest row unless the user scrolled back. A double click on a row puts every monitor on the
// crossing nearest that moment, so one car can be followed from line to line. The rows are computed by
// TimelineMonitor and drawn by AuditCells; the window holds the monitors and their widgets.
class TfrmTimeLineAudit : public AnalysisWindow
{
    Q_OBJECT

public:
    explicit TfrmTimeLineAudit(TfrmMain &main);
    ~TfrmTimeLineAudit() override;

    // A monitor and its widgets.
    struct Monitor
    {
        TimelineMonitor binding;
        QGroupBox *GroupBox = nullptr;
        QLabel *TitleLabel = nullptr;
        DataGridView *Grid = nullptr;
        AuditRowsModel *rows = nullptr;
        QList<QPushButton *> Buttons;
    };
    const QList<Monitor> &monitors() const { return m_monitors; }

    // The menu commands.
    void AddMonitor();
    void DeleteMonitor(); // the monitor last clicked; nothing when none
    void ClearData();
    void SaveLayout();
    void LoadLayout();
    void CopyDataToClipboard();

    // A timeline button of monitor `index` was clicked: the monitor is bound to `label` and filled.
    void SelectTimeLine(int index, const QString &label);
    // Every monitor a button per timeline of the track, then the refresh pass.
    void UpdateTimelineButtons();
    // A double click on a shown row of monitor `index`.
    void SelectCell(int index, int shownRow);
    // A double click on the title of monitor `index`: asks for a timeline label.
    void setTimeLine(int index);
    // The monitor a mouse press went to (group box, title or grid).
    void setLastClicked(int index) { m_lastClicked = index; }

    const QString &selectedCar() const { return m_selectedCar; }
    // The session database the section times come from; by default the main window's.
    void setDatabase(std::function<DbConnection *()> database) { m_database = std::move(database); }

    void refresh() override;
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;
    void copyText() override { CopyDataToClipboard(); }
    void copyImage() override;

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The grid columns "Save Layout" keeps for every new monitor.
    static QString columnsFile();
    void createMenu();
    void refreshPass();
    void createButtons(Monitor &monitor);
    void bind(Monitor &monitor, const QString &label);
    void followTables(const AuditTable *table);
    void applyTeamCarFilter();
    void applyStayOnTop();
    void layoutMonitors();
    void placeTitle(Monitor &monitor);
    void fitColumns(Monitor &monitor, const QList<qsizetype> &added);
    AuditPaint paint() const;
    int monitorOf(QObject *object) const;
    void removeMonitor(int index);

    TfrmMain &m_main;
    QWidget *m_area;
    QList<Monitor> m_monitors;
    AuditTables m_tables;
    QString m_selectedCar; // the car of the row last double-clicked, drawn in the team colour
    int m_lastClicked = -1;
    qint64 m_selectedElapsed = 0;
    QString m_filterCar; // the team car the filter was set for; empty: no filter
    bool m_filtered = false;
    std::function<DbConnection *()> m_database;
};
