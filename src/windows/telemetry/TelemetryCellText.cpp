/*
 * Turns a car's record into the text of one telemetry table cell, chosen by the column title. A
 * static table maps titles to formatters, many of them stamped from two templates over a telemetry
 * field. TelemetryCellText answers the car number first, then filters by the car's source, and
 * only then looks the title up, so the formatters run only for cars from a shown source. Units and
 * the clock come in through the options; nothing but the table is kept between calls.
 */
#include "windows/telemetry/TelemetryCellText.h"

#include "common/DateTimeValue.h"
#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "platform/Clock.h"
#include "session/CompetitorInfo.h"
#include "session/FuelArithmetic.h"

#include <QHash>
#include <functional>

namespace {

constexpr double PsiPerBar = 14.5038;

using CellText = std::function<std::optional<QString>(const TCompetitorInfo &, const TelemetryTextOptions &)>;

// The field and its format are template arguments, so each use in the table makes its own lambda
// with nothing to capture.
template <double TTelemetryData::*Value, int Precision, int Decimals> CellText fixed()
{
    return [](const TCompetitorInfo &car, const TelemetryTextOptions &) -> std::optional<QString> {
        return FormatFixed(car.Telemetry.*Value, Precision, Decimals);
    };
}

template <double TTelemetryData::*Pressure> CellText pressure()
{
    return [](const TCompetitorInfo &car, const TelemetryTextOptions &options) -> std::optional<QString> {
        // The field holds bar and is converted only for display: 2 bar shows as 2.00, or as 2 x
        // 14.5038 = 29.0 in psi.
        const double bar = car.Telemetry.*Pressure;
        return options.pressureInPsi ? FormatFixed(bar * PsiPerBar, 6, 1) : FormatFixed(bar, 6, 2);
    };
}

std::optional<QString> distance(const TCompetitorInfo &car, const TelemetryTextOptions &)
{
    const TTelemetryData &t = car.Telemetry;
    if (t.Distance > 0)
        return FormatFixed(t.Distance, 6, 0);
    // LapFraction stands in when there is no positive distance, with three decimals because it is
    // a fraction: 0.25 shows as 0.250.
    if (t.LapFraction > 0)
        return FormatFixed(t.LapFraction, 6, 3);
    return std::nullopt;
}

std::optional<QString> pushToPass(const TCompetitorInfo &car, const TelemetryTextOptions &)
{
    const TTelemetryData &t = car.Telemetry;
    const QString remaining = FormatFixed(t.OT_Remain, 6, 0);
    // The count in OT_Event is put in front only while OT_Status is set: 15 there with 120
    // remaining reads 15/120, otherwise just 120.
    if (!t.OT_Status)
        return remaining;
    return FormatFixed(t.OT_Event, 6, 0) + u'/' + remaining;
}

std::optional<QString> sampleRate(const TCompetitorInfo &car, const TelemetryTextOptions &options)
{
    const Clock &clock = options.clock ? *options.clock : Clock::system();
    const TTelemetryData &t = car.Telemetry;
    // Both times are in days, so their difference x 86400 is in seconds. The rate is the mean
    // since the first sample, not a momentary one: 300 samples over 60 s give 5.0.
    const double seconds = (ToDateTimeValue(clock.now()) - t.FirstSampleAt) * 86400;
    // Keeps the division below from a zero or negative span, as when the first sample is stamped
    // at or after the clock's time.
    if (seconds <= 0)
        return QStringLiteral("-");
    return FormatFixed(t.SampleCount / seconds, 6, 1);
}

const QHash<QString, CellText> &cellTexts()
{
    // Built on the first call and shared afterwards. TelemetryCellText compares iterators from two
    // calls, which works only because both return this same object.
    static const QHash<QString, CellText> texts = {
        {QStringLiteral("P"),
         [](const TCompetitorInfo &car, const TelemetryTextOptions &) -> std::optional<QString> {
             return QString::number(car.Rank);
         }},
        {QStringLiteral("P+"),
         [](const TCompetitorInfo &car, const TelemetryTextOptions &) -> std::optional<QString> {
             return QString::number(car.ProjectedRank);
         }},
        {QStringLiteral("Brake"), fixed<&TTelemetryData::Brake, 6, 0>()},
        {QStringLiteral("Throttle"), fixed<&TTelemetryData::Throttle, 6, 0>()},
        {QStringLiteral("Steering"), fixed<&TTelemetryData::Steering, 6, 3>()},
        {QStringLiteral("Speed"), fixed<&TTelemetryData::Speed, 6, 0>()},
        {QStringLiteral("RPM"), fixed<&TTelemetryData::RPM, 6, 0>()},
        {QStringLiteral("Gear"), fixed<&TTelemetryData::Gear, 1, 0>()},
        {QStringLiteral("Distance"), distance},
        {QStringLiteral("P2P"), pushToPass},
        {QStringLiteral("Tire"),
         [](const TCompetitorInfo &car, const TelemetryTextOptions &) -> std::optional<QString> {
             return car.Telemetry.TyreType;
         }},
        {QStringLiteral("MaxSpeed"), fixed<&TTelemetryData::MaxSpeed, 6, 3>()},
        {QStringLiteral("MaxRPM"), fixed<&TTelemetryData::MaxRPM, 6, 0>()},
        {QStringLiteral("Alt"), fixed<&TTelemetryData::GPSAltitude, 10, 2>()},
        {QStringLiteral("Lat"), fixed<&TTelemetryData::GPSLatitude, 10, 7>()},
        {QStringLiteral("Long"), fixed<&TTelemetryData::GPSLongitude, 10, 7>()},
        {QStringLiteral("TOD"),
         [](const TCompetitorInfo &car, const TelemetryTextOptions &) -> std::optional<QString> {
             // The field counts thousandths of a second, while SecondsToTimeText takes seconds.
             return SecondsToTimeText(car.Telemetry.SampleTimeOfDay / 1000, true, 1);
         }},
        {QStringLiteral("FuelUsed"),
         [](const TCompetitorInfo &car, const TelemetryTextOptions &options) -> std::optional<QString> {
             const double used = car.Telemetry.FuelUsed;
             return FormatFixed(options.metric ? used : used / LitresPerGallon, 6, 2);
         }},
        {QStringLiteral("Freq."), sampleRate},
        {QStringLiteral("FL"), pressure<&TTelemetryData::FLP>()},
        {QStringLiteral("FR"), pressure<&TTelemetryData::FRP>()},
        {QStringLiteral("RL"), pressure<&TTelemetryData::RLP>()},
        {QStringLiteral("RR"), pressure<&TTelemetryData::RRP>()},
        {QStringLiteral("FLT"), fixed<&TTelemetryData::FLT, 6, 1>()},
        {QStringLiteral("FRT"), fixed<&TTelemetryData::FRT, 6, 1>()},
        {QStringLiteral("RLT"), fixed<&TTelemetryData::RLT, 6, 1>()},
        {QStringLiteral("RRT"), fixed<&TTelemetryData::RRT, 6, 1>()},
    };
    return texts;
}

} // namespace

bool IsShownTelemetrySource(const QString &source)
{
    return source == u"LoA" || source == u"X2" || source.compare(u"ODRAN", Qt::CaseInsensitive) == 0;
}

std::optional<QString> TelemetryCellText(const QString &title, const TCompetitorInfo &car,
                                         const TelemetryTextOptions &options)
{
    if (title == u"Car")
        return car.Number;
    // Tested before the lookup, so for a car from another source even a title missing from the
    // table gives "-".
    if (!IsShownTelemetrySource(car.Telemetry.Source))
        return title.startsWith(u"Max") ? std::nullopt : std::optional<QString>(QStringLiteral("-"));
    const auto text = cellTexts().constFind(title);
    if (text == cellTexts().constEnd())
        return std::nullopt;
    return (*text)(car, options);
}
