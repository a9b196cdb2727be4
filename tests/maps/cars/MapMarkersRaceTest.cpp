#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "maps/cars/CarMarkerDecider.h"
#include "maps/cars/MarkerPainter.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// What the log itself says of a car: its latest `$C` and `$L` lines.
struct LoggedCar
{
    int rank = 0;
    int lapsDown = 0;
    QByteArray timeline;
    bool pitCrossing = false;
};

// A simulated 60-lap race decoded headless to a moment with a lapped car and a car in the pit lane: the
// map's markers agree with the log. The car leading by the latest `$C` is the diamond, cars a lap down by
// their latest `$C` are squares with "Highlight Slow Cars", and cars whose latest `$L` was a pit crossing
// take the pit colour.
TEST(MapMarkersRace, MarkersAgreeWithTheLog)
{
    feedsim::SimulationConfig config;
    config.cars = 16;
    config.laps = 60;
    config.telemetryRate = 0;
    const QList<QByteArray> lines = feedsim::generateFeed(config).split('\n');
    QTemporaryDir dir;
    ResetModelGlobals();
    LogPath = dir.path() + u'/';
    SessionDatabase database(SessionSettingsIn(dir.path(), true));
    ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    gear.Database = &database.connection();

    std::map<QString, LoggedCar> logged;
    QString leader;
    QByteArray buffer;
    // The moment: the first, past half the race, when the log has a lapped car and a car in the pit lane.
    const auto chosenMoment = [&] {
        const auto lapped = [](const auto &car) { return car.second.lapsDown > 0; };
        const auto inPit = [](const auto &car) { return car.second.pitCrossing && car.second.rank != 1; };
        return std::any_of(logged.begin(), logged.end(), lapped) &&
               std::any_of(logged.begin(), logged.end(), inPit);
    };
    for (qsizetype i = 0; i < lines.size() && !(i > lines.size() / 2 && chosenMoment()); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.startsWith('$'))
            continue;
        buffer += line + "\r\n";
        gear.ProcessMessage(buffer);
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$C") && f.size() > 14) {
            enum { Rank = 4, Number = 5, LapsDown = 14 };
            LoggedCar &car = logged[QString::fromLatin1(f[Number])];
            car.rank = f[Rank].toInt(nullptr, 16);
            car.lapsDown = f[LapsDown].toInt(nullptr, 16);
            if (car.rank == 1)
                leader = QString::fromLatin1(f[Number]);
        } else if (line.startsWith("$L") && f.size() > 10) {
            enum { Number = 4, Timeline = 6, Status = 10 };
            LoggedCar &car = logged[QString::fromLatin1(f[Number])];
            car.timeline = f[Timeline];
            car.pitCrossing = f[Status] == "P";
        }
    }
    SelectDisplayView();

    QList<QPoint> outline;
    for (int d = 0; d < 4100; ++d)
        outline.append(QPoint(d % 1000, d / 1000));
    const QList<QPoint> pitLane(outline.mid(0, 600));
    MarkerInput input;
    input.screenPoints = &outline;
    input.pitScreenPoints = &pitLane;
    input.sessionType = DisplaySessionInfo.RunType;
    input.trackStatus = DisplaySessionInfo.TrackStatus;
    input.PitOutTimeline = PitOutTimeline;
    input.colours.CarAlpha = 255;
    input.checked = [](const QString &name) { return name == u"mnuHighlightSlowCars"; };
    ASSERT_EQ(input.sessionType, u"R");

    int diamonds = 0, squares = 0, pitColoured = 0;
    for (const TCompetitorInfo &car : *DisplayCompetitors) {
        const auto found = logged.find(car.CarNumber);
        // Special vehicles keep their own colours.
        if (found == logged.end() || QStringView(u"SMPX").contains(car.CarNumber.front()))
            continue;
        const LoggedCar &log = found->second;
        TCarEstimate estimate;
        const MarkerSpec spec = DecideMarker(car, estimate, input);
        ASSERT_TRUE(spec.drawn) << car.CarNumber.toStdString();
        const std::string number = car.CarNumber.toStdString();
        if (car.CarNumber == leader) {
            EXPECT_EQ(spec.shape, MarkerShape::Diamond) << number;
            ++diamonds;
        } else if (log.lapsDown > 0) {
            EXPECT_EQ(spec.shape, MarkerShape::Square) << number;
            ++squares;
        } else {
            EXPECT_EQ(spec.shape, MarkerShape::Circle) << number;
        }
        if (log.pitCrossing && QString::fromLatin1(log.timeline) != PitOutTimeline && log.rank != 1) {
            EXPECT_EQ(spec.fill, ToArgb(input.colours.PitColor)) << number;
            ++pitColoured;
        }
    }
    EXPECT_EQ(diamonds, 1);
    EXPECT_GT(squares, 0) << "no lapped car at the chosen moment";
    EXPECT_GT(pitColoured, 0);
    ResetModelGlobals();
}

} // namespace
