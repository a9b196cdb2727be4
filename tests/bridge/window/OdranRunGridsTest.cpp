/*
 * Drives the bridge window's run grids and checks both what they show and what they send to the
 * helpers. The usual path is RefreshDataSets for the events, SelectEvent for the runs of one
 * event, then a click on a run for its results, so those calls have to come in that order. The
 * rows come from the display database that the fixture fills. Sent lines are read back with
 * received(), which uses up what it returns, so each look covers only what came after the one
 * before. The countdown is tested alone, with its ticks made by hand.
 */
#include "bridge/window/OdranRunGrids.h"

#include "BridgeWindowFixture.h"
#include "bridge/LoadAllCountdown.h"
#include "bridge/window/TLoadAllPrompt.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "ui/widgets/DataGridView.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSqlRecord>

namespace {

// Adds one event, one track, two runs and four results to the window fixture. The rows are put in
// out of order on purpose, so a grid that merely kept the order of insertion would fail.
class RunGrids : public BridgeWindow
{
protected:
    void SetUp() override
    {
        BridgeWindow::SetUp();
        ResetSessionInfo();
        LiveSessionInfo.TicksPerMs = 10;
        DbConnection &display = window->database().displayOdranDB();
        // TrackId 0 matches no track, as the only one has Id 4. The track name expected later
        // therefore cannot come from a match by id.
        display.table(u"Event").insert({{"Id", 9}, {"Name", "Sim 500"}, {"TrackId", 0}, {"SeriesId", 1}});
        display.table(u"Track").insert(
            {{"Id", 4}, {"Name", "Sim Oval"}, {"ShortName", "SIM"}, {"TrackLength", 2.5}});
        // Inserted before run 811 although it starts later, so the list by start time has to turn
        // the two round.
        display.table(u"Run").insert({{"Id", 812},
                                      {"Name", "Race"},
                                      {"Preamble", "R"},
                                      {"RunType", 2},
                                      {"EventId", 9},
                                      {"Active", true},
                                      {"StartTime", 2},
                                      {"FinishAtLap", 200}});
        display.table(u"Run").insert({{"Id", 811},
                                      {"Name", "Practice"},
                                      {"Preamble", "P1"},
                                      {"RunType", 7},
                                      {"EventId", 9},
                                      {"Active", false},
                                      {"StartTime", 1},
                                      {"ElapsedStartTime", 0}});
        // For run 811, car 5 with rank 2 goes in before car 7 with rank 1, so the result by rank
        // is 7, 5.
        for (auto [run, car, rank] : {std::tuple{811, "5", 2}, {811, "7", 1}, {812, "9", 1}, {812, "3", 2}})
            display.table(u"Results").insert({{"RunId", run}, {"CarNo", car}, {"Rank", rank}});
    }
    OdranRunGrids &grids() { return window->runGrids(); }
    // Finds a run's row by its id, since the row number depends on the sorting. It gives -1 for a
    // run that is not listed, which a test below uses to show that a run is absent.
    int runRow(qint64 id)
    {
        for (int row = 0; row < grids().runs().rowCount(); ++row)
            if (grids().runs().record(row).value(QStringLiteral("Id")).toLongLong() == id)
                return row;
        return -1;
    }
    // Keeps the order of the rows, so a comparison checks the ranking as well as the cars.
    QStringList resultCars()
    {
        QStringList cars;
        for (int row = 0; row < grids().results().rowCount(); ++row)
            cars.append(grids().results().record(row).value(QStringLiteral("CarNo")).toString());
        return cars;
    }
};

TEST_F(RunGrids, TheEventsRunsAreListedWithTheActiveRunLimeAndTheirResultsByRank)
{
    grids().RefreshDataSets();
    grids().SelectEvent(0);
    ASSERT_EQ(grids().runs().rowCount(), 2);
    EXPECT_EQ(grids().runs().record(0).value(QStringLiteral("Name")).toString(), u"Practice") << "by start";
    const int nameColumn = grids().runs().record().indexOf(QStringLiteral("Name"));
    // Run 812 was stored with Active true and 811 with false.
    EXPECT_EQ(window->dbgRuns->cellStyle(runRow(812), nameColumn).brush, clLime);
    EXPECT_NE(window->dbgRuns->cellStyle(runRow(811), nameColumn).brush, clLime);

    grids().dbgRunsCellClick(runRow(811));
    EXPECT_EQ(resultCars(), QStringList({"7", "5"}));
    // "Use Query": the active run's results, whichever row is clicked.
    window->client().state().activeRunId = 812;
    window->ckUseQuery->setChecked(true);
    // The click is on run 811, yet cars 9 and 3 belong to run 812, the active one.
    grids().dbgRunsCellClick(runRow(811));
    EXPECT_EQ(resultCars(), QStringList({"9", "3"}));
}

// The runs grid shows its columns whole: each at least as wide as its title and its widest cell.
TEST_F(RunGrids, TheRunsColumnsShowTheirTitlesWhole_Issue141)
{
    grids().RefreshDataSets();
    grids().SelectEvent(0);
    DataGridView &grid = *window->dbgRuns;
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    int shown = 0;
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        ++shown;
        const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(grid.columnWidth(column), metrics.horizontalAdvance(title)) << title.toStdString();
    }
    // Also makes sure that the loop measured something: with all columns hidden it would pass
    // without a check.
    EXPECT_EQ(shown, 3) << "Name, Preamble and Active";
}

