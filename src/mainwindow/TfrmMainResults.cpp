/*
 * Builds the results grid and runs it: drawing, captions, column editing and clicks. The model
 * holds the cells, ResultsGrid fills them and the view paints them through a styler. A scoreboard
 * notice leads to UpdateScoreboard, which reads the options from the menu, updates the model and
 * hands the view a fresh styler. A press in a grid records the cell in SelectedColumn and
 * SelectedRow, and the column commands later work on that column. createResultsGrid must run
 * first, since the other methods use the objects it makes.
 */
#include "input/FeedCommands.h"
#include "input/InputThread.h"
#include "mainwindow/ClassesSubMenu.h"
#include "mainwindow/MainCaption.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/GridPaintFromSettings.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/ResultsCellStyle.h"
#include "mainwindow/results/ResultsClicks.h"
#include "mainwindow/results/ResultsColumns.h"
#include "mainwindow/results/ResultsGrid.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"
#include "session/CarColors.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void showCaption(QLabel *label, const QString &text, const QColor &background)
{
    label->setText(text);
    QPalette palette = label->palette();
    // An invalid colour means "no background": the label takes its parent's window colour and
    // stops filling itself, which also clears the colour of an earlier caption.
    palette.setColor(QPalette::Window, background.isValid() ? background : label->parentWidget()->palette().color(QPalette::Window));
    label->setAutoFillBackground(background.isValid());
    label->setPalette(palette);
}

// The grid's background as its palette paints it; cell pictures follow a black grid.
TColor backgroundOf(const QWidget *grid)
{
    const QColor color = grid->palette().color(QPalette::Base);
    return RgbColor(color.red(), color.green(), color.blue());
}

} // namespace

void TfrmMain::createResultsGrid()
{
    // The model comes first, because the results, the column editor and the view all hold on to
    // it. It starts with no rows and 19 columns; the one fixed row is for titles.
    m_resultsModel = std::make_unique<GridModel>(0, 19);
    m_resultsModel->setFixedRows(1);
    m_results = std::make_unique<ResultsGrid>(*m_resultsModel);
    m_columnEditor = std::make_unique<ResultsColumnEditor>(*m_resultsModel);
    // Stages that are already set are kept; the defaults fill an empty map only.
    if (HeatMap.isEmpty())
        HeatMap = DefaultHeatMapStages();
    // The columns live in the main settings file; the save drops the keys of deleted columns.
    m_settingsParticipants.parts.append({QStringLiteral("Results Columns"),
                                         [this](IniFile &file) { SaveResultsColumns(file); },
                                         [this](const IniFile &file) { LoadResultsColumns(*m_resultsModel, file); }});

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlSessionResults"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *captions = new QHBoxLayout;
    txtCarsInPit = new QLabel(QStringLiteral("CARS IN PIT:"), panel);
    txtCarsInPit->setObjectName(QStringLiteral("txtCarsInPit"));
    txtAnnouncements = new QLabel(panel);
    txtAnnouncements->setObjectName(QStringLiteral("txtAnnouncements"));
    captions->addWidget(txtCarsInPit);
    captions->addWidget(txtAnnouncements, 1);
    layout->addLayout(captions);
    sgdSessionResults = new StringGridView(*m_resultsModel, panel);
    sgdSessionResults->setObjectName(QStringLiteral("sgdSessionResults"));
    sgdSessionResults->setContextMenuPolicy(Qt::CustomContextMenu);
    sgdSessionResults->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(sgdSessionResults, 1);
    // A child of the grid, so that EditColumn can lay it over the header using the grid's own
    // coordinates. It stays hidden until then.
    cbxFieldList = new QComboBox(sgdSessionResults);
    cbxFieldList->setObjectName(QStringLiteral("cbxFieldList"));
    cbxFieldList->setEditable(true);
    // Typed text is used for the column but not added to the list of codes.
    cbxFieldList->setInsertPolicy(QComboBox::NoInsert);
    cbxFieldList->hide();
    setCentralWidget(createTopPanel(panel));
    panel->installEventFilter(this);

    // The position has to be mapped from the widget it refers to. Qt reports menu positions of a
    // scroll area in viewport coordinates, so the grid passes its viewport; mapping from the grid
    // itself would shift the menu by the header.
    const auto popup = [this](QWidget *from, const QPoint &position) {
        if (QMenu *menu = this->menu(QStringLiteral("ppmSessionResults")))
            menu->popup(from->mapToGlobal(position));
    };
    connect(sgdSessionResults, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &position) { popup(sgdSessionResults->viewport(), position); });
    connect(sgdSessionResults->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &position) { popup(sgdSessionResults->horizontalHeader(), position); });
    // Records the pressed cell, which the commands of the popup menu rely on to know their column.
    connect(sgdSessionResults, &StringGridView::cellPressed, this,
            [this](const GridClick &click) { setPopUpSource(sgdSessionResults, click); });
    // editingFinished comes on Enter and also when the field loses focus, so leaving the editor
    // applies the text as well.
    connect(cbxFieldList->lineEdit(), &QLineEdit::editingFinished, this, &TfrmMain::changeResultsField);
    connect(sgdSessionResults, &QAbstractItemView::doubleClicked, this, &TfrmMain::LaunchTimeCardFromResults);
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (changes.testFlag(DisplayChange::TimeCards))
            DisplayTimeCard(TimeCardSender::DisplayPass);
    });

    m_results->setCaptionSink([this](const QString &caption) { setWindowTitle(caption); });
    m_results->setClockSecond([] { return QTime::currentTime().second(); });
    // The results call this to learn the present state of the feed. Replay and thread are looked
    // up on each call because they can come and go; without an input thread the feed fields keep
    // their defaults.
    m_results->setFeedWatch([this] {
        FeedWatch watch;
        watch.replayLoaded = replayLoaded();
        const auto *replayWindow = findChild<QWidget *>(QStringLiteral("frmReplayRemote"));
        watch.replayWindowShown = replayWindow && replayWindow->isVisible();
        if (InputThread *input = m_feedCommands ? m_feedCommands->inputThread() : nullptr) {
            const FeedConnectionState state = input->connectionState();
            watch.hasFeed = true;
            watch.connected = state.connected;
            // Seconds since the last data: 12 if it came 12 seconds ago. A feed that has not
            // delivered anything yet has no valid time and counts as idle for the largest possible
            // int.
            watch.idleSeconds = state.lastDataTime.isValid()
                                    ? state.lastDataTime.secsTo(QDateTime::currentDateTime())
                                    : std::numeric_limits<int>::max();
            watch.address = state.endpoint.address;
            watch.port = state.endpoint.port;
        }
        return watch;
    });
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (!changes.testFlag(DisplayChange::Scoreboard))
            return;
        // A failed update is reported in the window title, and the program goes on.
        if (!runGuarded(QStringLiteral("UpdateScoreboard"), [this] { UpdateScoreboard(); }))
            setWindowTitle(QStringLiteral("Error in UpdateScoreboard"));
    });

    // The columns must be set up before their widths are worked out.
    ApplyDefaultResultsColumns(true);
    SetResultsColumnWidths(true);
}

