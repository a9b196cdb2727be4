/*
 * The scoreboard window: two grids and a session panel on one page, with a popup menu of commands
 * and options. A refresh builds a pass from the displayed session, brings the table up to date
 * with it and then calls ShowTable, which filters, places and writes the rows. Menu options and
 * resizes do not rebuild the table themselves; they set RebuildTable, which the next refresh takes
 * and clears. The last pass is kept as a member so that the board can be laid out again without a
 * new one. Mouse and focus events of the child widgets come together in eventFilter.
 */
#include "windows/reports/scoreboard/TF7.h"

#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "windows/reports/scoreboard/ScoreboardPlacement.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace {

AnalysisTraits scoreboardTraits()
{
    AnalysisTraits traits;
    // The kinds of display change that make the board refresh.
    traits.refreshOn = DisplayChange::Scoreboard | DisplayChange::Options | DisplayChange::CheckMarks |
                       DisplayChange::TeamCar;
    traits.close = AnalysisTraits::Close::HideWhenFloating;
    traits.saveOnHide = true;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions scoreboardReport()
{
    ReportOptions options;
    options.page = ReportPage::Own;
    options.csvQuestion.folder = LogPath;
    options.copyImage = false;
    options.fontCaption = QStringLiteral("Results Font");
    return options;
}

// Listed in the order of PanelLabel, because buildPage takes the name by the enum's number. A
// label added to the enum needs its name at the same place here, or the object names shift.
const char *const LabelNames[PanelLabelCount] = {
    "labSession",    "valSession",    "labSessionTime",   "valSessionTime",
    "labTimeToGo",   "valTimeToGo",   "labGreenTime",     "valGreenTime",
    "labYellowTime", "valYellowTime", "labYellowPeriods", "valYellowPeriods",
    "labTimeOfDay",  "valTimeOfDay",  "labTotalLaps",     "valTotalLaps"};

} // namespace

TF7::TF7(TfrmMain &main)
    : ReportFrame(QStringLiteral("F7"), QStringLiteral("F7 - Scoreboard"), scoreboardTraits(),
                  scoreboardReport())
    , m_main(main)
{
    // The table needs its fields before InitColumns sets up the columns at the end of the
    // constructor.
    AddScoreboardFields(ScoreboardTable);
    QFont boardFont(QStringLiteral("Tahoma"));
    boardFont.setPointSize(8);
    setFont(boardFont);
    m_sessionFont = QFont(QStringLiteral("Tahoma"));
    m_sessionFont.setPointSize(13);
    // The page comes before the menu, the logos and the columns, as it creates the widgets and
    // grids.
    buildPage();
    addMenu();
    loadLogos();
    resize(940, 742);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    InitColumns();
}

TF7::~TF7() = default;

