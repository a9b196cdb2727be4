#pragma once

#include "maps/analysis/MapDisplayType.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QString>
#include <optional>

// What the title of a printed map names: the team car, the two compared cars and laps, the orders and the
// class leaders of the session.
struct MapPrintFacts
{
    bool compareTwoCars = false; // "Compare 2 cars" checked
    bool vsP1 = false;           // "vs P1" checked
    bool race = false;           // the session's run type is "R"
    const ArrayOfCompetitors *competitors = nullptr;
    const TArrayOfScoreboard *displayOrder = nullptr;
    const TArrayOfScoreboard *bestTimeOrder = nullptr;
    const ArrayOfLeaders *classLeaders = nullptr;
    TCompetitorInfo team;
    // The two compared cars; none when the number names no car.
    std::optional<TCompetitorInfo> car1;
    std::optional<TCompetitorInfo> car2;
    QString carNumber1; // "Compare 2 Laps"'s cars and the laps resolved for them
    QString carNumber2;
    TLapTimes lap1;
    TLapTimes lap2;
    TLapTimes theoreticalBestLap;
    int ticksPerMs = 1;
    int decimals = 3;
};

// The title line of a printed map by its display type; empty for a display that compares nothing.
QString PrintTitle(std::optional<TMapDisplayType> type, const MapPrintFacts &facts);

// The footer of a printed map: event, track, session, print time and the session's elapsed time.
QString PrintFooter(const TSessionInfo &session);
