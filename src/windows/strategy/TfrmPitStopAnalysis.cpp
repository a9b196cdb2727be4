/*
 * Shows the pit stops of the live competitors as a strategy report and carries out its menu. The
 * check items are the options: options() and columnOptions() read them anew for each build, width
 * or layout. A refresh updates the rows in place as long as options, cars and fields are those of
 * the last build, and otherwise builds the table again from nothing. Both ways note the current
 * row before writing, compute the totals and take the caption and paint, which afterRefresh and
 * cellStyle use later. Base laps are edited in the table, while deleting empty stops changes the
 * live competitors.
 */
#include "windows/strategy/TfrmPitStopAnalysis.h"

#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/widgets/DataGridView.h"
#include "windows/strategy/PitStopEdits.h"
#include "windows/strategy/PitStopReportSetup.h"
#include "windows/strategy/RowFilter.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>

namespace {

// Passed to each calculation of totals and to a changed base lap, so that all of them treat the
// pit control line alike.
bool pitControlIsControlLine()
{
    return Track.PitControlLine == Track.ControlLine;
}

// The popup's items top to bottom; "-" is a separator.
const char *const MenuOrder[] = {
    "mnuSetBaseLaptime",
    "mnuRefresh",
    "mnuPrint",
    "mnuSaveCSV",
    "mnuCopytoClipboard",
    "mnuCopyImageToClipboard",
    "mnuClose",
    "-",
    "mnuTimelostvsLeader",
    "-",
    "mnuHideColumn",
    "mnuResetColumns",
    "mnuShowLn",
    "mnuShowSn",
    "mnuShowIn",
    "mnuShowCustomSections",
    "mnuShowPrePitLaptimes",
    "mnuShowPostPitLaptimes",
    "mnuShowAll",
    "mnuAddPitStopAtChecker",
    "mnuEngine",
    "mnuExcludeOtherClasses",
    "mnuClasses",
    "mnuCarColorRows",
    "Savelayout1",
    "mnuLoadLayout",
    "mnuSetFont",
    "-",
    "mnuExcludenonGreenStops",
    "mnuCustomFilter",
    "mnuDeleteEmptyPITLANEstops",
};

// The frames add their items first: the popup is laid out again in its own order; an item the order does
// not name goes last.
void reorderPopup(QMenu &popup)
{
    QList<QAction *> items;
    // actions() returns a copy of the list, so removing from the popup inside the loop is fine.
    // Removing does not delete an action; the old separators are deleted because the order below
    // brings its own.
    for (QAction *action : popup.actions()) {
        popup.removeAction(action);
        if (action->isSeparator())
            delete action;
        else
            items.append(action);
    }
    for (const char *name : MenuOrder) {
        if (name[0] == '-') {
            popup.addSeparator();
            continue;
        }
        // A name without an item is passed over, so the order may list items the popup does not
        // have.
        for (QAction *action : items)
            if (action->objectName() == QLatin1String(name))
                popup.addAction(action);
    }
    for (QAction *action : items)
        if (!popup.actions().contains(action))
            popup.addAction(action);
}

} // namespace

