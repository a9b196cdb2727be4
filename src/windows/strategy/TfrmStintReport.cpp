/*
 * Fills a table with stints taken from the live competitor list and lets the user edit, insert or
 * delete them through dialog boxes. A refill passes through buildTable, which notes the row to
 * return to before the old rows go, and then afterRefresh, which selects it. The three stint
 * commands turn the current grid row into car, laps and driver, look that up in the live list, ask
 * the user, and look it up again before writing. A change that is carried out ends in
 * stintsChanged, which recomputes, saves and refills.
 */
#include "windows/strategy/TfrmStintReport.h"

#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/Stints.h"
#include "session/TrackSettings.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/DataGridView.h"
#include "windows/strategy/PitStopEdits.h"
#include "windows/strategy/PitStopReportSetup.h"
#include "windows/strategy/StintEdits.h"
#include "windows/strategy/StintReportColumns.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>

namespace {

// The pit stop analysis's frame, with the image copy item.
ReportOptions stintReport()
{
    ReportOptions options = PitStopReportOptions();
    options.copyImageCaption = QStringLiteral("Copy Image to Clipboard");
    return options;
}

StintClock clockFromModel()
{
    StintClock clock;
    // Held at 1 or more: a tick rate of zero or below counts as one tick per millisecond.
    clock.ticksPerMs = std::max(1, int(LiveSessionInfo.TicksPerMs));
    clock.sessionStartTOD = LiveSessionInfo.StartTime;
    clock.sessionStartDateTime = LiveSessionInfo.StartDateTime;
    clock.pitInTimeline = PitLaneStartIndex;
    clock.pitOutTimeline = PitLaneEndIndex;
    return clock;
}

// A box that returns no answer yields the offered text, so the asking code sees that value as left
// unchanged. The caption is captured by copy because the returned function is used after this call
// has ended.
StintQuestion question(const QString &caption)
{
    return [caption](const QString &prompt, const QString &offered) {
        return Dialogs::current().input(caption, prompt, offered).value_or(offered);
    };
}

} // namespace

TfrmStintReport::TfrmStintReport(TfrmMain &main)
    : StrategyReportWindow(main, QStringLiteral("frmStintReport"), QStringLiteral("Stint Times Report"),
                           QStringLiteral("AF2_DriveTimesReport.dbg"), PitStopReportTraits(), stintReport())
{
    dataView()->setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The process id gives two running instances different table names.
    table().setName(QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_DriveTimes"));
    popup()->addSeparator();
    addCheckItem(QStringLiteral("mnuIncludeFollowCars"), QStringLiteral("Include Follow Cars"), false);
    addCheckItem(QStringLiteral("mnuIncludeAllCars"), QStringLiteral("Include All Cars"), false);
    // Unlike the two check items above, this works on the live competitors themselves and not on
    // the choice of cars; the refill then shows the result.
    addCommand(QStringLiteral("mnuExcludeemptyPITLANEstops"), QStringLiteral("Exclude empty PITLANE stops"),
               {},
               [this] {
                   RemoveEmptyPitStops(LiveCompetitors);
                   refreshNow();
               })
        ->setToolTip(QStringLiteral("Delete Empty PitStops"));
    popup()->addSeparator();
    addCommand(QStringLiteral("mnuDeleteStint"), QStringLiteral("Delete Stint"), {},
               [this] { DeleteStint(); });
    addCommand(QStringLiteral("mnuEditStint"), QStringLiteral("Edit Stint"), {},
               [this] { EditStintDialog(); });
    addCommand(QStringLiteral("mnuInsertStint"), QStringLiteral("Insert Stint"), {},
               [this] { InsertStint(); });
}

TfrmStintReport::~TfrmStintReport() = default;

StintReportCarOptions TfrmStintReport::carOptions() const
{
    return {checked("mnuIncludeFollowCars"), checked("mnuIncludeAllCars")};
}

bool TfrmStintReport::buildTable(ResultTable &table)
{
    // Must run before the table is remade, since currentStint reads the old rows. With 30 rows,
    // the row at index 19 is kept (20 <= 20), while index 20 is not (21 > 20) and the report moves
    // to its last row. With ten rows or fewer nothing is kept.
    const int current = dataView()->currentIndex().row();
    m_keptRow = current >= 0 && current + 1 <= tableModel().rowCount() - 10 ? currentStint() : std::nullopt;
    MakeStintTable(table);
    const QStringList cars = StintReportCars(LiveCompetitors, FollowedCars, TeamCar.Number, carOptions());
    BuildStintRows(table, LiveCompetitors, LiveSessionInfo, cars);
    // Taken once per fill, so cellStyle works from the same paint settings until the next refill.
    m_paint = PitStopPaintFromModel();
    return true;
}

int TfrmStintReport::columnWidth(const QString &field, const TextMetrics &metrics) const
{
    return StintColumnWidth(field, metrics);
}

// The row addresses the result table, the record is the position in the grid. The field must name
// a column of the table, as its index is used directly.
CellStyle TfrmStintReport::cellStyle(int row, int record, const QString &field) const
{
    const ResultTable &shown = table();
    const int at = shown.fieldIndex(field);
    return StintCellStyle(shown.fields()[at], shown.value(row, at), record, rowCompetitor(row), m_paint);
}

// A stored layout replaces the columns just made only when its file exists and can be read;
// otherwise the made ones stay.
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
    placeCurrentRow();
}

