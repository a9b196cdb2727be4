/*
 * Fills the fastest-lap grid and carries out its lap commands. A refresh turns the popup's check
 * marks and the model settings into options, has m_analysis compute a result table from them,
 * sorts it, and lets DisplayResults write it as grid cells. When the lap log has to be read first,
 * the refresh stops early and the grid fills once the reading is done. m_paint keeps the layout
 * last chosen, and the header clicks, mouse tracking and column widths all go by it. Invalidating
 * or resetting laps changes the live competitor and then refreshes at once.
 */
#include "windows/laps/TF4.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/FastLapService.h"
#include "windows/laps/ShowTimeCard.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The options in popup order, with their starting checks.
constexpr LapOption BestLapOptionItems[] = {
    {"mnuHideDeltas", "Hide Deltas", false, false},
    {"mnuHideSectionTimes", "Hide Section Times", false, false},
    {"mnuHideSectionRank", "Hide Section Rank", false, false},
    {"mnuShowSpeed", "Show As Speed", false, false},
    {"mnuStandardSections", "Standard Sections", true, false},
    {"mnuIntermediateSections", "Intermediate Sections", false, false},
    {"mnuTrapSpeedSections", "Trap Speed Sections", false, false},
    {"mnuCustomSections", "Custom Sections", false, false},
    {"mnuEngine", "Engine", false, true},
    {"mnuShowAll", "Show All Cars", false, false},
    {"mnuShowByDrivers", "Show By Drivers", false, false},
    {"mnuAutosize", "Autosize", false, false},
    {"mnuDeltavsBestSectionTime", "Delta vs Best SectionTime", false, false},
    {"mnuCarColorRows", "Car Color Rows", false, false},
    {"mnuExcludeOtherClasses", "Exclude Other Classes", false, false},
    {"mnuExcludeP2PLaps", "Exclude P2P Laps", false, false},
    {"mnuHeatMap", "Heat Map \u03b2", false, false},
};

// The title while the lap log is read, on a thread of its own or a step at a time.
const QString ReadingCaption = QStringLiteral("Reading the lap log...");

} // namespace

// Popup items appear in the order they are added here, so moving a call moves its item in the
// menu.
TF4::TF4(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::F4))
    , m_main(main)
{
    // The frame's report commands go below the window's own items.
    const QList<QAction *> reportItems = takeReportItems();

    addColumnCommands([this] { sizeColumns(); });
    for (const LapOption &option : BestLapOptionItems)
        addOption(option);
    // The by-driver and class variants stay dormant: their submenus are in the popup but never offered.
    addHiddenSubmenu("mnuShowByDrivers", "mnuRatings", "Driver Ratings", "mnuAllRatings", true);
    addHiddenSubmenu("mnuExcludeOtherClasses", "mnuClasses", "Classes", "mnuAllClasses", false);
    addCommand(QStringLiteral("mnuInvalidateFastLap"), QStringLiteral("Invalidate Fast Lap"), {},
               [this] { mnuInvalidateFastLapClick(); });
    addCommand(QStringLiteral("mnuResetInvalidatedLaps"), QStringLiteral("Reset Invalidated Laps"), {},
               [this] { ResetInvalidatedLaps(); });
    popup()->addActions(reportItems);
    addOption(QStringLiteral("mnuUseDatabase"), QStringLiteral("Use Database (MultiSession)"));
    addCommand(QStringLiteral("mnuCombineQualifying"), QStringLiteral("Combine Qualifying"), {}, {})
        ->setCheckable(true);
    // The dormant options are put away once now, and again each time the popup opens.
    ppmMenuPopup();
    connect(popup(), &QMenu::aboutToShow, this, [this] { ppmMenuPopup(); });

    // The style callback reads m_paint through this at each call, so replacing m_paint is enough
    // to change the look of the cells.
    setUpSectionGrid(7,
                     [this](const GridModel &grid, int column, int row) {
                         return BestLapCellStyle(grid, column, row, m_paint);
                     },
                     {[this](int column) { headerDoubleClicked(column); },
                      [this](int, int row) { dataDoubleClicked(row); }});
    // The leading columns loosen while the mouse is over the header's left part.
    gridView()->setMouseTracking(true);
    // Mouse moves over the cells go to the view's viewport and not to the view itself, so the
    // filter has to sit there.
    gridView()->viewport()->installEventFilter(this);
    gridView()->horizontalHeader()->setMouseTracking(true);
    gridView()->horizontalHeader()->installEventFilter(this);
}

