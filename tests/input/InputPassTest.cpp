/*
 * Puts feed lines into the input buffer, runs the pass by hand and checks what it does to the
 * global model, the session database, the logs and the windows. Most tests replace the handlers of
 * the feed routes with small lambdas that change the model, so that the pass's reaction to one
 * change can be seen alone. The windows are a recorder whose list of calls is compared. Model, log
 * lines and calls carry over from one run to the next, so tests with several cases reset what they
 * compare. The tests on whole feeds near the end leave the decoding to the rig's own routes.
 */
#include "input/InputPass.h"

#include "InputTestSupport.h"
#include "LivePathRig.h"
#include "feed/FeedLine.h"
#include "feedsim/FeedSimulator.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Records what the pass asks of the windows; Play may try a pass of its own, as a window event could.
struct RecordingServices : PassServices
{
    void setCaption(const QString &text) override { calls << u"caption " + text; }
    bool replayLoaded() const override { return replay; }
    void togglePlay() override
    {
        calls << QStringLiteral("play");
        if (onPlay)
            onPlay();
    }
    bool layoutChecked(const QString &layout) const override { return checkedLayouts.contains(layout); }
    void loadLayout(const QString &layout) override { calls << u"layout " + layout; }
    void sessionCleared() override { calls << QStringLiteral("cleared"); }
    void fitLiveSectionsToTrack() override { calls << QStringLiteral("live sections"); }

    bool replay = false;
    QStringList checkedLayouts;
    // One entry per request in the order made, with its argument after a space, such as "layout
    // Race Oval". The two queries leave no entry.
    QStringList calls;
    std::function<void()> onPlay;
};

class InputPassTest : public testing::Test, protected LivePathRig<RecordingServices>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its database.
        ASSERT_TRUE(databaseOpened);
        // Lines logged by earlier tests would otherwise be counted by the tests that count log
        // lines.
        LogFile().clearRecentLines();
    }

    // Makes `letter` a plain route whose handler runs `effect` on the model and returns `result`.
    void on(char letter, std::function<void(const QByteArray &)> effect, FeedResult result = {})
    {
        // The route is changed in place and keeps its new handler until the next call for the
        // letter. The letter must have a route, as the pointer is used unchecked. The effect is
        // copied, but what it captures by reference has to live as long as messages of that letter
        // are decoded.
        FeedRoute &route = *gear.Routes().of(letter);
        // A fixed result and the copying of the status text are switched off, so that the
        // handler's own result and effect are what the pass sees.
        route.fixedResult.reset();
        route.copiesStatusText = false;
        // Lets an exception thrown by a handler reach the pass, which the test of a failing
        // handler needs.
        route.onError = FeedRoute::OnError::ReachCaller;
        route.handler = [effect, result](TTimeGear &, const QByteArray &message) {
            effect(message);
            return result;
        };
    }
    // A message whose handler sets the session code, flag, run type or track message to its last field.
    void routeModelFields()
    {
        auto last = [](const QByteArray &message) {
            // The last field may be empty: "$R|N|1|x|R1.I" gives "R1.I", while "$R|N|1|x|" gives
            // an empty code.
            return QString::fromLatin1(message.split('\xa6').last());
        };
        on('R', [last](const QByteArray &m) { LiveSessionInfo.SessionCode = last(m); });
        on('F', [last](const QByteArray &m) { LiveSessionInfo.TrackStatus = last(m); });
        on('B', [last](const QByteArray &m) { LiveSessionInfo.RunType = last(m); });
        on('T', [last](const QByteArray &m) { Track.LastTrackMessage = last(m); });
    }
    // Test lines are written with "|" where the feed has the byte 0xA6; feed() makes the change,
    // and CR LF completes the line.
    void append(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            buffer.append(QByteArray(feed(line) + "\r\n"));
    }
    QStringList logLinesStartingWith(const QString &prefix) const
    {
        QStringList lines = LogFile().recentLines();
        // Keeps lines that hold the text at any place, not just at the start.
        lines.removeIf([&prefix](const QString &line) { return !line.contains(prefix); });
        return lines;
    }
    int newSessionAnnouncements() const
    {
        return int(announcements.texts().filter(QStringLiteral("Clear Data - New Session found. ")).size());
    }
};