void TF7::buildPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pnlPage"));
    // Row 0 is the fixed title row, so two rows are the least that leaves a place for data.
    m_results.setColumnCount(1);
    m_results.setRowCount(2);
    m_results.setFixedRows(1);
    m_results2.setRowCount(2);
    m_results2.setFixedRows(1);
    sgdResults = new StringGridView(m_results, page);
    sgdResults->setObjectName(QStringLiteral("sgdResults"));
    sgdResults2 = new StringGridView(m_results2, page);
    sgdResults2->setObjectName(QStringLiteral("sgdResults2"));
    // Hidden explicitly, because secondGridShown asks for just this state and the placement splits
    // the rows by it.
    sgdResults2->hide();
    // Both grids get the same behaviour. The lambdas carry the view's own model, so a handler
    // knows which grid was meant. The time card handler adds 1 to the view's row, since the model
    // counts the title as row 0 and the view does not.
    for (StringGridView *view : {sgdResults, sgdResults2}) {
        view->setStyler(
            [this](const GridModel &grid, int column, int row) { return cellStyle(grid, column, row); });
        GridModel *grid = &view->grid();
        view->setCellPainter([this, grid](QPainter &painter, const QRect &rect, const QFont &font, int column,
                                          int row) { paintCell(*grid, painter, rect, font, column, row); });
        connect(view, &StringGridView::cellPressed, this, [this, grid](const GridClick &click) {
            // Stored before clickGrid runs, so that the handler already finds the new cell.
            ClickedCol = click.column;
            ClickedRow = click.row;
            clickGrid(*grid, click);
        });
        connect(view, &StringGridView::columnMoved, this, [this] { columnSetChanged(); });
        // Widths dragged on the title row survive: the release saves the window's section.
        view->horizontalHeader()->viewport()->installEventFilter(this);
        connect(view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
                [this](int column) { sortByColumn(column); });
        // A data row's time card opens after the click handler returns: the card is a window of its own.
        connect(
            view, &QAbstractItemView::doubleClicked, this,
            [this, grid](const QModelIndex &index) { openTimeCard(*grid, index.row() + 1); },
            Qt::QueuedConnection);
    }

    cbxFieldList = new QComboBox(page);
    cbxFieldList->setObjectName(QStringLiteral("cbxFieldList"));
    cbxFieldList->setEditable(true);
    // Typed text picks a field but is never added to the list.
    cbxFieldList->setInsertPolicy(QComboBox::NoInsert);
    cbxFieldList->setMaxVisibleItems(50);
    cbxFieldList->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbxFieldList->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cbxFieldList->hide();
    // The filter sees the focus leave the chooser; Return is connected below. Either way ends in
    // ChangeField.
    cbxFieldList->installEventFilter(this);
    connect(cbxFieldList->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChangeField(); });

    pnlSessionInfo = new QWidget(page);
    pnlSessionInfo->setObjectName(QStringLiteral("pnlSessionInfo"));
    pnlSessionInfo->setAutoFillBackground(true);
    QPalette white = pnlSessionInfo->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlSessionInfo->setPalette(white);
    pnlSessionInfo->installEventFilter(this);
    for (int i = 0; i < PanelLabelCount; ++i) {
        m_labels[i] = new QLabel(pnlSessionInfo);
        m_labels[i]->setObjectName(QString::fromLatin1(LabelNames[i]));
        m_labels[i]->setAlignment(Qt::AlignCenter);
    }
    // Matches the layout, which makes this label as many lines high as its wrapped text needs.
    // Without it the extra height would stay empty and the text be cut.
    m_labels[int(PanelLabel::valSession)]->setWordWrap(true);
    imgLogo1 = new QLabel(pnlSessionInfo);
    imgLogo1->setObjectName(QStringLiteral("imgLogo1"));
    imgLogo2 = new QLabel(pnlSessionInfo);
    imgLogo2->setObjectName(QStringLiteral("imgLogo2"));
    imgLogo1->installEventFilter(this);
    imgLogo2->installEventFilter(this);
    imgFlag = new QLabel(pnlSessionInfo);
    imgFlag->setObjectName(QStringLiteral("imgFlag"));
    styleLabels();
    // The page's resize lays the session panel out again, and a double click on it switches full
    // screen mode.
    page->installEventFilter(this);
    setOwnPage(page, m_results,
               [this](const GridModel &grid, int column, int row) { return cellStyle(grid, column, row); });
}

