/*
 * Analyses an imported session in small steps, so that the caller regains control between them.
 * step() is a state machine: cars, session optimal lap, gaps per timeline, gaps per section, lap
 * rows, then ranks per lap; table phases whose option is off or table missing are passed over. The
 * order matters: section rows mark the pit laps that the lap pass counts, and the ranking takes
 * its lap limit from a car's lap count. m_pass holds the running table pass, m_index the car or
 * name it is at. A failure is kept in m_error and makes step() return false.
 */
#include "interchange/csvimport/ImportAnalysis.h"

#include "common/Saturate.h"
#include "common/TimeText.h"
#include "interchange/csvimport/CarAnalysis.h"
#include "interchange/csvimport/ImportTablePass.h"
#include "interchange/csvimport/ImportTarget.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/RunningOrder.h"
#include "session/TrackSettings.h"
#include "storage/DatabaseServices.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

const QString CrossingTable = QStringLiteral("LineCrossingLog");
const QString SectionTable = QStringLiteral("SectionLog");
const QString LapTable = QStringLiteral("SessionLog");

// Position i here is Track.TimeLines[i], so one index picks both the name to read and the crossing
// to fill; leaving a timeline out would shift the rest. sectionNames keeps the same rule.
QStringList timelineNames()
{
    QStringList names;
    for (const TTimeLine &line : Track.TimeLines)
        names.append(line.Name);
    return names;
}

QStringList sectionNames()
{
    QStringList names;
    for (const TSectionData &section : Track.SectionList)
        names.append(section.Name);
    return names;
}

// The car and lap of a table record, the lap list grown to hold the lap; null for a record without them,
// of an unknown car, or of a lap beyond what the model may hold.
TLapTimes *recordLap(const DbCursor &record)
{
    const QVariant number = record.value(u"Number");
    const QVariant lapValue = record.value(u"Lap");
    if (number.isNull() || lapValue.isNull())
        return nullptr;
    // The lap number comes from a table and decides the size of the list, so its range is checked
    // before anything grows. Lap 12 in a list of 10 entries then makes it 13 long.
    const qint64 lap = lapValue.toLongLong();
    const qint32 index = FindCompetitor(number.toString());
    if (index < 0 || lap < 0 || lap >= MaxImportLap)
        return nullptr;
    TCompetitorInfo &car = LiveCompetitors[index];
    if (car.LapList.size() <= lap)
        car.LapList.setLength(lap + 1);
    return &car.LapList[lap];
}

// 0 stands for no gap yet, so a gap of 0 or less is dropped and cannot become the minimum: gaps of
// 900, 0 and 400 leave 400.
void keepMinimumGap(TLapTimes &lap, qint64 gap)
{
    const qint32 gap32 = SaturatingNarrow<qint32>(gap);
    if (gap32 > 0 && (lap.MinimumGap == 0 || lap.MinimumGap > gap32))
        lap.MinimumGap = gap32;
}

} // namespace

ImportAnalysis::ImportAnalysis(DbConnection *database, Hooks hooks, const Clock &clock)
    : m_database(database)
    , m_hooks(std::move(hooks))
    , m_clock(clock)
{
}

ImportAnalysis::~ImportAnalysis() = default;

QString ImportAnalysis::timeText(qint64 milliseconds)
{
    // Whole seconds, cut and not rounded: 1999 milliseconds count as 1 second.
    return SecondsToTimeText(double(milliseconds / 1000), true, 0);
}

void ImportAnalysis::caption(const QString &text) const
{
    if (m_hooks.setCaption)
        m_hooks.setCaption(text);
}

void ImportAnalysis::memo(const QString &text) const
{
    if (m_hooks.addMemoLine)
        m_hooks.addMemoLine(text);
}

QString ImportAnalysis::elapsed() const
{
    return QStringLiteral(" (") + timeText(m_start.msecsTo(m_clock.now())) + QStringLiteral(" s.)");
}

// Also false without a database. The table phases are entered through this test, which is why the
// code behind them uses m_database without asking again.
bool ImportAnalysis::tableExists(const QString &name) const
{
    return m_database && m_database->table(name).exists();
}