TEST_F(RunGrids, ChoosingARunFillsTheSessionAndAsksTheHelpersForItsData)
{
    connectHelpers();
    grids().RefreshDataSets();
    // Run 811 is made the active one beforehand, so choosing it below counts as the same run
    // again. The 5 is only a mark that shows whether the value was cleared.
    window->client().state().activeRunId = 811;
    window->client().state().StartGetRefresh = 5;
    // Called for its effect: it waits until a heartbeat has arrived. An older $REFRESH PITSTOP
    // then no longer ends the list, and the wait below cannot be met too early.
    received(timing);
    QElapsedTimer burst;
    // Started before the run is chosen, so the measured time can only be longer than the burst,
    // never shorter.
    burst.start();
    grids().SetActiveRunID(runRow(811));
    EXPECT_EQ(window->client().state().StartGetRefresh.load(), 5) << "the same run again clears nothing";
    EXPECT_TRUE(window->client().state().overrideRun.load());
    EXPECT_FALSE(window->ckLiveRun->isChecked());
    // Run 811 was stored with RunType 7, which gives T; run 812 with RunType 2 gives R further
    // down.
    EXPECT_EQ(LiveSessionInfo.RunType, u"T");
    EXPECT_DOUBLE_EQ(LiveSessionInfo.StartDateTime, 25569.0);
    EXPECT_EQ(LiveSessionInfo.StartTime, 0);
    EXPECT_EQ(LiveSessionInfo.EventName, u"Sim 500");
    EXPECT_EQ(LiveSessionInfo.TrackName, u"Sim Oval") << "the only track serves the run";
    EXPECT_EQ(LiveSessionInfo.Venue, u"SIM") << "the track's short name (issue 161)";
    EXPECT_EQ(LiveSessionInfo.RunId, 811);

    // FLAG occurs twice, so the lines are compared by position and not just looked up.
    const QStringList refreshes = {
        "$REFRESH TRACKINFO",  "$REFRESH FLAG",    "$REFRESH TEAM", "$REFRESH ENTRANT", "$REFRESH DRIVER",
        "$REFRESH COMPETITOR", "$REFRESH RESULTS", "$REFRESH FLAG", "$REFRESH LAP",     "$REFRESH PITSTOP"};
    ASSERT_TRUE(
        waitUntil([&] { return timing.receivedLines().endsWith(QStringLiteral("$REFRESH PITSTOP")); }, 30000));
    // Paced 100 ms apart on a timer: the last comes no sooner than nine steps (less a coarse timer's slack)
    // after the run was chosen. The gaps the helper sees shrink when a loaded machine reads two lines at once.
    EXPECT_GE(burst.elapsed(), 9 * 90) << "paced on a timer";
    const QList<FakeBridgeHelper::Received> got = timing.received();
    // Counts back from the end: the last ten lines are the burst, and the one before them must be
    // the run id, which the helper gets ahead of the requests.
    const qsizetype first = got.size() - refreshes.size();
    EXPECT_EQ(got[first - 1].line, u"$ODRANSERVER RUNID 811");
    for (qsizetype i = 0; i < refreshes.size(); ++i)
        EXPECT_EQ(got[first + i].line, refreshes[i]);

    grids().SetActiveRunID(runRow(812));
    EXPECT_EQ(window->client().state().StartGetRefresh.load(), 0) << "another run: the burst clocks cleared";
    EXPECT_EQ(window->client().state().activeRunId.load(), 812);
    EXPECT_EQ(LiveSessionInfo.RunType, u"R");
}

