/*
 * Keeps a table of pit stops and a chart of pit windows side by side and brings both up to date
 * from a timer while the window is shown. The timer, a chart resize and the calculator's buttons
 * enter through UpdateDisplay(), the base class through refresh(); both lead to UpdatePitStops(),
 * which fills the table and hands the resulting bands to drawChart(). The chart takes its vertical
 * positions from the table's rows on screen, so the table has to be filled first. The option
 * methods read the menu ticks afresh in a pass, while the telemetry fuel tick is mirrored in the
 * shared UseTelemetryFuel.
 */
#include "windows/strategy/TfrmPitWindows.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/FuelArithmetic.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelSettings.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"
#include "windows/strategy/DrawListCanvas.h"
#include "windows/strategy/PitStopTitles.h"
#include "windows/strategy/PitStopsPass.h"
#include "windows/strategy/PitWindowsCommands.h"
#include "windows/strategy/TfrmPitStopCalculator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSplitter>

// The chart's image at its own size, drawn again from scratch at every refresh.
class PitWindowsChart : public QWidget
{
public:
    using QWidget::QWidget;

    DrawListCanvas canvas;
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Source and target are the same rectangle, so a point in the image is the same point in
        // the widget and only the exposed part is copied.
        painter.drawImage(event->rect(), canvas.image(), event->rect());
    }
    void resizeEvent(QResizeEvent *) override
    {
        // The callback is set after construction; a resize before that draws nothing.
        if (resized)
            resized();
    }
};

namespace {

AnalysisTraits pitWindowsTraits()
{
    AnalysisTraits traits;
    // Only these two kinds of change ask for a refresh at once; new stops and laps are picked up
    // by the timer's next pass.
    traits.refreshOn = DisplayChange::Options | DisplayChange::TeamCar;
    return traits;
}

// The car of a number in the display view, never added; none when the live list's entry of that number
// is not the display's (a replayed moment without that car).
const TCompetitorInfo *findDisplayedCar(const QString &number)
{
    const qint32 index = FindCompetitor(number);
    // The index comes from the live list and is used on the displayed one, which may be shorter or
    // ordered differently. Hence the range check first and then the comparison of the number.
    if (!DisplayCompetitors.isValidIndex(index) || DisplayCompetitors[index].Number != number)
        return nullptr;
    // The pointer leads into the displayed list itself, so use it within the pass and do not keep
    // it while that list can change.
    return &DisplayCompetitors[index];
}

} // namespace

TfrmPitWindows::TfrmPitWindows(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmPitWindows"), QStringLiteral("Pit Windows"), pitWindowsTraits())
    , m_main(main)
    , m_grid(8, 21)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_chart(new PitWindowsChart)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_grid.setFixedRows(1);
    m_grid.setFixedColumns(4);
    // Eight columns of 56 pixels make 448, the width the splitter gives the table below.
    m_grid.setDefaultColumnWidth(56);
    m_grid.setDefaultRowHeight(16);
    m_gridView = new StringGridView(m_grid);
    m_gridView->setObjectName(QStringLiteral("sgdPitStops"));
    m_gridView->setMinimumWidth(200);
    m_gridView->setStyler(PitWindowsCellStyle(cellOptions()));
    connect(m_gridView, &StringGridView::cellPressed, this, &TfrmPitWindows::setActiveCellFuelInCar);
    connect(m_gridView, &QAbstractItemView::doubleClicked, this, &TfrmPitWindows::SetFuelEconomy);
    m_chart->setObjectName(QStringLiteral("imgPitWindows"));
    m_chart->setMinimumWidth(20);
    // The image has the size of the chart widget, so a new size needs a full pass. While the
    // window is not shown the pass is left out.
    m_chart->resized = [this] {
        if (isShownToUser())
            UpdateDisplay();
    };
    m_splitter->setObjectName(QStringLiteral("splPitStops"));
    m_splitter->setHandleWidth(5);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_gridView);
    m_splitter->addWidget(m_chart);
    m_splitter->setStretchFactor(1, 1);
    // The table gets 448 and the chart 635 - 448 - 5 = 182 pixels, 5 being the handle. Later
    // growth goes to the chart through its stretch factor.
    m_splitter->setSizes({448, 635 - 448 - 5});
    setWidget(m_splitter);
    setFloatingRect(QRect(100, 100, 635, 336));

    // The popup has to exist before UseTelemetryFuel is read from its item further down.
    buildPopup();
    DrawPitStopTitles(m_grid, FontTextMetrics(m_gridView->font()));
    // The end of an undock reaches the main settings file at once; queued, so the dock manager has taken
    // the window out of its site first.
    connect(
        this, &QDockWidget::topLevelChanged, this,
        [this](bool floating) {
            // Only undocking is saved here; a return to a dock site does not write the settings
            // from this handler.
            if (floating)
                saveToMainSettings();
        },
        Qt::QueuedConnection);
    UseTelemetryFuel = checked(QStringLiteral("mnuUseTelemetryFuel"));
    m_displayTimer.setInterval(500);
    connect(&m_displayTimer, &QTimer::timeout, this, &TfrmPitWindows::UpdateDisplay);
    m_displayTimer.start();
}

