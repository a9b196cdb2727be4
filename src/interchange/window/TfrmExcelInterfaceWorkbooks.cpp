#include "SheetComboBox.h"
#include "TfrmExcelInterface.h"
#include "interchange/PopulateWorkSheets.h"
#include "interchange/reports/ExportFastLap.h"
#include "interchange/reports/ExportSectorAverages.h"
#include "interchange/reports/ExportSectorTimesLog.h"
#include "interchange/reports/ExportTrackMap.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void TfrmExcelInterface::LoadWorkbook(Side side)
{
    connectWorkbook(side, true);
}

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

void TfrmExcelInterface::loadLater(Side side, bool quiet)
{
    PendingLoad &load = m_pendingLoads[size_t(side)];
    // A load the user asked for stays one: its failure is shown as such.
    load.quiet = load.pending ? load.quiet && quiet : quiet;
    load.pending = true;
    m_loadRetry->start();
}

void TfrmExcelInterface::loadPending()
{
    // Still waiting: looked at again later, the caption left as it is.
    try {
        m_backend.connect();
    } catch (const SpreadsheetPending &) {
        m_loadRetry->start();
        return;
    } catch (const SpreadsheetError &) {
        // The load itself says so.
    }
    for (const Side side : {Side::Live, Side::Report}) {
        PendingLoad &load = m_pendingLoads[size_t(side)];
        if (std::exchange(load.pending, false))
            connectWorkbook(side, true, load.quiet);
    }
}

void TfrmExcelInterface::tellLoadFailed(bool quiet)
{
    if (quiet)
        setCaption(InteractiveModeMessage);
    else
        Dialogs::current().showError(InteractiveModeMessage);
}

bool TfrmExcelInterface::connectWorkbook(Side side, bool mayAsk, bool quiet)
{
    const QString path = control<QLineEdit>(sideNames(side).workbook)->text();
    setCaption(QStringLiteral("Try connecting to Excel Application."));
    try {
        m_backend.connect();
    } catch (const SpreadsheetPending &) {
        // The office is starting, or busy with an earlier call: the step is taken up once it answers.
        loadLater(side, quiet);
        return false;
    } catch (const SpreadsheetError &failure) {
        // The live export's own reload ends here: the text log was told once, the caption says why.
        if (quiet) {
            const QString why = m_backend.unreachable();
            setCaption(why.isEmpty() ? failure.message() : why);
            return false;
        }
        setCaption(QStringLiteral("Failed connection to Excel Application."));
        LogFile().writeError(QStringLiteral("Excel Interface connect"), failure.message());
        Dialogs::current().showError(QStringLiteral("This version of Excel not supported."));
    }

    const QFileInfo file(path);
    if (!file.isFile()) {
        if (!mayAsk) {
            setCaption(QStringLiteral("Workbook not found: ") + path);
            Dialogs::current().showError(QStringLiteral("Workbook not found: ") + path);
            return false;
        }
        // The live option is off while the dialog is open; its handler is held back, as it would load the
        // missing workbook again and again.
        QCheckBox *live = control<QCheckBox>("ckLiveUpdate");
        const QSignalBlocker blocker(live);
        const bool wasLive = live->isChecked();
        live->setChecked(false);
        SelectWorkBook(side);
        live->setChecked(wasLive);
        return false;
    }

    const QString name = file.fileName();
    SpreadsheetBackend::Workbook book;
    try {
        if (const std::optional<SpreadsheetBackend::Workbook> open = m_backend.findWorkbook(name)) {
            setCaption(name + QStringLiteral(" already opened. Connecting to Excel Application."));
            book = *open;
        } else {
            setCaption(name + QStringLiteral(" not opened. Opening workbook."));
            book = m_backend.openWorkbook(file.absoluteFilePath());
        }
        m_backend.show();
        setCaption(QStringLiteral("Connected to Excel Application, ") + name + u'.');
    } catch (const SpreadsheetPending &) {
        // An open the office is still at: the next try finds the workbook open.
        loadLater(side, quiet);
        return false;
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(QStringLiteral("Excel Interface workbook ") + path, failure.message());
        tellLoadFailed(quiet);
        return false;
    }

    // The workbook the office handed back, not whichever is active: writing the session into another open
    // document would spoil it.
    (side == Side::Live ? m_liveWorkbook : m_reportWorkbook) = book;
    populateSheets(side, quiet);
    if (side == Side::Report)
        setReportButtonsEnabled(true);
    m_liveUpdateTimer->start();
    return true;
}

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