TEST_F(RunGrids, TheRefreshCommandsGoWhereTheyShould)
{
    connectHelpers();
    // "Select" is no object: asked to add it, No sends nothing.
    dialogs.queueButton(Dialogs::Button::No);
    grids().RefreshSelection();
    window->cbxRefreshObject->setEditText(QStringLiteral("lap"));
    grids().RefreshSelection();
    // The typed "lap" goes out in upper case. As this is the only line since connecting, it also
    // shows that the first call, answered with No, sent nothing.
    EXPECT_EQ(received(timing), QStringList({"$REFRESH LAP"}));
    EXPECT_EQ(received(telemetry), QStringList({"$REFRESH LAP"}));

    // A data set chosen from the helper's list goes back without its line breaks.
    window->lstDataSets->addItem(QStringLiteral("LIVE\r\n$QUIT"));
    window->lstDataSets->setCurrentRow(window->lstDataSets->count() - 1);
    grids().RefreshDataSets(true);
    // Without CR and LF the name stays within one line. Left in, they would make $QUIT a line of
    // its own for the helper.
    EXPECT_EQ(received(timing).first(), u"$ODRANSERVER DATASET LIVE$QUIT");
    EXPECT_EQ(received(telemetry).first(), u"$ODRANSERVER DATASET LIVE$QUIT");

    // No run followed: the full refresh still goes out, the ids stay, the counters restart but the
    // section times'.
    BridgeState &state = window->client().state();
    state.activeRunId = 0;
    // The track id and the counters start at values other than 0, so that kept and cleared can be
    // told apart.
    state.activeTrackId = 6;
    state.Laps.count = 4;
    state.SectionTimes.count = 4;
    grids().btnRefreshAllClick();
    EXPECT_EQ(received(timing), QStringList({"$REFRESH"}));
    EXPECT_TRUE(received(telemetry).isEmpty()) << "the timing bridge only";
    EXPECT_EQ(state.activeTrackId.load(), 6);
    EXPECT_EQ(state.Laps.count.load(), 0);
    EXPECT_EQ(state.SectionTimes.count.load(), 4);

    // The load-all prompt: the minimal refresh at once, then a countdown; Yes runs the full refresh.
    grids().PromptLoadAllData();
    // This look also uses up the nine lines, so the one after yes() sees the full refresh alone.
    EXPECT_EQ(received(timing).size(), 9);
    QList<TLoadAllPrompt *> prompts = window->findChildren<TLoadAllPrompt *>();
    ASSERT_EQ(prompts.size(), 1);
    prompts[0]->yes();
    EXPECT_EQ(received(timing), QStringList({"$REFRESH"}));
}

TEST(LoadAllCountdown, ClosesAfterFiveSecondsLeftAlone)
{
    // No event loop runs in this test, so the timer never fires by itself and the five seconds
    // pass without waiting. The countdown keeps to this timer, which is declared first and so
    // outlives it.
    QTimer timer;
    LoadAllCountdown countdown(timer);
    QStringList texts;
    int expired = 0;
    QObject::connect(&countdown, &LoadAllCountdown::textChanged,
                     [&](const QString &text) { texts.append(text); });
    QObject::connect(&countdown, &LoadAllCountdown::expired, [&] { ++expired; });
    EXPECT_EQ(countdown.text(), u"(Closing automatically in 5s)");
    EXPECT_TRUE(timer.isActive());
    // One tick more than the five seconds. The text starts at 5s before anything is connected, so
    // the ticks report 4s, 3s, 2s and 1s, four texts in all. The extra tick must bring neither
    // another text nor a second expired.
    for (int i = 0; i < 6; ++i)
        countdown.tick();
    EXPECT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.last(), u"(Closing automatically in 1s)");
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(timer.isActive());
}

} // namespace

