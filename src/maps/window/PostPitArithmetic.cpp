/*
 * Turns the dialog's text into numbers and back, edits the followed-cars list, and derives a car's
 * fuel figures from one another, each function working from its arguments alone.
 */
#include "maps/window/PostPitArithmetic.h"

#include "common/Units.h"

#include <QLocale>
#include <cmath>

std::optional<double> EditNumber(const QString &text)
{
    // The system's number format is tried first, so "30,5" reads as 30.5 where the comma is the
    // decimal separator.
    bool number = false;
    const double value = QLocale::system().toDouble(text.trimmed(), &number);
    if (number && std::isfinite(value))
        return value;
    // Numbers written with a point read the same whatever the system's separator.
    const double plain = text.trimmed().toDouble(&number);
    // Qt also parses "inf" and "nan"; the finite test refuses them.
    return number && std::isfinite(plain) ? std::optional<double>(plain) : std::nullopt;
}

QString SecondsText(double seconds)
{
    return QString::number(seconds, 'g', 15);
}

QString FuelText(double value)
{
    return QString::number(value, 'f', 3);
}

qint32 SecondsToTicks(double seconds, qint32 ticksPerMs)
{
    // Cuts toward zero: 0.0625 s at 1 tick per ms is 62.5, stored as 62.
    return qint32(std::trunc(seconds * 1000.0 * ticksPerMs));
}

QString TeamCarFirst(const QString &followedCars, const QString &car)
{
    const QString c = car.trimmed();
    // The stored list has no commas round it, one typed by hand may: framed, the car is found in both.
    QString list = u',' + followedCars + u',';
    // Searching with both commas keeps car 5 from matching inside 15. For "12,5" and car 5,
    // ",12,5," becomes ",12,", then "12", and the result is "5,12".
    const qsizetype at = list.indexOf(u',' + c + u',');
    if (at >= 0)
        list.replace(at, c.size() + 2, QStringLiteral(","));
    list = list.mid(1, list.size() - 2);
    if (at >= 0)
        while (list.startsWith(u','))
            list.remove(0, 1);
    return c + u',' + list;
}

std::optional<Economy> EconomyFromMpg(double mpg, double trackMiles, double capacity)
{
    if (mpg <= 0 || trackMiles <= 0)
        return std::nullopt;
    const double perLap = trackMiles / mpg;
    // With 5 mpg, a 2.5 mile track and a tank of 18, a lap uses 0.5 and a tank lasts 36 laps.
    return Economy{mpg, perLap, capacity / perLap};
}

std::optional<Economy> EconomyFromPerLap(double perLap, double trackMiles, double capacity)
{
    if (perLap <= 0)
        return std::nullopt;
    return Economy{trackMiles / perLap, perLap, capacity / perLap};
}

std::optional<Economy> EconomyFromPerTank(double perTank, double trackMiles, double capacity)
{
    if (perTank <= 0 || capacity <= 0)
        return std::nullopt;
    // Capacity divides here, so it is checked above: 36 laps of 2.5 miles on 18 give 90 / 18 = 5
    // mpg and 0.5 a lap.
    return Economy{perTank * trackMiles / capacity, capacity / perTank, perTank};
}

std::optional<double> LitresPer100KmToMpg(double litresPer100Km)
{
    if (litresPer100Km == 0)
        return std::nullopt;
    // The two units are reciprocal, so both directions divide the same constant.
    return MpgToLitresPer100Km / litresPer100Km;
}

std::optional<double> LitresPer100KmFromMpg(double mpg)
{
    if (mpg == 0)
        return std::nullopt;
    return MpgToLitresPer100Km / mpg;
}
