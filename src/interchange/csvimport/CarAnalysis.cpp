/*
 * Works out from an imported car's laps what they imply: the best time per section, crossing times
 * counted from the session start, the fastest and second-best lap, and the optimal lap as a sum of
 * best section times. Input and results live in the global competitors, track and session info.
 * The calls share TheoreticalBestLap: each analysed car may lower its section times, and
 * UpdateSessionOptimalLap sums them, so it belongs after the last car. The database merely
 * receives a copy of the car's entry data.
 */
#include "interchange/csvimport/CarAnalysis.h"

#include "common/PersonNames.h"
#include "session/LapSorting.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

void writeCompetitorRow(const TCompetitorInfo &car, DbConnection &database)
{
    DbTable table = database.table(u"Competitors");
    if (!table.exists())
        return;
    const QString first = car.FirstName.trimmed();
    const QString full = QString(first + u' ' + car.LastName).trimmed();
    DbRow row = table.row();
    row.set(u"SessionCode", LiveSessionInfo.SessionCode)
        .set(u"Number", car.Number)
        .set(u"ShortName", first.isEmpty() ? car.LastName.trimmed() : full)
        .set(u"FullName", full)
        .set(u"FirstName", car.FirstName)
        .set(u"LastName", car.LastName)
        .set(u"StartPosition", car.StartPosition)
        .set(u"TeamName", car.TeamName);
    // The row only mirrors the model: a row that cannot be written leaves the analysis going.
    table.write(u"SessionCode;Number", {LiveSessionInfo.SessionCode, car.Number}, row);
}

void takeSection(TSectionTimes &best, int lap, const QString &name, const TSectionTimes &from)
{
    best.Lap = lap;
    best.Section = name;
    best.SectionTime = from.SectionTime;
    best.ElapsedTime = from.ElapsedTime;
    best.TOD = from.TOD;
    best.StartTime = from.StartTime;
    best.EndTime = from.EndTime;
    best.TrackStatus = from.TrackStatus;
}

// A best of 0 means none yet, so whatever comes replaces it, even another 0. After that a time
// must be positive and strictly smaller: against a best of 30000, 29500 replaces it, while 0 and
// 30000 do not, so the earlier lap keeps a tied best.
bool replaces(qint64 time, qint64 best)
{
    return best == 0 || (time > 0 && time < best);
}

void updateBestSplits(qsizetype index, TCompetitorInfo &car, QStringList &problems)
{
    DynArray<TSectionTimes> &bests = car.BestSections.Sections;
    // One slot per track section, so that index k means the same section in the laps, the bests
    // and the track's list.
    bests.setLength(Track.SectionList.size());
    for (qsizetype j = 0; j < car.LapList.size(); ++j) {
        TLapTimes &lap = car.LapList[j];
        for (qsizetype k = 0; k < lap.Sections.size(); ++k) {
            const TSectionTimes &section = lap.Sections[k];
            // Such a section has no name to record, so it is reported by car index, lap and
            // section and takes no part in the bests.
            if (k >= Track.SectionList.size()) {
                problems.append(QStringLiteral("ID:%1 LapID:%2 SectionID:%3").arg(index).arg(j).arg(k));
                continue;
            }
            if (bests.size() > k && !replaces(section.SectionTime, bests[k].SectionTime))
                continue;
            if (bests.size() <= k)
                bests.setLength(k + 1);
            if (TheoreticalBestLap.Sections.size() <= k)
                TheoreticalBestLap.Sections.setLength(k + 1);
            const QString &name = Track.SectionList[k].Name;
            takeSection(bests[k], int(j), name, section);
            TSectionTimes &sessionBest = TheoreticalBestLap.Sections[k];
            // A time that is no best for its own car cannot be one for the session, so this test
            // sits behind the car's own.
            if (replaces(section.SectionTime, sessionBest.SectionTime))
                takeSection(sessionBest, int(j), name, section);
        }
        // Without a start time the crossings keep the elapsed times they have. With a start of
        // 1000, a crossing at 4500 gets 3500.
        if (LiveSessionInfo.StartTime > 0)
            for (TCrossingInfo &crossing : lap.Crossings)
                crossing.ElapsedTime = crossing.TOD - LiveSessionInfo.StartTime;
    }
}

// The sum of the "S" sections' times, 0 when one of them has none; sections the track does not hold are
// told by their owner's text.
qint64 optimalLap(const DynArray<TSectionTimes> &bests, const QString &owner, QStringList &problems)
{
    qint64 sum = 0;
    for (qsizetype k = 0; k < bests.size(); ++k) {
        if (k >= Track.SectionList.size()) {
            if (!owner.isEmpty())
                problems.append(owner);
            continue;
        }
        if (!Track.SectionList[k].Type.contains(u'S'))
            continue;
        // A partial sum would pass for a very fast lap, so one missing time voids the whole:
        // 20000, 0 and 25000 give 0, not 45000.
        if (bests[k].SectionTime <= 0)
            return 0;
        sum += bests[k].SectionTime;
    }
    return sum;
}

void updateFastLaps(TCompetitorInfo &car)
{
    // The order must be rebuilt from the laps before it is read, as the fast lap is simply its
    // first entry.
    car.TimeOrder.rebuild(car.LapList);
    const LapTimeOrder &order = car.TimeOrder;
    // A lap without a time sorts last under a stand-in time, which is no time to keep.
    if (order.isEmpty() || order[0].LapTime == NoLapTime)
        return;
    car.FastLap = order[0].Index;
    car.FastTime = order[0].LapTime;
    car.FastLapTimes = car.LapList[order[0].Index];
    // The first entry equals FastTime itself, so the search ends there and the second best is the
    // entry behind it, ties included: 60000, 60000 and 61000 give 60000 for both. When that entry
    // has no time, the second best stays as it was.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        if (order[i].LapTime < car.FastTime)
            continue;
        if (order[i + 1].LapTime != NoLapTime) {
            car.SecondBestLap = order[i + 1].Index;
            car.SecondBestTime = order[i + 1].LapTime;
        }
        break;
    }
}

} // namespace

void AnalyseImportedCar(qsizetype index, DbConnection *database, QStringList &problems)
{
    TCompetitorInfo &car = LiveCompetitors[index];
    if (database)
        writeCompetitorRow(car, *database);
    updateBestSplits(index, car, problems);
    // The entry at index Laps is read below, so the list must reach that far. A car that fails
    // this test still has its splits done, but its names, optimal lap and fast laps stay
    // untouched.
    if (car.Laps <= 0 || car.LapList.size() <= car.Laps)
        return;
    // The lap's driver text is the first name, a blank and the last name, as the reports write it; a lap
    // without one keeps the names the reports gave.
    if (const QString driver = car.LapList[car.Laps].Driver.trimmed(); !driver.isEmpty()) {
        car.FirstName = ExtractFirstName(driver).trimmed();
        car.LastName = ExtractLastName(driver);
    }
    car.BestSections.LapTime =
        optimalLap(car.BestSections.Sections, QStringLiteral("Competitor:") + car.Number, problems);
    updateFastLaps(car);
}

void UpdateSessionOptimalLap()
{
    // The empty owner text keeps optimalLap from adding lines, so this list just fills the
    // parameter.
    QStringList none;
    TheoreticalBestLap.LapTime = optimalLap(TheoreticalBestLap.Sections, QString(), none);
}