TEST_F(InputPassTest, ANewSessionCodeClearsTheSessionUnlessItComesFromNothingOrATestSession)
{
    struct Case
    {
        const char *previous;
        const char *line;
        bool newSession;
    };
    // An empty new code is a change as well: P1.I to nothing clears the session, yet XT00 to
    // nothing does not. Repeating P1.I is no change.
    const Case cases[] = {
        {"", "$R|N|1|x|R1.I", false},     {"P1.I", "$R|N|1|x|", true},      {"P1.I", "$R|N|1|x|R1.I", true},
        {"P1.I", "$R|N|1|x|P1.I", false}, {"XT01", "$R|N|1|x|R1.I", false}, {"XT00", "$R|N|1|x|", false},
    };
    routeModelFields();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        services.calls.clear();
        announcements.clear();
        LiveSessionInfo.SessionCode = QString::fromLatin1(c.previous);
        // A blank car serves as the probe: it is gone only if the session was cleared.
        LiveCompetitors.append(TCompetitorInfo{});
        append({c.line});
        ASSERT_TRUE(pass->run());
        EXPECT_EQ(services.calls.contains(QStringLiteral("cleared")), c.newSession);
        EXPECT_EQ(LiveCompetitors.isEmpty(), c.newSession);
        // Both marks have to be down again after a pass, whether it cleared or not; a running mark
        // left set would refuse the next run.
        EXPECT_FALSE(pass->isRunning());
        EXPECT_FALSE(pass->clearingData);
        // Cases without a new session leave their car behind, which would spoil the next case.
        ClearCompetitors();
    }
}

TEST_F(InputPassTest, ALiveNewSessionClosesTheFinishedOneOnlyAfterItsChequeredOrColdFlag)
{
    struct Case
    {
        const char *flagBefore;
        const char *flagWithNewCode;
        const char *logLine;
    };
    // The old flag counts too: G to COLD and Y to C close the session, but an empty flag to COLD
    // does not, nor does a new code under a flag that stays G.
    const Case cases[] = {
        {"G", "COLD", "CloseSession @ "},
        {"Y", "C", "CloseSession @ "},
        {"G", "G", "*** new session without calling CloseSession @ "},
        {"", "COLD", "*** new session without calling CloseSession @ "},
    };
    routeModelFields();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.flagBefore) + " -> " + c.flagWithNewCode);
        LogFile().clearRecentLines();
        LiveSessionInfo.SessionCode = QStringLiteral("P1.I");
        LiveSessionInfo.TrackStatus = QString::fromLatin1(c.flagBefore);
        // One message changes the code and the flag together, so the pass finds both changes after
        // a single line and has to compare them with the values from before it.
        on('R', [&c](const QByteArray &) {
            LiveSessionInfo.SessionCode = QStringLiteral("R1.I");
            LiveSessionInfo.TrackStatus = QString::fromLatin1(c.flagWithNewCode);
        });
        append({"$R|N|1|x|R1.I"});
        pass->run();
        EXPECT_EQ(logLinesStartingWith(QString::fromLatin1(c.logLine)).size(), 1)
            << LogFile().recentLines().join(u'\n').toStdString();
        EXPECT_EQ(newSessionAnnouncements(), 1 - (announcements.texts().isEmpty() ? 1 : 0));
    }
}

