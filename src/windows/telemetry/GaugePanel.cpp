/*
 * Turns a car and its telemetry into what a gauge panel displays: captions, colours, whole-number
 * readings and the rectangles of its parts. The functions keep no state between calls, so a caller
 * passes in what is currently shown where the answer depends on it.
 */
#include "windows/telemetry/GaugePanel.h"

#include "common/Saturate.h"

#include <QSize>

namespace {

int rounded(double value)
{
    return SaturatingRound<int>(value);
}

// The fraction is dropped: a quarter of 101 pixels is 25.
int part(int length, double share)
{
    return SaturatingTrunc<int>(length * share);
}

} // namespace

TelemCar TelemCarOf(const TCompetitorInfo &car)
{
    return {car.Number, car.FirstName, car.LastName, car.Driver, car.Status, car.Telemetry};
}

// A null car is allowed and leaves just the number.
QString CarCaption(const QString &regNr, const TCompetitorInfo *car)
{
    const QString caption = QStringLiteral("Car #") + regNr;
    return car ? caption + QStringLiteral(" - ") + car->Driver : caption;
}

QString AutoSelectCaption(const TCompetitorInfo &car)
{
    const QString driver = car.Driver.isEmpty() ? car.FirstName + u' ' + car.LastName : car.Driver;
    return QStringLiteral("Telemetry - Car #") + car.Number + QStringLiteral(" - ") + driver;
}

// Looks from slot 1 for the first car whose status is "Active" and stops there. If that car is
// already regNr the result is -1, the same as when none is active, so -1 means there is nothing to
// switch to. Indexes outside the car list are skipped.
int AutoSelectCar(const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars, const QString &regNr)
{
    for (qsizetype slot = 1; slot < order.size(); ++slot) {
        const int index = order[slot].Index;
        if (!cars.isValidIndex(index) || cars[index].Status != u"Active")
            continue;
        return cars[index].Number == regNr ? -1 : index;
    }
    return -1;
}

// The limits are exclusive, so a reading of exactly 200 still takes the colours of the band above
// 100.
DialColors SpeedDialColors(double reading)
{
    if (reading > 200)
        return {clLime, clGreen};
    if (reading > 100)
        return {clGreen, clLime};
    if (reading > 50)
        return {clLime, clGreen};
    if (reading > 5)
        return {clYellow, clRed};
    return {clRed, clYellow};
}

DialColors RpmDialColors(double reading)
{
    if (reading > 10000)
        return {clLime, clGreen};
    if (reading > 1000)
        return {clGreen, clLime};
    return {clRed, clYellow};
}

// No value means the window already has the right colour. An active car below 10 returns red
// before that comparison. "Active" must match exactly, "In Pit" in any case.
std::optional<TColor> StatusWindowColor(const QString &status, double speedReading, TColor current)
{
    TColor color = clNavy;
    if (status == u"Active") {
        if (speedReading < 10)
            return clRed;
        color = clBlack;
    } else if (status.toUpper() == u"IN PIT") {
        color = clBlue;
    }
    if (color == current)
        return std::nullopt;
    return color;
}

GaugeReadings GaugeReadingsOf(const TTelemetryData &telemetry)
{
    GaugeReadings readings;
    readings.speed = telemetry.Speed;
    readings.rpm = telemetry.RPM;
    readings.gear = rounded(telemetry.Gear);
    // The sign is turned and the value scaled before rounding: 0.25 becomes -25.
    readings.steering = rounded(telemetry.Steering * -100);
    readings.throttle = rounded(telemetry.Throttle);
    readings.brake = rounded(telemetry.Brake);
    // While OT_Status is set the text is event and remainder, such as "12/85"; otherwise just
    // "85".
    const QString remain = QString::number(rounded(telemetry.OT_Remain));
    if (telemetry.OT_Status)
        readings.pushToPass = {QString::number(rounded(telemetry.OT_Event)) + u'/' + remain, clLime, clGreen};
    else
        readings.pushToPass = {remain, clBlack, clLime};
    return readings;
}

// At 800 by 400 the upper band is 160 high: car 200 by 100, push-to-pass 60 high below it,
// steering 400 wide, then throttle and brake 100 each. Below it, speed and rpm are 360 by 240 with
// the gear, 80 by 100, between them.
GaugePanelLayout GaugeLayout(int width, int height)
{
    GaugePanelLayout layout;
    const int top = part(height, 0.4);
    const int quarterWidth = part(width, 0.25);
    layout.car = QRect(0, 0, quarterWidth, part(height, 0.25));
    // QRect's bottom() is the last row inside the rectangle, so + 1 makes the two boxes meet
    // without overlap.
    layout.pushToPass = QRect(0, layout.car.bottom() + 1, quarterWidth, part(height, 0.15));
    layout.steering = QRect(quarterWidth, 0, part(width, 0.5), top);
    layout.throttle = QRect(part(width, 0.75), 0, part(width, 0.125), top);
    layout.brake = QRect(part(width, 0.875), 0, part(width, 0.125), top);
    layout.speed = QRect(0, top, part(width, 0.45), part(height, 0.6));
    layout.gear = QRect(part(width, 0.45), top, part(width, 0.1), part(height, 0.25));
    layout.rpm = QRect(part(width, 0.55), top, part(width, 0.45), part(height, 0.6));
    layout.carFont = layout.car.height() / 2;
    layout.pushToPassFont = layout.pushToPass.height() / 2;
    layout.gearFont = layout.gear.height() / 2;
    return layout;
}

QString SizeCaption(const QSize &outer)
{
    return QStringLiteral("w:%1 h:%2").arg(outer.width()).arg(outer.height());
}
