/*
 * Drives the Track Editor page inside a real setup window and checks what its handlers leave in
 * the model's globals, mainly Track. A test changes cells, fields or the model, calls the page's
 * handler directly and reads the globals back. Dialog answers are scripted, so they must be queued
 * before the handler that asks, in the order it asks. After a change of unit or model, the page
 * has to be shown again to refill its grids before cells are typed.
 */
#include "setup/editor/TrackEditorTab.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackFixtures.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "setup/editor/NoConnection.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/grid/GridModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace trackfixtures;

// The editor's Track Editor page over the timelines SF 0, T1 800, T2 2100 of a 2.5 mile track.
class TrackEditorTabTest : public ::testing::Test
{
protected:
    // The order matters: the reset comes first, since it would wipe a track set earlier, and the
    // unit is chosen before the page is shown, so the grids fill in metres.
    TrackEditorTabTest()
    {
        FormatSettings::setDecimalSeparator(u'.');
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.TrackLength = 2.5;
        // "X1": a name the track rebuild derives no kind from, so the kinds typed stay.
        Track =
            track(2.5, {section(QStringLiteral("X1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "S")},
                  {line(QStringLiteral("SF"), 0), line(QStringLiteral("T1"), 800),
                   line(QStringLiteral("T2"), 2100)});
        for (TTimeLine &timeline : Track.TimeLines)
            timeline.TrackLine = timeline.Name;
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>(true));
        tab().rdoUnits[int(DistanceUnit::Metres)]->setChecked(true);
        tab().tabTrackEditorShow();
    }
    ~TrackEditorTabTest() override
    {
        ResetModelGlobals();
        FormatSettings::resetToSystem();
    }

    TrackEditorTab &tab() const { return m_setup->trackEditor(); }
    GridModel &lines() const { return *tab().timelines; }
    GridModel &sections() const { return *tab().sections; }

    // Members are destroyed in reverse order. The setup window goes first, while the main window
    // it was built on, the scripted dialogs and the settings folder still exist.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmSetup> m_setup;
};

TEST_F(TrackEditorTabTest, ATypedDistanceInInchesTakesEffectOnEnter)
{
    tab().rdoUnits[int(DistanceUnit::Inches)]->setChecked(true);
    // Fills the grid in inches before the cell is typed; showing the page afterwards would refill
    // it from the model.
    tab().tabTrackEditorShow();
    lines().setCell(TimelineDistance, 3, QStringLiteral("63360"));
    // The key handler works on TimelineRow. Row 0 is the heading, so row 3 is T2.
    tab().TimelineRow = 3;
    tab().timelineKey(Qt::Key_Return);
    // 63360 inches are one mile, stored as 1609.344 metres. The cell then shows the same whole
    // number of inches again.
    EXPECT_NEAR(lineNamed(Track, "T2").LapDistance, 1609.344, 1e-9);
    EXPECT_EQ(lines().cell(TimelineDistance, 3), QStringLiteral("63360"));
}

TEST_F(TrackEditorTabTest, AddedTimelinesAreTrackOrPitLinesByTheirTrackTimeline)
{
    // A new line that names itself as its track timeline is a track line; one that names another,
    // here T3, is a pit line, even though T3 is not in the track. A distance that is no number
    // ends the dialog without a line.
    const struct
    {
        const char *distance, *trackLine;
        bool added, pit;
    } cases[] = {{"abc", "T7", false, false}, {"1200", "T7", true, false}, {"1200", "T3", true, true}};
    for (const auto &c : cases) {
        // Removes the T7 of the case before, which would otherwise be found again.
        Track.TimeLines = {line(QStringLiteral("SF"), 0)};
        // The line must be found as T7, without the spaces typed around it.
        m_dialogs.queueInput(QStringLiteral(" T7 "));
        m_dialogs.queueInput(QLatin1String(c.distance));
        // After "abc" no third question comes, and an unused answer would be handed to the next
        // case's first question.
        if (c.added)
            m_dialogs.queueInput(QLatin1String(c.trackLine));
        tab().addTimeLine();
        const int index = FindTimeLine(Track, QStringLiteral("T7"));
        ASSERT_EQ(index >= 0, c.added) << c.distance;
        if (!c.added)
            continue;
        EXPECT_EQ(Track.TimeLines[index].LapDistance, 1200);
        EXPECT_EQ(bool(Track.TimeLines[index].Pit), c.pit) << c.trackLine;
    }
}

TEST_F(TrackEditorTabTest, SaveTakesTheKindsTheTowListAndAMetricLength)
{
    // With Metric set the length field is in kilometres, while the model keeps miles: 2.5 /
    // 1.609344 is about 1.5534.
    LiveSessionInfo.Metric = true;
    tab().tabTrackEditorShow();
    // The physical tick has to go, because S wins over L when the type is rebuilt and "SC" would
    // come out instead of "LC".
    sections().setCell(SectionPhysical, 1, QString());
    sections().setCell(SectionLogical, 1, QStringLiteral("Y"));
    sections().setCell(SectionCustom, 1, QStringLiteral("Y"));
    tab().edtTowTimeLines->setText(QStringLiteral("SF,T1"));
    tab().edtTrackLength->setText(QStringLiteral("2.5"));
    // Typing into the cells and fields is not enough; this call takes them all into the model.
    tab().SaveTrackConfiguration();
    EXPECT_EQ(sectionNamed(Track, "X1").Type, QStringLiteral("LC"));
    EXPECT_EQ(TowTimeLines, QStringLiteral(",SF,T1,"));
    EXPECT_NEAR(Track.TrackLength, 2.5 / 1.609344, 1e-12);
    EXPECT_EQ(LiveSessionInfo.TrackLength, Track.TrackLength);
}

TEST_F(TrackEditorTabTest, AddSectionAsksAboutMissingTimelines)
{
    // XX is no timeline of the track, so a fourth dialog follows the name, start and end. Cancel
    // adds nothing, which leaves the name C1 free for the second case. Ignore adds the section
    // with length 0, as there is no end to measure to.
    const struct
    {
        Dialogs::Button answer;
        bool added;
    } cases[] = {{Dialogs::Button::Cancel, false}, {Dialogs::Button::Ignore, true}};
    for (const auto &c : cases) {
        m_dialogs.queueInput(QStringLiteral("C1"));
        m_dialogs.queueInput(QStringLiteral("T2"));
        m_dialogs.queueInput(QStringLiteral("XX"));
        m_dialogs.queueButton(c.answer);
        tab().AddSection();
        const int index = FindSection(Track, QStringLiteral("C1"));
        EXPECT_EQ(index >= 0, c.added);
        if (index >= 0) {
            EXPECT_EQ(Track.SectionList[index].Length, 0);
        }
    }
    // The rebuild after the save measures custom sections itself: one within the lap keeps its length.
    m_dialogs.queueInput(QStringLiteral("C2"));
    m_dialogs.queueInput(QStringLiteral("T1"));
    m_dialogs.queueInput(QStringLiteral("T2"));
    tab().AddSection();
    // From T1 at 800 m to T2 at 2100 m are 1300 m, about 0.8078 miles. Both timelines exist, so no
    // button is queued.
    EXPECT_NEAR(sectionNamed(Track, "C2").Length, 1300 / MetresPerMile, 1e-9);
    EXPECT_EQ(sectionNamed(Track, "C2").Type, QStringLiteral("C"));
}

TEST_F(TrackEditorTabTest, TimelineStatusAndTheCustomTrackMessage)
{
    // Answering No must leave every timeline inactive.
    m_dialogs.queueButton(Dialogs::Button::No);
    tab().mnuResetTimelineStatusClick();
    for (const TTimeLine &timeline : Track.TimeLines)
        EXPECT_FALSE(timeline.Active);

    CustomTrackInfo = QByteArrayLiteral("$T...");
    // With the box unticked, setCustomT drops the held message instead of keeping it for later.
    tab().ckCustomT->setChecked(false);
    tab().setCustomT();
    EXPECT_TRUE(CustomTrackInfo.isEmpty());
}

TEST_F(TrackEditorTabTest, DeleteSectionTakesTheSectionOfTheSelectedRowByName)
{
    // STOPTIME comes first and has no row: the row's own section goes, not the one at its position.
    Track.SectionList = {section(QStringLiteral("STOPTIME"), {}, {}, 0),
                         section(QStringLiteral("S1"), QStringLiteral("SF"), QStringLiteral("T1"), 0.5, "S"),
                         section(QStringLiteral("S2"), QStringLiteral("T1"), QStringLiteral("T2"), 0.8, "S")};
    tab().tabTrackEditorShow();
    ASSERT_EQ(sections().cell(SectionName, 2), QStringLiteral("S2"));
    // Row 2 less the heading would be position 1 in the list, which is S1. The last two checks
    // therefore fail if the row number is used as an index.
    tab().ActiveRow = 2;
    m_dialogs.queueButton(Dialogs::Button::Ok);
    tab().deleteSection();
    EXPECT_EQ(FindSection(Track, QStringLiteral("S2")), -1);
    EXPECT_GE(FindSection(Track, QStringLiteral("S1")), 0);
}

} // namespace
