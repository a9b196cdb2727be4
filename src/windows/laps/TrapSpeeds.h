#pragma once

#include "session/CompetitorInfo.h"
#include "ui/grid/ResultTable.h"

#include <QHash>
#include <QString>
#include <vector>

// The trap speeds (F2): per car its best lap time, its top speed over the speed traps and, per trap of the
// track, its best time through it with the lap, elapsed time and time of day of that time, its rank in the
// trap and its speed difference to the fastest car (per mile of trap length). The rows come from the
// display view: each car's best sections, or with "Include Invalidated Laps" every lap it ran.
//
//   TrapSpeeds traps;
//   TrapSpeedOptions options;
//   const TrapSpeedOutcome outcome = traps.compute(options, TrapSpeeds::Refill);

// The window's options the computation reads.
struct TrapSpeedOptions
{
    bool showAll = false;                // "Show All"
    bool showPitTraps = false;           // "Show Pit Traps"
    bool includeInvalidatedLaps = false; // "Include Invalidated Laps"
    bool towFilter = false;              // best laps without tow: the best lap's time is the car's
};

struct TrapSpeedOutcome
{
    bool checkedShowAll = false; // nothing to list: "Show All" was checked and it ran again
};

class TrapSpeeds
{
public:
    enum Refresh { Refill, Rebuild };

    // A car without a time through a trap.
    static constexpr qint32 NoTrapTime = 999999;

    // A speed trap of the track with its fields in the table.
    struct Trap
    {
        int position = -1; // in Track.SpeedTraps: names the fields ("Delta3", "S3_Lap")
        QString name;
        int section = -1;  // in Track.SectionList
        double length = 0; // miles
        bool pit = false;
        int value = -1, delta = -1, rank = -1, lap = -1, elapsed = -1, tod = -1;
    };

    // "TrapSpeed": made anew with Rebuild (the track's traps as they are now), else refilled; the current
    // index survives a refill.
    TrapSpeedOutcome compute(TrapSpeedOptions &options, Refresh kind);
    // The session was cleared: rows and the lap scans go.
    void clear();

    ResultTable &table() { return m_table; }
    const ResultTable &table() const { return m_table; }
    // The traps with fields, in trap-list order.
    const std::vector<Trap> &traps() const { return m_traps; }
    // Whether a trap gets columns: a pit trap only with "Show Pit Traps".
    static bool displayed(const Trap &trap, const TrapSpeedOptions &options)
    {
        return !trap.pit || options.showPitTraps;
    }

private:
    // A car's fastest time through a trap over every lap: kept between refreshes, so a refresh looks at the
    // laps from the last one scanned on (whose section times may still have been arriving).
    struct Scan
    {
        int lastScanned = 0;
        int lap = -1; // the LapList entry of the fastest time; -1: none yet
    };

    void makeTable();
    void computeOnce(const TrapSpeedOptions &options);
    const TSectionTimes *bestOverLaps(const TCompetitorInfo &car, const Trap &trap);
    void rank(const TrapSpeedOptions &options);

    ResultTable m_table{QStringLiteral("TrapSpeed")};
    std::vector<Trap> m_traps;
    int m_rank = -1, m_nr = -1, m_engine = -1, m_driver = -1, m_lapTime = -1, m_topSpeed = -1;
    QHash<QString, std::vector<Scan>> m_scans; // by car number, per trap
    const void *m_viewSource = nullptr;
};
