#include "feed/CompletedLap.h"
#include "session/FuelArithmetic.h"
#include "session/TrackSettings.h"

namespace {

using F = CompletedLap;

// The fuel count of lap k from lap k - 1's: by the fuel readings, or by distance at an economy.
double telemetryEstimate(const TCompetitorInfo &c, int k)
{
    return c.LapList[k - 1].StintFuel + (c.LapList[k].FuelUsed - c.LapList[k - 1].FuelUsed) / LitresPerGallon;
}

double distanceEstimate(const TCompetitorInfo &c, int k, double economy)
{
    return c.LapList[k - 1].StintFuel + LiveSessionInfo.TrackLength / economy;
}

bool hasReadings(const TCompetitorInfo &c, int k)
{
    return c.Telemetry.SampleFlag && c.LapList[k].FuelUsed > 0 && c.LapList[k - 1].FuelUsed > 0;
}

bool leaderUnderYellow(int k)
{
    return LapOrderTable.isValidIndex(k) && LapOrderTable[k].size() >= 2 &&
           LapOrderTable[k][1].TrackStatus == u"Y";
}

// Laps that no completed-lap message closed (lap time 0) before the new lap L, from the last closed lap or
// the last pit lap on.
void fillSkippedLaps(TCompetitorInfo &c, int L)
{
    int j = L - 1;
    while (j > 0 && c.LapList[j].LapTime == 0)
        --j;
    if (j < c.LastPitLap)
        j = int(std::min<int64_t>(c.LastPitLap, L));
    for (int k = j + 1; k <= L - 1; ++k) {
        TLapTimes &lap = c.LapList[k];
        if (c.LastPitLap > L && c.Telemetry.SampleFlag && lap.FuelUsed > 0 &&
            c.LapList.isValidIndex(c.LastPitLap))
            lap.StintFuel = (lap.FuelUsed - c.LapList[c.LastPitLap].FuelUsed) / LitresPerGallon;
        else if (hasReadings(c, k))
            lap.StintFuel = telemetryEstimate(c, k);
        // Without a caution economy a lap under yellow is counted at the green one.
        else if (leaderUnderYellow(k) && c.FuelEconomyYellow > 0)
            lap.StintFuel = distanceEstimate(c, k, c.FuelEconomyYellow);
        else
            lap.StintFuel = distanceEstimate(c, k, c.FuelEconomyGreen);
        lap.StintFuelSet = true;
    }
}

bool isRefuellingStop(const TLapTimes &lap)
{
    return lap.LapStatus == u"P" && PitLaneStartIndex >= 0 && lap.Crossings.isValidIndex(PitLaneStartIndex) &&
           lap.Crossings[PitLaneStartIndex].TrackStatus != u"R";
}

} // namespace

void UpdateCompletedLapFuel(CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    const int L = c.Laps;
    if (c.FuelEconomyGreen > 0 && L > 0 && c.LapList.isValidIndex(L - 1) && c.LapList[L - 1].LapTime == 0)
        fillSkippedLaps(c, L);
    if (L < 1 || !c.LapList.isValidIndex(L))
        return;

    TLapTimes &lap = c.LapList[L];
    // The fuel left is read from the latest lap whose count is set: a lap counted here is one.
    if (isRefuellingStop(lap)) {
        // Measured fuel already counted for the lap stays.
        if (!(c.Telemetry.SampleFlag && lap.StintFuel != 0))
            lap.StintFuel = 0;
        lap.StintFuelSet = true;
        return;
    }
    const QByteArrayView flag = message.field[F::TrackStatus];
    if (hasReadings(c, L))
        lap.StintFuel = telemetryEstimate(c, L);
    else if ((flag == "G" || flag == "W" || flag == "K") && c.FuelEconomyGreen > 0 &&
             (L == 1 || c.LapList[L - 1].TrackStatus == u"G"))
        lap.StintFuel = distanceEstimate(c, L, c.FuelEconomyGreen);
    else if (c.FuelEconomyYellow > 0)
        lap.StintFuel = distanceEstimate(c, L, c.FuelEconomyYellow);
    else
        return;
    lap.StintFuelSet = true;
}