// Defined here, where TfrmPitStopCalculator is a complete type, as deleting the calculator held by
// this window requires.
TfrmPitWindows::~TfrmPitWindows() = default;

void TfrmPitWindows::buildPopup()
{
    addCheckItem(QStringLiteral("mnuDrawAllPitStops"), QStringLiteral("Draw All PitStops"), true);
    addCheckItem(QStringLiteral("mnuDrawTireType"), QStringLiteral("Draw Tire Type"), true);
    addCheckItem(QStringLiteral("mnuDrawDriver"), QStringLiteral("Draw Driver"), false);
    addCheckItem(QStringLiteral("mnuDrawPitLap"), QStringLiteral("Pit Lap #"), false);
    addCheckItem(QStringLiteral("mnuIncludeStintlength"), QStringLiteral("Include Stint length"), true);
    // Besides changing the option, this cuts the table back through toggleMenuItem(), since
    // another choice of cars needs other rows. Items without a handler here are simply read by the
    // option methods in the next pass.
    addCheckItem(QStringLiteral("mnuShowAllPitWindows"), QStringLiteral("Show All Cars"), true,
                 [this](bool) { toggleMenuItem(item(QStringLiteral("mnuShowAllPitWindows"))); });
    addCheckItem(QStringLiteral("mnuUseIndividualMaxLaps"), QStringLiteral("Individual Max Laps"), true);
    addCheckItem(QStringLiteral("mnuUseTelemetryFuel"), QStringLiteral("Use Telemetry Fuel"), true,
                 [](bool on) {
                     // The flag is set before the recalculation, so that the new figures are made
                     // with the new setting.
                     UseTelemetryFuel = on;
                     RecalculatePitWindows();
                 });
    addCheckItem(QStringLiteral("mnuShadeRows"), QStringLiteral("Shade Rows"), true);
    addCheckItem(QStringLiteral("mnuFullName"), QStringLiteral("Full Name"), true);
    addCheckItem(QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Rows"), false);
    QAction *exclude = addCheckItem(
        QStringLiteral("mnuPitWindowsExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"), true,
        [this](bool) { toggleMenuItem(item(QStringLiteral("mnuPitWindowsExcludeOtherClasses"))); });

    m_classes = popup()->addMenu(QStringLiteral("Classes"));
    m_classes->menuAction()->setObjectName(QStringLiteral("mnuPitStopClasses"));
    QAction *myClass = m_classes->addAction(QStringLiteral("My Class"));
    myClass->setObjectName(QStringLiteral("mnuPitStopsMyClass"));
    myClass->setCheckable(true);
    QAction *all = m_classes->addAction(QStringLiteral("All"));
    all->setObjectName(QStringLiteral("mnuPitStopsAllClasses"));
    all->setCheckable(true);
    connect(all, &QAction::triggered, this, [this, all] {
        toggleMenuItem(all);
        refreshNow();
    });
    connect(popup(), &QMenu::aboutToShow, this, [this] { m_classes->menuAction()->setVisible(false); });

    addCheckItem(QStringLiteral("mnuZoomInPitWindows"), QStringLiteral("Zoom In"), false);
    popup()->addSeparator()->setObjectName(QStringLiteral("N1"));
    addCommand(QStringLiteral("mnuSetFont"), QStringLiteral("Set Font"), {}, [this] { SetFont(); });
    addCommand(QStringLiteral("mnuCopyCharttoClipboard"), QStringLiteral("Copy Chart to Clipboard"), {},
               [this] { CopyPitWindowsToClipboard(); });
    addCommand(QStringLiteral("mnuCopyTabletoClipboard"), QStringLiteral("Copy Table to Clipboard"),
               QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyPitStopTableToClipboard(); });
    popup()->addSeparator()->setObjectName(QStringLiteral("N16"));
    // Works on the cell pressed last, as kept by setActiveCellFuelInCar().
    addCommand(QStringLiteral("mnuDeletePitStop"), QStringLiteral("Delete Pit Stop"), {},
               [this] { ::DeletePitStop(m_grid, ActiveCol, ActiveRow); });
    addCommand(QStringLiteral("mnuDeleteLastPitStops"), QStringLiteral("Delete Last PitStops"), {},
               [] { DeleteLastNonGreenPitStops(); });
    addCommand(QStringLiteral("mnuSetMinimumPitStopTime"), QStringLiteral("Set Minimum Pit Stop Time"), {},
               [] { SetMinimumPitStopTime(true); });
    addCommand(QStringLiteral("mnuRecalculate"), QStringLiteral("Recalculate Current Stint"), {},
               [] { RecalculatePitWindows(); });
    addCommand(QStringLiteral("mnuPitStopCalculator"), QStringLiteral("Pit Stop Calculator..."), {},
               [this] { mnuPitStopCalculatorClick(); });

    // These entries are not offered to the user. Unticking matters as well as hiding:
    // tableOptions() and chartOptions() still read "mnuDrawDriver" and must get false.
    // LoadSettings() unticks them again.
    for (QAction *hidden : {item(QStringLiteral("mnuDrawDriver")), m_classes->menuAction(), exclude}) {
        hidden->setVisible(false);
        hidden->setChecked(false);
        hidden->setEnabled(false);
    }
}

