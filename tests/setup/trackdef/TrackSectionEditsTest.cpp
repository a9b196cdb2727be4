/*
 * Runs the section and timeline edits on a track held in memory and checks names, order and
 * distances afterwards. The timelines are the source: applying them rebuilds the physical
 * sections, while a custom section is first computed from two timelines without touching the track
 * and then stored as a separate step. Each test starts from the same small track, whose distances
 * are chosen so that the expected lengths can be worked out by hand.
 */
#include "setup/trackdef/TrackSectionEdits.h"

#include "session/TrackFixtures.h"
#include "session/TrackModel.h"

#include <gtest/gtest.h>

namespace {

using namespace trackfixtures;

// A pit timeline is tied to a line on the track, here SF, besides being marked as pit.
TTimeLine pitLine(const QString &name, double metres)
{
    TTimeLine made = line(name, metres);
    made.TrackLine = QStringLiteral("SF");
    made.Pit = true;
    return made;
}

// SF 0, T1 800, PI 3900 (pit), T2 2100 on a track of 2.5 miles, with sections of every kept kind.
TTrackData editedTrack()
{
    // PI is listed before T2 although it lies further round the lap, so an apply has to sort the
    // timelines.
    TTrackData made =
        track(2.5,
              {section(QStringLiteral("S07"), QStringLiteral("SF"), QStringLiteral("T2"), 1, "S"),
               section(QStringLiteral("TR"), QStringLiteral("T1"), QStringLiteral("T2"), 0.1, "ST"),
               section(QStringLiteral("L1"), QStringLiteral("SF"), QStringLiteral("T2"), 1, "L"),
               section(QStringLiteral("C9"), QStringLiteral("T1"), QStringLiteral("T2"), 1, "C")},
              {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 800),
               pitLine(QStringLiteral("PI"), 3900), line(QStringLiteral("T2"), 2100)});
    // The same length as the 2.5 miles above: 2.5 * 1609.344. The last physical section ends here.
    made.TrackLengthMetres = 4023.36;
    return made;
}

TEST(TrackSectionEdits, ApplyTimelineBuildsThePhysicalSectionsAndThePitLane)
{
    TTrackData edited = editedTrack();
    // The second argument is the name the pit-lane section gets.
    ApplyTimelineToSections(edited, QStringLiteral("L2"));
    // Now in order of distance: 0, 800, 2100, 3900.
    EXPECT_EQ(lineNames(edited), (QStringList{"SF", "T1", "T2", "PI"}));
    // "S" sections are replaced on every apply; the other kinds stay, in their order, ahead of the new ones.
    EXPECT_EQ(sectionNames(edited), (QStringList{"TR", "L1", "C9", "S01", "S02", "S03", "L2"}));
    // Each physical section runs from one track timeline to the next, and the last one back to SF
    // at the full track length; PI does not split S03. The pit lane reaches 100 m to either side
    // of the line, so it starts at 4023.36 - 100 = 3923.36, not at PI's own 3900.
    const struct
    {
        const char *name, *start, *end;
        double from, to;
    } cases[] = {{"S01", "SF", "T1", 0, 800},
                 {"S02", "T1", "T2", 800, 2100},
                 {"S03", "T2", "SF", 2100, 4023.36},
                 {"L2", "PI", "PO", 3923.36, 100}};
    for (const auto &c : cases) {
        const TSectionData &built = sectionNamed(edited, QLatin1String(c.name));
        EXPECT_EQ(built.Start, QLatin1String(c.start)) << c.name;
        EXPECT_EQ(built.End, QLatin1String(c.end)) << c.name;
        EXPECT_NEAR(built.StartDistance, c.from, 1e-9) << c.name;
        EXPECT_NEAR(built.LapDistance, c.to, 1e-9) << c.name;
    }
    EXPECT_NEAR(sectionNamed(edited, "S02").Length * MetresPerMile, 1300, 1e-9);
    // The pit lane ends at a smaller distance than it starts, so the lap is added: 100 - 3923.36 +
    // 4023.36 = 200 m.
    EXPECT_NEAR(sectionNamed(edited, "L2").Length * MetresPerMile, 200, 1e-9);
    EXPECT_EQ(sectionNamed(edited, "L2").Type, QStringLiteral("P"));

    // A second apply keeps the one pit lane and builds the same physical sections.
    ApplyTimelineToSections(edited, QStringLiteral("L2"));
    // L2 has moved ahead of the physical sections because it is now one of the kept kinds, while
    // those are built anew behind it.
    EXPECT_EQ(sectionNames(edited), (QStringList{"TR", "L1", "C9", "L2", "S01", "S02", "S03"}));
}

