/*
 * Checks the conversions between a track and the text rows of the editor's two grids. In one
 * direction timelines and sections become rows in a chosen unit; in the other, edited rows go back
 * into the sections, first their names, labels and lengths, then their kind letters. The functions
 * take the track and the unit as arguments, so the tests need no window. The fixture pins the
 * process-wide decimal separator and resets the model's globals around each test.
 */
#include "setup/editor/TrackEditorRows.h"

#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"
#include "session/TrackFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace trackfixtures;

class TrackEditorRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected cells are literal texts such as "402.3360", which would fail under a system
        // locale that writes a decimal comma.
        FormatSettings::setDecimalSeparator(u'.');
        ResetModelGlobals();
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }
};

TEST_F(TrackEditorRows, DistancesAndLengthsShowInTheChosenUnit)
{
    // Timelines hold metres and sections hold miles, so both need converting. 402.336 m is a
    // quarter mile: 402.336 / 0.0254 = 15840 inches. The 0.5 mile section is 804.672 m or 31680
    // inches. Metres show four decimals, inches none and miles six.
    const struct
    {
        DistanceUnit unit;
        const char *distance, *length;
    } cases[] = {{DistanceUnit::Metres, "402.3360", "804.6720"},
                 {DistanceUnit::Inches, "15840", "31680"},
                 {DistanceUnit::Miles, "0.250000", "0.500000"}};
    TTrackData shown =
        track(2, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "S")},
              {line(QStringLiteral("T1"), 402.336)});
    for (const auto &c : cases) {
        EXPECT_EQ(TimelineRows(shown, c.unit, false).value(0).value(TimelineDistance),
                  QLatin1String(c.distance));
        EXPECT_EQ(SectionRows(shown, c.unit, false, 1).value(0).value(SectionLength),
                  QLatin1String(c.length));
    }
    EXPECT_NEAR(*MetresFromText(QStringLiteral("63360"), DistanceUnit::Inches), 1609.344, 1e-9);
    EXPECT_NEAR(*MilesFromText(QStringLiteral("804.672"), DistanceUnit::Metres), 0.5, 1e-12);
    // Unreadable text gives an empty result, so a caller can tell it from a typed 0.
    EXPECT_FALSE(MetresFromText(QStringLiteral("abc"), DistanceUnit::Metres));
}

TEST_F(TrackEditorRows, RowsShowKindsAliasesAndLeaveOutStopTimeAndHiddenOnes)
{
    TTrackData shown =
        track(2,
              {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "SC"),
               section(QStringLiteral("STOPTIME"), QString(), QString(), 0, "S"),
               section(QStringLiteral("L1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "LTPI")},
              {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 402.336)});
    // S1 and T1 are the active ones; the calls below with true as their third argument keep just
    // these.
    shown.SectionList[0].Active = true;
    shown.TimeLines[1].Active = true;
    shown.TimeLines[1].TrackLine = QStringLiteral("T1");
    const GridRows rows = SectionRows(shown, DistanceUnit::Miles, false, 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"S1", "S1", "SF", "T1", "0.500000", "0.0000", "Y", "", "", "", "", "Y"}));
    EXPECT_EQ(rows[1].mid(SectionPhysical), (QStringList{"", "Y", "Y", "Y", "Y", ""}));
    EXPECT_EQ(shown.SectionList[0].Alias, QStringLiteral("S1")) << "an empty alias takes the name";
    // One entry for each section of the track, STOPTIME included, although the grid has two rows.
    EXPECT_EQ(SectionDefaults.size(), 3);

    EXPECT_EQ(SectionRows(shown, DistanceUnit::Miles, true, 1).size(), 1);
    const GridRows lines = TimelineRows(shown, DistanceUnit::Metres, false);
    EXPECT_EQ(lines[0].mid(TimelineTrack), (QStringList{"", "N", "X"}));
    EXPECT_EQ(lines[1].mid(TimelineTrack), (QStringList{"T1", "N", "Y"}));
    EXPECT_EQ(TimelineRows(shown, DistanceUnit::Metres, true).size(), 1);
}

