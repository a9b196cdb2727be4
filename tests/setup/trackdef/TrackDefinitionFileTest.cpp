/*
 * Saves and loads the .ini file that lies beside the map file, and checks what reaches the model
 * and what stays in the file. Only the window settings are passed as an argument; the track, the
 * map file name, the tick rate and the GPS scales are globals, so each test sets them up before
 * the call and the fixture resets them around it. Questions and errors go to scripted dialogs,
 * whose answers must be queued before the load that asks. Several tests also read the file back,
 * because a load can write to it and a save must keep entries the model does not hold.
 */
#include "setup/trackdef/TrackDefinitionFile.h"

#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapPoints.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Distances are in metres but the length is in miles, as in the model.
TSectionData section(const char *name, const char *start, const char *end, const char *type,
                     double lapDistance, double length, int x, int y)
{
    TSectionData s;
    s.Name = QString::fromLatin1(name);
    // The alias differs from the name in case, so a test can tell which of the two was written.
    s.Alias = s.Name.toLower();
    s.Start = QString::fromLatin1(start);
    s.End = QString::fromLatin1(end);
    s.Type = QString::fromLatin1(type);
    s.LapDistance = lapDistance;
    s.Length = length;
    // Derived from the other two: a section ending at 1600 m with a length of 800 / 1609.344 miles
    // starts at 800 m.
    s.StartDistance = lapDistance - length * 1609.344;
    s.X = x;
    s.Y = y;
    return s;
}

// Gives each test a clean model, a map file on disk and a dialog script of its own.
class TrackDefinitionFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        Track = TTrackData{};
        // Default section times scale with this value, so it is fixed here and varied only where a
        // test is about it.
        LiveSessionInfo.TicksPerMs = 1;
        MapFileName = m_folder.filePath(QStringLiteral("oval.csv"));
        // The map file has to exist: a save for a map that is gone writes no definition.
        WriteFileBytes(MapFileName, "a,0,0,0\n");
    }
    void TearDown() override
    {
        // A test's hook may capture its local variables by reference, so it must not outlive the
        // test.
        MapHooks() = {};
        ResetModelGlobals();
    }
    // Shares the map file's folder and base name, which is how load and save find it from
    // MapFileName.
    QString definitionFile() const { return m_folder.filePath(QStringLiteral("oval.ini")); }
    void writeDefinition(const QByteArray &text) const { WriteFileBytes(definitionFile(), text); }

    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;
    // Holds on to m_dialogs and so must be declared after it: members are built in this order and
    // destroyed in reverse.
    DialogsScope m_scope{m_dialogs};
};

TEST_F(TrackDefinitionFile, ASavedTrackReadsBackIntoAnEmptyModel)
{
    Track.TrackName = QStringLiteral("Oval");
    Track.Venue = QStringLiteral("O");
    Track.TrackLength = 1.5;
    // Two physical sections in a row and a custom one, "C", that spans both, so the save has both
    // kinds to sort out.
    Track.SectionList = {section("S1", "SF", "T1", "S", 800, 800 / 1609.344, 10, 20),
                         section("S2", "T1", "T2", "S", 1600, 800 / 1609.344, 30, -40),
                         section("C1", "SF", "T2", "C", 1600, 1600 / 1609.344, 5, 6)};
    Track.Sections = 3;
    const MapWindowDefinition saved{true, false, 1.25, 7, 8, {}, {}};
    ASSERT_TRUE(SaveTrackDefinition(saved));
    // Taken before the model is emptied, as the load fills the same global.
    const auto expected = Track.SectionList.copy();

    // With the track emptied, whatever is found below must have come from the file.
    Track = TTrackData{};
    MapWindowDefinition window;
    ASSERT_TRUE(LoadTrackDefinition(window));
    EXPECT_EQ(Track.TrackName, QStringLiteral("Oval"));
    EXPECT_EQ(Track.TrackLength, 1.5);
    for (const TSectionData &want : expected) {
        // Looked up by name, so the comparison does not depend on the order in which the load
        // lists the sections.
        const int found = FindSection(Track, want.Name);
        ASSERT_GE(found, 0) << want.Name.toStdString();
        const TSectionData &got = Track.SectionList[found];
        EXPECT_EQ(got.Start, want.Start);
        EXPECT_EQ(got.End, want.End);
        EXPECT_EQ(got.Type, want.Type);
        EXPECT_DOUBLE_EQ(got.LapDistance, want.LapDistance);
        EXPECT_DOUBLE_EQ(got.Length, want.Length);
        EXPECT_EQ(got.X, want.X);
        EXPECT_EQ(got.Y, want.Y);
    }
    EXPECT_EQ(window.scale, 1.25);
    EXPECT_EQ(window.x, 7);
    EXPECT_EQ(window.y, 8);
    const IniFile file(definitionFile());
    // Of the three sections only C1 has type "C", so the count is 1, and the value stored under
    // its name is its alias.
    EXPECT_EQ(file.readInteger(QStringLiteral("CustomSections"), QStringLiteral("Count")), 1);
    EXPECT_EQ(file.readString(QStringLiteral("CustomSections"), QStringLiteral("C1")), QStringLiteral("c1"));
}

