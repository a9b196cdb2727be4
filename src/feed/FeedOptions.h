#pragma once

#include <QString>
#include <array>

// The decoder's 26 feed options, in the order of their indices; each caption is also its [TimeGear] key.
enum class FeedOption {
    Announcement,     // "$A - Announcement"
    Biometric,        // "$B - Biometric"
    CompletedLap,     // "$C - Completed Lap"
    Entry,            // "$E - Entry Information"
    Flag,             // "$F - Flag Information"
    HeartBeat,        // "$H - HeartBeat"
    InvalidLap,       // "$I - Invalid Lap"
    LineCrossing,     // "$L - Line Crossing"
    NewLeader,        // "$N - New Leader"
    Overall,          // "$O - Hesk Overall message"
    Telemetry,        // "$P - Pi Telemetry"
    Qualifying,       // "$Q - Hesk Qualifying message"
    RunInformation,   // "$R - Run Information"
    Section,          // "$S - Section Information"
    Track,            // "$T - Track Information"
    Version,          // "$V - Version Information"
    SeriesHeartbeat,  // "$X - Hesk heartbeat"
    TenthMs,          // "use 0.1ms": 10 ticks per millisecond instead of 1
    UseAltName,       // "Use AltName"
    OverrideSession,  // "OverRide Session"
    MonitorTimelines, // "Monitor Timelines"
    GroupLines,       // "Group T/P Lines"
    DeleteLap,        // "$D - Delete Lap"
    TrovanMessage,    // "$M - Trovan Message"
    TrovanTimeline,   // "$U - Trovan Track Timeline message"
    PitStopTime,      // "$G - Trovan Pit Stop Time"
};

// The option store of the decoder. Until it is built (and after it is freed) it holds no options, and every
// option reads as off, as an absent check box would.
class FeedOptions
{
public:
    static constexpr int Count = 26;

    static QString caption(FeedOption option);
    static bool defaultChecked(FeedOption option);
    static FeedOption at(int index) { return static_cast<FeedOption>(index); }

    bool isBuilt() const { return m_built; }
    void buildDefaults();
    void clear();

    bool isChecked(FeedOption option) const { return m_built && m_checked[index(option)]; }
    // Does nothing while the store is not built, as there is no box to tick.
    void setChecked(FeedOption option, bool checked);

private:
    static int index(FeedOption option) { return static_cast<int>(option); }

    std::array<bool, Count> m_checked{};
    bool m_built = false;
};