void TfrmMain::readResultsOptions()
{
    // Takes a snapshot of the menu, settings and grid background into the options.
    // UpdateScoreboard calls it first, so a changed check takes effect with the next update and
    // needs no handling of its own.
    ResultsOptions &options = m_results->options();
    const auto checked = [this](const char *name) { return isChecked(QLatin1String(name)); };
    options.showAsSpeed = checked("mnuResultsShowAsSpeed");
    options.fullName = checked("mnuFullName");
    options.sortByNonTowRank = checked("mnuSortByNTR");
    options.sortByQRank = checked("mnuSortbyQRank");
    options.sortByQRankPlus = checked("mnuSortByQRankPlus");
    options.includeTowCar = checked("mnuIncludeTowCar");
    options.sortColumnTitles = checked("mnuSortColumnTitles");
    options.ltrBase = ResultsOptions::LtrBase::AverageLap;
    const std::pair<const char *, ResultsOptions::LtrBase> ltrItems[] = {
        {"mnuLTR_AverageLap", ResultsOptions::LtrBase::AverageLap},
        {"mnuLTR_BestLap", ResultsOptions::LtrBase::BestLap},
        {"mnuLTR_LastLap", ResultsOptions::LtrBase::LastLap},
        {"mnuLTR_P1AverageLap", ResultsOptions::LtrBase::P1AverageLap},
        {"mnuLTR_P1BestLap", ResultsOptions::LtrBase::P1BestLap},
        {"mnuLTR_P1LastLap", ResultsOptions::LtrBase::P1LastLap},
    };
    // The first checked item in the table's order wins: with BestLap and LastLap both checked,
    // BestLap is used. With none checked, the average lap set above stays.
    for (const auto &[name, base] : ltrItems) {
        if (checked(name)) {
            options.ltrBase = base;
            break;
        }
    }
    options.gap2UsLaps = checked("mnuGap2UsLaps");
    options.gap2UsCompareElapsedTime = checked("mnuGap2UsCompareElapsedTime");
    options.gap2UsCalculateLaptimes = checked("mnuGap2UsCalculateLaptimes");
    options.gridBorders = checked("mnuGridborders");
    options.shadeRows = checked("mnuShadeRows");
    options.carColorRows = checked("mnuCarColorRows");
    options.heatMap = checked("mnuHeatMap");
    options.sortScoreboard = checked("mnuSortScoreboard");
    options.liveGapOnTrack = checked("mnuLiveGapOnTrack");
    options.excludeOtherClasses = checked("mnuExcludeOtherClasses");
    options.useAlternateSectionNames = checked("mnuUseAlternateSectionNames");
    options.ltrThreshold = MainForm.LTRThreshold;
    options.qRankSortLap = QRankLap;
    options.gridColor = backgroundOf(sgdSessionResults);
    const QMenu *classes = menu(QStringLiteral("mnuClasses"));
    // Without a classes menu the filter is an empty hash.
    options.classChecked = classes ? ClassFilterStates(*classes) : QHash<QString, bool>();
}

