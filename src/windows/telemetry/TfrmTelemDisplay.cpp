/*
 * Shows one car's telemetry on labels, bars and dials. The car is kept as a number, not as an
 * index: SetCarNo sets it, UpdateDisplay looks it up afresh in LiveCompetitors, and showReadings
 * puts the resulting TelemCar on the gauges. In autoswitch mode UpdateDisplay first lets
 * AutoSelectCar replace the number. Separately, m_position is the baseline of grouped moves:
 * activation, clicks and moves refresh it, and moveEvent passes the difference on to the other
 * gauge windows.
 */
#include "windows/telemetry/TfrmTelemDisplay.h"

#include "mainwindow/DisplayPass.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/CellStyle.h"
#include "windows/telemetry/BarGauge.h"
#include "windows/telemetry/CircularGauge.h"
#include "windows/telemetry/LinearGauge.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMoveEvent>

namespace {

constexpr TColor BrakeBackground = 0xF0F0FF;

QLabel *newLabel(QWidget *parent, const char *name, const char *text, int pixelSize,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

void setTextColor(QWidget &widget, TColor color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    widget.setPalette(palette);
}

// QFont ignores a point size of zero or less and would keep the old size, so a layout result of 0
// becomes 1.
void setFontPoints(QWidget &widget, int points)
{
    QFont font = widget.font();
    font.setPointSize(std::max(1, points));
    widget.setFont(font);
}

} // namespace

TfrmTelemDisplay::TfrmTelemDisplay(TfrmMain *main)
    : QWidget(nullptr, Qt::Tool)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmTelemDisplay"));
    setWindowTitle(QStringLiteral("Telemetry Display"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);

    labCar = newLabel(this, "labCar", "#00", 48);
    labCar->installEventFilter(this);
    labP2P = newLabel(this, "labP2P", "00/00", 32);
    // showReadings colours this label through the palette's Window role, which a label paints only
    // with autofill on.
    labP2P->setAutoFillBackground(true);
    labGear = newLabel(this, "labGear", "0", 48, Qt::AlignCenter);
    gfxSteering = new LinearGauge(this);
    gfxSteering->setObjectName(QStringLiteral("gfxSteering"));
    gfxThrottle = new BarGauge(clMoneyGreen, clLime, this);
    gfxThrottle->setObjectName(QStringLiteral("gfxThrottle"));
    gfxBrake = new BarGauge(BrakeBackground, clRed, this);
    gfxBrake->setObjectName(QStringLiteral("gfxBrake"));
    gfxSpeed = new CircularGauge(QStringLiteral("Speed"), 0, 255, 5, 25, this);
    gfxSpeed->setObjectName(QStringLiteral("gfxSpeed"));
    gfxSpeed->setColors({clLime, clBlack});
    gfxRPM = new CircularGauge(QStringLiteral("RPM"), 0, 12000, 5, 15, this);
    gfxRPM->setObjectName(QStringLiteral("gfxRPM"));
    gfxRPM->setColors({clWhite, clBlack});
    connect(gfxSpeed, &CircularGauge::doubleClicked, this, [this] {
        askMaximum(*gfxSpeed, QStringLiteral("Set Maximum Speed"), QStringLiteral("Enter Maximum Speed"));
    });
    connect(gfxRPM, &CircularGauge::doubleClicked, this, [this] {
        askMaximum(*gfxRPM, QStringLiteral("Set Maximum RPM"), QStringLiteral("Enter Maximum RPM"));
    });

    // A cleared session takes its car's last readings away: no refresh finds the car to show anything else.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (changes.testFlag(DisplayChange::SessionCleared))
            showReadings(TelemCar{m_regNr});
    });

    move(0, 0);
    resize(304, 201);
    m_position = pos();
}

// Takes the car from the user when asked, otherwise from the number already held, then brings
// autoswitch, label, caption and gauges in line with it.
void TfrmTelemDisplay::SetCarNo(bool ask)
{
    if (ask)
        m_regNr = Dialogs::current().inputBox(
            QStringLiteral("Car #"),
            QStringLiteral("Enter Car # of car to display. (Leave blank or enter XX for autoswitch)"),
            m_regNr);
    // An empty number or XX turns autoswitch on, and a number such as 12 turns it off.
    m_autoSwitch = m_regNr.isEmpty() || m_regNr == u"XX";
    labCar->setText(u'#' + m_regNr);
    const int index = FindCompetitor(m_regNr);
    setWindowTitle(CarCaption(m_regNr, index >= 0 ? &LiveCompetitors[index] : nullptr));
    UpdateDisplay();
}

void TfrmTelemDisplay::UpdateDisplay()
{
    // A new window has an empty m_regNr with autoswitch off, so it is left alone until a number is
    // set or SetCarNo runs.
    if (!isVisible() || (m_regNr.isEmpty() && !m_autoSwitch))
        return;
    if (m_autoSwitch)
        AutoSelectCar();
    const int index = FindCompetitor(m_regNr);
    if (index < 0)
        return;
    showReadings(TelemCarOf(LiveCompetitors[index]));
}