// The text in m_error is what tells a failure from a plain end, since the step helpers return
// false for both.
void ImportAnalysis::fail(const QString &reason)
{
    m_error = reason;
    m_pass.reset();
    m_phase = Phase::Done;
}

// Returns true while work remains. A case that ends in break has just chosen the next phase and
// returns true as well, so changing phase can take a step of its own.
bool ImportAnalysis::step()
{
    switch (m_phase) {
    case Phase::Start:
        m_start = m_clock.now();
        memo(QStringLiteral("Calculate BestSplits."));
        m_phase = Phase::Cars;
        return true;
    case Phase::Cars:
        // One car per step; m_index moves on with the call, so no car is analysed twice.
        if (m_index < LiveCompetitors.size()) {
            AnalyseImportedCar(m_index++, m_database, m_problems);
            return true;
        }
        memo(QStringLiteral("Competitor BestSplits populated.") + elapsed());
        m_phase = Phase::SessionOptimal;
        // The timeline passes start at name 0 and count on this reset; the Sections phase does the
        // same for its own.
        m_index = 0;
        return true;
    case Phase::SessionOptimal:
        UpdateSessionOptimalLap();
        memo(QStringLiteral("OptimalLap populated.") + elapsed());
        // A pass runs when its box is checked as it starts; it reads the box again before every record.
        m_phase =
            checked(Option::Crossings) && tableExists(CrossingTable) ? Phase::Timelines : Phase::Sections;
        break;
    case Phase::Timelines:
        if (passStep(CrossingTable, QStringLiteral("TimeLine"), timelineNames(), Option::Crossings))
            return true;
        // passStep also returns false when all names are done, so the error decides whether to
        // report and go on or to stop.
        if (!m_error.isEmpty())
            return false;
        caption(QStringLiteral("GapOnTrack applied to TimeLines"));
        memo(QStringLiteral("GapOnTrack applied to %1 Timelines, %2 records.")
                 .arg(Track.TimeLines.size())
                 .arg(m_database->table(CrossingTable).count()) +
             elapsed());
        m_phase = Phase::Sections;
        break;
    case Phase::Sections:
        m_index = 0;
        m_phase = checked(Option::Sections) && tableExists(SectionTable) ? Phase::SectionPasses : Phase::Laps;
        break;
    case Phase::SectionPasses:
        if (passStep(SectionTable, QStringLiteral("Section"), sectionNames(), Option::Sections))
            return true;
        if (!m_error.isEmpty())
            return false;
        caption(QStringLiteral("GapOnTrack applied to Sections"));
        memo(QStringLiteral("GapOnTrack applied to %1 Sections, %2 records.")
                 .arg(Track.SectionList.size())
                 .arg(m_database->table(SectionTable).count()) +
             elapsed());
        m_phase = Phase::Laps;
        break;
    case Phase::Laps:
        // No pass yet means the first visit, which either leaves the phase or opens the pass.
        // Later steps find the pass open and go to lapStep.
        if (!m_pass) {
            if (!checked(Option::Laps) || !tableExists(LapTable)) {
                m_phase = Phase::RaceRank;
                break;
            }
            return startLapPass();
        }
        if (lapStep())
            return true;
        m_phase = Phase::RaceRank;
        return m_error.isEmpty();
    case Phase::RaceRank:
        if (!checked(Option::RaceRank) || !tableExists(LapTable)) {
            m_phase = Phase::Done;
            return false;
        }
        startRaceRank();
        m_phase = Phase::RankLaps;
        return true;
    case Phase::RankLaps:
        if (rankStep())
            return true;
        m_phase = Phase::Done;
        return false;
    case Phase::Done:
        return false;
    }
    return true;
}

