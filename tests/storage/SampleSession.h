/*
 * Builds one competitor from fixed values and from values computed out of the car number and the
 * three counts, so tests can ask for any size and know what to expect. The drivers come before the
 * laps because each lap takes its driver name from the first of them. The fast lap and the best
 * sections are taken from the finished lap list.
 */
#pragma once

#include "session/CompetitorInfo.h"
#include "session/TelemetryObj.h"

// A competitor filled the way a session fills one: laps with sections and crossings, stints, team drivers,
// pit passages, telemetry and texts outside ASCII.
inline TCompetitorInfo sampleCompetitor(int car, int laps, int sections, int lines)
{
    const QString number = QString::number(car);
    TCompetitorInfo c = NewCompetitorInfo(number, 1000 + car, 2, 1);
    c.FirstName = QStringLiteral("Zoë");
    c.LastName = QStringLiteral("Łukasiewicz-Ørsted");
    c.TeamName = QStringLiteral("Team 東京");
    c.Status = QStringLiteral("Active");
    c.Laps = laps;
    c.FastTime = 41234;
    c.AverageSpeed = 221.125;
    c.OffTrack = true;
    c.PitWindows = {12, 24, 36};
    // The null string in the middle keeps an empty entry between two filled ones, so a reader that
    // drops empties shifts the list.
    c.TextList = {QStringLiteral("entry"), QString(), QStringLiteral("€")};
    c.LapTelemetry = std::make_shared<TTelemetryList>(); // object references are no data of a snapshot
    for (int d = 0; d < 2; ++d) {
        TTeamDriver driver;
        driver.DriverId = d + 1;
        driver.DisplayName = QStringLiteral("Driver %1 ñ").arg(d);
        c.TeamDrivers.append(driver);
    }
    TStint stint;
    stint.SessionCode = QStringLiteral("R1");
    stint.Number = number;
    stint.StartLap = 1;
    stint.EndLap = laps;
    stint.StartTOD = 45000.25;
    c.Stints.append(stint);

    // One entry more than laps, because index equals lap number and lap 0 has its own entry; laps
    // must be at least 0.
    c.LapList.setLength(laps + 1);
    for (int lap = 0; lap <= laps; ++lap) {
        TLapTimes &l = c.LapList[lap];
        l.Lap = lap;
        l.LapTime = 40000 + lap * 7;
        l.ElapsedTime = qint64(lap) * 40000;
        l.TOD = 36000000 + l.ElapsedTime;
        l.LapStatus = QStringLiteral("T");
        l.TrackStatus = QStringLiteral("G");
        l.Driver = c.TeamDrivers[0].DisplayName;
        l.StintFuel = lap * 0.4;
        l.TowLap = (lap % 5) == 0;
        l.Sections.setLength(sections);
        for (int s = 0; s < sections; ++s) {
            TSectionTimes &st = l.Sections[s];
            st.Lap = lap;
            st.Section = QStringLiteral("S%1").arg(s);
            st.SectionTime = 4000 + s;
            st.Status = QStringLiteral("T");
            st.Brake = 0.5 * s;
        }
        l.Crossings.setLength(lines);
        for (int t = 0; t < lines; ++t) {
            TCrossingInfo &x = l.Crossings[t];
            x.Number = number;
            x.ElapsedTime = l.ElapsedTime + t * 4000;
            x.TimeLine = QStringLiteral("T%1").arg(t);
            x.CrossingStatus = QStringLiteral("T");
            x.TimeStamp = 46000.0 + t;
        }
    }
    // With laps at 0 the list holds just lap 0, so index 1 would be out of range.
    c.FastLapTimes = c.LapList[laps > 0 ? 1 : 0];
    c.BestSections = c.LapList[0];
    c.Telemetry.Speed = 198.5;
    c.Telemetry.Source = QStringLiteral("X2");
    TSectionTimes pit;
    pit.Section = QStringLiteral("L2");
    pit.StartTime = 120000;
    c.PitStopList.append(pit);
    return c;
}
