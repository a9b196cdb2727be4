/*
 * Runs the split analysis window: menu checks are gathered into options, the analysis computes a
 * table from them, and the table is turned into grid texts, colours and widths. A refresh may stop
 * early while the section log is still being read and is taken up again later. Sorting and column
 * hiding work on the table at hand without computing it again. The paint state is shared by the
 * cell styles, the widths and the click handlers, so it must always describe the layout that the
 * grid was last filled with.
 */
#include "windows/laps/TF1.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"
#include "session/SectionRanks.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/ShowTimeCard.h"
#include "windows/laps/SplitGridActions.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QToolTip>

namespace {

// The options in popup order, with their starting checks.
constexpr LapOption SplitOptionItems[] = {
    {"mnuHideDeltas", "Hide Deltas", false, false},
    {"mnuHideSectionRank", "Hide Section Rank", false, false},
    {"mnuHideSectionTimes", "Hide Section Times", false, false},
    {"mnuIncludeLap", "Include Lap", false, false},
    {"mnuIncludeElapsedTime", "Include ElapsedTime", false, false},
    {"mnuIncludeTOD", "Include TOD", false, false},
    {"mnuEngine", "Engine", true, true},
    {"mnuStandardSections", "Standard Sections", true, false},
    {"mnuIntermediateSections", "Intermediate Sections", false, false},
    {"mnuLogicalSections", "Logical Sections", false, false},
    {"mnuSpeedTraps", "Speed Traps", false, false},
    {"mnuPitSections", "Pit Sections", false, false},
    {"mnuCustomSections", "Custom Sections", false, true},
    {"mnuShowAll", "Show All Competitors", false, false},
    {"mnuShowbyDrivers", "Show by Drivers", false, false},
    {"mnuExcludeOtherClasses", "Exclude Other Classes", false, true},
    {"mnuSortbyIndividualSections", "Sort by Individual Sections", false, true},
    {"mnuVsOptimal", "Vs. Optimal", true, false},
    {"mnuVsP1", "Vs. P1", false, false},
    {"mnuVsCar", "Vs. Car #", false, true},
    {"mnuAverageTimes", "Average Times", false, false},
    {"mnuBestRollingLap", "Best Rolling Lap", false, false},
    {"mnuShowSpeed", "Show as Speed", false, false},
    {"mnuCarColorRows", "Car Color Rows", false, false},
    {"mnuIgnoreInLapSectionTimes", "Ignore In Lap Section Times", false, false},
    {"mnuHeatMap", "Heat Map \u03b2", false, false},
    {"mnuUseDatabase", "Use Database (multisession support)", false, true},
};

// The title while the section log is read, on a thread of its own or a step at a time.
const QString ReadingCaption = QStringLiteral("Reading the section log...");

} // namespace

TF1::TF1(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::F1))
    , m_main(main)
{
    // The frame's report commands go below the window's own items.
    const QList<QAction *> reportItems = takeReportItems();

    addColumnCommands([this] { mnuShowAllColumnsClick(); });
    auto *versus = new QActionGroup(this);
    // At most one comparison is checked, and the checked one can be switched off again. With none
    // checked the deltas are taken against the optimal lap, as they are with "Vs. Optimal".
    versus->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const LapOption &option : SplitOptionItems) {
        QAction *action = addOption(option);
        if (QByteArray(option.name).startsWith("mnuVs"))
            versus->addAction(action);
    }
    item(QStringLiteral("mnuIgnoreInLapSectionTimes"))
        ->setToolTip(QStringLiteral("Don't use In Lap Section Times for Best Splits"));
    item(QStringLiteral("mnuExcludeOtherClasses"))->setShortcut(QKeySequence(Qt::Key_X));
    // Menus do not show the tooltips of their actions unless told to, and the item above has one.
    popup()->setToolTipsVisible(true);

    popup()->addActions(reportItems);
    addCommand(QStringLiteral("mnuRecalculate"), QStringLiteral("Recalculate"), {},
               [this] { mnuRecalculateClick(); });
    // This item has no handler of its own; its check is read by options() at the next refresh.
    addCommand(QStringLiteral("mnuCombineQualifying"), QStringLiteral("Combine Qualifying"), {}, {})
        ->setCheckable(true);

    QAction *otherClasses = item(QStringLiteral("mnuExcludeOtherClasses"));
    otherClasses->setChecked(false);
    otherClasses->setVisible(false);
    ppmMenuPopup();
    connect(popup(), &QMenu::aboutToShow, this, [this] { ppmMenuPopup(); });

    // The style callback reads m_paint at the moment of painting, so replacing m_paint changes the
    // colours without setting up the grid again.
    setUpSectionGrid(6,
                     [this](const GridModel &grid, int column, int row) {
                         return SplitCellStyle(grid, column, row, m_paint);
                     },
                     {[this](int column) { headerDoubleClicked(column); },
                      [this](int column, int row) { dataDoubleClicked(column, row); }});
}

