#include "maps/cars/PostPitWindow.h"

#include "common/Units.h"

#include <cmath>
#include <optional>

namespace {

qint64 roundToTicks(double value)
{
    return qint64(std::nearbyint(value));
}

// A point on the lap and the section it lies in.
struct LapPoint
{
    double distance = 0;
    int section = -1;
};

class SectionWalk
{
public:
    explicit SectionWalk(const PostPitInput &input)
        : m_sections(input.track->SectionList)
        , m_basis(input.basis)
    {
    }

    double length(int s) const { return m_sections[s].Length * MetresPerMile; }
    double start(int s) const { return m_sections[s].StartDistance; }
    qint64 time(int s) const { return s < m_basis.size() ? m_basis[s] : 0; }

    // The physical section with a time that runs into `from` (backwards) or out of it (forwards), round
    // the lap by index; -1 when there is none.
    int next(int from, bool backwards) const
    {
        const qsizetype n = m_sections.size();
        for (qsizetype i = 1; i <= n; ++i) {
            const int k = int(backwards ? (from - i + n) % n : (from + i) % n);
            const TSectionData &s = m_sections[k];
            const bool joins = backwards ? s.End == m_sections[from].Start : s.Start == m_sections[from].End;
            if (s.Active && s.Type.contains(u'S') && time(k) >= 1 && joins)
                return k;
        }
        return -1;
    }

    // The point `behind` ticks of running before `distance` in section `s` (ahead of it when `ahead`).
    std::optional<LapPoint> travel(int s, double distance, qint64 ticks, bool ahead) const
    {
        const double into = distance - start(s);
        qint64 x = 0;
        if (length(s) > 0)
            x = ahead ? roundToTicks((length(s) - into) / length(s) * time(s) - ticks)
                      : roundToTicks(into / length(s) * time(s) - ticks);
        // At most twice round the lap: a track with no usable section would walk for ever.
        for (qsizetype steps = 0; x < 0; ++steps) {
            s = steps < 2 * m_sections.size() ? next(s, !ahead) : -1;
            if (s < 0)
                return std::nullopt;
            x += time(s);
        }
        if (time(s) <= 0)
            return std::nullopt;
        const double along = double(x) / time(s) * length(s);
        return LapPoint{ahead ? start(s) + length(s) - along : start(s) + along, s};
    }

private:
    const DynArray<TSectionData> &m_sections;
    const QList<int64_t> &m_basis;
};

} // namespace

QList<int64_t> PostPitBasis(const QString &trackStatus, int section, const QList<int64_t> &ownTimes,
                            const TLapTimes &referenceLap, const TLapTimes &idealLap)
{
    const auto timesOf = [](const TLapTimes &lap) {
        QList<int64_t> times;
        for (const TSectionTimes &s : lap.Sections)
            times.append(s.SectionTime);
        return times;
    };
    if (section < 0)
        return {};
    const QList<int64_t> reference = timesOf(referenceLap);
    if (trackStatus.startsWith(u'G'))
        return section < ownTimes.size()    ? ownTimes
               : section < reference.size() ? reference
                                            : QList<int64_t>();
    if (trackStatus.startsWith(u'Y')) {
        const QList<int64_t> ideal = timesOf(idealLap);
        return section < ideal.size() ? ideal : section < reference.size() ? reference : QList<int64_t>();
    }
    return {};
}

PostPitStretch ComputePostPit(const PostPitInput &input)
{
    if (!input.track || !input.track->SectionList.isValidIndex(input.section) || input.basis.isEmpty())
        return {};
    qint64 start = input.start;
    while (input.lastLapTime > 0 && start > input.lastLapTime)
        start -= input.lastLapTime;

    const SectionWalk walk(input);
    const int s = input.section;
    const double car = input.EstimatedLapDistance;
    std::optional<LapPoint> rejoin;
    std::optional<LapPoint> far;
    if (start >= 0) {
        qint64 refuel = 0;
        if (input.fuelFlowRate > 0)
            refuel = roundToTicks(std::min(input.tankCapacity, input.fuelUsed) / input.fuelFlowRate * 1000 *
                                  input.ticksPerMs);
        rejoin = walk.travel(s, car, start + refuel, false);
        if (rejoin && input.range != 0)
            far = walk.travel(rejoin->section, rejoin->distance, input.range, false);
    } else {
        rejoin = walk.travel(s, car, -start, true);
        if (input.range != 0)
            far = walk.travel(s, car, -(start - input.range), true);
    }
    if (!rejoin)
        return {};
    if (input.range == 0)
        return {PostPitStretch::Kind::Dot, rejoin->distance, 0};
    if (!far)
        return {};
    // Ahead of the car the far end lies further ahead: the stretch runs from the rejoin point to it, where
    // the rule for a window behind the car would draw the rest of the lap instead.
    const bool fromFarEnd = (input.range > 0) == (start >= 0);
    if (fromFarEnd)
        return {PostPitStretch::Kind::Stretch, far->distance, rejoin->distance - far->distance};
    return {PostPitStretch::Kind::Stretch, rejoin->distance, far->distance - rejoin->distance};
}
