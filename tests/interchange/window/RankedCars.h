#pragma once

#include "session/ModelGlobals.h"
#include "session/SectionRanks.h"

// Cars 21 and 7 on a track of one physical section, S1, timed in tenths of a millisecond and ranked: 21 has
// the fast lap (83.456 s on lap 3, S1 in 30 s), 7 the best sections (S1 in 28.9 s on lap 2, 82.5 s in all).
inline void StartRankedCars()
{
    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 10;
    LiveSessionInfo.Decimals = 3;
    TSectionData section;
    section.Name = QStringLiteral("S1");
    section.Type = QStringLiteral("S");
    Track.SectionList.append(section);
    const auto lap = [](int number, qint64 lapTime, qint64 sectionTime) {
        TLapTimes times;
        times.Lap = number;
        times.LapTime = lapTime;
        times.Sections.setLength(1);
        times.Sections[0].SectionTime = sectionTime;
        times.Sections[0].Lap = number;
        return times;
    };
    for (const auto &[number, driver, fast, best] :
         {std::tuple{"21", "Ann Lee", lap(3, 834560, 300000), lap(2, 830000, 295000)},
          std::tuple{"7", "Bo Park", lap(2, 840000, 305000), lap(2, 825000, 289000)}}) {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Driver = QString::fromLatin1(driver);
        car.FastLapTimes = fast;
        car.FastTime = fast.LapTime;
        car.BestSections = best;
        LiveCompetitors.append(car);
    }
    RecalculateAllSectionStats();
}
