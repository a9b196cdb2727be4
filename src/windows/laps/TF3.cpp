/*
 * Shows the laps of the session as a matrix with one car per column, which LapTimesMatrix computes
 * and this window writes into its grid. refreshLaps drives the path: check marks become options,
 * options become a layout, the matrix is updated with it, and the paint settings are taken from
 * the result before the grid is written. The popup's items change a check mark or a setting, and
 * most then refresh. Commands on a car or lap use the cell pressed last, kept in ClickedCol and
 * ClickedRow. Clicks and hints are read against the matrix's own layout, since that is the one on
 * screen.
 */
#include "windows/laps/TF3.h"

#include "common/TimeText.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/LapEdits.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "ui/widgets/StringGridView.h"
#include "windows/laps/FastLapService.h"
#include "windows/laps/LapTimesPrompts.h"
#include "windows/laps/ShowTimeCard.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

TF3::TF3(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::F3))
    , m_main(main)
{
    addItems();
    connect(popup(), &QMenu::aboutToShow, this,
            [this] { runGuarded(key() + QStringLiteral(".ppmMenuPopup"), [&] { ppmMenuPopup(); }); });
    gridView()->setStyler([this](const GridModel &grid, int column, int row) {
        return LapTimesCellStyle(grid, column, row, m_paint);
    });
    gridView()->setToolTip(QStringLiteral("Laptimes in session"));
    // Tooltip events for cells arrive at the viewport, not at the view, so the filter sits there
    // and eventFilter can answer with a hint for the cell.
    gridView()->viewport()->installEventFilter(this);
    // The press is recorded before a double-click is reported, so OpenTimeCard finds its column in
    // ClickedCol.
    connect(gridView(), &StringGridView::cellPressed, this,
            [this](const GridClick &click) { sgdResultsMouseUp(click.column, click.row); });
    connect(gridView(), &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(key() + QStringLiteral(".OpenTimeCard"), [&] { OpenTimeCard(); }); });
}

