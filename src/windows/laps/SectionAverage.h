#pragma once

#include <QtGlobal>
#include <optional>
#include <span>

// A section value of the split analysis made from a car's logged section times: the single best, or with
// "Average Times" the mean of its best times, with the means of the five and ten best, their spread and
// median.

// Where the times come from. The median of exactly two times differs: the model's rows take the larger,
// the database's rows their truncated mean.
enum class SectionAverageMode { Model, Database };

// No time in the section.
constexpr qint32 NoSectionTime = 999999;

struct SectionAverage
{
    qint32 value = NoSectionTime; // the single time, or the mean rounded halves to even
    qint32 t05 = 0;               // mean of the five best, truncated; 0 with fewer than five
    qint32 t10 = 0;               // mean of the ten best, truncated; 0 with fewer than ten
    std::optional<qint32> sd;     // sample standard deviation, truncated; two times or more
    std::optional<qint32> median; // two times or more
    int taken = 0;                // how many of the best times went in; the last one taken is times[taken-1]
};

// `times` ascending. With `averaging` off only the best time is taken (a database row without "Average
// Times"). Otherwise `averageCount` above 1 takes at most round(averageCount) times, 1 or below the first
// floor(n × averageCount) + 1 of n (all n for 1, the single best for 0).
SectionAverage AverageSectionTimes(std::span<const qint32> times, double averageCount, bool averaging,
                                   SectionAverageMode mode);