void TfrmMain::UpdateScoreboard()
{
    readResultsOptions();
    m_results->UpdateScoreboard();
    // The option can be off after the update, and the menu item has to follow. If its check stayed
    // on, the next readResultsOptions would switch the option on again.
    if (!m_results->options().sortByQRankPlus) {
        if (QAction *item = menuItem(QStringLiteral("mnuSortByQRankPlus")))
            item->setChecked(false);
    }
    // Read after the update, so the lines follow the width that now applies.
    sgdSessionResults->setGridLines(m_results->gridLineWidth() > 0);
    const GridPaintSettings paint = CurrentGridPaint(*sgdSessionResults);
    // The styler shares ownership of this constant snapshot, so painting between two updates uses
    // one consistent set of options and values. An old snapshot is freed once no styler holds it.
    const auto context = std::make_shared<const ResultsPaintContext>(
        ResultsPaintContext::fromModel(paint, m_results->options(), m_results->improvementValues()));
    sgdSessionResults->setStyler([context](const GridModel &grid, int column, int row) {
        CellStyle style;
        // A failure while styling one cell leaves that cell with the default style and lets the
        // rest of the grid be painted.
        runGuarded(QStringLiteral("DrawCell"), [&] { style = ResultsCellStyle(grid, column, row, *context); });
        return style;
    });
    showResultsCaptions();
}

void TfrmMain::showResultsCaptions()
{
    const ResultsCaptions &captions = m_results->captions();
    showCaption(txtCarsInPit, captions.carsInPit, captions.carsInPitColor);
    showCaption(txtAnnouncements, captions.announcements, captions.announcementsColor);
}

void TfrmMain::ApplyDefaultResultsColumns(bool fromProgram)
{
    // The leading :: picks the free function; without it the lookup would find this method first.
    // True sets the columns up for the current run type, while false leaves them and asks for a
    // repaint.
    if (fromProgram)
        ::ApplyDefaultResultsColumns(*m_resultsModel, LiveSessionInfo.RunType);
    sgdSessionResults->viewport()->update();
}

void TfrmMain::SetResultsColumnWidths(bool resetWidths)
{
    ::SetResultsColumnWidths(*m_resultsModel, FontTextMetrics(sgdSessionResults->font()), resetWidths, MainForm.RowSpace,
                             ResultsDigits);
}

void TfrmMain::setResultsFont()
{
    const std::optional<QFont> font = ChooseFont({}, sgdSessionResults->font());
    if (!font)
        return;
    centralWidget()->setFont(*font);
    sgdSessionResults->setFont(*font);
    // Measured from the grid's font, so it must come after that font is set. A cancelled dialog
    // has already returned and leaves font and widths alone.
    SetResultsColumnWidths(true);
}

void TfrmMain::EditColumn()
{
    // The selection may be -1 or point past the end after columns were deleted, so it is checked
    // before any use.
    if (SelectedColumn < 0 || SelectedColumn >= m_resultsModel->columnCount())
        return;
    QHeaderView *header = sgdSessionResults->horizontalHeader();
    // The position is negative for a column scrolled off to the left and 0 for the one at the left
    // edge; in both cases the window is widened first.
    if (header->sectionViewportPosition(SelectedColumn) <= 0) {
        // Show every column, but never wider than the screen.
        int columns = 0;
        for (int column = 0; column < m_resultsModel->columnCount(); ++column)
            columns += m_resultsModel->columnWidth(column);
        // The frame is the part of the window the grid's viewport does not use. With a window of
        // 1000 and a viewport of 960 it is 40; columns adding up to 1500 ask for 1540, which a
        // screen 1366 wide limits to 1366.
        const int frame = width() - sgdSessionResults->viewport()->width();
        const int screenWidth = screen() ? screen()->availableGeometry().width() : width();
        resize(std::min(frame + columns, screenWidth), height());
    }
    const bool sorted = isChecked(QStringLiteral("mnuSortColumnTitles"));
    cbxFieldList->clear();
    cbxFieldList->addItems(ResultsEditorCodes(sorted));
    // Set after the list is filled, because filling an empty combo box selects its first entry and
    // shows that text.
    cbxFieldList->setEditText(m_resultsModel->title(SelectedColumn));
    const int left = std::max(header->sectionViewportPosition(SelectedColumn), 0);
    // The editor is never narrower than the combo box needs, and the next step moves it left if it
    // would stick out. In a grid 800 wide, a column at 760 with an editor of 120 gives min(760,
    // 680) = 680.
    const int editorWidth = std::max(header->sectionSize(SelectedColumn), cbxFieldList->sizeHint().width());
    cbxFieldList->setGeometry(std::min(left, std::max(sgdSessionResults->width() - editorWidth, 0)), 0,
                              editorWidth, std::max(header->height(), cbxFieldList->sizeHint().height()));
    cbxFieldList->show();
    // Focus allows typing at once, and losing it later is what ends the edit.
    cbxFieldList->setFocus();
}

