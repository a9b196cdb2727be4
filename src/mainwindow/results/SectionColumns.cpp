#include "mainwindow/results/SectionColumns.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/ResultsTimeText.h"

#include <algorithm>

namespace {

// A best section time of exactly this many ticks is a placeholder, not a time.
constexpr qint64 NoSectionTime = 3600000;

const TSectionTimes *sectionAt(const DynArray<TSectionTimes> &sections, int s)
{
    return sections.isValidIndex(s) ? &sections[s] : nullptr;
}

qint64 timeAt(const DynArray<TSectionTimes> &sections, int s)
{
    const TSectionTimes *entry = sectionAt(sections, s);
    return entry ? entry->SectionTime : 0;
}

bool isSpeedTrap(const WriterArgs &args)
{
    return args.track.SectionList.isValidIndex(args.section) &&
           args.track.SectionList[args.section].Type.contains(u'T');
}

double sectionLength(const WriterArgs &args)
{
    return args.track.SectionList.isValidIndex(args.section) ? args.track.SectionList[args.section].Length : 0;
}

// The session's best time in the section is not below t: t equals the best.
bool sessionBest(int s, qint64 t)
{
    const qint64 best = timeAt(TheoreticalBestLap.Sections, s);
    return best > 0 && best >= t;
}

QString mark(const WriterArgs &args, qint64 t, const QString &flag)
{
    const int s = args.section;
    if (sessionBest(s, t))
        return QStringLiteral("**");
    const qint64 ownBest = timeAt(args.car.BestSections.Sections, s);
    if (ownBest > 0 && ownBest >= t)
        return QStringLiteral("*");
    return !flag.isEmpty() && flag != u"G" ? flag.left(1) : QString();
}

QString valueText(const WriterArgs &args, qint64 t)
{
    if (isSpeedTrap(args))
        return ResultsSpeedText(sectionLength(args), t, args.session);
    return ResultsTimeText(t, args.session);
}

CellOut bestCell(const WriterArgs &args, const DynArray<TSectionTimes> &sections)
{
    const TSectionTimes *entry = sectionAt(sections, args.section);
    const qint64 t = entry && entry->SectionTime > 0 ? entry->SectionTime : 0;
    if (t <= 0 || t == NoSectionTime)
        return {};
    return TextCell(mark(args, t, entry->TrackStatus) + valueText(args, t));
}

// The car the delta columns compare with: the class leader with Exclude Other Classes (none while the class
// has no leader), else the leader of the results.
const TCompetitorInfo *referenceCar(const WriterArgs &args)
{
    if (args.options.excludeOtherClasses) {
        if (!ClassLeaders.isValidIndex(args.car.ClassNr))
            return nullptr;
        const qint32 leader = ClassLeaders[args.car.ClassNr].LeaderIndex;
        return LiveCompetitors.isValidIndex(leader) ? &LiveCompetitors[leader] : nullptr;
    }
    if (ResultsOrder.size() < 2 || !LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return nullptr;
    return &LiveCompetitors[ResultsOrder[1].Index];
}

using SectionList = const DynArray<TSectionTimes> &(*)(const TCompetitorInfo &);

CellOut deltaCell(const WriterArgs &args, SectionList sectionsOf)
{
    const int s = args.section;
    qint64 t = timeAt(sectionsOf(args.car), s);
    if (t <= 0 || t >= NoSectionTime)
        return {};
    const TCompetitorInfo *reference = referenceCar(args);
    const bool isReference = reference && reference->Number == args.car.Number;
    qint64 d = 0;
    if (isReference)
        d = t;
    else if (const qint64 r = reference ? timeAt(sectionsOf(*reference), s) : 0; r > 0)
        d = t - r;

    QString value;
    if (isSpeedTrap(args)) {
        // The reference car shows its speed, the others how much faster (positive) they were through the trap.
        const double length = sectionLength(args);
        double milesPerTick = isReference ? length / double(t) : 0;
        if (!isReference && d != 0)
            milesPerTick = length / double(t) - length / double(t - d);
        double speed = milesPerTick * 3600000.0 * std::max(args.session.TicksPerMs, 1);
        if (args.session.Metric)
            speed *= KmPerMile;
        value = FormatFixed(speed, 7, ResultsSpeedDecimals());
    } else {
        value = ResultsTimeText(d, args.session);
    }
    if (isReference)
        value = u'<' + value + u'>';
    if (sessionBest(s, t))
        value.prepend(QStringLiteral("**"));
    return TextCell(value);
}

const DynArray<TSectionTimes> &fastLapSections(const TCompetitorInfo &car)
{
    return car.FastLapTimes.Sections;
}

const DynArray<TSectionTimes> &bestSections(const TCompetitorInfo &car)
{
    return car.BestSections.Sections;
}

// The car's section times of the lap it is running; none before its first crossing.
const DynArray<TSectionTimes> *currentSections(const TCompetitorInfo &car)
{
    return car.LapList.isValidIndex(car.CrossingLap) ? &car.LapList[car.CrossingLap].Sections : nullptr;
}

} // namespace

CellOut WriteSectionTime(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    // The lap in progress until it has crossed the section, then the last lap completed.
    const TSectionTimes *entry = nullptr;
    for (qint64 lap : {qint64(car.CrossingLap), qint64(car.Laps)}) {
        const TSectionTimes *candidate =
            car.LapList.isValidIndex(lap) ? sectionAt(car.LapList[lap].Sections, args.section) : nullptr;
        if (candidate && candidate->SectionTime > 0) {
            entry = candidate;
            break;
        }
    }
    if (!entry)
        return {};
    return TextCell(mark(args, entry->SectionTime, entry->TrackStatus) + valueText(args, entry->SectionTime));
}

CellOut WriteBestLapSection(const WriterArgs &args)
{
    return bestCell(args, args.car.FastLapTimes.Sections);
}

CellOut WriteBestSection(const WriterArgs &args)
{
    return bestCell(args, args.car.BestSections.Sections);
}

CellOut WriteBestLapSectionDelta(const WriterArgs &args)
{
    return deltaCell(args, fastLapSections);
}

CellOut WriteBestSectionDelta(const WriterArgs &args)
{
    return deltaCell(args, bestSections);
}

CellOut WriteCurrentSection(const WriterArgs &args)
{
    const int s = args.car.Telemetry.CurrentSection;
    if (!args.track.SectionList.isValidIndex(s))
        return TextCell(QStringLiteral("N/A"));
    const TSectionData &section = args.track.SectionList[s];
    // Marked while the car has not yet crossed the line that opens the section.
    if (args.car.Telemetry.LastLine != section.Start)
        return TextCell(u'?' + section.Name + u'?');
    return TextCell(section.Name);
}

CellOut WriteLastLine(const WriterArgs &args)
{
    return TextCell(args.car.Telemetry.LastLine);
}

CellOut WriteSectionSpeed(const WriterArgs &args)
{
    const int s = args.car.Telemetry.CurrentSection;
    if (!args.track.SectionList.isValidIndex(s))
        return TextCell(QStringLiteral("N/A"));
    const double length = args.track.SectionList[s].Length;
    const auto speedText = [&](qint64 ticks) {
        double speed = length * 3600.0 / ResultsSeconds(ticks, args.session);
        if (args.session.Metric)
            speed *= KmPerMile;
        return FormatFixed(speed, 12, 3);
    };
    const DynArray<TSectionTimes> *current = currentSections(args.car);
    if (const qint64 h = current ? timeAt(*current, s) : 0; h > 0)
        return TextCell(speedText(h));
    // Before the car's time in the section, the reference lap's speed there, marked as an estimate.
    if (const qint64 reference = timeAt(ReferenceLap.Sections, s); reference > 0)
        return TextCell(u'~' + speedText(reference));
    return TextCell(QStringLiteral("N/A"));
}