void TF3::addItems()
{
    // The window's items go above the frame's report commands; "Set Font" moves in among the options.
    const QList<QAction *> reportItems = takeReportItems();
    QAction *setFont = item(QStringLiteral("mnuSetFont"));
    // Adds a command whose handler runs guarded under the window's key and the item's name. The
    // lambda keeps the name as a bare pointer, so it must be a string literal or otherwise outlive
    // the window.
    const auto command = [this](const char *name, const char *caption, void (TF3::*handler)()) {
        return addCommand(QString::fromLatin1(name), QString::fromLatin1(caption), {}, [this, name, handler] {
            runGuarded(key() + u'.' + QLatin1String(name), [&] { (this->*handler)(); });
        });
    };

    addOption("mnuSectionAnalysis", "Section Analysis", false);
    m_selectSection = popup()->addMenu(QStringLiteral("Select Section"));
    m_selectSection->menuAction()->setObjectName(QStringLiteral("mnuSelectSection"));
    popup()->addSeparator();
    addOption("mnuShowAll", "Show All", true);
    QAction *otherClasses = addOption("mnuExcludeOtherClasses", "Exclude Other Classes", false);
    otherClasses->setVisible(false);
    otherClasses->setEnabled(false);
    // The window filters no cars by class: the submenu is never offered.
    m_classes = popup()->addMenu(QStringLiteral("Classes"));
    m_classes->menuAction()->setObjectName(QStringLiteral("mnuClasses"));
    m_classes->addAction(QStringLiteral("My Class"))->setObjectName(QStringLiteral("mnuMyClass"));
    m_classes->addAction(QStringLiteral("All Classes"))->setObjectName(QStringLiteral("mnuAllClasses"));
    m_classes->menuAction()->setVisible(false);
    popup()->addSeparator();
    addOption("mnuSortByLapTimes", "Sort By LapTimes", false);
    addOption("mnuVsLaps", "Vs. Laps", true, QKeySequence(Qt::ALT | Qt::Key_L));
    addOption("mnuTOD", "Time Of Day", false);
    addOption("mnuShowSpeed", "Show as Speed", false, QKeySequence(Qt::ALT | Qt::Key_S));
    addOption("mnuShowAverages", "Show Averages", true, QKeySequence(Qt::ALT | Qt::Key_A));
    command("mnuLapsToAverage", "# Laps To Average", &TF3::mnuLapsToAverageClick);
    addOption("mnuTowFilter", "Tow Filter", false, QKeySequence(Qt::ALT | Qt::Key_T));
    addOption("mnuHighlightTow", "Highlight Tow Laps", false, QKeySequence(Qt::CTRL | Qt::Key_T));
    addOption("mnuHighlightP2PLaps", "Highlight P2P Laps", false, QKeySequence(Qt::ALT | Qt::Key_P));
    command("mnuSetHighlightColor", "Set Highlight Color", &TF3::SetHighlightColor);
    addOption("mnuStintAverages", "Stint Averages", false);
    addOption("mnusnn", "1/100th (s.nn)", false);
    addOption("mnuCarColorRows", "Car Color Rows", false);
    if (setFont)
        popup()->addAction(setFont);
    command("mnuInvalidateLap", "Invalidate Lap", &TF3::mnuInvalidateLapClick);
    addOption("mnuAutoSize", "Auto Size", false);
    // A checkable item has already flipped when its handler runs, so the handler reads the check
    // mark to tell switching on from switching off.
    command("mnuExcludeSlowLaps", "Exclude Slow Laps", &TF3::mnuExcludeSlowLapsClick)->setCheckable(true);
    command("mnuExcludeShortStint", "Exclude Short Stint", &TF3::mnuExcludeShortStintClick)
        ->setCheckable(true);
    // Read by the refresh: completed laps wait for Refresh while it is checked.
    addCommand(QStringLiteral("mnuManualUpdate"), QStringLiteral("Manual Update"), {}, {})
        ->setCheckable(true);
    popup()->addSeparator();
    // "Set Font" already has its place among the options and is skipped, so it does not move down
    // again.
    for (QAction *reportItem : reportItems)
        if (reportItem != setFont)
            popup()->addAction(reportItem);
    // Brings "Select Section" in line with the starting check marks before the popup is first
    // opened.
    ppmMenuPopup();
}

// Gathers the check marks and two kept values. SelectedSectionIndex is only brought up to date by
// refreshLaps, so between refreshes it is the index found by the last one.
LapTimesOptions TF3::options() const
{
    LapTimesOptions options;
    options.sectionAnalysis = checked("mnuSectionAnalysis");
    options.showAll = checked("mnuShowAll");
    options.sortByLapTimes = checked("mnuSortByLapTimes");
    options.vsLaps = checked("mnuVsLaps");
    options.timeOfDay = checked("mnuTOD");
    options.showSpeed = checked("mnuShowSpeed");
    options.hundredths = checked("mnusnn");
    options.showAverages = checked("mnuShowAverages");
    options.towFilter = checked("mnuTowFilter");
    options.highlightTow = checked("mnuHighlightTow");
    options.stintAverages = checked("mnuStintAverages");
    options.excludeSlowLaps = checked("mnuExcludeSlowLaps");
    options.excludeShortStint = checked("mnuExcludeShortStint");
    options.minStintLaps = MinStintLaps;
    options.selectedSection = SelectedSectionIndex;
    return options;
}

void TF3::displayChanged(DisplayChanges changes)
{
    // The matrix is rebuilt even if no refresh follows. With "Manual Update" checked, an edited
    // lap is dropped from the old results at once but reaches the grid only at the next refresh.
    if (changes & (DisplayChange::LapEdits | DisplayChange::SessionCleared))
        m_matrix.rebuild();
    if (changes & DisplayChange::SessionCleared)
        sessionCleared();
    // Changed check marks refresh in any case; new chart data and lap edits do so only while
    // "Manual Update" is off.
    if ((changes & DisplayChange::CheckMarks) ||
        ((changes & (DisplayChange::ChartWindows | DisplayChange::LapEdits)) && !checked("mnuManualUpdate")))
        requestRefresh();
}