// Serves both timelines and sections. For each name one step opens a pass, further steps run it,
// and its end moves m_index to the next name. False means that the names are used up or that
// m_error is set.
bool ImportAnalysis::passStep(const QString &table, const QString &field, const QStringList &names,
                              Option option)
{
    const bool timelines = option == Option::Crossings;
    if (!m_pass) {
        if (m_index >= names.size())
            return false;
        caption(QStringLiteral("Applying GapOnTrack to ") + names[m_index]);
        // The callback holds this position by value, so its rows go to the timeline or section the
        // pass was opened for.
        const qsizetype index = m_index;
        m_pass = std::make_unique<ImportTablePass>(*m_database, table, field, names[m_index], field,
                                                   QStringLiteral("TOD"),
                                                   [this, index, timelines](DbCursor &record, qint64 gap) {
                                                       if (timelines)
                                                           onCrossing(index, record, gap);
                                                       else
                                                           onSection(index, record, gap);
                                                       return true;
                                                   });
        // The message is built before fail() runs, which matters because fail() drops the pass
        // that the error text comes from.
        if (!m_pass->open())
            fail(QStringLiteral("%1 could not be read: %2").arg(table, m_pass->error()));
        return m_error.isEmpty();
    }
    const bool more = m_pass->step([this, option] { return checked(option); });
    if (!m_pass->error().isEmpty()) {
        fail(QStringLiteral("%1 could not be written: %2").arg(table, m_pass->error()));
        return false;
    }
    const QString &name = names[m_index];
    caption(QStringLiteral("Applying GapOnTrack to %1: %2 (%3/%4) [%5%]")
                .arg(timelines ? QStringLiteral("TL") : QStringLiteral("SECT"), name)
                .arg(m_index + 1)
                .arg(names.size())
                .arg(m_pass->percentText()));
    if (more)
        return true;
    if (timelines)
        memo(QStringLiteral("GapOnTrack for TimeLine: %1 complete, %2 crossings.")
                 .arg(name)
                 .arg(m_pass->recordCount()));
    else
        memo(QStringLiteral("GapOnTrack for Section: %1 complete, %2 sections.")
                 .arg(name)
                 .arg(m_pass->recordCount()) +
             elapsed());
    // Dropped after the memo, which still reads its record count. If the pass stayed, the next
    // step would carry on with it instead of opening one for the next name.
    m_pass.reset();
    ++m_index;
    return true;
}

void ImportAnalysis::onCrossing(qsizetype timeline, const DbCursor &record, qint64 gap)
{
    TLapTimes *lap = recordLap(record);
    if (!lap)
        return;
    // Grown to all the track's timelines at once: with 8 of them, a row for timeline 2 makes 8
    // entries, and the later passes find their places ready.
    if (lap->Crossings.size() <= timeline)
        lap->Crossings.setLength(std::max(Track.TimeLines.size(), timeline + 1));
    lap->Crossings[timeline].GapOnTrack = gap;
    keepMinimumGap(*lap, gap);
}

