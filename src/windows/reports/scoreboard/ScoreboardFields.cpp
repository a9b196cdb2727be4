/*
 * Defines the fields of the board's result table and computes a competitor's values for them.
 * fieldTable lists code, type, size and value function; its order fixes the column numbers,
 * because AddScoreboardFields creates the columns and ScoreboardRowValues fills the values in that
 * same order. The gap and difference fields have no function in the table: they depend on the
 * session type and on other cars, so ScoreboardGapTexts computes them together and
 * ScoreboardRowValues puts them in place by index. Orders of cars in the pass are read from slot
 * 1, so a car's rank is also its slot.
 */
#include "windows/reports/scoreboard/ScoreboardFields.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Car = TCompetitorInfo;
using Pass = ScoreboardPass;
using Value = std::optional<QVariant>;
using T = ResultTable::FieldType;

// Written in place of a lap time that is not positive, so that a missing time is not stored as 0.
constexpr qint64 NoTime = ScoreboardPass::NoTime;
// Does the same for ranks below 1.
constexpr qint64 NoRank = ScoreboardPass::NoRank;

QVariant number(qint64 value)
{
    return QVariant::fromValue(value);
}

// Speed and time differences are texts of 3 or D decimals; a value the rule cannot compute is empty text.
QString fixed(double value, int decimals)
{
    return FormatFixed(value, 7, decimals);
}

qint64 roundToInt64(double value)
{
    // NaN and infinity give 0, since converting them to an integer is undefined in C++.
    if (!std::isfinite(value))
        return 0;
    constexpr double limit = double(std::numeric_limits<qint64>::max());
    return qint64(std::clamp(std::round(value), -limit, limit));
}

// Entry 0 feeds "QWU" and entries 1 to 4 feed "QL1" to "QL4". A lap that has no entry gives no
// value at all, as distinct from a recorded time of 0.
Value qualifyingLap(const Car &car, qint64 entry)
{
    if (!car.QualifyingLaps.isValidIndex(entry))
        return std::nullopt;
    return number(car.QualifyingLaps[entry].LapTime);
}

// The lap number itself is the index into the lap list. A lap outside the list gives no value.
Value towGap(const Car &car, qint64 lap)
{
    if (!car.LapList.isValidIndex(lap))
        return std::nullopt;
    return number(car.LapList[lap].MinimumGap);
}

// Counts back from the newest stop: 0 is the last one, 1 the one before. With three stops, 1 reads
// entry 1; with a single stop it reaches -1 and the time is 0.
qint64 pitLaneTime(const Car &car, qint64 fromLast)
{
    const qsizetype at = car.PitStopList.size() - 1 - fromLast;
    return at >= 0 ? car.PitStopList[at].SectionTime : 0;
}

QString displayName(const Car &car)
{
    // A slash in either name part, or a missing last name, makes the Driver text the one to show.
    if (car.LastName.isEmpty() || QString(car.FirstName + car.LastName).contains(u'/'))
        return car.Driver;
    return car.LastName;
}

// The qualifying status stands in only when the normal status is empty or exactly "IN PIT" and
// there is a qualifying status to show.
QString statusText(const Car &car)
{
    if ((car.Status.isEmpty() || car.Status == u"IN PIT") && !car.QStatus.isEmpty()) {
        QString status = car.QStatus;
        const qsizetype round = status.indexOf(u"Round 1 / ");
        if (round >= 0)
            status.remove(round, 10);
        return status;
    }
    return car.Status;
}

// In a race the points of the current position are added to the car's own total. The list is
// indexed by rank directly, and a rank beyond its end adds nothing.
qint64 points(const Pass &pass, const Car &car)
{
    qint64 total = car.Points;
    if (pass.isRace() && car.Rank >= 0 && car.Rank <= pass.positionPoints.size() - 1)
        total += pass.positionPoints[car.Rank];
    return total;
}

