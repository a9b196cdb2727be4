/*
 * Shows cars as rows of a grid whose columns are known by title, and drives the gauge windows from
 * the same timer. A tick runs updateTelemetry, which picks the cars, copies the paint settings and
 * writes the rows through UpdateTelemetryRow, and then ServeTelemDisplays. Row r belongs to entry
 * r - 1 of both m_rowCars, used to find the clicked car, and m_rowLooks, used by cellLook when
 * painting, so both lists must be rebuilt together with the rows. updateTelemetryTitles has to
 * build the columns before rows are filled.
 */
#include "windows/telemetry/TfrmTelemetryTable.h"

#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "input/InputSettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/GridPaintFromSettings.h"
#include "mainwindow/TelemDisplayControl.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/CellGauges.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/CompetitorOrder.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"
#include "windows/telemetry/TelemetryCellPainter.h"
#include "windows/telemetry/TelemetryCellText.h"
#include "windows/telemetry/TelemetryOptions.h"
#include "windows/telemetry/TelemetryTitles.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>

namespace {

using ListKind = WindowRegistration::ListKind;

const QString TelemetrySection = QStringLiteral("Telemetry");
// The grid starts with this many columns, so a saved list is taken at the first build.
constexpr int InitialColumns = 5;
constexpr quint32 RefreshInterval = 500;

AnalysisTraits tableTraits()
{
    AnalysisTraits traits;
    // The table's own timer refreshes it; the display pass's notices do not.
    traits.refreshOn = {};
    traits.restoreVisible = AnalysisTraits::RestoreVisible::Always;
    return traits;
}

} // namespace