TEST_F(InputPassTest, AReplayAsksBeforeClearingAndNoKeepsTheOldSession)
{
    routeModelFields();
    services.replay = true;

    LiveSessionInfo.SessionCode = QStringLiteral("P1.I");
    LiveCompetitors.append(TCompetitorInfo{});
    // The handler has already put R1.I into the model when the question comes, so after No the
    // pass has to put P1.I back and discard the lines still waiting.
    dialogs.queueButton(Dialogs::Button::No);
    append({"$R|N|1|x|R1.I", "$F|N|1|x|G"});
    pass->run();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(
                                   "New Session Starting (R1.I), okay to clear previous session (P1.I)?")});
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(LiveSessionInfo.SessionCode, u"P1.I");
    EXPECT_EQ(LiveSessionInfo.TrackStatus, u"");                    // the flag line went with the buffer
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("play")}); // paused, and left paused
    EXPECT_EQ(LiveCompetitors.size(), 1);

    // Yes clears and resumes; a pass tried meanwhile is refused, and the clearing leaves the guard set.
    QList<bool> refused;
    // Called at the pause and at the resume. Each time isRunning() has to be true and run() has to
    // return false, even though the data was cleared in between.
    services.onPlay = [&] { refused << (pass->isRunning() && !pass->run()); };
    dialogs.queueButton(Dialogs::Button::Yes);
    append({"$R|N|1|x|R1.I"});
    pass->run();
    // mid(1) skips the pause left over from the first part of the test.
    EXPECT_EQ(services.calls.mid(1), (QStringList{"play", "cleared", "play"}));
    EXPECT_EQ(refused, (QList<bool>{true, true}));
    EXPECT_TRUE(LiveCompetitors.isEmpty());

    // "Ignore New Session Prompt" answers Yes without asking.
    dialogs.clear();
    // No answer is queued for this part; the empty list of texts shows that nothing was asked.
    pass->options().ignoreNewSessionPrompt = true;
    LiveSessionInfo.SessionCode = QStringLiteral("R1.I");
    LiveCompetitors.append(TCompetitorInfo{});
    append({"$R|N|1|x|R2.I"});
    pass->run();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(LiveCompetitors.isEmpty());
}

TEST_F(InputPassTest, CombinedQualifyingKeepsTheLapsAndRestartsTheStandings)
{
    routeModelFields();
    // Q1.I to Q2.I would normally be a new session. With this option the cars and their laps stay,
    // while rank, lap start and last line crossed start afresh.
    pass->options().combineQSessions = true;
    LiveSessionInfo.SessionCode = QStringLiteral("Q1.I");
    LiveSessionInfo.RunType = QStringLiteral("Q");
    TCompetitorInfo car;
    car.Number = QStringLiteral("17");
    car.Laps = 5;
    car.Rank = 3;
    car.LapStartTime = 1000;
    car.Telemetry.LastLine = QStringLiteral("SF");
    LiveCompetitors.append(car);
    // Gives the order one slot beyond slot 0, so the check for an empty order below has something
    // to see removed.
    ResultsOrder.setLength(2);
    append({"$R|N|1|x|Q2.I"});
    pass->run();
    ASSERT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].Laps, 5);
    EXPECT_EQ(LiveCompetitors[0].Rank, 0);
    // The lap start goes back to -1 and not to 0.
    EXPECT_EQ(LiveCompetitors[0].LapStartTime, -1);
    EXPECT_TRUE(LiveCompetitors[0].Telemetry.LastLine.isEmpty());
    EXPECT_TRUE(ResultsOrder.isEmpty());
    EXPECT_FALSE(services.calls.contains(QStringLiteral("cleared")));
}

TEST_F(InputPassTest, TheAutomaticLayoutFollowsTheRunTypeAndTheTrackKind)
{
    struct Case
    {
        const char *venue;
        const char *runType;
        const char *series;
        QString layout;
        int qLaps;
    };
    const Case cases[] = {
        {"O", "P", "PRO", "Practice Oval", 2},   {"I", "Q", "Brambo", "Qualifying Oval", 4},
        {"O", "R", "PRO-AM", "Race Oval", 0},    {"R", "P", "PRO", "Practice Road", 0},
        {"R", "Q", "PRO", "Qualifying Road", 0}, {"R", "Race", "PRO", "Race Road", 0},
        {"R", "X", "PRO", QString(), 0},
    };
    routeModelFields();
    pass->options().autoTemplate = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        // The reset also takes back Track.Oval. It would otherwise stick from an oval case and
        // give the road cases the wrong layout.
        ResetModelGlobals();
        services.calls.clear();
        LiveSessionInfo.Series = QString::fromLatin1(c.series);
        on('V', [&c](const QByteArray &) { Track.Venue = QString::fromLatin1(c.venue); });
        // The temporary string lives until the whole append() call ends, so its c_str() stays
        // valid while the line is copied.
        append({"$V|N|1|x|1", (std::string("$B|N|1|x|") + c.runType).c_str()});
        pass->run();
        // The whole list is compared, so a second load of the same layout within the pass would
        // fail here as well.
        EXPECT_EQ(services.calls, c.layout.isEmpty() ? QStringList() : QStringList{u"layout " + c.layout});
        EXPECT_EQ(LiveSessionInfo.QLaps, c.qLaps);
    }

    // An oval stays an oval after a road layout; a layout already checked is not loaded again.
    services.calls.clear();
    services.checkedLayouts = {QStringLiteral("Race Road")};
    // The track is still the road of the last case, and only the race layout is marked as checked,
    // so the practice layout is loaded.
    append({"$B|N|1|x|P"});
    pass->run();
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("layout Practice Road")});
    // The track turns oval and then reports a road venue; the oval mark has to survive the second
    // message.
    on('V', [](const QByteArray &) { Track.Venue = QStringLiteral("O"); });
    append({"$V|N|1|x|1"});
    pass->run();
    on('V', [](const QByteArray &) { Track.Venue = QStringLiteral("R"); });
    append({"$V|N|1|x|1"});
    pass->run();
    EXPECT_TRUE(Track.Oval);
}