// Built once, on first use, and constant from then on. A null function means that the table itself
// supplies no value: ScoreboardRowValues fills the five gap and difference fields separately and
// leaves the others, such as "PIC" and "STINT", unset. The codes are looked up by name elsewhere,
// so they must stay unique and spelled as they are.
const QList<ScoreboardField> &fieldTable()
{
    static const QList<ScoreboardField> fields{
        {"IDX", T::AutoIncrement, 0, nullptr},
        {"CK", T::Text, 1,
         [](const Pass &, const Car &c, int) -> Value {
             // An unselected car gets a blank, not an empty text.
             return QString(c.Selected ? QStringLiteral("X") : QStringLiteral(" "));
         }},
        {"P", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.Rank); }},
        {"Nr", T::Text, 4,
         [](const Pass &, const Car &c, int) -> Value { return PadLeft(c.Number, 3, u' '); }},
        {"ResultID", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.ResultId); }},
        {"QualID", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(std::max(c.QualID, 0)); }},
        {"Name", T::Text, 80, [](const Pass &, const Car &c, int) -> Value { return displayName(c); }},
        {"FastTime", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             return number(c.FastTime <= 0 ? NoTime : c.FastTime);
         }},
        {"Gap", T::Text, 10, nullptr},
        {"Gap SPD", T::Text, 10, nullptr},
        {"FL", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.FastLap); }},
        {"ElapsedTime", T::LargeInt, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.ElapsedTime); }},
        {"Laps", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.Laps); }},
        {"LapTime", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.LapTime < 1 ? NoTime : c.LapTime); }},
        {"± FLT", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             // The last lap against the car's fastest: 61000 against 60000 gives 1000. With no
             // last lap the result is 0, the same as for a lap that equals the fastest.
             return number(c.LapTime > 0 ? c.LapTime - c.FastTime : 0);
         }},
        {"PTS", T::Integer, 0,
         [](const Pass &p, const Car &c, int) -> Value { return number(points(p, c)); }},
        {"PTime", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.PrevBestTime); }},
        {"± PT", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             // Both times must be known, otherwise the difference would be a whole lap time.
             return number(c.LapTime > 0 && c.PrevBestTime > 0 ? c.LapTime - c.PrevBestTime : 0);
         }},
        {"Gap2Us", T::Text, 10, nullptr},
        {"Diff", T::Text, 10, nullptr},
        {"Diff SPD", T::Text, 10, nullptr},
        {"CLASS", T::Text, 20, [](const Pass &, const Car &c, int) -> Value { return c.Class; }},
        {"Status", T::Text, 10, [](const Pass &, const Car &c, int) -> Value { return statusText(c); }},
        {"PIC", T::Integer, 0, nullptr},
        {"STINT", T::Integer, 0, nullptr},
        {"LSP", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             // 30 laps with the last stop on lap 22 give 8. The subtraction is done in 64 bits and
             // negative results are raised to 0; "OutingLaps" is the same difference without that
             // floor.
             return number(std::max<qint64>(qint64(c.Laps) - c.LastPitLap, 0));
         }},
        {"Pits", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.PitStops); }},
        {"BestSpeed", T::Float, 0, [](const Pass &, const Car &c, int) -> Value { return c.FastSpeed; }},
        {"LastSpeed", T::Float, 0, [](const Pass &, const Car &c, int) -> Value { return c.LapSpeed; }},
        {"Pace", T::Float, 0, [](const Pass &, const Car &c, int) -> Value { return c.AverageSpeed; }},
        {"Make", T::Text, 20, [](const Pass &, const Car &c, int) -> Value { return c.CarDescription; }},
        {"Sponsor", T::Text, 20, [](const Pass &, const Car &c, int) -> Value { return c.Sponsor; }},
        {"Average", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             return number(c.AverageLapTime < 1 ? NoTime : c.AverageLapTime);
         }},
        {"OR", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             return number(c.OverallRank < 1 ? NoRank : c.OverallRank);
         }},
        {"LapsDown", T::Integer, 0,
         [](const Pass &p, const Car &c, int) -> Value { return number(p.isRace() ? c.LapsBLeader : 0); }},
        {"BestTime", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.OverallBestTime); }},
        {"St", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.StartPosition); }},
        {"Led", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.LapsLed); }},
        {"LPit", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.LastPitLap); }},
        {"OutingLaps", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(qint64(c.Laps) - c.LastPitLap); }},
        {"MSP", T::Integer, 0,
         [](const Pass &p, const Car &c, int) -> Value {
             // Laps since the last stop times the track length, in thousandths: 8 laps of 2.5 give
             // 20000.
             return number(roundToInt64(double(qint64(c.Laps) - c.LastPitLap) * p.length * 1000.0));
         }},
        {"ThisPit", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(pitLaneTime(c, 0)); }},
        {"LastPit", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(pitLaneTime(c, 1)); }},
        {"MaxL", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(qint64(c.Laps) + c.CarLapsToGo); }},
        {"L2G", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.CarLapsToGo); }},
        {"RollAvg", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.GreenAverageLapTime); }},
        {"GapOnTrack", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             // -1 marks a car that is not running, as in GapToNextCar.
             return number(c.Status == u"Active" ? c.GapOnTrack : -1);
         }},
        {"GapToNext", T::Integer, 0,
         [](const Pass &p, const Car &c, int i) -> Value { return number(GapToNextCar(p, c, i)); }},
        {"Optimal", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.BestSections.LapTime); }},
        {"Proj.", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.ProjectedLapTime); }},
        {"P+", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.ProjectedRank); }},
        {"LLR", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.LastLapRank); }},
        {"Imp", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.StartPosition - c.Rank); }},
        {"Chassis", T::Text, 40, [](const Pass &, const Car &c, int) -> Value { return c.Chassis; }},
        {"TireSupplier", T::Text, 40, [](const Pass &, const Car &c, int) -> Value { return c.Tires; }},
        {"Team", T::Text, 40, [](const Pass &, const Car &c, int) -> Value { return c.TeamName; }},
        {"Engine", T::Text, 40, [](const Pass &, const Car &c, int) -> Value { return c.Engine; }},
        {"BP", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.BestPosition); }},
        {"WP", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.WorstPosition); }},
        {"TowFL", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return towGap(c, c.FastLap); }},
        {"TowLL", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return towGap(c, c.Laps); }},
        {"NTR", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.NonTowRank); }},
        {"NTFLap", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.BestNonTowLap); }},
        {"NTFTime", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.BestNonTowTime); }},
        {"NTFSpeed", T::Float, 0,
         [](const Pass &p, const Car &c, int) -> Value {
             return c.BestNonTowTime >= 1 ? p.speed(c.BestNonTowTime) : 0.0;
         }},
        {"QSpeed", T::Float, 0,
         [](const Pass &p, const Car &c, int) -> Value {
             // The total divided by the laps is the average lap time, which is then turned into a
             // speed. Checking both counts first avoids a division by zero.
             return c.QTime > 0 && c.QLaps > 0 ? p.speed(double(c.QTime) / c.QLaps) : 0.0;
         }},
        {"QLTime", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             // The same average kept as a time and rounded to a whole unit: 160003 over 4 laps is
             // 40000.75 and becomes 40001.
             return number(c.QTime > 0 && c.QLaps > 0 ? roundToInt64(double(c.QTime) / c.QLaps) : 0);
         }},
        {"QAttempt", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.QAttempt); }},
        {"QDay", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.QDay); }},
        {"QTarget", T::Integer, 0,
         [](const Pass &p, const Car &c, int) -> Value { return number(QualifyingTarget(p, c)); }},
        {"QTotal+", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.ProjectedQTime); }},
        {"QRank", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             return number(c.QualifyingPosition < 1 ? NoRank : c.QualifyingPosition);
         }},
        {"QLaps", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.QLaps); }},
        {"QWU", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return qualifyingLap(c, 0); }},
        {"QL1", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return qualifyingLap(c, 1); }},
        {"QL2", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return qualifyingLap(c, 2); }},
        {"QL3", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return qualifyingLap(c, 3); }},
        {"QL4", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return qualifyingLap(c, 4); }},
        {"QTotal", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.QTime); }},
        {"QStatus", T::Text, 20, [](const Pass &, const Car &c, int) -> Value { return c.QStatus; }},
        {"OverallBT", T::Integer, 0, nullptr},
        {"OverallBS", T::Text, 4, nullptr},
        {"Session", T::Text, 4, nullptr},
        {"Tire", T::Text, 3, [](const Pass &, const Car &c, int) -> Value { return c.TireType; }},
        {"P2P", T::Integer, 0, [](const Pass &, const Car &c, int) -> Value { return number(c.PushToPass); }},
        {"EntrantPTS", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.EntrantPoints); }},
        {"ChassisPTS", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.ChassisPoints); }},
        {"EnginePTS", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.EnginePoints); }},
        {"Passes", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.RacePassesTotal); }},
        {"Aero", T::Text, 40, [](const Pass &, const Car &c, int) -> Value { return c.Aero; }},
        {"GLSP", T::Integer, 0, nullptr},
        {"LST", T::Integer, 0, nullptr},
        {"TCL", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value { return number(c.TireChangeLap); }},
        {"Hybrid", T::Integer, 0,
         [](const Pass &, const Car &c, int) -> Value {
             // The telemetry figure is rounded to fit the integer field, and one that is not
             // finite becomes 0.
             return number(roundToInt64(c.Telemetry.HybridRemain));
         }},
        {"DeployActive", T::Boolean, 0,
         [](const Pass &, const Car &c, int) -> Value { return bool(c.Telemetry.DeployActive); }},
        {"RegenActive", T::Boolean, 0,
         [](const Pass &, const Car &c, int) -> Value { return bool(c.Telemetry.RegenActive); }},
    };
    return fields;
}