PitWindowsOptions TfrmPitWindows::chartOptions() const
{
    PitWindowsOptions options;
    options.drawTireType = checked(QStringLiteral("mnuDrawTireType"));
    options.drawDriver = checked(QStringLiteral("mnuDrawDriver"));
    options.pitLapNumber = checked(QStringLiteral("mnuDrawPitLap"));
    options.includeStintLength = checked(QStringLiteral("mnuIncludeStintlength"));
    options.individualMaxLaps = checked(QStringLiteral("mnuUseIndividualMaxLaps"));
    options.zoomIn = checked(QStringLiteral("mnuZoomInPitWindows"));
    return options;
}

PitWindowsCellOptions TfrmPitWindows::cellOptions() const
{
    PitWindowsCellOptions options;
    options.shadeRows = checked(QStringLiteral("mnuShadeRows"));
    options.carColorRows = checked(QStringLiteral("mnuCarColorRows"));
    options.rowsToShade = RowsToShade;
    // Base and text colours come from the view's palette, so the cells follow the look of the
    // table; the others are the shared display settings.
    options.gridColor = ColorValue(m_gridView->palette().color(QPalette::Base));
    options.fontColor = ColorValue(m_gridView->palette().color(QPalette::Text));
    options.titleColor = TitleColor;
    options.shadedRowColor = ShadedRowColor;
    options.teamCarColor = TeamCarColor;
    options.highlightColor = HighlightColor;
    options.defaultCarColor = DefaultCarColor;
    options.teamFontGrow = TeamFontGrow;
    options.followedCars = FollowedCars;
    options.findCar = findDisplayedCar;
    return options;
}