TF4::~TF4() = default;

// The model settings come first and the check marks are laid over them. What is not set here, such
// as the tow filter and its threshold, keeps the model's value.
BestLapOptions TF4::options() const
{
    BestLapOptions options = BestLapOptions::fromModel();
    options.showAll = checked("mnuShowAll");
    options.showSpeed = checked("mnuShowSpeed");
    options.deltaVsBestSection = checked("mnuDeltavsBestSectionTime");
    options.excludeP2P = checked("mnuExcludeP2PLaps");
    options.useDatabase = checked("mnuUseDatabase");
    options.combineQualifying = checked("mnuCombineQualifying");
    return options;
}

// These decide which columns the layout has and how cells read. showSpeed goes to the analysis as
// well, through options(), so both must read the same check mark.
BestLapGridOptions TF4::gridOptions() const
{
    BestLapGridOptions options;
    options.showSpeed = checked("mnuShowSpeed");
    options.hideDeltas = checked("mnuHideDeltas");
    options.hideSectionTimes = checked("mnuHideSectionTimes");
    options.hideSectionRank = checked("mnuHideSectionRank");
    options.standardSections = checked("mnuStandardSections");
    options.intermediateSections = checked("mnuIntermediateSections");
    options.trapSpeedSections = checked("mnuTrapSpeedSections");
    options.customSections = checked("mnuCustomSections");
    options.engine = checked("mnuEngine");
    return options;
}

void TF4::LoadSettings(const IniFile &settings, const QString &section)
{
    LapWindow::LoadSettings(settings, section);
    // The base class has restored the check marks by now. Settings with both section kinds off
    // come back with the standard sections on; with custom sections on, the standard check stays
    // as loaded.
    if (!checked("mnuCustomSections"))
        item(QStringLiteral("mnuStandardSections"))->setChecked(true);
    // The settings just loaded may have checked a dormant option again.
    ppmMenuPopup();
}

void TF4::ppmMenuPopup()
{
    for (const char *hidden : {"mnuShowByDrivers", "mnuExcludeOtherClasses"}) {
        QAction *action = item(QString::fromLatin1(hidden));
        action->setChecked(false);
        action->setVisible(false);
    }
}

void TF4::toggleMenuItem(QAction *)
{
    ppmMenuPopup();
    m_main.neighbours().configurationEditor->tabF4Show();
    // sizeColumns measures by m_paint.layout, so the new layout has to be in place before it runs.
    // The rest of m_paint waits for DisplayResults.
    m_paint.layout = BestLapGridLayout::of(gridOptions(), Track, DeltaPercentage);
    // DisplayResults sizes the columns only when the titles change, so an option that leaves them
    // alike gets its widths from this call.
    sizeColumns();
    refreshFromItem();
}

void TF4::displayChanged(DisplayChanges changes)
{
    // Edited laps may change which lap is a car's best without push-to-pass.
    if (changes & DisplayChange::LapEdits)
        m_analysis.forgetLaps();
    // The base class comes last, so that a refresh it starts no longer finds the remembered laps.
    LapWindow::displayChanged(changes);
}

void TF4::sessionCleared()
{
    m_analysis.clear();
    LapWindow::sessionCleared();
}

void TF4::followDatabase()
{
    // What was read of another database goes with its reader, whose address a new one may take.
    m_reader.follow(m_main.sessionDatabase(), [this] {
        // A read still under way would hand the old database's log to m_analysis when it finishes,
        // so it is dropped together with the computed table.
        dropLogRead();
        m_analysis.clear();
    });
}

// One pass from options to grid. It can end early in four ways: nobody sees the docked window, the
// log is being read aside, the analysis has more to read, or the outcome is not accepted. The grid
// keeps its earlier contents in each of them.
void TF4::refreshLaps(Refresh kind)
{
    if (isDocked() && !isShownToUser())
        return;
    // Has to precede each use of m_reader below, which otherwise could still belong to the
    // previous database.
    followDatabase();
    BestLapOptions shown = options();
    if (readingTheLogAside(shown, kind))
        return;
    // Asked before compute, which fills the table: afterwards an empty table could no longer be
    // told from an old one.
    const bool madeAnew = kind == Refresh::Rebuild || m_analysis.table().fieldCount() == 0;
    const LapAnalysisOutcome outcome = m_analysis.compute(
        shown, kind == Refresh::Rebuild ? BestLapAnalysis::Rebuild : BestLapAnalysis::Refill, m_reader.get());
    if (outcome.reading) {
        // The same kind is passed on, so a rebuild that is interrupted by reading resumes as a
        // rebuild.
        readOnNextTurn(kind, ReadingCaption);
        return;
    }
    setWindowTitle(BestLapTitle(shown, !isDocked(), DisplaySessionInfo.RunName,
                                DisplaySessionInfo.ElapsedSeconds, LiveSessionInfo.TicksPerMs));
    if (!acceptOutcome(outcome))
        return;
    // A table made anew keeps the order the header chose.
    if (madeAnew)
        applySort(m_sort);
    DisplayResults();
}