// Places in the field table of the five texts that ScoreboardGapTexts computes.
struct GapFieldIndexes
{
    int gap, gapSpeed, gapToUs, diff, diffSpeed;
};

// Looked up once and kept, which works because the table never changes. The five codes must remain
// in the table: indexOf returns -1 for a missing one, and ScoreboardRowValues uses the results as
// indexes without checking.
const GapFieldIndexes &gapFields()
{
    static const GapFieldIndexes indexes = [] {
        const QStringList codes = ScoreboardFieldCodes();
        return GapFieldIndexes{int(codes.indexOf(u"Gap")), int(codes.indexOf(u"Gap SPD")),
                               int(codes.indexOf(u"Gap2Us")), int(codes.indexOf(u"Diff")),
                               int(codes.indexOf(u"Diff SPD"))};
    }();
    return indexes;
}

// The car ahead in qualifying: the car in the slot before its qualifying rank of the best-time order.
const Car *qualifyingCarAhead(const Pass &pass, const Car &car)
{
    const qint64 rank = car.QualifyingPosition < 1 ? NoRank : car.QualifyingPosition;
    // Rank 1 has no car ahead. The order must also reach the car's own slot: size 11 covers ranks
    // 1 to 10, so rank 4 reads slot 3 while rank 11 gives none.
    if (rank <= 1 || !pass.bestTimeOrder || pass.bestTimeOrder->size() <= rank)
        return nullptr;
    return pass.carAt(pass.bestTimeOrder, rank - 1);
}