QImage TfrmPitWindows::chartImage() const
{
    return m_chart->canvas.image();
}

void TfrmPitWindows::UpdateDisplay()
{
    if (!isShownToUser())
        return;
    // The timer rests during the pass and is started again on leaving, even after an exception.
    // The 500 ms therefore count from the end of one pass to the start of the next, and a slow
    // pass cannot pile up ticks.
    m_displayTimer.stop();
    const auto restart = qScopeGuard([this] { m_displayTimer.start(); });
    try {
        UpdatePitStops();
    } catch (const std::exception &error) {
        // One line per kind of failure: the timer would repeat it every half second.
        const QString detail = QString::fromLocal8Bit(error.what());
        // The message text is the key: the same text is written once, while a different failure
        // still gets its own line.
        if (!m_loggedFailures.contains(detail)) {
            m_loggedFailures.insert(detail);
            LogFile().writeError(key() + QStringLiteral(".UpdateDisplay"), detail);
        }
    }
}

void TfrmPitWindows::RefreshPitStops()
{
    if (m_displayTimer.isActive() || m_displayTimer.interval() != 0)
        return;
    if (!isShownToUser())
        return;
    try {
        UpdatePitStops();
    } catch (const std::exception &error) {
        m_main.setCaption(QStringLiteral("Error in RefreshPitStops"));
        LogFile().writeError(QStringLiteral("RefreshPitStops"), QString::fromLocal8Bit(error.what()));
    }
}

void TfrmPitWindows::displayChanged(DisplayChanges changes)
{
    if (changes & DisplayChange::PitStops)
        RefreshPitStops();
    AnalysisWindow::displayChanged(changes);
}

void TfrmPitWindows::refresh()
{
    // Nothing is caught here, unlike in UpdateDisplay(): an exception goes on to the caller.
    UpdatePitStops();
}

// Stint length, individual max laps and driver are read both here and in chartOptions(). The two
// run in the same pass, so a change to one of these ticks reaches table and chart together.
PitStopsOptions TfrmPitWindows::tableOptions() const
{
    PitStopsOptions options;
    options.showAllCars = checked(QStringLiteral("mnuShowAllPitWindows"));
    options.individualMaxLaps = checked(QStringLiteral("mnuUseIndividualMaxLaps"));
    options.fullName = checked(QStringLiteral("mnuFullName"));
    options.includeStintLength = checked(QStringLiteral("mnuIncludeStintlength"));
    options.drawAllPitStops = checked(QStringLiteral("mnuDrawAllPitStops"));
    options.drawDriver = checked(QStringLiteral("mnuDrawDriver"));
    return options;
}

void TfrmPitWindows::UpdatePitStops()
{
    // A call that arrives while a pass is running returns at once, so the grid is not filled by
    // two passes nested in each other. The guard below clears the flag on every way out,
    // exceptions included; otherwise one failure would stop all later passes.
    if (updating)
        return;
    updating = true;
    const auto done = qScopeGuard([this] { updating = false; });
    ++m_fillCount;
    // Read once per pass, and only when a car has no economy yet.
    std::optional<IniFile> economyFile;
    const auto reload = [&economyFile](TCompetitorInfo &car) {
        if (!economyFile)
            economyFile.emplace(FuelEconomyFileName(), IniFile::Mode::InMemory);
        // The car is moved in and replaced by the one returned, so the caller's entry itself
        // receives the economy.
        car = getFuelEconomy(std::move(car), *economyFile, DisplaySessionInfo, FuelCapacity);
    };
    const PitStopsInputs inputs{
        *DisplayCompetitors, *DisplayOrder, DisplaySessionInfo, LiveSessionInfo.TicksPerMs, tableOptions(),
        FollowedCars,        ShowMinutes,   PitStopDigits,      m_gridView->height(),       reload};
    const PitStopsResult result =
        PitStopsPass(inputs, m_grid, FontTextMetrics(m_gridView->font()), m_stopTexts);
    // Without a filled table the former cell style and chart stay as they are.
    if (!result.filled)
        return;
    // The options of this pass were read before it ran, so the tick takes effect in tableOptions()
    // with the next pass.
    if (result.checkShowAllCars)
        item(QStringLiteral("mnuShowAllPitWindows"))->setChecked(true);
    // Made anew after each fill, so that changed colours, followed cars and row ticks show without
    // a separate notification.
    m_gridView->setStyler(PitWindowsCellStyle(cellOptions()));
    drawChart(result.bands);
}