TEST(TrackSectionEdits, ACustomSectionSpansItsTimelinesAndOverTheLine)
{
    const TTrackData edited = editedTrack();
    // Starts at a wrong value, so the call itself has to set None.
    MissingTimelines missing = MissingTimelines::Both;
    const TSectionData over = CustomSection(edited, QStringLiteral("C1"), QStringLiteral("T2"),
                                            QStringLiteral("T1"), 2.5, &missing);
    EXPECT_EQ(missing, MissingTimelines::None);
    // T2 at 2100 m to T1 at 800 m crosses the line. The plain difference is -1300 m, and adding
    // the lap of 2.5 miles makes it 2723.36 m, about 1.69 miles.
    EXPECT_NEAR(over.Length, (800 - 2100) / MetresPerMile + 2.5, 1e-12);
    EXPECT_EQ(over.Type, QStringLiteral("C"));
    EXPECT_EQ(over.Alias, QStringLiteral("C1"));

    const struct
    {
        const char *start, *end;
        MissingTimelines missing;
        const char *question;
    } cases[] = {{"T1", "XX", MissingTimelines::End, "Section End Timeline (XX) not found."},
                 {"XX", "T1", MissingTimelines::Start, "Section Start Timeline (XX) not found."},
                 {"XX", "YY", MissingTimelines::Both, "Section Timelines (XX, YY) not found."}};
    for (const auto &c : cases) {
        const TSectionData made = CustomSection(edited, QStringLiteral("C2"), QLatin1String(c.start),
                                                QLatin1String(c.end), 2.5, &missing);
        EXPECT_EQ(missing, c.missing) << c.question;
        // One missing timeline is enough to leave the section without distances: the first case
        // finds T1 at 800 m, yet its start stays 0.
        EXPECT_EQ(made.Length, 0);
        EXPECT_EQ(made.StartDistance, 0);
        EXPECT_TRUE(MissingTimelinesQuestion(missing, QLatin1String(c.start), QLatin1String(c.end))
                        .startsWith(QLatin1String(c.question)));
    }
}

TEST(TrackSectionEdits, AStoredCustomSectionReplacesOneOfItsNameWhole)
{
    // "tr" matches "TR" regardless of case. It takes over that place in the list with its own
    // spelling and type, while C5 matches nothing and is appended.
    TTrackData edited = editedTrack();
    StoreCustomSection(
        edited, CustomSection(edited, QStringLiteral("tr"), QStringLiteral("T1"), QStringLiteral("T2"), 2.5));
    StoreCustomSection(
        edited, CustomSection(edited, QStringLiteral("C5"), QStringLiteral("SF"), QStringLiteral("T1"), 2.5));
    EXPECT_EQ(sectionNames(edited), (QStringList{"S07", "tr", "L1", "C9", "C5"}));
    EXPECT_EQ(sectionNamed(edited, "tr").Type, QStringLiteral("C"));
}

TEST(TrackSectionEdits, DeleteDisableAndResetWorkOnTheWholeTrack)
{
    TTrackData edited = editedTrack();
    // Four sections have indexes 0 to 3, so 4 is refused and the list stays as it was.
    EXPECT_FALSE(DeleteSection(edited, 4));
    EXPECT_TRUE(DeleteSection(edited, 1));
    EXPECT_EQ(sectionNames(edited), (QStringList{"S07", "L1", "C9"}));
    // The separate count has to follow the list after a deletion.
    EXPECT_EQ(edited.Sections, 3);

    edited.SectionList[0].Active = true;
    EXPECT_TRUE(DisableSection(edited, 0));
    EXPECT_FALSE(edited.SectionList[0].Active);
    // Disabling also turns the "S" section into a custom one, a kind that the next apply keeps
    // instead of replacing.
    EXPECT_EQ(edited.SectionList[0].Type, QStringLiteral("C"));

    EXPECT_TRUE(RemoveTimeline(edited, 1));
    // The remaining timelines keep their listed order; removing one does not sort them.
    EXPECT_EQ(lineNames(edited), (QStringList{"SF", "PI", "T2"}));

    // Both values are set in turn, so one of the two passes has to change the flags whatever they
    // were before.
    for (const bool active : {true, false}) {
        SetTimelineStatus(edited, active);
        for (const TTimeLine &timeline : edited.TimeLines)
            EXPECT_EQ(bool(timeline.Active), active);
    }

    // Filled first, so that finding them empty after the reset means something.
    edited.LastTrackMessage = QStringLiteral("$T...");
    edited.SpeedTraps.append(edited.SectionList[0]);
    ResetTrack(edited);
    EXPECT_TRUE(edited.SectionList.isEmpty());
    EXPECT_TRUE(edited.SpeedTraps.isEmpty());
    EXPECT_TRUE(edited.TimeLines.isEmpty());
    EXPECT_TRUE(edited.LastTrackMessage.isEmpty());
    EXPECT_EQ(edited.Sections, 0);
}

} // namespace