// Laps per time unit, not yet a real speed; ScoreboardGapTexts multiplies the difference of two
// such values by its speedScale. A total of 0 gives 0 and avoids the division.
double qualifyingSpeedOf(qint64 laps, qint64 total)
{
    return total > 0 ? double(laps) / double(total) : 0;
}

} // namespace

const QList<ScoreboardField> &ScoreboardFields()
{
    return fieldTable();
}

QStringList ScoreboardFieldCodes()
{
    QStringList codes;
    for (const ScoreboardField &field : fieldTable())
        codes << QString::fromUtf8(field.code);
    return codes;
}

void AddScoreboardFields(ResultTable &table)
{
    for (const ScoreboardField &field : fieldTable())
        table.addField(QString::fromUtf8(field.code), field.type, field.size);
    // The fields have to exist before this loop, as each index is defined by the number its field
    // received above.
    for (const char *index : {"P", "FastTime", "QRank"}) {
        const QString name = QString::fromLatin1(index);
        table.addIndex(name, {{table.fieldIndex(name)}});
    }
}

// Distinguishes two kinds of nothing: an unset text means the field does not apply to this
// session, an empty one means it applies but cannot be computed. The speed texts are set just for
// ovals outside races. Oval qualifying compares total times and returns early; other sessions take
// the gap texts stored with the car.
ScoreboardGaps ScoreboardGapTexts(const ScoreboardPass &pass, const TCompetitorInfo &car)
{
    ScoreboardGaps gaps;
    // Turns laps per tick into length units per hour, 3600000 being the milliseconds in an hour.
    // With a length of 2.5 and 10 ticks per ms the scale is 90000000, so 4 laps in 1600000 ticks
    // come to 225.
    const double speedScale = pass.length * 3600000.0 * pass.ticksPerMs;
    const TCompetitorInfo *teamCar = pass.car(pass.teamCar);
    if (pass.oval && !pass.isRace()) {
        if (pass.isQualifying()) {
            // Set to empty first, so that a failed condition below leaves a blank text instead of
            // an unset one.
            gaps.diffSpeed = QString();
            // Leader's speed minus this car's, so a slower car shows a positive figure.
            if (car.QLaps > 0 && car.QTime > 0 && pass.leaderQTotal > 0)
                gaps.diffSpeed = fixed(speedScale * (qualifyingSpeedOf(pass.leaderQLaps, pass.leaderQTotal) -
                                                     qualifyingSpeedOf(car.QLaps, car.QTime)),
                                       3);
            gaps.gapSpeed = QString();
            const TCompetitorInfo *ahead = qualifyingCarAhead(pass, car);
            if (ahead && ahead->QTime > 0 && car.QTime > 0)
                gaps.gapSpeed = fixed(speedScale * (qualifyingSpeedOf(ahead->QLaps, ahead->QTime) -
                                                    qualifyingSpeedOf(car.QLaps, car.QTime)),
                                      3);
        } else {
            gaps.diffSpeed = QString();
            // Compares the speed of the session's fastest lap with this car's best speed.
            if (car.FastSpeed > 0 && pass.sessionFastLapTime > 0)
                gaps.diffSpeed = fixed(pass.speed(double(pass.sessionFastLapTime)) - car.FastSpeed, 3);
            gaps.gapSpeed = QString();
            const qint64 slots = pass.displayOrder ? pass.displayOrder->size() : 0;
            // The upper bound keeps the rank inside the order, whose size includes slot 0: with 21
            // slots, ranks 2 to 20 have a car ahead.
            const TCompetitorInfo *ahead =
                car.Rank > 1 && car.Rank < slots ? pass.carAt(pass.displayOrder, car.Rank - 1) : nullptr;
            if (ahead && ahead->FastSpeed > 0 && car.FastSpeed > 0)
                gaps.gapSpeed = fixed(ahead->FastSpeed - car.FastSpeed, 3);
        }
        // A default for when there is no team car; the code below overwrites it when there is one.
        gaps.gapToUs = QString();
    }
    if (pass.oval && pass.isQualifying()) {
        // This car's total minus the other's, in seconds, so a slower car gets a positive figure.
        // No result if either car lacks a total.
        const auto difference = [&](const TCompetitorInfo *other) -> std::optional<QString> {
            if (!other || other->QTime <= 0 || car.QTime <= 0)
                return std::nullopt;
            return fixed(pass.seconds(double(qint64(car.QTime) - other->QTime)), pass.decimals);
        };
        // A missing leader difference shows as dashes, whereas the other two texts stay blank.
        gaps.diff = difference(pass.car(pass.leader)).value_or(QStringLiteral("---"));
        gaps.gap = difference(qualifyingCarAhead(pass, car)).value_or(QString());
        gaps.gapToUs = difference(teamCar).value_or(QString());
        return gaps;
    }
    // Without a team car the text stays as it was: empty in oval practice, unset in a race or on a
    // road course.
    if (teamCar)
        gaps.gapToUs = FormatGapToTeamCar(car, pass.gap2Us);
    gaps.gap = car.GapToPrevious;
    gaps.diff = car.GapToLeader;
    return gaps;
}