QList<ChartRow> TfrmPitWindows::chartRows() const
{
    // The rows' rectangles on screen, in the chart's pixel rows: the bands stand level with them.
    QList<ChartRow> rows;
    const QWidget *cells = m_gridView->viewport();
    // Table cells and chart are different widgets, so their origins are compared through screen
    // coordinates. The offset includes whatever stands above the cells, such as the title row.
    const int offset = m_chart->mapFromGlobal(cells->mapToGlobal(QPoint(0, 0))).y();
    // View rows do not count the title row: with 21 grid rows they run from 0 to 19 and are
    // recorded as grid rows 1 to 20. rowAt(0) gives the topmost visible row, or -1 when there is
    // none, which becomes 0.
    for (int viewRow = std::max(m_gridView->rowAt(0), 0); viewRow < m_grid.rowCount() - 1; ++viewRow) {
        const int top = m_gridView->rowViewportPosition(viewRow);
        if (top > cells->height())
            break;
        // With an offset of 20, a row at 32 that is 16 high spans 52 to 68 in the chart.
        rows.append(ChartRow{viewRow + 1, top + offset, top + offset + m_gridView->rowHeight(viewRow)});
    }
    return rows;
}

void TfrmPitWindows::drawChart(const QList<PitStopBand> &bands)
{
    // A chart without width or height, as when it is squeezed away, has no image to draw on.
    const QSize size = m_chart->size();
    if (size.isEmpty())
        return;
    PitWindowsSession session{DisplaySessionInfo, *DisplayCompetitors, *DisplayOrder, TeamCar,
                              LapOrderTable,      FuelCapacity,        FollowedCars,  IsCautionLap,
                              findDisplayedCar};
    PitWindowsColors colors;
    colors.form = ColorValue(palette().color(QPalette::Window));
    colors.shadedRow = ShadedRowColor;
    colors.teamCar = TeamCarColor;
    colors.highlight = HighlightColor;
    colors.defaultCar = DefaultCarColor;
    colors.alternateTire = AlternateTireColor;
    colors.rowsToShade = RowsToShade;
    const QFont font = m_gridView->font();
    // Has to precede the painter, which is given these metrics and must measure text in the
    // table's current font.
    m_chartMetrics.setFont(font);
    PitWindowsPainter painter(session, chartOptions(), colors, m_chartMetrics, size,
                              m_grid.defaultRowHeight());
    const QList<ChartRow> rows = chartRows();
    // One group per band, so a refresh draws again only where a band changed.
    QList<DrawList> groups{painter.BackgroundCommands(rows)};
    // Rows out of view have no rectangle on screen and draw nothing.
    for (const PitStopBand &band : bands) {
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const ChartRow &r) { return r.row == band.row; });
        if (row == rows.end())
            continue;
        DrawList &commands = groups.emplace_back();
        for (BandElement element : band.elements) {
            // The element is a copy, so the bands of the result stay untouched. Its vertical place
            // is taken from the row on screen: a row from 52 to 68 gives Y = 52 and h = 16.
            element.Y = row->top;
            element.h = row->bottom - row->top;
            commands += painter.BandElementCommands(element);
        }
    }
    // Only the area reported by the canvas is repainted on screen.
    m_chart->update(m_chart->canvas.paint(size, font, std::move(groups)));
}