// The run's message before the track's: the pass loads the oval's layout once, not the road's first (the
// layout loaded three times at start-up, issue 131).
TEST_F(InputPassTest, TheAutomaticLayoutWaitsForTheTrackOfThePass131)
{
    routeModelFields();
    pass->options().autoTemplate = true;
    on('V', [](const QByteArray &) { Track.Venue = QStringLiteral("O"); });
    append({"$B|N|1|x|R", "$V|N|1|x|1"});
    pass->run();
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("layout Race Oval")});
}

TEST_F(InputPassTest, ASessionEndIsReportedOnce)
{
    routeModelFields();
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    append({"$F|N|1|x|COLD", "$F|N|1|x|COLD", "$F|N|1|x|C"});
    pass->run();
    // COLD ends the green session; C after COLD ends it again only as a change to "C".
    EXPECT_EQ(logLinesStartingWith(QStringLiteral("CloseSession - Session COLD @ ")).size(), 2);
    LogFile().clearRecentLines();
    // The flag is still C from the run before, so neither line changes it and nothing is reported.
    append({"$F|N|1|x|C", "$F|N|1|x|C"});
    pass->run();
    EXPECT_TRUE(logLinesStartingWith(QStringLiteral("CloseSession - Session COLD @ ")).isEmpty());
}

TEST_F(InputPassTest, Issue131_TheSessionFinishedCommentNamesTheSessionItCloses)
{
    RawLog rawLog(QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), m_dir.path() + u"/logs/",
                  m_dir.path() + u'/');
    InputThread input(InputSettings{}, rawLog, buffer);
    // The pass keeps plain pointers to two locals of this test, which is why they are taken out
    // again at the end.
    pass->setRawLog(&rawLog, &input);
    LiveSessionInfo.EventName = QStringLiteral("Indy");
    LiveSessionInfo.RunName = QStringLiteral("Race");
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    ASSERT_TRUE(rawLog.openForAppend(m_dir.path() + u"/race.log", {}));
    // The message that ends the session also clears its names, as the end of a session may.
    on('F', [](const QByteArray &) {
        // When the pass learns of the end, the names are already empty. It has to have taken them
        // before the message was decoded.
        LiveSessionInfo.TrackStatus = QStringLiteral("COLD");
        LiveSessionInfo.EventName.clear();
        LiveSessionInfo.RunName.clear();
    });
    append({"$F|N|1|x|COLD"});
    ASSERT_TRUE(pass->run());
    rawLog.close();
    const QByteArray logged = FileBytes(m_dir.path() + u"/race.log");
    EXPECT_TRUE(logged.startsWith("*** Session Finished - Indy - Race (R1) @")) << logged.constData();
    EXPECT_TRUE(logged.contains(" G to COLD ***\r\n"));
    // The pass belongs to the fixture and outlives the log and the input object, so its pointers
    // are cleared before these are destroyed.
    pass->setRawLog(nullptr, nullptr);
}