// Finds the car's slot in the track order and returns the GapOnTrack of the car in the next slot,
// treating the order as a circle. -1 means that the car is not active, is not in the order, or has
// no next car.
qint64 GapToNextCar(const ScoreboardPass &pass, const TCompetitorInfo &car, int index)
{
    const TArrayOfScoreboard *order = pass.trackAndPitOrder;
    if (car.Status != u"Active" || !order)
        return -1;
    qint64 own = car.TrackPosition;
    // TrackPosition serves as a shortcut and is trusted only if that slot really holds this car;
    // otherwise the order is searched from slot 1.
    if (!order->isValidIndex(own) || (*order)[own].Index != index) {
        own = -1;
        for (qsizetype slot = 1; slot < order->size(); ++slot)
            if ((*order)[slot].Index == index) {
                own = slot;
                break;
            }
    }
    if (own < 0)
        return -1;
    const TCompetitorInfo *next = pass.carAt(order, own + 1);
    // After the last slot, or when the next car is not active, the circle closes at slot 1. With 5
    // slots a car in slot 4 looks at slot 1, and a car alone in the order finds itself.
    if (own + 1 >= order->size() || !next || next->Status != u"Active")
        next = order->size() > 1 ? pass.carAt(order, 1) : nullptr;
    return next ? next->GapOnTrack : -1;
}