TEST_F(TrackDefinitionFile, ASaveKeepsWhatOnlyASuppliedFileCarries)
{
    // The model holds no timelines and no control line at this point; a save that wrote just what
    // the model has would wipe these entries.
    writeDefinition("[Track]\nControlLine=T3\nTrackDefinition=$T,keep\n[Timelines]\nnumber=1\nLine_0=T3\n");
    ASSERT_TRUE(SaveTrackDefinition(MapWindowDefinition{}));
    const IniFile file(definitionFile());
    EXPECT_EQ(file.readString(QStringLiteral("Track"), QStringLiteral("ControlLine")), QStringLiteral("T3"));
    EXPECT_EQ(file.readString(QStringLiteral("Track"), QStringLiteral("TrackDefinition")),
              QStringLiteral("$T,keep"));
    EXPECT_EQ(file.readInteger(QStringLiteral("Timelines"), QStringLiteral("number")), 1);
    // Read as "TimeLines" although the file spells it "Timelines": section names match without
    // regard to case.
    EXPECT_EQ(file.readString(QStringLiteral("TimeLines"), QStringLiteral("Line_0")), QStringLiteral("T3"));

    // Without its map file the save still reports success but creates nothing.
    MapFileName = m_folder.filePath(QStringLiteral("gone.csv"));
    EXPECT_TRUE(SaveTrackDefinition(MapWindowDefinition{}));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("gone.ini"))));
}

TEST_F(TrackDefinitionFile, ACustomDefinedTrackIsTakenAsTheFileListsIt)
{
    // T2 is listed before T1, against their order on the track, so that sorting or rebuilding the
    // timelines would be noticed.
    writeDefinition("[Track]\nCustomDefined=1\nSections=3\n"
                    "[Sections]\nSection_0=A\nSection_1=B\nSection_2=C\n"
                    "[A]\nStart=SF\nEnd=T1\nType=S\nLapDistance=500\nLength=0.31\n"
                    "[B]\nStart=T1\nEnd=T2\nType=S\nLapDistance=1000\nLength=0.31\n"
                    "[C]\nStart=T2\nEnd=SF\nType=S\nLapDistance=1500\nLength=0.31\n"
                    "[TimeLines]\nnumber=4\nLine_0=SF\nLine_1=T2\nLine_2=T1\nLine_3=SFP\n"
                    "[T2]\nLapDistance=1000\n[SFP]\nPit=1\nLapDistance=20\n");
    MapWindowDefinition window{false, false, 0, 0, 0, {}, {}};
    ASSERT_TRUE(LoadTrackDefinition(window));
    ASSERT_EQ(Track.SectionList.size(), 3);
    EXPECT_EQ(Track.SectionList[2].Name, QStringLiteral("C"));
    ASSERT_EQ(Track.TimeLines.size(), 4); // no rebuild: no STOPTIME section, the file's order
    EXPECT_EQ(Track.TimeLines[1].Name, QStringLiteral("T2"));
    // The distance comes from the timeline's own [T2] section, not from the sections that end
    // there.
    EXPECT_EQ(Track.TimeLines[1].LapDistance, 1000);
    EXPECT_TRUE(Track.TimeLines[3].Pit);
    // The caption names both start/finish lines, the one on the track and the one in the pit lane.
    EXPECT_EQ(window.setSfCaption, QStringLiteral("Set SF (SF/SFP)"));
}

