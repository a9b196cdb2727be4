#include "feed/TTimeGear.h"
#include "feedsim/FeedLine.h"
#include "feedsim/FeedServer.h"
#include "feedsim/TrackLayout.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "maps/cars/MapCarsPass.h"
#include "platform/Clock.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "ui/grid/TextMetrics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double FeedSpeed = 6;     // session seconds per second
constexpr double TelemetryRate = 2; // samples per second per car
constexpr int ServeMs = 20000;      // three laps of the oval at this speed
constexpr int FirstCheckMs = 8000;

// Where the simulator last said each car was: the lap distance of its latest "$P" line.
struct TelemetryPositions
{
    QHash<QString, double> distance;

    void take(const QByteArray &bytes)
    {
        for (const QByteArray &line : bytes.split('\n')) {
            if (!line.startsWith("$P"))
                continue;
            const QList<QByteArray> fields = line.split(feedsim::FieldSeparator);
            if (fields.size() > 3)
                distance.insert(QString::fromLatin1(fields[1]), fields[3].toDouble());
        }
    }
};

// The simulator serves an oval race on 127.0.0.1 into the input thread and the decoder, as the program
// runs live; a map refreshes while it runs. Every green-running car is drawn within a tenth of its section
// plus one telemetry period of travel of where the simulator's own telemetry puts it.
TEST(MapCarsEndToEnd, CarsFollowTheSimulatedRace)
{
    feedsim::SimulationConfig config;
    config.cars = 8;
    config.cautions = 0;
    config.telemetryRate = TelemetryRate;
    config.start = QDateTime::currentDateTimeUtc().addDays(-1);
    feedsim::FeedServer server(config, FeedSpeed);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    QTemporaryDir dir;
    RawLog log(QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/');
    InputBuffer buffer;
    InputSettings settings;
    settings.primary = {QStringLiteral("127.0.0.1"), QString::number(server.port())};
    ResetModelGlobals();
    LogPath = dir.path() + u'/';
    SessionDatabase database(SessionSettingsIn(dir.path(), true));
    ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("race.abs"), true))
        << database.lastError().toStdString();
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    gear.Database = &database.connection();
    TelemetryPositions positions;
    const auto decode = [&] {
        InputBuffer::Lock lock(buffer);
        QByteArray &bytes = lock.bytes();
        const qsizetype complete = bytes.lastIndexOf('\n') + 1;
        positions.take(bytes.first(complete));
        while (bytes.contains("\r\n")) {
            const qsizetype before = bytes.size();
            gear.ProcessMessage(bytes);
            if (bytes.size() >= before)
                break;
        }
    };

    // The map: one screen point per metre of the simulated lap.
    const feedsim::TrackLayout oval = feedsim::ovalTrack();
    const int lapMetres = int(oval.lapLength());
    MapCarsInput map;
    for (int d = 0; d <= lapMetres; ++d)
        map.TrackScreenPoints.append(QPoint(d % 1000, d / 1000));
    map.TrackMapPointCount = map.TrackScreenPoints.size();
    map.MapScale = 1;
    map.PlaybackSpeed = FeedSpeed;
    const FixedTextMetrics carFont;
    map.carFont = &carFont;
    QImage picture(1000, 10, QImage::Format_ARGB32_Premultiplied);
    const double telemetryTravel = 300 * 1609.344 / 3600 / TelemetryRate; // at racing speeds

    InputThread input(settings, log, buffer, 50);
    input.resume();
    QElapsedTimer clock;
    clock.start();
    qint64 nextCheck = FirstCheckMs;
    int checks = 0;
    int carsChecked = 0;
    while (clock.elapsed() < ServeMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
        decode();
        if (clock.elapsed() < nextCheck)
            continue;
        nextCheck += 1000;
        ++checks;
        SelectDisplayView();
        UpdateTrackStatusLists(false);
        DrawMapCars(picture, map, Clock::system());
        ASSERT_FALSE(Track.SectionList.isEmpty());
        for (qsizetype i = 0; i < DisplayCompetitors.size(); ++i) {
            TCompetitorInfo &car = DisplayCompetitors[i];
            const int section = car.Telemetry.CurrentSection;
            // A car runs at its own pace from its second lap: the first has no section times yet.
            if (car.Status != u"Active" || car.Laps < 1 || !DisplaySessionInfo.TrackStatus.startsWith(u'G') ||
                !Track.SectionList.isValidIndex(section) || !positions.distance.contains(car.CarNumber))
                continue;
            const double drawn = DisplayCarEstimates().of(i, car).DisplayLapDistance;
            const double told = positions.distance.value(car.CarNumber);
            double apart = std::fabs(drawn - told);
            apart = std::min(apart, lapMetres - apart);
            const double allowed = Track.SectionList[section].Length * 1609.344 / 10 + telemetryTravel;
            EXPECT_LE(apart, allowed) << "car " << car.CarNumber.toStdString() << " drawn at " << drawn
                                      << " m, telemetry " << told << " m, check " << checks;
            ++carsChecked;
        }
    }
    input.stop();
    EXPECT_GE(checks, 4);
    EXPECT_GT(carsChecked, 8);
    ResetModelGlobals();
}

} // namespace