// Stores the gap of one section row and, for the pit lane, turns the row into a pit stop. The lap
// is marked here and counted later in onLapRow, so the section passes must come before the lap
// pass.
void ImportAnalysis::onSection(qsizetype section, const DbCursor &record, qint64 gap)
{
    TLapTimes *lap = recordLap(record);
    if (lap) {
        if (lap->Sections.size() <= section)
            lap->Sections.setLength(std::max(Track.SectionList.size(), section + 1));
        lap->Sections[section].GapOnTrack = SaturatingNarrow<qint32>(gap);
        keepMinimumGap(*lap, gap);
    }
    // Rows without a status use the last one seen. This stands before the return below so that
    // rows of unknown cars or laps still keep the status current.
    if (const QVariant status = record.value(u"TrackStatus"); !status.isNull())
        m_trackStatus = status.toString();
    if (!lap || !checked(Option::PitStops) || Track.SectionList[section].Name != PitLaneSectionName)
        return;
    // A pit-lane row counts as a stop just under a status that begins with G, R or Y; an empty
    // status does not qualify.
    if (!m_trackStatus.startsWith(u'G') && !m_trackStatus.startsWith(u'R') && !m_trackStatus.startsWith(u'Y'))
        return;
    // recordLap has already found this number, so the index is not negative here.
    TCompetitorInfo &car = LiveCompetitors[FindCompetitor(record.value(u"Number").toString())];
    const qint64 recordLapNumber = record.value(u"Lap").toLongLong();
    // The pit lane is passed in the lap before the one its row names when it ends at a line of its own.
    const int pitLap = int(Track.PitControlLine != Track.ControlLine ? recordLapNumber - 1 : recordLapNumber);
    // With a pit line of its own, a row of lap 12 marks lap 11, and a row of lap 1 gives 0, which
    // marks no lap.
    if (pitLap > 0 && pitLap < car.LapList.size()) {
        car.LapList[pitLap].LapStatus = QStringLiteral("P");
        car.LapList[pitLap].StintFuel = 0;
    }
    // At most one stop is listed per lap, so a second pit-lane row for the same lap, or a repeated
    // analysis, adds nothing.
    for (const TSectionTimes &stop : car.PitStopList)
        if (stop.Lap == pitLap)
            return;
    TSectionTimes stop;
    stop.Lap = pitLap;
    stop.Section = PitLaneSectionName;
    const QVariant sectionTime = record.value(u"SectionTime");
    const QVariant elapsedTime = record.value(u"ElapsedTime");
    stop.SectionTime = sectionTime.toLongLong();
    stop.ElapsedTime = elapsedTime.toLongLong();
    stop.TOD = record.value(u"TOD").toLongLong();
    // A null time reads as 0 and would give a false start, so both must be there: 95000 elapsed
    // less 25000 in the section starts at 70000.
    if (!sectionTime.isNull() && !elapsedTime.isNull())
        stop.StartTime = stop.ElapsedTime - stop.SectionTime;
    stop.EndTime = stop.ElapsedTime;
    stop.Status = QStringLiteral("In Pit");
    stop.TrackStatus = m_trackStatus;
    car.PitStopList.append(stop);
}

bool ImportAnalysis::startLapPass()
{
    caption(QStringLiteral("Applying GapOnTrack to Lap Crossings"));
    // The pass replays the laps in the order they were completed, from a clean start.
    for (TCompetitorInfo &car : LiveCompetitors) {
        // onLapRow counts PitStops up and compares with FastTime, so values left by the import
        // would be counted twice or hide the first laps. PrevBestTime is kept, because onLapRow
        // uses it as the lower limit for a fast lap.
        car.PitStops = 0;
        car.LastPitLap = 0;
        car.FastLap = 0;
        car.FastTime = 0;
        car.Laps = 0;
        car.ElapsedTime = 0;
        car.LapTime = 0;
        car.SecondBestTime = 0;
        car.SecondBestLap = 0;
    }
    m_pass = std::make_unique<ImportTablePass>(
        *m_database, LapTable, QString(), QVariant(), QStringLiteral("TOD"), QStringLiteral("ElapsedTime"),
        [this](DbCursor &record, qint64 gap) { return onLapRow(record, gap); });
    if (!m_pass->open()) {
        fail(QStringLiteral("%1 could not be read: %2").arg(LapTable, m_pass->error()));
        return false;
    }
    return true;
}

// False at the end as well as on failure; step() looks at m_error to tell them apart.
bool ImportAnalysis::lapStep()
{
    const bool more = m_pass->step([this] { return checked(Option::Laps); });
    if (!m_pass->error().isEmpty()) {
        fail(QStringLiteral("%1 could not be written: %2").arg(LapTable, m_pass->error()));
        return false;
    }
    caption(QStringLiteral("Applying GapOnTrack to Lap Crossings [%1%]").arg(m_pass->percentText()));
    if (more)
        return true;
    caption(QStringLiteral("GapOnTrack applied to Lap Crossings"));
    memo(QStringLiteral("GapOnTrack applied to %1 Lap Crossings.").arg(m_pass->recordCount()) + elapsed());
    m_pass.reset();
    return false;
}