TEST_F(TrackEditorRows, SaveRebuildsTheKindLettersFromTheCells)
{
    // Physical wins over logical: with PHY, LOG and SPD all ticked the L is dropped and "ST"
    // remains. No ticks give an empty type.
    const struct
    {
        QStringList kinds; // PHY LOG SPD PIT INT CUS
        const char *type;
    } cases[] = {{{"Y", "", "", "", "", "Y"}, "SC"},
                 {{"", "Y", "", "", "", "Y"}, "LC"},
                 {{"Y", "Y", "Y", "", "", ""}, "ST"},
                 {{"", "", "Y", "Y", "", ""}, "TP"},
                 {{"", "", "", "", "", ""}, ""}};
    for (const auto &c : cases) {
        const QStringList row = QStringList{"S1", "S1", "SF", "T1", "0.5", "0"} + c.kinds;
        EXPECT_EQ(SectionTypeFromRow(row), QLatin1String(c.type));
    }
}

TEST_F(TrackEditorRows, SaveTakesTheRowsIntoTheSectionsAndClearsUnlistedKinds)
{
    TTrackData saved =
        track(2, {section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "SC"),
                  section(QStringLiteral("STOPTIME"), QString(), QString(), 0, "S"),
                  section(QStringLiteral("H1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "LT")});
    // The first row finds S1 despite its lower case name. The second is new and ends after the
    // physical cell, so its missing cells count as unticked. The third has no name and adds
    // nothing.
    GridRows rows = {{"s1", "", "", "T2", "1609.344", "", "", "Y", "", "", "", "Y"},
                     {"N1", "New one", "T1", "SF", "abc", "", "Y"},
                     {"", "skipped"}};
    ApplySectionRows(saved, rows, DistanceUnit::Metres);
    ApplySectionKinds(saved, rows);
    EXPECT_EQ(sectionNames(saved), (QStringList{"s1", "STOPTIME", "H1", "N1"}));
    // Taken after both calls, because appending N1 may move the list's elements and leave an
    // earlier reference dangling.
    const TSectionData &first = saved.SectionList[0];
    EXPECT_EQ(first.Alias, QStringLiteral("s1"));
    EXPECT_EQ(rows[0][SectionAlias], QStringLiteral("s1")) << "the grid shows the alias taken";
    EXPECT_EQ(first.Start, QStringLiteral("SF")) << "an empty cell keeps the label";
    EXPECT_EQ(first.End, QStringLiteral("T2"));
    // 1609.344 m typed in the metre view is stored as 1 mile.
    EXPECT_NEAR(first.Length, 1, 1e-12);
    EXPECT_EQ(first.Type, QStringLiteral("LC"));
    EXPECT_EQ(first.StartDistance, -1.0);
    // STOPTIME and H1 both lack a row, yet STOPTIME alone loses its kinds.
    EXPECT_EQ(saved.SectionList[1].Type, QString()) << "STOPTIME has no row";
    EXPECT_EQ(saved.SectionList[2].Type, QStringLiteral("LT")) << "a hidden inactive section keeps its kinds";
    EXPECT_EQ(saved.SectionList[3].Alias, QStringLiteral("New one"));
    EXPECT_EQ(saved.SectionList[3].Length, 0) << "a length that is no number is not taken";
    EXPECT_EQ(saved.SectionList[3].Type, QStringLiteral("S"));
}

TEST_F(TrackEditorRows, TowListsAreFramedByCommas)
{
    // A list that already has its outer commas gets no second pair, and an empty list stays empty
    // instead of becoming two commas.
    const std::pair<const char *, const char *> cases[] = {
        {"SF,T1", ",SF,T1,"}, {",SF,T1,", ",SF,T1,"}, {"SF", ",SF,"}, {"", ""}};
    for (const auto &[typed, saved] : cases)
        EXPECT_EQ(FramedTowList(QLatin1String(typed)), QLatin1String(saved));
}

} // namespace
