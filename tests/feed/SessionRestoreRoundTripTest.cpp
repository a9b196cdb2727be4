#include "FieldDifferences.h"
#include "LapFeedFixture.h"
#include "platform/ScriptedDialogs.h"
#include "storage/DbCrossingRows.h"
#include "storage/DbStintRows.h"
#include "storage/SessionRestore.h"
#include "storage/TrackSessionStore.h"

namespace {

// The entries of a lap's section or crossing list that carry a name, by that name: the track rebuild of the
// restore orders the lists anew, so entries are matched by name, not by index.
template <class Entry, class Name>
void compareByName(FieldDifferences &differences, const std::string &path, const DynArray<Entry> &live,
                   const DynArray<Entry> &restored, Name name)
{
    for (const Entry &entry : live) {
        if (name(entry).isEmpty())
            continue;
        const auto match = std::find_if(restored.begin(), restored.end(),
                                        [&](const Entry &other) { return name(other) == name(entry); });
        if (match == restored.end()) {
            differences.names.insert(path + "{missing}");
            continue;
        }
        differences.start(path + "{}");
        differences.compare(entry, *match);
    }
}

} // namespace

// The simulator's race decoded into a session file, the model cleared and rebuilt from the file: every
// competitor, lap, section time, crossing, stint and flag period comes back field by field, except the
// fields listed with the reason they cannot.
class SessionRestoreRoundTrip : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        m_db->close();
        m_db->setInMemory(false);
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("Harbour_race.abs"), true))
            << m_db->lastError().toStdString();
        // The rows the model's stint and crossing steps write, as the input pass attaches them.
        m_stints = std::make_unique<DbStintRows>(m_db->connection());
        m_sections = std::make_unique<DbSectionLogRows>(m_db->connection());
        m_crossings = std::make_unique<DbCrossingLogStore>(m_db->connection());
        StintsTable = m_stints.get();
        SectionLogTable = m_sections.get();
        LineCrossingLogTable = m_crossings.get();
    }
    void TearDown() override
    {
        StintsTable = nullptr;
        SectionLogTable = nullptr;
        LineCrossingLogTable = nullptr;
        LapFeedTest::TearDown();
    }

    std::unique_ptr<DbStintRows> m_stints;
    std::unique_ptr<DbSectionLogRows> m_sections;
    std::unique_ptr<DbCrossingLogStore> m_crossings;
};