TfrmTelemetryTable::TfrmTelemetryTable(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmTelemetryTable"), QStringLiteral("Telemetry"), tableTraits())
    , m_main(main)
    , m_grid(InitialColumns, 2)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    resize(637, 344);

    m_grid.setFixedRows(1);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    sgdTelemetry = new StringGridView(m_grid, content);
    sgdTelemetry->setObjectName(QStringLiteral("sgdTelemetry"));
    sgdTelemetry->setFont(font);
    sgdTelemetry->setGridLines(true);
    sgdTelemetry->setStyler(
        [this](const GridModel &, int column, int row) { return cellLook(column, row).style; });
    sgdTelemetry->setCellPainter(
        [this](QPainter &painter, const QRect &rect, const QFont &cellFont, int column, int row) {
            PaintTelemetryCell(painter, rect, cellFont, cellLook(column, row), m_grid.picture(column, row));
        });
    layout->addWidget(sgdTelemetry);
    setWidget(content);

    // The double-click handler reads ActiveCol and ActiveRow rather than a cell from its signal,
    // so the press has to record them first.
    connect(sgdTelemetry, &StringGridView::cellPressed, this, [this](const GridClick &click) {
        sgdTelemetrySelectCell(click.column, click.row);
        updateTelemetry();
    });
    connect(sgdTelemetry, &QAbstractItemView::doubleClicked, this, [this] { sgdTelemetryDblClick(); });

    popup()->setObjectName(QStringLiteral("ppmTelemetry"));
    addCommand(QStringLiteral("mnuSetTelemetryFont"), QStringLiteral("Font"), {},
               [this] { mnuSetTelemetryFontClick(); });
    auto *sortOrder = new QMenu(QStringLiteral("Sort Order"), popup());
    sortOrder->setObjectName(QStringLiteral("SortOrder1"));
    popup()->addMenu(sortOrder);
    auto *sortGroup = new QActionGroup(this);
    const struct
    {
        const char *name;
        const char *caption;
        QKeyCombination shortcut;
    } sortItems[] = {
        {"mnuTelemetryByCarNumber", "By Car Number", Qt::ALT | Qt::Key_N},
        {"mnuTelemetryByRank", "By Rank", Qt::ALT | Qt::Key_R},
        {"mnuTelemetryByTrackPosition", "By Track Position", Qt::ALT | Qt::Key_T},
    };
    for (const auto &sort : sortItems) {
        QAction *action = addCheckItem(QString::fromLatin1(sort.name), QString::fromLatin1(sort.caption),
                                       sortGroup->actions().isEmpty());
        action->setShortcut(QKeySequence(sort.shortcut));
        // addCheckItem adds the action to the popup itself; taking it out leaves it in the submenu
        // alone. removeAction does not delete it.
        popup()->removeAction(action);
        sortOrder->addAction(action);
        sortGroup->addAction(action);
    }
    // The live list walked by car number is the one UpdateClassRank keeps sorted.
    connect(sortGroup->actions().constFirst(), &QAction::triggered, this, [] { UpdateClassRank(); });
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {},
               [this] { ResetColumns(); });
    addCheckItem(QStringLiteral("mnuOnTrackOnly"), QStringLiteral("On Track Only"), false)
        ->setToolTip(QStringLiteral("Display Only Cars On Track"));
    popup()->addSeparator();
    addCheckItem(QStringLiteral("mnuShowTireData"), QStringLiteral("Show Tire Data"), false, [this](bool) {
        ResetColumns();
    })->setVisible(false);
    // The tyre items stay hidden; their checks and limits are still restored and read.
    addCommand(QStringLiteral("mnuMinimumTirePressure"), QStringLiteral("Minimum Tire Pressure"), {}, [this] {
        setMinimumTirePressure();
    })->setVisible(false);
    addCommand(QStringLiteral("mnuMaximumTirePressure"), QStringLiteral("Maximum Tire Pressure"), {}, [this] {
        mnuMaximumTirePressureClick();
    })->setVisible(false);
    addCheckItem(QStringLiteral("mnuPressureinpsi"), QStringLiteral("Pressure in psi"), false)
        ->setVisible(false);
    addCommand(QStringLiteral("mnuRefreshRate"), QStringLiteral("Refresh Rate"), {},
               [this] { setRefreshRate(); });
    addCommand(QStringLiteral("mnuAuditTelementryLogs"), QStringLiteral("Audit Logs"), {},
               [this] { mnuAuditTelementryLogsClick(); });
    addCommand(QStringLiteral("mnuResetTelemetry"), QStringLiteral("Reset Telemetry"), {},
               [this] { mnuResetTelemetryClick(); });

    tmrUpdateTelemetry.setParent(this);
    tmrUpdateTelemetry.setInterval(RefreshInterval);
    tmrUpdateTelemetry.OnTimer = [this] { tmrUpdateTelemetryTimer(); };
    // The timer also follows Telemetry > "Enabled" later on: a table docked as a tab is shown once, at start.
    if (QAction *enabled = main.findChild<QAction *>(QStringLiteral("mnuTelemetryEnabled")))
        connect(enabled, &QAction::toggled, this, [this](bool on) { tmrUpdateTelemetry.setEnabled(on); });
}

TfrmTelemetryTable::~TfrmTelemetryTable()
{
    // The grid view reads the grid model, a member: it goes first, not when the dock widget is torn down.
    delete widget();
}

bool TfrmTelemetryTable::checked(const char *name) const
{
    // The sort items sit in a submenu, beyond item()'s reach.
    const QAction *action = popup()->findChild<QAction *>(QString::fromLatin1(name));
    return action && action->isChecked();
}

// Without a checked item the result is empty: the table then falls back on car number, while
// ServeTelemDisplays receives the empty value and leaves its meaning to AutoSwitchCarNumber.
std::optional<TelemetryOrder> TfrmTelemetryTable::order() const
{
    if (checked("mnuTelemetryByCarNumber"))
        return TelemetryOrder::CarNumber;
    if (checked("mnuTelemetryByTrackPosition"))
        return TelemetryOrder::TrackPosition;
    if (checked("mnuTelemetryByRank"))
        return TelemetryOrder::Rank;
    return std::nullopt;
}

