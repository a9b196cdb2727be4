#pragma once

#include "bridge/BridgeLines.h"

#include <QString>

class BridgeClient;
struct TCompetitorInfo;

// The main-thread steps the dispatcher queues when a collection burst or a full refresh is complete: the
// status bar and memo texts, then the recomputations the burst's records call for. Each holds the burst's
// start, total and count as they were when it was queued; the wall time runs to the moment the step runs.
namespace BridgeBurstSteps {

// The seconds from `startMs` to `nowMs` as the bursts show them: compact, three decimals.
QString wallTime(qint64 startMs, qint64 nowMs);

// SectionTimes, LineCrossings or Laps; the other kinds have no completion step.
void burstComplete(BridgeClient &client, BridgeBurst kind, qint64 startMs, int total, int count);
void refreshComplete(BridgeClient &client, qint64 refreshStartMs);

// The car's best-lap record copied anew from its lap list.
void rebuildBestLap(TCompetitorInfo &competitor);

} // namespace BridgeBurstSteps