TfrmPitStopAnalysis::TfrmPitStopAnalysis(TfrmMain &main)
    : StrategyReportWindow(main, QStringLiteral("frmPitStopAnalysis"), QStringLiteral("Pit Stops "),
                           QStringLiteral("SF2_PitStops.dbg"), PitStopReportTraits(), PitStopReportOptions())
{
    applyReportFont(QFont(QStringLiteral("Tahoma"), 8));
    // The process id keeps the table names of two running instances apart.
    table().setName(QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_PitStop_0"));
    addCommand(QStringLiteral("mnuSetBaseLaptime"), QStringLiteral("Set Base Laptime"), {},
               [this] { SetBaseLaptime(); });
    addCheckItem(QStringLiteral("mnuTimelostvsLeader"), QStringLiteral("Timelost vs. Leader"), false,
                 [this](bool) { updateMenuItem(); });
    columnItem("mnuShowLn", "Show All Logical Sections", false, true);
    columnItem("mnuShowSn", "Show Physical Sections", false, false);
    columnItem("mnuShowIn", "Show Intermediate Sections", false, false);
    columnItem("mnuShowCustomSections", "Show Custom Sections", false, false);
    columnItem("mnuShowPrePitLaptimes", "Show Pre Pit Laptimes", true, true);
    columnItem("mnuShowPostPitLaptimes", "Show Post Pit Laptimes", true, true);
    addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All Cars"), false,
                 [this](bool) { updateMenuItem(); });
    // Has no handler of its own: options() reads the state at the next refresh, where a changed
    // option leads to a rebuild.
    addCheckItem(QStringLiteral("mnuAddPitStopAtChecker"), QStringLiteral("Add Pit Stop At Checker"), true);
    columnItem("mnuEngine", "Engine", true, true);
    // Kept for the settings files and the editor; the user never sees them.
    QAction *otherClasses =
        addCheckItem(QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"), false,
                     [this](bool) { updateMenuItem(); });
    QMenu *classes = popup()->addMenu(QStringLiteral("Classes"));
    classes->menuAction()->setObjectName(QStringLiteral("mnuClasses"));
    classes->addAction(QStringLiteral("All"), this, [this] { updateMenuItem(); })
        ->setObjectName(QStringLiteral("mnuAllClasses"));
    // Run once now and again whenever the popup is about to open, so the two stay hidden even if
    // something made them visible in between.
    const auto hideClassItems = [otherClasses, classes] {
        otherClasses->setVisible(false);
        classes->menuAction()->setVisible(false);
    };
    hideClassItems();
    connect(popup(), &QMenu::aboutToShow, this, hideClassItems);
    addCheckItem(QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Rows"), false,
                 [this](bool) { updateMenuItem(); });
    addCheckItem(QStringLiteral("mnuExcludenonGreenStops"), QStringLiteral("Exclude non-Green Stops"), false);
    addCheckItem(QStringLiteral("mnuCustomFilter"), QStringLiteral("Custom Filter"), false,
                 [this](bool on) { setCustomFilter(on); });
    addCommand(QStringLiteral("mnuDeleteEmptyPITLANEstops"), QStringLiteral("Delete Empty PITLANE stops"), {},
               [this] { DeleteEmptyPitStops(); })
        ->setToolTip(QStringLiteral("Delete Empty PitStops"));
    // Must stay after the last item is added, or later items would miss their place in the order.
    reorderPopup(*popup());
}

TfrmPitStopAnalysis::~TfrmPitStopAnalysis() = default;

// A check item that shows or hides columns. Toggling it resets the columns, whose widths come from
// columnOptions(), so widths set by hand are lost; `save` decides whether the new state is also
// written to the settings at once.
void TfrmPitStopAnalysis::columnItem(const char *name, const char *caption, bool on, bool save)
{
    addCheckItem(QString::fromLatin1(name), QString::fromLatin1(caption), on, [this, save](bool) {
        ResetColumns();
        main().neighbours().configurationEditor->tabSF2Show();
        if (save)
            saveToMainSettings();
    });
}

PitStopOptions TfrmPitStopAnalysis::options() const
{
    PitStopOptions options;
    options.showAll = checked("mnuShowAll");
    options.timeLostVsLeader = checked("mnuTimelostvsLeader");
    options.addStopAtChecker = checked("mnuAddPitStopAtChecker");
    options.excludeNonGreen = checked("mnuExcludenonGreenStops");
    options.customFilter = checked("mnuCustomFilter");
    options.customFilterText = CustomFilter;
    options.prePitLaps = checked("mnuShowPrePitLaptimes");
    options.postPitLaps = checked("mnuShowPostPitLaptimes");
    options.floating = !isDocked();
    return options;
}

PitStopColumnOptions TfrmPitStopAnalysis::columnOptions() const
{
    PitStopColumnOptions options;
    options.logicalSections = checked("mnuShowLn");
    options.physicalSections = checked("mnuShowSn");
    options.intermediateSections = checked("mnuShowIn");
    options.customSections = checked("mnuShowCustomSections");
    options.prePitLaps = checked("mnuShowPrePitLaptimes");
    options.postPitLaps = checked("mnuShowPostPitLaptimes");
    options.engine = checked("mnuEngine");
    return options;
}

PitStopInputs TfrmPitStopAnalysis::inputs() const
{
    // The values are matched by position: keep them in the order of the struct's members.
    return {LiveCompetitors, LiveSessionInfo,   Track,           LapOrderTable,
            FollowedCars,    PitLaneStartIndex, PitLaneEndIndex, options()};
}

// What a built table rests on. If either part differs at the next refresh, for example because
// "Show All Cars" was switched, the rows cannot be updated in place.
TfrmPitStopAnalysis::Built TfrmPitStopAnalysis::built(const PitStopInputs &inputs) const
{
    return {inputs.options, PitStopCars(inputs)};
}