// Replays one completed lap: the car is set to its state after that lap, the running order is
// rebuilt, and the row receives the standing as of that moment. The rows must come in time order,
// or a rank would rest on laps that other cars had not yet driven.
bool ImportAnalysis::onLapRow(DbCursor &record, qint64 gap)
{
    const QVariant number = record.value(u"Number");
    const QVariant laps = record.value(u"Laps");
    // A row without a number or lap count, or of an unknown car, is left as it is, and the true
    // lets the pass go on.
    const qint32 index = number.isNull() || laps.isNull() ? -1 : FindCompetitor(number.toString());
    if (index < 0)
        return true;
    TCompetitorInfo &car = LiveCompetitors[index];
    const qint64 n = laps.toLongLong();
    DbRow row = m_database->table(LapTable).row();
    // A row of a lap the car's list does not hold still gets its columns, from the car as it stands.
    TLapTimes *lap = n >= 0 && n < car.LapList.size() ? &car.LapList[n] : nullptr;
    const bool pit = lap && lap->LapStatus == u"P";
    if (pit) {
        // The passings mark both laps of a stop whose pit lane spans the line: that is one stop.
        if (n < 1 || car.LapList[n - 1].LapStatus != u"P")
            ++car.PitStops;
        // Set for the second lap of such a stop too: marks on laps 11 and 12 give one stop and a
        // last pit lap of 12.
        car.LastPitLap = n;
    }
    row.set(u"LapStatus", pit ? QStringLiteral("P") : QStringLiteral("T"))
        .set(u"Status", pit ? QStringLiteral("In Pit") : QStringLiteral("Active"))
        .set(u"PitStops", car.PitStops)
        .set(u"LastPitLap", car.LastPitLap);
    qint32 minimumGap = SaturatingNarrow<qint32>(gap);
    if (lap) {
        car.Laps = qint32(n);
        car.LapTime = lap->LapTime;
        car.ElapsedTime = lap->ElapsedTime;
        // A lap faster than the best the results report gives is no lap to keep (PrevBestTime 0: all count).
        if (car.LapTime >= car.PrevBestTime &&
            (car.FastTime == 0 || (car.LapTime > 0 && car.LapTime < car.FastTime))) {
            // The former best moves down before it is overwritten: 62000 followed by 60000 leaves
            // 62000 as second best. The first lap kept moves down the zeros from startLapPass,
            // which mean none.
            car.SecondBestLap = car.FastLap;
            car.SecondBestTime = car.FastTime;
            car.FastLap = qint32(n);
            car.FastTime = car.LapTime;
        }
        ++m_runningOrderBuilds;
        // Must follow the car's new lap count and times and come before Rank is read; otherwise
        // the lap would get the place the car held a lap earlier.
        BuildRunningOrder();
        lap->Rank = car.Rank;
        lap->GapOnTrack = minimumGap;
        // GapOnTrack has already taken the gap at the line. The column for the minimum prefers the
        // smallest gap that the timeline and section passes found within the lap.
        if (lap->MinimumGap > 0)
            minimumGap = lap->MinimumGap;
    }
    row.set(u"MinimumGap", minimumGap)
        .set(u"Rank", car.Rank)
        .set(u"FastLap", car.FastLap)
        .set(u"FastTime", car.FastTime);
    return record.edit(row);
}

void ImportAnalysis::startRaceRank()
{
    caption(QStringLiteral("Calculating Race Rank for each completed lap"));
    // rankStep adds one for each lap led, so a repeated analysis must start from 0.
    for (TCompetitorInfo &car : LiveCompetitors)
        car.LapsLed = 0;
    DbTable table = m_database->table(LapTable);
    // rankStep numbers the rows as they come, so this sort order is what makes the ranks. An empty
    // name means failure, which the first rankStep reports, as this method returns nothing.
    m_rankIndex = FindOrCreateSortIndex(QStringLiteral("TOD"), QStringLiteral("ElapsedTime"), table);
    m_rankLap = 0;
    m_rankLaps = 0;
    // The lap count of the car at entry 1 is the last lap to rank. Without such a car it stays 0,
    // and the first rankStep ends the phase.
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        m_rankLaps = LiveCompetitors[ResultsOrder[1].Index].Laps;
}

