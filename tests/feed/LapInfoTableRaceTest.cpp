#include "FieldDifferences.h"
#include "LapFeedFixture.h"
#include "feedsim/FeedSimulator.h"
#include "session/FlagStamps.h"
#include "session/LapInfoTable.h"

#include <functional>

namespace {

using LapTable = DynArray<DynArray<TLapInfo>>;

LapTable deepCopy(const LapTable &table)
{
    LapTable copy = table.copy();
    for (DynArray<TLapInfo> &row : copy)
        row = row.copy();
    return copy;
}

// "row 12 slot 3.Number" for each field of each entry in which the two tables differ.
std::set<std::string> tableDifferences(const LapTable &kept, const LapTable &built)
{
    std::set<std::string> found;
    if (kept.size() != built.size())
        found.insert("rows " + std::to_string(kept.size()) + " against " + std::to_string(built.size()));
    for (qsizetype k = 0; k < std::min(kept.size(), built.size()); ++k) {
        if (kept[k].size() != built[k].size())
            found.insert("row " + std::to_string(k) + " size");
        for (qsizetype p = 0; p < std::min(kept[k].size(), built[k].size()); ++p) {
            FieldDifferences differences;
            differences.start("row " + std::to_string(k) + " slot " + std::to_string(p));
            differences.compare(kept[k][p], built[k][p]);
            found.insert(differences.names.begin(), differences.names.end());
        }
    }
    return found;
}

// Race control invalidates a lap run two laps before, as a `$D` line of mode "I" after the car's `$C`.
QByteArray invalidation(const QByteArray &lapLine, const TCompetitorInfo &car)
{
    const QList<QByteArray> head = lapLine.split('\xa6').mid(0, 4);
    return QList<QByteArray>{"$D",
                             "I",
                             head[2],
                             head[3],
                             QByteArray::number(car.TransponderID, 16),
                             "",
                             car.Number.toLatin1(),
                             QByteArray::number(car.Laps - 2, 16),
                             "0"}
        .join('\xa6');
}

} // namespace

// A simulated race fed in input passes of a few lines; at the end of each pass that brought a new lap the
// table is brought up to date as the input pass does. After each such pass it holds what building it whole
// gives: every row, every entry (the slot of cars without a place included) and the leader's record of each
// lap.
TEST_F(LapFeedTest, LapOrderTableKeptPassByPassEqualsTheWholeBuild)
{
    struct Case
    {
        const char *name;
        // Runs after each line decoded; returns true when it did something to the race.
        std::function<bool(const QByteArray &line, int lines)> after;
    };
    const auto nothing = [](const QByteArray &, int) { return false; };
    const Case cases[] = {
        // Cars' laps listed ahead of their running take a row's slot 0; lap 0's leader has no lap time.
        {"oval race with cautions and pit stops", nothing},
        {"laps invalidated by race control",
         [this](const QByteArray &line, int lines) {
             if (!line.startsWith("$C") || lines % 50 != 3)
                 return false;
             const TCompetitorInfo &c = car(lines % LiveCompetitors.size());
             return c.Laps > 2 && (process(invalidation(line, c)), true);
         }},
        // The first caution is found to have started a minute earlier and every lap's flag is stamped anew.
        {"a caution moved earlier",
         [moved = false](const QByteArray &, int) mutable {
             const auto caution =
                 std::find_if(FlagPeriods.begin(), FlagPeriods.end(), [](const TFlagInfo &p) {
                     return p.TrackStatus.startsWith(u'Y') && p.ElapsedTime > 0;
                 });
             if (moved || caution == FlagPeriods.end() || caution + 1 == FlagPeriods.end())
                 return false;
             caution->ElapsedTime -= 60000 * LiveSessionInfo.TicksPerMs;
             BuildLapFlagTable();
             return moved = true;
         }},
    };
    for (const Case &race : cases) {
        SCOPED_TRACE(race.name);
        reset();
        buffer.clear();
        feedsim::SimulationConfig config;
        config.cars = 8;
        config.laps = 20;
        config.cautions = 2;
        config.telemetryRate = 0;
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        int lines = 0;
        int passes = 0;
        int changes = 0;
        std::set<std::string> differences;
        for (QByteArray line : feedsim::generateFeed(config).split('\n')) {
            line = line.trimmed();
            if (!line.startsWith('$'))
                continue;
            process(line);
            changes += race.after(line, lines);
            if (++lines % 7 != 0 || !NewLapData)
                continue;
            NewLapData = false;
            UpdateLapInfoTable();
            ++passes;
            const LapTable kept = deepCopy(LapOrderTable);
            const TLapTimesArray keptLeaders = LapTemplate.copy();
            BuildLapInfoTable(false);
            FieldDifferences leaders;
            leaders.start("LapTemplate");
            leaders.compare(keptLeaders, LapTemplate);
            for (const std::set<std::string> &found : {tableDifferences(kept, LapOrderTable), leaders.names})
                for (const std::string &name : found)
                    if (differences.insert(name).second)
                        ADD_FAILURE() << "after pass " << passes << ": " << name;
            LapOrderTable = kept;
            LapTemplate = keptLeaders;
        }
        EXPECT_GT(passes, 100);
        if (race.after.target_type() != typeid(nothing))
            EXPECT_GT(changes, 0);
    }
}
