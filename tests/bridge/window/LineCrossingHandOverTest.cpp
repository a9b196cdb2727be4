/*
 * Checks what the bridge window and the main window do together: who handles line crossings, when
 * the line chart's order is rebuilt, and what a status tick writes into the output servers'
 * banners. Crossings enter either by a direct call of the client's handler or as a protocol line
 * that is dispatched and then served on the main thread. FormActivate is the turning point, since
 * it puts the main window's handler in place of the bridge's.
 */
#include "BridgeMainWindowFixture.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeModelSnapshot.h"
#include "input/OutputServers.h"
#include "session/CompetitorRegistry.h"

#include <QRegularExpression>

namespace {

// The bridge window made with a main window, on a track of three lines.
class LineCrossingHandOver : public BridgeMainWindow
{
protected:
    void SetUp() override
    {
        BridgeMainWindow::SetUp();
        // Three lines: the model's own crossing processing stays out of it.
        Track.TimeLines.setLength(3);
        for (const int line : {0, 1, 2})
            Track.TimeLines[line].Name = Track.TimeLines[line].TrackLine = QStringLiteral("L%1").arg(line);
    }

    // A crossing of a line in the middle of lap 3 by a car new to the session: the bridge's own handler
    // raises the car's current lap, the main window's leaves it.
    qint32 currentLapAfterACrossing(const QString &number)
    {
        TCrossingInfo crossing;
        crossing.Number = number;
        crossing.TimeLine = QStringLiteral("L1");
        crossing.Lap = 3;
        crossing.ElapsedTime = 1000;
        crossing.TimeStamp = 46146.5;
        window->client().FOnLineCrossing(crossing);
        const qint32 index = FindCompetitor(number);
        // -1 means that the car was never registered, which differs from 0, a registered car whose
        // lap was not raised.
        return index >= 0 ? LiveCompetitors[index].CrossingLap : -1;
    }
};

} // namespace

TEST_F(LineCrossingHandOver, TheMainWindowsHandlerTakesTheCrossingsFromItsActivationOn)
{
    ASSERT_TRUE(window->client().FOnLineCrossing);
    EXPECT_EQ(currentLapAfterACrossing(QStringLiteral("12")), 3);
    main->FormActivate();
    // A second car number is used, so the lap 3 left by the first car cannot show up here.
    EXPECT_EQ(currentLapAfterACrossing(QStringLiteral("14")), 0);
}

TEST_F(LineCrossingHandOver, Issue140_EachCrossingOfTheFollowedRunRebuildsTheLineChartsRunningOrder)
{
    int rebuilds = 0;
    main->RebuildLineChartOrder = [&rebuilds] { ++rebuilds; };
    BridgeClient &client = window->client();
    client.state().activeRunId = 7;
    int id = 0;
    // Sends one crossing the whole way: publish the live model, append the line, dispatch it, then
    // serve the main thread's calls so the count can be checked at once. Each call takes a new id,
    // which also sets the times: id 2 gives "2.000" and 20000000 ticks.
    const auto cross = [&](qint64 run) {
        client.publishModel(BridgeModelSnapshot::fromLiveModel());
        ++id;
        client.instream.append(QStringLiteral("+GaskornSchema.Types.LineCrossing:{\"Id\":%1,\"RunId\":%2,"
                                              "\"CarNo\":\"12\",\"LoopId\":1,\"ElapsedTime\":\"%1.000\","
                                              "\"LineCrossingTimeTicks\":%3,\"LapCount\":0}\r\n")
                                   .arg(id)
                                   .arg(run)
                                   .arg(qint64(id) * 10000000));
        client.dispatcher().ProcessOdranBridgeMessage(1);
        client.mainThreadCalls().serveFor(0);
    };
    cross(7);
    EXPECT_EQ(rebuilds, 1);
    cross(8); // another run's crossing reaches no window
    EXPECT_EQ(rebuilds, 1);
    main->FormActivate();
    cross(7);
    EXPECT_EQ(rebuilds, 2) << "also once the main window applies the crossings";
}

TEST_F(LineCrossingHandOver, Issue140_TheStatusTickStampsTheOutputServersBannersWithTheTime)
{
    main->CommandLine = {QStringLiteral("pellumo"), QStringLiteral("-offline")};
    main->FormShow();
    // Checked after FormShow, because the banners below are read through this pointer.
    ASSERT_TRUE(main->outputServers());
    window->client().OdranConnectionsPending = false;
    window->tmrStatusTimer();
    // The hour may have one digit or two, and the $ lets nothing follow the seconds.
    const QString time = QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}:\\d{2}$");
    const QString rmon = QString::fromLatin1(main->outputServers()->rmon().server().banner());
    const QString zeklo = QString::fromLatin1(main->outputServers()->zeklo().server().banner());
    EXPECT_TRUE(QRegularExpression(u"^dAZAR Server - " + time).match(rmon).hasMatch()) << rmon.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^Zembrit Zeklo Server -" + time).match(zeklo).hasMatch())
        << zeklo.toStdString();
}
