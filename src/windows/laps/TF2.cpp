/*
 * Turns the popup's check marks into options, has TrapSpeeds compute a table from them, and writes
 * that table into the grid as text. refreshLaps drives this path. A double-click on the header
 * reorders the table and writes it directly, while an option item leaves the writing to the next
 * refresh. The order picked by header is kept in m_sort, outside the table, so it can be applied
 * again to a table made anew. m_paint holds the layout last written, and both the cell painting
 * and the header's double-click read it.
 */
#include "windows/laps/TF2.h"

#include "common/TimeText.h"
#include "mainwindow/TfrmMain.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/ShowTimeCard.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {

// The options in popup order, with their starting checks.
constexpr LapOption TrapOptionItems[] = {
    {"mnuShowPitTraps", "Show Pit Traps", false, false},
    {"mnuShowAll", "Show All", false, false},
    {"mnuShowByDrivers", "Show By Drivers", false, true},
    {"mnuIncludeLap", "Include Lap", false, false},
    {"mnuIncludeElapsedTime", "Include ElapsedTime", false, false},
    {"mnuIncludeTOD", "Include TOD", false, false},
    {"mnuEngine", "Engine", true, true},
    {"mnuCarColorRows", "Car Color Rows", false, false},
    {"mnuExcludeOtherClasses", "Exclude Other Classes", false, false},
    {"mnuSortByTime", "Sort By Top Speed", false, false},
    {"mnuIncludeInvalidatedLaps", "Include Invalidated Laps", false, false},
};

} // namespace

TF2::TF2(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::F2))
    , m_main(main)
{
    for (const LapOption &option : TrapOptionItems)
        addOption(option);
    // The by-driver and class variants stay dormant: their submenus are in the popup but never offered.
    addHiddenSubmenu("mnuEngine", "mnuRatings", "Driver Ratings", "mnuAllRatings", true);
    addHiddenSubmenu("mnuExcludeOtherClasses", "mnuClasses", "Classes", "mnuAllClasses", false);
    item(QStringLiteral("mnuIncludeInvalidatedLaps"))->setToolTip(QStringLiteral("Include Red Laps"));
    popup()->setToolTipsVisible(true);
    hideUnofferedItems();

    GridModel &shown = grid();
    shown.setRowCount(2);
    shown.setFixedRows(1);
    shown.setColumnCount(5);
    shown.setFixedColumns(4);
    gridView()->setToolTip(QStringLiteral("Fastest Trap Speeds in Session"));
    // The styler reads m_paint when a cell is painted, so replacing m_paint and repainting the
    // viewport is enough to change the look.
    gridView()->setStyler([this](const GridModel &grid, int column, int row) {
        return TrapCellStyle(grid, column, row, m_paint);
    });
    connect(gridView()->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        runGuarded(key() + QStringLiteral(".sgdResultsDblClick"), [&] { headerDoubleClicked(column); });
    });
    // The view's index counts data rows only, while the grid counts the header as row 0: index row
    // 0 is grid row 1.
    connect(gridView(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        runGuarded(key() + QStringLiteral(".sgdResultsDblClick"),
                   [&] { dataDoubleClicked(index.row() + 1); });
    });
}

// Unchecks the items as well as hiding them, since a hidden item left checked could not be
// switched off by the user.
void TF2::hideUnofferedItems()
{
    for (const char *hidden : {"mnuShowByDrivers", "mnuExcludeOtherClasses"}) {
        QAction *action = item(QString::fromLatin1(hidden));
        action->setChecked(false);
        action->setVisible(false);
    }
}

void TF2::LoadSettings(const IniFile &settings, const QString &section)
{
    // The base load comes first, so whatever it restored for the two hidden items is undone
    // afterwards.
    LapWindow::LoadSettings(settings, section);
    hideUnofferedItems();
}

TrapSpeedOptions TF2::options() const
{
    TrapSpeedOptions options;
    options.showAll = checked("mnuShowAll");
    options.showPitTraps = checked("mnuShowPitTraps");
    options.includeInvalidatedLaps = checked("mnuIncludeInvalidatedLaps");
    // The one option here that does not come from a check mark of this popup.
    options.towFilter = TowFilter;
    return options;
}

TrapGridOptions TF2::gridOptions() const
{
    TrapGridOptions options;
    options.sortByTopSpeed = checked("mnuSortByTime");
    options.showPitTraps = checked("mnuShowPitTraps");
    options.includeLap = checked("mnuIncludeLap");
    options.includeElapsed = checked("mnuIncludeElapsedTime");
    options.includeTOD = checked("mnuIncludeTOD");
    options.engine = checked("mnuEngine");
    return options;
}

// Built anew from the present check marks at each call; m_paint.layout is the one that was last
// drawn and can differ until the next write.
TrapGridLayout TF2::layout() const
{
    return TrapGridLayout::of(gridOptions(), m_traps.traps(), int(Track.SpeedTraps.size()));
}

