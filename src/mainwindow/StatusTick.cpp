/*
 * Runs the periodic upkeep of the shared live model: it copies the first followed car into
 * TeamCar, clears the telemetry flag of cars gone silent, then has the input buffer cleared if it
 * exceeds its cap.
 */
#include "mainwindow/StatusTick.h"

#include "common/DateTimeValue.h"
#include "input/InputBuffer.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

namespace {

void refreshTeamCar()
{
    // With no followed car set, TeamCar and TeamCarIndex keep their last values.
    if (FollowedCars.trimmed().isEmpty())
        return;
    TeamCarIndex = FindCompetitor(FollowedCars.section(u',', 0, 0).trimmed());
    if (TeamCarIndex == -1)
        TeamCar.Number.clear();
    else
        TeamCar = LiveCompetitors[TeamCarIndex];
}

} // namespace

void StatusTick(InputBuffer &buffer, double now)
{
    refreshTeamCar();
    // Date-time values count in days, so the 30 seconds become about 0.00035.
    const double staleBefore = now - LiveTelemetrySeconds / SecondsPerDay;
    for (TCompetitorInfo &competitor : LiveCompetitors)
        if (competitor.Telemetry.ArrivalTime < staleBefore)
            competitor.Telemetry.SampleFlag = false;
    buffer.clearWhenLargerThan(InputBufferCap);
}
