#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

class DbConnection;

// What the sector reports read of the session database, always of one session code: a file that holds
// several sessions (after a restore or a merge) would otherwise mix them into one list.

// The database refused a report's query.
class ReportQueryError : public std::runtime_error
{
public:
    explicit ReportQueryError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// One logged section time with the lap it belongs to.
struct SectorTimeRow
{
    QString car;
    int lap = 0;
    QString driver;
    qint64 lapTime = 0;
    qint64 lapTow = 0; // the lap's smallest gap on the straights
    qint64 sectionTime = 0;
    qint64 tow = 0; // the gap on track logged with the section time
    QString engine;
};

// The sector times log of some sections of a session, read from the database in one go: the lap log and
// the section log are each read once, in the order they were written, and joined in memory; an export of a
// 24-hour race's sections would otherwise look up a lap row for each of hundreds of thousands of times.
class SectorTimeLog
{
public:
    // Throws ReportQueryError.
    SectorTimeLog(DbConnection &db, const QString &sessionCode, const QStringList &sections);

    // Every time of the section above 0 on a lap above 0, fastest first (equal times as they were logged),
    // of cars whose lap is logged and whose entry of that class is known: one row for each logged lap row
    // and entry it meets. Empty for a section that was not read.
    QList<SectorTimeRow> rows(const QString &section) const;

private:
    // A row in numbers; its texts by their place in m_texts.
    struct Time
    {
        qint64 sectionTime = 0;
        qint64 tow = 0;
        qint64 lapTime = 0;
        qint64 lapTow = 0;
        qint64 lap = 0;
        int car = 0;
        int driver = 0;
        int engine = 0;
    };

    QStringList m_texts;                       // every text the rows name, once
    QHash<QString, std::vector<Time>> m_times; // by section, fastest first
};

// The section's rows of the sector times log (above) in one call. Throws ReportQueryError.
QList<SectorTimeRow> SectorTimeRows(DbConnection &db, const QString &sessionCode, const QString &section);

// The cars (or cars and drivers) of the session's logged laps, by car number (and driver).
struct SectorCar
{
    QString car;
    QString driver;
};
QList<SectorCar> SectorCarList(DbConnection &db, const QString &sessionCode, bool byDriver);

// How many of `count` best times are averaged: a whole number of laps, or with "%" that share of the times,
// halves to even; a text that is no number gives 1.
int AveragedLapCount(const QString &lapsText, int count);

// The average of the first `n` of the times (all when there are fewer), to the nearest tick with halves to
// even; none when there is no time to average.
std::optional<qint64> AverageOfBest(const QList<qint64> &sortedTimes, int n);

// One car-list row's average of its best green times in the section, with the car's engine. Only laps from
// 1 on count: lap 0 holds the partial times before the car first crossed the line.
struct SectorAverage
{
    std::optional<qint64> average;
    QString engine;
};
QList<SectorAverage> SectorAverages(DbConnection &db, const QString &sessionCode,
                                    const QList<SectorCar> &cars, const QString &section,
                                    const QString &lapsText, bool byDriver);
