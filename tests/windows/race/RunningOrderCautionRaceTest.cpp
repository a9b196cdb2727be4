#include "feed/LapFeedFixture.h"
#include "feedsim/FeedSimulator.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QAction>
#include <QSqlQuery>

namespace {

// The lap details as the line chart's reader leaves them in a race, in small: each new row of the crossing
// log goes to the lap slot of its leader's lap, in the list of its timeline, after the crossings read before.
class LapDetailsReader
{
public:
    explicit LapDetailsReader(SessionDatabase &database)
        : m_database(database)
    {
        LapDetails.clear();
    }

    // Places the rows logged since the last read.
    void read()
    {
        QSqlQuery query(m_database.connection().database());
        query.prepare(
            QStringLiteral("SELECT IDX, Number, TimeLine, ElapsedTime, TrackStatus, CrossingStatus, Lap, "
                           "LeaderLap, GapOnTrack FROM LineCrossingLog WHERE IDX > ? ORDER BY IDX"));
        query.addBindValue(m_lastIdx);
        if (!query.exec())
            return;
        while (query.next()) {
            m_lastIdx = query.value(0).toLongLong();
            place(query);
        }
    }

private:
    void place(const QSqlQuery &row)
    {
        const int line = FindTimeLine(row.value(2).toString());
        const int slot = std::max(row.value(7).toInt(), 0);
        if (line < 0)
            return;
        while (LapDetails.size() <= slot) {
            TLapDetails lap;
            lap.LineCrossings.setLength(Track.TimeLines.size());
            for (qsizetype t = 0; t < lap.LineCrossings.size(); ++t) {
                lap.LineCrossings[t].TimeLine = Track.TimeLines[t].Name;
                lap.LineCrossings[t].LastCrossing = -1;
            }
            LapDetails.append(lap);
        }
        TLineCrossings &list = LapDetails[slot].LineCrossings[line];
        TCrossingInfo crossing;
        crossing.Number = row.value(1).toString();
        crossing.ElapsedTime = row.value(3).toLongLong();
        crossing.TrackStatus = row.value(4).toString();
        crossing.CrossingStatus = row.value(5).toString();
        crossing.Lap = row.value(6).toInt();
        crossing.GapOnTrack = row.value(8).toLongLong();
        crossing.TimeLine = list.TimeLine;
        if (list.LastCrossing < 0) {
            list.LastNumber = crossing.Number;
            list.LastElapsedTime = crossing.ElapsedTime;
        }
        ++list.LastCrossing;
        list.Crossings.append(crossing);
    }

    SessionDatabase &m_database;
    qint64 m_lastIdx = 0;
};

// The crossings of the control line as the log's `$L` lines give them, one group per lap of the leader: a
// car that already crossed in the last group begins the next.
struct LogCrossing
{
    QString number;
    QByteArray flag;
};
using LapGroup = QList<LogCrossing>;

void addCrossing(QList<LapGroup> &laps, const LogCrossing &crossing)
{
    if (laps.isEmpty() || std::any_of(laps.last().begin(), laps.last().end(),
                                      [&](const LogCrossing &c) { return c.number == crossing.number; }))
        laps.append(LapGroup{});
    laps.last().append(crossing);
}

// The restart lap as the log tells it: the lap after the last lap whose first crossing was not green; none
// while that lap has not begun.
std::optional<LapGroup> restartLapOf(const QList<LapGroup> &laps)
{
    qsizetype lap = laps.size() - 1;
    while (lap > 0 && laps[lap].first().flag == "G")
        --lap;
    if (lap <= 0 || lap + 1 >= laps.size())
        return std::nullopt;
    return laps[lap + 1];
}

// The cars a restart order takes under a caution: racing numbers, and with Hide Inactive the cars running
// or in the pit lane.
QStringList takenNumbers(const LapGroup &lap, bool hideInactive)
{
    QStringList numbers;
    for (const LogCrossing &crossing : lap) {
        if (crossing.number.isEmpty() || QStringLiteral("FMSWX").contains(crossing.number[0]))
            continue;
        if (hideInactive) {
            const auto car =
                std::find_if(DisplayCompetitors.begin(), DisplayCompetitors.end(),
                             [&](const TCompetitorInfo &c) { return c.Number == crossing.number; });
            if (car != DisplayCompetitors.end() && car->Status != u"Active" && car->Status != u"In Pit")
                continue;
        }
        numbers << crossing.number;
    }
    return numbers;
}

QStringList numbersOf(const TRunningOrderArray &rows)
{
    QStringList numbers;
    for (qsizetype row = 1; row < rows.size(); ++row)
        numbers << rows[row].Number;
    return numbers;
}

// The place of the car in the list; an empty number finds the empty entry 0.
qsizetype indexOf(const TRunningOrderArray &rows, const QString &number)
{
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows[row].Number == number)
            return row;
    }
    return -1;
}

class RunningOrderCautionRaceTest : public LapFeedTest
{
protected:
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
};

