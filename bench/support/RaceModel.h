/*
 * Fills the global live model with a made-up race computed by fixed formulas, so repeated runs
 * measure the same data. buildRace resets the globals and makes the timelines, cars and laps;
 * addSectionTimes then builds on those cars' laps, ranks and best times, so it has to come second.
 * It appends its sections to the track, so call it once per race.
 */
#pragma once

#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

// The live model of a race for the display benchmarks.
inline constexpr int CarCount = 40;
inline constexpr int LapCount = 200;
inline constexpr int TimeLineCount = 12;

// A race after 200 laps: the list in car-number order, the race order different from it, cars spread round
// the lap and a few in the pit lane, every lap with its position.
inline void buildRace()
{
    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.Decimals = 3;
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
    LiveSessionInfo.TotalLaps = 250;
    Track.TimeLines.setLength(TimeLineCount);
    for (int t = 0; t < TimeLineCount; ++t) {
        Track.TimeLines[t].Name = QStringLiteral("T%1").arg(t);
        Track.TimeLines[t].TrackLine = Track.TimeLines[t].Name;
    }
    for (int i = 0; i < CarCount; ++i) {
        TCompetitorInfo car = NewCompetitorInfo(QString::number(i + 1), -1, -1, 0);
        car.FirstName = QStringLiteral("First");
        car.LastName = QStringLiteral("Driver %1").arg(i);
        // Cars 5, 18 and 31 of the loop are in the pit lane.
        car.Status = i % 13 == 5 ? QStringLiteral("IN PIT") : QStringLiteral("Active");
        car.TrackStatus = QStringLiteral("G");
        // 17 and 40 share no factor, so each car gets a different position from 0 to 39: the
        // second car gets 17, the fourth 51 % 40 = 11.
        const int racePosition = (i * 17) % CarCount; // 0 = leader
        // Positions 0 to 14 have done 200 laps, 15 to 29 have done 199 and the rest 198.
        car.Laps = LapCount - racePosition / 15;
        car.LapTime = 90000 + racePosition * 37;
        car.ElapsedTime = int64_t(car.Laps) * car.LapTime;
        car.FastTime = car.LapTime - 500;
        car.Rank = racePosition + 1;
        car.StartPosition = CarCount - racePosition;
        car.CrossingLap = car.Laps + 1;
        car.LastLineTime = car.ElapsedTime + (i % TimeLineCount) * 7000;
        // 5 and 12 share no factor, so the cars spread over all 12 timelines.
        car.Telemetry.LastTimeLineIndex = (i * 5) % TimeLineCount;
        car.Telemetry.TrackTimeLineIndex = car.Telemetry.LastTimeLineIndex;
        car.Telemetry.LastLine = Track.TimeLines[car.Telemetry.LastTimeLineIndex].Name;
        car.Telemetry.LastCrossingTime = int32_t(car.LastLineTime);
        // Laps are indexed by their number, so one entry more is needed and entry 0 stays
        // unfilled.
        car.LapList.setLength(car.Laps + 1);
        for (int k = 1; k <= car.Laps; ++k) {
            TLapTimes &lap = car.LapList[k];
            lap.Rank = racePosition + 1;
            lap.LapTime = car.LapTime;
            // All laps of a car take the same time, so its last lap ends exactly at the car's
            // ElapsedTime.
            lap.ElapsedTime = int64_t(k) * car.LapTime;
            lap.TrackStatus = QStringLiteral("G");
            lap.LapStatus = QStringLiteral("T");
        }
        LiveCompetitors.append(car);
    }
    SelectDisplayView();
}

// A track of `sectionCount` sections on the race: every car half way round its lap, with its last lap, best
// lap and best sections, and the session's best sections.
inline void addSectionTimes(int sectionCount)
{
    Track.TrackLength = 2.5;
    LiveSessionInfo.TrackLength = 2.5;
    // The leader's 200 laps of 90 seconds.
    LiveSessionInfo.ElapsedSeconds = 200.0 * 90;
    for (int s = 0; s < sectionCount; ++s) {
        TSectionData section;
        section.Name = QStringLiteral("S%1").arg(s + 1);
        // The inner ends use the timeline names buildRace gave, T1 to T11, so up to 12 sections
        // end on lines that exist.
        section.End = s + 1 == sectionCount ? QStringLiteral("SF") : QStringLiteral("T%1").arg(s + 1);
        // LapDistance runs on from section to section, while Length is one section's share: of 4
        // sections, the third has 3017.52 and 0.625.
        section.LapDistance = (s + 1) * 4023.36 / sectionCount;
        section.Length = 2.5 / sectionCount;
        section.Type = QStringLiteral("S");
        Track.SectionList.append(section);
    }
    Track.Sections = sectionCount;
    TheoreticalBestLap.Sections.setLength(sectionCount);
    for (TCompetitorInfo &car : LiveCompetitors) {
        // Makes room for the lap under way, one past the last completed lap.
        car.LapList.setLength(car.Laps + 2);
        for (int lap : {car.Laps, car.Laps + 1}) {
            DynArray<TSectionTimes> &sections = car.LapList[lap].Sections;
            sections.setLength(sectionCount);
            for (int s = 0; s < sectionCount; ++s) {
                // The completed lap has a time in every section, the lap under way only in the
                // first half; 0 marks a section not yet run.
                const bool run = lap == car.Laps || s < sectionCount / 2;
                // Times stay within 4400 to 4699 and vary by car and section: rank 40 gets 4680 in
                // the first section and, wrapping at 300, 4411 in the second.
                sections[s].SectionTime = run ? 4400 + (s * 31 + car.Rank * 7) % 300 : 0;
                sections[s].ElapsedTime = car.ElapsedTime + s * 4500;
            }
        }
        // Has to follow the loop above, which fills the sections taken over here; only the lap
        // time is then replaced.
        car.FastLapTimes = car.LapList[car.Laps];
        car.FastLapTimes.LapTime = car.FastTime;
        car.BestSections = car.LapList[car.Laps];
        car.BestSections.LapTime = car.FastTime - 200;
        car.ProjectedLapTime = int32_t(car.FastTime + 150);
        for (int s = 0; s < sectionCount; ++s) {
            TSectionTimes &best = TheoreticalBestLap.Sections[s];
            const qint64 time = car.BestSections.Sections[s].SectionTime;
            // 0 means no time yet, which no real section time here can be; after that the lowest
            // time of all cars stays, 4407 from rank 1 in the first section.
            if (best.SectionTime == 0 || time < best.SectionTime)
                best.SectionTime = time;
        }
    }
}