// The order matters: the choice of titles looks at the present column count, so it comes before
// setColumnCount; then come the titles, the computed widths, and last any saved widths that
// replace them. fieldtitles may be emptied on the way.
void TfrmTelemetryTable::updateTelemetryTitles()
{
    m_grid.setDefaultRowHeight(QFontMetrics(sgdTelemetry->font()).height());
    const TelemetryColumnChoice choice = ChooseTelemetryColumns(m_grid.columnCount(), fieldtitles);
    GridUpdate update(m_grid);
    m_grid.setColumnCount(int(choice.titles.size()));
    m_grid.setTitles(choice.titles);
    const FontTextMetrics metrics(sgdTelemetry->font());
    const bool showTireData = checked("mnuShowTireData");
    for (int column = 0; column < m_grid.columnCount(); ++column)
        m_grid.setColumnWidth(column, TelemetryColumnWidth(m_grid.title(column), metrics, showTireData));
    // A saved list keeps the widths saved with it; a column without a saved width (a fresh installation's
    // list has none) fits its values as in the built-in list.
    if (!choice.saved || SettingsFileBase.isEmpty())
        return;
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    // The fallback is the width the loop above has just set, so that loop must run even when the
    // list is a saved one.
    for (int column = 0; column < m_grid.columnCount(); ++column)
        m_grid.setColumnWidth(column, settings.readInteger(TelemetrySection,
                                                           QStringLiteral("ColWidth_%1").arg(column),
                                                           m_grid.columnWidth(column)));
}

// The single column is only a signal to updateTelemetryTitles, which replaces it at once by the
// full list. The final call fills the new columns of a shown table without waiting for the next
// tick.
void TfrmTelemetryTable::ResetColumns()
{
    m_grid.setColumnCount(1);
    updateTelemetryTitles();
    updateTelemetry();
}

void TfrmTelemetryTable::mnuSetTelemetryFontClick()
{
    if (const std::optional<QFont> font = ChooseFont(QStringLiteral("Font"), sgdTelemetry->font())) {
        sgdTelemetry->setFont(*font);
        setFont(*font);
    }
    // Cancelled or not, the columns are built again: the row height follows the font.
    updateTelemetryTitles();
}

// Edits the limits in place, in the wheel order the settings use too: entry 2 is the rear left
// wheel and is saved as TPMin_2 or TPMax_2.
void TfrmTelemetryTable::askTirePressures(std::array<double, 4> &limits, const QString &title,
                                          const QString &kind)
{
    static const char *const wheels[] = {"Front Left", "Front Right", "Rear Left", "Rear Right"};
    for (int i = 0; i < 4; ++i) {
        const QString answer = Dialogs::current().inputBox(
            title, QStringLiteral("Enter %1 tire pressure for %2.").arg(kind, QString::fromLatin1(wheels[i])),
            ShortestDecimalText(limits[i]));
        // A text that is no number keeps this limit; the next box follows either way.
        if (const std::optional<double> limit = ReadDecimal(answer))
            limits[i] = *limit;
    }
}

void TfrmTelemetryTable::setMinimumTirePressure()
{
    askTirePressures(TPMin, QStringLiteral("Minimum Tire Pressure"), QStringLiteral("minimum"));
}

void TfrmTelemetryTable::mnuMaximumTirePressureClick()
{
    askTirePressures(TPMax, QStringLiteral("Maximum Tire Pressure"), QStringLiteral("maximum"));
}

// Shows the interval as a rate, so 500 ms appears as 2, and turns the answer back into
// milliseconds. An answer that gives no interval leaves the timer as it was; an accepted one also
// switches it on, even if it was stopped.
void TfrmTelemetryTable::setRefreshRate()
{
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Telemetry Refresh Rate"), QStringLiteral("Enter Refresh Rate in Hz."),
        ShortestDecimalText(1000.0 / tmrUpdateTelemetry.interval()));
    const std::optional<int> interval = RefreshIntervalForRate(answer);
    if (!interval)
        return;
    tmrUpdateTelemetry.setInterval(quint32(*interval));
    tmrUpdateTelemetry.setEnabled(true);
}