void TfrmMain::InsertColumn()
{
    m_columnEditor->selectedColumn = SelectedColumn;
    m_columnEditor->InsertColumn();
    // The column editor may move the selection while inserting, so it is copied back before
    // EditColumn opens over that column.
    SelectedColumn = m_columnEditor->selectedColumn;
    EditColumn();
}

void TfrmMain::DeleteColumn()
{
    m_columnEditor->selectedColumn = SelectedColumn;
    m_columnEditor->DeleteColumn();
}

void TfrmMain::changeResultsField()
{
    // Hiding the box takes its focus away, which can finish the editing a second time. Because the
    // box is hidden before the text is applied, that second call ends here and the column is
    // changed once.
    if (!cbxFieldList->isVisible())
        return;
    cbxFieldList->hide();
    m_columnEditor->selectedColumn = SelectedColumn;
    m_columnEditor->changeResultsField(cbxFieldList->currentText().trimmed(),
                                       FontTextMetrics(sgdSessionResults->font()),
                                       isChecked(QStringLiteral("mnuSortColumnTitles")));
}

void TfrmMain::SaveResultsColumns(IniFile &settings)
{
    ::SaveResultsColumns(*m_resultsModel, settings);
}

void TfrmMain::setPopUpSource(StringGridView *grid, const GridClick &click)
{
    // These globals are set for whichever grid was pressed. The commands below belong to the
    // results grid, so other grids stop after the selection is recorded.
    PopupGrid = grid;
    SelectedColumn = click.column;
    SelectedRow = click.row;
    if (grid != sgdSessionResults)
        return;
    const GridModel &model = grid->grid();
    const int numberColumn = model.findTitle(QStringLiteral("Nr"), Qt::CaseInsensitive);
    const GridClickCommand command = ResultsClickCommand(click, model.titles(), model.cell(click.column, click.row),
                                                         model.cell(numberColumn, click.row), FollowedCars);
    switch (command.kind) {
    case GridClickCommand::None:
        return;
    case GridClickCommand::ClassColor:
        // The window title doubles as the dialog's caption, which is why it is set before
        // chooseColor reads it; MainCaption puts the normal title back afterwards.
        setWindowTitle(QStringLiteral("Set Color for Class: ") + command.text);
        if (const std::optional<qint32> color =
                Dialogs::current().chooseColor(windowTitle(), GetClassColor(command.text)))
            SetClassColor(command.text, *color);
        setWindowTitle(MainCaption(captionState()));
        return;
    case GridClickCommand::CarColors: {
        const qint32 index = FindCompetitor(command.text);
        // The clicked row may name a car that is not in the registry; nothing is changed then.
        if (!LiveCompetitors.isValidIndex(index))
            return;
        // A reference, so the colours go straight into the registry's entry. Cancelling the first
        // dialog changes nothing; cancelling the second keeps the old outline, and the new fill is
        // still saved.
        TCompetitorInfo &car = LiveCompetitors[index];
        setWindowTitle(QStringLiteral("Change Car Color"));
        const std::optional<qint32> fill = Dialogs::current().chooseColor(windowTitle(), car.CarColor);
        if (!fill)
            return;
        car.CarColor = *fill;
        setWindowTitle(QStringLiteral("Change Outline Color"));
        if (const std::optional<qint32> outline = Dialogs::current().chooseColor(windowTitle(), car.PenColor))
            car.PenColor = *outline;
        SaveCarColors(car);
        UpdateScoreboard();
        return;
    }
    case GridClickCommand::SetFollowedCars:
        // The new list must be stored before setTeamCar runs, and the scoreboard is drawn last so
        // that it shows the new choice.
        FollowedCars = command.text;
        setTeamCar();
        UpdateScoreboard();
        return;
    }
}
