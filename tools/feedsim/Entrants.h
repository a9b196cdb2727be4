#pragma once

#include <QByteArray>
#include <QList>

namespace feedsim {

class Random;

struct Driver
{
    QByteArray firstName;
    QByteArray lastName;
    QByteArray fullName() const { return firstName + ' ' + lastName; }
};

// One car of the entry list with what the timing system knows of it and how fast it is.
struct Entrant
{
    QByteArray number;
    qint64 transponder = 0;
    QByteArray className;
    QByteArray team;
    QByteArray engine;
    QByteArray homeTown;
    QByteArray nation;
    QByteArray sponsor;
    QByteArray descriptionCode; // chassis, aero, engine and tyre letters at characters 1, 3, 5 and 7
    QByteArray licence;         // "Rookie" or "Veteran"
    QList<Driver> drivers;
    double pace = 1.0;          // lap time factor: below 1 is faster than the field's average
    double consistency = 0.003; // deviation of a lap's time, as a fraction
    int startPosition = 0;
};

struct CarClass
{
    QByteArray name;
    double share = 0;      // of the field
    double paceOffset = 0; // added to the lap time factor
};

QList<CarClass> carClasses(bool oval);
// Entrants sorted by start position (the faster cars first, with some shuffling).
QList<Entrant> makeEntrants(int count, int driversPerCar, bool oval, Random &random);

} // namespace feedsim
