/*
 * Gathers the session, track and settings globals into one LapTimesLayout value, which the grid
 * code compares with its previous one to decide whether its columns must be rebuilt. LapRowStep
 * gives the length of an elapsed-time slot, and RaisedMaxLapTime works out a slow-lap limit apart
 * from that snapshot.
 */
#include "windows/laps/LapTimesLayout.h"

#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <algorithm>
#include <cmath>

qint32 RaisedMaxLapTime(qint64 theoreticalBest, qint32 maxLapTime, qint64 lapTimeCap)
{
    // A best of 80000 raises a limit of 60000 to 120000, while a limit of 90000 stays.
    if (theoreticalBest > 0 && theoreticalBest < lapTimeCap && maxLapTime < theoreticalBest)
        return qint32(std::nearbyint(1.5 * double(theoreticalBest)));
    return maxLapTime;
}

qint64 LapRowStep(qint64 theoreticalBest, const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                  int ticksPerMs)
{
    if (theoreticalBest >= 1)
        return theoreticalBest;
    // The leader is entry 1 of the order, as cars are listed from there on.
    if (order.size() >= 2 && cars.isValidIndex(order[1].Index) && cars[order[1].Index].FastTime > 0)
        return cars[order[1].Index].FastTime;
    return 60000LL * ticksPerMs;
}

LapTimesLayout CurrentLapTimesLayout(const LapTimesOptions &options)
{
    LapTimesLayout layout;
    layout.options = options;
    const TSessionInfo &session = DisplaySessionInfo;
    LapTimesFormat &format = layout.format;
    // At least 1, because times are divided by it.
    format.ticksPerMs = std::max(1, session.TicksPerMs);
    format.decimals = session.Decimals;
    format.showMinutes = ShowMinutes;
    format.metric = session.Metric;
    format.reportDigits = ReportDigits;
    format.showSpeed = options.showSpeed;
    format.hundredths = options.hundredths;
    format.trackLength = session.TrackLength;
    format.sectionValid = options.sectionAnalysis && Track.SectionList.isValidIndex(options.selectedSection);
    if (format.sectionValid)
        format.sectionLength = Track.SectionList[options.selectedSection].Length;
    layout.lapTimeCap = 3599999LL * std::max(1, LiveSessionInfo.TicksPerMs);
    layout.maxLapTime = MaxLapTime;
    layout.towThreshold = TowThreshold;
    layout.qLaps = session.QLaps;
    layout.rollingMarks = Track.Oval || options.highlightTow;
    layout.towRows = Track.Sections > 5 && layout.rollingMarks;
    // Outside this mode rowStep stays 0, so a new theoretical best does not alter the layout
    // through it.
    if (layout.timeRows()) {
        layout.rowStep =
            LapRowStep(TheoreticalBestLap.LapTime, DisplayOrder, DisplayCompetitors, format.ticksPerMs);
        if (options.timeOfDay)
            layout.startTimeOfDay = session.StartTime;
        // Whole hours of the session and one more, so the limit holds still while the clock runs.
        if (session.SessionLengthSeconds > 60) {
            // A session of 7200 seconds gives 3 hours, or 10800000 ticks at 1 tick per ms; with a
            // rowStep of 90000 the limit is 120 rows.
            const double ticks =
                (std::ceil(session.SessionLengthSeconds / 3600) + 1) * 3600000.0 * format.ticksPerMs;
            layout.rowLimit =
                int(std::min<double>(LapTimesLayout::MaxLapRows, ticks / double(layout.rowStep)));
        }
    }
    return layout;
}