// Twelve cars for thirty laps of the oval, two cautions behind the safety car, no telemetry.
feedsim::SimulationConfig twoCautionRace()
{
    feedsim::SimulationConfig config;
    config.track = feedsim::TrackKind::Oval;
    config.seed = 1;
    config.cars = 12;
    config.laps = 30;
    config.cautions = 2;
    config.telemetryRate = 0;
    config.safetyCar = true;
    return config;
}

} // namespace

// A simulated race with two cautions behind the safety car, decoded line by line; the lap details are read
// from the crossing log as the line chart reads them. Once the leader has begun a lap under green and the
// second caution comes out, "Restart" shows the order in which the cars crossed the control line on the lap
// the first caution ended, as the log's `$L` lines give it; at a control-line crossing under the caution the
// lap after it has not begun: "Restart not found".
TEST_F(RunningOrderCautionRaceTest, RestartShowsTheControlLineOrderOfTheLapAfterTheCaution)
{
    const feedsim::SimulationConfig config = twoCautionRace();
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    TfrmMain main;
    main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    QAction *restart = window->item(QStringLiteral("mnuRestart"));
    restart->setChecked(true);

    LapDetailsReader reader(*m_db);
    QList<LapGroup> laps;
    int compared = 0;
    for (QByteArray line : feedsim::generateFeed(config).split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('$'))
            continue;
        process(line);
        if (!line.startsWith("$L"))
            continue;
        enum { Number = 4, Timeline = 6, Flag = 9 };
        const QList<QByteArray> f = line.split('\xa6');
        const bool controlLine = f[Timeline] == Track.ControlLine.toLatin1();
        if (controlLine)
            addCrossing(laps, {QString::fromLatin1(f[Number]), f[Flag]});
        const std::optional<LapGroup> lap = restartLapOf(laps);
        // Elsewhere on the lap the leader may have ended its lap just before its control-line crossing is
        // logged: the next lap has begun without a crossing of the line.
        if (f[Flag] != "Y" || (!controlLine && !lap))
            continue;
        reader.read();
        SelectDisplayView();
        window->toggleMenuItem(restart);
        if (!lap) {
            EXPECT_EQ(window->windowTitle().toStdString(), "Restart not found") << line.toStdString();
            continue;
        }
        ASSERT_EQ(numbersOf(window->Order()).join(u' ').toStdString(),
                  takenNumbers(*lap, window->rowOptions().hideInactive).join(u' ').toStdString())
            << "after " << line.toStdString();
        EXPECT_TRUE(window->windowTitle().startsWith(u"Race Restart:SF on Lap "))
            << window->windowTitle().toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 10) << compared;
}

// The same race with "BlendLine" checked, the list fed at the pit entry and the pit exit as the feed pass
// feeds it: a car leaving the pit lane stands directly behind the car ahead of it in the track order the
// decoder keeps, first when it leads; when that car is not in the list the list stays as it was.
TEST_F(RunningOrderCautionRaceTest, BlendLinePutsACarLeavingThePitLaneBehindTheCarAheadOnTrack)
{
    const feedsim::SimulationConfig config = twoCautionRace();
    const feedsim::FeedSimulator simulator(config);
    const feedsim::TrackLayout &track = simulator.track();
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    TfrmMain main;
    main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    QAction *blendLine = window->item(QStringLiteral("mnuBlendLine"));
    blendLine->setChecked(true);
    window->toggleMenuItem(blendLine);

    int blended = 0;
    int notFound = 0;
    for (QByteArray line : feedsim::generateFeed(config).split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('$'))
            continue;
        process(line);
        if (!line.startsWith("$L"))
            continue;
        enum { Number = 4, Timeline = 6 };
        const QList<QByteArray> f = line.split('\xa6');
        const QString number = QString::fromLatin1(f[Number]);
        const qint32 index = FindCompetitor(number);
        if (!LiveCompetitors.isValidIndex(index))
            continue;
        SelectDisplayView();
        if (f[Timeline] == track.pitIn) {
            window->AddToBlendList(LiveCompetitors[index]);
            EXPECT_GT(indexOf(window->BlendRows(), number), 0) << number.toStdString();
        } else if (f[Timeline] == track.pitOut) {
            const TCompetitorInfo &car = LiveCompetitors[index];
            const std::optional<QString> ahead = PriorCarOnTrack(car, TrackAndPitOrder, *DisplayCompetitors);
            const TRunningOrderArray before = window->BlendRows();
            window->BlendCarAtLine(car);
            const TRunningOrderArray &after = window->BlendRows();
            if (!ahead) {
                EXPECT_EQ(indexOf(after, number), 1) << line.toStdString();
            } else if (indexOf(before, *ahead) < 0) {
                EXPECT_EQ(window->windowTitle(), u"Could not find prior Car");
                EXPECT_EQ(numbersOf(after), numbersOf(before));
                ++notFound;
            } else {
                EXPECT_EQ(indexOf(after, number), indexOf(after, *ahead) + 1)
                    << number.toStdString() << " behind " << ahead->toStdString();
                ++blended;
            }
        }
    }
    EXPECT_GT(blended, 10) << blended;
    EXPECT_GT(notFound, 0) << notFound;
}