TEST_F(SessionRestoreRoundTrip, TheSimulatorRaceComesBackFromItsDatabase)
{
    decodeRecordedRace();
    SaveTrackToSession(m_db->connection()); // as the input pass does at each new track
    m_db->connection().commit();
    ASSERT_GE(LiveCompetitors.size(), 2);
    ASSERT_FALSE(FlagPeriods.isEmpty());

    const ArrayOfCompetitors competitors = LiveCompetitors.copy();
    const ArrayOfFlagInfo flags = FlagPeriods.copy();
    const TSessionInfo session = LiveSessionInfo;

    ResetModelGlobals();
    // The time base belongs to the feed, not to the stored session.
    LiveSessionInfo.TicksPerMs = session.TicksPerMs;
    LiveSessionInfo.Decimals = session.Decimals;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    RestoreProgress progress;
    RestoreSession(*m_db, progress, false, 0);
    EXPECT_EQ(LiveSessionInfo.SessionCode, session.SessionCode);

    FieldDifferences differences;
    ASSERT_EQ(LiveCompetitors.size(), competitors.size());
    int lapsCompared = 0;
    for (const TCompetitorInfo &kept : competitors) {
        const auto restored = std::find_if(LiveCompetitors.begin(), LiveCompetitors.end(),
                                           [&](const TCompetitorInfo &c) { return c.Number == kept.Number; });
        ASSERT_NE(restored, LiveCompetitors.end()) << kept.Number.toStdString();
        // The lap list grows by its own steps in each; the laps the session holds are compared one by one,
        // and the restored list may only add empty laps.
        TCompetitorInfo live = kept;
        TCompetitorInfo back = *restored;
        ASSERT_GE(back.LapList.size(), live.LapList.size()) << kept.Number.toStdString();
        for (qsizetype index = 0; index < back.LapList.size(); ++index) {
            TLapTimes liveLap = index < live.LapList.size() ? live.LapList[index] : TLapTimes();
            TLapTimes backLap = back.LapList[index];
            compareByName(differences, "LiveCompetitors[].LapList[].Sections", liveLap.Sections,
                          backLap.Sections, [](const TSectionTimes &s) { return s.Section; });
            compareByName(differences, "LiveCompetitors[].LapList[].Crossings", liveLap.Crossings,
                          backLap.Crossings, [](const TCrossingInfo &c) { return c.TimeLine; });
            liveLap.Sections.clear();
            liveLap.Crossings.clear();
            backLap.Sections.clear();
            backLap.Crossings.clear();
            // The lap in progress has its crossings and sections logged, its own row only once completed.
            if (index > kept.Laps)
                continue;
            differences.start("LiveCompetitors[].LapList[]");
            differences.compare(liveLap, backLap);
            lapsCompared += liveLap.LapTime > 0 ? 1 : 0;
        }
        // The restore sorts the laps anew: the timed laps come back in the order kept lap by lap (the
        // restored list's extra empty laps only add untimed entries).
        const auto timed = [](const LapTimeOrder &order) {
            QList<TLapByTime> laps;
            for (const TLapByTime &entry : order) {
                if (entry.LapTime != NoLapTime)
                    laps.append(entry);
            }
            return laps;
        };
        EXPECT_EQ(timed(back.TimeOrder), timed(live.TimeOrder)) << kept.Number.toStdString();
        live.LapList.clear();
        back.LapList.clear();
        differences.start("LiveCompetitors[]");
        differences.compare(live, back);
    }
    EXPECT_GT(lapsCompared, 20);
    differences.start("FlagPeriods");
    differences.compare(flags, *&FlagPeriods);

    const std::vector<std::string> allowed = {
        // Stored in no table: telemetry and its laps, entry items, team drivers, the live rank and
        // results-message values, and the live crossing state of each car.
        "LiveCompetitors[].Telemetry",
        "LiveCompetitors[].PrevTelemetry",
        "LiveCompetitors[].FastLapWithTelemetry",
        "LiveCompetitors[].TelemetryReferenceLap",
        "LiveCompetitors[].GreenLapWithTelemetry",
        "LiveCompetitors[].FastLapTelemetry",
        "LiveCompetitors[].Aero",
        "LiveCompetitors[].TeamDrivers",
        "LiveCompetitors[].TextList",
        "LiveCompetitors[].Driver",
        "LiveCompetitors[].Tires",
        "LiveCompetitors[].Points",
        "LiveCompetitors[].Rookie",
        "LiveCompetitors[].DriverId",
        "LiveCompetitors[].DriverPoints",
        "LiveCompetitors[].EntrantPoints",
        "LiveCompetitors[].TireChangeLap",
        "LiveCompetitors[].LiveRank",
        "LiveCompetitors[].AverageSpeed",
        "LiveCompetitors[].LastLapKey",
        "LiveCompetitors[].LapInfoText",
        "LiveCompetitors[].LastLineTime",
        "LiveCompetitors[].LapStartTime",
        "LiveCompetitors[].CrossingLap",
        "LiveCompetitors[].GapOnTrack",
        "LiveCompetitors[].PriorCar",
        "LiveCompetitors[].MinimumGap",
        "LiveCompetitors[].MinGapOnStraights",
        "LiveCompetitors[].RollingLapTime",
        "LiveCompetitors[].TrackPosition",
        "LiveCompetitors[].ProjectedBestTime",
        "LiveCompetitors[].ProjectedOrderRank",
        "LiveCompetitors[].ProjectedRank",
        "LiveCompetitors[].LastLapRank",
        "LiveCompetitors[].PrevRank",
        "LiveCompetitors[].CarLapsToGo",
        "LiveCompetitors[].GreenAverageLapTime",
        "LiveCompetitors[].AverageSections",
        // A stint's tyre and lap statistics: the Stints table keeps its driver, laps, times, ranks and
        // states.
        "LiveCompetitors[].Stints[].TireType",
        "LiveCompetitors[].Stints[].GreenLaps",
        "LiveCompetitors[].Stints[].OtherLaps",
        "LiveCompetitors[].Stints[].BestLap",
        "LiveCompetitors[].Stints[].AverageLap",
        "LiveCompetitors[].Stints[].GreenAverage",
        "LiveCompetitors[].Stints[].OtherAverage",
        "LiveCompetitors[].Stints[].BestTime",
        "LiveCompetitors[].LapList[].LapInfoText",
        "LiveCompetitors[].LapList[].Sections{}.StartTime",
        "LiveCompetitors[].LapList[].Sections{}.EndTime",
        "LiveCompetitors[].LapList[].Sections{}.StartStamp",
        "LiveCompetitors[].LapList[].Sections{}.EndStamp",
        "LiveCompetitors[].LapList[].Sections{}.Rank",
        "LiveCompetitors[].LapList[].Sections{}.SteeringMoments",
        "LiveCompetitors[].LapList[].Crossings{}.TrackPosition",
        "LiveCompetitors[].LapList[].Crossings{}.TimeStamp",
        "LiveCompetitors[].LapList[].Crossings{}.PriorCar",
        "LiveCompetitors[].LapList[].Crossings{}.Source",
        // Timelines only the timeline message laid out: the stored track keeps the sections' lines.
        "LiveCompetitors[].LapList[].Crossings{missing}",
        // A section entry opened at a line and not timed yet is not logged.
        "LiveCompetitors[].LapList[].Sections{missing}",
        // Stored otherwise: the Session row holds each car at its last completed lap, while the crossings
        // after it move its clock, status and flag; the Competitors row keeps the entry's codes; the laps'
        // gap texts, fuel and steering values and the weather columns the lap restore does not read; the
        // flag rows' own row numbers; a section logged by both the crossing and the section message keeps
        // the message's time with the crossing's elapsed time in the model, the later row in the table.
        "LiveCompetitors[].ElapsedTime",
        "LiveCompetitors[].TOD",
        "LiveCompetitors[].Status",
        "LiveCompetitors[].LapStatus",
        "LiveCompetitors[].Chassis",
        "LiveCompetitors[].CarDescription",
        "LiveCompetitors[].QLaps",
        "LiveCompetitors[].TimeBLeader",
        "LiveCompetitors[].TimeBPrec",
        "LiveCompetitors[].LapList[].GapToLeader",
        "LiveCompetitors[].LapList[].GapToPrevious",
        "LiveCompetitors[].LapList[].StintFuel",
        "LiveCompetitors[].LapList[].StintFuelSet",
        "LiveCompetitors[].LapList[].LapValue",
        "LiveCompetitors[].LapList[].DewPoint",
        "LiveCompetitors[].LapList[].HeatIndex",
        "LiveCompetitors[].TrackStatus",
        "LiveCompetitors[].LapList[].Sections{}.ElapsedTime",
        "LiveCompetitors[].LapList[].Sections{}.Status",
        "LiveCompetitors[].LapList[].Sections{}.PriorCar",
        "LiveCompetitors[].LapList[].Sections{}.TOD",
        "LiveCompetitors[].LapList[].Sections{}.Throttle",
        // The flag rows' own row numbers.
        "FlagPeriods[].IDX",
        // The stint restore fills in each stint's session, car and transponder and computes its time.
        "LiveCompetitors[].Stints[].SessionCode",
        "LiveCompetitors[].Stints[].Number",
        "LiveCompetitors[].Stints[].TransponderID",
        "LiveCompetitors[].Stints[].StintTime",
        // Derived by the restore's own rules: positions, the order slots, validation's gaps and best laps,
        // the rolling and delta laps the display computes, and the section lists the track rebuild orders
        // anew (their entries are compared through the laps).
        "LiveCompetitors[].QualifyingPosition",
        // The results message after a car's last lap sends its tyre, push-to-pass, passes and speeds
        // (rounded); the Session row holds the car as at that lap, the section rows hold no push-to-pass,
        // and the restore computes the speeds from the lap times.
        "LiveCompetitors[].TireType",
        "LiveCompetitors[].PushToPass",
        "LiveCompetitors[].RacePassesPassed",
        "LiveCompetitors[].RacePassesTotal",
        "LiveCompetitors[].FastSpeed",
        "LiveCompetitors[].LapSpeed",
        "LiveCompetitors[].LapList[].Sections{}.OT_Remain",
        "LiveCompetitors[].LapList[].Sections{}.OT_Used",
        // The feed writes the leader gap with six digits and the running order rewrites both gaps; the
        // restore's rule keeps seven.
        "LiveCompetitors[].GapToLeader",
        "LiveCompetitors[].GapToPrevious",
        "LiveCompetitors[].LapsByTime",
        "LiveCompetitors[].LapList[].MinimumGap",
        "LiveCompetitors[].LapList[].MinGapOnStraights",
        "LiveCompetitors[].FastLapTimes",
        "LiveCompetitors[].BestNonTowLapTimes",
        "LiveCompetitors[].BestSections.Sections",
        "LiveCompetitors[].BestRollingLap",
        "LiveCompetitors[].BestRollingLapDelta",
        "LiveCompetitors[].BestSectionsDelta",
        "LiveCompetitors[].BestSectionsToOptimal",
        "LiveCompetitors[].FastLapDelta",
    };
    for (const std::string &name : differences.unexpected(allowed))
        ADD_FAILURE() << name << " differs after the restore";
}