void TF3::refreshLaps(Refresh kind)
{
    if (isDocked() && !isShownToUser())
        return;
    // Only the address of the list is compared: a different list means the matrix was filled from
    // other cars. Changes inside the same list have to come through LapsEdited or a rebuild.
    if (kind == Refresh::Rebuild || LapsEdited || m_source != &*DisplayCompetitors) {
        m_matrix.rebuild();
        m_source = &*DisplayCompetitors;
    }
    // The section is looked up by name at each refresh, because its index can change along with
    // the track's section list.
    if (checked("mnuSectionAnalysis"))
        SelectedSectionIndex = FindSection(SelectedSection);
    // The cap is 59:59.999 in ticks: 3599999 ms at 10 ticks per ms gives 35999990. The factor is
    // at least 1, so a tick rate not yet set does not make the cap zero.
    const qint64 cap = 3599999LL * std::max(1, LiveSessionInfo.TicksPerMs);
    // Switching "Show All" on when nothing would show runs the refresh once more, never nested.
    for (int pass = 0; pass < 2; ++pass) {
        MaxLapTime = RaisedMaxLapTime(TheoreticalBestLap.LapTime, MaxLapTime, cap);
        const LapTimesLayout layout = CurrentLapTimesLayout(options());
        const LapTimesMatrix::Outcome outcome =
            m_matrix.update(*DisplayCompetitors, *DisplayOrder, layout,
                            LapTimesMatrix::CurrentAverageBase(TopLapsToAverage, LapsToAverageFraction));
        // The count the matrix settled on is written back, so the next refresh and the "# Laps To
        // Average" prompt start from it.
        TopLapsToAverage = outcome.lapsToAverage.count;
        if (QAction *lapsToAverage = item(QStringLiteral("mnuLapsToAverage")))
            lapsToAverage->setText(outcome.lapsToAverage.caption);
        // If the first pass wants "Show All", the item is checked and the second pass picks it up
        // through options(). The second pass ends here whatever it wants, so there are at most two
        // updates.
        if (!outcome.wantsShowAll || pass > 0)
            break;
        item(QStringLiteral("mnuShowAll"))->setChecked(true);
    }

    // Taken after the loop, so the rows given to the painter are those of the last update and
    // match the cells about to be written.
    const LapTimesLayout &layout = m_matrix.layout();
    m_paint.paint = LapPaint::fromModel();
    m_paint.towLapColor = TowLapColor;
    m_paint.carColorRows = checked("mnuCarColorRows");
    m_paint.showAverages = layout.options.showAverages;
    m_paint.carRow = layout.carRow();
    m_paint.firstLapRow = layout.firstLapRow();
    // Follow the last rows unless the user scrolled up to read earlier ones.
    const QScrollBar *bar = gridView()->verticalScrollBar();
    // Must be measured before the grid is written, since new rows move the bar's maximum. With a
    // row height of 20 and a maximum of 1000, a bar at 900 or beyond follows the end and one at
    // 880 stays put.
    const bool followEnd = bar->value() + 5 * grid().defaultRowHeight() >= bar->maximum();
    m_matrix.writeInto(grid());
    if (followEnd)
        gridView()->scrollToBottom();
    // A docked window does not set its own size.
    if (checked("mnuAutoSize") && !isDocked())
        autoSize();
    setWindowTitle(caption());
}