void TfrmTelemDisplay::showReadings(const TelemCar &car)
{
    m_car = car;
    const GaugeReadings readings = GaugeReadingsOf(m_car.Telemetry);

    labP2P->setText(readings.pushToPass.text);
    QPalette palette = labP2P->palette();
    palette.setColor(QPalette::Window, ToQColor(readings.pushToPass.background));
    palette.setColor(QPalette::WindowText, ToQColor(readings.pushToPass.textColor));
    labP2P->setPalette(palette);

    gfxSpeed->setValue(readings.speed);
    // The dial colours follow the value the gauge now holds, so setValue must come first, here and
    // for the engine speed.
    gfxSpeed->setColors(SpeedDialColors(gfxSpeed->value().reading()));
    gfxRPM->setValue(readings.rpm);
    gfxRPM->setColors(RpmDialColors(gfxRPM->value().reading()));
    // An empty result keeps the present colour and leaves the palette alone.
    if (const std::optional<TColor> color =
            StatusWindowColor(m_car.Status, gfxSpeed->value().reading(), m_color))
        setColor(*color);
    labGear->setText(QString::number(readings.gear));
    gfxSteering->setValue(readings.steering);
    gfxBrake->setValue(readings.brake);
    gfxThrottle->setValue(readings.throttle);
}

void TfrmTelemDisplay::AutoSelectCar()
{
    // The :: reaches the free function that this method's own name hides; a negative result keeps
    // the present car.
    const int index = ::AutoSelectCar(ResultsOrder, LiveCompetitors, m_regNr);
    if (index < 0)
        return;
    const TCompetitorInfo &car = LiveCompetitors[index];
    m_regNr = car.Number;
    m_car = TelemCarOf(car);
    labCar->setText(u'#' + m_regNr);
    setWindowTitle(AutoSelectCaption(car));
}

// Stores the colour for the next StatusWindowColor call and repaints the background. The car and
// gear labels turn white only here, so they keep the default text colour until the first status
// colour arrives.
void TfrmTelemDisplay::setColor(TColor color)
{
    m_color = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    setPalette(palette);
    setTextColor(*labCar, clWhite);
    setTextColor(*labGear, clWhite);
}

bool TfrmTelemDisplay::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

// Puts the car's caption back after resizeEvent has replaced it with the window size, and takes
// the current position as the start of the next grouped drag.
void TfrmTelemDisplay::FormActivate()
{
    labCar->setText(u'#' + m_regNr);
    const int index = FindCompetitor(m_regNr);
    setWindowTitle(CarCaption(m_regNr, index >= 0 ? &LiveCompetitors[index] : nullptr));
    m_position = pos();
}

void TfrmTelemDisplay::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    const bool grouped = m_main && m_main->isChecked(QStringLiteral("mnuTelemetryGrouped"));
    // With m_position at (100, 100) and the window now at (110, 95), delta is (10, -5): the others
    // go 10 right and 5 up.
    const QPoint delta = pos() - m_position;
    // Every move is recorded, not only the dragged ones: a window placed by a command or pulled along by
    // another would otherwise drag the block by a stale offset the next time it is dragged itself.
    m_position = pos();
    if (TelemDisplayMoveGuard::active() || !grouped || !isActiveWindow() || !isVisible() ||
        m_regNr.isEmpty() || delta.isNull())
        return;
    // Moving the others triggers their own moveEvent; the guard makes those calls stop after
    // recording their position, so the shift is not passed on again.
    const TelemDisplayMoveGuard guard;
    for (QWidget *other : otherWindows()) {
        other->move(other->x(), other->y() + delta.y());
        other->move(other->x() + delta.x(), other->y());
    }
}

void TfrmTelemDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setWindowTitle(SizeCaption(frameGeometry().size()));
    const GaugePanelLayout layout = GaugeLayout(width(), height());
    labCar->setGeometry(layout.car);
    setFontPoints(*labCar, layout.carFont);
    labP2P->setGeometry(layout.pushToPass);
    setFontPoints(*labP2P, layout.pushToPassFont);
    gfxSteering->setGeometry(layout.steering);
    gfxThrottle->setGeometry(layout.throttle);
    gfxBrake->setGeometry(layout.brake);
    gfxSpeed->setGeometry(layout.speed);
    labGear->setGeometry(layout.gear);
    setFontPoints(*labGear, layout.gearFont);
    gfxRPM->setGeometry(layout.rpm);
}

void TfrmTelemDisplay::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    FormClick();
}

// Raises the visible gauge windows as a block; without a main window there is no list, so only
// this window comes up.
void TfrmTelemDisplay::FormClick()
{
    m_position = pos();
    if (!m_main) {
        raise();
        return;
    }
    // In list order, so the last window of the list ends on top.
    for (const QPointer<QWidget> &window : m_main->windowList(WindowRegistration::ListKind::TelemDisplays))
        if (window && window->isVisible())
            window->raise();
}

bool TfrmTelemDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == labCar && event->type() == QEvent::MouseButtonDblClick) {
        SetCarNo(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The present maximum is offered and the answer read in the same locale, so a decimal comma or
// digit grouping survives the round trip. Text that is no number, an empty answer included,
// changes nothing.
void TfrmTelemDisplay::askMaximum(CircularGauge &gauge, const QString &caption, const QString &prompt)
{
    const QLocale locale;
    const QString answer =
        Dialogs::current().inputBox(caption, prompt, locale.toString(gauge.value().maximum(), 'g', 15));
    bool ok = false;
    const double maximum = locale.toDouble(answer.trimmed(), &ok);
    if (ok)
        gauge.setMaximum(maximum);
}

// Hidden windows are included, so they keep their place in the block; entries whose window has
// been deleted read as null and are skipped.
QList<QWidget *> TfrmTelemDisplay::otherWindows() const
{
    QList<QWidget *> windows;
    if (!m_main)
        return windows;
    for (const QPointer<QWidget> &window : m_main->windowList(WindowRegistration::ListKind::TelemDisplays))
        if (window && window != this)
            windows.append(window);
    return windows;
}
