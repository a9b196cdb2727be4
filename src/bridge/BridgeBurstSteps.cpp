/*
 * Closes a burst or a full refresh on the main thread: texts go out through the client's signals,
 * and the live cars' derived values are worked out again in place in the global LiveCompetitors.
 * burstComplete sends its texts first and recomputes after them, while refreshComplete recomputes
 * first, so its time covers that work too. Each takes one clock reading for both the memo stamp
 * and the wall time, so the two agree.
 */
#include "bridge/BridgeBurstSteps.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDayLog.h"
#include "common/TimeText.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/SectionBests.h"
#include "session/TrackStatusLists.h"

namespace BridgeBurstSteps {

namespace {

// What the status bar calls a burst's records: "SectionTimes complete 40/40 sections, 1.234s".
struct BurstTexts
{
    QLatin1StringView name;
    QLatin1StringView unit;
};

// The kinds without a completion step give two empty views, so a text built from them would carry
// neither name nor unit.
BurstTexts textsOf(BridgeBurst kind)
{
    switch (kind) {
    case BridgeBurst::SectionTimes:
        return {QLatin1StringView("SectionTimes"), QLatin1StringView("sections")};
    case BridgeBurst::LineCrossings:
        return {QLatin1StringView("LineCrossings"), QLatin1StringView("crossings")};
    case BridgeBurst::Laps:
        return {QLatin1StringView("Laps"), QLatin1StringView("Laps")};
    case BridgeBurst::Weather:
    case BridgeBurst::PitStops:
        break;
    }
    return {};
}

} // namespace

QString wallTime(qint64 startMs, qint64 nowMs)
{
    // Dividing by 1000.0 keeps the milliseconds: 1234 ms goes in as 1.234, where whole-number
    // division would give 1.
    return SecondsToTimeText(double(nowMs - startMs) / 1000.0, true, 3);
}

void rebuildBestLap(TCompetitorInfo &competitor)
{
    // The lap number is itself the index into LapList, so lap 12 needs a list of at least 13
    // entries. With no best lap, or a list too short, the old record and time stay as they are.
    const int lap = competitor.FastLap;
    if (lap <= 0 || competitor.LapList.size() <= lap)
        return;
    competitor.FastLapTimes = competitor.LapList[lap];
    // Taken from the record just copied, so time and record belong to the same lap.
    competitor.FastTime = competitor.FastLapTimes.LapTime;
}

void burstComplete(BridgeClient &client, BridgeBurst kind, qint64 startMs, int total, int count)
{
    const QDateTime now = client.clock().now();
    const QString seconds = wallTime(startMs, now.toMSecsSinceEpoch());
    const BurstTexts texts = textsOf(kind);
    Q_EMIT client.statusPanelChanged(2, QStringLiteral("%1 complete %2/%3 %4, %5s")
                                            .arg(texts.name)
                                            .arg(count)
                                            .arg(total)
                                            .arg(texts.unit, seconds));
    Q_EMIT client.memoLine(BridgeDayLog::stamp(now) +
                           QStringLiteral("%1 burst: %2/%3 processed, wall time %4s")
                               .arg(texts.name)
                               .arg(count)
                               .arg(total)
                               .arg(seconds));
    // A Laps burst matches neither branch and ends with its texts alone.
    if (kind == BridgeBurst::SectionTimes) {
        for (TCompetitorInfo &competitor : LiveCompetitors) {
            rebuildBestLap(competitor);
            RecalculateBestSection(competitor, -1);
        }
    } else if (kind == BridgeBurst::LineCrossings) {
        UpdateTrackStatusLists(false);
    }
}

void refreshComplete(BridgeClient &client, qint64 refreshStartMs)
{
    // A failure among the cars ends the step before its texts.
    for (TCompetitorInfo &competitor : LiveCompetitors) {
        rebuildBestLap(competitor);
        RecalculateBestSection(competitor, -1);
        // A car that has not completed a lap is left out of the fuel recalculation.
        if (competitor.Laps > 0)
            RecalculateLapFuel(competitor);
    }
    const QDateTime now = client.clock().now();
    // A refresh the helper completes without one asked for here has no start to time it from.
    if (refreshStartMs <= 0) {
        Q_EMIT client.statusPanelChanged(2, QStringLiteral("REFRESH complete"));
        Q_EMIT client.memoLine(BridgeDayLog::stamp(now) + QStringLiteral("REFRESH (All) complete"));
        // Going on with a start of 0 would measure from the 1970 epoch and show decades as the
        // wall time.
        return;
    }
    const QString seconds = wallTime(refreshStartMs, now.toMSecsSinceEpoch());
    Q_EMIT client.statusPanelChanged(2, QStringLiteral("REFRESH complete %1s").arg(seconds));
    Q_EMIT client.memoLine(BridgeDayLog::stamp(now) +
                           QStringLiteral("REFRESH (All) complete: %1s").arg(seconds));
}

} // namespace BridgeBurstSteps
