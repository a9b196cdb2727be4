/*
 * Checks how the main window's menu items, track changes, session resets and restores shape the
 * live sections grid and the best splits grid beside it. The tests work on the global track, cars
 * and results order, which the fixture fills with three sections, and trigger the real menu items
 * with scripted dialog answers. One test swaps the page's layout hooks for a recorder to see which
 * steps are asked for; the others read titles, widths, heights and cells from the grid models.
 * Grids are often cut to a few columns first, so a right result can only come from a rebuild.
 */
#include "MainWindowDataFolder.h"
#include "common/DataFolder.h"
#include "input/SnapshotCommands.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/OrderTestModel.h"
#include "session/TrackLookups.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshotFile.h"
#include "storage/TrackSessionStore.h"
#include "support/SessionSettingsIn.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <utility>

namespace {

// Records the layout steps the main window asks of the live sections page.
struct RecordingLayout : LiveSectionsHooks
{
    // The hooks only note the call and leave the grids alone; a step reads like "size telemetry",
    // in the order the calls came.
    void SetupLiveSectionsColumns(LiveLayoutSender sender) override { steps << u"setup " + name(sender); }
    void SizeLiveSectionsColumns(LiveLayoutSender sender) override { steps << u"size " + name(sender); }
    void SetupFastestSplitsColumns() override { steps << QStringLiteral("splits columns"); }
    void pnlSplitsResize() override { steps << QStringLiteral("splits rows"); }
    static QString name(LiveLayoutSender sender)
    {
        // There is no default label, so a compiler can warn when a sender is added to the enum
        // without a word here.
        switch (sender) {
        case LiveLayoutSender::Program:
            return QStringLiteral("program");
        case LiveLayoutSender::ResetColumns:
            return QStringLiteral("reset");
        case LiveLayoutSender::TelemetryFields:
            return QStringLiteral("telemetry");
        case LiveLayoutSender::BasicFieldsOnly:
            return QStringLiteral("basic");
        case LiveLayoutSender::Other:
            break;
        }
        return QStringLiteral("other");
    }
    QStringList steps;
};

} // namespace

// The main window's Live Sections page follows the live sections popup's commands.
class TfrmMainLiveSectionsTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        // The base prepares the model first, then three sections are appended to its track. Each
        // gives the grid a pair of columns, such as S1 and DS1.
        OrderTestModel::SetUp();
        for (const char *name : {"S1", "S2", "S3"}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QStringLiteral("S");
            Track.SectionList.append(section);
        }
    }
    void TearDown() override
    {
        // Both paths are globals that a test may point at a temporary folder; clearing them keeps
        // the next test from using a folder that no longer exists.
        DataFolder.clear();
        SettingsFileBase.clear();
        OrderTestModel::TearDown();
    }

    // Must stand before the scope, which refers to it and is destroyed first.
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
};

// Resets the columns through the menu, then switches one column to speed the way the popup menu
// does it.
TEST_F(TfrmMainLiveSectionsTest, PopupCommandsRebuildTheColumns)
{
    TfrmMain window;
    LiveSectionsPage &page = *window.liveSectionsPage();
    GridModel &live = page.liveModel();
    EXPECT_EQ(&window.liveSectionsModel(), &live);
    // Five columns cannot hold all the titles up to DS3, so finding that title afterwards proves
    // the rebuild.
    live.setColumnCount(5);
    window.menuItem(QStringLiteral("mnuResetLiveSectionColumns"))->trigger();
    EXPECT_GE(live.findTitle(QStringLiteral("DS3")), 0);
    EXPECT_EQ(page.fastestModel().columnCount(), live.columnCount()) << "the best splits columns follow";

    const int time = live.findTitle(QStringLiteral("Time"));
    // The popup command works on PopupGrid and SelectedColumn; the test sets them itself in place
    // of a click on the grid.
    window.PopupGrid = page.sgdLiveSections;
    window.SelectedColumn = time;
    window.menuItem(QStringLiteral("mnuShowColumnAsSpeed"))->trigger();
    EXPECT_EQ(live.title(time), QStringLiteral("LapSpeed"));
    // Without a popup grid the command has no target, even though SelectedColumn still names the
    // same column.
    window.PopupGrid = nullptr;
    window.menuItem(QStringLiteral("mnuShowColumnAsSpeed"))->trigger();
    EXPECT_EQ(live.title(time), QStringLiteral("LapSpeed")) << "only a column of this grid switches";
}