TEST_F(RunGrids, Issue140_AutoRefreshReadsTheShownResultsAgainAtEachStatusTickOfTheShownWindow)
{
    window->client().OdranConnectionsPending = false;
    window->show();
    grids().RefreshDataSets();
    grids().SelectEvent(0);
    grids().dbgRunsCellClick(runRow(812));
    ASSERT_EQ(resultCars(), QStringList({"9", "3"}));
    // Row 1 is car 3. The new car 4 has rank 3 and comes after it, so the same row must still be
    // the chosen one after the refresh.
    window->dbgResults->setCurrentIndex(window->dbgResults->model()->index(1, 0));
    DbTable results = window->database().displayOdranDB().table(u"Results");
    results.insert({{"RunId", 812}, {"CarNo", "4"}, {"Rank", 3}});

    // Calls the timer's handler directly, so each tick comes exactly where the test wants it.
    window->tmrStatusTimer();
    EXPECT_EQ(resultCars(), QStringList({"9", "3"})) << "without Auto Refresh the grid waits for a click";
    window->ckAutoRefresh->setChecked(true);
    window->tmrStatusTimer();
    EXPECT_EQ(resultCars(), QStringList({"9", "3", "4"}));
    EXPECT_EQ(window->dbgResults->currentIndex().row(), 1) << "the chosen row stays chosen";

    // Auto Refresh stays on, so hiding the window is the only reason left for the grid not to
    // change.
    window->hide();
    results.insert({{"RunId", 812}, {"CarNo", "8"}, {"Rank", 4}});
    window->tmrStatusTimer();
    EXPECT_EQ(resultCars(), QStringList({"9", "3", "4"})) << "a hidden window reads nothing";
}

// A double click on the events grid shows the window again: the events and runs read afresh, the events grid
// sized to its rows, and the runs of the clicked event listed.
TEST_F(RunGrids, Issue161_ADoubleClickOnTheEventsShowsTheWindowAgain)
{
    grids().RefreshDataSets();
    // The grid has read its single event before the second is stored, so the two rows expected
    // later prove a fresh read.
    ASSERT_EQ(grids().events().rowCount(), 1);
    DbConnection &display = window->database().displayOdranDB();
    display.table(u"Event").insert({{"Id", 10}, {"Name", "Sim 250"}, {"TrackId", 0}, {"SeriesId", 1}});
    display.table(u"Run").insert({{"Id", 901},
                                  {"Name", "Heat"},
                                  {"Preamble", "H1"},
                                  {"RunType", 2},
                                  {"EventId", 10},
                                  {"Active", false},
                                  {"StartTime", 3}});
    // A double click comes after the click of its first press.
    const QModelIndex first = window->dbgEvents->model()->index(0, 0);
    Q_EMIT window->dbgEvents->clicked(first);
    // Both signals carry row 0, which is event 9. Run 901 belongs to event 10 and must stay out of
    // the list.
    Q_EMIT window->dbgEvents->doubleClicked(first);
    EXPECT_EQ(grids().events().rowCount(), 2);
    EXPECT_EQ(runRow(901), -1) << "only the runs of the event clicked";
    EXPECT_GE(runRow(811), 0);
    EXPECT_GE(runRow(812), 0);
    const int lineHeight = window->dbgEvents->fontMetrics().boundingRect(QStringLiteral("Hg")).height();
    // Two event rows and room for five more lines: a line height of 15 would give 105. The height
    // is measured from "Hg" so that it spans a capital and a descender.
    EXPECT_EQ(window->dbgEvents->maximumHeight(), (2 + 5) * lineHeight);
}
