/*
 * Works out the value and delta cells of one section for one car, as writes appended to the row's
 * list for later painting. The comparison laps are built first, once per row, and handed to the
 * call for each section. That call picks the lap the section belongs to, blanks values that are
 * stale or lie ahead of a replay's position, and falls back to the lap before when the section has
 * no time yet. Otherwise it compares the time with the reference to get the delta, marks and
 * underline.
 */
#include "mainwindow/livesections/LiveSectionCells.h"

#include "mainwindow/livesections/LiveSectionTexts.h"
#include "mainwindow/livesections/LiveSectionsContext.h"
#include "session/ShownLap.h"

#include <cmath>

namespace {

// Ticks of the marks' limit: six minutes at 10 ticks per millisecond, as the marks were always tested.
constexpr qint64 MarkLimit = 3600000;

// The lap number is used directly as the list index. It is taken in 64 bits so that the caller's
// Laps + 1 cannot overflow, and a number outside the list gives null.
const TLapTimes *lapOf(const TCompetitorInfo &car, qint64 lap)
{
    return lap >= 0 && lap < car.LapList.size() ? &car.LapList[lap] : nullptr;
}

} // namespace

LiveSectionLaps LiveSectionReferenceLaps(const TCompetitorInfo &car, const LiveSectionsContext &context)
{
    using Reference = LiveSectionsOptions::DeltaReference;
    LiveSectionLaps laps;
    // The leader is read from entry 1, so the order needs at least two entries. Without a valid
    // leader or sections on its best lap, p1Lap stays as constructed, and so does the reference
    // when P1's lap is the one chosen.
    const TArrayOfScoreboard &order = context.session.RunType == u"R" ? context.bestTimeOrder : context.displayOrder;
    if (order.size() >= 2 && context.competitors.isValidIndex(order[1].Index)) {
        const TLapTimes &fast = context.competitors[order[1].Index].FastLapTimes;
        if (!fast.Sections.isEmpty())
            laps.p1Lap = ShownLap(fast, context.ticksPerMs());
    }
    // When the car to compare with is not in the live list, the row's car is compared with its own
    // best sections or best lap.
    const TCompetitorInfo *other = context.liveCar(context.options.compareCarNumber);
    const TCompetitorInfo &compared = other ? *other : car;
    switch (context.options.deltaReference) {
    case Reference::BestLap:
        laps.reference = ShownLap(car.FastLapTimes, context.ticksPerMs());
        break;
    case Reference::BestSplits:
        laps.reference = context.theoreticalBestLap;
        break;
    case Reference::P1Lap:
        laps.reference = laps.p1Lap;
        break;
    case Reference::CarBestSplits:
        laps.reference = ShownLap(compared.BestSections, context.ticksPerMs());
        break;
    case Reference::CarBestLap:
        laps.reference = ShownLap(compared.FastLapTimes, context.ticksPerMs());
        break;
    case Reference::None:
        break;
    }
    return laps;
}

