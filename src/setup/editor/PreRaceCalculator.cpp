/*
 * Works out fuel use, stops and race length from the texts of the fuel boxes. ValidateField takes
 * one box the user has left, turns it into an economy and derives the per-lap and per-tank forms
 * from it; CalculatePreRace reads the inputs, asks for missing ones and plans the race with green
 * laps alone and with caution laps. Both work on copies and return them in a PreRaceOutcome, so
 * the caller decides what to apply. Inside, distances are miles, fuel is gallons, economy is mpg
 * and times are ticks; metric values are converted on reading and writing.
 */
#include "setup/editor/PreRaceCalculator.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "platform/Dialogs.h"
#include "session/FuelArithmetic.h"

#include <cmath>

namespace {

// The green-only estimate can alternate between two lap counts for ever; the last value is taken.
constexpr int MaxEstimateRounds = 50;
// No race is run with more laps: the caution loops stop there whatever the typed times say.
constexpr qint64 MaxRaceLaps = 100000;

// Finds a box's text from the object name of its edit, through a map of member pointers built
// once. An unlisted name gives the static empty string, which must be static because a reference
// is returned. The reference otherwise points into the boxes passed in, so they must outlive it.
const QString &text(const PreRaceBoxes &boxes, const QString &name)
{
    static const QString none;
    static const QHash<QString, QString PreRaceBoxes::*> members{
        {QStringLiteral("edtFuelEconomy_G"), &PreRaceBoxes::green},
        {QStringLiteral("edtFuelEconomy_Y"), &PreRaceBoxes::yellow},
        {QStringLiteral("edtPerLap_G"), &PreRaceBoxes::perLapGreen},
        {QStringLiteral("edtPerLap_Y"), &PreRaceBoxes::perLapYellow},
        {QStringLiteral("edtPerTank_G"), &PreRaceBoxes::perTankGreen},
        {QStringLiteral("edtPerTank_Y"), &PreRaceBoxes::perTankYellow},
        {QStringLiteral("edtCapacity"), &PreRaceBoxes::capacity},
        {QStringLiteral("edtFuelEconomyTrackLength"), &PreRaceBoxes::trackLength},
        {QStringLiteral("edtTotalLaps"), &PreRaceBoxes::totalLaps},
        {QStringLiteral("edtPaceLaps"), &PreRaceBoxes::paceLaps},
        {QStringLiteral("edtYellowLaps"), &PreRaceBoxes::yellowLaps}};
    const auto member = members.constFind(name);
    return member == members.cend() ? none : boxes.*(*member);
}

std::optional<double> number(const QString &text)
{
    return ReadDecimal(text.trimmed());
}

// An economy box in mpg; metric boxes hold L/100 km, and 0 there means no economy.
std::optional<double> economy(const QString &text, bool metric)
{
    const std::optional<double> value = number(text);
    if (!value || !metric)
        return value;
    // Dividing the same constant by either unit gives the other, so economyText undoes this with
    // the same division. Zero is kept as zero in both directions instead of being divided by.
    return *value != 0 ? MpgToLitresPer100Km / *value : 0.0;
}

QString economyText(double mpg, bool metric)
{
    return FormatFixed(metric ? (mpg != 0 ? MpgToLitresPer100Km / mpg : 0.0) : mpg, 6, 4);
}

// Dividing by a zero economy gives infinity or not-a-number; such a result is shown as 0.0.
QString finiteText(double value, int precision, int decimals)
{
    return std::isfinite(value) ? FormatFixed(value, precision, decimals) : QStringLiteral("0.0");
}

// Widened before the multiplication, so the product is formed in 64 bits. A lap of 90000 ms at 10
// ticks per ms is 900000 ticks.
qint64 ticksOf(const QString &time, int ticksPerMs)
{
    return qint64(TimeTextToMs(time)) * ticksPerMs;
}

// Part of a lap counts as a whole one: 71.2 becomes 72. The clamp comes before the cast because
// converting an infinite or oversized double to an integer is undefined.
qint64 ceilLaps(double laps)
{
    return qint64(std::clamp(std::ceil(laps), -double(MaxRaceLaps), double(MaxRaceLaps)));
}

// Shows the fraction, so 0.8 stops tells how much of the extra tank is needed; the time sums round
// it up to whole stops.
QString stopsText(double s)
{
    return FormatFixed(s, 3, 1) + QStringLiteral(" stops");
}

QString lapsWithYellowText(qint64 laps, double s)
{
    return QStringLiteral("%1L (%2 PS)").arg(laps).arg(FormatFixed(s, 2, 1));
}

// One plan: the laps and the unrounded stops that go with them. From fillDuration the laps are
// green ones alone, and the caller adds the caution laps.
struct Estimate
{
    qint64 laps = 0;
    double stops = 0;
};

// Laps of a timed race at green pace, less the time its stops take.
Estimate greenEstimate(const PreRaceInputs &in)
{
    // The lap time, track length, capacity and green economy are divisors here, so the caller must
    // have ruled out zero for them.
    const double gl = double(in.greenLapTime);
    // The first guess ignores pit time, and the next line takes it off. With 3600 s, 50 s laps, 40
    // s stops, 2.5 miles, 5 mpg, 20 gallons and no pace laps, 72 laps need 0.8 stops; one stop
    // leaves 3560 s, again 72 laps.
    double s = Stops(in, ceilLaps(in.duration / gl), 0);
    qint64 g = ceilLaps((in.duration - std::ceil(s) * in.pitTime) / gl);
    const double lapsPerTank = in.capacity / (in.trackLength / in.green);
    // Repeats while the whole stops assumed differ from those the new lap count needs. In the
    // example a tank lasts 40 laps and 72 / 40 - 1 is 0.8, so both round up to 1 and the loop does
    // not run.
    for (int round = 0;
         round < MaxEstimateRounds && std::ceil(s) != std::ceil((g + in.paceLaps) / lapsPerTank - 1);
         ++round) {
        s = Stops(in, g, 0);
        g = ceilLaps((in.duration - std::ceil(s) * in.pitTime) / gl);
    }
    return {g, s};
}

// Green laps added until the race with its caution laps and stops fills the duration.
Estimate fillDuration(const PreRaceInputs &in, qint64 g)
{
    // Laps are only added, so the start should not lie above the answer: a start that already
    // fills the duration comes back unchanged. Stops are worked out again for each lap, as one
    // more lap can cost another stop.
    double s = Stops(in, g, in.cautionLaps);
    while (Time(in, g, in.cautionLaps, s) < in.duration && g < MaxRaceLaps) {
        ++g;
        s = Stops(in, g, in.cautionLaps);
    }
    return {g, s};
}

} // namespace

