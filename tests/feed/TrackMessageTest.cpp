/*
 * Feeds $T track messages to the decoder and checks the resulting track. ReadTrackMessage()
 * returns the parsed content, where distances, section kinds and speed traps can be seen before
 * the layout is rebuilt; process() goes on to update Track and session, create the timelines and
 * look up the indexes of control lines and special sections. Track.LastTrackMessage holds the last
 * accepted text: a refused message must leave it and the track alone, and a message equal to it
 * refreshes the indexes without a rebuild.
 */
#include "feed/TrackMessage.h"

#include "SessionFeedFixture.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"

namespace {

// A 2.5-mile oval of three 0.8333-mile sections (52800 inches each).
constexpr const char *Oval = "$T|N|1|R1|Harlow Speedway|O|2.5|3|S1|52800|SF|T1|S2|52800|T1|T2|S3|52800|T2|SF";

class TrackMessage : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
    }

    // Writes the list as one string such as "S1=S S2=S", so a single comparison covers names,
    // kinds, order and count. A section without a kind shows nothing after the equals sign.
    static QString kinds(const DynArray<TSectionData> &sections)
    {
        QStringList list;
        for (const TSectionData &section : sections)
            list << section.Name + u'=' + section.Type;
        return list.join(u' ');
    }
};

TEST_F(TrackMessage, HandCheckedOval)
{
    EXPECT_EQ(process(feed(Oval)).code(), 0);
    EXPECT_EQ(session.SessionCode, "R1");
    EXPECT_EQ(session.TrackName, "Harlow Speedway");
    EXPECT_DOUBLE_EQ(session.TrackLength, 2.5);
    EXPECT_EQ(Track.TrackName, "Harlow Speedway");
    EXPECT_EQ(Track.Venue, "O");
    EXPECT_TRUE(Track.Oval);
    EXPECT_DOUBLE_EQ(Track.TrackLength, 2.5);
    EXPECT_EQ(Track.LastTrackMessage, QString::fromLatin1(feed(Oval)));
    // Looked up by name, because the rebuilt list may hold sections the message did not send and
    // its order is not assumed.
    const int s1 = FindSection(QStringLiteral("S1"));
    ASSERT_GE(s1, 0);
    // Lengths arrive in inches and are kept in miles: 52800 / 63360 is 0.8333.
    EXPECT_DOUBLE_EQ(Track.SectionList[s1].Length, 52800 / 63360.0);
    EXPECT_EQ(Track.SectionList[s1].Start, "SF");
    EXPECT_EQ(Track.SectionList[s1].End, "T1");
    EXPECT_GE(FindSection(QStringLiteral("S3")), 0);
    EXPECT_EQ(Track.ControlLine, "SF");
    EXPECT_EQ(Track.PitControlLine, "SFP"); // kept: the track has no such line and the map is not "_PQ"

    // Distances as the message gives them, before the rebuild places the sections on the timelines.
    const TrackMessageContent content = ReadTrackMessage(feed(Oval));
    const TSectionData &first = content.track.SectionList[0];
    const TSectionData &last = content.track.SectionList[2];
    EXPECT_DOUBLE_EQ(first.StartDistance, 0.0);
    // In metres a section is 52800 x 0.0254 = 1341.12. S3 starts after two of them, at 2682.24,
    // and ends at 4023.36, the full 2.5 miles.
    EXPECT_NEAR(first.LapDistance, 1341.12, 1e-9);
    EXPECT_NEAR(last.StartDistance, 2682.24, 1e-9);
    EXPECT_NEAR(last.LapDistance, 4023.36, 1e-9);
    // S2 touches SF at neither end and still holds -1, the mark of a section with no place yet.
    EXPECT_DOUBLE_EQ(content.track.SectionList[1].StartDistance, -1.0);
    EXPECT_EQ(kinds(content.track.SectionList), "S1=S S2=S S3=S");
}