void TfrmExcelInterface::populateSheets(Side side, bool quiet)
{
    const QList<QComboBox *> boxes = sideSheetBoxes(side);
    QList<SheetBox> lists;
    for (QComboBox *box : boxes) {
        lists.append({SheetNames(*box), box->currentText()});
    }
    QList<SheetBox *> others;
    for (qsizetype i = 1; i < lists.size(); ++i)
        others.append(&lists[i]);
    try {
        PopulateWorkSheets(m_backend, side == Side::Live ? *m_liveWorkbook : *m_reportWorkbook, lists.first(),
                           others);
    } catch (const SpreadsheetPending &) {
        loadLater(side, quiet);
        return;
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(QStringLiteral("Excel Interface sheets"), failure.message());
        tellLoadFailed(quiet);
    }
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker blocker(boxes[i]);
        boxes[i]->clear();
        boxes[i]->addItems(lists[i].items);
        boxes[i]->setEditText(lists[i].text);
    }
    // The rows' sheet texts did not change; the signals were held back while the lists were refilled.
}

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

std::optional<ReportOutcome> TfrmExcelInterface::exportReport(
    const QString &handler,
    const std::function<ReportOutcome(const ReportExportSettings &, const ReportStyle &)> &exporter)
{
    // What the reports leave unguarded (the sheet lookup, the start cell) ends here, never past the slot.
    try {
        return exporter(reportSettings(), {TitleColor, TeamCarColor, HighlightColor, ReportDigits});
    } catch (const std::exception &failure) {
        const QString message = QString::fromLocal8Bit(failure.what());
        LogFile().writeError(handler, message);
        Dialogs::current().showError(message);
        return std::nullopt;
    }
}

void TfrmExcelInterface::exportReport(const QString &handler,
                                      ReportOutcome (*exporter)(ReportWorkbookLink &,
                                                                const ReportExportSettings &,
                                                                const ReportStyle &))
{
    exportReport(handler, [this, exporter](const ReportExportSettings &settings, const ReportStyle &style) {
        return exporter(*this, settings, style);
    });
}

void TfrmExcelInterface::ExportFastLap()
{
    setCaption(QStringLiteral("Excel Interface - Exporting Fast Lap Report."));
    setReportButtonsEnabled(false);
    const std::optional<ReportOutcome> outcome =
        exportReport(QStringLiteral("ExportFastLap"), [this](const auto &settings, const auto &style) {
            return ::ExportFastLap(*this, settings, style);
        });
    // After a failure the buttons wait for the report workbook to be loaded again.
    if (outcome && *outcome != ReportOutcome::Failed)
        setReportButtonsEnabled(true);
}

void TfrmExcelInterface::ExportTrackMap()
{
    exportReport(QStringLiteral("ExportTrackMap"), [this](const ReportExportSettings &settings,
                                                          const ReportStyle &) {
        return ::ExportTrackMap(*this, settings, [this] { return m_mapPicture ? m_mapPicture() : QImage(); });
    });
}

void TfrmExcelInterface::setTrackMapRowEnabled(bool enabled)
{
    control<QPushButton>("btnExportTrackMap")->setEnabled(enabled);
    control<QLineEdit>("edtTrackmapCell")->setEnabled(enabled);
    control<QComboBox>("cbxTrackMapSheet")->setEnabled(enabled);
}

void TfrmExcelInterface::setReportButtonsEnabled(bool enabled)
{
    for (const char *name : {"btnExportFastLap", "btnExporttheoretical", "btnExportBestLapSectors",
                             "btnExportBestSectors", "btnExportAll"})
        control<QPushButton>(name)->setEnabled(enabled);
    setTrackMapRowEnabled(enabled && m_reportWorkbook.has_value());
}

void TfrmExcelInterface::ExportSectorTimesLog()
{
    QPushButton *button = control<QPushButton>("btnExportSectorTimesLog");
    const QString abort = QStringLiteral("Abort");
    if (button->text() == abort) {
        // A running log sees it before its next row; after a failure the click ends the run at once.
        button->setText(QStringLiteral("Export"));
        if (!isRefreshing())
            setCaption(SectorTimesLogJob::Complete);
        return;
    }
    DbConnection *database = m_database ? m_database() : nullptr;
    if (!database) {
        LogFile().writeError(QStringLiteral("ExportSectorTimesLog"), QStringLiteral("no session database"));
        return;
    }
    setCaption(SectorTimesLogJob::Exporting + u'.');
    button->setText(abort);
    auto job = std::make_unique<SectorTimesLogJob>(
        *this, *database, LiveSessionInfo.SessionCode, reportSettings(),
        ReportStyle{TitleColor, TeamCarColor, HighlightColor, ReportDigits},
        [button, abort] { return button->text() == abort; },
        [button] { button->setText(QStringLiteral("Export")); });
    // The live update waits while the log runs: both write through the same spreadsheet.
    if (!startRun(std::move(job), QStringLiteral("ExportSectorTimesLog"))) {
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
    exportReport(QStringLiteral("btnExportSectorAveragesClick"),
                 [this, database](const ReportExportSettings &settings, const ReportStyle &style) {
                     return ExportSectorAverages(*this, *database, LiveSessionInfo.SessionCode, settings,
                                                 style);
                 });
}
