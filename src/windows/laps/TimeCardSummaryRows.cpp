#include "mainwindow/DisplaySettings.h"
#include "session/ShownLap.h"
#include "windows/laps/TimeCardRows.h"
#include "windows/laps/TimeCardUnits.h"

#include <optional>

namespace {

// A time of the summary rows: none (a null cell) for a lap without one, as the ranking's hour or before any.
using SummaryTime = std::optional<qint64>;

SummaryTime shown(qint64 ticks)
{
    return ticks > 0 ? SummaryTime(ticks) : std::nullopt;
}

// time − reference, when both are times.
SummaryTime difference(qint64 time, qint64 reference)
{
    return time > 0 && reference > 0 ? SummaryTime(time - reference) : std::nullopt;
}

// The summary row of that code: found by Car alone, else added.
int summaryRow(ResultTable &table, const TimeCardFields &f, const QString &code)
{
    return table.upsert({f.Car}, {code});
}

double lapSpeed(double length, qint64 ticks, const TimeCardUnits &units)
{
    return units.milesPerHour(length, double(ticks));
}

// L × (1 / reference − 1 / time) in miles per hour; 0 unless the best theoretical time and both times are
// positive.
double speedDifference(double length, qint64 reference, qint64 time, const TimeCardUnits &units)
{
    if (length <= 0 || TheoreticalBestLap.LapTime <= 0 || reference <= 0 || time <= 0)
        return 0.0;
    return length * (1.0 / double(reference) - 1.0 / double(time)) * TimeCardUnits::MsPerHour *
           units.ticksPerMs;
}

// The section fields of a summary row: the sections of `lap`, less those of `minus` when given, taken by
// their place in the track.
void writeSummarySections(ResultTable &table, const TimeCardFields &f, int row, const TLapTimes &lap,
                          const TLapTimes *minus, const TimeCardUnits &units)
{
    for (const TimeCardFields::Section &section : f.sections) {
        const int j = section.position;
        if (j >= lap.Sections.size() || (minus && j >= minus->Sections.size()))
            continue;
        const qint64 ticks = lap.Sections[j].SectionTime;
        const SummaryTime value = minus ? difference(ticks, minus->Sections[j].SectionTime) : shown(ticks);
        if (value)
            table.setNumber(row, section.field, units.seconds(*value));
        else
            table.setNull(row, section.field);
    }
}

void writeSummary(ResultTable &table, const TimeCardFields &f, const QString &code, const QString &rank,
                  const QString &driver, int lap, SummaryTime time, double speed, const TLapTimes &sections,
                  const TLapTimes *minus, const TimeCardUnits &units)
{
    const int row = summaryRow(table, f, code);
    table.setText(row, f.P, rank);
    table.setText(row, f.Driver, driver);
    table.setInteger(row, f.Lap, lap);
    if (time) {
        table.setNumber(row, f.LapTime, units.seconds(*time));
        table.setNumber(row, f.Speed, speed);
    } else {
        table.setNull(row, f.LapTime);
        table.setNull(row, f.Speed);
    }
    writeSummarySections(table, f, row, sections, minus, units);
}

// The car the summary rows compare with: the leader of the team car's class while other classes are left
// out, else the overall leader; null when there is none.
const TCompetitorInfo *summaryLeader()
{
    if (ExcludeOtherClasses && TeamCar.ClassNr >= 0 && TeamCar.ClassNr < ClassLeaders.size()) {
        const int leader = ClassLeaders[TeamCar.ClassNr].LeaderIndex;
        return LiveCompetitors.isValidIndex(leader) ? &LiveCompetitors[leader] : nullptr;
    }
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return &LiveCompetitors[ResultsOrder[1].Index];
    return nullptr;
}

} // namespace

// The laps as every window shows them: the ranking's hour is no time, and a best lap driven before the
// program joined is the feed's best lap time.
void WriteSummaryRows(ResultTable &table, const TimeCardFields &f, const TCompetitorInfo &C)
{
    const TimeCardUnits units;
    const int ticksPerMs = int(units.ticksPerMs);
    const double length = units.trackLength;
    const TLapTimes best = ShownLap(TheoreticalBestLap, ticksPerMs);
    const TLapTimes carTheoretical = ShownLap(C.BestSections, ticksPerMs);
    writeSummary(table, f, QStringLiteral("BTL"), QString::number(best.Rank),
                 QStringLiteral("Best Theoretical"), 0, shown(best.LapTime), lapSpeed(length, best.LapTime, units),
                 best, nullptr, units);
    writeSummary(table, f, QStringLiteral("VsTL"), QStringLiteral("0"),
                 QStringLiteral("Vs. Best Theoretical"), 0, difference(carTheoretical.LapTime, best.LapTime),
                 speedDifference(length, best.LapTime, carTheoretical.LapTime, units), carTheoretical, &best,
                 units);
    const TCompetitorInfo *P1 = summaryLeader();
    if (!P1)
        return;
    const QString rank = QString::number(P1->Rank);
    QString driver = P1->BestSections.Driver;
    if (driver.isEmpty())
        driver = P1->TeamName.isEmpty() ? QString(QStringLiteral("Car #") + P1->Number)
                                        : QString(u'#' + P1->Number + QStringLiteral(" - ") + P1->TeamName);
    const TLapTimes leaderTheoretical = ShownLap(P1->BestSections, ticksPerMs);
    writeSummary(table, f, QStringLiteral("P1TL"), rank, driver, 0, shown(leaderTheoretical.LapTime),
                 lapSpeed(length, leaderTheoretical.LapTime, units), leaderTheoretical, nullptr, units);
    writeSummary(table, f, QStringLiteral("VsP1TL"), QStringLiteral("0"),
                 QStringLiteral("Vs. P1 Theoretical"), 0,
                 difference(carTheoretical.LapTime, leaderTheoretical.LapTime),
                 speedDifference(length, leaderTheoretical.LapTime, carTheoretical.LapTime, units), carTheoretical,
                 &leaderTheoretical, units);
    const TLapTimes leaderBest = ShownLap(*P1, &TCompetitorInfo::FastLapTimes, ticksPerMs);
    writeSummary(table, f, QStringLiteral("P1BL"), rank, leaderBest.Driver, leaderBest.Lap,
                 shown(leaderBest.LapTime), lapSpeed(length, leaderBest.LapTime, units), leaderBest, nullptr,
                 units);
    const int row = summaryRow(table, f, QStringLiteral("P1BL"));
    table.setText(row, f.Flag, leaderBest.TrackStatus);
    table.setNumber(row, f.ElapsedTime, units.seconds(leaderBest.ElapsedTime));
    table.setNumber(row, f.GapOnTrack, units.seconds(leaderBest.GapOnTrack));
    table.setNumber(row, f.TOD, units.seconds(leaderBest.TOD));
    const TLapTimes carBest = ShownLap(C, &TCompetitorInfo::FastLapTimes, ticksPerMs);
    writeSummary(table, f, QStringLiteral("VsP1BL"), QStringLiteral("0"), QStringLiteral("Vs. P1 Best Lap"),
                 0, difference(carBest.LapTime, leaderBest.LapTime),
                 speedDifference(length, leaderBest.LapTime, carBest.LapTime, units), carBest, &leaderBest,
                 units);
}
