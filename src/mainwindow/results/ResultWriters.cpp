/*
 * Turns the rule number of a results column into the function that fills its cells. Two static
 * tables pair writers with exact code texts and with the rule numbers of codes that vary. On first
 * use both are merged into one array indexed by rule, with the exact texts resolved through
 * ExactResultRule, and later lookups only read that array. ResultWriterFor is the way in and
 * answers nullptr for a rule without a writer, while TimeOrSpeedCell is a separate helper that
 * formats a lap time as a time or a speed.
 */
#include "mainwindow/results/ResultWriters.h"

#include "mainwindow/results/DriverColumns.h"
#include "mainwindow/results/EntrantColumns.h"
#include "mainwindow/results/FuelColumns.h"
#include "mainwindow/results/GapColumns.h"
#include "mainwindow/results/IdentityColumns.h"
#include "mainwindow/results/LapListColumns.h"
#include "mainwindow/results/LapTimeColumns.h"
#include "mainwindow/results/LapTimeRemainingColumn.h"
#include "mainwindow/results/PitLaneColumns.h"
#include "mainwindow/results/PitStintColumns.h"
#include "mainwindow/results/ProjectionColumns.h"
#include "mainwindow/results/QualifyingColumns.h"
#include "mainwindow/results/ResultFieldCodes.h"
#include "mainwindow/results/SectionColumns.h"
#include "mainwindow/results/SpeedColumns.h"
#include "mainwindow/results/StandingsColumns.h"
#include "mainwindow/results/TelemetryColumns.h"
#include "mainwindow/results/TrackGapColumns.h"
#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"
#include "session/ResultsTimeText.h"

#include <array>

