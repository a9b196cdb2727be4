/*
 * Lets the user adjust two rejoin markers and work out one car's fuel figures. Showing the window
 * copies the live settings and the chosen car into the edits; after that, leaving an edit
 * recomputes the edits that depend on it. A start or range entered for the first marker goes
 * straight to the global pit stop settings, while that marker's colour and size belong to the
 * primary map. Fuel figures stay in the edits until Apply writes them to the live car. The
 * capacity edit must be filled before the other fuel calculations, because they read it.
 */
#include "maps/window/TfrmPostPitCar.h"

#include "mainwindow/TfrmMain.h"
#include "maps/window/MapWindows.h"
#include "maps/window/PostPitArithmetic.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace {

const QString SelectCarText = QStringLiteral("Select Car");

// The car box fills its list as it opens.
class CarNumberBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Run before the list opens; while it is empty the box opens with the items it already has.
    std::function<void()> dropDown;

protected:
    void showPopup() override
    {
        if (dropDown)
            dropDown();
        QComboBox::showPopup();
    }
};

// The channels are taken from the value ColorToRgb returns, not from the TColor itself.
QColor toColor(TColor color)
{
    const TColor rgb = ColorToRgb(color);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

// Falls back to 1 when the session gives no positive tick rate, so callers can divide by it. It
// returns a double so that dividing ticks keeps the fraction of a second.
double ticksPerMs()
{
    return LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
}

// The car the box names, never added; null when there is none.
TCompetitorInfo *carNamed(const QString &number)
{
    // The result points into LiveCompetitors itself: what a caller writes changes the live car,
    // and the pointer should not be kept beyond the call.
    const qint32 index = FindCompetitor(number.trimmed());
    return index >= 0 ? &LiveCompetitors[index] : nullptr;
}

// The lap record the used fuel belongs to; null when the car has none at its lap count.
TLapTimes *currentLap(TCompetitorInfo &car)
{
    // The lap count serves as the index, so it is checked against the list before the record's
    // address is taken.
    return car.LapList.isValidIndex(car.Laps) ? &car.LapList[car.Laps] : nullptr;
}

// An empty style sheet takes the red away again, so one call both sets and clears the mark.
void markInvalid(QLineEdit *edit, bool invalid)
{
    edit->setStyleSheet(invalid ? QStringLiteral("color: red") : QString());
}

} // namespace

