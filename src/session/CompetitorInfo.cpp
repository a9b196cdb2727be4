/*
 * Starts from the struct's own defaults and overrides the fields that need another starting value
 * or come from the caller.
 */
#include "session/CompetitorInfo.h"

TCompetitorInfo NewCompetitorInfo(const QString &number, int32_t transponderId, int32_t pitLaneSection,
                                  int32_t pitInTimeLine)
{
    TCompetitorInfo c;
    c.Number = number;
    c.CarNumber = number;
    c.TransponderID = transponderId;
    // Zero would be the index of the first class.
    c.ClassNr = -1;
    c.ElapsedTime = -1;
    c.OverallMessageValue = -1;
    c.StintStartTime = -1;
    c.Spare5377 = 1;
    c.Status = QStringLiteral("IN PIT");
    c.Telemetry.ServerStatus = 5;
    c.Telemetry.CurrentSection = pitLaneSection;
    c.Telemetry.LastTimeLineIndex = pitInTimeLine;
    return c;
}
