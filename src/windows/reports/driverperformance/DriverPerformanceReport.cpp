/*
 * Gathers the driver performance figures and writes them to a result table. BuildDriverPerformance
 * asks StintDrivers for the driver and car pairs, lets the caller's filter drop drivers, and has
 * AddDriverPerformance write a row for each one left. The figures come from a DriverLapTally,
 * which the caller keeps so that laps already counted are not read again. The other functions
 * prepare the input: the car list and the two lap counts, which are either a number of laps or a
 * share of them.
 */
#include "windows/reports/driverperformance/DriverPerformanceReport.h"

#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "ui/grid/ResultTable.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

enum Statement { DriversOfSession = DbConnection::CallerStatement + 1430 };

bool inList(const QString &list, const QString &number)
{
    // Commas on both sides keep car 1 from matching in "11,21". Without the empty check, an empty
    // list would become ",," and match an empty car number.
    return !list.isEmpty() && QString(u',' + list + u',').contains(QString(u',' + number + u','));
}

} // namespace

QStringList BuildCarList(DriverPerformanceChoice &choice)
{
    QStringList cars;
    for (const TCompetitorInfo &car : DisplayCompetitors) {
        // Followed and check-marked cars are taken whatever their class; the class rules apply
        // only to the others, and only with showAllCars.
        bool wanted = inList(choice.followedCars, car.Number) || car.Selected;
        if (!wanted && choice.showAllCars) {
            // Without a team car's class there is no class to keep: every car is shown.
            if (choice.excludeOtherClasses)
                wanted =
                    choice.teamClass.isEmpty() || choice.teamClassNr < 0 || car.ClassNr == choice.teamClassNr;
            else
                wanted = choice.checkedClasses.contains(car.Class);
        }
        if (wanted && !cars.contains(car.Number))
            cars << car.Number;
    }
    // Only the choice changes here; the returned list is still empty, so the caller has to call
    // again to get the wider list, as rebuildCarList does.
    if (cars.isEmpty())
        choice.showAllCars = true;
    return cars;
}

int LapsToCompare(double count, int laps)
{
    // A count of 0.25 compares 2 of 10 laps (2.5 goes to the even 2) and 4 of 14 (3.5 goes to 4).
    // Exactly 1 belongs to the shares and means all the laps.
    return int(std::nearbyint(count > 1 ? count : count * laps));
}

QString LapsToCompareText(double count)
{
    if (count > 1)
        return QString::number(std::nearbyint(count));
    // Shares are shown in whole per cent, so 0.333 reads "33%".
    return QString::number(count * 100, 'f', 0) + u'%';
}

std::optional<double> ReadLapsToCompare(const QString &answer)
{
    bool ok = false;
    // "25%" and "0.25" both give 0.25.
    if (answer.contains(u'%') || answer.contains(u'.')) {
        double value = QString(answer).remove(u'%').trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value > 1 ? value / 100 : value;
    }
    const int whole = answer.trimmed().toInt(&ok);
    return ok ? std::optional<double>(whole) : std::nullopt;
}

QStringList CarListTokens(const QString &answer)
{
    QStringList cars;
    // Splitting an empty answer yields one empty token, not an empty list, so UpdateCarList
    // handles that answer before calling here.
    for (const QString &token : answer.split(u',')) {
        if (!cars.contains(token))
            cars << token;
    }
    return cars;
}

void MakeDriverPerformanceTable(ResultTable &table)
{
    // AddDriverPerformance and the cell drawing find these columns by name, so a renamed field has
    // to be renamed there too.
    table.drop();
    table.addField(QStringLiteral("P"), ResultTable::Text, 3);
    const int car = table.addField(QStringLiteral("Car"), ResultTable::Text, 3);
    const int driver = table.addField(QStringLiteral("Driver"), ResultTable::Text, 50);
    table.addField(QStringLiteral("Laps"), ResultTable::Integer);
    table.addField(QStringLiteral("GL"), ResultTable::Integer);
    const int fastTime = table.addField(QStringLiteral("FastTime"), ResultTable::Float);
    table.addField(QStringLiteral("Top_A"), ResultTable::Float);
    table.addField(QStringLiteral("Top_B"), ResultTable::Float);
    table.addIndex(QStringLiteral("Car"), {{car}});
    table.addIndex(QStringLiteral("Driver"), {{driver}});
    table.addIndex(QStringLiteral("FastTime"), {{fastTime}});
    table.setCurrentIndex(QStringLiteral("Driver"));
}

bool StintDrivers(DbConnection &connection, const QString &sessionCode, const QStringList &cars,
                  QList<std::pair<QString, QString>> &drivers, QString *error)
{
    drivers.clear();
    // Having no cars or no Stints table is not an error: the result is true with an empty driver
    // list.
    if (cars.isEmpty() || !connection.tableExists(u"Stints"))
        return true;
    QSqlQuery *query = connection.statement(DriversOfSession, u"Stints", [](const QString &table) -> QString {
        return QStringLiteral("SELECT DISTINCT DriverName, Number FROM ") + table +
               QStringLiteral(" WHERE SessionCode = ? AND DriverName <> ''");
    });
    // Rows hold an empty code as '': a null text must not bind as NULL.
    if (!DbConnection::run(query, {sessionCode.isNull() ? QStringLiteral("") : sessionCode}, error))
        return false;
    // The cars are compared here, not pasted into the query: a number may hold any characters.
    const QSet<QString> wanted(cars.cbegin(), cars.cend());
    while (query->next()) {
        const QString number = query->value(1).toString();
        const QString driver = query->value(0).toString();
        if (!driver.isEmpty() && wanted.contains(number))
            drivers.append({driver, number});
    }
    // Ends the read so that the prepared query holds no open result until its next use.
    query->finish();
    return true;
}

