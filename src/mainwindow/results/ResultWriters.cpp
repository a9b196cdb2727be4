#include "mainwindow/results/ResultWriters.h"

#include "mainwindow/results/DriverColumns.h"
#include "mainwindow/results/FuelColumns.h"
#include "mainwindow/results/LapListColumns.h"
#include "mainwindow/results/ResultFieldCodes.h"
#include "session/CompetitorInfo.h"

#include <array>

namespace {

CellOut carNumber(const WriterArgs &args)
{
    return {args.car.Number, {}};
}

const std::array<ResultWriter, ResultRule::Count + 1> Writers = [] {
    std::array<ResultWriter, ResultRule::Count + 1> writers{};
    writers[ResultRule::Number] = carNumber;
    writers[24] = WriteFastNoAlternates;   // "FTwoA"
    writers[25] = WriteFastWithPushToPass; // "FTwOT"
    writers[26] = WriteFastNoPushToPass;   // "FTwoOT"
    writers[36] = WriteLapsToPass;      // "L2Pass"
    writers[57] = WriteTireLaps;        // "TireLaps"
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