// Triggers one menu item after another and compares the complete list of layout steps, so a step
// that runs twice fails as much as one that is left out.
TEST_F(TfrmMainLiveSectionsTest, OptionItemsReachThePageThroughItsLayoutHooksOnce)
{
    TfrmMain window;
    auto recorder = std::make_unique<RecordingLayout>();
    // The reference is taken before the pointer moves into the window, which owns the recorder
    // from then on; it stays valid as long as the window keeps that hook.
    RecordingLayout &layout = *recorder;
    window.neighbours().liveSections = std::move(recorder);
    struct Case
    {
        const char *item;
        QStringList steps;
    };
    // Only the telemetry and basic fields items pass their own sender to the sizing step; the
    // setup step gets "other" throughout. The last four items touch the best splits grid alone.
    const Case cases[] = {
        {"mnuTelemetry", {"setup other", "size telemetry"}},
        {"mnuBasicFieldsOnly", {"setup other", "size basic"}},
        {"mnuOnlyDeltas", {"setup other", "size other"}},
        {"mnuAllAsSpeed", {"setup other"}},
        {"mnuShowAllLiveSections", {"setup other"}},
        {"mnuHideTeamCar", {"splits rows"}},
        {"mnuHideFastestSplits", {"splits rows"}},
        {"mnuvsP1Optimal", {"splits columns"}},
        {"mnuShowLoss", {"splits columns"}},
    };
    // All cases share one window, so check marks carry over from case to case and only the
    // recorded steps are cleared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        layout.steps.clear();
        window.menuItem(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(layout.steps, c.steps);
    }
}

// Uses the real page hooks, so the widths show the effect of the senders. A hidden column keeps
// its title and gets width 0, which is why findTitle still finds it.
TEST_F(TfrmMainLiveSectionsTest, TheSectionGroupItemsSizeTheRealGrid)
{
    TfrmMain window;
    GridModel &live = window.liveSectionsModel();
    window.menuItem(QStringLiteral("mnuResetLiveSectionColumns"))->trigger();
    const int time = live.findTitle(QStringLiteral("Time"));
    // The item starts out checked, so the reset above has already hidden the Time column; the
    // trigger then brings it back.
    ASSERT_TRUE(window.isChecked(QStringLiteral("mnuBasicFieldsOnly")));
    EXPECT_EQ(live.columnWidth(time), 0);
    window.menuItem(QStringLiteral("mnuBasicFieldsOnly"))->trigger();
    EXPECT_GT(live.columnWidth(time), 0) << "its own sender gives the time columns their width";

    EXPECT_GT(live.columnWidth(live.findTitle(QStringLiteral("S2"))), 0);
    // The plain section column closes while its delta column stays open, and the item that hides
    // deltas must not be checked at the same time.
    window.menuItem(QStringLiteral("mnuOnlyDeltas"))->trigger();
    EXPECT_EQ(live.columnWidth(live.findTitle(QStringLiteral("S2"))), 0);
    EXPECT_GT(live.columnWidth(live.findTitle(QStringLiteral("DS2"))), 0);
    EXPECT_FALSE(window.isChecked(QStringLiteral("mnuHideDeltas")));
}

// Covers both outcomes of the question for a car to compare with: a typed number wins over the
// team car, and a cancelled question falls back to it.
TEST_F(TfrmMainLiveSectionsTest, ACarReferenceAsksForTheCarTheTeamCarFirst)
{
    TfrmMain window;
    TeamCar.Number = QStringLiteral("12");
    QAction *item = window.menuItem(QStringLiteral("mnuVsCarBestSplits"));
    // QAction ignores trigger() while it is explicitly disabled, so both items are enabled by
    // hand.
    for (const char *name : {"mnuVsCarBestSplits", "mnuvsCarBestLap"})
        window.menuItem(QString::fromLatin1(name))->setEnabled(true);
    // The spaces are trimmed, and car 7 is stored although the team car is 12.
    m_scripted.queueInput(QStringLiteral(" 7 "));
    item->trigger();
    EXPECT_EQ(window.liveSectionsPage()->CompareCarNumber, QStringLiteral("7"));
    EXPECT_TRUE(item->isChecked());
    ASSERT_EQ(m_scripted.questions().size(), 1);
    EXPECT_EQ(m_scripted.questions().first().title, QStringLiteral("Compare vs Specific Car"));

    // Cancelled: the car stays; with none yet, the team car is taken.
    window.liveSectionsPage()->CompareCarNumber.clear();
    // An empty optional stands for Cancel. The number was cleared just before, so "12" can only
    // have come from the team car.
    m_scripted.queueInput(std::nullopt);
    window.menuItem(QStringLiteral("mnuvsCarBestLap"))->trigger();
    EXPECT_EQ(window.liveSectionsPage()->CompareCarNumber, QStringLiteral("12"));
}