// "Load Labels" on a custom-defined track brings its sections back without aliases; the next save keeps the
// file's [Alias] and [CustomSections] values instead of emptying them. An alias the model holds still wins
// (issue 145).
TEST_F(TrackDefinitionFile, Issue145ASaveAfterLoadLabelsKeepsTheFilesAliases)
{
    // The three sections cover different cases: S1 has an alias only in [Alias], C1 has one in
    // both lists, and C2 only in [CustomSections].
    writeDefinition("[Track]\nCustomDefined=1\nSections=3\n"
                    "[Sections]\nSection_0=S1\nSection_1=C1\nSection_2=C2\n"
                    "[S1]\nStart=SF\nEnd=T1\nType=S\nLapDistance=500\n"
                    "[C1]\nStart=SF\nEnd=T1\nType=C\nLapDistance=500\n"
                    "[C2]\nStart=T1\nEnd=SF\nType=C\nLapDistance=1500\n"
                    "[Alias]\nS1=Turn One\nC1=Hill\n"
                    "[CustomSections]\nCount=2\nC1=Hill\nC2=Bus Stop\n"
                    "[TimeLines]\nnumber=2\nLine_0=SF\nLine_1=T1\n");
    MapWindowDefinition window;
    ASSERT_TRUE(LoadTrackDefinition(window));
    ASSERT_EQ(Track.SectionList.size(), 3);
    // The load leaves the aliases empty, so the save below has to take them from the file.
    EXPECT_TRUE(Track.SectionList[0].Alias.isEmpty());
    // C2 is the one section whose alias the model knows; it must replace "Bus Stop" in
    // [CustomSections] and be added to [Alias].
    Track.SectionList[2].Alias = QStringLiteral("Chicane");
    ASSERT_TRUE(SaveTrackDefinition(window));

    const IniFile file(definitionFile());
    EXPECT_EQ(file.readString(QStringLiteral("Alias"), QStringLiteral("S1")), QStringLiteral("Turn One"));
    EXPECT_EQ(file.readString(QStringLiteral("Alias"), QStringLiteral("C1")), QStringLiteral("Hill"));
    EXPECT_EQ(file.readString(QStringLiteral("Alias"), QStringLiteral("C2")), QStringLiteral("Chicane"));
    // Counts the sections of type "C", so S1 is not among them although it has an alias.
    EXPECT_EQ(file.readInteger(QStringLiteral("CustomSections"), QStringLiteral("Count")), 2);
    EXPECT_EQ(file.readString(QStringLiteral("CustomSections"), QStringLiteral("C1")),
              QStringLiteral("Hill"));
    EXPECT_EQ(file.readString(QStringLiteral("CustomSections"), QStringLiteral("C2")),
              QStringLiteral("Chicane"));
}

// The length is the distance from the previous section's end, turned into miles. S1 measures from
// 0: 1609.344 m is 1 mile. S2 gives 4023.36 - 1609.344 = 2414.016 m, which is 1.5 miles.
TEST_F(TrackDefinitionFile, ASectionWithoutLengthMeasuresFromTheOneBefore)
{
    for (const int ticks : {1, 10}) {
        // Emptied on each pass, so the second one does not find the sections of the first.
        Track = TTrackData{};
        LiveSessionInfo.TicksPerMs = ticks;
        // Custom-defined with its timelines, so no rebuild moves the sections afterwards.
        writeDefinition("[Track]\nCustomDefined=1\nSections=2\n[Sections]\nSection_0=S1\nSection_1=S2\n"
                        "[S1]\nLapDistance=1609.344\nType=S\n[S2]\nLapDistance=4023.36\nType=S\n"
                        "[TimeLines]\nnumber=1\nLine_0=SF\n");
        MapWindowDefinition window;
        ASSERT_TRUE(LoadTrackDefinition(window));
        const TSectionData &first = Track.SectionList[FindSection(Track, QStringLiteral("S1"))];
        const TSectionData &second = Track.SectionList[FindSection(Track, QStringLiteral("S2"))];
        EXPECT_DOUBLE_EQ(first.Length, 1.0);
        EXPECT_DOUBLE_EQ(first.StartDistance, 0.0);
        EXPECT_DOUBLE_EQ(second.Length, 1.5);
        EXPECT_DOUBLE_EQ(second.StartDistance, 1609.344);
        EXPECT_EQ(SectionDefaults[0].Section, QStringLiteral("S1"));
        // Default times are held in ticks, so the same section gives 14400 at one tick per
        // millisecond and 144000 at ten.
        EXPECT_EQ(SectionDefaults[0].SectionTime, 14400 * ticks);
    }
}

