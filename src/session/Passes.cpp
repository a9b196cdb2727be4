/*
 * Turns crossing-log rows for the stretch between two timelines into pass counters on both cars
 * involved. UpdatePasses filters the lines and rows, lapOfCrossing finds the passed car's lap, and
 * count adds to a lap and its sections through member pointers, so one routine serves both sides.
 * The car's crossing should already be stored in its lap, as the search otherwise falls back to
 * CrossingLap.
 */
#include "session/Passes.h"

#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/CrossingRows.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"

#include <QElapsedTimer>

namespace {

bool isTrackLine(int index)
{
    return Track.TimeLines.isValidIndex(index) && !Track.TimeLines[index].Pit;
}

// The lap of the car's own crossing of the line at that time; its current lap when none matches.
int lapOfCrossing(const TCompetitorInfo &car, int line, int64_t time)
{
    // Goes from the newest lap back and needs an exact time match, so a late crossing stored in
    // lap 11 counts there even when the car is already in lap 12.
    for (int lap = int(car.LapList.size()) - 1; lap >= 0; --lap) {
        const TLapTimes &l = car.LapList[lap];
        if (l.Crossings.isValidIndex(line) && l.Crossings[line].ElapsedTime == time)
            return lap;
    }
    return car.CrossingLap;
}

// One more in the car's lap and in that lap's sections ending at the line.
void count(TCompetitorInfo &car, int lap, const QString &line, int32_t TLapTimes::*lapCounter,
           int32_t TSectionTimes::*sectionCounter)
{
    // The passer's lap number comes from the log and may lie outside its lap list; such a pass is
    // dropped for that car.
    if (!car.LapList.isValidIndex(lap))
        return;
    TLapTimes &l = car.LapList[lap];
    ++(l.*lapCounter);
    // No break after a match, because several sections can end at the same line.
    for (int s = 0; s < Track.SectionList.size(); ++s) {
        if (Track.SectionList[s].End != line)
            continue;
        // Sections are indexed in step with the track's list, so a shorter lap is lengthened
        // before entry s is touched.
        if (l.Sections.size() < Track.SectionList.size())
            l.Sections.setLength(Track.SectionList.size());
        ++(l.Sections[s].*sectionCounter);
    }
}

} // namespace

void UpdatePasses(TCompetitorInfo &competitor, int32_t prevTime, const QString &prevLine, int32_t thisTime,
                  const QString &thisLine)
{
    QElapsedTimer timer;
    timer.start();
    const int thisIndex = FindTimeLine(thisLine);
    if (!isTrackLine(thisIndex) || prevTime <= 0 || prevLine.isEmpty() || !isTrackLine(FindTimeLine(prevLine)))
        return;
    if (!LineCrossingLogTable)
        return;
    const QList<PassingCrossing> passes = LineCrossingLogTable->passingCrossings(
        LiveSessionInfo.SessionCode, prevLine, prevTime, thisLine, thisTime);
    const int passedLap = lapOfCrossing(competitor, thisIndex, thisTime);
    for (const PassingCrossing &pass : passes) {
        if (pass.TrackStatus == u"Y")
            continue; // no passing under yellow
        const int passer = FindCompetitor(pass.Number);
        if (passer < 0)
            continue;
        count(LiveCompetitors[passer], pass.Lap, thisLine, &TLapTimes::Passes, &TSectionTimes::Passes);
        // Reached only for rows that also went to count for the passer: of three rows, one yellow
        // and one from an unknown car, just one is handed on for each side.
        count(competitor, passedLap, thisLine, &TLapTimes::TimesPassed, &TSectionTimes::TimesPassed);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The time covers the log query and the counting; 250,000,000 ns is 250 ms and gets a line.
    if (ms > 100)
        LogFile().writeLine(QStringLiteral("*** UpdatePasses took ") + QString::number(ms) + QStringLiteral("ms."));
}