void TF3::autoSize()
{
    GridModel &shown = grid();
    const QFontMetrics metrics(gridView()->font());
    int width = 0;
    for (int c = 0; c < shown.columnCount(); ++c) {
        // Grid column 0 holds the row labels, sized by a fixed sample text, so the matrix's
        // columns are shifted by one: grid column 3 takes its widest text from matrix column 2.
        const QString widest = c == 0 ? QStringLiteral("TOW DELTA") : m_matrix.widestText(c - 1);
        shown.setColumnWidth(c, metrics.horizontalAdvance(widest) + 5);
        width += shown.columnWidth(c);
    }
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int height = shown.rowCount() * shown.defaultRowHeight() + 100;
    // The extra 50 and 100 leave room around the cells: 30 rows of 20 ask for a height of 700.
    // Both sides stop at the screen's available area.
    resize(std::min(width + 50, screen.width()), std::min(height, screen.height()));
}

// A docked window gets the bare title. Otherwise the run name and elapsed time are added, and
// section analysis also names its section or asks for one.
QString TF3::caption() const
{
    const bool sections = checked("mnuSectionAnalysis");
    if (isDocked())
        return sections ? QStringLiteral("F3 - Section Analysis") : QStringLiteral("F3 - Lap Times");
    const TSessionInfo &session = DisplaySessionInfo;
    QString label = u'[' + session.RunName + QStringLiteral(" at ") +
                    SecondsToTimeText(session.ElapsedSeconds, true, 3) + u']';
    if (session.Metric)
        label += QStringLiteral(" METRIC");
    if (!sections)
        return QStringLiteral("F3 - Lap Times per Driver ") + label;
    const QString section =
        SelectedSection.isEmpty() ? QStringLiteral("Please Select Section") : SelectedSection;
    return QStringLiteral("F3 - Section Analysis (") + section + QStringLiteral(") ") + label;
}

void TF3::loadOwnSettings(const IniFile &settings, const QString &section)
{
    // The present colour is passed as the default, so settings without this key leave it
    // unchanged.
    TowLapColor = settings.readInteger(section, QStringLiteral("TowLapColor"), TowLapColor);
    LapWindow::loadOwnSettings(settings, section);
}

void TF3::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeInteger(section, QStringLiteral("TowLapColor"), TowLapColor);
    LapWindow::saveOwnSettings(settings, section);
}

// Runs on the press, despite its name. The cell stays remembered through later refreshes, which
// may put something else in it, so the commands check it against the present layout.
void TF3::sgdResultsMouseUp(int column, int row)
{
    ClickedCol = column;
    ClickedRow = row;
}

void TF3::ppmMenuPopup()
{
    prepareSelectSection();
    m_classes->menuAction()->setVisible(false);
}

