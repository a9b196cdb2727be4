/*
 * Changes a car's list of stints in two stages. The asking functions put questions through a
 * callback and return a changed copy, leaving the car alone; the applying functions then write to
 * the car by index and bring the adjoining stints into line. An index outside the list, such as
 * the -1 of a failed search, makes the applying functions do nothing. Start and end times are kept
 * as elapsed ticks, with the time of day recomputed from them whenever they change here.
 */
#include "windows/strategy/StintEdits.h"

#include "common/NumberText.h"
#include "common/Saturate.h"
#include "common/TimeText.h"

#include <cmath>
#include <limits>

namespace {

// Wrap folds times into one day, Keep lets them run on past midnight. For a session started at
// 22:00 and a stint end 3 hours in, Wrap offers 1 hour and Keep 25 hours.
enum class Day { Wrap, Keep };

// At 10 ticks per millisecond, 15000 ticks are 1.5 seconds. The lower bound of 1 keeps a clock
// without a resolution from dividing by zero.
QString offeredTime(qint64 ticks, const StintClock &clock)
{
    return SecondsToTimeText(double(ticks) / 1000.0 / std::max(1, clock.ticksPerMs), false, 3);
}

// The ticks of a time answer; none when it is not a time or does not fit 32 bits.
std::optional<qint64> answeredTicks(const QString &answer, const StintClock &clock)
{
    const std::optional<double> seconds = ReadTimeTextSeconds(answer.trimmed());
    if (!seconds)
        return std::nullopt;
    // The limits are checked while the value is still a double, because converting one that is out
    // of range to an integer is undefined.
    const double ticks = std::round(*seconds * 1000.0 * std::max(1, clock.ticksPerMs));
    if (ticks > std::numeric_limits<qint32>::max() || ticks < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint64(ticks);
}

// An answer that is not a 32-bit number keeps the lap as it was.
qint32 askLap(const QString &prompt, qint32 lap, const StintQuestion &ask)
{
    return ReadInt32(ask(prompt, QString::number(lap))).value_or(lap);
}

// A start or end: the time of day (or elapsed time) offered from the stint, or from the lap's pit
// crossing when the lap changed.
struct End
{
    // References into the caller's stint: an End passed by value still writes to that stint and
    // must not outlive it.
    qint32 &lap;
    qint32 &time;
    double &tod;
    int timeline;
    const char *todPrompt;
    const char *elapsedPrompt;
};

// The end's lap, then its time of day.
void askTimeOfDay(End end, const QString &lapPrompt, const TCompetitorInfo &car, const StintClock &clock,
                  Day day, const StintQuestion &ask)
{
    const qint32 lapBefore = end.lap;
    end.lap = askLap(lapPrompt, end.lap, ask);
    // Summed in 64 bits, as elapsed time plus the session's start could exceed 32.
    qint64 offer = qint64(end.time) + clock.sessionStartTOD;
    // The stored time is offered again while the lap is unchanged, so a time set by hand is not
    // replaced by the recorded crossing. It also remains the offer when the new lap has no
    // crossing.
    if (end.lap != lapBefore)
        if (const auto crossing = StintPitCrossing(car, end.lap, end.timeline))
            offer = clock.sessionStartTOD + *crossing;
    if (day == Day::Wrap)
        offer %= clock.ticksPerDay();
    const QString prompt = QString::fromLatin1(end.todPrompt) + QString::number(end.lap) + u')';
    const std::optional<qint64> answer = answeredTicks(ask(prompt, offeredTime(offer, clock)), clock);
    // An unreadable time leaves the old one in place, but a lap answered just before stays
    // changed.
    if (!answer)
        return;
    qint64 elapsed = *answer - clock.sessionStartTOD;
    // An answer earlier than the session's start belongs to the next day: 01:00 with a start at
    // 22:00 gives -21 hours, plus 24 makes 3 hours elapsed.
    if (day == Day::Wrap && elapsed < 0)
        elapsed += clock.ticksPerDay();
    end.time = SaturatingNarrow<qint32>(elapsed);
    end.tod = clock.timeOfDay(end.time);
}

// The end's lap, then its elapsed time.
void askElapsed(End end, const QString &lapPrompt, const TCompetitorInfo &car, const StintClock &clock,
                const StintQuestion &ask)
{
    const qint32 lapBefore = end.lap;
    end.lap = askLap(lapPrompt, end.lap, ask);
    qint64 offer = end.time;
    if (end.lap != lapBefore)
        if (const auto crossing = StintPitCrossing(car, end.lap, end.timeline))
            offer = *crossing;
    const QString prompt = QString::fromLatin1(end.elapsedPrompt) + QString::number(end.lap) + u')';
    if (const std::optional<qint64> answer = answeredTicks(ask(prompt, offeredTime(offer, clock)), clock)) {
        // The cast loses nothing, as answeredTicks has already refused what does not fit 32 bits.
        end.time = qint32(*answer);
        end.tod = clock.timeOfDay(end.time);
    }
}

// A stint starts as the car leaves the pits, hence the pit-out timeline here and the pit-in one
// for its end. The values must follow the member order of End.
End startOf(TStint &stint, const StintClock &clock)
{
    return {stint.StartLap,
            stint.StartTime,
            stint.StartTOD,
            clock.pitOutTimeline,
            "TOD Start Time (Pit Out for Lap ",
            "Elapsed Start Time (Pit Out for Lap "};
}

End endOf(TStint &stint, const StintClock &clock)
{
    return {stint.EndLap,
            stint.EndTime,
            stint.EndTOD,
            clock.pitInTimeline,
            "TOD End Time (Pit In for Lap ",
            "Elapsed End Time (Pit In for Lap "};
}

} // namespace

// An elapsed time of zero or less counts as no crossing, just like a lap or timeline outside the
// lists.
std::optional<qint32> StintPitCrossing(const TCompetitorInfo &car, int lap, int timeline)
{
    if (timeline < 0 || lap < 0 || lap >= car.LapList.size())
        return std::nullopt;
    const DynArray<TCrossingInfo> &crossings = car.LapList[lap].Crossings;
    if (timeline >= crossings.size() || crossings[timeline].ElapsedTime <= 0)
        return std::nullopt;
    return SaturatingNarrow<qint32>(crossings[timeline].ElapsedTime);
}

// Laps and driver must all match exactly; among identical stints the first is returned.
int FindStint(const TCompetitorInfo &car, int startLap, int endLap, const QString &driver)
{
    for (qsizetype i = 0; i < car.Stints.size(); ++i) {
        const TStint &stint = car.Stints[i];
        if (stint.StartLap == startLap && stint.EndLap == endLap && stint.DriverName == driver)
            return int(i);
    }
    return -1;
}

// An empty field name asks for start, driver and end in that order, with times as time of day. A
// named field asks only its own questions, and a name not listed here returns the copy unchanged.
TStint AskStintEdit(const TStint &stint, const TCompetitorInfo &car, const QString &field,
                    const StintClock &clock, const StintQuestion &ask)
{
    TStint edited = stint;
    const bool whole = field.isEmpty();
    const QString lapStart = QStringLiteral("StartLap"), lapEnd = QStringLiteral("EndLap");
    if (whole || field == u"TOD_IN" || field == u"Lap_IN")
        askTimeOfDay(startOf(edited, clock), lapStart, car, clock, Day::Wrap, ask);
    if (field == u"Elapsed_IN")
        askElapsed(startOf(edited, clock), lapStart, car, clock, ask);
    if (whole || field == u"Driver")
        edited.DriverName = ask(QStringLiteral("Driver"), edited.DriverName);
    if (whole || field == u"TOD_OUT" || field == u"Lap_OUT")
        askTimeOfDay(endOf(edited, clock), lapEnd, car, clock, Day::Wrap, ask);
    if (field == u"Elapsed_OUT")
        askElapsed(endOf(edited, clock), lapEnd, car, clock, ask);
    return edited;
}

TStint AskStintInsert(const TStint &stint, const TCompetitorInfo &car, const StintClock &clock,
                      const StintQuestion &ask)
{
    // Whatever is not asked for is carried over from the given stint.
    TStint inserted = stint;
    askTimeOfDay(startOf(inserted, clock), QStringLiteral("StartLap (>%1)").arg(inserted.StartLap), car,
                 clock, Day::Keep, ask);
    inserted.DriverName = ask(QStringLiteral("Driver"), inserted.DriverName);
    askTimeOfDay(endOf(inserted, clock), QStringLiteral("EndLap"), car, clock, Day::Keep, ask);
    return inserted;
}

void ApplyStintEdit(TCompetitorInfo &car, int index, const TStint &edited, const StintClock &clock)
{
    if (index < 0 || index >= car.Stints.size())
        return;
    car.Stints[index] = edited;
    AlignNeighbours(car, index, clock);
}

// The new stint goes directly after the one at index, which is then cut back where they overlap:
// 10 to 30 followed by a new 20 to 30 becomes 10 to 19.
void InsertStint(TCompetitorInfo &car, int index, const TStint &inserted, const StintClock &clock)
{
    if (index < 0 || index >= car.Stints.size())
        return;
    DynArray<TStint> stints;
    for (qsizetype i = 0; i < car.Stints.size(); ++i) {
        stints.append(car.Stints[i]);
        if (i == index)
            stints.append(inserted);
    }
    car.Stints = stints;
    AlignNeighbours(car, index + 1, clock);
}

// Joins the deleted stint's laps to a neighbour so that they stay covered. Deleting the second of
// 1 to 10 and 11 to 25 leaves 1 to 25 under the second's driver.
void DeleteStint(TCompetitorInfo &car, int index)
{
    if (index < 0 || index >= car.Stints.size())
        return;
    const auto join = [&car](int into, int from) {
        TStint &kept = car.Stints[into];
        const TStint &gone = car.Stints[from];
        kept.EndLap = gone.EndLap;
        kept.EndTime = gone.EndTime;
        kept.EndTOD = gone.EndTOD;
        kept.EndRank = gone.EndRank;
        // The joined stint is timed from its own start to the end it took over.
        kept.StintTime = gone.EndTime - kept.StartTime;
    };
    int removed = index;
    if (index >= 1) {
        join(index - 1, index);
        car.Stints[index - 1].DriverName = car.Stints[index].DriverName;
    } else if (car.Stints.size() > 1 && car.Stints[1].StartLap >= 1) {
        // The first stint has no predecessor, so it absorbs the second one's end and the second
        // entry is removed instead. Its own start and driver remain.
        join(0, 1);
        removed = 1;
    }
    DynArray<TStint> stints;
    for (qsizetype i = 0; i < car.Stints.size(); ++i)
        if (i != removed)
            stints.append(car.Stints[i]);
    car.Stints = stints;
}

// Adjusts only the two direct neighbours; the stint at index is taken as right and left untouched.
void AlignNeighbours(TCompetitorInfo &car, int index, const StintClock &clock)
{
    if (index < 0 || index >= car.Stints.size())
        return;
    const TStint &stint = car.Stints[index];
    if (index >= 1) {
        TStint &previous = car.Stints[index - 1];
        if (previous.EndLap >= stint.StartLap)
            previous.EndLap = stint.StartLap - 1;
        // An end that is not before the new start moves to the pit-in crossing of the previous
        // stint's last lap, or to the new start itself when none is recorded. The lap has to be
        // corrected first, since it selects the crossing.
        if (previous.EndTime >= stint.StartTime) {
            previous.EndTime = stint.StartTime;
            if (const auto crossing = StintPitCrossing(car, previous.EndLap, clock.pitInTimeline))
                previous.EndTime = *crossing;
            previous.EndTOD = clock.timeOfDay(previous.EndTime);
        }
    }
    if (index + 1 < car.Stints.size()) {
        TStint &next = car.Stints[index + 1];
        // Only overlapping laps move: with an end on lap 30, a next stint starting on 25 is moved
        // to 31, while one starting on 35 keeps its gap.
        if (stint.EndLap >= next.StartLap)
            next.StartLap = stint.EndLap + 1;
        if (next.StartTime >= stint.EndTime) {
            next.StartTime = stint.EndTime;
            if (const auto crossing = StintPitCrossing(car, next.StartLap, clock.pitOutTimeline))
                next.StartTime = *crossing;
            next.StartTOD = clock.timeOfDay(next.StartTime);
        }
    }
}