// Each way of setting the team car lays the best splits grid out again: its team rows and live row show at
// once, and clearing the cars hides them again (issue 131).
TEST_F(TfrmMainLiveSectionsTest, ChangingTheTeamCarShowsOrHidesItsBestSplitsRowsAtOnce131)
{
    TfrmMain window;
    const GridModel &splits = window.liveSectionsPage()->fastestModel();
    // Reads the heights of the five rows that depend on the team car; a height of 0 means hidden.
    const auto teamRowHeights = [&splits] {
        QList<int> heights;
        for (int row : {2, 3, 5, 6, 7})
            heights << splits.rowHeight(row);
        return heights;
    };
    const QList<int> hidden(5, 0);
    // Baseline: with no team car given, laying the grid out leaves all five rows closed.
    window.setTeamCar();
    ASSERT_EQ(teamRowHeights(), hidden);

    struct Case
    {
        const char *item;
        const char *answer;
        bool shown;
    };
    // The order matters: a case that hides the rows follows one that shows them, so each step has
    // to change the grid. For Find Car, "x" clears the car, as the empty answer does for the team
    // car.
    const Case cases[] = {
        {"mnuSetTeamCar", "12", true},
        {"mnuSetTeamCar", "", false},
        {"mnuFindCar", "7", true},
        {"mnuFindCar", "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.answer);
        // The question is asked while trigger() runs, so the answer has to be waiting already.
        m_scripted.queueInput(QString::fromLatin1(c.answer));
        window.menuItem(QString::fromLatin1(c.item))->trigger();
        if (c.shown) {
            for (int height : teamRowHeights())
                EXPECT_GT(height, 0);
        } else {
            EXPECT_EQ(teamRowHeights(), hidden);
        }
    }
}

// Follows fitLiveSectionsToTrack through its branches: rebuild from the track, leave a fitting
// grid alone, or read the layout from the settings file.
TEST_F(TfrmMainLiveSectionsTest, ANewTrackRebuildsTheHeaderOrReadsTheLayoutByResetOnNewSession)
{
    QTemporaryDir dir;
    // The closing slash is needed because file names are simply appended to DataFolder.
    DataFolder = dir.path() + u'/';
    SettingsFileBase = DataFolder + QStringLiteral("main");
    TfrmMain window;
    GridModel &live = window.liveSectionsModel();

    // Reset on NewSession: the fixed titles, each section's pair and "Rolling".
    ASSERT_TRUE(window.isChecked(QStringLiteral("mnuResetonNewSession")));
    live.setColumnCount(4);
    window.fitLiveSectionsToTrack();
    // 19 fixed titles, "Rolling", and two columns for each of three sections make 26.
    EXPECT_EQ(live.columnCount(), 19 + 1 + 2 * 3);
    EXPECT_GE(live.findTitle(QStringLiteral("DS3")), 0);
    // The header just built fits the track: the next session on it leaves the grid alone (it was rebuilt
    // at every new session, issue 131).
    live.setTitle(0, QStringLiteral("kept"));
    window.fitLiveSectionsToTrack();
    EXPECT_EQ(live.title(0), QStringLiteral("kept")) << "a grid that fits the track is left alone";
    // The same sections in another order are the same track: a restore lists them as the track message gave
    // them, live the cars' crossings moved them along the lap (issue 183).
    std::swap(Track.SectionList[0], Track.SectionList[2]);
    window.fitLiveSectionsToTrack();
    EXPECT_EQ(live.title(0), QStringLiteral("kept")) << "the same track in another order is left alone";
    // Puts the sections back in their first order, so the next step changes nothing but their
    // number.
    std::swap(Track.SectionList[0], Track.SectionList[2]);
    // A track of fewer sections, whose columns the grid holds, is another track (issue 183).
    const TTrackData three = Track;
    Track.SectionList.setLength(2);
    window.fitLiveSectionsToTrack();
    // The marker "kept" has given way to the standard title, which shows that the header was built
    // anew and not just shortened.
    EXPECT_EQ(live.title(0), QStringLiteral("P"));
    EXPECT_LT(live.findTitle(QStringLiteral("DS3")), 0);
    // Brings the three sections back and fits the grid again, so the settings file part starts
    // from the full track.
    Track = three;
    window.fitLiveSectionsToTrack();

    // Without it: the main settings file's layout, which is created when missing.
    window.menuItem(QStringLiteral("mnuResetonNewSession"))->setChecked(false);
    // Cut to 4 columns again, or the grid would count as fitting and the file would not be needed.
    live.setColumnCount(4);
    window.fitLiveSectionsToTrack();
    EXPECT_EQ(live.columnCount(), 19 + 1 + 2 * 3);
    EXPECT_TRUE(QFile::exists(SettingsFileBase + QStringLiteral(".ini")));

    QFile file(SettingsFileBase + QStringLiteral(".ini"));
    // WriteOnly empties the file that was just created, so the layout read next holds these two
    // columns alone.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[LiveSections]\nColumnTitle_0=Name\nColumnWidth_0=77\nColumnTitle_1=Time\nColumnWidth_1=60\n");
    file.close();
    // The file says Time and is read only by the fit below, so LapSpeed must come from a
    // conversion made after reading.
    window.menuItem(QStringLiteral("mnuAllAsSpeed"))->setChecked(true);
    live.setColumnCount(4);
    window.fitLiveSectionsToTrack();
    EXPECT_EQ(live.title(0), QStringLiteral("Name"));
    EXPECT_EQ(live.columnWidth(0), 77);
    EXPECT_EQ(live.title(1), QStringLiteral("LapSpeed")) << "the speed forms are applied to what was read";
}

// Issue 183: New Session after a race. The track loses its sections, so no refresh writes the page again:
// the session-cleared notice leaves no car row, and the best splits only their labels.
TEST_F(TfrmMainLiveSectionsTest, ASessionClearedLeavesNoCarRowAndOnlyTheBestSplitsLabels_Issue183)
{
    TfrmMain window;
    LiveSectionsPage &page = *window.liveSectionsPage();
    window.menuItem(QStringLiteral("mnuResetLiveSectionColumns"))->trigger();
    window.menuItem(QStringLiteral("mnuShowAllLiveSections"))->setChecked(true);
    // Entry 0 is kept because results places start at 1; the cars are appended behind it.
    ResultsOrder.setLength(1);
    for (const char *number : {"7", "12"}) {
        TCompetitorInfo &car = addCar(QString::fromLatin1(number));
        // The rank is the car's place after it was added, while the index stored in the results
        // order is one less, as LiveCompetitors counts from 0.
        car.Rank = int32_t(LiveCompetitors.size());
        ResultsOrder.append(TScoreboard{car.Number, int32_t(LiveCompetitors.size() - 1), 0});
    }
    TheoreticalBestLap.LapTime = 61234;
    TheoreticalBestLap.Sections.setLength(3);
    // The grid shows this time in seconds, so 20411 becomes the "20.411" looked for below.
    for (TSectionTimes &section : TheoreticalBestLap.Sections)
        section.SectionTime = 20411;
    SelectDisplayView();
    page.RefreshLiveSections();
    const GridModel &live = page.liveModel();
    const GridModel &splits = page.fastestModel();
    // Gathers the non-empty cells below the header row, so titles do not count as remaining
    // content.
    const auto texts = [](const GridModel &grid) {
        QStringList cells;
        for (int row = 1; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column)
                if (!grid.cell(column, row).isEmpty())
                    cells << grid.cell(column, row);
        return cells;
    };
    // Both grids must hold data before the clearing; otherwise the empty grids expected later
    // would prove nothing.
    ASSERT_TRUE(texts(live).contains(QStringLiteral("12")));
    const QStringList labels = texts(splits);
    ASSERT_TRUE(labels.contains(QStringLiteral("OPTIMAL LAP")));
    ASSERT_GT(labels.filter(QStringLiteral("20.411")).size(), 0);
    const QStringList titles = live.titles();

    // The model and the sections are emptied before the notice goes out, so whatever listens to it
    // sees the cleared state.
    ClearSessionModel();
    Track.SectionList = {};
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared | DisplayChange::LiveSections);
    // One more refresh shows that a track without sections brings no old row back.
    page.RefreshLiveSections();
    EXPECT_EQ(texts(live), QStringList());
    EXPECT_EQ(live.rowCount(), 5);
    EXPECT_EQ(live.titles(), titles) << "the columns stay until the next track comes";
    const QStringList kept = texts(splits);
    EXPECT_TRUE(kept.contains(QStringLiteral("OPTIMAL LAP")));
    // A digit anywhere would betray a leftover time, so filtering for one covers every time
    // format.
    EXPECT_EQ(kept.filter(QRegularExpression(QStringLiteral("\\d"))), QStringList()) << "no time stays";
}