// Shows the submenu only during section analysis and adds the sections it does not offer yet.
// Items already there are kept, so the selected section stays checked when the popup opens again.
void TF3::prepareSelectSection()
{
    QAction *selectSection = m_selectSection->menuAction();
    const bool sections = checked("mnuSectionAnalysis");
    selectSection->setVisible(sections);
    selectSection->setEnabled(sections);
    if (!sections)
        return;
    // Made at first use. ExclusiveOptional allows one checked section at most and lets the user
    // uncheck it, which leaves none selected.
    if (!m_sectionGroup) {
        m_sectionGroup = new QActionGroup(this);
        m_sectionGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    for (const auto &section : Track.SectionList) {
        const QString name = section.Name;
        // Read again for each section, so a name that occurs twice in the track's list is offered
        // once.
        const QList<QAction *> offered = m_selectSection->actions();
        // An '&' in an item's text only marks its shortcut letter, so both sides are compared
        // without it and without regard to case: "Pit &In" and "PIT IN" are the same section.
        const bool found = std::any_of(offered.cbegin(), offered.cend(), [&](const QAction *offer) {
            return QString(offer->text())
                       .remove(u'&')
                       .compare(QString(name).remove(u'&'), Qt::CaseInsensitive) == 0;
        });
        if (found)
            continue;
        // Any name is offered: the item's object name is free text.
        QAction *offer = m_selectSection->addAction(name);
        offer->setObjectName(QStringLiteral("mnu") + name);
        offer->setCheckable(true);
        m_sectionGroup->addAction(offer);
        connect(offer, &QAction::triggered, this, [this, offer] {
            runGuarded(key() + QStringLiteral(".toggleMenuItem"), [&] { toggleMenuItem(offer); });
        });
    }
}

void TF3::toggleMenuItem(QAction *sender)
{
    QAction *vsLaps = item(QStringLiteral("mnuVsLaps"));
    QAction *timeOfDay = item(QStringLiteral("mnuTOD"));
    QAction *sortByLapTimes = item(QStringLiteral("mnuSortByLapTimes"));
    // The group is null until sections have been offered, and an item outside any group must not
    // match it, hence the first test on the item's own group. Unchecking the selected section
    // empties SelectedSection.
    if (sender && sender->actionGroup() && sender->actionGroup() == m_sectionGroup) {
        const QAction *selected = m_sectionGroup->checkedAction();
        SelectedSection = selected ? selected->text() : QString();
    }
    if (sender == vsLaps)
        timeOfDay->setEnabled(!vsLaps->isChecked());
    // "Time Of Day" is available only with both "Sort By LapTimes" and "Vs. Laps" off. Switching
    // the sort off while "Vs. Laps" is checked therefore enables "Vs. Laps" but leaves "Time Of
    // Day" disabled.
    if (sender == sortByLapTimes) {
        vsLaps->setEnabled(!sortByLapTimes->isChecked());
        timeOfDay->setEnabled(!sortByLapTimes->isChecked() && !vsLaps->isChecked());
    }
    // Also fills a submenu that is still empty during section analysis, as when the track had no
    // sections at the time it was switched on.
    if (sender == item(QStringLiteral("mnuSectionAnalysis")) ||
        (checked("mnuSectionAnalysis") && m_selectSection->isEmpty()))
        prepareSelectSection();
    // Emptied before the refresh, so averages worked out under the former options are not carried
    // into the new ones.
    m_matrix.emptyAverageTimes();
    refreshNow();
    m_main.neighbours().configurationEditor->tabF3Show();
}

// Gives the lap number behind a cell, or a value below 1 when the cell does not tell;
// mnuInvalidateLapClick then asks for it. Sorted rows are not in lap order, so the matrix has to
// say which lap stands there. Rows that are neither sorted nor "Vs. Laps" give 0.
int TF3::clickedLap(int column, int row) const
{
    const LapTimesLayout &layout = m_matrix.layout();
    if (layout.options.sortByLapTimes)
        return m_matrix.sortedLap(column - 1, row - layout.firstLapRow());
    if (!layout.options.vsLaps)
        return 0;
    bool ok = false;
    // In "Vs. Laps" rows the label column carries the lap number: "12" gives 12, while a label
    // that is not a number gives -1.
    const int lap = gridView()->grid().cell(0, row).trimmed().toInt(&ok);
    return ok ? lap : -1;
}

// Takes car and lap from the pressed cell, asks for whichever the cell does not give, and
// invalidates the lap after a confirmation.
void TF3::mnuInvalidateLapClick()
{
    const int carRow = m_matrix.layout().carRow();
    // Only cells below the car row and right of the label column can stand for a lap.
    if (ClickedRow <= carRow || ClickedCol < 1)
        return;
    Dialogs &dialogs = Dialogs::current();
    QString number = grid().cell(ClickedCol, carRow).trimmed();
    int index = FindCompetitor(number);
    // A column without a known car number leads to a prompt with the cell's text filled in; the
    // answer is looked up once, and a second miss ends the command below.
    if (index < 0) {
        number =
            dialogs.inputBox(InvalidateLapTitle, QStringLiteral("Enter Car Number of Competitor"), number)
                .trimmed();
        index = FindCompetitor(number);
    }
    int lap = clickedLap(ClickedCol, ClickedRow);
    if (index >= 0 && lap < 1) {
        bool ok = false;
        const int typed = dialogs
                              .inputBox(InvalidateLapTitle,
                                        QStringLiteral("Enter Lap to Invalidate for Car #") + number, {})
                              .trimmed()
                              .toInt(&ok);
        if (ok)
            lap = typed;
    }
    if (index < 0 || lap < 1)
        return;
    const int ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    // LapList is indexed by the lap number itself, so the highest lap that can be invalidated is
    // its size minus one.
    if (lap < LiveCompetitors[index].LapList.size()) {
        // The lap time is in ticks: 754321 at 10 ticks per ms is shown as 75.4321 seconds, rounded
        // to the session's decimals.
        const qint64 time = LiveCompetitors[index].LapList[lap].LapTime;
        const QString question =
            QStringLiteral("Invalidate Lap #") + QString::number(lap) + QStringLiteral(" for Car #") +
            number + QStringLiteral("?\r\n") +
            SecondsToTimeText(double(time) / 1000.0 / ticksPerMs, true, LiveSessionInfo.Decimals);
        const bool yes =
            dialogs.message(InvalidateLapTitle, question, Dialogs::Icon::Question,
                            Dialogs::Button::Yes | Dialogs::Button::Abort) == Dialogs::Button::Yes;
        // The feed runs while the question is open: a new session may have taken the car or the lap away.
        index = yes ? FindCompetitor(number) : -1;
        // An answer other than Yes arrives here as index -1, just like a car that is gone. The lap
        // is checked against the list again because the list may have become shorter.
        if (index >= 0 && lap < LiveCompetitors[index].LapList.size()) {
            const FastLapService::Outcome outcome =
                FastLapService(ticksPerMs)
                    .invalidateLap(LiveCompetitors[index], lap, LiveSessionInfo.RunType);
            dialogs.showMessage(outcome.message);
        }
    }
    refreshCleared();
}

void TF3::mnuExcludeSlowLapsClick()
{
    const int ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    const int decimals = LiveSessionInfo.Decimals;
    QAction *excludeSlowLaps = item(QStringLiteral("mnuExcludeSlowLaps"));
    if (excludeSlowLaps->isChecked()) {
        const QString answer =
            Dialogs::current().inputBox(QStringLiteral("Exclude Slow Laps - set maximum laptime to include"),
                                        QStringLiteral("Enter maximum laptime to include"),
                                        SlowLapLimitText(MaxLapTime, ticksPerMs, decimals));
        // An answer that cannot be read leaves the former limit in force, and the item stays
        // checked with it.
        if (const std::optional<qint32> limit = ReadSlowLapLimit(answer, ticksPerMs))
            MaxLapTime = *limit;
    }
    // Set on switching off as well, so the caption always goes with the present MaxLapTime.
    excludeSlowLaps->setText(SlowLapsCaption(MaxLapTime, ticksPerMs, decimals));
    refreshCleared();
}

void TF3::mnuExcludeShortStintClick()
{
    QAction *excludeShortStint = item(QStringLiteral("mnuExcludeShortStint"));
    if (excludeShortStint->isChecked()) {
        const QString answer = Dialogs::current().inputBox(
            QStringLiteral("Exclude Short Stint - set minimum Stint length"),
            QStringLiteral("Enter minimum stint laps to include"), QString::number(MinStintLaps));
        // Without a readable count, both the minimum and the caption stay as they were, and the
        // exclusion remains on with the former minimum.
        if (const std::optional<int> laps = ReadLapCount(answer)) {
            MinStintLaps = *laps;
            excludeShortStint->setText(ShortStintCaption(MinStintLaps));
        }
    }
    refreshCleared();
}

void TF3::mnuLapsToAverageClick()
{
    const LapsToAverageSetting current{TopLapsToAverage, LapsToAverageFraction};
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set Laps To Average"),
        QStringLiteral("Number of Laps To Average or % laps to aveage (include %)"),
        LapsToAverageText(current));
    // The present setting goes into the reading as well as into the prompt, so the answer is read
    // against what was set before.
    const LapsToAverageSetting read = ReadLapsToAverage(answer, current);
    setLapsToAverage(read.top, read.fraction);
}

