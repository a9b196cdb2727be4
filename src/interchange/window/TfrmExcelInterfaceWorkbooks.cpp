/*
 * Connects the window to its two workbooks, live and report, and runs the report exports. Nothing
 * here calls the spreadsheet directly: work is submitted to m_backend, and its completion updates
 * captions, buttons and sheet lists. A report first runs against a QueuedReportLink that records
 * its calls in a QueuedWrites, which submitReport() then sends as one piece of work. The sector
 * times log does the same slice by slice through startRun(). Completions hold the window in a
 * QPointer, since it may be gone when the office answers.
 */
#include "QueuedReportLink.h"
#include "SheetComboBox.h"
#include "TfrmExcelInterface.h"
#include "interchange/PopulateWorkSheets.h"
#include "interchange/reports/ExportBestLapSectors.h"
#include "interchange/reports/ExportBestSectors.h"
#include "interchange/reports/ExportFastLap.h"
#include "interchange/reports/ExportSectorAverages.h"
#include "interchange/reports/ExportSectorTimesLog.h"
#include "interchange/reports/ExportTheoretical.h"
#include "interchange/reports/ExportTrackMap.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

// Loads the workbook named in the side's edit; when there is no such file the user is asked to
// choose one.
void TfrmExcelInterface::LoadWorkbook(Side side)
{
    connectWorkbook(side, true);
}

// The dialog opens in the folder of the current path. When the edit still holds its hint text,
// which has no folder, that is the working directory. Cancelling changes nothing and loads
// nothing.
void TfrmExcelInterface::SelectWorkBook(Side side)
{
    QLineEdit *box = control<QLineEdit>(sideNames(side).workbook);
    const QFileInfo current(box->text());
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Select Workbook"), WorkbookFileFilter, current.absolutePath(), box->text(), {}});
    if (!chosen)
        return;
    box->setText(*chosen);
    // The file was just chosen: when it is missing all the same, the step says so instead of asking again.
    connectWorkbook(side, false);
}

void TfrmExcelInterface::tellLoadFailed(bool quiet)
{
    if (quiet)
        setCaption(InteractiveModeMessage);
    else
        Dialogs::current().showError(InteractiveModeMessage);
}