// Issue 183: a race restored again, restored after New Session or loaded from its snapshot shows the live
// sections columns that one restore into a fresh program gives. With "Auto" the run's layout took the first
// restore's grid; the second found that grid not fitting the track and rebuilt it, "Rolling" coming in
// before the sections (or, without "Reset on NewSession", blank columns after them).
TEST_F(TfrmMainLiveSectionsTest, ARaceLoadedAgainShowsTheColumnsOfItsFirstRestore_Issue183)
{
    struct Case
    {
        bool resetOnNewSession;
        bool autoLayout;
    };
    // A copy of the fixture's track, needed because each round resets the globals and must save
    // the same three sections again.
    const TTrackData track = Track;
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "reset " << c.resetOnNewSession << ", auto " << c.autoLayout);
        // A new data folder for each round keeps the layout and settings files of one combination
        // from reaching the next.
        const MainWindowDataFolder folder;
        QString race;
        {
            Track = track;
            // The inner block closes the database before the window opens the same file; only its
            // name is carried out.
            SessionDatabase database(SessionSettingsIn(DataFolder));
            ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("race.abs"), true));
            ASSERT_NE(database.table(u"SessionInfo")
                          .insert({{"SessionCode", QStringLiteral("R1")},
                                   {"RunType", QStringLiteral("R")},
                                   {"StartDateTime", 1.0}}),
                      DbTable::Failed);
            // The same code as in the row just inserted, set before the track is saved to that
            // session.
            LiveSessionInfo.SessionCode = QStringLiteral("R1");
            ASSERT_TRUE(SaveTrackToSession(database.connection()));
            race = database.fileName();
        }
        // After this the track is gone from memory, so the sections found later must come from the
        // restored file.
        ResetModelGlobals();

        TfrmMain window;
        window.FormShow();
        window.menuItem(QStringLiteral("mnuResetonNewSession"))->setChecked(c.resetOnNewSession);
        window.menuItem(QStringLiteral("mnuAutoTemplate"))->setChecked(c.autoLayout);
        const GridModel &live = window.liveSectionsModel();
        // Joins title and width of each column into one text, so a different order, an extra blank
        // column or a changed width makes the comparison fail.
        const auto columns = [&live] {
            QStringList shown;
            for (int column = 0; column < live.columnCount(); ++column)
                shown << live.title(column) + u' ' + QString::number(live.columnWidth(column));
            return shown.join(QStringLiteral(", ")).toStdString();
        };
        const auto restore = [&] {
            // Queued for each restore, since the file question uses up one answer every time.
            m_scripted.queueFile(race);
            window.menuItem(QStringLiteral("mnuRestoreSession"))->trigger();
            return columns();
        };
        // The first restore into the fresh window is the measure for the three later loads.
        const std::string first = restore();
        ASSERT_GE(FindSection(Track, QStringLiteral("S3")), 0) << "the race's track is restored";
        // With both options off the width of S3 is not checked; the later loads must still match
        // the first.
        if (c.resetOnNewSession || c.autoLayout)
            EXPECT_GT(live.columnWidth(live.findTitle(QStringLiteral("S3"))), 0);
        EXPECT_EQ(restore(), first) << "restored again";
        window.menuItem(QStringLiteral("mnuNewSession"))->trigger();
        EXPECT_EQ(restore(), first) << "restored after New Session";
        const QString snapshot = DataFolder + QStringLiteral("race.bin");
        // Taken while the restored race is loaded; the New Session that follows clears it, so the
        // columns must be right again from the snapshot alone.
        ASSERT_TRUE(SaveSessionSnapshotFile(snapshot));
        window.menuItem(QStringLiteral("mnuNewSession"))->trigger();
        ASSERT_TRUE(window.snapshotCommands()->loadSessionFile(snapshot));
        EXPECT_EQ(columns(), first) << "its snapshot loaded";
    }
}
