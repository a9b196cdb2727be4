/*
 * Walks a list of times from its front, summing until the requested count or share is reached,
 * then works out the mean, spread and median of what was taken. The front counts as the best, so
 * an unsorted list gives wrong results without any error.
 */
#include "windows/laps/SectionAverage.h"

#include "common/Saturate.h"

#include <cmath>

SectionAverage AverageSectionTimes(std::span<const qint32> times, double averageCount, bool averaging,
                                   SectionAverageMode mode)
{
    // What the section query returns: the best time alone, the best N, or every time for a fraction.
    size_t records = times.size();
    if (!averaging)
        records = std::min<size_t>(records, 1);
    else if (averageCount > 1)
        records = std::min<size_t>(records, size_t(std::max(SaturatingRound<qint64>(averageCount), 0LL)));

    SectionAverage average;
    qint64 sum = 0;
    int count = 0;
    for (size_t record = 1; record <= records; ++record) {
        sum += times[record - 1];
        ++count;
        if (count == 5)
            average.t05 = qint32(sum / 5);
        if (count == 10)
            average.t10 = qint32(sum / 10);
        // The test follows the addition, so 10 times at 0.25 stop at record 3 (3 > 2.5), and a
        // share of 0 still takes one.
        if (averaging && averageCount <= 1 && double(record) > double(records) * averageCount)
            break;
        if (averaging && averageCount > 1 && double(record) >= averageCount)
            break;
    }
    average.taken = count;
    if (count == 0)
        return average;
    average.value = count == 1 ? times[0] : SaturatingRound<qint32>(double(sum) / count);
    if (count < 2)
        return average;

    const double mean = double(sum) / count;
    double squares = 0;
    for (int i = 0; i < count; ++i)
        squares += (times[size_t(i)] - mean) * (times[size_t(i)] - mean);
    average.sd = SaturatingTrunc<qint32>(std::sqrt(squares / (count - 1)));
    // Four times give middle 2, so the median is the mean of times[1] and times[2], summed in 64
    // bits to avoid overflow.
    const size_t middle = size_t(count / 2);
    if (count % 2 == 1)
        average.median = times[middle];
    else if (count == 2 && mode == SectionAverageMode::Model)
        average.median = times[1];
    else
        average.median = qint32((qint64(times[middle - 1]) + times[middle]) / 2);
    return average;
}