TEST_F(InputPassTest, ANewTrackOpensTheSessionDatabaseNamedAfterEventAndCode)
{
    routeModelFields();
    LiveSessionInfo.EventName = QStringLiteral("Harbour: City?");
    LiveSessionInfo.SessionCode = QStringLiteral("R1.I");
    append({"$T|N|1|x|oval"});
    pass->run();
    // The colon and the question mark each become an underscore, and one more joins event and
    // code: "Harbour: City?" and "R1.I" give "Harbour_ City__R1.I.abs".
    EXPECT_EQ(QFileInfo(database->fileName()).fileName(), u"Harbour_ City__R1.I.abs");
    EXPECT_TRUE(pass->fixMapPending);

    // Another session's database stays open at a later track message.
    LiveSessionInfo.EventName = QStringLiteral("Other");
    append({"$T|N|1|x|road"});
    pass->run();
    EXPECT_EQ(QFileInfo(database->fileName()).fileName(), u"Harbour_ City__R1.I.abs");

    // A long name is cut before its extension.
    pass->clearData();
    LiveSessionInfo.EventName = QString(300, u'e');
    LiveSessionInfo.SessionCode = QStringLiteral("R1.I");
    append({"$T|N|1|x|oval"});
    pass->run();
    // The 300 letters are cut to 200 before ".abs" is added, so the code drops off the name but
    // the extension stays.
    EXPECT_EQ(QFileInfo(database->fileName()).fileName(), QString(200, u'e') + u".abs");
}

TEST_F(InputPassTest, ATrackWithLogicalOrSpeedSectionsHasTheLiveSectionsLaidOut)
{
    struct Case
    {
        const char *code;
        int logical;
        int speed;
        bool laidOut;
    };
    // Either count above zero is enough, but under the session code "new" nothing is laid out even
    // with both.
    const Case cases[] = {
        {"R1.I", 0, 0, false}, {"R1.I", 2, 0, true}, {"R1.I", 0, 1, true}, {"new", 2, 1, false},
    };
    routeModelFields();
    LiveSessionInfo.EventName = QStringLiteral("E");
    int message = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        services.calls.clear();
        LiveSessionInfo.SessionCode = QString::fromLatin1(c.code);
        Track.LSections = c.logical;
        Track.SPSections = c.speed;
        // The number makes the text differ in each case, so Track.LastTrackMessage changes every
        // time.
        const QByteArray line = "$T|N|1|x|track" + QByteArray::number(++message);
        append({line.constData()});
        pass->run();
        EXPECT_EQ(services.calls.contains(QStringLiteral("live sections")), c.laidOut);
    }
}

TEST_F(InputPassTest, AFailedTrackUpdateEndsThePassAndIsTriedAgain)
{
    // Folders stand where the session's database and its stand-in for a locked file would be made.
    const QString file = database->databasePath() + QStringLiteral("E_R1.abs");
    const QStringList blockers{file, SessionDatabase::withProcessId(file)};
    // The inner folder "x" keeps the blocker from being empty, so it can neither be opened as a
    // file nor removed as an empty folder.
    for (const QString &blocker : blockers)
        ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/x")));

    routeModelFields();
    LiveSessionInfo.EventName = QStringLiteral("E");
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    append({"$T|N|1|x|oval", "$F|N|1|x|G"});
    pass->run();
    EXPECT_TRUE(services.calls.contains(QStringLiteral("caption Error in UpdateTrackDefintion")));
    EXPECT_EQ(logLinesStartingWith(QStringLiteral("*** Error in UpdateTrackDefinition")).size(), 1);
    EXPECT_TRUE(LiveSessionInfo.TrackStatus.isEmpty()); // the flag line waits for the next pass

    for (const QString &blocker : blockers)
        ASSERT_TRUE(QDir(blocker).removeRecursively());
    // Nothing new is appended. The pass repeats the track update on its own and then decodes the
    // flag line that stayed in the buffer.
    pass->run();
    EXPECT_EQ(QFileInfo(database->fileName()).fileName(), u"E_R1.abs");
    EXPECT_EQ(LiveSessionInfo.TrackStatus, u"G");
}

