#pragma once

#include "interchange/LapTimesExport.h"
#include "interchange/LiveExportTarget.h"
#include "interchange/LiveLapValues.h"
#include "interchange/ReportWorkbookLink.h"
#include "interchange/reports/ReportExportFrame.h"
#include "session/CompetitorInfo.h"

#include <QCheckBox>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class DbConnection;
class IniFile;
class QueuedWrites;
class QAction;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class SheetComboBox;

// The "Excel Interface" window, home of every spreadsheet export: the team live export, the lap-time rows
// of listed cars and the reports, each side with its own workbook. A top-level tool window that stays on
// top. Its controls carry their settings names as object names: [Excel] holds every named check box, combo
// box and line edit; the lap-time rows' controls are unnamed and kept in the "Car_" sections instead.
class TfrmExcelInterface : public QWidget,
                           public LapTimesTarget,
                           public ReportWorkbookLink,
                           public LiveExportTarget
{
    Q_OBJECT

public:
    enum class Side { Live, Report };
    // What the window says when a call into the spreadsheet program fails.
    static inline const QString InteractiveModeMessage =
        QStringLiteral("Please make sure Excel is not in Interactive Mode.");

    TfrmExcelInterface(SpreadsheetBackend &backend, QWidget *parent = nullptr);
    // The window keeps the backend while it lives, and so does every further window it shares its sources
    // with: the backend goes with the last of them.
    TfrmExcelInterface(std::shared_ptr<SpreadsheetBackend> backend, QWidget *parent = nullptr);
    ~TfrmExcelInterface() override;

    // Reads the window's settings from the file and resets the live state: bounds from [Excel], kept on
    // the desktop; texts from [Excel]; the layout section; the live option off; the lap-time rows.
    void FormCreate(const IniFile &file);
    // Writes [Excel], the layout section and the lap-time rows into the file and flushes it.
    void SaveSettings(IniFile &file);
    // "Save Settings" and "Load Settings": a file chosen in a dialog.
    void saveSettingsAs();
    void mnuLoadSettingsClick();

    // Connects to the spreadsheet and attaches the side's workbook (asking for one when the file is
    // missing), fills the side's sheet lists and starts the live timer.
    void LoadWorkbook(Side side);
    void SelectWorkBook(Side side);

    void AutoPopulateCells();
    void ApplySheettoAllTeams();
    // "Export All": Fast Lap Ranking, Theoretical Ranking, Best Lap Sectors and Best Sectors, each started
    // once the office has taken the calls of the one before or failed them; then a message says that the
    // export is complete, or which failed.
    void btnExportAllClick();
    // A report's end, once the office has taken its calls or failed them: whether it failed.
    using ReportEnded = std::function<void(bool failed)>;
    // "Fast Lap Ranking": the report buttons are disabled while it runs, and stay so after a failure until
    // the report workbook is loaded again.
    void ExportFastLap(ReportEnded ended = {});
    void ExportTheoretical(ReportEnded ended = {});
    void ExportBestLapSectors(ReportEnded ended = {});
    void ExportBestSectors(ReportEnded ended = {});
    // "Track Map": the picture `setMapPicture` paints goes to the clipboard for the user to paste.
    void ExportTrackMap();
    void setMapPicture(std::function<QImage()> paint) { m_mapPicture = std::move(paint); }
    // "Sector Times Log": its button reads "Abort" while the run writes, and a click on it then stops the
    // run between two slices.
    void ExportSectorTimesLog();
    void btnExportSectorAveragesClick();
    // The session database the sector reports read; none while there is none.
    void setSessionDatabase(std::function<DbConnection *()> database) { m_database = std::move(database); }
    // A further window reaches the map and the database as this one does, and keeps the backend they share.
    void shareSources(const TfrmExcelInterface &from)
    {
        m_mapPicture = from.m_mapPicture;
        m_database = from.m_database;
        m_backendKept = from.m_backendKept;
    }
    void mnuAddInterfaceClick();

    // The Lap Times page's commands.
    void AddCarToList(const QString &carNumber);
    void mnuAddCarClick();
    void mnuAddClassClick();
    void AddAllCarsToLapTimeSettings();
    void mnuEditCarNumberClick();
    void mnuDeleteCarClick();
    void mnuClearCarListClick();
    void mnuApplySheettoallClick();
    void RefreshLapTimes();
    // The row check box last right-clicked; nullptr when none.
    QCheckBox *ActiveObject() const { return m_activeObject; }
    void setActiveObject(QCheckBox *box) { m_activeObject = box; }

    // New laps arrived (the main window's notice); the live timer takes them.
    bool updateNewLaps = false;
    // "Gap Ahead" is exported: every car's completed lap is news, since it fills the gap of the lap before.
    bool gapAheadChecked() const;

    // The team live export: the timer's tick, "Update All Laps" (all) and "Update New", and "Enabled".
    void LiveUpdateCheck();
    void UpdateAllLaps(bool allLaps);
    void ToggleLiveUpdate();
    LiveLapOptions liveLapOptions() const;

    // LiveExportTarget. The live export's own reload asks nobody: its failures go to the caption.
    void reloadLiveWorkbook() override { connectWorkbook(Side::Live, true, true); }
    bool liveUpdateEnabled() override;
    QString updateCarNumber() override;
    TCompetitorInfo &UpdateCar() override { return m_updateCar; }
    int LastLapUpdated() override { return m_lastLapUpdated; }
    void setLastLapUpdated(int lap) override { m_lastLapUpdated = lap; }
    void clearNewLapsPending() override { updateNewLaps = false; }
    void setEnabledCaption(const QString &caption) override;
    void setWindowColor(TColor color) override;
    LiveWrites liveTitleWrites() override;
    LiveWrites lapWrites(int lap) override;
    // "Update All Laps" and "Update New": the title cells, and one lap, written at once.
    void LiveTitles();
    void UpdateLap(int lap);

    // LapTimesTarget and ReportWorkbookLink.
    SpreadsheetBackend &backend() override { return m_backend; }
    std::optional<SpreadsheetBackend::Workbook> liveWorkbook() override { return m_liveWorkbook; }
    QStringList liveSheetNames() override;
    LapTimeRows &lapTimeRows() override { return m_rows; }
    LapTimeFormat lapTimeFormat() override;
    void setCaption(const QString &caption) override;
    std::optional<SpreadsheetBackend::Workbook> reportWorkbook() override { return m_reportWorkbook; }
    QStringList reportSheetNames() override;
    void reloadReportWorkbook() override { LoadWorkbook(Side::Report); }

    // A refresh or an update is writing, one lap per turn of the event loop, or the live export's step
    // waits for the office.
    bool isRefreshing() const;
    bool isLiveTimerRunning() const;

Q_SIGNALS:
    // The window caption changed: connection steps and export failures show there.
    void captionShown(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls of one lap-time row, placed on the page, unnamed.
    struct RowControls
    {
        QCheckBox *enabled = nullptr;
        SheetComboBox *sheet = nullptr;
        std::array<QLineEdit *, TLapTimeSettings::CellCount> cells{};
        QList<QLineEdit *> sections;
    };

    // The names of one side's controls: its workbook row's label, file edit (a double click chooses the
    // file) and Load button, its page, and the sheet list whose items the side's other lists follow.
    struct SideNames
    {
        const char *label;
        const char *workbook;
        const char *load;
        const char *page;
        const char *sheets;
    };
    static const SideNames &sideNames(Side side);

    QWidget *buildLiveExportPage();
    QWidget *buildLapTimesPage();
    QWidget *buildReportsPage();
    // The side's workbook row at the top of its page; the edit spans that many grid columns.
    void addWorkbookRow(QGridLayout *grid, Side side, int editSpan);
    SheetComboBox *sheetBox(const QString &name, Side side, QWidget *parent);
    QAction *menuItem(QMenu *menu, const char *name, const QString &caption,
                      void (TfrmExcelInterface::*handler)());

    void readSettingsValues(const IniFile &file, bool checkBoxes);
    void applyBounds(QRect bounds);
    void restoreLayout(const IniFile &file);
    void LoadCarSettings(const IniFile &file);

    // The workbook step of Load, submitted to the office: the window goes on at once and takes the
    // workbook and its sheet names once the office has answered. `mayAsk`: a missing file opens the file
    // dialog; `quiet` (the live export's own reload): no message box, the caption says what failed.
    void connectWorkbook(Side side, bool mayAsk, bool quiet = false);
    // Whether the office can be asked; when not, a connect is tried when it is due and the caption says why,
    // until it answers again.
    bool officeAnswers();
    // The caption says why the office cannot be asked now.
    void showOfficeWait(const QString &why);
    // The side's sheet boxes list the workbook's sheet names, each keeping its text.
    void showSheets(Side side, const QStringList &names);
    // A workbook or its sheets could not be read: a box, or for a quiet load the caption.
    void tellLoadFailed(bool quiet);
    QList<QComboBox *> sideSheetBoxes(Side side) const;

    // The rows' contents into their controls, controls made or removed to match; each control writes its
    // changes straight back into its row.
    void showRows();
    void buildRowControls(int index);
    int activeRow() const;

    // A report export: it writes through the link it is given.
    using ReportExporter = std::function<ReportOutcome(ReportWorkbookLink &link, const ReportExportSettings &,
                                                       const ReportStyle &)>;
    // Runs a report with the page's options against queued calls, then submits them to the office: the
    // GUI thread never waits for it. A failure the report does not guard itself is logged as the handler's
    // error and shown. `ended` runs once the office has taken the calls, failed or not.
    void exportReport(const QString &handler, const ReportExporter &exporter, ReportEnded ended = {});
    // Submits a report's queued calls; once the office has taken them the complete caption shows (none
    // after a failure of the export itself). An office that fails them gets the box.
    void submitReport(const QString &handler, const std::shared_ptr<QueuedWrites> &writes,
                      const QString &completeCaption, ReportEnded ended);
    // One report of "Export All": its name for the user, and its export.
    using ExportAllReport = std::pair<QString, void (TfrmExcelInterface::*)(ReportEnded)>;
    // Runs the first report, and the others once it has ended; after the last, says how the run went.
    void exportInTurn(QList<ExportAllReport> reports, QStringList failed);
    void setReportButtonsEnabled(bool enabled);
    // The Track Map row (button, cell and sheet): off until a report workbook is connected.
    void setTrackMapRowEnabled(bool enabled);
    ReportExportSettings reportSettings() const;
    // Where a live item's value goes: the sheet its list names (regardless of case) and the cell its edit
    // names; none while its check box is clear or its list says "Select".
    struct ItemCell
    {
        // The sheet's position in the live workbook, from 1.
        int position = 0;
        int row = 0;
        int column = 0;
    };
    std::optional<ItemCell> itemCell(const char *checkBox, const char *sheetBox, const char *cellEdit);
    // Asks the live workbook for its sheets; reconnects it when it has none or does not answer.
    void checkLiveWorkbook();
    // The calls that write the values into their items' cells.
    LiveWrites writesOf(const QList<LiveLapValue> &values);
    // The team's and the leader's summary items, submitted to the office.
    void writeSummaries();
    void timingCaption(qint64 elapsedMs);
    bool startRun(std::unique_ptr<SlicedJob> job, const QString &name);

    template <typename T> T *control(const char *name) const
    {
        return findChild<T *>(QString::fromLatin1(name));
    }

    SpreadsheetBackend &m_backend;
    std::shared_ptr<SpreadsheetBackend> m_backendKept;
    std::optional<SpreadsheetBackend::Workbook> m_liveWorkbook;
    std::optional<SpreadsheetBackend::Workbook> m_reportWorkbook;
    // The report workbook's file name, without its folder, as loaded: the reports look it up again by it.
    QString m_reportWorkbookName;

    QTabWidget *m_pages = nullptr;
    QWidget *m_rowsArea = nullptr;
    QMenu *m_lapTimesMenu = nullptr;
    QTimer *m_liveUpdateTimer = nullptr;
    LapTimeRows m_rows;
    QList<RowControls> m_rowControls;
    QPointer<QCheckBox> m_activeObject;
    // Read by the main window at every completed lap of the feed.
    QCheckBox *m_gapAhead = nullptr;
    SlicedRun *m_refreshRun = nullptr;
    std::function<QImage()> m_mapPicture;
    std::function<DbConnection *()> m_database;
    TCompetitorInfo m_updateCar;
    int m_lastLapUpdated = 0;
    // The live export's submitted writes whose outcome is not taken yet.
    int m_liveWrites = 0;
    // The caption's last word on why the office cannot be asked; empty once it answers again.
    QString m_officeWait;
    const int m_lastLapP1Updated = 0;
};

// The further Excel interface windows ("Add Interface"); a slot may be empty.
extern QList<QPointer<TfrmExcelInterface>> ExcelInterfaces;

// The settings file the windows read at creation and write when closed: the main settings file when it
// exists, else the program's name with ".ini" when that exists, else the main settings file.
QString ExcelSettingsFile();

// The window's name: frmExcelInterface for the first, else frmExcelInterface_1, _2, ... the first free.
QString FreeExcelInterfaceName();