void TfrmStintReport::placeCurrentRow()
{
    const int records = tableModel().rowCount();
    if (records == 0)
        return;
    // The last record is the fallback, both when no row was kept and when the kept stint is no
    // longer listed.
    int record = records - 1;
    if (m_keptRow) {
        const ResultTable &shown = table();
        const int car = shown.fieldIndex(u"Car"), lap = shown.fieldIndex(u"Lap_IN");
        // Only car and start lap are compared, so a stint whose end lap or driver has changed
        // since is still found. The loop runs on after a match, so the last of several matches
        // wins.
        for (int at = 0; at < records; ++at) {
            const int row = tableModel().tableRow(at);
            if (shown.text(row, car).trimmed() == m_keptRow->car &&
                shown.integer(row, lap) == m_keptRow->startLap)
                record = at;
        }
    }
    dataView()->setCurrentIndex(dataView()->model()->index(record, 0));
}

std::optional<TfrmStintReport::RowStint> TfrmStintReport::currentStint() const
{
    // The cast only gives this const method access to the table and its model; nothing is changed
    // through it.
    auto *self = const_cast<TfrmStintReport *>(this);
    const ResultTable &shown = self->table();
    // The grid position is translated to a table row before any field is read, and a result
    // outside the table means there is no stint.
    const int row = self->tableModel().tableRow(dataView()->currentIndex().row());
    if (row < 0 || row >= shown.rowCount())
        return std::nullopt;
    const auto field = [&](const char *name) { return shown.fieldIndex(QString::fromLatin1(name)); };
    return RowStint{shown.text(row, field("Car")).trimmed(), int(shown.integer(row, field("Lap_IN"))),
                    int(shown.integer(row, field("Lap_OUT"))), shown.text(row, field("Driver"))};
}

// The indexes hold only until the live list changes, so callers keep the RowStint across a dialog
// and ask here again afterwards.
std::optional<std::pair<qint32, int>> TfrmStintReport::findStint(const RowStint &row)
{
    const qint32 car = FindCompetitor(row.car);
    if (!LiveCompetitors.isValidIndex(car))
        return std::nullopt;
    const int stint = FindStint(LiveCompetitors[car], row.startLap, row.endLap, row.driver);
    if (stint < 0)
        return std::nullopt;
    return std::make_pair(car, stint);
}

// The averages come first so that both the saved table and the refilled report include them. The
// car must be a valid competitor index.
void TfrmStintReport::stintsChanged(qint32 car)
{
    CalculateStintAverages(LiveCompetitors[car]);
    SaveStintsTable(true);
    refreshNow();
}

