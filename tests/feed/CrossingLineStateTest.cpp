/*
 * Checks what a crossing leaves on the car, on the crossed line's list and in the status text. The
 * tests lay out their lines and car state first, send crossings and then read the shared model.
 * Where several cases run in one test, the crossing time rises with each, because a crossing at
 * the car's last crossing time can be taken for a repeat, which leaves the car's line state
 * untouched.
 */
#include "LineCrossingFixture.h"
#include "session/TrackSettings.h"

namespace {

TEST_F(LineCrossingTest, RepeatedCrossingOnlyJoinsTheTimelineList)
{
    // An equal crossing time alone does not make a repeat: with the same times set up, lap 5 gives
    // one and lap 2 an ordinary crossing.
    for (const auto &[lap, repeat] : {std::pair{5, true}, std::pair{2, false}}) {
        traces.clear();
        TCompetitorInfo &c = car("5");
        c.CrossingLap = lap;
        c.LapList.setLength(8);
        // The lap before the current one has ended at 150000 and the current one has no time yet,
        // so 200000 falls within the current lap.
        c.LapList[lap - 1].ElapsedTime = 150000;
        c.LapList[lap].ElapsedTime = 0;
        c.Telemetry.LastCrossingTime = 200000;
        c.Telemetry.LastLine = QStringLiteral("SF");
        const QByteArray message = crossing("5", "T1", 200000);
        process(message);
        EXPECT_EQ(car("5").Telemetry.LastLine, repeat ? "SF" : "T1") << lap;
        EXPECT_EQ(traces, repeat ? QStringList{"repeat $L:" + QString::fromLatin1(message)} : QStringList{});
        // A repeat joins the line's list under the car's current lap, here 5, although the car's
        // last line stays SF.
        const TLineCrossings &list = TimelineCrossings[line("T1")];
        EXPECT_EQ(list.Crossings[list.LastCrossing].Lap, repeat ? lap : 2) << lap;
    }
}

TEST_F(LineCrossingTest, PitCommitLineUnderCaution)
{
    setTimelines({{"SF", 0}, {"PC", 900}, {"T1", 1200}});
    PitInCommitLine = QStringLiteral("PC");
    session.PitStatus = u'C';
    for (const char *flag : {"Y", "G"}) {
        cross("12", "PC", flag == QByteArrayView("Y") ? 1000 : 2000, flag);
        const TCompetitorInfo &c = car("12");
        // The flag and the pit status are joined, giving YC and GC. The pit status stays C in both
        // passes, so it is the yellow flag that brings the caution notice.
        EXPECT_EQ(c.CrossingText, QString::fromLatin1(flag) + u'C');
        EXPECT_EQ(c.CrossingValue, flag == QByteArrayView("Y") ? 1000 : 2000);
        EXPECT_EQ(crossingStatusText, flag == QByteArrayView("Y") ? "Car 12 Crossed PIC under Caution." : "");
    }
}

TEST_F(LineCrossingTest, PitEntryCountsAStopWithoutAPitControlLine)
{
    setTimelines({{"SF", 0}, {"PI", 900}, {"T1", 1200}});
    PitInTimeline = QStringLiteral("PI");
    const struct
    {
        const char *pitControlLine;
        QByteArray flag;
        int stops;
    } cases[] = {{"SF", "G", 1}, {"SFP", "G", 0}, {"SF", "U", 0}, {"SF", "W", 0}};
    // A pit control line equal to SF means the pit lane has none of its own, so the pit entry
    // counts the stop. With SFP the entry leaves the count alone, as it does under the U and W
    // flags.
    qint64 t = 1000;
    for (const auto &c : cases) {
        Track.PitControlLine = QString::fromLatin1(c.pitControlLine);
        car("5").PitStops = 0;
        cross("5", "PI", t += 1000, c.flag);
        EXPECT_EQ(car("5").PitStops, c.stops) << c.pitControlLine << " " << c.flag.data();
    }
}

TEST_F(LineCrossingTest, CurrentSectionFromTheCrossedLine)
{
    setTimelines({{"SF", 0}, {"T1", 1200}, {"PI", 300}, {"T3", 2000}});
    const auto section = [](const char *start, const char *end, double miles, bool valid = true) {
        TSectionData s;
        s.Start = QString::fromLatin1(start);
        s.End = QString::fromLatin1(end);
        s.Length = miles;
        s.Active = valid;
        return s;
    };
    // Order matters, as the expected values are positions in this list. Sections 0 and 1 both
    // start at SF and sections 4 and 5 both start at T3, so the start line alone does not settle
    // the choice.
    Track.SectionList = {section("SF", "PI", 0.2), section("SF", "T1", 0.5), section("T1", "T3", 0.5),
                         section("XX", "T3", 0.5), section("T3", "SF", 0.5), section("T3", "T9", 0.1)};
    const struct
    {
        const char *timeline;
        bool pit;
        int before;
        int after;
    } cases[] = {
        {"SF", false, -1, 1}, // a track line does not start the section into the pit lane
        {"SF", true, -1, 0},
        {"PI", false, 4, 5}, // a line inside a section: the next section with the same start
        {"PI", false, 5, 0},
        {"PI", false, -1, -1},
    };
    qint64 t = 1000;
    for (const auto &c : cases) {
        Track.TimeLines[line(c.timeline)].Pit = c.pit;
        car("5").Telemetry.CurrentSection = c.before;
        cross("5", c.timeline, t += 1000);
        EXPECT_EQ(car("5").Telemetry.CurrentSection, c.after) << c.timeline << " " << c.before;
        // The lines are shared by all cases, so the pit mark is taken off again before the next
        // one.
        Track.TimeLines[line(c.timeline)].Pit = false;
    }
}

TEST_F(LineCrossingTest, LineStateOfTheCar)
{
    setTimelines({{"SF", 0}, {"T1", 1200}, {"T1P", 1250}, {"BA", 1300}, {"NEW", -1}});
    // T1P points to T1 as its line on the track, while BA points to none and so has no track line
    // index.
    Track.TimeLines[line("T1P")].TrackLine = QStringLiteral("T1");
    Track.TimeLines[line("BA")].TrackLine.clear();
    const struct
    {
        const char *timeline;
        int trackLine;
    } cases[] = {{"T1", line("T1")}, {"T1P", line("T1")}, {"BA", -1}};
    qint64 t = 1000;
    for (const auto &c : cases) {
        cross("5", c.timeline, t += 1000, "Y");
        const TTelemetryData &tel = car("5").Telemetry;
        // For T1P this is the index of T1, while LastTimeLineIndex keeps the line that was really
        // crossed.
        EXPECT_EQ(tel.TrackTimeLineIndex, c.trackLine) << c.timeline;
        EXPECT_EQ(tel.LastTimeLineIndex, line(c.timeline));
        EXPECT_EQ(tel.LastCrossingTime, t);
        EXPECT_EQ(tel.LastLineTrackStatus, "Y");
        EXPECT_GT(tel.LastCrossingAt, 0);
    }
    cross("5", "NEW", t + 1000); // a line the track does not place yet leaves the car where it was
    EXPECT_EQ(car("5").Telemetry.LastLine, "BA");
    EXPECT_DOUBLE_EQ(car("5").Telemetry.LastLineDistance, 1300);
}

} // namespace