// Checks the path, submits the load and takes over the result in the completion. With mayAsk, a
// path without a file leads to SelectWorkBook(), which comes back here with mayAsk off, so the two
// cannot call each other endlessly. With quiet, a failed load shows in the caption instead of a
// dialog.
void TfrmExcelInterface::connectWorkbook(Side side, bool mayAsk, bool quiet)
{
    const QString path = control<QLineEdit>(sideNames(side).workbook)->text();
    const QFileInfo file(path);
    // An empty path and a folder fail this test as well, not just a file that does not exist.
    if (!file.isFile()) {
        if (!mayAsk) {
            setCaption(QStringLiteral("Workbook not found: ") + path);
            Dialogs::current().showError(QStringLiteral("Workbook not found: ") + path);
            return;
        }
        // The live option is off while the dialog is open; its handler is held back, as it would load the
        // missing workbook again and again.
        QCheckBox *live = control<QCheckBox>("ckLiveUpdate");
        const QSignalBlocker blocker(live);
        // The state is put back after a cancelled dialog too. The blocker lives until the return,
        // so switching off and on again both pass without running the handler.
        const bool wasLive = live->isChecked();
        live->setChecked(false);
        SelectWorkBook(side);
        live->setChecked(wasLive);
        return;
    }
    setCaption(QStringLiteral("Try connecting to Excel Application."));

    // What the office answers, taken by the window once it has.
    struct Loaded
    {
        std::optional<QString> connectFailure;
        bool alreadyOpen = false;
        SpreadsheetBackend::Workbook book;
        QStringList sheets;
    };
    // Shared by the work and its completion, which both outlive this call. The work fills it in
    // and the completion reads it afterwards.
    auto loaded = std::make_shared<Loaded>();
    const QString name = file.fileName();
    const QString fullPath = file.absoluteFilePath();
    // The work captures values and the shared result but not the window, so everything that
    // touches controls has to stay in the completion below.
    m_backend.submit(
        QStringLiteral("Load ") + name,
        [loaded, name, fullPath](SpreadsheetBackend &office) {
            try {
                office.connect();
            } catch (const SpreadsheetError &failure) {
                // Said once the office has answered the rest; the workbook calls may still reach it.
                loaded->connectFailure = failure.message();
            }
            // The lookup uses the file name without its folder. A workbook that is already open is
            // used as it is; otherwise it is opened by its full path.
            if (const std::optional<SpreadsheetBackend::Workbook> open = office.findWorkbook(name)) {
                loaded->alreadyOpen = true;
                loaded->book = *open;
            } else {
                loaded->book = office.openWorkbook(fullPath);
            }
            office.show();
            SheetBox names;
            PopulateWorkSheets(office, loaded->book, names, {});
            loaded->sheets = names.items;
        },
        [window = QPointer(this), side, quiet, loaded, name,
         path](const std::optional<SpreadsheetBackend::WorkFailure> &failure) {
            if (!window)
                return;
            // An unreachable office is treated like a failed connect(), so the branch below
            // handles both in one way.
            if (failure && failure->unreachable)
                loaded->connectFailure = failure->message;
            if (loaded->connectFailure) {
                // The live export's own reload ends here: the text log was told once, the caption says why.
                if (quiet) {
                    // A standing reason from the backend goes before this load's own message and
                    // is shown through showOfficeWait(); an empty one means there is no such
                    // reason.
                    const QString why = window->m_backend.unreachable();
                    if (why.isEmpty())
                        window->setCaption(*loaded->connectFailure);
                    else
                        window->showOfficeWait(why);
                    return;
                }
                window->setCaption(QStringLiteral("Failed connection to Excel Application."));
                LogFile().writeError(QStringLiteral("Excel Interface connect"), *loaded->connectFailure);
                Dialogs::current().showError(QStringLiteral("This version of Excel not supported."));
                // When connect() failed but the office could still be reached, the run goes on: a
                // failed workbook call is reported next, and if the calls succeeded the workbook
                // is taken after all.
                if (failure && failure->unreachable)
                    return;
            }
            if (failure) {
                LogFile().writeError(QStringLiteral("Excel Interface workbook ") + path, failure->message);
                window->tellLoadFailed(quiet);
                return;
            }
            window->setCaption(loaded->alreadyOpen
                                   ? name +
                                         QStringLiteral(" already opened. Connecting to Excel Application.")
                                   : name + QStringLiteral(" not opened. Opening workbook."));
            window->setCaption(QStringLiteral("Connected to Excel Application, ") + name + u'.');
            // The workbook the office handed back, not whichever is active: writing the session into another
            // open document would spoil it.
            (side == Side::Live ? window->m_liveWorkbook : window->m_reportWorkbook) = loaded->book;
            // The reports need the name as well as the workbook, because QueuedReportLink is built
            // from it.
            if (side == Side::Report)
                window->m_reportWorkbookName = name;
            window->showSheets(side, loaded->sheets);
            // This must follow the assignment of m_reportWorkbook, as the track map row is enabled
            // only when that holds a value. It also brings the buttons back after a failed fast
            // lap export.
            if (side == Side::Report)
                window->setReportButtonsEnabled(true);
            window->m_liveUpdateTimer->start();
        });
}

// Gives the side's main sheet box first, then the other boxes of its page without repeating that
// one. The live side adds the boxes of the rows from m_rowControls.
QList<QComboBox *> TfrmExcelInterface::sideSheetBoxes(Side side) const
{
    const SideNames &names = sideNames(side);
    QList<QComboBox *> boxes{control<QComboBox>(names.sheets)};
    for (QComboBox *box : control<QWidget>(names.page)->findChildren<QComboBox *>())
        if (box != boxes.first())
            boxes.append(box);
    if (side == Side::Live)
        for (const RowControls &row : m_rowControls)
            boxes.append(row.sheet);
    return boxes;
}

void TfrmExcelInterface::showSheets(Side side, const QStringList &names)
{
    for (QComboBox *box : sideSheetBoxes(side)) {
        const QSignalBlocker blocker(box);
        // The text is saved first because clear() empties it and addItems() on an empty list
        // selects the first sheet. Putting it back keeps a name that is not among the new sheets,
        // so a typed name survives a reload.
        const QString text = box->currentText();
        box->clear();
        box->addItems(names);
        box->setEditText(text);
    }
    // The rows' sheet texts did not change; the signals were held back while the lists were refilled.
}