TEST_F(TrackMessage, SectionKinds)
{
    // Each row gives the section count with its fields, then the kinds expected in the section
    // list and in the speed trap list. Order matters: S1 sent after S1A, from the same start,
    // becomes L, while the other way round both are S. T1 and PI are also listed as traps, and T1
    // has no kind of its own among the sections.
    const struct
    {
        const char *sections;
        const char *kinds;
        const char *speedTraps;
    } cases[] = {
        {"2|S1A|100|SF|A|S1|200|SF|B", "S1A=S S1=L", ""},
        {"2|S1|200|SF|B|S1A|100|SF|A", "S1=S S1A=S", ""},
        {"1|SPD|100|A|B", "SPD=LP", ""},
        {"1|T1|100|A|B", "T1=", "T1=T"},
        {"1|PI|100|A|B", "PI=P", "PI=T"},
        {"1|L2|100|SF|SFP", "L2=P", ""},
        {"1|I3|100|A|B", "I3=I", ""},
        {"1|X9|100|PA|B", "X9=LP", ""},
    };
    for (const auto &c : cases) {
        const TrackMessageContent content = ReadTrackMessage(feed("$T|N|1|R1|T|R|2.5|") + feed(c.sections));
        EXPECT_EQ(kinds(content.track.SectionList), c.kinds) << c.sections;
        EXPECT_EQ(kinds(content.speedTraps), c.speedTraps) << c.sections;
    }
    // L2 running from PI to PO marks the pit lane, and its two ends supply the names of the entry
    // and exit timelines.
    const TrackMessageContent pitLane = ReadTrackMessage(feed("$T|N|1|R1|T|R|2.5|1|L2|100|PI|PO"));
    EXPECT_TRUE(pitLane.hasPitLane);
    EXPECT_EQ(pitLane.pitInTimeline, "PI");
    EXPECT_EQ(pitLane.pitOutTimeline, "PO");
}

TEST_F(TrackMessage, NoSectionsGiveOneSectionOverTheLap)
{
    // Track and the message both say 2.5 miles, so the expected length does not depend on which of
    // them is used.
    Track.TrackLength = 2.5;
    const TrackMessageContent content = ReadTrackMessage(feed("$T|N|1|R1|T|R|2.5|0"));
    ASSERT_EQ(content.track.SectionList.size(), 1);
    const TSectionData &lap = content.track.SectionList[0];
    EXPECT_EQ(lap.Name, "S01");
    EXPECT_EQ(lap.Start, "SF");
    EXPECT_EQ(lap.End, "SF");
    EXPECT_DOUBLE_EQ(lap.Length, 2.5);
    EXPECT_DOUBLE_EQ(lap.StartDistance, 0.0);
    EXPECT_DOUBLE_EQ(lap.LapDistance, 2.5 * 1609.344);
    // The single section both starts and ends at SF, so the control line is known to have a
    // section.
    EXPECT_TRUE(content.sectionAtControlLine);
}

TEST_F(TrackMessage, FewerSectionsThanAnnouncedAreKept)
{
    const TrackMessageContent content =
        ReadTrackMessage(feed("$T|N|1|R1|T|R|2.5|5|S1|100|SF|T1|S2|100|T1|SF"));
    EXPECT_EQ(kinds(content.track.SectionList), "S1=S S2=S");
    // The count follows the sections actually read, 2, and not the 5 announced.
    EXPECT_EQ(content.track.Sections, 2);
}

TEST_F(TrackMessage, Issue8MalformedMessageLeavesTheTrackInPlace)
{
    // An accepted message comes first, so there is a track that each refused line could damage.
    process(feed(Oval));
    const QString before = Track.LastTrackMessage;
    const qsizetype sections = Track.SectionList.size();
    // The section count is read as hexadecimal: FFFFFFFF is -1 in 32 signed bits, and 7FFFFFFF is
    // 2147483647.
    for (const char *line : {
             "$T|N|1|R1|Other|R|2,5|1|S1|100|SF|SF",        // decimal comma
             "$T|N|1|R1|Other|R|2.5|zz|S1|100|SF|SF",       // section count
             "$T|N|1|R1|Other|R|2.5|FFFFFFFF|S1|100|SF|SF", // negative count
             "$T|N|1|R1|Other|R|2.5|7FFFFFFF|S1|100|SF|SF", // no list is sized from it
             "$T|N|1|R1|Other|R|2.5|1|S1|1.5|SF|SF",        // section length in whole inches
             "$T|N|1|R1|Other|R|2.5|2",                     // sections announced, none sent
         }) {
        // Had the refused text been stored as the last message, the second try would take the path
        // for repeated text and not return -1.
        for (int repeat = 0; repeat < 2; ++repeat) // refused again: it was never remembered
            EXPECT_EQ(process(feed(line)).code(), -1) << line;
        EXPECT_EQ(Track.LastTrackMessage, before) << line;
        EXPECT_EQ(Track.SectionList.size(), sections) << line;
        EXPECT_EQ(Track.TrackName, "Harlow Speedway") << line;
        EXPECT_EQ(session.TrackName, "Harlow Speedway") << line;
    }
}

