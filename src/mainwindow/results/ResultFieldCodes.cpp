/*
 * Translates the text code of a results column into a rule number, plus the lap count, lap number
 * or track section that the code carries. The Rules table is the one source: a hash built from it
 * answers exact codes, while the family and section rules are tried in turn by MatchResultField,
 * using the table's text as the part to look for or strip. Rule numbers double as positions in the
 * table, so its order matters to every lookup by number. The lookups keep no state between calls;
 * the hash and the code list are each built once, on first use.
 */
#include "mainwindow/results/ResultFieldCodes.h"

#include "platform/FormatSettings.h"
#include "session/TrackLookups.h"

#include <QHash>
#include <cmath>

namespace {

// Each row holds its rule number, its text, the way the text is matched and a description. Rows
// have to stay in number order without gaps, because ResultFieldRuleAt takes rule n from index n -
// 1: rule 3, "Nr", sits at index 2. The kind decides what the text means. An Exact text is the
// whole code, a Family text is a part found anywhere in the code beside a number, and a Section
// text is cut from the code to leave a section name. The Family rows 138 to 142 and the Section
// rows 143 to 147 stand together because MatchResultField walks rules as ranges.
const ResultFieldRule Rules[] = {
    {1, QStringLiteral("CK"), ResultRuleKind::Exact, "check box that selects the car for other reports (\"X\" when selected)"},
    {2, QStringLiteral("P"), ResultRuleKind::Exact, "position"},
    {3, QStringLiteral("Nr"), ResultRuleKind::Exact, "car number"},
    {4, QStringLiteral("Name"), ResultRuleKind::Exact, "driver name [full-name flag]"},
    {5, QStringLiteral("FL"), ResultRuleKind::Exact, "lap of the fast lap"},
    {6, QStringLiteral("FastTime"), ResultRuleKind::Exact, "fast lap time"},
    {7, QStringLiteral("BestSpeed"), ResultRuleKind::Exact, "fast lap speed"},
    {8, QStringLiteral("LapTime"), ResultRuleKind::Exact, "last lap time (same writer as \"LastTime\")"},
    {9, QStringLiteral("LastTime"), ResultRuleKind::Exact, "last lap time"},
    {10, QStringLiteral("Laps"), ResultRuleKind::Exact, "laps completed"},
    {11, QStringLiteral("LastSpeed"), ResultRuleKind::Exact, "last lap speed"},
    {12, QStringLiteral("Pace"), ResultRuleKind::Exact, "last lap delta to P1 [speed flag]"},
    {13, QStringLiteral("± FLT"), ResultRuleKind::Exact, "delta to the fast lap time"},
    {14, QStringLiteral("Gap"), ResultRuleKind::Exact, "delta to the preceding car"},
    {15, QStringLiteral("CLSGap"), ResultRuleKind::Exact, "gap to the preceding car in class"},
    {16, QStringLiteral("Gap SPD"), ResultRuleKind::Exact, "delta in speed to the preceding car"},
    {17, QStringLiteral("GapOnTrack"), ResultRuleKind::Exact, "time behind the previous car on track"},
    {18, QStringLiteral("GapToNext"), ResultRuleKind::Exact, "time ahead of the next car on track"},
    {19, QStringLiteral("TOD"), ResultRuleKind::Exact, "time of day of the latest start/finish crossing"},
    {20, QStringLiteral("ElapsedTime"), ResultRuleKind::Exact, "elapsed time of the last start/finish crossing"},
    {21, QStringLiteral("PTS"), ResultRuleKind::Exact, "points if the race ended with the current results"},
    {22, QStringLiteral("PTime"), ResultRuleKind::Exact, "previous fast lap time"},
    {23, QStringLiteral("± PT"), ResultRuleKind::Exact, "delta to the previous fast lap time"},
    {24, QStringLiteral("FTwoA"), ResultRuleKind::Exact, "fastest lap not run on alternate tyres"},
    {25, QStringLiteral("FTwOT"), ResultRuleKind::Exact, "fastest lap with push-to-pass used, and the activations"},
    {26, QStringLiteral("FTwoOT"), ResultRuleKind::Exact, "fastest lap without push-to-pass"},
    {27, QStringLiteral("CLASS"), ResultRuleKind::Exact, "class name"},
    {28, QStringLiteral("STINT"), ResultRuleKind::Exact, "elapsed time of the current stint"},
    {29, QStringLiteral("Diff"), ResultRuleKind::Exact, "delta to P1"},
    {30, QStringLiteral("CLSDiff"), ResultRuleKind::Exact, "gap to the class leader"},
    {31, QStringLiteral("Diff SPD"), ResultRuleKind::Exact, "delta to P1 in speed"},
    {32, QStringLiteral("Gap2Us"), ResultRuleKind::Exact, "gap to the team car"},
    {33, QStringLiteral("TrackGap2Us"), ResultRuleKind::Exact, "gap to the team car on track [live-gap flag]"},
    {34, QStringLiteral("BehindUs"), ResultRuleKind::Exact, "how far the car trails the team car on track"},
    {35, QStringLiteral("AheadUs"), ResultRuleKind::Exact, "how far the car leads the team car on track"},
    {36, QStringLiteral("L2Pass"), ResultRuleKind::Exact, "laps needed to pass"},
    {37, QStringLiteral("Pits"), ResultRuleKind::Exact, "number of pit stops"},
    {38, QStringLiteral("LSP"), ResultRuleKind::Exact, "laps since the last pit stop"},
    {39, QStringLiteral("LSP_MAX"), ResultRuleKind::Exact, "most laps between pit stops"},
    {40, QStringLiteral("LSP_MAXG"), ResultRuleKind::Exact, "most green laps in one stint"},
    {41, QStringLiteral("LSP_LAST"), ResultRuleKind::Exact, "laps of the last finished stint"},
    {42, QStringLiteral("GLSP"), ResultRuleKind::Exact, "green laps since the last pit stop"},
    {43, QStringLiteral("TCL"), ResultRuleKind::Exact, "lap of the last tyre change"},
    {44, QStringLiteral("LST"), ResultRuleKind::Exact, "laps since the last tyre change"},
    {45, QStringLiteral("TSP"), ResultRuleKind::Exact, "time since the last pit stop"},
    {46, QStringLiteral("LapsDown"), ResultRuleKind::Exact, "laps down to P1 (same writer as \"LD\")"},
    {47, QStringLiteral("LD"), ResultRuleKind::Exact, "laps down to P1"},
    {48, QStringLiteral("OR"), ResultRuleKind::Exact, "overall rank (rank by best lap)"},
    {49, QStringLiteral("BestTime"), ResultRuleKind::Exact, "best overall lap time"},
    {50, QStringLiteral("Status"), ResultRuleKind::Exact, "competitor status"},
    {51, QStringLiteral("Flag"), ResultRuleKind::Exact, "the car's track status (flag) text"},
    {52, QStringLiteral("St"), ResultRuleKind::Exact, "start position"},
    {53, QStringLiteral("Led"), ResultRuleKind::Exact, "laps led"},
    {54, QStringLiteral("MNT"), ResultRuleKind::Exact, "number of driving moments"},
    {55, QStringLiteral("P2P"), ResultRuleKind::Exact, "push-to-pass"},
    {56, QStringLiteral("Tire"), ResultRuleKind::Exact, "tyre type on the car"},
    {57, QStringLiteral("TireLaps"), ResultRuleKind::Exact, "laps per tyre type (primary/alternate/wet)"},
    {58, QStringLiteral("LPit"), ResultRuleKind::Exact, "lap of the last pit stop"},
    {59, QStringLiteral("Outing Laps"), ResultRuleKind::Exact, "visual display of the laps since the last pit stop"},
    {60, QStringLiteral("MSP"), ResultRuleKind::Exact, "distance since the last pit stop"},
    {61, QStringLiteral("ThisPit"), ResultRuleKind::Exact, "pit lane time of the current or latest stop"},
    {62, QStringLiteral("LastPit"), ResultRuleKind::Exact, "pit lane time of the previous stop"},
    {63, QStringLiteral("QWU"), ResultRuleKind::Exact, "oval qualifying warm-up lap time or speed [speed flag]"},
    {64, QStringLiteral("QL1"), ResultRuleKind::Exact, "oval qualifying lap 1 time or speed [speed flag]"},
    {65, QStringLiteral("QL2"), ResultRuleKind::Exact, "lap 2 [speed flag]"},
    {66, QStringLiteral("QL3"), ResultRuleKind::Exact, "lap 3 [speed flag]"},
    {67, QStringLiteral("QL4"), ResultRuleKind::Exact, "lap 4 [speed flag]"},
    {68, QStringLiteral("QTotal"), ResultRuleKind::Exact, "qualifying total time or average speed [speed flag]"},
    {69, QStringLiteral("QLTime"), ResultRuleKind::Exact, "qualifying average lap time"},
    {70, QStringLiteral("QSpeed"), ResultRuleKind::Exact, "qualifying average lap speed"},
    {71, QStringLiteral("QStatus"), ResultRuleKind::Exact, "qualifying status"},
    {72, QStringLiteral("QLaps"), ResultRuleKind::Exact, "qualifying laps completed"},
    {73, QStringLiteral("QRank"), ResultRuleKind::Exact, "qualifying rank"},
    {74, QStringLiteral("QAttempt"), ResultRuleKind::Exact, "oval qualifying attempt number"},
    {75, QStringLiteral("QDay"), ResultRuleKind::Exact, "oval qualifying day of the attempt"},
    {76, QStringLiteral("QTarget"), ResultRuleKind::Exact, "lap time needed to match each car for the current qualifier [speed flag]"},
    {77, QStringLiteral("QTotal+"), ResultRuleKind::Exact, "projected qualifying total or average speed [speed flag]"},
    {78, QStringLiteral("Tow FL"), ResultRuleKind::Exact, "smallest gap on track during the fast lap (tow factor) [tow-car flag]"},
    {79, QStringLiteral("Tow LL"), ResultRuleKind::Exact, "smallest gap on track during the last lap [tow-car flag]"},
    {80, QStringLiteral("Proj."), ResultRuleKind::Exact, "projected lap time or speed [speed flag]"},
    {81, QStringLiteral("PIC+"), ResultRuleKind::Exact, "projected place in class"},
    {82, QStringLiteral("P+"), ResultRuleKind::Exact, "projected rank by projected lap time or speed"},
    {83, QStringLiteral("LP+"), ResultRuleKind::Exact, "live projected rank, with the projected laps of running cars"},
    {84, QStringLiteral("LLR"), ResultRuleKind::Exact, "last lap rank"},
    {85, QStringLiteral("NTFLap"), ResultRuleKind::Exact, "non-tow fast lap"},
    {86, QStringLiteral("NTFTime"), ResultRuleKind::Exact, "non-tow fast lap time"},
    {87, QStringLiteral("NTFSpeed"), ResultRuleKind::Exact, "non-tow fast lap speed"},
    {88, QStringLiteral("NTR"), ResultRuleKind::Exact, "non-tow rank"},
    {89, QStringLiteral("Team"), ResultRuleKind::Exact, "team name"},
    {90, QStringLiteral("Make"), ResultRuleKind::Exact, "car make (logo picture, else text)"},
    {91, QStringLiteral("Engine"), ResultRuleKind::Exact, "engine supplier (logo picture, else text)"},
    {92, QStringLiteral("Chassis"), ResultRuleKind::Exact, "chassis"},
    {93, QStringLiteral("Aero"), ResultRuleKind::Exact, "aero kit"},
    {94, QStringLiteral("TireSupplier"), ResultRuleKind::Exact, "tyre supplier"},
    {95, QStringLiteral("MaxL"), ResultRuleKind::Exact, "most laps possible on the time remaining"},
    {96, QStringLiteral("L2G"), ResultRuleKind::Exact, "most laps to go on the time remaining"},
    {97, QStringLiteral("RollAvg"), ResultRuleKind::Exact, "average of the last laps [speed flag]"},
    {98, QStringLiteral("BRollLap"), ResultRuleKind::Exact, "best rolling lap time [speed flag]"},
    {99, QStringLiteral("RollLap"), ResultRuleKind::Exact, "rolling lap time [speed flag]"},
    {100, QStringLiteral("BP"), ResultRuleKind::Exact, "best position in the session"},
    {101, QStringLiteral("Passes"), ResultRuleKind::Exact, "passes on track"},
    {102, QStringLiteral("Optimal"), ResultRuleKind::Exact, "optimal lap time"},
    {103, QStringLiteral("Sponsor"), ResultRuleKind::Exact, "sponsor"},
    {104, QStringLiteral("TopSpeed"), ResultRuleKind::Exact, "top speed at any speed trap in the session"},
    {105, QStringLiteral("LastTrap"), ResultRuleKind::Exact, "top trap speed on the last lap"},
    {106, QStringLiteral("2ndFTime"), ResultRuleKind::Exact, "second fastest lap time [speed flag]"},
    {107, QStringLiteral("EntrantPTS"), ResultRuleKind::Exact, "entrant points"},
    {108, QStringLiteral("EnginePTS"), ResultRuleKind::Exact, "engine points"},
    {109, QStringLiteral("ChassisPTS"), ResultRuleKind::Exact, "chassis points"},
    {110, QStringLiteral("DriverID"), ResultRuleKind::Exact, "driver identifier"},
    {111, QStringLiteral("License"), ResultRuleKind::Exact, "licence (always empty)"},
    {112, QStringLiteral("Rating"), ResultRuleKind::Exact, "rating (same writer as \"License\")"},
    {113, QStringLiteral("DriverFL"), ResultRuleKind::Exact, "lap of the current driver's best lap"},
    {114, QStringLiteral("DriverFLTime"), ResultRuleKind::Exact, "the current driver's best lap time"},
    {115, QStringLiteral("TMPG"), ResultRuleKind::Exact, "fuel economy needed for the laps to go"},
    {116, QStringLiteral("LMPG"), ResultRuleKind::Exact, "fuel economy of the last lap"},
    {117, QStringLiteral("MPG"), ResultRuleKind::Exact, "fuel economy since the last pit stop"},
    {118, QStringLiteral("TotalFuel"), ResultRuleKind::Exact, "total fuel used"},
    {119, QStringLiteral("FuelUsed"), ResultRuleKind::Exact, "fuel used since the last pit stop"},
    {120, QStringLiteral("LFuelUsed"), ResultRuleKind::Exact, "fuel used on the last lap"},
    {121, QStringLiteral("CurrentSection"), ResultRuleKind::Exact, "section the car is in (same writer as \"Sec\")"},
    {122, QStringLiteral("Section"), ResultRuleKind::Exact, "the same"},
    {123, QStringLiteral("Sec"), ResultRuleKind::Exact, "the same"},
    {124, QStringLiteral("LastLine"), ResultRuleKind::Exact, "last timing line crossed (same writer as \"Line\")"},
    {125, QStringLiteral("Line"), ResultRuleKind::Exact, "the same"},
    {126, QStringLiteral("SectionSpeed"), ResultRuleKind::Exact, "speed in the section the car is in (same writer as \"SecSpd\")"},
    {127, QStringLiteral("SecSpd"), ResultRuleKind::Exact, "the same"},
    {128, QStringLiteral("Hybrid"), ResultRuleKind::Exact, "hybrid state marks and energy level"},
    {129, QStringLiteral("HybridG"), ResultRuleKind::Exact, "hybrid energy level drawn as a gauge"},
    {130, QStringLiteral("TimeToLine"), ResultRuleKind::Exact, "time of the lap in progress up to the latest timing line crossed"},
    {131, QStringLiteral("Delta"), ResultRuleKind::Exact, "running delta of the lap in progress to the car's fast lap"},
    {132, QStringLiteral("FLDelta"), ResultRuleKind::Exact, "running fast-lap delta of the lap in progress"},
    {133, QStringLiteral("P1Delta"), ResultRuleKind::Exact, "running delta of the lap in progress to P1"},
    {134, QStringLiteral("LTR"), ResultRuleKind::Exact, "lap time remaining against the chosen base lap [LTR threshold, base mode]"},
    {135, QStringLiteral("Imp"), ResultRuleKind::Exact, "positions gained since the start"},
    {136, QStringLiteral("MKR"), ResultRuleKind::Exact, "marker"},
    {137, QStringLiteral("PR"), ResultRuleKind::Exact, "previous position"},
    {138, QStringLiteral("FTime"), ResultRuleKind::Family, "n-th fastest lap time (\"3rdFTime\") [speed flag, n]"},
    {139, QStringLiteral("LAP_"), ResultRuleKind::Family, "time of lap n (\"LAP_\" followed by n) [speed flag, n]"},
    {140, QStringLiteral("LRank_"), ResultRuleKind::Family, "rank after lap n [n]"},
    {141, QStringLiteral("QRank_"), ResultRuleKind::Family, "rank after qualifying lap n [n]"},
    {142, QStringLiteral("TOP_"), ResultRuleKind::Family, "average of the n fastest laps (\"TOP_\" followed by n, or by a percentage p and \"%\") [speed flag, n]"},
    {143, QStringLiteral(""), ResultRuleKind::Section, "the car's time in that section [section]"},
    {144, QStringLiteral("BL_"), ResultRuleKind::Section, "section time of the car's best lap [section]"},
    {145, QStringLiteral("BLD_"), ResultRuleKind::Section, "the same, as delta to the leader [section]"},
    {146, QStringLiteral("BS_"), ResultRuleKind::Section, "the car's best time in the section [section]"},
    {147, QStringLiteral("BSD_"), ResultRuleKind::Section, "the same, as delta to the leader [section]"},
    {148, QStringLiteral("TeleSpeed"), ResultRuleKind::Exact, "telemetry speed"},
    {149, QStringLiteral("TeleRPM"), ResultRuleKind::Exact, "engine speed"},
    {150, QStringLiteral("TeleGear"), ResultRuleKind::Exact, "gear"},
    {151, QStringLiteral("TeleThrottle"), ResultRuleKind::Exact, "throttle"},
    {152, QStringLiteral("TeleBrake"), ResultRuleKind::Exact, "brake"},
    {153, QStringLiteral("TeleSteering"), ResultRuleKind::Exact, "steering"},
    {154, QStringLiteral("TeleTire"), ResultRuleKind::Exact, "tyre type from telemetry"},
    {155, QStringLiteral("TeleP2P"), ResultRuleKind::Exact, "push-to-pass event and remaining count from telemetry"},
    {156, QStringLiteral("TeleMaxSpeed"), ResultRuleKind::Exact, "top telemetry speed"},
    {157, QStringLiteral("TeleMaxRPM"), ResultRuleKind::Exact, "top engine speed"},
    {158, QStringLiteral("GPSAlt"), ResultRuleKind::Exact, "GPS altitude"},
    {159, QStringLiteral("GPSLat"), ResultRuleKind::Exact, "GPS latitude"},
    {160, QStringLiteral("GPSLong"), ResultRuleKind::Exact, "GPS longitude"},
    {161, QStringLiteral("TeleFuelUsed"), ResultRuleKind::Exact, "fuel used from telemetry"},
    {162, QStringLiteral("TeleFreq"), ResultRuleKind::Exact, "telemetry sample rate"},
    {163, QStringLiteral("FuelInCar"), ResultRuleKind::Exact, "fuel left in the car"},
    {164, QStringLiteral("LapsToPit"), ResultRuleKind::Exact, "laps until the fuel runs out"},
    {165, QStringLiteral("PitStopTime"), ResultRuleKind::Exact, "stationary time of the latest pit stop"},
};

// Stops the build when a row is added or removed without changing ResultRule::Count. It checks the
// number of rows only, not that each row stands at the place its number gives.
static_assert(std::size(Rules) == ResultRule::Count);

// The hash from code to rule number, built by the lambda on the first call; the language makes
// that one-time initialisation thread-safe, and afterwards the hash is only read. Family and
// Section rows are left out, as their text alone is not a whole code. Should two Exact rows share
// a text, the earlier row keeps it.
const QHash<QString, int> &exactRules()
{
    static const QHash<QString, int> rules = [] {
        QHash<QString, int> byCode;
        for (const ResultFieldRule &rule : Rules) {
            if (rule.kind == ResultRuleKind::Exact && !byCode.contains(rule.text))
                byCode.insert(rule.text, rule.rule);
        }
        return byCode;
    }();
    return rules;
}

// Reads the whole text as one int, ignoring blanks at the ends: " 12 " gives 12. Empty text, a
// fraction such as "3.5", leftover letters or a value beyond int give no number. Zero and negative
// values are passed on as read.
std::optional<int> readInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Cuts out the first occurrence of the part, wherever it stands, and leaves later ones alone:
// "BL_T1" without "BL_" is "T1". A code that does not hold the part comes back unchanged, so the
// result does not tell whether anything was cut. The code is taken by value, which leaves the
// caller's string as it was.
QString withoutFirst(QString code, const QString &part)
{
    const qsizetype at = code.indexOf(part);
    if (at >= 0)
        code.remove(at, part.size());
    return code;
}

} // namespace