TF1::~TF1() = default;

// What the analysis needs to compute its table. Checks that only change texts or widths are left
// to gridOptions(), and the averaging count and the compared car come from globals and not from
// the menu.
SplitAnalysisOptions TF1::options() const
{
    SplitAnalysisOptions options;
    options.showAll = checked("mnuShowAll");
    options.showByDrivers = checked("mnuShowbyDrivers");
    const QAction *byDrivers = item(QStringLiteral("mnuShowbyDrivers"));
    // Passed apart from the check, because ppmMenuPopup hides the item as well as clearing it.
    options.showByDriversHidden = byDrivers && !byDrivers->isVisible();
    options.bestRollingLap = checked("mnuBestRollingLap");
    options.averageTimes = checked("mnuAverageTimes");
    options.useDatabase = checked("mnuUseDatabase");
    options.vsP1 = checked("mnuVsP1");
    options.vsCar = checked("mnuVsCar");
    options.excludeOtherClasses = checked("mnuExcludeOtherClasses");
    options.combineQualifying = checked("mnuCombineQualifying");
    options.averageCount = AverageCount;
    options.vsCarNumber = VsCarNumber;
    return options;
}

// The checks that shape texts and widths. "Average Times" is read here and in options() alike, as
// it changes both the computed values and the columns of a group.
SplitGridOptions TF1::gridOptions() const
{
    SplitGridOptions options;
    options.showSpeed = checked("mnuShowSpeed");
    options.averageTimes = checked("mnuAverageTimes");
    options.individual = checked("mnuSortbyIndividualSections");
    options.engine = checked("mnuEngine");
    options.hideDeltas = checked("mnuHideDeltas");
    options.hideSectionRank = checked("mnuHideSectionRank");
    options.hideSectionTimes = checked("mnuHideSectionTimes");
    options.includeLap = checked("mnuIncludeLap");
    options.includeElapsed = checked("mnuIncludeElapsedTime");
    options.includeTOD = checked("mnuIncludeTOD");
    options.standardSections = checked("mnuStandardSections");
    options.intermediateSections = checked("mnuIntermediateSections");
    options.logicalSections = checked("mnuLogicalSections");
    options.speedTraps = checked("mnuSpeedTraps");
    options.pitSections = checked("mnuPitSections");
    options.customSections = checked("mnuCustomSections");
    return options;
}

void TF1::LoadSettings(const IniFile &settings, const QString &section)
{
    LapWindow::LoadSettings(settings, section);
    // The loaded settings may have checked this item again, so it is cleared and hidden once more
    // after them.
    QAction *otherClasses = item(QStringLiteral("mnuExcludeOtherClasses"));
    otherClasses->setChecked(false);
    otherClasses->setVisible(false);
    // With custom sections off the standard ones are forced on, so loaded settings cannot leave
    // every kind of section hidden.
    if (!checked("mnuCustomSections"))
        item(QStringLiteral("mnuStandardSections"))->setChecked(true);
    ppmMenuPopup();
}

// Every live car gets its bests first and the ranking runs once at the end, since a rank depends
// on the bests of all the others.
void TF1::mnuRecalculateClick()
{
    for (TCompetitorInfo &C : LiveCompetitors)
        RecalculateBestSection(C, -1);
    RankBestSections();
}