TEST_F(TrackMessage, RepeatedTextOnlyRefreshesTheIndexes)
{
    process(feed(Oval));
    const int sf = FindTimeLine(QStringLiteral("SF"));
    ASSERT_GE(sf, 0);
    // Copying the list shares its storage. A rebuild would end the sharing even if it produced
    // equal sections, which comparing the contents could not show.
    const DynArray<TSectionData> sections = Track.SectionList;
    // These three values are spoiled on purpose, so that finding them right afterwards proves the
    // repeat restored them.
    Track.StartLine.clear();
    Track.ControlLineIndex = 99;
    Track.Oval = false;
    process(feed(Oval));
    EXPECT_TRUE(Track.SectionList.sharesWith(sections)); // not rebuilt
    EXPECT_EQ(Track.ControlLineIndex, sf);
    EXPECT_EQ(Track.StartLine, "SF");
    EXPECT_TRUE(Track.Oval);
}

TEST_F(TrackMessage, CustomTrackTextReplacesTheMessage)
{
    // Once this text is set it is decoded in place of whatever $T message arrives. Its one section
    // of 95040 inches is 95040 / 63360 = 1.5 miles.
    CustomTrackInfo = feed("$T|N|1|R1|Custom Ring|R|1.5|1|S1|95040|SF|SF");
    process(feed(Oval));
    EXPECT_EQ(Track.TrackName, "Custom Ring");
    EXPECT_DOUBLE_EQ(session.TrackLength, 1.5);
}

TEST_F(TrackMessage, DefaultNamesForLinesAndSectionsTheTrackLacks)
{
    const struct
    {
        const char *map;
        const char *line;
        const char *pitLine;
    } cases[] = {{"Maps/road.csv", "SF", "SFP"}, {"Maps/road_PQ.csv", "S/F", "S/FP"}};
    for (const auto &c : cases) {
        // Both cases send the same text, so without a reset the second would count as a repeat and
        // skip the rebuild.
        reset();
        mapFileName = c.map;
        Track.ControlLine = QStringLiteral("S/F");
        Track.PitControlLine = QStringLiteral("S/FP");
        Track.OutLap = QStringLiteral("OUT");
        Track.InLap = QStringLiteral("IN");
        PitLaneSectionName = QStringLiteral("PIT");
        // The sections run from A to B and back, so the track has neither control line. The map
        // name then decides: SF and SFP for a plain one, S/F and S/FP for one with "_PQ".
        process(feed("$T|N|1|R1|Road|R|2.5|2|S1|79200|A|B|S2|79200|B|A"));
        EXPECT_EQ(Track.ControlLine, c.line) << c.map;
        EXPECT_EQ(Track.PitControlLine, c.pitLine) << c.map;
        // PIT, OUT and IN match no section of this track either, so they give way to L2, L3 and
        // L4.
        EXPECT_EQ(PitLaneSectionName, "L2");
        EXPECT_EQ(Track.OutLap, "L3");
        EXPECT_EQ(Track.InLap, "L4");
    }
}