// Fuel for the race in tanks, less the one the car starts with. Pace laps burn at the yellow rate
// along with the caution laps. With 2.5 miles, 5 mpg and 20 gallons, 72 green laps use 36 gallons,
// or 1.8 tanks, giving 0.8 stops. A race shorter than a tank gives a negative result, which rounds
// up to no stop.
double Stops(const PreRaceInputs &in, double g, double y)
{
    return ((g / in.green + (y + in.paceLaps) / in.yellow) * in.trackLength) / in.capacity - 1;
}

// Stops are charged whole, so 0.8 costs a full pit time. Pace laps add no time here, though Stops
// counts their fuel.
qint64 Time(const PreRaceInputs &in, qint64 g, qint64 y, double s)
{
    return g * in.greenLapTime + y * in.yellowLapTime + qint64(std::ceil(s)) * in.pitTime;
}

// Returns early with a focus, and mostly a message, when something does not read; the boxes are
// then as passed in. The save flag is set at the very end, after all the forms have been
// rewritten.
PreRaceOutcome ValidateField(const QString &sender, const PreRaceBoxes &boxes, bool changed,
                             const PreRaceSession &session)
{
    PreRaceOutcome out{boxes, session};
    const bool metric = session.metric;
    const QString &typed = text(boxes, sender);
    if (!number(typed)) {
        out.message = QStringLiteral("Value must be numeric");
        out.focus = sender;
        return out;
    }
    // Both lap boxes must hold whole numbers, and this check is what lets the assignments below
    // dereference laps.
    const bool whole = sender == u"edtTotalLaps" || sender == u"edtPaceLaps";
    const std::optional<qint32> laps = ReadInt32(typed.trimmed());
    if (whole && !laps) {
        out.message = QStringLiteral("Value must be a whole number");
        out.focus = sender;
        return out;
    }

    PreRaceSession &s = out.session;
    // An unreadable length does not stop the validation; the session's own length is used instead.
    if (const std::optional<double> length = number(boxes.trackLength))
        s.trackLength = metric ? *length / KmPerMile : *length;
    if (sender == u"edtTotalLaps")
        s.scheduledLaps = *laps;
    else if (sender == u"edtPaceLaps")
        s.paceLaps = *laps;

    std::optional<double> g = economy(boxes.green, metric);
    std::optional<double> y = economy(boxes.yellow, metric);
    const std::optional<double> capacity = number(boxes.capacity);
    // Here a box other than the one just left may be the bad one, so it gets the focus without a
    // message.
    if (!g || !y || !capacity) {
        out.focus = !g ? QStringLiteral("edtFuelEconomy_G")
                       : (!y ? QStringLiteral("edtFuelEconomy_Y") : QStringLiteral("edtCapacity"));
        return out;
    }
    s.fuelCapacity = metric ? *capacity / LitresPerGallon : *capacity;
    const double length = s.trackLength;

    // A fuel figure typed in another form becomes the economy.
    if (changed) {
        const double value = *number(typed);
        // Only the per-lap figure is a volume that needs converting; the per-tank figure is a lap
        // count. On 2.5 miles with 20 gallons, 0.5 gallons per lap and 40 laps per tank both give
        // 5 mpg.
        const double perLap = metric ? value / LitresPerGallon : value;
        if (sender == u"edtPerLap_G" && length > 0 && perLap != 0)
            g = length / perLap;
        else if (sender == u"edtPerLap_Y" && length > 0 && perLap != 0)
            y = length / perLap;
        else if (sender == u"edtPerTank_G" && s.fuelCapacity > 0)
            g = value * length / s.fuelCapacity;
        else if (sender == u"edtPerTank_Y" && s.fuelCapacity > 0)
            y = value * length / s.fuelCapacity;
    }

    PreRaceBoxes &b = out.boxes;
    // All the forms are written from the same two economies, so they agree whichever box was typed
    // into.
    b.green = economyText(*g, metric);
    b.yellow = economyText(*y, metric);
    if (length > 0) {
        const double unit = metric ? LitresPerGallon : 1.0;
        b.perLapGreen = finiteText(length / *g * unit, 4, 3);
        b.perLapYellow = finiteText(length / *y * unit, 4, 3);
        b.perTankGreen = finiteText(*g * s.fuelCapacity / length, 4, 2);
        b.perTankYellow = finiteText(*y * s.fuelCapacity / length, 4, 2);
    } else {
        b.perLapGreen = b.perLapYellow = b.perTankGreen = b.perTankYellow = QStringLiteral("0.0");
    }

    const std::optional<double> greenShown = number(b.green);
    // The text just written is tested, so an economy that rounds to 0.0000 counts as none. A zero
    // capacity makes the stops infinite, and the earlier text then stays.
    if (length > 0 && greenShown && *greenShown > 0) {
        const double stops = (s.scheduledLaps + s.paceLaps) / (s.fuelCapacity / (length / *g)) - 1;
        if (std::isfinite(stops))
            b.stopsRequired = stopsText(stops);
    }
    out.save = true;
    return out;
}