void TfrmTelemetryTable::mnuAuditTelementryLogsClick()
{
    // One message per car. The timer and the feed go on while a box is open, so the list is measured again
    // before each car.
    for (int index = 0; index < LiveCompetitors.size(); ++index)
        if (LiveCompetitors.isValidIndex(index))
            Dialogs::current().showMessage(TelemetryAuditText(LiveCompetitors[index]));
}

void TfrmTelemetryTable::mnuResetTelemetryClick()
{
    for (TCompetitorInfo &car : LiveCompetitors)
        ResetCurrentTelemetry(car.Telemetry);
}

// Writes the car rows anew at every refresh, so cars may come, go or change order between ticks.
// While the table is not shown, the rows and their lists stay as they were.
void TfrmTelemetryTable::updateTelemetry()
{
    if (!isShownToUser())
        return;
    if (m_grid.cell(0, 0).isEmpty())
        updateTelemetryTitles();
    m_rowCars = TelemetryRows(order().value_or(TelemetryOrder::CarNumber), checked("mnuOnTrackOnly"));
    // The settings are copied once per refresh, so cells painted between ticks follow the same
    // values; a changed setting shows at the next refresh.
    m_paint.settings = CurrentGridPaint(*sgdTelemetry);
    m_paint.settings.alternateTireColor = AlternateTireColor;
    m_paint.followedCars = FollowedCars;
    m_paint.tpMin = TPMin;
    m_paint.tpMax = TPMax;
    // UpdateTelemetryRow appends one entry per row; entries left from the last pass would be found
    // first and give the rows their old looks.
    m_rowLooks.clear();
    {
        GridUpdate update(m_grid);
        // One title row, the cars and one blank row: 20 cars give 22 rows, with cars in 1 to 20
        // and row 21 empty.
        m_grid.setRowCount(int(m_rowCars.size()) + 2);
        for (int row = 1; row <= m_rowCars.size(); ++row)
            UpdateTelemetryRow(row, m_rowCars[row - 1]);
        m_grid.clearRow(m_grid.rowCount() - 1);
    }
    // A car's status or the settings may change a cell's look while its text stays.
    sgdTelemetry->viewport()->update();
}

// Runs while the view paints, so it reads the grid and the lists of the last refresh, never the
// live cars. The blank last row has no entry: with 20 cars, row 21 asks for entry 20 of 0 to 19
// and value() returns a default RowCar.
TelemetryCell TfrmTelemetryTable::cellLook(int column, int row) const
{
    const QString title = m_grid.title(column);
    if (row == 0)
        return TelemetryCellStyle(title, 0, title, {}, {}, m_paint);
    const RowCar car = m_rowLooks.value(row - 1);
    return TelemetryCellStyle(title, row, m_grid.cell(column, row), car.number, car.status, m_paint);
}

// Fills one row from the car at this index. Rows must be written in order from 1, since the look
// appended here has to land at entry row - 1.
void TfrmTelemetryTable::UpdateTelemetryRow(int row, int index)
{
    // While a replay is viewed the row shows the car as it stood then, where the replay knows the car.
    const bool replay = ReplayState.Active && ReplayState.Competitors.isValidIndex(index);
    const TCompetitorInfo &car = replay ? ReplayState.Competitors[index] : LiveCompetitors[index];
    const TelemetryTextOptions options{bool(LiveSessionInfo.Metric), checked("mnuPressureinpsi"), nullptr};
    const bool shownSource = IsShownTelemetrySource(car.Telemetry.Source);
    m_rowLooks.append({car.Number, car.Status});
    for (int column = 0; column < m_grid.columnCount(); ++column) {
        const QString title = m_grid.title(column);
        // Each cell has its own try: a failure is logged and named in the caption, and the
        // remaining columns are still filled.
        try {
            const QSize cell(m_grid.columnWidth(column), m_grid.rowHeight(row));
            // The gauge pictures are drawn to the cell's size, and only for a shown telemetry
            // source; otherwise these columns go through TelemetryCellText like the rest.
            if (shownSource && title == u"HybridG")
                m_grid.setPicture(column, row, DrawHybridGaugeCell(car, cell, false));
            else if (shownSource && title == u"FireBottle")
                m_grid.setPicture(column, row, DrawFireBottleCell(car, cell, false, sgdTelemetry->font()));
            else
                // A cell without a value is emptied: the row may have shown another car at the last tick.
                m_grid.setCell(column, row, TelemetryCellText(title, car, options).value_or(QString()));
        } catch (const std::exception &error) {
            setWindowTitle(QStringLiteral("Error Updating Telemetry, Col:%1 Row:%2").arg(column).arg(row));
            LogFile().writeError(key() + QStringLiteral(".UpdateTelemetryRow"),
                                 QString::fromLocal8Bit(error.what()));
        }
    }
}