// Takes a snapshot of the Reports page at the moment of the call, so later edits do not reach an
// export already under way. The control names must match those given in buildReportsPage(). The
// sector times log has a cell but no sheet, and the number of laps is passed on as text,
// unchecked.
ReportExportSettings TfrmExcelInterface::reportSettings() const
{
    ReportExportSettings settings;
    settings.theoreticalSheet = control<QComboBox>("cbxtheoreticalSheet")->currentText();
    settings.theoreticalCell = control<QLineEdit>("edtTheoreticalCell")->text();
    settings.towReportsSheet = control<QComboBox>("cbxTowReportsSheet")->currentText();
    settings.towReportsCell = control<QLineEdit>("edtTowReportsCell")->text();
    settings.bestSectorsSheet = control<QComboBox>("cbxBestSectorsSheet")->currentText();
    settings.bestSectorsCell = control<QLineEdit>("edtBestSectorsCell")->text();
    settings.fastLapSheet = control<QComboBox>("cbxFastLapSheet")->currentText();
    settings.fastLapCell = control<QLineEdit>("edtFastLapCell")->text();
    settings.bestLapSectorsSheet = control<QComboBox>("cbxBestLapSectorsSheet")->currentText();
    settings.bestLapSectorsCell = control<QLineEdit>("edtBestLapSectorsCell")->text();
    settings.stintReportSheet = control<QComboBox>("cbxStintReportSheet")->currentText();
    settings.stintReportCell = control<QLineEdit>("edtStintReportCell")->text();
    settings.trackMapSheet = control<QComboBox>("cbxTrackMapSheet")->currentText();
    settings.trackMapCell = control<QLineEdit>("edtTrackmapCell")->text();
    settings.sectorAverageSheet = control<QComboBox>("cbxSectorAverageSheet")->currentText();
    settings.sectorAverageCell = control<QLineEdit>("edtSectorAverageCell")->text();
    settings.sectorTimesLogCell = control<QLineEdit>("edtSectorTimesLogCell")->text();
    settings.byDriver = control<QCheckBox>("ckByDriver")->isChecked();
    settings.lapsToAverage = control<QLineEdit>("edtLapsToAverage")->text();
    settings.clearCells = control<QCheckBox>("mnuClearCells")->isChecked();
    settings.useCarColors = control<QCheckBox>("cbxCarColors")->isChecked();
    settings.includeSpeed = control<QCheckBox>("ckSpeed")->isChecked();
    settings.includeEngine = control<QCheckBox>("ckEngine")->isChecked();
    settings.includeTOD = control<QCheckBox>("ckIncludeTOD")->isChecked();
    settings.physical = control<QCheckBox>("cbxSn")->isChecked();
    settings.pit = control<QCheckBox>("cbxPn")->isChecked();
    settings.track = control<QCheckBox>("cbxTn")->isChecked();
    settings.logical = control<QCheckBox>("cbxLn")->isChecked();
    settings.intermediates = control<QCheckBox>("cbxIn")->isChecked();
    return settings;
}

// Runs the exporter at once on the calling thread, with its spreadsheet calls recorded, and then
// submits the recording. Both the exporter's own failure and an exception end up as an empty
// completion caption, which submitReport() reads as failed.
void TfrmExcelInterface::exportReport(const QString &handler, const ReportExporter &exporter,
                                      ReportEnded ended)
{
    // Shared because the recorded calls are run after this method has returned; the link is needed
    // only while the exporter runs.
    auto writes = std::make_shared<QueuedWrites>();
    QueuedReportLink link(*this, *writes, m_reportWorkbookName);
    // Starts as true so that an exception, which skips the assignment below, counts as a failure.
    bool failed = true;
    // What the reports leave unguarded (the sheet lookup, the start cell) ends here, never past the slot.
    try {
        failed = exporter(link, reportSettings(), {TitleColor, TeamCarColor, HighlightColor, ReportDigits}) ==
                 ReportOutcome::Failed;
    } catch (const std::exception &failure) {
        const QString message = QString::fromLocal8Bit(failure.what());
        LogFile().writeError(handler, message);
        Dialogs::current().showError(message);
    }
    // What was recorded before a failure is submitted as well. Only the caption tells the two
    // cases apart.
    submitReport(handler, writes, failed ? QString() : link.lastCaption(), std::move(ended));
}