// The refresh writes the count it settles on back into TopLapsToAverage, so the number given here
// need not be the one that stays.
void TF3::setLapsToAverage(int top, double fraction)
{
    TopLapsToAverage = top;
    LapsToAverageFraction = fraction;
    refreshNow();
}

void TF3::SetHighlightColor()
{
    // Cancelling keeps the colour. The cells are painted from m_paint, which takes the new colour
    // over at the next refresh.
    if (const std::optional<qint32> colour =
            Dialogs::current().chooseColor(QStringLiteral("Set Highlight Color"), qint32(TowLapColor)))
        TowLapColor = TColor(*colour);
}

void TF3::OpenTimeCard()
{
    // Column 0 holds labels, not a car. For the other columns the pressed row does not matter, as
    // the number is read from the car row.
    if (ClickedCol < 1)
        return;
    // A card that cannot open leaves the lap times as they are.
    try {
        ShowTimeCard(m_main, grid().cell(ClickedCol, m_matrix.layout().carRow()));
    } catch (const std::exception &) {
    }
}

// Finds the car and lap behind a cell for its tooltip. With averages shown, rows 0 to 2 belong to
// the car named in row 1 and rows 3 and 4 to the car named in row 3; the rest go by the column's
// car row.
QString TF3::hintAt(int column, int row) const
{
    if (column < 1)
        return {};
    const GridModel &shown = gridView()->grid();
    const LapTimesLayout &layout = m_matrix.layout();
    const LapTimesOptions &options = layout.options;
    const int firstLapRow = layout.firstLapRow();
    QString number;
    int lap = 0;
    if (options.showAverages && row < 3)
        number = CutAtParenthesis(shown.cell(column, 1));
    else if (options.showAverages && row < 5)
        number = CutAtParenthesis(shown.cell(column, 3));
    else
        number = CutAtParenthesis(shown.cell(column, layout.carRow()));
    // The index is checked against the displayed list too, because that list can be shorter than
    // the one the number was found in.
    const int index = FindCompetitor(number);
    if (index < 0 || index >= DisplayCompetitors->size())
        return {};
    const TCompetitorInfo &car = (*DisplayCompetitors)[index];
    // Rows 3 and 4 stand for the car's fastest lap. With the first lap row at 6, row 9 is lap 4 in
    // "Vs. Laps" rows; in elapsed-time rows with one blank cell among rows 6 to 9 it is lap 3.
    // Rows above the laps leave the lap at 0.
    if (options.showAverages && row >= 3 && row < 5)
        lap = car.FastLap;
    else if (row >= firstLapRow && options.sortByLapTimes)
        lap = m_matrix.sortedLap(column - 1, row - firstLapRow);
    else if (row >= firstLapRow && !options.vsLaps) {
        // Elapsed-time rows: the car's laps are its filled cells down to this row.
        for (int r = firstLapRow; r <= row; ++r)
            lap += shown.cell(column, r).trimmed().isEmpty() ? 0 : 1;
    } else if (row >= firstLapRow)
        lap = row - firstLapRow + 1;
    return LapTimesHint(car, lap);
}

bool TF3::eventFilter(QObject *watched, QEvent *event)
{
    // Answers the tooltip event itself and reports it as handled, so the view's general tooltip
    // does not replace the cell's hint. A cell without a hint hides the one still showing from the
    // cell before.
    if (event->type() == QEvent::ToolTip && watched == gridView()->viewport()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const GridClick cell = gridView()->cellAt(help->pos());
        const QString hint = hintAt(cell.column, cell.row);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, gridView()->viewport());
        return true;
    }
    return LapWindow::eventFilter(watched, event);
}

// The common last step of the commands that invalidate a lap or change which laps are excluded.
void TF3::refreshCleared()
{
    refreshFromItem();
}