void TF7::addMenu()
{
    // Shared by the plain check items: whichever is switched, the table is marked for a rebuild
    // and the borders and labels are styled again.
    const auto rebuild = [this](bool) { applyOptions(); };
    addCommand(QStringLiteral("mnuEditColumn"), QStringLiteral("Edit Column"), {}, [this] { EditColumn(); });
    addCommand(QStringLiteral("mnuAddColumn"), QStringLiteral("Insert Column"), {},
               [this] { InsertColumn(); });
    addCommand(QStringLiteral("mnuDeleteColumn"), QStringLiteral("Delete Column"), {},
               [this] { DeleteColumn(); });
    addCommand(QStringLiteral("mnuFullScreen"), QStringLiteral("Full Screen"), {},
               [this] { mnuFullScreenClick(); });
    addCommand(QStringLiteral("mnuSessionFont"), QStringLiteral("Session Font"), {},
               [this] { setSessionFont(); });
    addCommand(QStringLiteral("mnuTopRow"), QStringLiteral("TopRow"), {}, [this] { mnuTopRowClick(); });
    addCommand(QStringLiteral("mnuApplyToAll"), QStringLiteral("Apply To All"), {},
               [this] { mnuApplyToAllClick(); });
    addCommand(QStringLiteral("mnuBackgroundColor"), QStringLiteral("Background Color"), {},
               [this] { mnuBackgroundColorClick(); });
    addCommand(QStringLiteral("mnuSaveFields"), QStringLiteral("Save Fields"), {},
               [this] { SaveFields(true); });
    addCommand(QStringLiteral("mnuLoadFields"), QStringLiteral("Load Fields"), {}, [this] { LoadFields(); });
    addCommand(QStringLiteral("mnuCopyFieldsfromSessionResults"),
               QStringLiteral("Copy Fields from Session Results"), {},
               [this] { CopyFieldsfromSessionResults(); });
    // The object names are also the keys by which checked() and item() find these entries, so a
    // renamed item has to be renamed there too. The flag before the handler is the starting state.
    addCheckItem(QStringLiteral("mnuAutoDisplayMode"), QStringLiteral("Auto Display Mode"), true, rebuild);
    addCheckItem(QStringLiteral("mnuAutosize"), QStringLiteral("Autosize"), false, rebuild);
    addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All Cars"), true, rebuild);
    addCheckItem(QStringLiteral("mnuShadeRows"), QStringLiteral("Shade Rows"), true, rebuild);
    addCheckItem(QStringLiteral("mnuGridBorders"), QStringLiteral("Grid borders"), false, rebuild);
    addCheckItem(QStringLiteral("mnuHideBorders"), QStringLiteral("Hide Borders"), false, rebuild);
    addCheckItem(QStringLiteral("mnuShowSpeed"), QStringLiteral("ShowAsSpeed"), false, rebuild);
    // The class items go through UpdateMenuItem instead of the shared handler.
    addCheckItem(QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"), false,
                 [this](bool) { UpdateMenuItem(item(QStringLiteral("mnuExcludeOtherClasses"))); });
    mnuClasses = new QMenu(QStringLiteral("Classes"), popup());
    mnuAllClasses = mnuClasses->addAction(QStringLiteral("All"));
    mnuAllClasses->setObjectName(QStringLiteral("mnuAllClasses"));
    mnuAllClasses->setCheckable(true);
    connect(mnuAllClasses, &QAction::triggered, this, [this] { UpdateMenuItem(mnuAllClasses); });
    popup()->addMenu(mnuClasses)->setObjectName(QStringLiteral("mnuClasses"));
    // Runs before the menu appears, each time it is opened.
    connect(popup(), &QMenu::aboutToShow, this, [this] { ppmMenuPopup(); });
    addCommand(QStringLiteral("mnuResetColumnWidths"), QStringLiteral("Reset Column Widths"), {},
               [this] { ResetColumns(); });
}

void TF7::applyOptions()
{
    // Taken by the next refresh, which empties the table and sets up the columns again.
    RebuildTable = true;
    applyBorders();
    styleLabels();
}

int TF7::slot() const
{
    // A property that was never set reads as 0, and negative numbers become 0, so the section name
    // gets a usable number in each case.
    return std::max(property("slot").toInt(), 0);
}

QString TF7::windowSection(const QString &section) const
{
    // The frame saves under the window's name ("F7_1"), which is the same section.
    const bool own = section == u"F7" || section == key();
    // With slot 1, both "F7" and the window's own key become "TimingWindow_1"; other sections pass
    // through unchanged.
    return own ? QStringLiteral("TimingWindow_%1").arg(slot()) : section;
}

bool TF7::secondGridShown() const
{
    // isHidden tells whether the grid itself was hidden. isVisible would also be false while the
    // whole window is not on screen, and the rows would then be placed as for one grid.
    return !sgdResults2->isHidden();
}

// --- Refresh -----------------------------------------------------------------------------------------------