void AppendLiveSectionCells(LiveRowWrites &out, const TCompetitorInfo &car, const LiveSectionPlace &place,
                            const LiveSectionLaps &laps, const LiveColumns &columns,
                            const LiveSectionsContext &context)
{
    using Reference = LiveSectionsOptions::DeltaReference;
    const LiveSectionsOptions &options = context.options;
    const TSessionInfo &session = context.session;
    // One hour in ticks, 36000000 at 10 ticks per millisecond, widened before multiplying so that
    // a high rate cannot overflow an int. Times from about this size on are not shown as values.
    const qint64 hour = 3600000 * qint64(context.ticksPerMs());
    const int s = place.section;
    const TSectionData *section = s >= 0 ? &context.track.SectionList[s] : nullptr;
    const int valueColumn = place.valueColumn;
    const bool speed = place.speed;
    const int deltaColumn = place.deltaColumn;
    if (columns.width(valueColumn) <= 0 && columns.width(deltaColumn) <= 0)
        return;
    const auto blankBoth = [&] {
        if (valueColumn >= 0)
            out.blank(valueColumn);
        if (deltaColumn >= 0)
            out.blank(deltaColumn);
    };

    // A section closed by the control or pit line belongs to the lap it completes.
    qint64 n = qint64(car.Laps) + 1;
    // With 10 laps done, n is 11 for most sections but 10 for one ending at the control or pit
    // control line.
    if (section && (section->End == context.track.ControlLine || section->End == context.track.PitControlLine))
        n = car.Laps;
    // Near the end of the lap and not run yet on the lap in progress: shown from the lap before.
    if (n >= 1 && section && section->LapDistance > context.track.TrackLength * 1207.008) {
        const TLapTimes *lap = lapOf(car, n);
        // Only an entry that exists with a time of exactly 0 moves n back; a missing lap or entry
        // leaves it unchanged.
        const TSectionTimes *entry = lap ? lap->sectionEntry(s) : nullptr;
        if (entry && entry->SectionTime == 0)
            --n;
    }
    // Looked up again because n may have moved. A missing lap or one without sections writes
    // nothing at all, whereas a lap lacking just this section blanks both cells.
    const TLapTimes *lap = lapOf(car, n);
    if (!lap || lap->Sections.isEmpty())
        return;
    const TSectionTimes *entry = lap->sectionEntry(s);
    if (!entry) {
        blankBoth();
        return;
    }
    const qint64 e = entry->ElapsedTime;
    const qint64 t = entry->SectionTime;
    const double now = context.nowTicks();
    const double roundedNow = std::nearbyint(now);
    // Half the car's best lap is the age at which a value goes stale: with a best of 600000 ticks,
    // an entry stamped 1000000 is blanked from 1300000 on. A best of 0 is excluded, as every past
    // entry would then be stale at once.
    const double halfBest = double(car.FastTime) / 2.0;
    if (options.clearSectionsOnNewLap && e <= car.ElapsedTime && car.Laps <= n && car.FastTime != 0
        && double(e) + halfBest <= roundedNow) {
        blankBoth();
        return;
    }
    // The replay position is turned into ticks first: 90 seconds at 10 ticks per millisecond is
    // 900000, so entries stamped 900000 or later are still ahead and stay blank.
    if (context.replayActive && session.ElapsedSeconds * 1000.0 * context.liveTicksPerMs <= double(e)) {
        blankBoth();
        return;
    }

    const auto valueText = [&](qint64 ticks) {
        return speed && section ? LiveSpeedText(section->Length, ticks, session, options)
                                : LiveTimeText(ticks, session, options);
    };
    // A reference time of 0 or less counts as none in all the tests below.
    const qint64 r = laps.reference.sectionTime(s);

    if (t <= 0) {
        // Not run yet on lap n: the lap before, its delta as reference minus time.
        if (options.clearSectionsOnNewLap && now > double(e) + halfBest) {
            blankBoth();
            return;
        }
        --n;
        const TLapTimes *before = n >= 1 ? lapOf(car, n) : nullptr;
        const TSectionTimes *earlier = before ? before->sectionEntry(s) : nullptr;
        const qint64 p = earlier ? earlier->SectionTime : 0;
        if (p <= 0 || p >= hour) {
            blankBoth();
            return;
        }
        if (deltaColumn >= 0) {
            QString delta = QStringLiteral("-.---");
            // The sign is the opposite of the delta further down: a reference of 300000 and a time
            // of 303000 give -3000 ticks, or -0.3 seconds at 10 ticks per millisecond. These cells
            // carry neither marks nor underline.
            if (r > 0) {
                delta = options.deltaPercentage ? LiveSpeedDecimals(double(r - p) / double(r) * 100.0, options)
                                                : LiveSecondsText(r - p, session, options);
            }
            out.cells.append({deltaColumn, delta, false});
        }
        if (valueColumn >= 0)
            out.cells.append({valueColumn, valueText(p), false});
        return;
    }

    // Zero stands for no usable comparison as well as for an exact tie, and both blank the delta
    // cell. A nonzero d implies a positive r, which the divisions below rely on.
    const qint64 d = r > 0 && r < hour - 1 && t < hour - 1 ? t - r : 0;
    QString marks;
    if (r > 0 && r < MarkLimit && r >= t) {
        marks = QStringLiteral("*");
        const bool vsBestSplits = options.deltaReference == Reference::BestSplits
                                  || options.deltaReference == Reference::CarBestSplits;
        // The second star needs the overall benchmark matched too: with t 299000 and r 300000, a b
        // of 298000 leaves one star and a b of 299000 gives two. When the reference is itself that
        // benchmark, one star always becomes two.
        const qint64 b = (vsBestSplits ? context.theoreticalBestLap : laps.p1Lap).sectionTime(s);
        if (b > 0 && b < MarkLimit && b >= t)
            marks = QStringLiteral("**");
    }
    // Y goes in front because the cell styling looks for it as the first character and for a star
    // right after it.
    if (entry->TrackStatus == u"Y")
        marks.prepend(u'Y');
    // A time on the lap in progress is underlined at once, an older one only while half a best lap
    // has not yet passed by this clock sum.
    const bool underline = !options.clearSectionsOnNewLap
                           && (n > car.Laps
                               || double(e + t) + halfBest
                                      > roundedNow + double(session.StartTime) + double(session.ElapsedOffset));

    if (deltaColumn >= 0) {
        if (d != 0) {
            QString delta;
            if (options.deltaPercentage) {
                delta = LiveSpeedDecimals(double(d) / double(r) * 100.0, options);
            } else if (speed && section) {
                // The difference of two speeds, so a gain is positive here while it is negative
                // for times: half a mile in 90000 against 100000 ticks, at 10 per millisecond, is
                // 200 - 180 = 20 mph.
                double difference = section->Length * (1.0 / double(t) - 1.0 / double(r)) * 3600000.0
                                    * context.ticksPerMs();
                if (session.Metric)
                    difference *= 1.609344;
                delta = LiveSpeedDecimals(difference, options);
            } else {
                delta = LiveSecondsText(d, session, options);
            }
            out.cells.append({deltaColumn, marks + delta, underline});
        } else {
            out.blank(deltaColumn);
        }
    }
    if (valueColumn < 0) {
        if (deltaColumn >= 0)
            out.blank(deltaColumn);
        return;
    }
    // A time at or above an hour less one tick blanks both cells; being later writes, these blanks
    // replace what was appended before.
    if (t < hour - 1)
        out.cells.append({valueColumn, marks + valueText(t), underline});
    else
        blankBoth();
}