namespace {

// Pairs a code text with a plain function pointer. Such a pointer carries no state, so columns
// that differ only by a constant need one function each: the codes "QWU" and "QL1" to "QL4" use
// the template instances WriteQualifyingLap<0> to WriteQualifyingLap<4>.
struct CodeWriter
{
    // A view into a string literal, which lives as long as the program, so nothing is copied or
    // owned here. The text must match the catalogue's exactly, letter case and spaces included, as
    // in "Gap SPD".
    QStringView code;
    ResultWriter writer;
};

// The writer of each exact code, in catalogue order; codes that share a writer list it under each code.
const CodeWriter CodeWriters[] = {
    {u"CK", WriteSelected},
    {u"P", WritePosition},
    {u"Nr", WriteCarNumber},
    {u"Name", WriteDriverName},
    {u"FL", WriteFastLap},
    {u"FastTime", WriteFastTime},
    {u"BestSpeed", WriteBestSpeed},
    {u"LapTime", WriteLastLapTime},
    {u"LastTime", WriteLastLapTime},
    {u"Laps", WriteLaps},
    {u"LastSpeed", WriteLastSpeed},
    {u"Pace", WritePace},
    {u"± FLT", WriteLastToFast},
    {u"Gap", WriteGap},
    {u"CLSGap", WriteClassGap},
    {u"Gap SPD", WriteGapSpeed},
    {u"GapOnTrack", WriteGapOnTrack},
    {u"GapToNext", WriteGapToNext},
    {u"TOD", WriteTimeOfDay},
    {u"ElapsedTime", WriteElapsedTime},
    {u"PTS", WritePoints},
    {u"PTime", WritePrevBestTime},
    {u"± PT", WriteLastToPrevBest},
    {u"FTwoA", WriteFastNoAlternates},
    {u"FTwOT", WriteFastWithPushToPass},
    {u"FTwoOT", WriteFastNoPushToPass},
    {u"CLASS", WriteClassName},
    {u"STINT", WriteStintTime},
    {u"Diff", WriteDiff},
    {u"CLSDiff", WriteClassDiff},
    {u"Diff SPD", WriteDiffSpeed},
    {u"Gap2Us", WriteGapToTeamCar},
    {u"TrackGap2Us", WriteTrackGapToTeamCar},
    {u"BehindUs", WriteBehindTeamCar},
    {u"AheadUs", WriteAheadOfTeamCar},
    {u"L2Pass", WriteLapsToPass},
    {u"Pits", WritePitStops},
    {u"LSP", WriteLapsSincePit},
    {u"LSP_MAX", WriteLongestStint},
    {u"LSP_MAXG", WriteMostGreenLapsInStint},
    {u"LSP_LAST", WriteLastStint},
    {u"GLSP", WriteGreenLapsSincePit},
    {u"TCL", WriteTireChangeLap},
    {u"LST", WriteGreenLapsSinceTireChange},
    {u"TSP", WriteTimeSincePit},
    {u"LapsDown", WriteLapsDown},
    {u"LD", WriteLapsDown},
    {u"OR", WriteOverallRank},
    {u"BestTime", WriteBestTime},
    {u"Status", WriteStatus},
    {u"Flag", WriteTrackFlag},
    {u"St", WriteStartPosition},
    {u"Led", WriteLapsLed},
    {u"MNT", WriteDrivingMoments},
    {u"P2P", WritePushToPass},
    {u"Tire", WriteTireType},
    {u"TireLaps", WriteTireLaps},
    {u"LPit", WriteLastPitLap},
    {u"Outing Laps", WriteOutingLaps},
    {u"MSP", WriteDistanceSincePit},
    {u"ThisPit", WriteThisPitLaneTime},
    {u"LastPit", WritePreviousPitLaneTime},
    {u"QWU", WriteQualifyingLap<0>},
    {u"QL1", WriteQualifyingLap<1>},
    {u"QL2", WriteQualifyingLap<2>},
    {u"QL3", WriteQualifyingLap<3>},
    {u"QL4", WriteQualifyingLap<4>},
    {u"QTotal", WriteQualifyingTotal},
    {u"QLTime", WriteQualifyingLapTime},
    {u"QSpeed", WriteQualifyingSpeed},
    {u"QStatus", WriteQualifyingStatus},
    {u"QLaps", WriteQualifyingLapCount},
    {u"QRank", WriteQualifyingRank},
    {u"QAttempt", WriteQualifyingAttempt},
    {u"QDay", WriteQualifyingDay},
    {u"QTarget", WriteQualifyingTarget},
    {u"QTotal+", WriteProjectedQualifyingTotal},
    {u"Tow FL", WriteTowFastLap},
    {u"Tow LL", WriteTowLastLap},
    {u"Proj.", WriteProjectedLap},
    {u"PIC+", WriteProjectedClassPosition},
    {u"P+", WriteProjectedRank},
    {u"LP+", WriteLiveProjectedRank},
    {u"LLR", WriteLastLapRank},
    {u"NTFLap", WriteNonTowFastLap},
    {u"NTFTime", WriteNonTowFastTime},
    {u"NTFSpeed", WriteNonTowFastSpeed},
    {u"NTR", WriteNonTowRank},
    {u"Team", WriteTeamName},
    {u"Make", WriteMakeLogo},
    {u"Engine", WriteEngineLogo},
    {u"Chassis", WriteChassis},
    {u"Aero", WriteAero},
    {u"TireSupplier", WriteTireSupplier},
    {u"MaxL", WriteMaxLaps},
    {u"L2G", WriteLapsToGo},
    {u"RollAvg", WriteRollingAverage},
    {u"BRollLap", WriteBestRollingLap},
    {u"RollLap", WriteRollingLap},
    {u"BP", WriteBestPosition},
    {u"Passes", WritePasses},
    {u"Optimal", WriteOptimalLap},
    {u"Sponsor", WriteSponsor},
    {u"TopSpeed", WriteTopSpeed},
    {u"LastTrap", WriteLastTrap},
    {u"2ndFTime", WriteSecondFastTime},
    {u"EntrantPTS", WriteEntrantPoints},
    {u"EnginePTS", WriteEnginePoints},
    {u"ChassisPTS", WriteChassisPoints},
    {u"DriverID", WriteDriverId},
    {u"License", WriteAlwaysEmpty},
    {u"Rating", WriteAlwaysEmpty},
    {u"DriverFL", WriteDriverFastLap},
    {u"DriverFLTime", WriteDriverFastTime},
    {u"TMPG", WriteTargetEconomy},
    {u"LMPG", WriteLastLapEconomy},
    {u"MPG", WriteStintEconomy},
    {u"TotalFuel", WriteTotalFuel},
    {u"FuelUsed", WriteStintFuel},
    {u"LFuelUsed", WriteLastLapFuel},
    {u"CurrentSection", WriteCurrentSection},
    {u"Section", WriteCurrentSection},
    {u"Sec", WriteCurrentSection},
    {u"LastLine", WriteLastLine},
    {u"Line", WriteLastLine},
    {u"SectionSpeed", WriteSectionSpeed},
    {u"SecSpd", WriteSectionSpeed},
    {u"Hybrid", WriteHybrid},
    {u"HybridG", WriteHybridGauge},
    {u"TimeToLine", WriteTimeToLine},
    {u"Delta", WriteDeltaToFastLap},
    {u"FLDelta", WriteProjectedDelta},
    {u"P1Delta", WriteDeltaToP1},
    {u"LTR", WriteLapTimeRemaining},
    {u"Imp", WriteImprovement},
    {u"MKR", WriteMarker},
    {u"PR", WritePrevPosition},
    {u"TeleSpeed", WriteTeleSpeed},
    {u"TeleRPM", WriteTeleRpm},
    {u"TeleGear", WriteTeleGear},
    {u"TeleThrottle", WriteTeleThrottle},
    {u"TeleBrake", WriteTeleBrake},
    {u"TeleSteering", WriteTeleSteering},
    {u"TeleTire", WriteTeleTire},
    {u"TeleP2P", WriteTelePushToPass},
    {u"TeleMaxSpeed", WriteTeleMaxSpeed},
    {u"TeleMaxRPM", WriteTeleMaxRpm},
    {u"GPSAlt", WriteGpsAltitude},
    {u"GPSLat", WriteGpsLatitude},
    {u"GPSLong", WriteGpsLongitude},
    {u"TeleFuelUsed", WriteTeleFuelUsed},
    {u"TeleFreq", WriteTeleRate},
    {u"FuelInCar", WriteFuelInCar},
    {u"LapsToPit", WriteLapsToPit},
    {u"PitStopTime", WritePitStopTime},
};

// Keyed by rule number because these codes have no fixed text to look up: "LAP_12" and "LAP_13"
// share rule 139, and the writer reads the 12 or 13 from WriterArgs::number. Section columns get
// theirs from WriterArgs::section in the same way.
struct RuleWriter
{
    // Used directly as an array index, so it must lie between 1 and ResultRule::Count.
    // ResultRule::LapTime is the numbered family 139, not the exact code "LapTime", which has its
    // own entry among the exact codes.
    int rule;
    ResultWriter writer;
};

// The numbered families and the section columns, whose codes vary.
const RuleWriter RuleWriters[] = {
    {ResultRule::NthFastTime, WriteNthFastTime},
    {ResultRule::LapTime, WriteLapTime},
    {ResultRule::LapRank, WriteLapRank},
    {ResultRule::QualifyingLapRank, WriteQualifyingLapRank},
    {ResultRule::TopAverage, WriteTopAverage},
    {ResultRule::SectionTime, WriteSectionTime},
    {ResultRule::BestLapSection, WriteBestLapSection},
    {ResultRule::BestLapSectionDelta, WriteBestLapSectionDelta},
    {ResultRule::BestSection, WriteBestSection},
    {ResultRule::BestSectionDelta, WriteBestSectionDelta},
};

// The writers by rule, made at first use: the rules' codes come from the catalogue.
const std::array<ResultWriter, ResultRule::Count + 1> &writers()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // is not changed afterwards. The extra element lets rule numbers serve as indexes without
    // subtracting 1: rule 165 sits in slot 165 and slot 0 belongs to no rule.
    static const std::array<ResultWriter, ResultRule::Count + 1> byRule = [] {
        // The empty braces set each slot to nullptr, which is how a rule that neither table
        // mentions ends up without a writer.
        std::array<ResultWriter, ResultRule::Count + 1> table{};
        for (const CodeWriter &entry : CodeWriters) {
            // Looking the number up by text keeps this table independent of catalogue positions,
            // so moving an exact rule needs no change here. ExactResultRule takes a QString, hence
            // the conversion from the view.
            const int rule = ExactResultRule(entry.code.toString());
            // Catches a misspelt code in debug builds. Where Qt assertions are compiled out, the
            // writer of such a code would land in slot 0, which ResultWriterFor does not read, and
            // its column would stay empty.
            Q_ASSERT_X(rule > 0, "ResultWriters", "a writer listed under a code no rule takes");
            // A code listed twice would keep the later writer, since each assignment replaces the
            // one before.
            table[size_t(rule)] = entry.writer;
        }
        for (const RuleWriter &entry : RuleWriters)
            table[size_t(entry.rule)] = entry.writer;
        return table;
    }();
    return byRule;
}

} // namespace

// Callers must test the result before calling through it, because nullptr is a normal answer here
// and means that the cells stay empty.
ResultWriter ResultWriterFor(int rule)
{
    // The range test comes first because the array access is unchecked and a negative rule would
    // become a huge index. Rule 0, the value for a code that no rule takes, gives nullptr, as does
    // 166.
    return rule > 0 && rule <= ResultRule::Count ? writers()[size_t(rule)] : nullptr;
}

CellOut TimeOrSpeedCell(qint64 ticks, const WriterArgs &args)
{
    // Speed is length over time, so a time of 0 must not reach the conversion; negative values are
    // kept out as well. The length used is that of the whole track, so the speed is only
    // meaningful when ticks covers one full lap.
    if (args.options.showAsSpeed && ticks > 0)
        return TextCell(ResultsSpeedText(args.session.TrackLength, ticks, args.session));
    // Also reached with the speed option on when ticks is 0 or less, so one column can mix speeds
    // and time texts.
    return TextCell(ResultsTimeText(ticks, args.session));
}