void TF7::refresh()
{
    try {
        ScoreboardOptions options;
        options.autoDisplayMode = checked("mnuAutoDisplayMode");
        options.showAll = checked("mnuShowAll");
        // Read and cleared in one step, so a request counts for one refresh. ShowTable may set the
        // flag again further down, and that request is kept for the next refresh.
        options.rebuildTable = std::exchange(RebuildTable, false);
        options.fromRefreshItem = std::exchange(m_startOver, false);
        options.hiddenClasses = hiddenClasses();
        // A menu item the main window does not have counts as unchecked.
        const auto mainChecked = [this](const char *name) {
            const QAction *action = m_main.menuItem(QString::fromLatin1(name));
            return action && action->isChecked();
        };
        const Gap2UsFlags gap2Us{mainChecked("mnuGap2UsLaps"), mainChecked("mnuGap2UsCompareElapsedTime")};
        // Kept in the member because ShowTable formats the cells from it, also when no new pass
        // was made.
        m_pass = DisplayScoreboardPass(checked("mnuShowSpeed"), gap2Us, Points.positionPoints);
        const ScoreboardRefreshResult result = RefreshScoreboard(ScoreboardTable, m_pass, options);
        // An emptied table means a fresh start: the columns are set up again, and with the
        // remembered file name cleared the flag picture no longer counts as the one already shown.
        if (result.tableEmptied) {
            InitColumns();
            FlagImageFile.clear();
        }
        if (!result.sortKey.isEmpty())
            SortKey = result.sortKey;
        if (!result.errorCaption.isEmpty())
            setWindowTitle(result.errorCaption);
        if (!result.qualifyingCarNumber.isEmpty())
            QualifyingCarNumber = result.qualifyingCarNumber;
        // This pass has already read its options, so the cars appear with a later refresh; the
        // table shown now is still empty.
        if (result.showAllSwitchedOn)
            item(QStringLiteral("mnuShowAll"))->setChecked(true);
        ShowTable();
    } catch (const std::exception &failure) {
        // An exception ends here instead of passing through the event loop. The log gets its text
        // and the main window's title tells the user.
        LogFile().writeError(QStringLiteral("Update TimingWindow"), QString::fromLocal8Bit(failure.what()));
        m_main.setWindowTitle(QStringLiteral("Error: Update TimingWindow"));
    }
}

void TF7::refreshFromItem()
{
    // Set before the frame's handler, so that a refresh it starts already finds the request.
    m_startOver = true;
    ReportFrame::refreshFromItem();
}

void TF7::ShowTable()
{
    const TSessionInfo &session = DisplaySessionInfo;
    sgdResults->setGridLines(checked("mnuGridBorders"));
    sgdResults2->setGridLines(checked("mnuGridBorders"));
    // Another session or track type needs a new table, but the rows of this pass are still shown;
    // the flag takes effect at the next refresh.
    if (session.SessionCode != ShownSessionCode || bool(Track.Oval) != ShownOvalFlag) {
        ShownSessionCode = session.SessionCode;
        ShownOvalFlag = Track.Oval;
        RebuildTable = true;
    }
    m_sessionValues = SessionPanelValues(session, Track.Oval);
    showFlag(m_sessionValues.pictureFile, m_sessionValues.flag);
    ResetSessionInfo();

    // A command that only re-lays the board formats with the last pass's lists and settings.
    m_pass.showAsSpeed = checked("mnuShowSpeed");
    // Looked up each time, since the user can move, insert and delete columns.
    CarColumn = m_results.findTitle(QStringLiteral("Nr"));
    m_engines.revalidate();
    takePaintContext();
    // Has to come before the placement, which counts and numbers the rows that pass the filter.
    SetScoreboardTopRow(ScoreboardTable, TopRow);
    ScoreboardLayout layout;
    layout.autoDisplayMode = checked("mnuAutoDisplayMode");
    layout.qualifyingLayout =
        IsQualifyingLayout(layout.autoDisplayMode, session.RunType, session.Series, Track.Oval);
    layout.secondGridVisible = secondGridShown();
    layout.sessionCode = session.SessionCode;
    layout.topRow = TopRow;
    // The second grid's present row count goes in because the placement may leave it unchanged,
    // and rows meant for that grid are then checked against it.
    const ScoreboardPlacement placement = PlaceScoreboardRows(ScoreboardTable, layout, m_results2.rowCount());
    ShowScoreboardRows(ScoreboardTable, placement, m_pass, TopRow, m_results, m_results2);
    // From a top row on the board shows only the rows that fit: it has no scroll bar to reach more.
    if (TopRow > 0 && sgdResults->isVisible()) {
        // A viewport 400 high with rows of 20 fits 20 rows, and one more for the title makes 21.
        // The minimum height of 1 avoids a division by zero, and std::min below lets the count
        // shrink but never grow.
        const int fit = sgdResults->viewport()->height() / std::max(m_results.defaultRowHeight(), 1);
        m_results.setRowCount(std::min(m_results.rowCount(), fit + 1));
    }
    // A docked board gets its size from its surroundings, so just a floating window is fitted.
    // Grid lines add one pixel per row and column when borders are on.
    if (checked("mnuAutosize") && isWindow() && !isDocked()) {
        const int line = checked("mnuGridBorders") ? 1 : 0;
        // If this changes the size, resizeEvent marks the table for a rebuild, as a resize by the
        // user does.
        resize(ScoreboardAutosize(m_results, sgdResults->x(), line));
    }
}

