#include "windows/strategy/TfrmStintReport.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/DataGridView.h"
#include "windows/strategy/PitStopEdits.h"
#include "windows/strategy/StintReportColumns.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>

namespace {

AnalysisTraits stintTraits()
{
    AnalysisTraits traits;
    traits.close = AnalysisTraits::Close::HideWhenFloating;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions stintReport()
{
    ReportOptions options;
    options.page = ReportPage::DataSet;
    options.copyTextCaption = QStringLiteral("Copy To Clipboard");
    options.copyImageCaption = QStringLiteral("Copy Image to Clipboard");
    options.closeShortcut = QKeySequence(Qt::SHIFT | Qt::Key_F2);
    return options;
}

PitStopPaint paintFromModel()
{
    PitStopPaint paint;
    paint.shadedRowColor = ShadedRowColor;
    paint.teamCarColor = TeamCarColor;
    paint.highlightColor = HighlightColor;
    paint.defaultCarColor = DefaultCarColor;
    paint.followedCars = FollowedCars;
    paint.ticksPerMs = std::max(1, int(LiveSessionInfo.TicksPerMs));
    paint.decimals = LiveSessionInfo.Decimals;
    paint.showMinutes = ShowMinutes;
    return paint;
}

} // namespace

TfrmStintReport::TfrmStintReport(TfrmMain &main)
    : StrategyReportWindow(main, QStringLiteral("frmStintReport"), QStringLiteral("Stint Times Report"),
                           QStringLiteral("AF2_DriveTimesReport.dbg"), stintTraits(), stintReport())
{
    dataView()->setFont(QFont(QStringLiteral("Tahoma"), 8));
    table().setName(QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_DriveTimes"));
    popup()->addSeparator();
    addCheckItem(QStringLiteral("mnuIncludeFollowCars"), QStringLiteral("Include Follow Cars"), false);
    addCheckItem(QStringLiteral("mnuIncludeAllCars"), QStringLiteral("Include All Cars"), false);
    addCommand(QStringLiteral("mnuExcludeemptyPITLANEstops"), QStringLiteral("Exclude empty PITLANE stops"), {},
               [this] {
                   RemoveEmptyPitStops(LiveCompetitors);
                   refreshNow();
               })
        ->setToolTip(QStringLiteral("Delete Empty PitStops"));
}

TfrmStintReport::~TfrmStintReport() = default;

bool TfrmStintReport::checked(const char *name) const
{
    const QAction *option = item(QString::fromLatin1(name));
    return option && option->isChecked();
}

StintReportCarOptions TfrmStintReport::carOptions() const
{
    return {checked("mnuIncludeFollowCars"), checked("mnuIncludeAllCars")};
}

bool TfrmStintReport::buildTable(ResultTable &table)
{
    MakeStintTable(table);
    const QStringList cars = StintReportCars(LiveCompetitors, FollowedCars, TeamCar.Number, carOptions());
    BuildStintRows(table, LiveCompetitors, LiveSessionInfo, cars);
    m_paint = paintFromModel();
    return true;
}

int TfrmStintReport::columnWidth(const QString &field, const TextMetrics &metrics) const
{
    return StintColumnWidth(field, metrics);
}

CellStyle TfrmStintReport::cellStyle(int row, int record, const QString &field) const
{
    const ResultTable &shown = const_cast<TfrmStintReport *>(this)->table();
    const int at = shown.fieldIndex(field);
    const int carField = shown.fieldIndex(u"Car");
    const TCompetitorInfo *car = nullptr;
    if (carField >= 0 && !shown.isNull(row, carField)) {
        const qint32 index = FindCompetitor(shown.text(row, carField).trimmed());
        if (LiveCompetitors.isValidIndex(index))
            car = &LiveCompetitors[index];
    }
    return StintCellStyle(shown.fields()[at], shown.value(row, at), record, car, m_paint);
}

void TfrmStintReport::columnsMade()
{
    if (!QFile::exists(columnFile()))
        return;
    if (const std::optional<DataGridColumns> columns = ReadDataGridColumns(columnFile()))
        dataView()->setColumns(*columns);
}

void TfrmStintReport::afterRefresh()
{
    setWindowTitle(QStringLiteral("Stint Times "));
}