TEST_F(InputPassTest, AnnouncementsArePostedOnceAndSetThePitLane)
{
    struct Case
    {
        QString text;
        bool posted;
        QChar pits;
    };
    // Upper and lower case both set the pit lane. A repeated text neither posts nor sets it again,
    // and a text with "TEMP:", with a star after the arrow or with nothing after it is left out.
    const Case cases[] = {
        {QStringLiteral("12:00 -> PITS ARE OPEN"), true, u'O'},
        {QStringLiteral("12:00 -> PITS ARE OPEN"), false, QChar()}, // already in the list
        {QStringLiteral("12:01 -> Pits are closed"), true, u'C'},
        {QStringLiteral("12:02 -> TEMP: 21C PITS ARE OPEN"), false, QChar()},
        {QStringLiteral("12:03 ->*PITS ARE OPEN"), false, QChar()},
        {QStringLiteral("12:04 ->"), false, QChar()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Back to the null character, so that a value left by the case before cannot pass for this
        // one's.
        LiveSessionInfo.PitStatus = QChar();
        const QStringList before = announcements.texts();
        on(
            'A', [&c](const QByteArray &) { CrossingStatusText = c.text; },
            FeedResult(FeedResult::Kind::Announcement));
        append({"$A|N|1|x|1"});
        pass->run();
        EXPECT_EQ(announcements.texts().size(), before.size() + (c.posted ? 1 : 0));
        EXPECT_EQ(LiveSessionInfo.PitStatus, c.pits);
        // The text is used up whether it was posted or not; otherwise the next message would find
        // it again.
        EXPECT_TRUE(CrossingStatusText.isEmpty());
    }
}

TEST_F(InputPassTest, ResultsOfLapsControlLinesAndErrors)
{
    // A lap of a car outside the list still counts as a change.
    on(
        'C', [](const QByteArray &) {}, FeedResult::lapCompleted(7));
    // An arbitrary mark: the pass has to work the index out anew for any change, so 42 may not
    // survive.
    BiggestMoverIndex = 42;
    append({"$C|N|1|x|1"});
    pass->run();
    EXPECT_NE(BiggestMoverIndex, 42);

    // Control lines from a "_PQ" map change nothing and stay for the next message.
    on(
        'C', [](const QByteArray &) { CrossingStatusText = QStringLiteral("SF2, SFP2"); },
        FeedResult(FeedResult::Kind::ControlLines));
    MapFileName = QStringLiteral("/maps/Track_PQ.csv");
    append({"$C|N|1|x|1"});
    pass->run();
    EXPECT_FALSE(pass->fixMapPending);
    EXPECT_EQ(CrossingStatusText, u"SF2, SFP2");
    MapFileName = QStringLiteral("/maps/Track.csv");
    append({"$C|N|1|x|1"});
    pass->run();
    EXPECT_TRUE(pass->fixMapPending);

    // A failing handler ends the pass; the rest waits.
    on('C', [](const QByteArray &) { throw std::runtime_error("broken"); });
    append({"$C|N|1|x|1", "$F|N|1|x|1"});
    pass->run();
    EXPECT_TRUE(services.calls.contains(QStringLiteral("caption Error in ProcessInput")));
    // The flag line alone is 12 bytes with its CR LF, so more than 4 bytes left means it was not
    // consumed.
    EXPECT_GT(buffer.size(), 4);
}

TEST_F(InputPassTest, QualifyingRanksGoIntoTheBestTimeOrder)
{
    pass->options().sortByQRank = true;
    gear.OptionBoxes.setChecked(FeedOption::Qualifying, true);
    // The cars get indexes 0, 1 and 2 with ranks 2, 0 and 1 and laps 12, 10 and 11. Rank 1 is
    // therefore the car at index 2 and rank 2 the car at index 0, and the differing laps tell them
    // apart in the order's values.
    for (int rank : {2, 0, 1}) {
        TCompetitorInfo car;
        car.Laps = 10 + rank;
        car.QualifyingPosition = rank;
        LiveCompetitors.append(car);
    }
    // Places count from 1, so three cars need four slots; slot 0 names no car and holds -1.
    ResultsOrder.setLength(4);
    for (int slot = 1; slot <= 3; ++slot)
        ResultsOrder[slot].Index = slot - 1;
    ResultsOrder[0].Index = -1;
    on(
        'L', [](const QByteArray &) {}, FeedResult(FeedResult::Kind::OrderChanged));
    append({"$L|N|1|x|1"});
    pass->run();
    ASSERT_GE(BestTimeOrder.size(), 3);
    EXPECT_EQ(BestTimeOrder[1].Index, 2);
    EXPECT_EQ(BestTimeOrder[1].Value, 11);
    EXPECT_EQ(BestTimeOrder[2].Index, 0);
    EXPECT_EQ(LiveCompetitors[0].OverallRank, 2);
}

TEST_F(InputPassTest, AnInjectedTrackLineIsDecodedOutsideAnyPass)
{
    QStringList handled;
    on('T',
       [&handled](const QByteArray &m) { handled << u"T " + QString::fromLatin1(m.split('\xa6').last()); });
    on('F', [&](const QByteArray &) {
        handled << QStringLiteral("F");
        pass->injectTrackMessage(QStringLiteral("$T\u00a6N\u00a61\u00a6x\u00a6queued"));
    });
    gear.OptionBoxes.setChecked(FeedOption::Track, false);
    append({"$F|N|1|x|G", "$F|N|1|x|G"});
    pass->run();
    // A line injected by a handler waits until the pass has decoded its own lines: both flag lines
    // come first, then the two queued ones in order.
    EXPECT_EQ(handled, (QStringList{"F", "F", "T queued", "T queued"}));
    // The track lines were decoded although this box was off, and it has to be off afterwards too.
    EXPECT_FALSE(gear.OptionBoxes.isChecked(FeedOption::Track));

    handled.clear();
    // With no pass running the line is decoded within the call, so no run() follows.
    pass->injectTrackMessage(QStringLiteral("$T\u00a6N\u00a61\u00a6x\u00a6now"));
    EXPECT_EQ(handled, QStringList{"T now"});
}

int sessionLogRows(const QString &file)
{
    // Stays -1 when the file cannot be opened or the count fails, which no expected number of laps
    // can equal.
    int rows = -1;
    {
        // The block ends the life of the connection and the query before removeDatabase(), which
        // Qt requires. The name "count" keeps this connection apart from the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM SessionLog"), db);
            if (query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return rows;
}

TEST_F(InputPassTest, PracticeThenRaceGiveADatabasePerSession)
{
    int posted = 0;
    QObject::connect(&announcements, &Announcements::announced, [&posted](const QString &text) {
        posted += text.startsWith(QStringLiteral("Clear Data - New Session found. ")) ? 1 : 0;
    });
    QList<int> laps;
    for (const char *name : {"practice.log", "race.log"}) {
        QFile log(QStringLiteral(TT_TEST_DATA_DIR "/feeds/") + QString::fromLatin1(name));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        // The rows expected in that session's database: one for each line that starts with "$C"
        // after a line end.
        laps << int(bytes.count("\n$C\xa6"));
        // Both logs go into the buffer before the first tick, so the change from P1.I to R1.I
        // falls in the middle of the stream.
        buffer.append(bytes);
    }
    // The limit of 1000 ticks ends the loop if the buffer never drains. Four bytes or fewer count
    // as drained, since no whole message is left in them.
    for (int ticks = 0; ticks < 1000 && buffer.size() > 4; ++ticks)
        pass->tick();
    EXPECT_LE(buffer.size(), 4);
    EXPECT_EQ(posted, 1);
    // The live database is closed before the rows are counted through a connection of their own.
    database->close();
    const QString folder = database->databasePath();
    EXPECT_EQ(sessionLogRows(folder + QStringLiteral("Vanterra Sports Car Classic_P1.I.abs")), laps[0]);
    EXPECT_EQ(sessionLogRows(folder + QStringLiteral("Harbour City 500_R1.I.abs")), laps[1]);
}

// Lines of random bytes, none a feed message (no "$"), about `total` bytes in all, each ending in CR LF.
QByteArray brokenLines(qsizetype total)
{
    QByteArray lines;
    // A fixed start value gives the same bytes in each run. It must not be zero, because this
    // shift-and-xor sequence would then stay at zero for ever.
    quint32 state = 2463534242u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    while (lines.size() < total) {
        // Lengths run from 1024 to 16383 bytes before the CR LF.
        QByteArray line(1024 + qsizetype(next() % (15 * 1024)), Qt::Uninitialized);
        for (char &byte : line) {
            byte = char(next());
            // A stray line end would cut the line into shorter ones, and a "$" could begin a
            // message, so all three bytes are replaced.
            if (byte == '$' || byte == '\r' || byte == '\n')
                byte = 'x';
        }
        lines += line + "\r\n";
    }
    return lines;
}

// A burst of broken lines on the feed socket waits behind the bounded input buffer. A tick decodes no more
// than its time allows, so that the display pass keeps its time; given the time, one tick drains the whole
// backlog and decodes the laps sent after the burst, where each pass used to take one buffer of 64 KiB.
// Every line still reaches the relay once and in order (issue 161).
TEST_F(InputPassTest, Issue161ATickDrainsABacklogAsFarAsItsTimeAllows)
{
    feedsim::SimulationConfig config;
    config.cars = 4;
    config.laps = 6;
    config.cautions = 0;
    config.telemetryRate = 0;
    config.start = QDateTime::currentDateTimeUtc().addDays(-1); // no warning of a feed clock ahead
    const QList<QByteArray> race = feedsim::generateFeed(config).split('\n');
    // The burst goes in after the first third of the race, so most laps can be decoded only once
    // it has been worked through.
    const qsizetype burstAt = race.size() / 3;
    const QByteArray sent =
        race.mid(0, burstAt).join('\n') + '\n' + brokenLines(8 * 1024 * 1024) + race.mid(burstAt).join('\n');
    std::map<QString, int> finalLaps; // each car's laps as its last `$C` gives them
    for (const QByteArray &line : race)
        if (line.startsWith("$C")) {
            const QList<QByteArray> f = line.split('\xa6');
            // Field 5 names the car and field 7 holds its laps in hexadecimal. Later lines
            // overwrite earlier ones, so the last value stays.
            finalLaps[QString::fromLatin1(f[5])] = f[7].toInt(nullptr, 16);
        }
    ASSERT_EQ(finalLaps.size(), 4u);
    const auto decodedAll = [&finalLaps] {
        return std::all_of(finalLaps.begin(), finalLaps.end(), [](const auto &car) {
            // A negative index means the car is not in the list yet, so it must not be used to
            // reach into the list.
            const int index = FindCompetitor(car.first);
            return index >= 0 && LiveCompetitors[index].Laps == car.second;
        });
    };

    LocalFeedServer feed;
    ASSERT_TRUE(feed.listen());
    RawLog log(QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), m_dir.path() + u'/', m_dir.path() + u'/');
    // The feed is silent after its burst: the watchdog's wait is made longer than the test.
    InputThread input(feed.settings(5000), log, buffer, 20);
    QList<QByteArray> relayed;
    // The server object is the receiver, so Qt runs the lambda on the test's thread and the list
    // needs no lock.
    QObject::connect(&input.worker(), &InputWorker::linesReceived, &feed.server,
                     [&] { relayed += input.worker().takeReceivedLines(); });
    input.resume();
    pass->setRawLog(&log, &input);
    ASSERT_TRUE(waitUntil([&] { return !feed.clients.isEmpty() && input.connectionState().connected; }));
    feed.clients[0]->write(sent);
    // Every line has reached the raw log, and so the buffer or the backlog behind it.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(log.fileName()).size() >= sent.size(); }, 60000));

    // With no time at all the tick still returns, but the laps behind the burst cannot have been
    // decoded yet.
    pass->tickBudgetMs = 0;
    pass->tick();
    EXPECT_FALSE(decodedAll()) << "a tick without time decodes no more than a message";

    pass->tickBudgetMs = 120000;
    int ticks = 0;
    // Each check of the condition is a tick of its own, which is how the ticks are counted.
    ASSERT_TRUE(waitUntil(
        [&] {
            ++ticks;
            pass->tick();
            return decodedAll();
        },
        120000));
    // A second tick only for a line still on its way from the raw log into the backlog.
    EXPECT_LE(ticks, 2);
    // Stopped before the last lines are taken, so no more can arrive after the final count.
    input.stop();
    EXPECT_LE(buffer.size(), 4);
    // Picks up lines that were received but whose signal has not been handled yet.
    relayed += input.worker().takeReceivedLines();
    // Compared as one run of bytes, which shows loss, repetition and wrong order alike. EXPECT_EQ
    // would print megabytes on a mismatch, so only the sizes are given.
    EXPECT_TRUE(relayed.join() == sent) << relayed.join().size() << " bytes relayed of " << sent.size();
}

} // namespace