// Creates the widgets as children of this window, which Qt deletes with it, then connects them.
// The edits hold no live values yet; FormShow fills them each time the window is shown.
TfrmPostPitCar::TfrmPostPitCar(TfrmMain &main)
    : QWidget(&main, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_main(main)
    , m_ppmPPS(new QMenu(this))
{
    setObjectName(QStringLiteral("frmPostPitCar"));
    setWindowTitle(QStringLiteral("Post Pit Car"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(618, 139);
    auto *grid = new QGridLayout(this);
    // Each logical row takes two grid rows, the caption above and the edit below: row 2 puts its
    // caption in grid row 4 and its edit in grid row 5. An empty caption adds no label.
    const auto edit = [this, grid](const char *name, const char *caption, int row, int column,
                                   const char *text = "") {
        auto *line = new QLineEdit(QString::fromLatin1(text), this);
        line->setObjectName(QString::fromLatin1(name));
        if (*caption) {
            auto *label = new QLabel(QString::fromLatin1(caption), this);
            grid->addWidget(label, row * 2, column);
        }
        grid->addWidget(line, row * 2 + 1, column);
        return line;
    };
    const auto shape = [this](const char *name) {
        auto *circle = new QWidget(this);
        circle->setObjectName(QString::fromLatin1(name));
        // The marker's colour is its palette's Window colour, which a plain child widget paints
        // only with auto fill on.
        circle->setAutoFillBackground(true);
        circle->setFixedHeight(20);
        // Mouse presses on the circle arrive in eventFilter, which remembers the circle and opens
        // the menu.
        circle->installEventFilter(this);
        return circle;
    };
    shpPPS = shape("shpPPS");
    shpPPS2 = shape("shpPPS2");
    // The second marker starts yellow here because no setting holds its colour; the first gets its
    // colour from the map in FormShow.
    colourShape(shpPPS2, toColor(clYellow));
    auto *labPPS = new QLabel(QStringLiteral("Post Pit Car"), this);
    labPPS->setObjectName(QStringLiteral("labPPS"));
    grid->addWidget(labPPS, 0, 0);
    grid->addWidget(shpPPS, 1, 0);
    edtPostPitCar = edit("edtPostPitCar", "Team Car", 0, 1);
    edtPostPitStart = edit("edtPostPitStart", "Post Pit Time", 0, 2);
    edtPostPitRange = edit("edtPostPitRange", "Range", 0, 3);
    edtPostPitEnd = edit("edtPostPitEnd", "End", 0, 4);
    auto *label1 = new QLabel(QStringLiteral("Post Pit Car"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label1, 2, 0);
    grid->addWidget(shpPPS2, 3, 0);
    edtPostPit2Car = edit("edtPostPit2Car", "Post Pit Car", 1, 1);
    edtPostPit2Start = edit("edtPostPit2Start", "Post Pit Time", 1, 2);
    edtPostPit2Range = edit("edtPostPit2Range", "Range", 1, 3);
    edtPostPit2End = edit("edtPostPit2End", "End", 1, 4);
    // A label opens the same menu as the circle below it. It must set m_activeShape before the
    // popup, because Set Color reads that field when it is triggered, after popup has returned.
    for (QWidget *labelled : {static_cast<QWidget *>(labPPS), static_cast<QWidget *>(label1)}) {
        labelled->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(labelled, &QWidget::customContextMenuRequested, this, [this, labelled](QPoint at) {
            m_activeShape = labelled->objectName() == u"labPPS" ? shpPPS : shpPPS2;
            m_ppmPPS->popup(labelled->mapToGlobal(at));
        });
    }

    auto *labCustomCar = new QLabel(QStringLiteral("Car #"), this);
    labCustomCar->setObjectName(QStringLiteral("labCustomCar"));
    grid->addWidget(labCustomCar, 4, 0);
    auto *carBox = new CarNumberBox(this);
    // The list is refilled at each opening, so cars that joined the session since the last one are
    // offered.
    carBox->dropDown = [this] { cbxCarNumberDropDown(); };
    cbxCarNumber = carBox;
    cbxCarNumber->setObjectName(QStringLiteral("cbxCarNumber"));
    cbxCarNumber->setEditable(true);
    cbxCarNumber->setEditText(SelectCarText);
    grid->addWidget(cbxCarNumber, 5, 0);
    edtCustomFuelCapacity = edit("edtCustomFuelCapacity", "Capacity", 2, 1);
    edtCustomFuelUsed = edit("edtCustomFuelUsed", "Used", 2, 2);
    edtCustomFuelAvailable = edit("edtCustomFuelAvailable", "Available", 2, 3);
    labMPG = new QLabel(QStringLiteral("MPG"), this);
    labGPL = new QLabel(QStringLiteral("gal/Lap"), this);
    labLPT = new QLabel(QStringLiteral("Laps/Tank"), this);
    labMPG->setObjectName(QStringLiteral("labMPG"));
    labGPL->setObjectName(QStringLiteral("labGPL"));
    labLPT->setObjectName(QStringLiteral("labLPT"));
    grid->addWidget(labMPG, 6, 1);
    grid->addWidget(labGPL, 6, 2);
    grid->addWidget(labLPT, 6, 3);
    edtCustomGreenEconomy = edit("edtCustomGreenEconomy", "Green", 4, 1);
    edtCustomGreenPerLap = edit("edtCustomGreenPerLap", "", 4, 2, "0.000");
    edtCustomGreenPerTank = edit("edtCustomGreenPerTank", "", 4, 3, "00.00");
    edtCustomYellowEconomy = edit("edtCustomYellowEconomy", "Yellow", 5, 1);
    edtCustomYellowPerLap = edit("edtCustomYellowPerLap", "", 5, 2, "0.000");
    edtCustomYellowPerTank = edit("edtCustomYellowPerTank", "", 5, 3, "00.00");
    auto *btnApply = new QPushButton(QStringLiteral("Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    grid->addWidget(btnApply, 11, 4);

    // Leaving an edit is what applies it.
    for (QLineEdit *line : {edtPostPitCar, edtPostPitStart, edtPostPitRange, edtPostPitEnd, edtPostPit2Start,
                            edtPostPit2Range, edtPostPit2End})
        connect(line, &QLineEdit::editingFinished, this, [this, line] { UpdateSettings(line); });
    // setText does not emit editingFinished, so the edits these handlers fill in do not set off
    // further handlers in a loop.
    for (QLineEdit *line : {edtCustomFuelCapacity, edtCustomFuelUsed, edtCustomFuelAvailable})
        connect(line, &QLineEdit::editingFinished, this, [this, line] { SetCustomFuelAvailable(line); });
    for (QLineEdit *line : {edtCustomGreenEconomy, edtCustomGreenPerLap, edtCustomGreenPerTank,
                            edtCustomYellowEconomy, edtCustomYellowPerLap, edtCustomYellowPerTank})
        connect(line, &QLineEdit::editingFinished, this, [this, line] { setCustomGreenEconomy(line); });
    // Only a choice by the user emits activated; refilling the list from code does not reload the
    // fuel edits.
    connect(cbxCarNumber, &QComboBox::activated, this, [this] { SelectCar(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });

    QAction *width = m_ppmPPS->addAction(QStringLiteral("Set Width"));
    width->setObjectName(QStringLiteral("SetWidth1"));
    connect(width, &QAction::triggered, this, [this] { SetPPSWidth(); });
    QAction *color = m_ppmPPS->addAction(QStringLiteral("Set Color"));
    color->setObjectName(QStringLiteral("mnuSetColor"));
    connect(color, &QAction::triggered, this, [this] { mnuSetColorClick(m_activeShape); });
}

TfrmCarTracker *TfrmPostPitCar::primaryMap() const
{
    // Looked up at each call instead of being stored. It can be null, so callers check it before
    // use.
    return MapWindowsOf(m_main).primary;
}

QString TfrmPostPitCar::secondCar() const
{
    return edtPostPit2Car->text().trimmed();
}

qint32 TfrmPostPitCar::secondStart() const
{
    // Empty or unreadable text counts as 0 seconds, so the map gets a number whatever has been
    // typed.
    return SecondsToTicks(EditNumber(edtPostPit2Start->text()).value_or(0), qint32(ticksPerMs()));
}

qint32 TfrmPostPitCar::secondRange() const
{
    return SecondsToTicks(EditNumber(edtPostPit2Range->text()).value_or(0), qint32(ticksPerMs()));
}

QColor TfrmPostPitCar::secondColor() const
{
    // The circle's palette is where the second marker's colour is kept; colourShape writes it and
    // this reads it back.
    return shpPPS2->palette().color(QPalette::Window);
}

void TfrmPostPitCar::colourShape(QWidget *shape, const QColor &color)
{
    // Starts from the shape's own palette so that the other colour roles stay as they are.
    QPalette colors = shape->palette();
    colors.setColor(QPalette::Window, color);
    shape->setPalette(colors);
}

void TfrmPostPitCar::sizeShapes()
{
    // Both markers share the map's size, and the circle is twice as wide: size 5, also the
    // fallback without a map, gives 10 pixels.
    const int size = primaryMap() ? primaryMap()->Settings.PostPitSize : 5;
    shpPPS->setFixedWidth(2 * size);
    shpPPS2->setFixedWidth(2 * size);
}

void TfrmPostPitCar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Reloads the first marker's edits and the fuel figures from the live data, so fuel entries that
// were not applied are replaced. The second marker's edits are not touched and keep their text
// while the window is hidden.
void TfrmPostPitCar::FormShow()
{
    if (TfrmCarTracker *map = primaryMap())
        colourShape(shpPPS, toColor(map->Settings.PostPitCarColor));
    sizeShapes();
    edtPostPitCar->setText(TeamCar.Number);
    // Ticks become seconds: 450,000 ticks at 10 ticks per millisecond are 450,000 / 1000 / 10 = 45
    // seconds.
    const double start = PitStopTime / 1000.0 / ticksPerMs();
    const double range = PitStopRange / 1000.0 / ticksPerMs();
    edtPostPitStart->setText(SecondsText(start));
    edtPostPitRange->setText(SecondsText(range));
    edtPostPitEnd->setText(SecondsText(start + range));
    // Only an empty box or the initial prompt is replaced by the team car; a car picked earlier
    // stays picked. This has to come before SelectCar, which reads the box.
    if (cbxCarNumber->currentText().isEmpty() || cbxCarNumber->currentText() == SelectCarText)
        cbxCarNumber->setEditText(TeamCar.Number);
    const bool metric = LiveSessionInfo.Metric;
    labMPG->setText(metric ? QStringLiteral("L/100Km") : QStringLiteral("mpg"));
    labGPL->setText(metric ? QStringLiteral("L/Lap") : QStringLiteral("gal/Lap"));
    labLPT->setText(QStringLiteral("Laps/Tank"));
    SelectCar();
}

// Keeps end = start + range in the edits. Changing the start or range moves the end, and changing
// the end recomputes the range: start 45 and range 10 give end 55, and an end of 60 then gives
// range 15. If a number needed for this cannot be read, the dependent edit stays as it is.
void TfrmPostPitCar::UpdateSettings(QLineEdit *edit)
{
    const auto number = [](QLineEdit *line) { return EditNumber(line->text()); };
    const auto endFrom = [&](QLineEdit *start, QLineEdit *range, QLineEdit *end) {
        if (const auto s = number(start), r = number(range); s && r)
            end->setText(SecondsText(*s + *r));
    };
    const auto rangeFrom = [&](QLineEdit *start, QLineEdit *end, QLineEdit *range) {
        if (const auto s = number(start), e = number(end); s && e)
            range->setText(SecondsText(*e - *s));
    };
    if (edit == edtPostPitEnd) {
        rangeFrom(edtPostPitStart, edtPostPitEnd, edtPostPitRange);
    } else if (edit == edtPostPitRange) {
        if (const auto range = number(edtPostPitRange)) {
            // Stored before the end is worked out, so a readable range takes effect even when the
            // start edit cannot be read.
            PitStopRange = SecondsToTicks(*range, qint32(ticksPerMs()));
            endFrom(edtPostPitStart, edtPostPitRange, edtPostPitEnd);
        }
    } else if (edit == edtPostPitStart) {
        if (const auto start = number(edtPostPitStart)) {
            PitStopTime = SecondsToTicks(*start, qint32(ticksPerMs()));
            endFrom(edtPostPitStart, edtPostPitRange, edtPostPitEnd);
        }
    } else if (edit == edtPostPit2End) {
        rangeFrom(edtPostPit2Start, edtPostPit2End, edtPostPit2Range);
    } else if (edit == edtPostPit2Range || edit == edtPostPit2Start) {
        endFrom(edtPostPit2Start, edtPostPit2Range, edtPostPit2End);
    } else if (edit == edtPostPitCar) {
        const QString car = edtPostPitCar->text().trimmed();
        // The comma is part of the comparison so that only a whole number matches: with "12,7" in
        // the list, typing "1" is a change, while typing "12" returns early.
        if (car.isEmpty() || FollowedCars.startsWith(car + u','))
            return;
        // The new order is stored before the main window is told to set the team car.
        FollowedCars = TeamCarFirst(FollowedCars, car);
        m_main.setTeamCar();
    }
}

void TfrmPostPitCar::cbxCarNumberDropDown()
{
    // Clearing an editable box also clears its text, and the first item added becomes the current
    // one, so the typed text is saved here and put back after the refill.
    const QString typed = cbxCarNumber->currentText();
    cbxCarNumber->clear();
    for (const TCompetitorInfo &car : std::as_const(LiveCompetitors))
        cbxCarNumber->addItem(car.Number);
    cbxCarNumber->setEditText(typed);
}

// Copies the named car's figures into the fuel edits, converted to litres and L/100Km in a metric
// session, then has the two calculation methods fill the rest. An unknown number changes nothing,
// so the edits keep the previous car's figures.
void TfrmPostPitCar::SelectCar()
{
    TCompetitorInfo *car = carNamed(cbxCarNumber->currentText());
    if (!car)
        return;
    const bool metric = LiveSessionInfo.Metric;
    const double volume = metric ? LitresPerGallon : 1.0;
    // Capacity goes first, as the calls at the end of this method read it back from the edit.
    edtCustomFuelCapacity->setText(FuelText(car->TankCapacity * volume));
    // Used since the last refuelling, so that capacity less used is the fuel in the car; the lap's own
    // reading is the car's meter in litres, not that.
    edtCustomFuelUsed->setText(FuelText((car->TankCapacity - FuelRemaining(*car)) * volume));
    // An economy that has no L/100Km equivalent is shown as zero.
    const auto economyText = [metric](double mpg) {
        if (!metric)
            return FuelText(mpg);
        const std::optional<double> litres = LitresPer100KmFromMpg(mpg);
        return litres ? FuelText(*litres) : FuelText(0);
    };
    edtCustomGreenEconomy->setText(economyText(car->FuelEconomyGreen));
    edtCustomYellowEconomy->setText(economyText(car->FuelEconomyYellow));
    // Passing the Used edit selects the direction: available is derived from used. A capacity of
    // 18 with 5.5 used shows 12.5 available.
    SetCustomFuelAvailable(edtCustomFuelUsed);
    setCustomGreenEconomy(edtCustomGreenEconomy);
    setCustomGreenEconomy(edtCustomYellowEconomy);
}

// The edit passed in is the one the user left. Leaving Available recomputes Used; leaving Capacity
// or Used recomputes Available. Only an entry in Available brings up a message when a number
// cannot be read; in the other case Available is left unchanged.
void TfrmPostPitCar::SetCustomFuelAvailable(QLineEdit *edit)
{
    const std::optional<double> capacity = EditNumber(edtCustomFuelCapacity->text());
    if (edit == edtCustomFuelAvailable) {
        const std::optional<double> available = EditNumber(edtCustomFuelAvailable->text());
        if (!capacity || !available) {
            Dialogs::current().showMessage(QStringLiteral("'") + edtCustomFuelAvailable->text() +
                                           QStringLiteral("' is not a valid floating point value"));
            return;
        }
        edtCustomFuelUsed->setText(FuelText(*capacity - *available));
        return;
    }
    if (const std::optional<double> used = EditNumber(edtCustomFuelUsed->text()); capacity && used)
        edtCustomFuelAvailable->setText(FuelText(*capacity - *used));
}

// Serves both the green and the yellow row. The edit passed in picks the row and is taken as the
// known figure, from which the row's other two are derived using the track length and the tank
// capacity.
void TfrmPostPitCar::setCustomGreenEconomy(QLineEdit *edit)
{
    const std::optional<double> capacity = EditNumber(edtCustomFuelCapacity->text());
    // Checked before the entry itself, since all three conversions below take the capacity.
    if (!capacity) {
        Dialogs::current().showMessage(QStringLiteral("Enter Fuel Capacity."));
        return;
    }
    const double miles = Track.TrackLength;
    const std::optional<double> value = EditNumber(edit->text());
    if (!value)
        return;
    const bool green =
        edit == edtCustomGreenEconomy || edit == edtCustomGreenPerLap || edit == edtCustomGreenPerTank;
    QLineEdit *economyEdit = green ? edtCustomGreenEconomy : edtCustomYellowEconomy;
    QLineEdit *perLapEdit = green ? edtCustomGreenPerLap : edtCustomYellowPerLap;
    QLineEdit *perTankEdit = green ? edtCustomGreenPerTank : edtCustomYellowPerTank;
    std::optional<Economy> economy;
    if (edit == economyEdit) {
        double mpg = *value;
        if (green && LiveSessionInfo.Metric) {
            const std::optional<double> converted = LitresPer100KmToMpg(*value);
            // A figure that cannot be converted, or is zero or less, leaves the row's other two
            // edits unchanged.
            if (!converted || *value <= 0)
                return;
            mpg = *converted;
            Dialogs::current().showMessage(edit->text() + QStringLiteral("L/100Km=") + FuelText(mpg) +
                                           QStringLiteral("mpg"));
        }
        economy = EconomyFromMpg(mpg, miles, *capacity);
    } else if (edit == perLapEdit) {
        economy = EconomyFromPerLap(*value, miles, *capacity);
    } else {
        economy = EconomyFromPerTank(*value, miles, *capacity);
    }
    if (!economy)
        return;
    // The edit the user typed in is left out, so the entry keeps its own wording and is not
    // reformatted under the user.
    if (edit != economyEdit)
        economyEdit->setText(FuelText(economy->milesPerGallon));
    if (edit != perLapEdit)
        perLapEdit->setText(FuelText(economy->perLap));
    if (edit != perTankEdit)
        perTankEdit->setText(FuelText(economy->perTank));
}

// Writes the fuel edits to the named car, undoing the unit conversion made by SelectCar. With no
// such car nothing is stored.
void TfrmPostPitCar::btnApplyClick()
{
    // Blank edits become zero and are then applied as zero: an empty Used stores 0 as the measured
    // stint fuel. Text that is not a number is skipped instead, and the car keeps its value.
    for (QLineEdit *line :
         {edtCustomFuelCapacity, edtCustomFuelUsed, edtCustomGreenEconomy, edtCustomYellowEconomy})
        if (line->text().isEmpty())
            line->setText(QStringLiteral("0.00"));
    TCompetitorInfo *car = carNamed(cbxCarNumber->currentText());
    if (!car)
        return;
    const bool metric = LiveSessionInfo.Metric;
    const double volume = metric ? LitresPerGallon : 1.0;
    if (const auto capacity = EditNumber(edtCustomFuelCapacity->text()))
        car->TankCapacity = *capacity / volume;
    // Used fuel belongs to a lap record, so without one at the car's lap count it is not stored,
    // while capacity and economy still are.
    if (TLapTimes *lap = currentLap(*car))
        if (const auto used = EditNumber(edtCustomFuelUsed->text())) {
            // The figure given counts as measured: the laps after it add to it.
            lap->StintFuel = *used / volume;
            // Both flags go with the figure, marking it as present and as measured.
            lap->StintFuelSet = true;
            lap->StintFuelMeasured = true;
        }
    const auto storeEconomy = [metric](QLineEdit *line, double &economy) {
        const std::optional<double> typed = EditNumber(line->text());
        if (!typed)
            return;
        // 0 L/100Km has no mpg: the car keeps what it had, and the edit shows it was not taken.
        const std::optional<double> mpg = metric ? LitresPer100KmToMpg(*typed) : typed;
        markInvalid(line, !mpg);
        if (mpg)
            economy = *mpg;
    };
    storeEconomy(edtCustomGreenEconomy, car->FuelEconomyGreen);
    storeEconomy(edtCustomYellowEconomy, car->FuelEconomyYellow);
    // Comes last, so the pit stops tab is shown after the car has its new figures.
    m_main.neighbours().configurationEditor->tabPitStopsShow();
}

// The first marker's colour is the map's setting, so the map changes it and the circle copies the
// result; without a map nothing happens. Any other shape is taken as the second marker, whose
// colour is kept in its circle.
void TfrmPostPitCar::mnuSetColorClick(QWidget *shape)
{
    if (shape == shpPPS) {
        if (TfrmCarTracker *map = primaryMap()) {
            map->SetPPSColor();
            colourShape(shpPPS, toColor(map->Settings.PostPitCarColor));
        }
        return;
    }
    const QColor held = secondColor();
    // A cancelled choice returns no colour, and the marker keeps the one it has.
    if (const std::optional<qint32> chosen = Dialogs::current().chooseColor(
            QStringLiteral("Post Pit Car"), RgbColor(held.red(), held.green(), held.blue())))
        colourShape(shpPPS2, toColor(*chosen));
}

// The map sets the size, then both circles are resized from its settings. Without a map they take
// the fallback width.
void TfrmPostPitCar::SetPPSWidth()
{
    if (TfrmCarTracker *map = primaryMap())
        map->setPostPitSize();
    sizeShapes();
}

// Handles presses on the two circles and passes other events on. Any button makes the circle the
// active one, but only the right button opens the menu.
bool TfrmPostPitCar::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == shpPPS || watched == shpPPS2) && event->type() == QEvent::MouseButtonPress) {
        m_activeShape = static_cast<QWidget *>(watched);
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_ppmPPS->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        // The press counts as handled, so it does not reach the circle or the window behind it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