void TfrmPitWindows::setActiveCellFuelInCar(const GridClick &click)
{
    // Kept for every mouse button, before the test for the left one, so that a right click also
    // chooses the cell the popup's "Delete Pit Stop" works on.
    ActiveCol = click.column;
    ActiveRow = click.row;
    if (click.button != Qt::LeftButton)
        return;
    // Asked once the click is over, so the box does not open inside the table's mouse handling.
    QMetaObject::invokeMethod(
        this, [this, column = click.column, row = click.row] { AskFuelInCar(m_grid, column, row); },
        Qt::QueuedConnection);
}

void TfrmPitWindows::mnuPitStopCalculatorClick()
{
    // Made at the first use and kept, so later clicks show the same window. Its callback captures
    // this window, which holds the calculator and so must not be destroyed before it.
    if (!m_calculator)
        m_calculator = std::make_unique<TfrmPitStopCalculator>([this] { UpdateDisplay(); });
    m_calculator->show();
    m_calculator->raise();
}

void TfrmPitWindows::SetFuelEconomy()
{
    ConfigurationEditorHooks &editor = *m_main.neighbours().configurationEditor;
    // The capacity is filled in before the editor opens on the tab, so it appears with the current
    // value.
    editor.setFuelCapacityText(FuelCapacityText());
    editor.showEditor(QStringLiteral("tabPitStops"));
}

void TfrmPitWindows::SetFont()
{
    const std::optional<QFont> chosen = ChooseFont(QStringLiteral("Set Font"), m_gridView->font());
    if (!chosen)
        return;
    // Reached only when a font was chosen; a cancelled dialog changes nothing. Table and chart get
    // the font one by one, and the titles are drawn again because they are laid out with its
    // metrics.
    setFont(*chosen);
    m_gridView->setFont(*chosen);
    m_chart->setFont(*chosen);
    DrawPitStopTitles(m_grid, FontTextMetrics(*chosen));
    refreshNow();
}

void TfrmPitWindows::CopyPitWindowsToClipboard()
{
    // Copies the image as last drawn, without a new pass.
    QApplication::clipboard()->setImage(m_chart->canvas.image());
}

void TfrmPitWindows::CopyPitStopTableToClipboard()
{
    m_gridView->copyText(false);
}

void TfrmPitWindows::toggleMenuItem(QAction *sender)
{
    // "All" acts as a command, not as a state: it ticks the entries of the submenu and then clears
    // its own tick, so "My Class" ends ticked and "All" unticked.
    if (sender && sender->objectName() == u"mnuPitStopsAllClasses") {
        for (QAction *action : m_classes->actions())
            action->setChecked(true);
        sender->setChecked(false);
    }
    // Cuts the table to the title row and one more, so rows of the former choice of cars do not
    // linger until the next pass fills it.
    m_grid.setRowCount(2);
}

void TfrmPitWindows::LoadSettings(const IniFile &settings, const QString &section)
{
    AnalysisWindow::LoadSettings(settings, section);
    // Docked beside the live sections until the user puts it elsewhere; they stay the page shown.
    if (!settings.valueExists(section, QStringLiteral("Docked")) && manager()) {
        manager()->placeFrame(*this, DockSite::Main);
        manager()->showMainPages();
    }
    // Repeated after loading, in case the settings ticked them: the user has no visible entry to
    // untick them with.
    for (QAction *hidden : {item(QStringLiteral("mnuDrawDriver")), m_classes->menuAction(),
                            item(QStringLiteral("mnuPitWindowsExcludeOtherClasses"))})
        hidden->setChecked(false);
    // Taken over again after loading, so the shared flag agrees with the item whether or not the
    // item's handler ran.
    UseTelemetryFuel = checked(QStringLiteral("mnuUseTelemetryFuel"));
}
