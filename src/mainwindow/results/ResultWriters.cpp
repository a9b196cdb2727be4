#include "mainwindow/results/ResultWriters.h"

#include "mainwindow/results/DriverColumns.h"
#include "mainwindow/results/FuelColumns.h"
#include "mainwindow/results/IdentityColumns.h"
#include "mainwindow/results/LapListColumns.h"
#include "mainwindow/results/LapTimeColumns.h"
#include "mainwindow/results/QualifyingColumns.h"
#include "mainwindow/results/ResultFieldCodes.h"
#include "mainwindow/results/SpeedColumns.h"
#include "mainwindow/results/StandingsColumns.h"
#include "mainwindow/results/TelemetryColumns.h"
#include "session/CompetitorInfo.h"

#include <array>

namespace {

const std::array<ResultWriter, ResultRule::Count + 1> Writers = [] {
    std::array<ResultWriter, ResultRule::Count + 1> writers{};
    writers[7] = WriteBestSpeed;           // "BestSpeed"
    writers[11] = WriteLastSpeed;          // "LastSpeed"
    writers[12] = WritePace;               // "Pace"
    writers[24] = WriteFastNoAlternates;   // "FTwoA"
    writers[25] = WriteFastWithPushToPass; // "FTwOT"
    writers[26] = WriteFastNoPushToPass;   // "FTwoOT"
    writers[ResultRule::CK] = WriteSelected;
    writers[ResultRule::Position] = WritePosition;
    writers[ResultRule::Number] = WriteCarNumber;
    writers[ResultRule::Name] = WriteDriverName;
    writers[5] = WriteFastLap;          // "FL"
    writers[6] = WriteFastTime;         // "FastTime"
    writers[8] = WriteLastLapTime;      // "LapTime"
    writers[9] = WriteLastLapTime;      // "LastTime"
    writers[10] = WriteLaps;            // "Laps"
    writers[13] = WriteLastToFast;      // "± FLT"
    writers[19] = WriteTimeOfDay;       // "TOD"
    writers[20] = WriteElapsedTime;     // "ElapsedTime"
    writers[21] = WritePoints;          // "PTS"
    writers[22] = WritePrevBestTime;    // "PTime"
    writers[23] = WriteLastToPrevBest;  // "± PT"
    writers[27] = WriteClassName;       // "CLASS"
    writers[28] = WriteStintTime;       // "STINT"
    writers[98] = WriteBestRollingLap;  // "BRollLap"
    writers[100] = WriteBestPosition;   // "BP"
    writers[102] = WriteOptimalLap;     // "Optimal"
    writers[130] = WriteTimeToLine;     // "TimeToLine"
    writers[131] = WriteDeltaToFastLap; // "Delta"
    writers[132] = WriteProjectedDelta; // "FLDelta"
    writers[133] = WriteDeltaToP1;      // "P1Delta"
    writers[137] = WritePrevPosition;   // "PR"
    writers[46] = WriteLapsDown;        // "LapsDown"
    writers[47] = WriteLapsDown;        // "LD"
    writers[48] = WriteOverallRank;     // "OR"
    writers[50] = WriteStatus;          // "Status"
    writers[51] = WriteTrackFlag;       // "Flag"
    writers[52] = WriteStartPosition;   // "St"
    writers[53] = WriteLapsLed;         // "Led"
    writers[84] = WriteLastLapRank;     // "LLR"
    writers[95] = WriteMaxLaps;         // "MaxL"
    writers[96] = WriteLapsToGo;        // "L2G"
    writers[101] = WritePasses;         // "Passes"
    writers[148] = WriteTeleSpeed;      // "TeleSpeed"
    writers[149] = WriteTeleRpm;        // "TeleRPM"
    writers[150] = WriteTeleGear;       // "TeleGear"
    writers[151] = WriteTeleThrottle;   // "TeleThrottle"
    writers[152] = WriteTeleBrake;      // "TeleBrake"
    writers[153] = WriteTeleSteering;   // "TeleSteering"
    writers[154] = WriteTeleTire;       // "TeleTire"
    writers[155] = WriteTelePushToPass; // "TeleP2P"
    writers[156] = WriteTeleMaxSpeed;   // "TeleMaxSpeed"
    writers[157] = WriteTeleMaxRpm;     // "TeleMaxRPM"
    writers[158] = WriteGpsAltitude;    // "GPSAlt"
    writers[159] = WriteGpsLatitude;    // "GPSLat"
    writers[160] = WriteGpsLongitude;   // "GPSLong"
    writers[161] = WriteTeleFuelUsed;   // "TeleFuelUsed"
    writers[162] = WriteTeleRate;       // "TeleFreq"
    writers[36] = WriteLapsToPass;      // "L2Pass"
    writers[49] = WriteBestTime;        // "BestTime"
    writers[57] = WriteTireLaps;        // "TireLaps"
    writers[63] = WriteQualifyingLap<0>;   // "QWU"
    writers[64] = WriteQualifyingLap<1>;   // "QL1"
    writers[65] = WriteQualifyingLap<2>;   // "QL2"
    writers[66] = WriteQualifyingLap<3>;   // "QL3"
    writers[67] = WriteQualifyingLap<4>;   // "QL4"
    writers[68] = WriteQualifyingTotal;   // "QTotal"
    writers[69] = WriteQualifyingLapTime; // "QLTime"
    writers[70] = WriteQualifyingSpeed;   // "QSpeed"
    writers[71] = WriteQualifyingStatus;  // "QStatus"
    writers[72] = WriteQualifyingLapCount; // "QLaps"
    writers[73] = WriteQualifyingRank;    // "QRank"
    writers[74] = WriteQualifyingAttempt; // "QAttempt"
    writers[75] = WriteQualifyingDay;     // "QDay"
    writers[76] = WriteQualifyingTarget;  // "QTarget"
    writers[77] = WriteProjectedQualifyingTotal; // "QTotal+"
    writers[97] = WriteRollingAverage;  // "RollAvg"
    writers[99] = WriteRollingLap;      // "RollLap"
    writers[104] = WriteTopSpeed;       // "TopSpeed"
    writers[105] = WriteLastTrap;       // "LastTrap"
    writers[106] = WriteSecondFastTime; // "2ndFTime"
    writers[110] = WriteDriverId;       // "DriverID"
    writers[111] = WriteAlwaysEmpty;    // "License"
    writers[112] = WriteAlwaysEmpty;    // "Rating"
    writers[113] = WriteDriverFastLap;  // "DriverFL"
    writers[114] = WriteDriverFastTime; // "DriverFLTime"
    writers[115] = WriteTargetEconomy;  // "TMPG"
    writers[116] = WriteLastLapEconomy; // "LMPG"
    writers[117] = WriteStintEconomy;   // "MPG"
    writers[118] = WriteTotalFuel;      // "TotalFuel"
    writers[119] = WriteStintFuel;      // "FuelUsed"
    writers[120] = WriteLastLapFuel;    // "LFuelUsed"
    writers[128] = WriteHybrid;         // "Hybrid"
    writers[129] = WriteHybridGauge;    // "HybridG"
    writers[135] = WriteImprovement;    // "Imp"
    writers[136] = WriteMarker;         // "MKR"
    writers[ResultRule::NthFastTime] = WriteNthFastTime;
    writers[ResultRule::LapTime] = WriteLapTime;
    writers[ResultRule::LapRank] = WriteLapRank;
    writers[ResultRule::QualifyingLapRank] = WriteQualifyingLapRank;
    writers[ResultRule::TopAverage] = WriteTopAverage;
    writers[163] = WriteFuelInCar;      // "FuelInCar"
    writers[164] = WriteLapsToPit;      // "LapsToPit"
    return writers;
}();

} // namespace

ResultWriter ResultWriterFor(int rule)
{
    return rule > 0 && rule <= ResultRule::Count ? Writers[rule] : nullptr;
}