// Common handler of the option items. Questions to the user and checks that exclude each other are
// settled first, then the menu is brought in line and the window refreshed. Without a sender only
// these common steps run.
void TF1::toggleMenuItem(QAction *sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == QLatin1String("mnuVsCar")) {
        // The first question offers the team's own car, later ones the number given last.
        if (VsCarNumber.isEmpty())
            VsCarNumber = TeamCar.Number;
        VsCarNumber = Dialogs::current().inputBox(QStringLiteral("Compare vs Specific Car"),
                                                  QStringLiteral("Enter Car to compare with"), VsCarNumber);
    }
    // Stored before the recalculation so that the bests are worked out under the new setting. The
    // recalculation itself runs only when this item was the one clicked, as it goes through every
    // displayed car.
    IgnoreInLapSectionTimes = checked("mnuIgnoreInLapSectionTimes");
    if (name == QLatin1String("mnuIgnoreInLapSectionTimes"))
        for (TCompetitorInfo &C : *DisplayCompetitors)
            RecalculateBestSection(C, -1);
    QAction *averageTimes = item(QStringLiteral("mnuAverageTimes"));
    QAction *rollingLap = item(QStringLiteral("mnuBestRollingLap"));
    // Rolling laps and averages exclude each other: whichever was just checked clears the other.
    if (name == QLatin1String("mnuBestRollingLap") && rollingLap->isChecked())
        averageTimes->setChecked(false);
    if (name == QLatin1String("mnuAverageTimes") && averageTimes->isChecked()) {
        rollingLap->setChecked(false);
        const QString answer = Dialogs::current().inputBox(
            QStringLiteral("Average Section Times"),
            QStringLiteral("Number of top section times to use (or %)."), AverageCountText(AverageCount));
        const AverageCountChoice choice = ReadAverageCount(answer, AverageCount);
        AverageCount = choice.count;
        // A negative answer takes the check off again: "-1" leaves a count of 1 and averaging off.
        averageTimes->setChecked(choice.averageTimes);
    }
    // Comes after the prompt, because the visibility of the Include items follows the final state
    // of "Average Times".
    ppmMenuPopup();
    m_main.neighbours().configurationEditor->tabF1Show();
    refreshFromItem();
}

// Brings the menu in line with the checks; it runs when the menu opens, when the window shows and
// after each option change. "Show by Drivers" is always put away. The three Include items are
// hidden during averaging, when a section group has no such columns.
void TF1::ppmMenuPopup()
{
    QAction *byDrivers = item(QStringLiteral("mnuShowbyDrivers"));
    byDrivers->setVisible(false);
    byDrivers->setChecked(false);
    const bool averages = checked("mnuAverageTimes");
    for (const char *include : {"mnuIncludeLap", "mnuIncludeElapsedTime", "mnuIncludeTOD"})
        item(QString::fromLatin1(include))->setVisible(!averages);
}

void TF1::showEvent(QShowEvent *event)
{
    ppmMenuPopup();
    LapWindow::showEvent(event);
}

void TF1::mnuShowAllColumnsClick()
{
    for (const char *hide : {"mnuHideDeltas", "mnuHideSectionTimes", "mnuHideSectionRank"})
        item(QString::fromLatin1(hide))->setChecked(false);
    // sizeColumns() reads its options from the paint state, so the cleared checks have to be
    // copied there first. Only widths change; the cells are already in the grid.
    m_paint.layout.options = gridOptions();
    sizeColumns();
}

void TF1::sessionCleared()
{
    m_analysis.clear();
    LapWindow::sessionCleared();
}

// Keeps the log reader on the main window's current database. The callback lets go of the old
// connection: a log read under way is dropped, and the source loses its pointer to the reader. The
// new reader is handed over only when follow() reports success.
void TF1::followDatabase()
{
    const bool followed = m_reader.follow(m_main.sessionDatabase(), [this] {
        dropLogRead();
        m_source.setReader(nullptr);
    });
    if (followed)
        m_source.setReader(m_reader.get());
}

// One refresh from start to end: database, title, log, table, order, grid. Rebuild computes the
// table anew, while any other kind asks for a refill. Each early return leaves the cells in the
// grid as they were.
void TF1::refreshLaps(Refresh kind)
{
    followDatabase();
    // A copy that can be changed: the analysis is given it and may alter the averaging count,
    // which is stored back below. The title function refers to this same copy, so its second call
    // shows the count really used.
    SplitAnalysisOptions shown = options();
    const bool undocked = !isDocked();
    const auto title = [&] {
        setWindowTitle(SplitAnalysisTitle(shown, undocked, DisplaySessionInfo.RunName,
                                          DisplaySessionInfo.ElapsedSeconds, LapsToAverage));
    };
    title();
    if (readingTheLogAside(shown, kind))
        return;
    const LapAnalysisOutcome outcome =
        m_analysis.compute(shown, kind == Refresh::Rebuild ? SplitAnalysis::Rebuild : SplitAnalysis::Refill,
                           [this](const QString &caption) { setWindowTitle(caption); });
    // The log is not read to its end yet. The same kind of refresh is tried again on the next
    // turn, under the reading title, and nothing is shown until then.
    if (outcome.reading) {
        readOnNextTurn(kind, ReadingCaption);
        return;
    }
    AverageCount = shown.averageCount;
    title();
    if (!acceptOutcome(outcome))
        return;
    // A table made anew keeps the order the header chose.
    if (kind == Refresh::Rebuild && m_analysis.sortField() != m_sort.field)
        applySort(m_sort);
    DisplayResults();
    // DisplayResults sizes the columns only when the titles differ, but new values may need other
    // widths under the same titles.
    if (kind == Refresh::Rebuild)
        sizeColumns();
}