// Returns 0 for a code that is no Exact row, which is free as a marker because rules start at 1.
// The comparison is case-sensitive and does not trim: "laps" is not "Laps".
int ExactResultRule(const QString &code)
{
    return exactRules().value(code, 0);
}

// A view of the static table, not a copy, so it stays valid for the life of the program. Index 0
// holds rule 1.
std::span<const ResultFieldRule> ResultFieldRules()
{
    return Rules;
}

// The rule must lie between 1 and ResultRule::Count, since the index is not checked here. In
// particular the 0 that ExactResultRule gives for an unknown code must not be passed on to this
// function.
const ResultFieldRule &ResultFieldRuleAt(int rule)
{
    return Rules[rule - 1];
}

// Reads the number out of a family code by removing the family's own text and parsing what is
// left. It does not check that the code belongs to the rule, which MatchResultField has done
// before calling. carLaps matters only for the percentage form of the top average, where the
// result grows with the laps: "TOP_10%" means 2 laps after 20 and 3 after 30. No value means that
// the rest was not a number, or that the rule is not a family.
std::optional<int> ResultFamilyNumber(int rule, const QString &code, int carLaps)
{
    QString rest = code;
    switch (rule) {
    // "3rdFTime" loses "FTime" and then "rd", leaving "3". All four endings are removed without
    // being matched to the number, so "21stFTime" gives 21 and a bare "4FTime" gives 4. Anything
    // else left over makes readInteger refuse the code.
    case ResultRule::NthFastTime:
        for (const char *part : {"FTime", "th", "nd", "st", "rd"})
            rest.remove(QLatin1String(part));
        return readInteger(rest);
    case ResultRule::LapTime:
    case ResultRule::LapRank:
    case ResultRule::QualifyingLapRank:
        // The family's text comes from the table, so one line serves all three rules: "LAP_12"
        // gives 12 and "LRank_5" gives 5.
        return readInteger(rest.remove(ResultFieldRuleAt(rule).text));
    case ResultRule::TopAverage: {
        rest = withoutFirst(rest, QStringLiteral("TOP_"));
        // Without a percent sign the number is the count of laps itself and carLaps plays no part:
        // "TOP_5" is 5 at any point of the session.
        if (!rest.contains(u'%'))
            return readInteger(rest);
        rest = withoutFirst(rest, QStringLiteral("%")).trimmed();
        rest.replace(FormatSettings::decimalSeparator(), u'.');
        bool ok = false;
        const double percent = rest.toDouble(&ok);
        if (!ok || !std::isfinite(percent))
            return std::nullopt;
        // Halves go to the even neighbour: 4.5 laps average the 4 fastest.
        const double laps = std::nearbyint(percent / 100.0 * carLaps);
        // Converting a double that does not fit into int is undefined, so the size is tested
        // before the cast below; 1e9 lies well within the range.
        if (std::fabs(laps) > 1e9)
            return std::nullopt;
        // At least one lap is averaged: 10 percent of 3 laps is 0.3, which rounds to 0 and is
        // raised to 1. A car without laps also gets 1.
        return std::max(int(laps), 1);
    }
    default:
        return std::nullopt;
    }
}