// True means the caller must stop, because the table cannot be computed until the log has arrived.
// False lets the refresh go on in the usual way.
bool TF4::readingTheLogAside(const BestLapOptions &options, Refresh kind)
{
    if (!m_analysis.readsTheLogAnew(options, m_reader.get()))
        return false;
    // Shared by the reading and the adopting function, so the log lives until both are done with
    // it, whichever is released last.
    auto log = std::make_shared<BestLapLog>();
    // The reading function gets copies of the tow settings and touches nothing of the window,
    // since it runs on another thread. Only the second function uses this, to move the finished
    // log into m_analysis.
    return readLogAside(
        m_main.sessionDatabase(),
        [log, towFilter = options.towFilter, towThreshold = options.towThreshold](DbConnection &connection,
                                                                                  QString *error) {
            return log->readWhole(connection, towFilter, towThreshold, error);
        },
        [this, log] { m_analysis.adoptLog(std::move(*log), m_reader.get()); }, kind, ReadingCaption);
}

void TF4::DisplayResults()
{
    const ResultTable &table = m_analysis.table();
    if (table.fieldCount() == 0)
        return;
    const BestLapGridLayout layout = BestLapGridLayout::of(gridOptions(), Track, DeltaPercentage);
    const BestLapGridFill fill =
        BestLapGridCells(table, layout, SplitGridUnits::fromModel(), m_analysis.baseLap());
    // The table lacks a column the layout asks for. Returning before writeInto keeps a half-filled
    // grid from being shown.
    if (fill.missingSection) {
        remakeForMissingColumn();
        return;
    }
    allowRemake();
    // Compared before writeInto replaces the titles.
    const bool newHeader = grid().titles() != fill.rows.front();
    m_paint = BestLapPaint::fromModel(layout);
    // fromModel makes a whole new paint, so the two check marks have to be set after it.
    m_paint.carColorRows = checked("mnuCarColorRows");
    m_paint.heatMap = checked("mnuHeatMap");
    fill.writeInto(grid());
    // Widths are worked out again only for a new header, so widths set by hand survive an ordinary
    // refresh. Hidden delta columns are the exception: one dragged open is closed again by the
    // next fill.
    if (newHeader)
        sizeColumns();
    else if (layout.options.hideDeltas)
        for (int c = 0; c < grid().columnCount(); ++c)
            if (grid().title(c).startsWith(QLatin1String("Delta")))
                grid().setColumnWidth(c, 0);
    // Comes after the widths are settled, because the window is fitted to them.
    if (checked("mnuAutosize"))
        fitToGrid();
    // The paint settings are not part of the grid's cells, so a change of colours alone needs this
    // repaint.
    gridView()->viewport()->update();
}

// Does nothing while there is no grid view, as the column commands are added before the grid is
// set up.
void TF4::sizeColumns()
{
    if (gridView())
        SizeBestLapColumns(grid(), m_paint.layout, FontTextMetrics(gridView()->font()));
}

void TF4::headerDoubleClicked(int column)
{
    const QString field = BestLapSortField(m_paint.layout, column);
    if (field.isEmpty())
        return;
    // The new order is tried on a copy, and m_sort takes it only once the table has accepted it.
    // From the starting order, a double-click on another field makes that field the first key and
    // Rank the second.
    SortState sorted = m_sort;
    sorted.sortBy(field);
    // A header that names no field keeps the order, without a message.
    if (!applySort(sorted))
        return;
    m_sort = sorted;
    DisplayResults();
}