TEST_F(TrackDefinitionFile, ThePrimaryWindowWritesTheFixedSectionLabelsOnlyWhenTheyDiffer)
{
    // Two labels differ from the fixed ones and OutLap is absent; the load has to correct the
    // first two and add the third.
    writeDefinition("[Track]\nPitLane=PL\nInLap=IN\n");
    MapWindowDefinition window;
    ASSERT_TRUE(LoadTrackDefinition(window));
    // The model takes the fixed label, not the "PL" it read.
    EXPECT_EQ(PitLaneSectionName, QStringLiteral("L2"));
    const IniFile file(definitionFile());
    EXPECT_EQ(file.readString(QStringLiteral("Track"), QStringLiteral("PitLane")), QStringLiteral("L2"));
    EXPECT_EQ(file.readString(QStringLiteral("Track"), QStringLiteral("InLap")), QStringLiteral("L4"));
    EXPECT_EQ(file.readString(QStringLiteral("Track"), QStringLiteral("OutLap")), QStringLiteral("L3"));

    // A file that already says so is left as it is.
    const QByteArray fixed = "; kept as written\n[Track]\nPitLane = L2\nInLap=L4\nOutLap=L3\n";
    // The comment and the uneven spacing act as a marker: rewriting the file would be likely to
    // change them, so equal bytes show it was left alone.
    writeDefinition(fixed);
    ASSERT_TRUE(LoadTrackDefinition(window));
    EXPECT_EQ(FileBytes(definitionFile()), fixed);
}

TEST_F(TrackDefinitionFile, ASuppliedTrackMessageIsUsedOnlyOnYes)
{
    writeDefinition("[Track]\nTrackDefinition=$T,supplied\n");
    QStringList injected;
    // Collects the injected lines in a local variable; TearDown clears the hook.
    MapHooks().injectTrackMessage = [&](const QString &line) { injected.append(line); };
    // None, a dialog closed without an answer, counts the same as No.
    const struct
    {
        Dialogs::Button answer;
        bool used;
    } cases[] = {{Dialogs::Button::Yes, true}, {Dialogs::Button::No, false}, {Dialogs::Button::None, false}};
    for (const auto &c : cases) {
        // Both results are cleared on each pass, or the message accepted in the Yes case would
        // still be there in the No case.
        injected.clear();
        CustomTrackInfo.clear();
        Track.SectionList = {section("S1", "SF", "T1", "S", 800, 0.5, 0, 0)};
        // Must be queued before the load, which asks its question while it runs.
        m_dialogs.queueButton(c.answer);
        MapWindowDefinition window;
        ASSERT_TRUE(LoadTrackDefinition(window));
        EXPECT_EQ(injected, c.used ? QStringList{QStringLiteral("$T,supplied")} : QStringList{});
        EXPECT_EQ(CustomTrackInfo, c.used ? QByteArray("$T,supplied") : QByteArray());
        ASSERT_FALSE(m_dialogs.questions().isEmpty());
        EXPECT_EQ(m_dialogs.questions().last().text,
                  QStringLiteral("Track Definition found. Use supplied track definition?"));
        // The question carries a time limit, so a load nobody attends to does not wait for an
        // answer forever.
        EXPECT_EQ(m_dialogs.questions().last().timeoutMs, 5000);
    }
}