// The track's timelines come from its sections: each known by name, placed along the lap.
TEST_F(TrackMessage, Issue14TimelinesAndSpecialSectionsFromTheSections)
{
    const double mile = MetresPerMile;
    ResetModelGlobals(); // the control lines and special sections as a fresh model names them
    ASSERT_EQ(process(feed("$T|N|1|R1|Oval|O|2.5|6|S1|52800|SF|I1|S2|52800|I1|I2|S3|52800|I2|SF|"
                           "L2|15840|PI|PO|L3|58080|SFP|I1|L4|58080|I2|SFP"))
                  .code(),
              0);
    // A name that is not found gives -1. The test reports it and falls back to the first timeline,
    // so the list is not indexed with -1.
    const auto line = [](const char *name) -> const TTimeLine & {
        const int index = FindTimeLine(QString::fromLatin1(name));
        EXPECT_GE(index, 0) << name;
        return Track.TimeLines[std::max(index, 0)];
    };
    EXPECT_DOUBLE_EQ(line("SF").LapDistance, 0);
    // Each third of the lap is 2.5 / 3 miles, so I1 lies one third along and I2 two thirds.
    EXPECT_NEAR(line("I1").LapDistance, 2.5 / 3 * mile, 1e-6);
    EXPECT_NEAR(line("I2").LapDistance, 5.0 / 3 * mile, 1e-6);
    // The pit control line lies beside SF and shares its distance of 0, with SF as the track line
    // it stands for.
    EXPECT_DOUBLE_EQ(line("SFP").LapDistance, 0);
    EXPECT_TRUE(line("SFP").Pit);
    EXPECT_EQ(line("SFP").TrackLine, "SF");
    // The exact places of PI and PO are left open here; they only have to lie within the lap.
    for (const char *pit : {"PI", "PO"}) {
        EXPECT_TRUE(line(pit).Pit) << pit;
        EXPECT_GE(line(pit).LapDistance, 0) << pit;
        EXPECT_LE(line(pit).LapDistance, Track.TrackLengthMetres) << pit;
    }
    EXPECT_EQ(Track.TimeLines[Track.ControlLineIndex].Name, "SF");
    EXPECT_EQ(Track.TimeLines[Track.PitControlLineIndex].Name, "SFP");
    ASSERT_GE(Track.OutLapIndex, 0);
    ASSERT_GE(Track.InLapIndex, 0);
    // L3 leaves from the pit control line and L4 arrives at it, which fits their use as out lap
    // and in lap.
    EXPECT_EQ(Track.SectionList[Track.OutLapIndex].Name, "L3");
    EXPECT_EQ(Track.SectionList[Track.InLapIndex].Name, "L4");
    for (const TSectionData &section : Track.SectionList) {
        // STOPTIME is not among the sections sent and need not have a place on the lap, so it is
        // left out of the check.
        if (section.Name != QLatin1String("STOPTIME")) {
            EXPECT_GE(section.StartDistance, 0) << section.Name.toStdString();
        }
    }

    // A road course with a speed trap, and without out-lap or in-lap sections.
    ASSERT_EQ(process(feed("$T|N|1|R1|Road|R|3|4|S1|63360|SF|I1|S2|126720|I1|SF|SPD|1584|SPA|SPB|"
                           "L2|31680|PI|PO"))
                  .code(),
              0);
    EXPECT_DOUBLE_EQ(line("SF").LapDistance, 0);
    // S1 is 63360 inches, exactly one mile, which puts I1 at that distance.
    EXPECT_NEAR(line("I1").LapDistance, mile, 1e-6);
    // The trap itself goes to Track.SpeedTraps, but its two ends still become timelines.
    for (const char *trapLine : {"SPA", "SPB"})
        EXPECT_GE(FindTimeLine(QString::fromLatin1(trapLine)), 0) << trapLine;
    EXPECT_EQ(kinds(Track.SpeedTraps), "SPD=T");
    EXPECT_EQ(Track.TimeLines[Track.ControlLineIndex].Name, "SF");
    EXPECT_EQ(Track.OutLap, "L3");
    EXPECT_EQ(Track.OutLapIndex, -1); // never the STOPTIME section
    EXPECT_EQ(Track.InLapIndex, -1);
    // The text below equals the last message, so only the lookups run again, now with an empty
    // out-lap name.
    Track.OutLap.clear();
    process(feed("$T|N|1|R1|Road|R|3|4|S1|63360|SF|I1|S2|126720|I1|SF|SPD|1584|SPA|SPB|L2|31680|PI|PO"));
    EXPECT_EQ(Track.OutLapIndex, -1); // an empty name finds no section
}

} // namespace