// The order matters: inputs are read, missing ones are asked for, zero divisors are turned away,
// and only then is one of three plans chosen. The dialogs are modal questions, so this must run
// where the user can answer.
PreRaceOutcome CalculatePreRace(const PreRaceBoxes &boxes, const PreRaceSession &session)
{
    PreRaceOutcome out{boxes, session};
    PreRaceBoxes &b = out.boxes;
    PreRaceSession &s = out.session;
    const bool metric = session.metric;
    Dialogs &dialogs = Dialogs::current();
    // Returns a copy of the outcome as it stands, so answers the user gave before the failure
    // remain in the boxes.
    const auto fail = [&out](const QString &message, const QString &focus) {
        out.message = message;
        out.focus = focus;
        return out;
    };

    PreRaceInputs in;
    // At least 1, because the ticks are divided by it again when times are shown.
    in.ticksPerMs = std::max(session.ticksPerMs, 1);
    in.paceLaps = session.paceLaps;
    // The length comes from the session, not from the track length box, so the caller must have
    // put the current one there.
    in.trackLength = session.trackLength;
    const std::optional<double> capacity = number(b.capacity);
    if (!capacity)
        return fail(QStringLiteral("Value must be numeric"), QStringLiteral("edtCapacity"));
    in.capacity = metric ? *capacity / LitresPerGallon : *capacity;
    s.fuelCapacity = in.capacity;
    // An unreadable economy becomes 0 and is then asked for below like a missing one.
    in.green = economy(b.green, metric).value_or(0);
    in.yellow = economy(b.yellow, metric).value_or(0);
    in.duration = ticksOf(b.raceDuration, in.ticksPerMs);
    in.greenLapTime = ticksOf(b.greenLapTime, in.ticksPerMs);
    in.yellowLapTime = ticksOf(b.yellowLapTime, in.ticksPerMs);
    const std::optional<qint32> cautionLaps = ReadInt32(b.yellowLaps.trimmed());
    if (!cautionLaps)
        return fail(QStringLiteral("Value must be a whole number"), QStringLiteral("edtYellowLaps"));
    in.cautionLaps = *cautionLaps;
    const std::optional<qint32> raceLaps = ReadInt32(b.totalLaps.trimmed());
    if (!raceLaps)
        return fail(QStringLiteral("Value must be a whole number"), QStringLiteral("edtTotalLaps"));
    in.raceLaps = *raceLaps;

    // What is missing is asked for; a zero left where the plan divides by it ends Calc naming the box.
    // The answer is typed in the units the session shows and kept in miles or gallons.
    const auto askMissing = [&](const QString &title, QLatin1String metricUnit, QLatin1String usUnit,
                                double metricPerUs) {
        const QString caption = title + QStringLiteral(" (") + (metric ? metricUnit : usUnit) + u')';
        // An answer that does not read counts as 0, which the check after each question turns
        // away.
        const double value = number(dialogs.inputBox(title, caption, QStringLiteral("0.0"))).value_or(0);
        return metric ? value / metricPerUs : value;
    };
    if (in.trackLength == 0) {
        in.trackLength = askMissing(QStringLiteral("Track Length"), QLatin1String("km"), QLatin1String("miles"),
                                    KmPerMile);
        s.trackLength = in.trackLength;
        b.trackLength = FormatFixed(metric ? in.trackLength * KmPerMile : in.trackLength, 6, 3);
    }
    // Written as a negated comparison so that a negative length and not-a-number are refused as
    // well as zero.
    if (!(in.trackLength > 0))
        return fail(QStringLiteral("Track Length must be above 0"),
                    QStringLiteral("edtFuelEconomyTrackLength"));
    if (in.capacity == 0) {
        in.capacity = askMissing(QStringLiteral("Fuel Tank Capacity"), QLatin1String("L"),
                                 QLatin1String("gallons"), LitresPerGallon);
        s.fuelCapacity = in.capacity;
        b.capacity = QString::number(metric ? in.capacity * LitresPerGallon : in.capacity);
    }
    if (!(in.capacity > 0))
        return fail(QStringLiteral("Fuel Tank Capacity must be above 0"), QStringLiteral("edtCapacity"));
    // The pairs hold pointers, so an answer goes straight into both the box and the input. A
    // non-zero economy is not asked for again.
    for (const auto &[name, box, value] :
         {std::tuple{"Green", &b.green, &in.green}, std::tuple{"Yellow", &b.yellow, &in.yellow}}) {
        if (*value != 0)
            continue;
        const QString caption = QStringLiteral("%1 Fuel Economy").arg(QLatin1String(name));
        *box = dialogs.inputBox(caption, caption + (metric ? u" (L/100Km)" : u" (mpg)"), QStringLiteral("0"));
        *value = economy(*box, metric).value_or(0);
        if (!(*value > 0))
            return fail(QStringLiteral("Invalid %1 Fuel Economy %2").arg(QLatin1String(name), *box),
                        name[0] == 'G' ? QStringLiteral("edtFuelEconomy_G")
                                       : QStringLiteral("edtFuelEconomy_Y"));
    }
    // Either a duration or a lap count is enough. The laps are asked for only when the duration is
    // still zero after its own question.
    if (in.duration == 0 && in.raceLaps == 0) {
        b.raceDuration = dialogs.inputBox(QStringLiteral("Race Duration"),
                                          QStringLiteral("Race Duration (hh:mm:ss)"), b.raceDuration);
        in.duration = ticksOf(b.raceDuration, in.ticksPerMs);
        if (in.duration == 0) {
            b.totalLaps = dialogs.inputBox(QStringLiteral("Race Length"),
                                           QStringLiteral("Race Length (Laps)"), b.totalLaps);
            in.raceLaps = ReadInt32(b.totalLaps.trimmed()).value_or(0);
        }
        if (in.duration == 0 && in.raceLaps == 0)
            return fail(QStringLiteral("Race Distance or Duration must be entered"),
                        QStringLiteral("edtTotalLaps"));
    }
    // Needed only when time alone decides the length; with a lap count, a missing green lap time
    // selects the lap race below.
    if (in.raceLaps == 0 && in.greenLapTime == 0) {
        b.greenLapTime = dialogs.inputBox(QStringLiteral("Green Lap Time"),
                                          QStringLiteral("Green Lap Time (m:ss.zzz)"), b.greenLapTime);
        in.greenLapTime = ticksOf(b.greenLapTime, in.ticksPerMs);
    }
    in.pitTime = ticksOf(b.pitTime, in.ticksPerMs);
    s.pitStopTime = in.pitTime;

    const auto time = [&in](qint64 ticks) {
        return SecondsToTimeText(double(ticks) / 1000 / in.ticksPerMs, true, 3);
    };
    const qint64 yn = in.cautionLaps;
    // Duration alone gives a timed race. A lap count lacking a duration or a green lap time gives
    // a lap race, and all three together give a timed race with a limit.
    if (in.raceLaps == 0 && in.duration > 0) {
        // A timed race.
        if (in.greenLapTime < 1)
            return fail(QStringLiteral("Green Lap Time must be entered"), QStringLiteral("edtGreenLapTime"));
        const Estimate green = greenEstimate(in);
        b.totalLaps = QString::number(green.laps);
        b.stopsRequired = stopsText(green.stops);
        // The cast to int cannot overflow, since ceilLaps keeps the count within MaxRaceLaps.
        s.scheduledLaps = int(green.laps);
        b.etaGreen = time(Time(in, green.laps, 0, green.stops));
        const double gl = double(in.greenLapTime);
        // A low start for fillDuration: pit and caution time are taken off as green laps. From 72
        // laps with one 40 s stop and 5 cautions of 100 s, 72 - 0.8 - 10 + 5 is cut to 66, so the
        // search starts at 61 green laps. At 10 mpg under yellow, 61 laps take 3590 s and 62 take
        // 3640 s, giving 67 laps in all.
        const qint64 start = qint64(std::trunc(green.laps - (in.pitTime / gl) * std::ceil(green.stops) -
                                               (in.yellowLapTime / gl) * yn + yn));
        const Estimate caution = fillDuration(in, start - yn);
        b.etaYellow = time(Time(in, caution.laps, yn, caution.stops));
        b.lapsWithYellow = lapsWithYellowText(caution.laps + yn, caution.stops);
    } else if (in.raceLaps < 1 || in.duration < 1 || in.greenLapTime < 1) {
        // A race of so many laps.
        if (in.raceLaps < 1)
            return fail(QStringLiteral("TotalLaps or Race Duration Required"),
                        QStringLiteral("edtTotalLaps"));
        const double green = Stops(in, in.raceLaps, 0);
        b.totalLaps = QString::number(in.raceLaps);
        b.stopsRequired = stopsText(green);
        b.etaGreen = time(Time(in, in.raceLaps, 0, green));
        // Caution laps replace green ones: 200 laps with 10 under yellow leave 190 green, and the
        // total shown stays 200.
        const qint64 g = in.raceLaps - yn;
        const double caution = Stops(in, double(g), double(yn));
        b.etaYellow = time(Time(in, g, yn, caution));
        b.lapsWithYellow = lapsWithYellowText(in.raceLaps, caution);
    } else {
        // A timed race with a lap limit.
        Estimate green = greenEstimate(in);
        // The limit ends the race first, so the stops are worked out again for the shorter
        // distance: 60 laps instead of 72 need 0.5 stops, not 0.8.
        if (green.laps > in.raceLaps)
            green = {in.raceLaps, Stops(in, in.raceLaps, 0)};
        b.totalLaps = QString::number(green.laps);
        b.stopsRequired = stopsText(green.stops);
        s.scheduledLaps = int(green.laps);
        b.etaGreen = time(green.laps * in.greenLapTime + qint64(std::trunc(green.stops + 1)) * in.pitTime);
        const double gl = double(in.greenLapTime);
        const double cautionTime = double(yn * in.yellowLapTime);
        // Caution time comes off first, then the time for the stops that this many laps need. With
        // the figures above, 3100 s gives 62 green laps and taking off 24.5 s for stops still
        // gives 62; fillDuration adds laps if the duration is not yet full.
        qint64 g = ceilLaps((in.duration - cautionTime) / gl);
        const double s0 = Stops(in, double(g), double(yn));
        g = ceilLaps((in.duration - cautionTime - std::ceil(s0 * in.pitTime)) / gl);
        Estimate caution = fillDuration(in, g);
        qint64 laps = caution.laps + yn;
        // At the limit the caution laps stay and the green ones are cut: a limit of 60 with 5
        // cautions leaves 55 green laps, and the stops are recalculated to match.
        if (laps > in.raceLaps) {
            laps = in.raceLaps;
            caution = {in.raceLaps - yn, Stops(in, double(in.raceLaps - yn), double(yn))};
        }
        b.etaYellow = time(Time(in, caution.laps, yn, caution.stops));
        b.lapsWithYellow = lapsWithYellowText(laps, caution.stops);
    }
    return out;
}