// An empty completeCaption means that the report itself did not complete. With a caption and no
// office failure, the caption is shown and ended receives false; with either one wrong, ended
// receives true.
void TfrmExcelInterface::submitReport(const QString &handler, const std::shared_ptr<QueuedWrites> &writes,
                                      const QString &completeCaption, ReportEnded ended)
{
    const auto finish = [window = QPointer(this), handler, completeCaption, ended = std::move(ended)](
                            const std::optional<SpreadsheetBackend::WorkFailure> &failure) {
        // The office did not take every call: what it took stays, the "Exporting" caption too.
        if (failure) {
            // The log entry and the message come before the test for the window, so a failure is
            // reported even when the window has been closed meanwhile.
            LogFile().writeError(handler, failure->message);
            Dialogs::current().showMessage(InteractiveModeMessage);
        }
        if (!window)
            return;
        if (!failure && !completeCaption.isEmpty())
            window->setCaption(completeCaption);
        if (ended)
            ended(failure || completeCaption.isEmpty());
    };
    // With nothing to write the office is not troubled. In this case ended runs before this method
    // returns, so callers must be ready for it that early.
    if (writes->isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // The work holds its own reference to the recording, which keeps it alive until it has run.
    m_backend.submit(
        handler, [writes](SpreadsheetBackend &office) { writes->run(office); }, finish);
}

void TfrmExcelInterface::ExportFastLap(ReportEnded ended)
{
    setCaption(QStringLiteral("Excel Interface - Exporting Fast Lap Report."));
    // Switched off before the export starts, because the completion may run within exportReport()
    // and would otherwise enable the buttons too early.
    setReportButtonsEnabled(false);
    // After a failure the buttons wait for the report workbook to be loaded again.
    exportReport(QStringLiteral("ExportFastLap"), ::ExportFastLap,
                 [window = QPointer(this), ended = std::move(ended)](bool failed) {
                     if (window && !failed)
                         window->setReportButtonsEnabled(true);
                     if (ended)
                         ended(failed);
                 });
}

// The leading :: in the argument picks the free function; without it the name would mean this
// method.
void TfrmExcelInterface::ExportTheoretical(ReportEnded ended)
{
    exportReport(QStringLiteral("ExportTheoretical"), ::ExportTheoretical, std::move(ended));
}

void TfrmExcelInterface::ExportBestLapSectors(ReportEnded ended)
{
    exportReport(QStringLiteral("ExportBestLapSectors"), ::ExportBestLapSectors, std::move(ended));
}

void TfrmExcelInterface::ExportBestSectors(ReportEnded ended)
{
    exportReport(QStringLiteral("ExportBestSectors"), ::ExportBestSectors, std::move(ended));
}

// The exporter for the map needs a picture rather than a style, so the lambda adapts the call.
// Without an m_mapPicture function it gets a null image. Capturing this is enough, as
// exportReport() runs the exporter before it returns.
void TfrmExcelInterface::ExportTrackMap()
{
    exportReport(QStringLiteral("ExportTrackMap"),
                 [this](ReportWorkbookLink &link, const ReportExportSettings &settings, const ReportStyle &) {
                     return ::ExportTrackMap(link, settings,
                                             [this] { return m_mapPicture ? m_mapPicture() : QImage(); });
                 });
}

void TfrmExcelInterface::setTrackMapRowEnabled(bool enabled)
{
    control<QPushButton>("btnExportTrackMap")->setEnabled(enabled);
    control<QLineEdit>("edtTrackmapCell")->setEnabled(enabled);
    control<QComboBox>("cbxTrackMapSheet")->setEnabled(enabled);
}

// Switches the buttons listed here together, while the tow, stint, sector average and sector times
// log buttons keep their state. The track map row has a second condition, a loaded report
// workbook, so passing true does not always enable it.
void TfrmExcelInterface::setReportButtonsEnabled(bool enabled)
{
    for (const char *name : {"btnExportFastLap", "btnExporttheoretical", "btnExportBestLapSectors",
                             "btnExportBestSectors", "btnExportAll"})
        control<QPushButton>(name)->setEnabled(enabled);
    setTrackMapRowEnabled(enabled && m_reportWorkbook.has_value());
}

namespace {

// A sector times log taken down slice by slice on the GUI thread, its calls submitted to the office when
// the run ends, however it ends: what was taken down is written.
class QueuedLogJob : public SlicedJob
{
public:
    using Submit = std::function<void(const std::shared_ptr<QueuedWrites> &writes, bool complete)>;

    using MakeJob = std::function<std::unique_ptr<SectorTimesLogJob>(QueuedReportLink &link,
                                                                     std::function<void()> complete)>;

    // Members are built in the order they are declared, which this list relies on: the link writes
    // into m_writes and the job uses the link. The completion callback keeps a pointer to this
    // object, so it must stay at one address, as it does when held by a unique_ptr.
    QueuedLogJob(ReportWorkbookLink &window, const QString &workbookName, const MakeJob &makeJob,
                 Submit submit)
        : m_writes(std::make_shared<QueuedWrites>())
        , m_link(std::make_unique<QueuedReportLink>(window, *m_writes, workbookName))
        , m_job(makeJob(*m_link, [this] { m_complete = true; }))
        , m_submit(std::move(submit))
    {
    }

    bool step() override { return m_job->step(); }
    void finish(bool aborted) override
    {
        // The job finishes first, since it may still record calls or report completion while doing
        // so; the recording and the flag are read after that.
        m_job->finish(aborted);
        m_submit(m_writes, m_complete);
    }

private:
    std::shared_ptr<QueuedWrites> m_writes;
    std::unique_ptr<QueuedReportLink> m_link;
    std::unique_ptr<SectorTimesLogJob> m_job;
    Submit m_submit;
    // Set by the job's callback and passed to m_submit at the end. Being declared last, it gets
    // its initial false after the job was made, so a completion reported during construction would
    // be lost.
    bool m_complete = false;
};

} // namespace

// The button's text is the state of the run: Export when idle, Abort while a log is taken down.
// The first click starts the run, and a click on Abort changes the text back, which the running
// job notices by comparing it.
void TfrmExcelInterface::ExportSectorTimesLog()
{
    QPushButton *button = control<QPushButton>("btnExportSectorTimesLog");
    const QString abort = QStringLiteral("Abort");
    if (button->text() == abort) {
        // A running log sees it before its next row; after a failure the click ends the run at once.
        button->setText(QStringLiteral("Export"));
        if (!m_refreshRun->isRunning())
            setCaption(SectorTimesLogJob::Complete);
        return;
    }
    DbConnection *database = m_database ? m_database() : nullptr;
    if (!database) {
        LogFile().writeError(QStringLiteral("ExportSectorTimesLog"), QStringLiteral("no session database"));
        return;
    }
    setCaption(SectorTimesLogJob::Exporting + u'.');
    // The text must change before the job starts, because the job goes on only while the button
    // reads Abort.
    button->setText(abort);
    const QString handler = QStringLiteral("ExportSectorTimesLog");
    // The maker lambda captures by reference, which works because the QueuedLogJob constructor
    // calls it at once. The submit lambda is kept until the run ends, so it copies what it needs.
    auto job = std::make_unique<QueuedLogJob>(
        *this, m_reportWorkbookName,
        [&](QueuedReportLink &link, std::function<void()> complete) {
            // The settings are read once, here, so changes made on the page during the run do not
            // affect the log.
            return std::make_unique<SectorTimesLogJob>(
                link, *database, LiveSessionInfo.SessionCode, reportSettings(),
                ReportStyle{TitleColor, TeamCarColor, HighlightColor, ReportDigits},
                [button, abort] { return button->text() == abort; }, std::move(complete));
        },
        [this, button, handler](const std::shared_ptr<QueuedWrites> &writes, bool complete) {
            // After a failure the run's caption and the button stay as they were, as the message says
            // what failed.
            submitReport(handler, writes, complete ? SectorTimesLogJob::Complete : QString(),
                         [button = QPointer(button)](bool failed) {
                             if (button && !failed)
                                 button->setText(QStringLiteral("Export"));
                         });
        });
    // The live update waits while the log is taken down: both write through the same spreadsheet.
    if (!startRun(std::move(job), handler)) {
        // The run was not started, so the button goes back to Export; left at Abort, the next
        // click would be taken for an abort.
        button->setText(QStringLiteral("Export"));
        setCaption(QStringLiteral("Excel Interface - busy, export again when the update has ended."));
    }
}

void TfrmExcelInterface::btnExportSectorAveragesClick()
{
    DbConnection *database = m_database ? m_database() : nullptr;
    if (!database) {
        LogFile().writeError(QStringLiteral("btnExportSectorAveragesClick"),
                             QStringLiteral("no session database"));
        return;
    }
    // The plain database pointer can be captured because the exporter runs inside this call and
    // reads the session then; what goes to the office later is only the recorded writes.
    exportReport(
        QStringLiteral("btnExportSectorAveragesClick"),
        [database](ReportWorkbookLink &link, const ReportExportSettings &settings, const ReportStyle &style) {
            return ExportSectorAverages(link, *database, LiveSessionInfo.SessionCode, settings, style);
        });
}