// True when the log is being read apart from this refresh, which then has to stop. False, without
// a reader or when no fresh read is needed, lets the caller compute at once.
bool TF1::readingTheLogAside(const SplitAnalysisOptions &options, Refresh kind)
{
    if (!m_reader.get() || !m_analysis.readsTheLogAnew(options))
        return false;
    // Shared by the two callbacks: the first fills it and the second moves it into the analysis,
    // after this function has returned. The database choice is copied for the same reason, as the
    // options belong to the caller.
    auto source = std::make_shared<SectionTimeSource>();
    return readLogAside(
        m_main.sessionDatabase(),
        [source, listing = options.useDatabase](DbConnection &connection, QString *error) {
            return source->readWhole(connection, listing, error);
        },
        [this, source] { m_analysis.adoptLog(std::move(*source)); }, kind, ReadingCaption);
}

void TF1::DisplayResults()
{
    const ResultTable &table = m_analysis.table();
    // A table without fields has nothing to lay out, so the grid keeps what it shows.
    if (table.fieldCount() == 0) {
        allowRemake();
        return;
    }
    const SplitAnalysisOptions analysed = options();
    const SplitGridLayout layout = SplitGridLayout::of(gridOptions(), Track.SectionList);
    const SplitGridFill fill =
        SplitGridCells(table, layout, SplitGridUnits::fromModel(),
                       SplitGridReference::fromModel(analysed.vsP1, m_analysis.p1Index(), analysed.vsCar,
                                                     m_analysis.vsCarIndex()));
    // The fill is incomplete and is thrown away: the grid and the paint state stay a matching pair
    // until the table has been made again.
    if (fill.missingSection) {
        remakeForMissingColumn();
        return;
    }
    // Compared before the write, since afterwards the grid's titles are always the new ones.
    const bool newHeader = grid().titles() != fill.rows.front();
    // Replaced before the cells are written, so that new texts are not painted by the old layout.
    // The two colour checks are set after it because the whole state is new.
    m_paint = SplitPaint::fromModel(layout, &table);
    m_paint.carColorRows = checked("mnuCarColorRows");
    m_paint.heatMap = checked("mnuHeatMap");
    fill.writeInto(grid());
    if (newHeader)
        sizeColumns();
    fitToGrid();
    allowRemake();
    // Colours can change while every text stays the same, for example with the heat map, so the
    // whole view is repainted.
    gridView()->viewport()->update();
}

void TF1::sizeColumns()
{
    if (gridView())
        SizeSplitColumns(grid(), m_paint.layout, FontTextMetrics(gridView()->font()));
}

void TF1::headerDoubleClicked(int column)
{
    const QString field = SplitSortField(grid(), column, m_paint.layout);
    if (field.isEmpty())
        return;
    // Tried on a copy, so a sort that fails leaves the remembered order alone. After a good one
    // the grid is filled again from the same table, now in its new order.
    SortState sorted = m_sort;
    sorted.sortBy(field);
    if (!applySort(sorted))
        return;
    m_sort = sorted;
    DisplayResults();
}

bool TF1::applySort(const SortState &sort)
{
    ResultTable &table = m_analysis.table();
    QString error;
    const QString index = FindOrCreateSortIndex(sort.field, sort.previous, table, &error);
    // A field the table cannot sort by keeps the order it has.
    if (index.isEmpty() || !table.setCurrentIndex(index)) {
        LogFile().writeError(key() + QStringLiteral(".sgdResultsDblClick"), error);
        return false;
    }
    m_analysis.setSortField(sort.field);
    // Recorded with the analysis, so that refreshLaps can tell whether a rebuilt table still has
    // the order the header chose.
    return true;
}

void TF1::dataDoubleClicked(int column, int row)
{
    // An empty row, or a rank position that no car holds, has no number and opens nothing.
    const QString number = SplitCarNumber(grid(), column, row, m_paint.layout);
    if (!number.isEmpty())
        ShowTimeCard(m_main, number);
}

void TF1::cellClicked(int column, int row)
{
    LapWindow::cellClicked(column, row);
    // No hint is given for averages or database values, as the car's single best time would not
    // match what the cell shows.
    m_hint = SplitCellHint(grid(), column, row, m_paint, std::min(ReportDigits, DisplaySessionInfo.Decimals),
                           checked("mnuAverageTimes") || checked("mnuUseDatabase"));
    if (m_hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), m_hint, gridView());
}