// Finds or creates an index over the two sort fields and makes it current, which reorders the rows
// without moving them in the table. An empty index name means failure and leaves the current order
// alone.
bool TF4::applySort(const SortState &sort)
{
    ResultTable &table = m_analysis.table();
    const QString index = FindOrCreateSortIndex(sort.field, sort.previous, table);
    return !index.isEmpty() && table.setCurrentIndex(index);
}

void TF4::dataDoubleClicked(int row)
{
    // Column 2 holds the car number; a row without one opens nothing.
    const QString number = grid().cell(2, row).trimmed();
    if (!number.isEmpty())
        ShowTimeCard(m_main, number);
}

void TF4::mouseOver(int column, int row)
{
    GridModel &shown = grid();
    const int fixed = BestLapFixedColumns(m_paint.layout, column, row, shown.fixedColumns());
    // This runs at every mouse move, so the grid is touched only when the count really changes.
    if (fixed != shown.fixedColumns())
        shown.setFixedColumns(fixed);
}

// Only watches the moves: each event still goes on to the base class. A move over the header
// counts as row 0.
bool TF4::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && gridView()) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (watched == gridView()->horizontalHeader())
            mouseOver(gridView()->horizontalHeader()->logicalIndexAt(at), 0);
        else if (watched == gridView()->viewport()) {
            const GridClick cell = gridView()->cellAt(at);
            mouseOver(cell.column, cell.row);
        }
    }
    return LapWindow::eventFilter(watched, event);
}

// The number handed back is the one finally looked up, so after the input box it is the user's
// text and not the cell's. On the header or outside the rows it returns -1 without asking.
int TF4::clickedCar(QString *number)
{
    if (clickedRow() <= 0)
        return -1;
    *number = grid().cell(2, clickedRow()).trimmed();
    int index = FindCompetitor(*number);
    if (index < 0) {
        *number = Dialogs::current()
                      .inputBox(InvalidateLapTitle, QStringLiteral("Enter Car Number of Competitor"), *number)
                      .trimmed();
        index = FindCompetitor(*number);
    }
    return index;
}

void TF4::mnuInvalidateFastLapClick()
{
    QString number;
    int index = clickedCar(&number);
    if (index < 0)
        return;
    // Copied once, so the lap chosen and the action taken below agree even if the setting changes
    // while the question is open.
    const bool towFilter = TowFilter;
    const TCompetitorInfo &car = LiveCompetitors[index];
    // Entry 0 of the lap list is the start, never a lap to take out.
    const int lap = towFilter ? car.BestNonTowLap : car.FastLap;
    // A list of 5 entries holds laps 0 to 4, so lap 5 is refused here.
    if (lap < 1 || lap >= car.LapList.size())
        return;
    Dialogs &dialogs = Dialogs::current();
    const QString question = QStringLiteral("Invalidate Lap #") + QString::number(lap) +
                             QStringLiteral(" for Car #") + number + u'?';
    if (dialogs.message(QStringLiteral("Invalidate Fast Lap"), question, Dialogs::Icon::Question,
                        Dialogs::Button::Yes | Dialogs::Button::Abort) != Dialogs::Button::Yes)
        return;
    // The feed runs while the question is open: a new session may have taken the car or the lap away.
    index = FindCompetitor(number);
    // The car is looked up anew by number because its index may have moved. The lap stays the one
    // the user confirmed, even if a faster one has come in meanwhile.
    if (index < 0 || lap >= LiveCompetitors[index].LapList.size())
        return;
    const FastLapService service(std::max(1, LiveSessionInfo.TicksPerMs));
    // With the tow filter on, the lap is marked as a tow lap instead of being invalidated, and no
    // message follows.
    if (towFilter) {
        service.markTowLap(LiveCompetitors[index], lap);
        refreshNow();
        return;
    }
    const FastLapService::Outcome outcome =
        service.invalidateLap(LiveCompetitors[index], lap, LiveSessionInfo.RunType);
    // Refreshed before the message, so the grid already shows the result while the message is
    // open.
    refreshNow();
    dialogs.showMessage(outcome.message);
}

void TF4::ResetInvalidatedLaps()
{
    QString number;
    const int index = clickedCar(&number);
    if (index < 0)
        return;
    // Any input box has closed before clickedCar looks the number up for the last time, so the
    // index is still fresh and needs no second lookup.
    FastLapService(std::max(1, LiveSessionInfo.TicksPerMs))
        .resetMarks(LiveCompetitors[index], TowFilter, LiveSessionInfo.RunType);
    refreshNow();
}
