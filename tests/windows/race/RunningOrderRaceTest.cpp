#include "feed/LapFeedFixture.h"
#include "feedsim/FeedSimulator.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QAction>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

struct RaceCase
{
    const char *name;
    feedsim::TrackKind track;
    quint64 seed;
};

void PrintTo(const RaceCase &race, std::ostream *out)
{
    *out << race.name;
}

// A car's latest `$L` line: where it is, as the log alone tells it.
struct LastCrossing
{
    QByteArray timeline;
    qint64 elapsed = 0;
    bool pit = false; // crossed as in the pit lane
};

// The order the log gives under the safety car: the cars on the track by how far round the lap their last
// line lies, at one line the earlier crossing ahead, starting behind "SC" and wrapping round; then the cars
// in the pit lane, in number order (their order in the lane is the pit-lane list's own).
QStringList orderBehindSafetyCar(const std::map<QByteArray, LastCrossing> &cars,
                                 const feedsim::TrackLayout &track)
{
    struct Place
    {
        QByteArray number;
        double distance;
        qint64 elapsed;
        bool operator<(const Place &other) const
        {
            return distance != other.distance ? distance > other.distance : elapsed < other.elapsed;
        }
    };
    QList<Place> onTrack;
    QStringList inPit;
    for (const auto &[number, last] : cars) {
        if (last.pit)
            inPit << QString::fromLatin1(number);
        else
            onTrack.append({number, track.timeline(last.timeline).distance, last.elapsed});
    }
    std::sort(onTrack.begin(), onTrack.end());
    const auto safetyCar =
        std::find_if(onTrack.begin(), onTrack.end(), [](const Place &place) { return place.number == "SC"; });
    std::rotate(onTrack.begin(), safetyCar + 1, onTrack.end());
    onTrack.removeLast();
    QStringList numbers;
    for (const Place &place : onTrack)
        numbers << QString::fromLatin1(place.number);
    inPit.sort();
    return numbers + inPit;
}

// The window's rows, the pit-lane cars at the end in number order.
QStringList numbersOf(const TRunningOrderArray &rows, qsizetype pitCars)
{
    QStringList numbers;
    for (qsizetype row = 1; row < rows.size(); ++row)
        numbers << rows[row].Number;
    QStringList pit = numbers.mid(std::max<qsizetype>(0, numbers.size() - pitCars));
    pit.sort();
    return numbers.mid(0, numbers.size() - pit.size()) + pit;
}

// Every line but the pit exit, where a road-course car counts as back on the track while the log still marks
// it in the lane.
QSet<QByteArray> comparableLines(const feedsim::TrackLayout &track)
{
    QSet<QByteArray> lines;
    for (const feedsim::TrackTimeline &timeline : track.timelines)
        lines << timeline.name;
    lines.remove(track.pitOut);
    return lines;
}

class RunningOrderRaceTest : public LapFeedTest, public ::testing::WithParamInterface<RaceCase>
{
protected:
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
};

} // namespace

// A simulated race with a caution behind the safety car, decoded line by line into the program: after each
// crossing under yellow while "SC" is on the track, the running order window's rebuild (on the feed pass's
// notice) lists the cars as the log's last crossings place them, starting behind the safety car. The oval
// has track lines no section names (T1, T3): cars last seen there run in their place too.
TEST_P(RunningOrderRaceTest, UnderTheSafetyCarTheOrderStartsBehindItAsTheLogPlacesTheCars)
{
    feedsim::SimulationConfig config;
    config.track = GetParam().track;
    config.seed = GetParam().seed;
    config.cars = 12;
    config.laps = 30;
    config.cautions = 2;
    config.telemetryRate = 0;
    config.safetyCar = true;
    const feedsim::FeedSimulator simulator(config);
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);

    TfrmMain main;
    main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window && window->isVisible());

    const QSet<QByteArray> comparable = comparableLines(simulator.track());
    std::map<QByteArray, LastCrossing> cars;
    int compared = 0;
    for (QByteArray line : feedsim::generateFeed(config).split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('$'))
            continue;
        process(line);
        if (!line.startsWith("$L"))
            continue;
        enum { Number = 4, Timeline = 6, Elapsed = 8, Flag = 9, Status = 10 };
        const QList<QByteArray> f = line.split('\xa6');
        cars[f[Number]] = {f[Timeline], f[Elapsed].toLongLong(nullptr, 16), f[Status] == "P"};
        const auto safetyCar = cars.find("SC");
        if (f[Flag] != "Y" || safetyCar == cars.end() || safetyCar->second.pit ||
            std::any_of(cars.begin(), cars.end(),
                        [&](const auto &car) { return !comparable.contains(car.second.timeline); }))
            continue;
        SelectDisplayView();
        Q_EMIT DisplayNotice::program().changed(DisplayChange::EventDrivenWindows);
        const qsizetype pitCars =
            std::count_if(cars.begin(), cars.end(), [](const auto &car) { return car.second.pit; });
        ASSERT_EQ(numbersOf(window->Order(), pitCars).join(u' ').toStdString(),
                  orderBehindSafetyCar(cars, simulator.track()).join(u' ').toStdString())
            << "after " << line.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 100) << compared;
}

INSTANTIATE_TEST_SUITE_P(Races, RunningOrderRaceTest,
                         ::testing::Values(RaceCase{"Oval", feedsim::TrackKind::Oval, 1},
                                           RaceCase{"RoadCourse", feedsim::TrackKind::Road, 2}),
                         [](const ::testing::TestParamInfo<RaceCase> &info) {
                             return std::string(info.param.name);
                         });