// Tries the readings of a code from the most to the least specific and returns the first that
// fits. Exact codes up to LastExactBeforeFamilies come first, then the number families, then the
// sections of the given track, and last the remaining exact codes. The result carries the rule,
// then the family's number, then the section index, with -1 for a family. An empty code gives an
// empty match, and a code nothing recognises gives rule 0. Because sections come from the track,
// the same code can match on one track and not on another.
ResultFieldMatch MatchResultField(const QString &code, int carLaps, const TTrackData &track)
{
    if (code.isEmpty())
        return {};
    const int exact = ExactResultRule(code);
    // This has to come before the families, which look for their text anywhere in the code:
    // "NTFTime" contains "FTime" and would otherwise be taken for an n-th fastest time without a
    // number.
    if (exact > 0 && exact <= ResultRule::LastExactBeforeFamilies)
        return {exact};
    for (int rule = ResultRule::NthFastTime; rule <= ResultRule::TopAverage; ++rule) {
        if (!code.contains(ResultFieldRuleAt(rule).text))
            continue;
        // Once the family's text is found the search ends, even when no number can be read:
        // "LAP_x" returns the lap-time rule with number 0 and a last member of false, and is not
        // tried as a section name.
        const std::optional<int> number = ResultFamilyNumber(rule, code, carLaps);
        return {rule, number.value_or(0), -1, number.has_value()};
    }
    // Each rule cuts its own text and asks the track for a section of the remaining name; the
    // first hit wins. On a track with a section "T1", "BLD_T1" does not contain "BL_", so that
    // rule looks up the whole code and finds nothing, and "BLD_" then leaves "T1".
    for (int rule = ResultRule::SectionTime; rule <= ResultRule::BestSectionDelta; ++rule) {
        const int section = FindSection(track, withoutFirst(code, ResultFieldRuleAt(rule).text));
        if (section >= 0)
            return {rule, 0, section};
    }
    // Either 0 or the number of an exact code beyond LastExactBeforeFamilies, found at the start
    // but held back until here, so a track section with the same name takes precedence over it.
    return {exact};
}