// The average time per remaining lap with which the car now on its run would equal this car's
// total. Against 160000 over 4 laps, a running car with 81000 after 2 gets 79000 / 2 = 39500. The
// result is cut to a whole unit.
qint64 QualifyingTarget(const ScoreboardPass &pass, const TCompetitorInfo &car)
{
    const TCompetitorInfo *running = pass.car(pass.qualifyingCar);
    // The running car must have fewer laps than this one, which also keeps the divisor below
    // positive.
    if (!running || running->QLaps >= car.QLaps)
        return 0;
    return (qint64(car.QTime) - running->QTime) / (qint64(car.QLaps) - running->QLaps);
}

// Returns one entry per field, in table order. The index must belong to a competitor, since a
// missing car throws instead of giving an empty row.
ScoreboardValues ScoreboardRowValues(const ScoreboardPass &pass, int index)
{
    const TCompetitorInfo *car = pass.car(index);
    if (!car)
        throw std::out_of_range("no competitor at the index");
    const QList<ScoreboardField> &fields = fieldTable();
    ScoreboardValues values(fields.size());
    // Fields without a function are skipped and keep the empty optional they were created with.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].value)
            values[i] = fields[i].value(pass, *car, index);
    const ScoreboardGaps gaps = ScoreboardGapTexts(pass, *car);
    const GapFieldIndexes &at = gapFields();
    // An unset text stays without a value, while an empty one is stored as a real, empty text.
    values[at.gap] = gaps.gap ? std::optional<QVariant>(*gaps.gap) : std::nullopt;
    values[at.gapSpeed] = gaps.gapSpeed ? std::optional<QVariant>(*gaps.gapSpeed) : std::nullopt;
    values[at.gapToUs] = gaps.gapToUs ? std::optional<QVariant>(*gaps.gapToUs) : std::nullopt;
    values[at.diff] = gaps.diff ? std::optional<QVariant>(*gaps.diff) : std::nullopt;
    values[at.diffSpeed] = gaps.diffSpeed ? std::optional<QVariant>(*gaps.diffSpeed) : std::nullopt;
    return values;
}