bool TfrmPitStopAnalysis::updateTable(ResultTable &table)
{
    const PitStopInputs in = inputs();
    // m_built is empty before the first build. The field names are compared as well, because they
    // come from the track and change with its sections.
    if (!m_built || *m_built != built(in) || !sameFieldNames(table.fields(), PitStopFields(Track)))
        return false;
    // Before any row is written, since new rows can move the current one.
    keepCurrentRow();
    const PitStopBuild build = BuildPitStopRows(in, table, &m_progress);
    // The rows cannot be carried on from what m_progress holds; refresh() then calls buildTable,
    // which starts with an empty progress.
    if (build.stale)
        return false;
    // The rows kept keep their totals (and a base lap the user set).
    ApplyPitStopTotals(table, build.written, pitControlIsControlLine());
    takeLook(build);
    return true;
}

bool TfrmPitStopAnalysis::buildTable(ResultTable &table)
{
    // Reads the table still on show: `table` here is the new one, which replaces it only after
    // this method returns.
    keepCurrentRow();
    MakePitStopTable(table, Track);
    const PitStopInputs in = inputs();
    // The new table has no rows, so progress noted for the old one must not let any be skipped.
    m_progress = {};
    const PitStopBuild build = BuildPitStopRows(in, table, &m_progress);
    ApplyPitStopTotals(table, pitControlIsControlLine());
    m_built = built(in);
    takeLook(build);
    // A filter that cannot be parsed is logged and the report shows all its rows; it does not fail
    // the build.
    if (!build.filter.isEmpty()) {
        RowFilterResult filter = RowFilter(build.filter, table);
        if (filter.filter)
            table.setFilter(std::move(filter.filter));
        else
            LogFile().writeError(key() + QStringLiteral(".Filter"),
                                 build.filter + QStringLiteral(": ") + filter.error);
    }
    return true;
}

// Keeps caption and paint as members because they are needed after the build: cellStyle paints
// with this copy until the next build or update.
void TfrmPitStopAnalysis::takeLook(const PitStopBuild &build)
{
    m_caption = build.caption;
    m_paint = PitStopPaintFromModel();
    m_paint.carColorRows = checked("mnuCarColorRows");
}

// Writes the rows into the shown table outside the frame's refresh. It passes no progress and
// computes the totals of the whole table, where updateTable touches only the rows written.
void TfrmPitStopAnalysis::RefreshPitStops()
{
    ResultTable &shown = table();
    if (shown.fieldCount() == 0) {
        refreshNow();
        return;
    }
    keepCurrentRow();
    m_caption = BuildPitStopRows(inputs(), shown).caption;
    ApplyPitStopTotals(shown, pitControlIsControlLine());
    tableModel().refresh();
    restoreCurrentRow();
    dataView()->viewport()->update();
    setWindowTitle(m_caption);
}

// Remembers the current row by car and lap, since its number changes with sorting and new rows. A
// row among the last 10 is not remembered, so the view follows the end of the list: of 50 records
// the 40th is kept (40 > 40 is false), the 41st is not. With 10 records or fewer none is.
void TfrmPitStopAnalysis::keepCurrentRow()
{
    m_keptRow.reset();
    const QModelIndex current = dataView()->currentIndex();
    // Without a current cell the column is -1, which becomes 0.
    m_keptColumn = std::max(0, current.column());
    const ResultTable &shown = table();
    const int row = tableModel().tableRow(current.row());
    const int carField = shown.fieldIndex(u"Car"), lapField = shown.fieldIndex(u"Lap");
    if (!current.isValid() || row < 0 || carField < 0 || lapField < 0 ||
        current.row() + 1 > tableModel().rowCount() - 10)
        return;
    m_keptRow = KeptRow{shown.text(row, carField), shown.integer(row, lapField)};
}

void TfrmPitStopAnalysis::restoreCurrentRow()
{
    const ResultTable &shown = table();
    // The last record is the fallback, used when no row was kept, or the kept one is gone or has
    // no position in the present order.
    int position = tableModel().rowCount() - 1;
    if (m_keptRow) {
        const int row = shown.locate({shown.fieldIndex(u"Car"), shown.fieldIndex(u"Lap")},
                                     {m_keptRow->car, m_keptRow->lap});
        if (row >= 0 && shown.position(row) > 0)
            position = shown.position(row) - 1;
    }
    // No records at all: there is nothing to select.
    if (position < 0)
        return;
    const QAbstractItemModel &records = *dataView()->model();
    // The new column set may be narrower than the one the column was noted in.
    const QModelIndex target = records.index(position, std::min(m_keptColumn, records.columnCount() - 1));
    dataView()->setCurrentIndex(target);
    dataView()->scrollTo(target);
}

int TfrmPitStopAnalysis::columnWidth(const QString &field, const TextMetrics &metrics) const
{
    return PitStopColumnWidth(field, columnOptions(), Track, metrics);
}