// --- Events ------------------------------------------------------------------------------------------------

void TF7::resizeEvent(QResizeEvent *event)
{
    ReportFrame::resizeEvent(event);
    // Marks the table instead of rebuilding at once, so the many events of a drag lead to one
    // rebuild at the next refresh.
    RebuildTable = true;
}

bool TF7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbxFieldList && event->type() == QEvent::FocusOut) {
        // The chooser's own list and completer take the focus for a moment while the user picks.
        const auto *focus = static_cast<QFocusEvent *>(event);
        // Taking the field at a popup's focus change would end the edit before the user has
        // chosen.
        if (focus->reason() != Qt::PopupFocusReason)
            ChangeField();
    }
    // A header's mouse events arrive at its viewport, which is why the viewports are watched. The
    // release is not consumed, so the header can still finish the drag.
    if (event->type() == QEvent::MouseButtonRelease && sgdResults &&
        (watched == sgdResults->horizontalHeader()->viewport() ||
         (sgdResults2 && watched == sgdResults2->horizontalHeader()->viewport())))
        saveToMainSettings();
    // Consumed here, as the event could otherwise go on to the panel beneath and toggle the
    // borders too.
    if ((watched == imgLogo1 || watched == imgLogo2) && event->type() == QEvent::MouseButtonDblClick) {
        chooseLogo(watched == imgLogo1 ? 1 : 2);
        return true;
    }
    // The null test covers events that arrive while buildPage is still running: the field chooser
    // is watched before the panel exists.
    if (pnlSessionInfo && watched == pnlSessionInfo && event->type() == QEvent::MouseButtonDblClick) {
        toggleBorders();
        return true;
    }
    if (pnlSessionInfo && watched == pnlSessionInfo->parentWidget()) {
        // Not consumed, so the page still handles its own resize.
        if (event->type() == QEvent::Resize)
            ResetSessionInfo();
        if (event->type() == QEvent::MouseButtonDblClick) {
            toggleFullScreenMode();
            return true;
        }
    }
    return ReportFrame::eventFilter(watched, event);
}

// --- Installation ------------------------------------------------------------------------------------------

void InstallScoreboardWindows()
{
    // Registers how a scoreboard window is made under the key "F7"; nothing is created until the
    // routine is called.
    WindowRoutines routines;
    routines.create = [](TfrmMain &main) -> QWidget * {
        auto *board = new TF7(main);
        // The board made first (at start-up) is the one the first Scoreboard command shows.
        QList<QPointer<QWidget>> &boards = main.windowList(WindowRegistration::ListKind::TimingWindows);
        if (!main.programWindow(QStringLiteral("F7")) && boards.isEmpty()) {
            boards.append(board);
            board->setProperty("slot", 0);
        }
        // Called after the board has its place in the list and its slot, so both can be read from
        // here on.
        return CreateAnalysisWindow(main, board);
    };
    InstallWindowRoutines(QStringLiteral("F7"), routines);
}