void TfrmStintReport::EditStintDialog(const QString &field)
{
    const std::optional<RowStint> row = currentStint();
    const auto found = row ? findStint(*row) : std::nullopt;
    if (!found)
        return;
    // One clock serves both the questions and the applying of the answers, so times are read back
    // on the same basis as they were shown.
    const StintClock clock = clockFromModel();
    // The answers are collected in a separate stint; the live one is written only by
    // ApplyStintEdit below.
    const TStint edited =
        AskStintEdit(LiveCompetitors[found->first].Stints[found->second], LiveCompetitors[found->first],
                     field, clock, question(QStringLiteral("Edit Stint")));
    // The first indexes may be stale by now. If the stint was at index 3 and an earlier one was
    // removed while the box was open, this finds it at 2. If it is gone, the answers are dropped
    // and the refill shows the present state.
    const auto again = findStint(*row);
    if (!again) {
        refreshNow();
        return;
    }
    ApplyStintEdit(LiveCompetitors[again->first], again->second, edited, clock);
    stintsChanged(again->first);
}

void TfrmStintReport::InsertStint()
{
    const std::optional<RowStint> row = currentStint();
    const auto found = row ? findStint(*row) : std::nullopt;
    if (!found)
        return;
    const StintClock clock = clockFromModel();
    // The current row's stint is the starting point for the questions, and its position, looked up
    // afresh below, is where the new one is handed in.
    const TStint inserted =
        AskStintInsert(LiveCompetitors[found->first].Stints[found->second], LiveCompetitors[found->first],
                       clock, question(QStringLiteral("Insert Stint")));
    const auto again = findStint(*row);
    if (!again) {
        refreshNow();
        return;
    }
    ::InsertStint(LiveCompetitors[again->first], again->second, inserted, clock);
    stintsChanged(again->first);
}

void TfrmStintReport::DeleteStint()
{
    const std::optional<RowStint> row = currentStint();
    if (!row)
        return;
    const auto found = findStint(*row);
    // The row is still shown but its stint has left the live list: the Stints table is saved and
    // the report stays as it is.
    if (!found) {
        SaveStintsTable(true);
        return;
    }
    const QString text = QStringLiteral("Delete Stint for Car #%1 from Lap %2 to Lap %3.")
                             .arg(row->car)
                             .arg(row->startLap)
                             .arg(row->endLap);
    // Any result other than Yes counts as a refusal and leaves the stints alone.
    if (Dialogs::current().message(QStringLiteral("Delete Stint"), text, Dialogs::Icon::Question,
                                   Dialogs::Button::Yes | Dialogs::Button::No) != Dialogs::Button::Yes) {
        SaveStintsTable(true);
        return;
    }
    const auto again = findStint(*row);
    if (!again)
        return;
    ::DeleteStint(LiveCompetitors[again->first], again->second);
    stintsChanged(again->first);
}

// Rows without a car number are ignored. The "Car" column keeps the base class's action; elsewhere
// Shift inserts and a plain double click edits. A click on "Lap_IN" passes that field on, one on
// "Driver" passes an empty field. Both commands act on the grid's current row, not on the row
// given here, so the double click must have made it current.
void TfrmStintReport::rowDoubleClicked(int row, const QString &field)
{
    static const QStringList edited = {QStringLiteral("TOD_IN"),     QStringLiteral("TOD_OUT"),
                                       QStringLiteral("Elapsed_IN"), QStringLiteral("Elapsed_OUT"),
                                       QStringLiteral("Lap_IN"),     QStringLiteral("Lap_OUT")};
    const ResultTable &shown = table();
    const int car = shown.fieldIndex(u"Car");
    if (car < 0 || shown.text(row, car).trimmed().isEmpty())
        return;
    if (field == u"Car")
        StrategyReportWindow::rowDoubleClicked(row, field);
    else if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
        InsertStint();
    else
        EditStintDialog(edited.contains(field) ? field : QString());
}