// The returned reference points into m_cars, and a call for another car may move the entries, so
// use it before the next call.
const QHash<QString, DriverLapTally::Driver> &DriverLapTally::drivers(const TCompetitorInfo &car)
{
    Car &kept = m_cars[car.Number];
    // The car's completed laps, each counted once whatever its place in the time order. Lap 0 is the start,
    // which nobody drove; a lap under way has no driver or flag yet, and once counted it would not be
    // counted again when it has them.
    const qsizetype laps = std::min<qsizetype>(qsizetype(car.Laps) + 1, car.LapList.size());
    // Fewer laps than already counted means that laps were removed, so the car starts from
    // nothing. An edit that leaves the number of laps the same is not noticed here and needs
    // clear().
    if (laps < kept.counted)
        kept = {};
    // counted is the index after the last lap read. With 5 laps done it is 6; when the car has
    // done 7, only indexes 6 and 7 are read.
    for (qsizetype index = std::max<qsizetype>(kept.counted, 1); index < laps; ++index) {
        const TLapTimes &lap = car.LapList[index];
        Driver &driver = kept.drivers[lap.Driver];
        ++driver.laps;
        if (lap.TrackStatus.startsWith(u'G'))
            ++driver.greenLaps;
        // Inserting at the upper bound keeps the times ascending, so the first is the best lap and
        // the first n are the best n. A lap without a positive time still counts in laps.
        if (lap.LapTime > 0)
            driver.times.insert(std::upper_bound(driver.times.cbegin(), driver.times.cend(), lap.LapTime) -
                                    driver.times.cbegin(),
                                lap.LapTime);
    }
    kept.counted = laps;
    return kept.drivers;
}

void AddDriverPerformance(ResultTable &table, const QString &driver, const QString &car, double countA,
                          double countB, DriverLapTally *tally)
{
    const qint32 index = FindCompetitor(car);
    if (index < 0)
        return;
    // Declared outside the call because the reference below points into it when no tally was
    // passed.
    DriverLapTally own;
    const QHash<QString, DriverLapTally::Driver> &drivers =
        (tally ? *tally : own).drivers(LiveCompetitors[index]);
    const auto found = drivers.constFind(driver);
    // Leaving before the upsert is what keeps a driver without timed laps out of the table.
    if (found == drivers.cend() || found->times.isEmpty())
        return;
    const DriverLapTally::Driver &laps = *found;
    // Lap times are held in ticks. With 10 ticks per millisecond a second is 10000 ticks, so
    // 900000 ticks are 90 seconds; the lower bound of 1 prevents a division by zero.
    const double perSecond = 1000.0 * std::max(LiveSessionInfo.TicksPerMs, 1);
    // The average of the driver's best `count` timed laps; 0 while the driver has fewer.
    const auto average = [&laps, perSecond](int count) {
        if (count < 1 || count > laps.times.size())
            return 0.0;
        const qint64 sum = std::accumulate(laps.times.cbegin(), laps.times.cbegin() + count, qint64(0));
        return double(sum) / count / perSecond;
    };
    const int row = table.upsert({table.fieldIndex(u"Driver"), table.fieldIndex(u"Car")}, {driver, car});
    table.setNumber(row, table.fieldIndex(u"FastTime"), double(laps.times.first()) / perSecond);
    // A share is taken of all the driver's laps, timed or not. With 20 laps, 18 of them timed, a
    // share of 0.25 averages the best 5, while a share of 1 asks for 20 and gives 0.
    table.setNumber(row, table.fieldIndex(u"Top_A"), average(LapsToCompare(countA, laps.laps)));
    table.setNumber(row, table.fieldIndex(u"Top_B"), average(LapsToCompare(countB, laps.laps)));
    table.setInteger(row, table.fieldIndex(u"Laps"), laps.laps);
    table.setInteger(row, table.fieldIndex(u"GL"), laps.greenLaps);
}

bool BuildDriverPerformance(ResultTable &table, DbConnection &connection, const QString &sessionCode,
                            const QStringList &cars, double countA, double countB,
                            const std::function<bool(const QString &driver)> &reported, DriverLapTally &tally,
                            QString *error)
{
    QList<std::pair<QString, QString>> drivers;
    if (!StintDrivers(connection, sessionCode, cars, drivers, error))
        return false;
    for (const auto &[driver, car] : drivers) {
        // An empty filter function reports every driver.
        if (!reported || reported(driver))
            AddDriverPerformance(table, driver, car, countA, countB, &tally);
    }
    return true;
}