// A tick that arrives while an earlier one is still being worked on is dropped, so m_rowCars and
// m_rowLooks are not rebuilt halfway through a pass.
void TfrmTelemetryTable::tmrUpdateTelemetryTimer()
{
    if (telemupdating)
        return;
    telemupdating = true;
    try {
        updateTelemetry();
    } catch (const std::exception &error) {
        setWindowTitle(QStringLiteral("Error updating Telemetry"));
        LogFile().writeError(key() + QStringLiteral(".tmrUpdateTelemetryTimer"),
                             QString::fromLocal8Bit(error.what()));
    }
    // Outside the try block, so the gauge windows are served even when the table is hidden or its
    // update has failed.
    ServeTelemDisplays(m_main.windowList(ListKind::TelemDisplays), order());
    telemupdating = false;
}

void TfrmTelemetryTable::sgdTelemetrySelectCell(int column, int row)
{
    ActiveCol = column;
    ActiveRow = row;
}

// Turns the clicked row into an index of LiveCompetitors, or -1 for the title row and the blank
// last row. Row 3 reads entry 2 of m_rowCars; the index is checked again because the live list may
// have shrunk since that refresh.
int TfrmTelemetryTable::ActiveRowCompetitor() const
{
    if (ActiveRow < 1 || ActiveRow > m_rowCars.size())
        return -1;
    const int index = m_rowCars[ActiveRow - 1];
    return LiveCompetitors.isValidIndex(index) ? index : -1;
}

void TfrmTelemetryTable::sgdTelemetryDblClick()
{
    if (ActiveCol < 0)
        return;
    const QString title = m_grid.title(ActiveCol);
    // This case comes before the row check because it concerns all live cars and needs no car in
    // the clicked row. Count and start time are cleared together so that counting starts afresh.
    if (title == u"Freq.") {
        for (TCompetitorInfo &car : LiveCompetitors) {
            car.Telemetry.SampleCount = 0;
            car.Telemetry.FirstSampleAt = 0;
        }
        return;
    }
    const int index = ActiveRowCompetitor();
    if (index < 0)
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    if (title == u"Lat" || title == u"Long") {
        const bool latitude = title == u"Lat";
        // The shortest text that reads back as the same double, with a decimal point in any
        // locale, since QString::number uses the C locale.
        const QString text =
            QString::number(latitude ? car.Telemetry.GPSLatitude : car.Telemetry.GPSLongitude, 'g',
                            QLocale::FloatingPointShortest);
        QGuiApplication::clipboard()->setText(text);
        Dialogs::current().showMessage(
            (latitude ? QStringLiteral("Copied Latitude: ") : QStringLiteral("Copied Longitude: ")) + text +
            QStringLiteral(" to the clipboard."));
    } else if (title == u"Car") {
        setWindowTitle(QStringLiteral("Change Car Color"));
        const std::optional<qint32> carColor = Dialogs::current().chooseColor(windowTitle(), car.CarColor);
        // Cancelling the first dialog ends the command with both colours unchanged; cancelling the
        // second keeps the old outline but still saves the new car colour.
        if (!carColor)
            return;
        car.CarColor = *carColor;
        setWindowTitle(QStringLiteral("Change Outline Color"));
        if (const std::optional<qint32> penColor =
                Dialogs::current().chooseColor(windowTitle(), car.PenColor))
            car.PenColor = *penColor;
        SaveCarColors(car);
    }
}