TEST_F(TrackDefinitionFile, CustomLabelsWithoutCaptionAreCountedAndComeBackNumbered)
{
    MapWindowDefinition window;
    // The first label sets every field, with style bits 1 and 4 adding up to 5. The second has a
    // position but no caption.
    window.customLabels = {
        CustomMapLabel{1, 2, QStringLiteral("Pit"), QStringLiteral("Arial"), 9, 255, 1 | 4},
        CustomMapLabel{3, 4, {}, {}, 0, 0, 0}};
    ASSERT_TRUE(SaveTrackDefinition(window));
    MapWindowDefinition read;
    ASSERT_TRUE(LoadTrackDefinition(read));
    ASSERT_EQ(read.customLabels.size(), 2);
    EXPECT_EQ(read.customLabels[0].Caption, QStringLiteral("Pit"));
    EXPECT_EQ(read.customLabels[0].FontColor, 255);
    EXPECT_EQ(read.customLabels[0].FontStyle, 5);
    // The label without a caption still takes up a place in the count. It comes back with its
    // index, counted from 0, as caption and with X at 0 instead of the 3 it had.
    EXPECT_EQ(read.customLabels[1].Caption, QStringLiteral("1"));
    EXPECT_EQ(read.customLabels[1].X, 0);
}

TEST_F(TrackDefinitionFile, GpsScalesFollowTheLatitudeUnlessTheFileGivesThem)
{
    // The scales are metres per degree. A degree of longitude shrinks towards the poles, so its
    // scale is 85648.67 at latitude 39.795 but 78846.84 at 45. A scale of 0 in the file counts as
    // not given; other values override the calculation.
    const struct
    {
        QByteArray gps;
        double latitudeScale;
        double longitudeScale;
    } cases[] = {
        {"SF_Latitude=45\n", 111131.7774, 78846.8352},
        {"SF_Latitude=39.795\nLatitudeScale=0\n", 111030.6957, 85648.6700},
        {"SF_Latitude=45\nLatitudeScale=100000\nLongitudeScale=70000\n", 100000, 70000},
    };
    for (const auto &c : cases) {
        // Cleared so that the scale of the case before cannot pass for a newly calculated one.
        LatitudeScale = 0;
        writeDefinition("[GPS]\n" + c.gps);
        MapWindowDefinition window;
        ASSERT_TRUE(LoadTrackDefinition(window));
        EXPECT_NEAR(LatitudeScale, c.latitudeScale, 0.0001) << c.gps.toStdString();
        EXPECT_NEAR(LongitudeScale, c.longitudeScale, 0.0001) << c.gps.toStdString();
    }
}

TEST_F(TrackDefinitionFile, ListsBeyondAnyTrackAreRefusedAndNothingChanges)
{
    // The counts are refused as they stand, though none of the listed entries exist, so a huge
    // number cannot make the load build a huge list first.
    for (const QByteArray &text :
         {QByteArray("[Track]\nSections=1001\nName=Huge\n"),
          QByteArray("[Track]\nName=Huge\n[Timelines]\nnumber=5000\n"),
          QByteArray("[Track]\nName=Huge\n[CustomLabels]\nCount=99999999\n"),
          // No circuit is that long, or shorter than nothing (issue 145).
          QByteArray("[Track]\nName=Huge\nLength=1e308\n"), QByteArray("[Track]\nName=Huge\nLength=100.5\n"),
          QByteArray("[Track]\nName=Huge\nLength=-2.5\n")}) {
        writeDefinition(text);
        // Set again for each text, to show that a refused file does not even change the name.
        Track.TrackName = QStringLiteral("Held");
        MapWindowDefinition window;
        EXPECT_FALSE(LoadTrackDefinition(window));
        EXPECT_EQ(Track.TrackName, QStringLiteral("Held"));
        // The refusal is also shown to the user, through the same dialogs as the questions.
        EXPECT_TRUE(m_dialogs.questions().last().text.startsWith(u"error in track definition:"));
    }
    // Accepted, while 100.5 above is not, so the limit on the length lies between the two.
    writeDefinition("[Track]\nName=Long\nLength=99.5\n");
    MapWindowDefinition window;
    EXPECT_TRUE(LoadTrackDefinition(window));
    EXPECT_EQ(Track.TrackLength, 99.5);
}

} // namespace