// Ranks all rows of one lap number per step. False past the last lap, or on failure with m_error
// set.
bool ImportAnalysis::rankStep()
{
    if (m_rankIndex.isEmpty()) {
        fail(QStringLiteral("%1 could not be read: %2").arg(LapTable, m_database->lastError()));
        return false;
    }
    // Counted up before use, so ranking starts with lap 1 and rows of lap 0 get no rank.
    if (++m_rankLap > m_rankLaps) {
        caption(QStringLiteral("Rank applied to Lap Crossings"));
        memo(QStringLiteral("Rank applied to %1 Lap Crossings.").arg(m_database->table(LapTable).count()) +
             elapsed());
        return false;
    }
    // New for each lap and indexed by ClassNr, so class ranks start again at 1 every time.
    QList<qint32> classCounters(ClassLeaders.size(), 0);
    DbTable table = m_database->table(LapTable);
    DbCursor rows = table.cursor()
                        .where(u"SessionCode", LiveSessionInfo.SessionCode)
                        .where(u"Laps", m_rankLap)
                        .setIndexName(m_rankIndex);
    if (!rows.open()) {
        fail(QStringLiteral("%1 could not be read: %2").arg(LapTable, rows.lastError()));
        return false;
    }
    qint64 leaderElapsed = 0;
    qint32 rank = 0;
    // next() belongs to the loop head, so a skipped row still moves on. Clearing the box ends the
    // loop; later steps then count through the remaining laps without ranking them.
    for (bool more = !rows.eof(); more && checked(Option::RaceRank); more = rows.next()) {
        const qint64 elapsedTime = rows.value(u"ElapsedTime").toLongLong();
        // A lap that ends before it began is no lap to rank.
        if (elapsedTime < rows.value(u"LapTime").toLongLong())
            continue;
        // Counted after the skip above, so a dropped row leaves no hole in the ranks. The first
        // row sets the reference: elapsed times of 100000 and 101500 give 0 and 1500 behind the
        // leader.
        if (++rank == 1)
            leaderElapsed = elapsedTime;
        DbRow row = table.row();
        row.set(u"Rank", rank)
            .set(u"TimeBPrec", rows.value(u"GapOnTrack").toLongLong())
            .set(u"TimeBLeader", elapsedTime - leaderElapsed);
        const QVariant number = rows.value(u"Number");
        if (const qint32 index = number.isNull() ? -1 : FindCompetitor(number.toString()); index >= 0) {
            TCompetitorInfo &car = LiveCompetitors[index];
            // The table may name a lap that the car's list does not hold; the row still gets its
            // ranks, and just the model is left out.
            TLapTimes *lap = m_rankLap < car.LapList.size() ? &car.LapList[m_rankLap] : nullptr;
            if (lap)
                lap->Rank = rank;
            // With overall ranks 1, 2 and 3 going to classes 0, 1 and 0, the class ranks are 1, 1
            // and 2. A ClassNr outside the range gets none.
            if (car.ClassNr >= 0 && car.ClassNr < classCounters.size()) {
                const qint32 classRank = ++classCounters[car.ClassNr];
                if (lap)
                    lap->ClassRank = classRank;
                row.set(u"ClassRank", classRank);
            }
            // Raised before the row is filled, so the leader's row already includes this lap.
            if (rank == 1)
                ++car.LapsLed;
            row.set(u"LapsLed", car.LapsLed).set(u"StartPosition", car.StartPosition);
        }
        if (!rows.edit(row)) {
            fail(QStringLiteral("%1 could not be written: %2").arg(LapTable, rows.lastError()));
            return false;
        }
    }
    // m_rankLap is at least 1 and no larger than m_rankLaps here, so the division has no zero
    // below it: lap 50 of 200 shows 25.0.
    caption(QStringLiteral("Applying Rank to Lap Crossings [%1%]")
                .arg(QString::number(double(m_rankLap) / double(m_rankLaps) * 100.0, 'f', 1)));
    return true;
}

// An abort becomes an error just when no earlier one is recorded and the phases had not ended. It
// is set before done is called, so the receiver can read the outcome from error().
void ImportAnalysis::finish(bool aborted)
{
    if (aborted && m_error.isEmpty() && m_phase != Phase::Done)
        m_error = QStringLiteral("The analysis was stopped before its end.");
    if (done)
        done(*this);
}