// Without a saved Docked key there is no earlier place to return to, so the window starts in the
// main dock site, if it has a dock manager.
void TfrmTelemetryTable::LoadSettings(const IniFile &settings, const QString &section)
{
    AnalysisWindow::LoadSettings(settings, section);
    if (!settings.valueExists(section, QStringLiteral("Docked")) && manager()) {
        manager()->placeFrame(*this, DockSite::Main);
        // Beside the live sections, which stay the page shown.
        manager()->showMainPages();
    }
}

// Only stores the values; the columns are built from fieldtitles later, by updateTelemetryTitles.
// The section passed in is ignored for the fixed Telemetry one, and a limit missing from the file
// becomes 1 as minimum and 4 as maximum.
void TfrmTelemetryTable::loadOwnSettings(const IniFile &settings, const QString &)
{
    fieldtitles = settings.readString(TelemetrySection, QStringLiteral("Titles"), DefaultTelemetryTitles());
    for (int i = 0; i < 4; ++i) {
        TPMin[i] = settings.readFloat(TelemetrySection, QStringLiteral("TPMin_%1").arg(i), 1);
        TPMax[i] = settings.readFloat(TelemetrySection, QStringLiteral("TPMax_%1").arg(i), 4);
    }
    item(QStringLiteral("mnuMinimumTirePressure"))
        ->setText(TirePressureLimitsCaption(QStringLiteral("Minimum Tire Pressure"), TPMin));
    item(QStringLiteral("mnuMaximumTirePressure"))
        ->setText(TirePressureLimitsCaption(QStringLiteral("Maximum Tire Pressure"), TPMax));
}

void TfrmTelemetryTable::saveOwnSettings(IniFile &settings, const QString &) const
{
    // [Telemetry] is shared with the main window: only the table's keys are written.
    settings.writeString(TelemetrySection, QStringLiteral("Titles"), m_grid.titles().join(u','));
    for (int i = 0; i < 4; ++i) {
        settings.writeFloat(TelemetrySection, QStringLiteral("TPMin_%1").arg(i), TPMin[i]);
        settings.writeFloat(TelemetrySection, QStringLiteral("TPMax_%1").arg(i), TPMax[i]);
    }
    // Widths are keyed by position, not by title: ColWidth_3 belongs to the fourth entry of
    // Titles, so both must be written from the same grid state.
    for (int column = 0; column < m_grid.columnCount(); ++column)
        settings.writeInteger(TelemetrySection, QStringLiteral("ColWidth_%1").arg(column),
                              m_grid.columnWidth(column));
}

void TfrmTelemetryTable::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    tmrUpdateTelemetry.setEnabled(m_main.isChecked(QStringLiteral("mnuTelemetryEnabled")));
}

// Refreshes the gauge windows. Those with a fixed car just redraw; autoswitch ones are given cars
// in list order, with AutoSwitchCarNumber receiving the window's place k and the number given
// before it, empty for the first.
void ServeTelemDisplays(const QList<QPointer<QWidget>> &windows, std::optional<TelemetryOrder> order)
{
    int k = 0;
    QString previous;
    for (const QPointer<QWidget> &window : windows) {
        TelemDisplayControl *gauge = window ? TelemDisplayOf(window) : nullptr;
        if (!gauge)
            continue;
        if (!gauge->AutoSwitch()) {
            gauge->UpdateDisplay();
            continue;
        }
        // k advances before the visibility check, so a hidden window still takes its turn: with
        // the second of three hidden, the third still gets k = 2.
        previous = AutoSwitchCarNumber(k++, order, previous);
        if (!window->isVisible())
            continue;
        if (gauge->RegNr() != previous) {
            gauge->setRegNr(previous);
            gauge->SetCarNo(false);
        } else {
            gauge->UpdateDisplay();
        }
    }
}