void TF2::toggleMenuItem(QAction *sender)
{
    if (sender && sender->objectName() == QLatin1String("mnuSortByTime")) {
        // Works on a copy: with m_sort on Rank, checking the item sorts by TopSpeed DESC, then
        // Rank. m_sort keeps Rank, so unchecking the item returns to it.
        SortState top = m_sort;
        if (sender->isChecked())
            top = {QStringLiteral("TopSpeed DESC"), m_sort.field};
        applySort(top);
    }
    requestRefresh();
    m_main.neighbours().configurationEditor->tabF2Show();
}

void TF2::sessionCleared()
{
    // Cleared before the base handler runs, so that the handler already finds the table empty.
    m_traps.clear();
    LapWindow::sessionCleared();
}

void TF2::refreshLaps(Refresh kind)
{
    if (isDocked() && !isShownToUser())
        return;
    TrapSpeedOptions shown = options();
    const TrapSpeedOutcome outcome =
        m_traps.compute(shown, kind == Refresh::Rebuild ? TrapSpeeds::Rebuild : TrapSpeeds::Refill);
    // The computing can switch "Show All" on by itself; the check mark follows, so the next call
    // of options() says the same.
    if (outcome.checkedShowAll)
        item(QStringLiteral("mnuShowAll"))->setChecked(true);
    const bool full = !isDocked() && DisplaySessionInfo.ElapsedSeconds > 0;
    setWindowTitle(QStringLiteral("F2 - Trap Speeds") +
                   (full ? QStringLiteral(" [") + DisplaySessionInfo.RunName + QStringLiteral(" at ") +
                               SecondsToTimeText(DisplaySessionInfo.ElapsedSeconds, true, 3) + u']'
                         : QString()));
    // A table made anew gets the order chosen before.
    if (kind == Refresh::Rebuild) {
        // The check mark wins over the order picked by header, which then serves as the second key
        // only.
        if (checked("mnuSortByTime"))
            applySort({QStringLiteral("TopSpeed DESC"), m_sort.field});
        else
            applySort(m_sort);
    }
    DisplayResults();
}

void TF2::DisplayResults()
{
    const ResultTable &table = m_traps.table();
    // A table without fields has not been made yet, so the grid stays as it is.
    if (table.fieldCount() == 0)
        return;
    const TrapGridLayout shown = layout();
    // A trap the track gained after the table was made: the table is made anew once.
    for (qsizetype i = 0; i < Track.SpeedTraps.size(); ++i) {
        const QString &name = Track.SpeedTraps[i].Name;
        const int s = FindSection(Track, name);
        if (name.isEmpty() || s < 0 || Track.SectionList[s].Length <= 0 || table.fieldIndex(name) >= 0)
            continue;
        // A pit trap has no column while pit traps are off. Counting it as missing would ask for a
        // remake that cannot add it.
        if (!Track.SectionList[s].Type.contains(u'P') || checked("mnuShowPitTraps")) {
            remakeForMissingColumn();
            return;
        }
    }
    // Reached only when no trap lacks its column, so a later gap may ask for a remake again.
    allowRemake();
    const QList<QStringList> rows = TrapGridCells(table, shown, TrapGridUnits::fromModel());
    // Compared before the grid is overwritten. Columns are sized anew only for a changed header,
    // so their widths hold through ordinary refreshes.
    const bool newHeader = grid().titles() != rows.front();
    m_paint = TrapPaint::fromModel(shown);
    m_paint.carColorRows = checked("mnuCarColorRows");
    WriteTrapGrid(grid(), rows);
    if (newHeader)
        sizeColumns();
    fitToGrid();
    gridView()->viewport()->update();
}

void TF2::sizeColumns()
{
    if (gridView())
        SizeTrapColumns(grid(), layout(), FontTextMetrics(gridView()->font()));
}

void TF2::headerDoubleClicked(int column)
{
    // Looks the column up in the layout last drawn, which is what the user clicked on, not in one
    // made from the present check marks.
    const QString field = TrapSortField(m_paint.layout, column);
    if (field.isEmpty())
        return;
    SortState sorted = m_sort;
    sorted.sortBy(field);
    // A field the table cannot sort by keeps the order it has.
    if (applySort(sorted))
        m_sort = sorted;
    // Left checked, the item would put top speed first again at the next rebuild, ahead of the
    // field just chosen.
    item(QStringLiteral("mnuSortByTime"))->setChecked(false);
    DisplayResults();
}

// Finds or creates the index for the field and its second key, then makes it current. m_sort is
// not touched, so the caller decides whether the order is remembered.
bool TF2::applySort(const SortState &sort)
{
    ResultTable &table = m_traps.table();
    const QString index = FindOrCreateSortIndex(sort.field, sort.previous, table);
    return !index.isEmpty() && table.setCurrentIndex(index);
}

void TF2::dataDoubleClicked(int row)
{
    // Grid column 2 holds the car number; a row with a blank one opens no card.
    const QString number = grid().cell(2, row).trimmed();
    if (!number.isEmpty())
        ShowTimeCard(m_main, number);
}
