/*
 * Checks LoadCustomSections, which takes the sections of a custom kind from the track definition
 * file into the global Track and then rebuilds the track's sections, unless the track is
 * custom-defined and has timelines. The tests fill Track by hand, write a definition file where
 * one is needed and inspect the section list after the load.
 */
#include "session/CustomSections.h"

#include "platform/IniFile.h"
#include "session/TrackFixtures.h"

#include <gtest/gtest.h>

using namespace trackfixtures;

namespace {

// Metres in a mile: timeline distances are in metres, while section lengths and the lap length are
// in miles.
constexpr double Mile = 1609.344;

class CustomSectionsTest : public TrackTest
{
protected:
    // Lists the sections under [Sections] with their kinds and lines, as the track editor writes them.
    void writeDefinition(const QList<std::tuple<QString, QString, QString, QString>> &sections)
    {
        IniFile definition(TrackDefinitionFileName(), IniFile::Mode::InMemory);
        // The file stores the highest index and not the count, so four sections give 3, and the
        // names run from Section_0.
        definition.writeInteger(QStringLiteral("Track"), QStringLiteral("Sections"), sections.size() - 1);
        for (int n = 0; n < sections.size(); ++n) {
            const auto &[name, type, start, end] = sections[n];
            // The listed name gets a leading blank while its own section is written under the bare
            // name, so the loader finds the details only if it trims the name.
            definition.writeString(QStringLiteral("Sections"), QStringLiteral("Section_%1").arg(n),
                                   u' ' + name);
            definition.writeString(name, QStringLiteral("Type"), type);
            definition.writeString(name, QStringLiteral("Start"), start);
            definition.writeString(name, QStringLiteral("End"), end);
        }
        definition.writeString(QStringLiteral("Alias"), QStringLiteral("PIT"), QStringLiteral("Pit lane"));
        // ASSERT_TRUE returns from this helper only, not from the calling test, and can be used
        // here because the helper returns void.
        ASSERT_TRUE(definition.flush());
    }

    void setTrack()
    {
        // PI at 3000 lies after PO at 500, so a section from PI to PO crosses the start/finish
        // line. LX is given 0.2 miles although its lines are 500 metres, about 0.311 miles, apart,
        // so a new measurement shows.
        Track = track(2.0,
                      {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("SF"), 2.0),
                       section(QStringLiteral("LX"), QStringLiteral("T1"), QStringLiteral("T2"), 0.2, "L")},
                      {line(QStringLiteral("SF"), 0), line(QStringLiteral("PI"), 3000),
                       line(QStringLiteral("PO"), 500), line(QStringLiteral("T1"), 1000),
                       line(QStringLiteral("T2"), 1500)});
    }
};

TEST_F(CustomSectionsTest, CustomSectionAcrossStartFinishRunsOneLapFurther)
{
    writeDefinition(
        {{QStringLiteral("PIT"), QStringLiteral("C"), QStringLiteral("PI"), QStringLiteral("PO")}});
    setTrack();
    Track.CustomDefined = true; // a custom-defined track with timelines is not rebuilt here

    LoadCustomSections();

    const TSectionData &pit = sectionNamed(Track, QStringLiteral("PIT"));
    EXPECT_EQ(pit.Type, QStringLiteral("C"));
    EXPECT_EQ(pit.Alias, QStringLiteral("Pit lane"));
    EXPECT_DOUBLE_EQ(pit.StartDistance, 3000);
    EXPECT_DOUBLE_EQ(pit.LapDistance, 500);
    // The plain difference is negative, about -1.553 miles, and adding the lap of 2.0 miles gives
    // about 0.447.
    EXPECT_DOUBLE_EQ(pit.Length, (500 - 3000) / Mile + 2.0);
    // S1 and LX from the track, plus the added PIT.
    EXPECT_EQ(Track.Sections, 3);
}

TEST_F(CustomSectionsTest, LoadingTwiceAddsEachSectionOnce)
{
    // PIT and C2 are new and of the custom kinds C and CS, X9 has an ordinary kind, and LX names a
    // section the track already has.
    writeDefinition(
        {{QStringLiteral("PIT"), QStringLiteral("C"), QStringLiteral("PI"), QStringLiteral("PO")},
         {QStringLiteral("C2"), QStringLiteral("CS"), QStringLiteral("T1"), QStringLiteral("T2")},
         {QStringLiteral("X9"), QStringLiteral("S"), QStringLiteral("T1"), QStringLiteral("T2")},
         {QStringLiteral("LX"), QStringLiteral("C"), QStringLiteral("T1"), QStringLiteral("T2")}});
    setTrack();

    LoadCustomSections();
    const QStringList once = sectionNames(Track);
    // The second load meets its own sections in Track and must leave the same names in the same
    // order.
    LoadCustomSections();

    EXPECT_EQ(sectionNames(Track), once);
    EXPECT_EQ(once.count(QStringLiteral("PIT")), 1);
    EXPECT_EQ(once.count(QStringLiteral("C2")), 1);
    EXPECT_FALSE(once.contains(QStringLiteral("X9"))); // listed, but not custom
    // The logical section listed as custom became one; the rebuild measured it between its lines.
    const TSectionData &turned = sectionNamed(Track, QStringLiteral("LX"));
    EXPECT_EQ(turned.Type, QStringLiteral("C"));
    EXPECT_NEAR(turned.Length, 500 / Mile, 1e-12);
    EXPECT_TRUE(once.contains(QStringLiteral("STOPTIME"))); // rebuilt
}

TEST_F(CustomSectionsTest, WithoutDefinitionFileTheTrackIsStillRebuilt)
{
    // No definition file is written here, so the load has to go on to the rebuild, which adds
    // STOPTIME, without one.
    setTrack();

    LoadCustomSections();

    EXPECT_EQ(sectionNames(Track).count(QStringLiteral("STOPTIME")), 1);
    EXPECT_EQ(Track.Sections, 2);
}

} // namespace
