#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DbConnection;
class ResultTable;
struct TCompetitorInfo;

// The driver performance report without its window: which cars it covers, which drivers drove them, and
// per driver the laps, the green laps, the best lap and the averages of the best few laps.

// What chooses the report's cars.
struct DriverPerformanceChoice
{
    QString followedCars; // comma-separated car numbers
    bool showAllCars = false;
    bool excludeOtherClasses = true;
    QString teamClass;          // the team car's class name
    int teamClassNr = -1;       // and its class index
    QStringList checkedClasses; // class names whose "Classes" item is checked
};

// The displayed cars that are followed, check-marked, or (with "Show All Cars") in the team car's class (any
// class while the team car has none) or, without "Exclude Other Classes", in a checked class; in list
// order. An empty list switches "Show All Cars" on in the choice.
QStringList BuildCarList(DriverPerformanceChoice &choice);

// How many of a driver's laps a count compares: above 1 the count rounded, else that share of the laps,
// halves rounded to the even neighbour.
int LapsToCompare(double count, int laps);
// The count as the prompt and the titles show it: "10", or "25%" for a share.
QString LapsToCompareText(double count);
// An answer to "Set # Laps To Compare": with "%" or "." a decimal (above 1 taken as per cent), else a
// whole number; nothing for a bad number.
std::optional<double> ReadLapsToCompare(const QString &answer);

// The cars of an "Update Car List" answer: split at commas, each token as it stands, no duplicates.
QStringList CarListTokens(const QString &answer);

// The report's table: P, Car, Driver, Laps, GL, FastTime, Top_A, Top_B, indexed on Car, Driver and
// FastTime, ordered by Driver.
void MakeDriverPerformanceTable(ResultTable &table);

// Every driver who drove one of the cars in the session, as (driver, car) pairs from the Stints table of
// the live session. False with the reason when the table cannot be read.
bool StintDrivers(DbConnection &connection, const QString &sessionCode, const QStringList &cars,
                  QList<std::pair<QString, QString>> &drivers, QString *error = nullptr);

// What the report reads of each car's laps, per driver, kept between refreshes: a refresh counts only the
// laps the car completed since the last one. Cleared when laps were edited or the session cleared; a car
// whose laps were cut is counted anew.
class DriverLapTally
{
public:
    struct Driver
    {
        int laps = 0;        // every lap under the driver's name
        int greenLaps = 0;   // those under green
        QList<qint64> times; // the timed laps' times, fastest first
    };

    // The car's drivers, brought up to date with its laps in time order.
    const QHash<QString, Driver> &drivers(const TCompetitorInfo &car);
    void clear() { m_cars.clear(); }

private:
    struct Car
    {
        qsizetype counted = 0;
        QHash<QString, Driver> drivers;
    };
    QHash<QString, Car> m_cars;
};

// The driver's row of the car from the car's laps in time order: laps and green laps under the driver's
// name, the best lap and the averages of the best countA and countB timed laps (seconds; 0 where the
// driver has fewer). A driver without a timed lap gets no row; an unknown car adds nothing. Without a
// tally the car's laps are counted for this row alone.
void AddDriverPerformance(ResultTable &table, const QString &driver, const QString &car, double countA,
                          double countB, DriverLapTally *tally = nullptr);

// The table filled for the drivers of the cars; `reported` says whether a driver's rating is shown.
bool BuildDriverPerformance(ResultTable &table, DbConnection &connection, const QString &sessionCode,
                            const QStringList &cars, double countA, double countB,
                            const std::function<bool(const QString &driver)> &reported, DriverLapTally &tally,
                            QString *error = nullptr);
