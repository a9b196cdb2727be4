/*
 * Builds the Pit Stops page and moves fuel figures between its boxes, the economy grid, the live
 * session globals and the fuel economy file. Showing the page loads the boxes and m_table, fills
 * the grid from the table and then validates, which may save. For validation and Calc, boxes() and
 * session() take a snapshot, a free function returns an outcome, and applyOutcome writes that back
 * to widgets and globals. Saving reads the boxes and the grid, updates the file and the session,
 * and rebuilds the table and the grid. The globals hold miles and gallons; metric units exist in
 * the texts alone.
 */
#include "setup/editor/PitStopsTab.h"

#include "common/BoundedFileRead.h"
#include "common/DataFolder.h"
#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/CarColors.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/editor/FuelEconomyCsv.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/widgets/CellPainter.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

const QString CsvFilter = QStringLiteral("CSV Files|*.csv;*.txt|All Files|*.*");

QLabel *colouredLabel(const QString &text, TColor color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
    return label;
}

} // namespace

// The group box has to exist before the first addEdit or label call, because both make their
// widgets its children. The boxes in turn have to exist before the layouts and the signal
// connections at the end, which use the member pointers.
PitStopsTab::PitStopsTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabPitStops"), QStringLiteral("Pit Stops"))
{
    auto *digits = new QLineEdit(this);
    digits->setObjectName(QStringLiteral("edtPitStopDigits"));
    digits->setMaximumWidth(60);
    auto *digitsRow = new QFormLayout;
    digitsRow->addRow(QStringLiteral("Pit Stop Digits"), digits);

    grpFuelEconomy = new QGroupBox(QStringLiteral("Fuel Economy"), this);
    grpFuelEconomy->setObjectName(QStringLiteral("grpFuelEconomy"));

    m_grid.setEditable(true);
    m_grid.setDefaultRowHeight(18);
    sgdFuelEconomy = new StringGridView(m_grid, grpFuelEconomy);
    sgdFuelEconomy->setObjectName(QStringLiteral("sgdFuelEconomy"));
    sgdFuelEconomy->setToolTip(QStringLiteral(
        "Edit individual Fuel Economy values. Double click on Car Number to set Custom Car Color ."));
    sgdFuelEconomy->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgdFuelEconomy->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    // The styler runs when cells are painted and looks up the cars at that moment, so a changed
    // car colour needs a repaint and no change to the grid.
    sgdFuelEconomy->setStyler(
        [this](const GridModel &grid, int column, int row) { return cellStyle(grid, column, row); });
    connect(sgdFuelEconomy, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        GridClick click;
        click.column = index.column();
        // The view does not count the title row but GridModel does, as its row 0: the first car is
        // view row 0 and grid row 1.
        click.row = index.row() + 1;
        setCarColor(click);
    });
    sgdFuelEconomy->installEventFilter(this);
    // With this policy Qt builds the context menu from the actions added to the widget, so no menu
    // code is needed.
    sgdFuelEconomy->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *importAction = new QAction(QStringLiteral("Import Fuel Economy (CSV)"), sgdFuelEconomy);
    importAction->setObjectName(QStringLiteral("mnuImportFuelEconomy"));
    auto *exportAction = new QAction(QStringLiteral("Export Fuel Economy (CSV)"), sgdFuelEconomy);
    exportAction->setObjectName(QStringLiteral("mnuExportFuelEconomy"));
    sgdFuelEconomy->addActions({importAction, exportAction});
    connect(importAction, &QAction::triggered, this, &PitStopsTab::ImportFuelEconomy);
    connect(exportAction, &QAction::triggered, this, &PitStopsTab::ExportFuelEconomy);

    btnReset = new QPushButton(QStringLiteral("Reset"), grpFuelEconomy);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setToolTip(QStringLiteral("Apply Fuel Economy to all cars in list, set as default."));
    btnSave = new QPushButton(QStringLiteral("Save"), grpFuelEconomy);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setToolTip(QStringLiteral("Apply and Save Fuel Economy changes."));
    connect(btnReset, &QPushButton::clicked, this, &PitStopsTab::ResetFuelEconomy);
    connect(btnSave, &QPushButton::clicked, this, &PitStopsTab::SaveFuelEconomy);

    // The default economy in its three forms, the tank, the track and the race.
    edtFuelEconomy_G = addEdit("edtFuelEconomy_G", QStringLiteral("Green Lap Fuel Economy."));
    edtFuelEconomy_Y = addEdit("edtFuelEconomy_Y", QStringLiteral("Yellow Lap Fuel Economy"));
    edtPerLap_G = addEdit("edtPerLap_G", QStringLiteral("Amount of Fuel used per Green lap."));
    edtPerLap_Y = addEdit("edtPerLap_Y",
                          QStringLiteral("Amount of Fuel used per Yellow, pace, or partial yellow lap."));
    edtPerTank_G = addEdit("edtPerTank_G", QStringLiteral("Number of Green laps possible per tank of fuel."));
    edtPerTank_Y =
        addEdit("edtPerTank_Y", QStringLiteral("Number of Yellow laps possible per tank of fuel."));
    edtCapacity =
        addEdit("edtCapacity", QStringLiteral("Car fuel tank capacity. Used to determine laps per tank "
                                              "and pit windows."));
    edtFuelEconomyTrackLength =
        addEdit("edtFuelEconomyTrackLength",
                QStringLiteral("Track Length. Will be updated via data feed where available."));
    edtTotalLaps = addEdit("edtTotalLaps", QStringLiteral("Distance of race in Laps"));
    edtPaceLaps = addEdit("edtPaceLaps", QStringLiteral("Number of Pace laps. Used to calculate fuel used."));
    edtRaceDuration = addEdit("edtRaceDuration", QStringLiteral("Duration of race for timed races.  Used to "
                                                                "calculate pit windows before the race."));
    edtGreenLapTime =
        addEdit("edtGreenLapTime", QStringLiteral("Average Green laptime.  Used to calculate pit "
                                                  "windows before the race."));
    edtYellowLapTime =
        addEdit("edtYellowLapTime", QStringLiteral("Average Yellow laptime. Used to calculate pit "
                                                   "windows before the race."));
    edtYellowLaps = addEdit("edtYellowLaps", QStringLiteral("Number of yellow laps anticipated.  Used to "
                                                            "calculate pit windows before the race."));
    edtPitTime =
        addEdit("edtPitTime", QStringLiteral("Time lost for pit stop.  Used to calculate pit windows "
                                             "before the race."));
    // addEdit leaves "0.0" in a box; these five start in the format of a time or a count instead.
    // Of the five, tabPitStopsShow itself refills just the race duration.
    edtRaceDuration->setText(QStringLiteral("00:00:00"));
    edtGreenLapTime->setText(QStringLiteral("0:00.000"));
    edtYellowLapTime->setText(QStringLiteral("0:00.000"));
    edtYellowLaps->setText(QStringLiteral("00"));
    edtPitTime->setText(QStringLiteral("00.000"));

    const auto label = [this](const char *name, const QString &text) {
        auto *created = new QLabel(text, grpFuelEconomy);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    labGreenUnits = label("labGreenUnits", QStringLiteral("MPG"));
    labYellowUnits = label("labYellowUnits", QStringLiteral("MPG"));
    txtGallonsPerLap_G = label("txtGallonsPerLap_G", QStringLiteral("g/Lap"));
    txtGallonsPerLap_Y = label("txtGallonsPerLap_Y", QStringLiteral("g/Lap"));
    labCapacityUnits = label("labCapacityUnits", QStringLiteral("Gallons"));
    labDistanceUnits = label("labDistanceUnits", QStringLiteral("Miles"));
    labFuelFlowRateUnits = label("labFuelFlowRateUnits", QStringLiteral("gal/s"));
    txtStopsRequired = label("txtStopsRequired", QStringLiteral("0.0 Stops"));
    labETAGreen = label("labETAGreen", QStringLiteral("00:00:00"));
    labETAYellow = label("labETAYellow", QStringLiteral("00:00:00"));
    labTotalLapswYellow = label("labTotalLapswYellow", QStringLiteral("0 Laps"));
    btnCalc = new QPushButton(QStringLiteral("Calc"), grpFuelEconomy);
    btnCalc->setObjectName(QStringLiteral("btnCalc"));
    btnCalc->setToolTip(QStringLiteral(
        "Calculate Pit Windows based on entered values. Used before the race to calculate pit windows."));
    connect(btnCalc, &QPushButton::clicked, this, &PitStopsTab::calculatePitWindows);

    // Columns 0 to 4 are caption, green box, green unit, yellow box and yellow unit. The rows from
    // Race Laps down reuse columns 2 and 3 for their own labels and boxes.
    auto *boxes = new QGridLayout;
    boxes->addWidget(colouredLabel(QStringLiteral("Green"), clLime, grpFuelEconomy), 0, 1);
    boxes->addWidget(colouredLabel(QStringLiteral("Yellow"), clYellow, grpFuelEconomy), 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Economy"), grpFuelEconomy), 1, 0);
    boxes->addWidget(edtFuelEconomy_G, 1, 1);
    boxes->addWidget(labGreenUnits, 1, 2);
    boxes->addWidget(edtFuelEconomy_Y, 1, 3);
    boxes->addWidget(labYellowUnits, 1, 4);
    boxes->addWidget(new QLabel(QStringLiteral("Per Lap"), grpFuelEconomy), 2, 0);
    boxes->addWidget(edtPerLap_G, 2, 1);
    boxes->addWidget(txtGallonsPerLap_G, 2, 2);
    boxes->addWidget(edtPerLap_Y, 2, 3);
    boxes->addWidget(txtGallonsPerLap_Y, 2, 4);
    boxes->addWidget(new QLabel(QStringLiteral("Per Tank"), grpFuelEconomy), 3, 0);
    boxes->addWidget(edtPerTank_G, 3, 1);
    boxes->addWidget(new QLabel(QStringLiteral("laps/tank"), grpFuelEconomy), 3, 2);
    boxes->addWidget(edtPerTank_Y, 3, 3);
    boxes->addWidget(new QLabel(QStringLiteral("laps/tank"), grpFuelEconomy), 3, 4);
    boxes->addWidget(new QLabel(QStringLiteral("Capacity"), grpFuelEconomy), 4, 0);
    boxes->addWidget(edtCapacity, 4, 1);
    boxes->addWidget(labCapacityUnits, 4, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Track Length"), grpFuelEconomy), 5, 0);
    boxes->addWidget(edtFuelEconomyTrackLength, 5, 1);
    boxes->addWidget(labDistanceUnits, 5, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Race Laps"), grpFuelEconomy), 6, 0);
    boxes->addWidget(edtTotalLaps, 6, 1);
    boxes->addWidget(txtStopsRequired, 6, 2, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Pace Laps"), grpFuelEconomy), 7, 0);
    boxes->addWidget(edtPaceLaps, 7, 1);
    // The pre-race plan.
    boxes->addWidget(new QLabel(QStringLiteral("Duration"), grpFuelEconomy), 8, 0);
    boxes->addWidget(edtRaceDuration, 8, 1);
    boxes->addWidget(colouredLabel(QStringLiteral("Pit Time"), clRed, grpFuelEconomy), 8, 2);
    boxes->addWidget(edtPitTime, 8, 3);
    boxes->addWidget(colouredLabel(QStringLiteral("Laptime"), clLime, grpFuelEconomy), 9, 0);
    boxes->addWidget(edtGreenLapTime, 9, 1);
    boxes->addWidget(colouredLabel(QStringLiteral("Laptime"), clYellow, grpFuelEconomy), 9, 2);
    boxes->addWidget(edtYellowLapTime, 9, 3);
    boxes->addWidget(colouredLabel(QStringLiteral("Laps"), clYellow, grpFuelEconomy), 10, 2);
    boxes->addWidget(edtYellowLaps, 10, 3);
    boxes->addWidget(btnCalc, 10, 0);
    boxes->addWidget(labETAGreen, 11, 1);
    boxes->addWidget(labETAYellow, 11, 3);
    boxes->addWidget(labTotalLapswYellow, 12, 3, 1, 2);
    // Widgets occupy rows 0 to 12. The empty row 13 takes the spare height and keeps the boxes
    // together at the top, so a row added to the grid has to move this stretch down.
    boxes->setRowStretch(13, 1);

    auto *gridButtons = new QHBoxLayout;
    gridButtons->addWidget(btnReset);
    gridButtons->addWidget(btnSave);
    gridButtons->addStretch();
    auto *gridColumn = new QVBoxLayout;
    gridColumn->addWidget(sgdFuelEconomy);
    gridColumn->addLayout(gridButtons);
    auto *group = new QHBoxLayout(grpFuelEconomy);
    group->addLayout(gridColumn, 1);
    group->addLayout(boxes);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createOptions());
    layout->addLayout(digitsRow);
    layout->addWidget(grpFuelEconomy, 1);

    // Leaving a fuel box validates it; the three pre-race times are read only by Calc.
    for (QLineEdit *edit :
         {edtFuelEconomy_G, edtFuelEconomy_Y, edtPerLap_G, edtPerLap_Y, edtPerTank_G, edtPerTank_Y,
          edtCapacity, edtFuelEconomyTrackLength, edtTotalLaps, edtPaceLaps, edtYellowLaps})
        m_setup.onLeave(edit, [this, edit] { validateField(edit); });
    // A typed economy, per-lap or per-tank figure turns into the economy when its box is left.
    for (QLineEdit *edit :
         {edtFuelEconomy_G, edtFuelEconomy_Y, edtPerLap_G, edtPerLap_Y, edtPerTank_G, edtPerTank_Y})
        connect(edit, &QLineEdit::textEdited, this, [this] { m_changed = true; });
}

// The object name is more than a label: validateField passes it on to choose the rule for the box,
// and applyOutcome finds the box to focus by it. Renaming a box here therefore changes which rule
// it meets.
QLineEdit *PitStopsTab::addEdit(const char *name, const QString &hint)
{
    auto *edit = new QLineEdit(grpFuelEconomy);
    edit->setObjectName(QLatin1String(name));
    edit->setToolTip(hint);
    edit->setMaximumWidth(80);
    edit->setText(QStringLiteral("0.0"));
    return edit;
}

bool PitStopsTab::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid stays there: it would otherwise reach the page and press Calc.
    if (watched == sgdFuelEconomy && event->type() == QEvent::KeyPress) {
        // Return is the key of the main block and Enter that of the number pad; Qt reports them as
        // different keys, so both are tested.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    // Consuming the double click also keeps the edit from selecting the word under the mouse.
    if (watched == edtAverageLapTime && event->type() == QEvent::MouseButtonDblClick) {
        edtAverageLapTimeDblClick();
        return true;
    }
    return SetupPage::eventFilter(watched, event);
}

QAbstractButton *PitStopsTab::defaultButton() const
{
    return btnCalc;
}

void PitStopsTab::pageShown()
{
    tabPitStopsShow();
}

// Reloads the page from the fuel economy file and the live session, both when the page is shown
// and after an import. Texts typed into the reloaded boxes and grid cells that were not saved are
// replaced. The unit system is read once at the top, so boxes, table and unit labels agree with
// each other.
void PitStopsTab::tabPitStopsShow()
{
    const bool metric = LiveSessionInfo.Metric;
    {
        // The block ends the life of this IniFile before validateAllFields runs, because a save
        // started there opens the same file through an IniFile of its own.
        const IniFile file(FuelEconomyFileName(), IniFile::Mode::InMemory);
        const FuelEconomyFigures defaults = ReadFuelEconomyDefaults(file);
        if (metric) {
            // Litres per 100 km is the inverse of miles per gallon, so a stored economy of 0 has
            // no metric figure. The floor of 1 MPG keeps the result finite, at about 235 L/100Km;
            // the MPG branch below shows the stored number as it is.
            edtFuelEconomy_G->setText(FuelEconomyCellText(std::max(defaults.green, 1.0), true));
            edtFuelEconomy_Y->setText(FuelEconomyCellText(std::max(defaults.yellow, 1.0), true));
            edtFuelEconomyTrackLength->setText(FormatFixed(LiveSessionInfo.TrackLength * KmPerMile, 4, 3));
            // Twelve significant digits instead of the default six, because this text is read back
            // as the capacity when the box is validated or the page is saved.
            edtCapacity->setText(QString::number(FuelCapacity * LitresPerGallon, 'g', 12));
        } else {
            edtFuelEconomy_G->setText(QString::number(defaults.green));
            edtFuelEconomy_Y->setText(QString::number(defaults.yellow));
            edtFuelEconomyTrackLength->setText(FormatFixed(LiveSessionInfo.TrackLength, 4, 3));
            edtCapacity->setText(QString::number(FuelCapacity, 'g', 12));
        }
        // The box shows a rounded length. Its text and the exact length are kept as a pair, so
        // that trackLength() can tell an untouched box from a typed one. Both have to be set again
        // whenever the box is filled from the session.
        m_trackLengthShown = edtFuelEconomyTrackLength->text();
        m_trackLengthKept = LiveSessionInfo.TrackLength;
        // Emptied before validateAllFields takes its snapshot, so that no per-lap figure from an
        // earlier showing goes in together with the freshly loaded economy.
        edtPerLap_G->clear();
        edtPerLap_Y->clear();
        edtTotalLaps->setText(QString::number(LiveSessionInfo.TotalLaps));
        // Zero pace laps counts as not set: the file's number then goes into the live session as
        // well as into the box. A number the session already has wins over the file.
        if (LiveSessionInfo.PaceLaps == 0)
            LiveSessionInfo.PaceLaps = ReadFuelPaceLaps(file);
        edtPaceLaps->setText(QString::number(LiveSessionInfo.PaceLaps));
        edtRaceDuration->setText(SecondsToTimeText(LiveSessionInfo.SessionLengthSeconds, true, 3));
        m_table.show(LiveCompetitors, file, metric);
    }
    const QString economyUnit = metric ? QStringLiteral("L/100Km") : QStringLiteral("MPG");
    labGreenUnits->setText(economyUnit);
    labYellowUnits->setText(economyUnit);
    txtGallonsPerLap_G->setText(metric ? QStringLiteral("L/Lap") : QStringLiteral("g/Lap"));
    txtGallonsPerLap_Y->setText(txtGallonsPerLap_G->text());
    labDistanceUnits->setText(metric ? QStringLiteral("Km") : QStringLiteral("Miles"));
    labCapacityUnits->setText(metric ? QStringLiteral("L") : QStringLiteral("Gallons"));
    labFuelFlowRateUnits->setText(metric ? QStringLiteral("L/s") : QStringLiteral("gal/s"));
    // The grid has to be filled before the validation below, because a save started there reads
    // m_grid and would otherwise take the rows of the previous showing.
    showGrid();
    showPitStopOptions();
    validateAllFields();
}

// Refills the grid from m_table, so cell edits that have not been saved into the table are lost.
// The widths are measured in the view's present font, and the economy columns follow their title,
// which depends on the unit system.
void PitStopsTab::showGrid()
{
    m_table.fillGrid(m_grid);
    const QFontMetrics metrics(sgdFuelEconomy->font());
    const int economyWidth = metrics.horizontalAdvance(FuelEconomyTitle(m_table.metric())) + 10;
    m_grid.setColumnWidth(EconomyCar, metrics.horizontalAdvance(QStringLiteral("XXX")) + 5);
    m_grid.setColumnWidth(EconomyDriver, metrics.horizontalAdvance(QStringLiteral("XXXXXXXXXXXXXXXX")));
    m_grid.setColumnWidth(EconomyGreen, economyWidth);
    m_grid.setColumnWidth(EconomyYellow, economyWidth);
    m_grid.setColumnWidth(EconomyCorrected, metrics.horizontalAdvance(QStringLiteral("XXXXXXXXXXX")));
}

// Changes the text alone: setText emits no textEdited, so m_changed stays as it is, and
// FuelCapacity is not touched here.
void PitStopsTab::setFuelCapacityText(const QString &text)
{
    edtCapacity->setText(text);
}

// Takes the texts of the result labels along with the boxes, because applyOutcome sets those
// labels from the outcome without a condition. The members read here are the ones written there,
// so a new box or label needs a line in both.
PreRaceBoxes PitStopsTab::boxes() const
{
    PreRaceBoxes b;
    b.green = edtFuelEconomy_G->text();
    b.yellow = edtFuelEconomy_Y->text();
    b.perLapGreen = edtPerLap_G->text();
    b.perLapYellow = edtPerLap_Y->text();
    b.perTankGreen = edtPerTank_G->text();
    b.perTankYellow = edtPerTank_Y->text();
    b.capacity = edtCapacity->text();
    b.trackLength = edtFuelEconomyTrackLength->text();
    b.totalLaps = edtTotalLaps->text();
    b.paceLaps = edtPaceLaps->text();
    b.raceDuration = edtRaceDuration->text();
    b.greenLapTime = edtGreenLapTime->text();
    b.yellowLapTime = edtYellowLapTime->text();
    b.yellowLaps = edtYellowLaps->text();
    b.pitTime = edtPitTime->text();
    b.stopsRequired = txtStopsRequired->text();
    b.etaGreen = labETAGreen->text();
    b.etaYellow = labETAYellow->text();
    b.lapsWithYellow = labTotalLapswYellow->text();
    return b;
}

// A copy by value, whose changes reach the globals through applyOutcome. The metric flag and the
// tick rate are inputs that applyOutcome does not write back; the other five are.
PreRaceSession PitStopsTab::session() const
{
    PreRaceSession s;
    s.trackLength = LiveSessionInfo.TrackLength;
    s.scheduledLaps = LiveSessionInfo.TotalLaps;
    s.paceLaps = LiveSessionInfo.PaceLaps;
    s.fuelCapacity = FuelCapacity;
    s.pitStopTime = PitStopTime;
    s.metric = LiveSessionInfo.Metric;
    s.ticksPerMs = LiveTicksPerMs();
    return s;
}

// Writes the widgets first, then the globals, then shows the message and moves the focus. The
// first step has to come before the second, because trackLength() compares the text now in the box
// with the one shown at loading. A message does not hold back the values: whatever the outcome
// carries is stored. Saving is left to the caller, which looks at outcome.save.
void PitStopsTab::applyOutcome(const PreRaceOutcome &outcome)
{
    const PreRaceBoxes &b = outcome.boxes;
    // A text that has not changed is not set again, since setText would move the cursor to the end
    // and drop the edit's selection and undo history.
    for (const auto &[edit, text] : {std::pair{edtFuelEconomy_G, b.green},
                                     {edtFuelEconomy_Y, b.yellow},
                                     {edtPerLap_G, b.perLapGreen},
                                     {edtPerLap_Y, b.perLapYellow},
                                     {edtPerTank_G, b.perTankGreen},
                                     {edtPerTank_Y, b.perTankYellow},
                                     {edtCapacity, b.capacity},
                                     {edtFuelEconomyTrackLength, b.trackLength},
                                     {edtTotalLaps, b.totalLaps},
                                     {edtPaceLaps, b.paceLaps},
                                     {edtRaceDuration, b.raceDuration},
                                     {edtGreenLapTime, b.greenLapTime},
                                     {edtYellowLapTime, b.yellowLapTime},
                                     {edtYellowLaps, b.yellowLaps},
                                     {edtPitTime, b.pitTime}})
        if (edit->text() != text)
            edit->setText(text);
    txtStopsRequired->setText(b.stopsRequired);
    labETAGreen->setText(b.etaGreen);
    labETAYellow->setText(b.etaYellow);
    labTotalLapswYellow->setText(b.lapsWithYellow);

    const PreRaceSession &s = outcome.session;
    // With the loaded text still in the box, the exact length is stored and not the one parsed
    // from the rounded text.
    LiveSessionInfo.TrackLength = trackLength(s.trackLength);
    LiveSessionInfo.TotalLaps = s.scheduledLaps;
    LiveSessionInfo.PaceLaps = s.paceLaps;
    FuelCapacity = s.fuelCapacity;
    // The outcome holds 64 bits and the global 32. Clamping first turns a negative time into 0 and
    // caps a huge one at 2147483647, where a bare cast could wrap.
    PitStopTime = qint32(std::clamp<qint64>(s.pitStopTime, 0, std::numeric_limits<qint32>::max()));

    if (!outcome.message.isEmpty())
        Dialogs::current().showMessage(outcome.message);
    // The focus is given as an object name, as set by addEdit; an unknown name finds no box and
    // the focus stays where it is.
    if (!outcome.focus.isEmpty())
        if (auto *focus = findChild<QLineEdit *>(outcome.focus))
            focus->setFocus();
}

// Keeps mere display rounding from changing the track. With 2.6667 miles loaded and 2.667 in the
// box, an untouched box gives 2.6667 again; any other text gives the typed value. The comparison
// is by text, so typing the shown figure once more also counts as untouched.
double PitStopsTab::trackLength(double typed) const
{
    return edtFuelEconomyTrackLength->text() == m_trackLengthShown ? m_trackLengthKept : typed;
}

// Runs when a box is left, through the onLeave hooks of the constructor. The save comes last
// because SaveFuelEconomy reads the boxes again and has to find the texts applyOutcome put there.
void PitStopsTab::validateField(QLineEdit *edit)
{
    const PreRaceOutcome outcome = ValidateField(edit->objectName(), boxes(), m_changed, session());
    // A refused figure keeps its mark, so it still counts as typed when a box is left again. The
    // mark comes from textEdited, which setText does not emit, so the texts applyOutcome writes do
    // not set it.
    if (outcome.message.isEmpty())
        m_changed = false;
    applyOutcome(outcome);
    if (outcome.save)
        SaveFuelEconomy();
}

void PitStopsTab::validateAllFields()
{
    // The three boxes in turn, each from the boxes the one before left; the table is saved once at the end.
    bool save = false;
    for (QLineEdit *edit : {edtFuelEconomy_G, edtFuelEconomy_Y, edtCapacity}) {
        // False is passed in place of m_changed, so these texts are validated as loaded ones and
        // not as figures the user has just typed. The snapshot is taken anew for each box because
        // applyOutcome may have changed the others.
        const PreRaceOutcome outcome = ValidateField(edit->objectName(), boxes(), false, session());
        applyOutcome(outcome);
        // A message, or an outcome that asks for no save, ends the run: later boxes are not
        // validated, nothing is saved and m_changed keeps its value. What the earlier boxes
        // applied stays applied.
        if (!outcome.message.isEmpty() || !outcome.save)
            return;
        save = true;
    }
    m_changed = false;
    if (save)
        SaveFuelEconomy();
}

// The outcome's save flag is not looked at, so Calc updates the boxes, labels and globals without
// writing the fuel economy file.
void PitStopsTab::calculatePitWindows()
{
    applyOutcome(CalculatePreRace(boxes(), session()));
}

// Reads and checks the input completely before anything is changed, then updates the file and the
// session, and rebuilds the table and the grid from the result. It returns true once the file is
// written, and false after it has told the user what failed.
bool PitStopsTab::SaveFuelEconomy()
{
    FuelEconomyBoxes typed;
    typed.green = edtFuelEconomy_G->text();
    typed.yellow = edtFuelEconomy_Y->text();
    typed.capacity = edtCapacity->text();
    typed.trackLength = edtFuelEconomyTrackLength->text();
    typed.totalLaps = edtTotalLaps->text();
    typed.paceLaps = edtPaceLaps->text();
    typed.raceDuration = edtRaceDuration->text();
    typed.pitTime = edtPitTime->text();
    // The economies per car come from the grid and not from m_table, so cell edits the table does
    // not know yet are saved too.
    FuelEconomySave save = ReadFuelEconomySave(typed, m_grid, m_table, LiveTicksPerMs());
    if (!save.error.isEmpty()) {
        Dialogs::current().showMessage(save.error + QStringLiteral(" Nothing was saved."));
        return false;
    }
    // As in applyOutcome, an untouched box must not replace the exact length with its rounded
    // text.
    save.trackLength = trackLength(save.trackLength);
    IniFile file(FuelEconomyFileName(), IniFile::Mode::InMemory);
    ApplyFuelEconomySave(save, file, LiveSessionInfo);
    // A failed write returns before the grid is refilled, so the typed cells stay there for
    // another attempt.
    if (!file.flush()) {
        Dialogs::current().showMessage(QStringLiteral("Could not write %1.").arg(file.fileName()));
        return false;
    }
    // The rows now keep what was saved, and a car the save added has its row.
    m_table.show(LiveCompetitors, file, m_table.metric());
    showGrid();
    return true;
}

// Puts the economies of the green and yellow boxes into the grid. The new cells reach the file
// with the next SaveFuelEconomy, which reads the grid. A failed backup is reported, and the grid
// is reset all the same.
void PitStopsTab::ResetFuelEconomy()
{
    if (!BackUpFuelEconomyFile(FuelEconomyFileName(), DataFolder + QStringLiteral("FuelEconomy.bak")))
        Dialogs::current().showMessage(
            QStringLiteral("Could not back up FuelEconomy.ini to FuelEconomy.bak; the file is kept."));
    ResetFuelEconomyGrid(m_grid, edtFuelEconomy_G->text(), edtFuelEconomy_Y->text());
}

void PitStopsTab::setCarColor(const GridClick &click)
{
    // Row 0 holds the titles and names no car. The column is recognised by its title, so a double
    // click in another column falls through to the view's normal cell editing.
    if (click.row <= 0 || m_grid.title(click.column) != u"Car")
        return;
    // The cell's text is trimmed before the lookup. A row can name a car that is not among the
    // live competitors; the index is then invalid and the click does nothing.
    const qint32 index = FindCompetitor(m_grid.cell(click.column, click.row).trimmed());
    if (!LiveCompetitors.isValidIndex(index))
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    const QString title = QStringLiteral("Car #") + car.Number + QStringLiteral(" Color");
    const std::optional<qint32> fill = Dialogs::current().chooseColor(title, car.CarColor);
    if (!fill)
        return;
    car.CarColor = *fill;
    // The first dialog picks the fill and this one the text colour. Cancelling the first changes
    // nothing; cancelling this one keeps the old text colour, while the new fill is still saved
    // below.
    if (const std::optional<qint32> pen = Dialogs::current().chooseColor(title, car.PenColor))
        car.PenColor = *pen;
    SaveCarColors(car);
    // The colours are not part of the grid's cells. cellStyle reads them from the car while
    // painting, so a repaint is enough to show them.
    sgdFuelEconomy->viewport()->update();
}

// Chooses a cell's look from its column and, for the car and corrected columns, from the live car
// of that row. The green and yellow columns are coloured without a row test, so their titles get
// the colour too, over the title style set first.
CellStyle PitStopsTab::cellStyle(const GridModel &grid, int column, int row) const
{
    CellStyle style = row == 0 ? PlainTitleStyle(grid.cell(column, row)) : CellStyle{};
    style.text = grid.cell(column, row).trimmed();
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (column == EconomyGreen) {
        style.brush = clLime;
    } else if (column == EconomyYellow) {
        style.brush = clYellow;
    } else if (row > 0 && (column == EconomyCar || column == EconomyCorrected)) {
        // The car is looked up by the row's car cell even when the corrected column is painted,
        // because that column holds a figure and not a number to search for. A car unknown to the
        // session keeps the plain style.
        const qint32 index = FindCompetitor(grid.cell(EconomyCar, row).trimmed());
        if (!LiveCompetitors.isValidIndex(index))
            return style;
        const TCompetitorInfo &car = LiveCompetitors[index];
        if (column == EconomyCorrected && car.EconomyCalibrated)
            style.brush = clOrange;
        // The text colour is applied together with the fill, so a car that still has the default
        // fill shows the normal text colour whatever its PenColor is.
        if (column == EconomyCar && car.CarColor != DefaultCarColor) {
            style.brush = car.CarColor;
            style.font = car.PenColor;
        }
    }
    return style;
}

// Writes what the grid shows at the moment, including edits that have not been saved to the fuel
// economy file.
void PitStopsTab::ExportFuelEconomy()
{
    const std::optional<QString> fileName = Dialogs::current().saveFile(
        {QStringLiteral("Export Fuel Economy List"), CsvFilter, DataFolder, {}, QStringLiteral("csv")});
    if (!fileName)
        return;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure at any
    // of the three steps leaves an existing file of that name as it was.
    QSaveFile file(*fileName);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(FuelEconomyExportText(m_grid, m_table.metric()).toUtf8()) < 0 || !file.commit()) {
        Dialogs::current().showMessage(
            QStringLiteral("Could not write %1: %2").arg(*fileName, file.errorString()));
    }
}

// The chosen file is read and parsed completely before the fuel economy file is opened, so an
// unreadable or refused list changes nothing. An accepted one goes into the file first and reaches
// the page from there.
void PitStopsTab::ImportFuelEconomy()
{
    const std::optional<QString> fileName = Dialogs::current().openFile(
        {QStringLiteral("Import Fuel Economy List"), CsvFilter, DataFolder, {}, {}});
    if (!fileName)
        return;
    QString error;
    // The limit keeps a huge file chosen by mistake from being loaded into memory; error then
    // holds the reason for the message below.
    const std::optional<QByteArray> csv = ReadBoundedFile(*fileName, MaxFuelEconomyCsvBytes, &error);
    if (!csv) {
        Dialogs::current().showMessage(QStringLiteral("Could not read %1: %2").arg(*fileName, error));
        return;
    }
    const FuelEconomyImport import = ReadFuelEconomyImport(*csv);
    if (!import.error.isEmpty()) {
        Dialogs::current().showMessage(import.error);
        return;
    }
    IniFile file(FuelEconomyFileName(), IniFile::Mode::InMemory);
    ApplyFuelEconomyImport(import, file);
    if (!file.flush()) {
        m_setup.setWindowTitle(QStringLiteral("Error creating FuelEconomy file."));
        return;
    }
    // Reloading fills the boxes as well as the grid from the written file, and ends in
    // validateAllFields, which may save once more.
    tabPitStopsShow();
}