CellStyle TfrmPitStopAnalysis::cellStyle(int row, int record, const QString &field) const
{
    const ResultTable &shown = table();
    // Not checked here: the styler calls this only for fields the table has.
    const int at = shown.fieldIndex(field);
    return PitStopCellStyle(shown.fields()[at].name, shown.fields()[at].type, shown.value(row, at), record,
                            rowCompetitor(row), m_paint);
}

// Lays the saved column file over the default columns just set. Without a file, or with an
// unreadable one, the defaults stay.
void TfrmPitStopAnalysis::columnsMade()
{
    if (!QFile::exists(columnFile()))
        return;
    std::optional<DataGridColumns> columns = ReadDataGridColumns(columnFile());
    if (!columns)
        return;
    const PitStopColumnOptions options = columnOptions();
    // The menu wins over the file: a column its options hide gets width 0. The reverse does not
    // hold, so a column saved as hidden stays hidden.
    for (DataGridColumn &column : *columns)
        if (PitStopColumnHidden(column.field, options, Track))
            column.width = 0;
    dataView()->setColumns(*columns);
    // The same limit as in LoadLayout: a file with fewer than 6 columns is dropped for the
    // defaults.
    if (columns->size() < 6)
        ResetColumns();
}

void TfrmPitStopAnalysis::afterRefresh()
{
    // Only now does the grid have the new table and columns, so the kept row can be found again.
    restoreCurrentRow();
    setWindowTitle(m_caption);
}

void TfrmPitStopAnalysis::updateMenuItem()
{
    saveToMainSettings();
    main().neighbours().configurationEditor->tabSF2Show();
}

void TfrmPitStopAnalysis::setCustomFilter(bool on)
{
    // Switching off needs no more: options() then reports no custom filter. The text is kept and
    // offered next time.
    if (!on)
        return;
    CustomFilter = Dialogs::current().inputBox(
        QStringLiteral("Set Custom Filter"),
        QStringLiteral("Enter Filter. Times in seconds. (") + CustomFilter + u')', CustomFilter);
    // An empty table with the current track's fields is enough to check the filter, because only
    // field names and types are needed.
    ResultTable fields;
    MakePitStopTable(fields, Track);
    if (const RowFilterResult parsed = RowFilter(CustomFilter, fields); !parsed.filter) {
        Dialogs::current().showError(QStringLiteral("Invalid filter: ") + parsed.error);
        // Takes the check mark back, so the next build does not use the filter. If this calls the
        // handler again, it returns at once with `on` false.
        if (QAction *filter = item(QStringLiteral("mnuCustomFilter")))
            filter->setChecked(false);
    }
}

void TfrmPitStopAnalysis::SetBaseLaptime()
{
    ResultTable &shown = table();
    const int row = tableModel().tableRow(dataView()->currentIndex().row());
    const int lapField = shown.fieldIndex(u"Lap"), baseField = shown.fieldIndex(u"BaseLap");
    if (row < 0 || lapField < 0 || baseField < 0)
        return;
    QString offered = QString::number(shown.number(row, baseField));
    // Offered in the user's notation: with a comma as decimal separator 92.5 appears as 92,5.
    offered.replace(u'.', FormatSettings::decimalSeparator());
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set base laptime"), QStringLiteral("Lap ") + shown.text(row, lapField), offered);
    const std::optional<double> seconds = ReadBaseLapAnswer(answer);
    if (!seconds) {
        Dialogs::current().showError(QStringLiteral("invalid laptime"));
        return;
    }
    // The new base lap is written to this table row only. Updates in place keep it as long as they
    // do not write the row again; a rebuild starts from a new table and loses it.
    SetBaseLapTime(shown, row, *seconds, pitControlIsControlLine());
    tableModel().refresh();
    dataView()->viewport()->update();
}

void TfrmPitStopAnalysis::DeleteEmptyPitStops()
{
    // Removes the stops from the live competitors, not just from the report. What was kept of the
    // laps must go before the refresh, or it would carry on from stops that no longer exist.
    RemoveEmptyPitStops(LiveCompetitors);
    forgetLaps();
    refreshNow();
}

void TfrmPitStopAnalysis::loadOwnSettings(const IniFile &settings, const QString &section)
{
    StrategyReportWindow::loadOwnSettings(settings, section);
    // The present text is the default, so settings without this entry leave it unchanged.
    CustomFilter = settings.readString(section, QStringLiteral("CustomFilter"), CustomFilter);
}

void TfrmPitStopAnalysis::saveOwnSettings(IniFile &settings, const QString &section) const
{
    StrategyReportWindow::saveOwnSettings(settings, section);
    settings.writeString(section, QStringLiteral("CustomFilter"), CustomFilter);
}