// A fixed selection of codes in an order of its own, separate from the Rules table, so a new row
// there does not appear here by itself. Codes left out, such as "TOD" or "Delta", are still
// recognised by MatchResultField. "3rdFTime" is the one entry without an Exact row and resolves
// through its family, whereas "2ndFTime" has a row of its own. Section codes are absent, since
// they depend on the track. The list is built on the first call and handed out by reference.
const QStringList &ResultFieldCodes()
{
    static const QStringList codes = {
        QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Laps"),
        QStringLiteral("LapTime"), QStringLiteral("LastSpeed"), QStringLiteral("Pace"), QStringLiteral("FL"),
        QStringLiteral("FastTime"), QStringLiteral("BestSpeed"), QStringLiteral("ElapsedTime"),
        QStringLiteral("Gap"), QStringLiteral("Diff"), QStringLiteral("Gap2Us"), QStringLiteral("LapsDown"),
        QStringLiteral("Status"), QStringLiteral("St"), QStringLiteral("Led"), QStringLiteral("MaxL"),
        QStringLiteral("L2G"), QStringLiteral("TrackGap2Us"), QStringLiteral("BehindUs"),
        QStringLiteral("AheadUs"), QStringLiteral("LLR"), QStringLiteral("P2P"), QStringLiteral("Tire"),
        QStringLiteral("TireLaps"), QStringLiteral("PTS"), QStringLiteral("Tow FL"), QStringLiteral("Tow LL"),
        QStringLiteral("NTR"), QStringLiteral("NTFLap"), QStringLiteral("NTFTime"),
        QStringLiteral("NTFSpeed"), QStringLiteral("Passes"), QStringLiteral("Pits"), QStringLiteral("LPit"),
        QStringLiteral("LSP"), QStringLiteral("LSP_MAX"), QStringLiteral("LSP_LAST"), QStringLiteral("TSP"),
        QStringLiteral("Outing Laps"), QStringLiteral("MSP"), QStringLiteral("ThisPit"),
        QStringLiteral("LastPit"), QStringLiteral("Line"), QStringLiteral("RollAvg"),
        QStringLiteral("GapOnTrack"), QStringLiteral("GapToNext"), QStringLiteral("Proj."),
        QStringLiteral("P+"), QStringLiteral("LP+"), QStringLiteral("Optimal"), QStringLiteral("BRollLap"),
        QStringLiteral("LTR"), QStringLiteral("Gap SPD"), QStringLiteral("Diff SPD"), QStringLiteral("QRank"),
        QStringLiteral("QLaps"), QStringLiteral("QWU"), QStringLiteral("QL1"), QStringLiteral("QL2"),
        QStringLiteral("QL3"), QStringLiteral("QL4"), QStringLiteral("QTotal"), QStringLiteral("QSpeed"),
        QStringLiteral("QLTime"), QStringLiteral("QStatus"), QStringLiteral("QAttempt"),
        QStringLiteral("QDay"), QStringLiteral("QTarget"), QStringLiteral("QTotal+"), QStringLiteral("GLSP"),
        QStringLiteral("TCL"), QStringLiteral("LST"), QStringLiteral("Hybrid"), QStringLiteral("HybridG"),
        QStringLiteral("Team"), QStringLiteral("Engine"), QStringLiteral("Sponsor"), QStringLiteral("Make"),
        QStringLiteral("CK"), QStringLiteral("TopSpeed"), QStringLiteral("LastTrap"),
        QStringLiteral("2ndFTime"), QStringLiteral("3rdFTime"), QStringLiteral("Imp"),
        QStringLiteral("TeleSpeed"), QStringLiteral("TeleRPM"), QStringLiteral("TeleGear"),
        QStringLiteral("TeleThrottle"), QStringLiteral("TeleBrake"), QStringLiteral("TeleSteering"),
        QStringLiteral("TeleTire"), QStringLiteral("TeleP2P"), QStringLiteral("TeleMaxSpeed"),
        QStringLiteral("TeleMaxRPM"), QStringLiteral("GPSAlt"), QStringLiteral("GPSLat"),
        QStringLiteral("GPSLong"), QStringLiteral("TeleFuelUsed"), QStringLiteral("TeleFreq"),
        QStringLiteral("FuelInCar"), QStringLiteral("LapsToPit"), QStringLiteral("PitStopTime"),
    };
    return codes;
}
