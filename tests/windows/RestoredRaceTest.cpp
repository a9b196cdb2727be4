#include "common/DateTimeValue.h"
#include "common/TimeText.h"
#include "feed/FeedOptions.h"
#include "input/LivePathRig.h"
#include "mainwindow/status/SessionStatus.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "storage/SessionRestore.h"
#include "support/RecordedFeed.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/driverperformance/DriverPerformanceReport.h"
#include "windows/reports/scoreboard/ScoreboardSessionValues.h"
#include "windows/strategy/PitStopRows.h"
#include "windows/strategy/StintReportRows.h"

#include <QMap>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A cell as the comparison reads it: numbers to the thousandth, times of day to the millisecond.
QString cellText(const ResultTable &table, int row, int field)
{
    if (table.isNull(row, field))
        return QStringLiteral("-");
    switch (table.fields()[field].type) {
    case ResultTable::Float:
        return QString::number(table.number(row, field), 'f', 3);
    case ResultTable::DateTime:
        return table.dateTime(row, field).toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return table.value(row, field).toString();
    }
}

// A window's rows by their key, each as its cells by field name, and its fields in column order.
struct Rows
{
    QStringList fields;
    QMap<QString, QMap<QString, QString>> byKey;
};

Rows rowsOf(const ResultTable &table, const QStringList &keyFields)
{
    Rows rows;
    for (const ResultTable::Field &field : table.fields())
        rows.fields << field.name;
    for (int position = 0; position < table.viewCount(); ++position) {
        const int row = table.viewRow(position);
        QMap<QString, QString> cells;
        for (int field = 0; field < table.fieldCount(); ++field)
            cells.insert(table.fields()[field].name, cellText(table, row, field));
        QStringList key;
        for (const QString &field : keyFields)
            key << cells.value(field);
        rows.byKey.insert(key.join(u'/'), cells);
    }
    return rows;
}

QStringList carNumbers()
{
    QStringList numbers;
    for (const TCompetitorInfo &car : LiveCompetitors)
        numbers << car.Number;
    return numbers;
}

// What the windows of a finished race show, computed as they compute it from the model and the session
// database: the stint report, the pit stop analysis and the driver performance report of every car, the
// scoreboard's session panel after the status strip's update, and each car's current driver (the split
// analysis' Driver), status and tyre (the results grid's and the scoreboard's columns).
struct WindowValues
{
    Rows stints;
    Rows pitStops;
    Rows driverPerformance;
    Rows sessionPanel;
    Rows cars;
};

WindowValues windowValues(DbConnection &database)
{
    WindowValues values;
    const QStringList cars = carNumbers();

    ResultTable stints;
    MakeStintTable(stints);
    BuildStintRows(stints, LiveCompetitors, LiveSessionInfo, cars);
    values.stints = rowsOf(stints, {QStringLiteral("Car"), QStringLiteral("Lap_IN")});

    ResultTable pitStops;
    MakePitStopTable(pitStops, Track);
    PitStopInputs inputs{LiveCompetitors, LiveSessionInfo,   Track,           LapOrderTable,
                         FollowedCars,    PitLaneStartIndex, PitLaneEndIndex, {}};
    inputs.options.showAll = true;
    BuildPitStopRows(inputs, pitStops, nullptr, 1);
    ApplyPitStopTotals(pitStops, Track.PitControlLine == Track.ControlLine);
    values.pitStops = rowsOf(pitStops, {QStringLiteral("Car"), QStringLiteral("Lap")});

    ResultTable performance;
    MakeDriverPerformanceTable(performance);
    DriverLapTally tally;
    EXPECT_TRUE(
        BuildDriverPerformance(performance, database, LiveSessionInfo.SessionCode, cars, 3, 10, {}, tally));
    values.driverPerformance = rowsOf(performance, {QStringLiteral("Car"), QStringLiteral("Driver")});

    TSessionInfo session = LiveSessionInfo;
    SessionStatusState state;
    const SessionStatusOrders orders{ResultsOrder, LiveCompetitors, ResultsOrder, LiveCompetitors, 0};
    UpdateSessionInfo(session, SessionStatusOptions{}, orders, 0, state);
    const ScoreboardSessionValues panel = SessionPanelValues(session, Track.Oval);
    values.sessionPanel.byKey.insert(QString(), {{QStringLiteral("Session"), panel.session},
                                                 {QStringLiteral("Session Time"), panel.sessionTime},
                                                 {QStringLiteral("Time To Go"), panel.timeToGo},
                                                 {QStringLiteral("Green"), panel.greenTime},
                                                 {QStringLiteral("Yellow"), panel.yellowTime},
                                                 {QStringLiteral("Yellow Periods"), panel.yellowPeriods},
                                                 {QStringLiteral("Time Of Day"), panel.timeOfDay},
                                                 {QStringLiteral("Total Laps"), panel.totalLaps},
                                                 {QStringLiteral("Flag"), QString(panel.flag)}});

    for (const TCompetitorInfo &car : LiveCompetitors)
        values.cars.byKey.insert(car.Number, {{QStringLiteral("Driver"), car.Driver},
                                              {QStringLiteral("Status"), car.Status},
                                              {QStringLiteral("Tire"), car.TireType}});
    return values;
}

// A difference the comparison accepts, given the window, the field and both values.
using Allowance = std::function<bool(const QString &window, const QString &field, const QString &restored,
                                     const QString &live)>;

// Row by row and cell by cell, so that a difference names its window, row and field. Rows are matched by
// their key: a restore adds the cars in the order of their numbers, the feed in the order they first came,
// so rows of equal sort keys may come in another order. The columns are compared as a set: the section
// columns follow the track's section order, which a restored track works out anew from the sections the
// database keeps (without the timing lines' distances the feed gave).
void expectSameRows(const QString &window, const Rows &restored, const Rows &live, const Allowance &allowed)
{
    QStringList restoredFields = restored.fields;
    QStringList liveFields = live.fields;
    restoredFields.sort();
    liveFields.sort();
    EXPECT_EQ(restoredFields.join(u' ').toStdString(), liveFields.join(u' ').toStdString())
        << window.toStdString();
    for (auto row = live.byKey.cbegin(); row != live.byKey.cend(); ++row) {
        const auto other = restored.byKey.constFind(row.key());
        if (other == restored.byKey.cend()) {
            ADD_FAILURE() << window.toStdString() << " " << row.key().toStdString()
                          << ": missing after the restore";
            continue;
        }
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
            const QString value = other->value(cell.key());
            if (value != *cell && !allowed(window, cell.key(), value, *cell))
                ADD_FAILURE() << window.toStdString() << " " << row.key().toStdString() << " "
                              << cell.key().toStdString() << ": restored \"" << value.toStdString()
                              << "\", live \"" << cell->toStdString() << '"';
        }
    }
    for (auto row = restored.byKey.cbegin(); row != restored.byKey.cend(); ++row)
        if (!live.byKey.contains(row.key()))
            ADD_FAILURE() << window.toStdString() << " " << row.key().toStdString() << ": not there live";
}

// Seconds of a time text ("23:55", "1:02:03", "757.900"); the part after a "/" for "laps/time".
double secondsOf(const QString &text)
{
    return TimeTextToSeconds(text.section(u'/', -1));
}

class RestoredRaceTest : public testing::Test, protected LivePathRig<PassServices>
{
protected:
    // The recorded race through the input pass, as the program takes it from the feed.
    void runRace(const QString &log)
    {
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(log));
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            buffer.append(QByteArray(line + "\r\n"));
        pass->tickBudgetMs = 60000;
        for (int passes = 0; buffer.size() > 4 && passes < 10000; ++passes)
            pass->run();
        ASSERT_LE(buffer.size(), 4);
    }

    // A fresh program restores the race's session database, as Restore Session does.
    void restoreIntoFreshModel()
    {
        const QString file = database->fileName();
        ResetModelGlobals();
        gear.ApplyTimeBase(); // as the program's settings load does
        ASSERT_TRUE(database->OpenSessionDatabase(file, false));
        RestoreProgress silent;
        RestoreSession(*database, silent, true, 0);
    }
};

// A road race of three classes with two cautions, a pit stop with a measured stop time and a driver change
// for every car, run to the chequered flag: restored from its database into a fresh model, the windows read
// as they did live. What the database cannot give back is allowed, and only that.
TEST_F(RestoredRaceTest, ARestoredFinishedRaceReadsInTheWindowsAsItDidLiveIssue170)
{
    runRace(QStringLiteral("restored-race.log"));
    const WindowValues live = windowValues(database->connection());
    ASSERT_EQ(live.pitStops.byKey.size(), 5 + 5); // a stop and the chequered flag of each car
    ASSERT_EQ(live.driverPerformance.byKey.size(), 10);
    ASSERT_EQ(live.stints.byKey.size(), 10);
    const TSessionInfo session = LiveSessionInfo;

    restoreIntoFreshModel();
    const WindowValues restored = windowValues(database->connection());

    const Allowance allowed = [&](const QString &window, const QString &field, const QString &restoredValue,
                                  const QString &liveValue) {
        // The session clock is the heartbeat's, kept in no row; a restore reads it from where the flag
        // periods and the cars' crossings got, which the last period's stamp may pass by a second.
        const bool clock = (window == u"Stint Report" && field == u"Duration") ||
                           (window == u"session panel" && (field == u"Session Time" || field == u"Green"));
        if (clock && restoredValue.section(u'/', 0, -2) == liveValue.section(u'/', 0, -2))
            return std::abs(secondsOf(restoredValue) - secondsOf(liveValue)) <= 1.0;
        // The feed's time of day runs on after the session clock stopped at the flag; a restore shows the
        // time of day at the session clock's end.
        if (window == u"session panel" && field == u"Time Of Day") {
            const double end = session.StartTime / 1000.0 / session.TicksPerMs + session.ElapsedSeconds;
            return std::abs(secondsOf(restoredValue) - end) <= 1.0;
        }
        // A tyre the overall results give after a car's last lap is kept in no row: the overall message
        // logs nothing, so a restore shows the tyre of the last lap.
        if (window == u"cars" && field == u"Tire")
            return true;
        // The stint's fuel counts are the completed laps' fuel step's, kept in no column.
        return window == u"Pit Stop Analysis" && (field == u"FuelUsed" || field == u"FuelEconomy");
    };
    expectSameRows(QStringLiteral("Stint Report"), restored.stints, live.stints, allowed);
    expectSameRows(QStringLiteral("Pit Stop Analysis"), restored.pitStops, live.pitStops, allowed);
    expectSameRows(QStringLiteral("Driver Performance"), restored.driverPerformance, live.driverPerformance,
                   allowed);
    expectSameRows(QStringLiteral("session panel"), restored.sessionPanel, live.sessionPanel, allowed);
    expectSameRows(QStringLiteral("cars"), restored.cars, live.cars, allowed);
}

// Each car's measured stop times by lap, as the pit stop windows read them from the laps.
QMap<QString, int64_t> stopTimes()
{
    QMap<QString, int64_t> times;
    const int section = FindSection(QStringLiteral("STOPTIME"));
    for (const TCompetitorInfo &car : LiveCompetitors) {
        for (const TLapTimes &lap : car.LapList) {
            if (section >= 0 && lap.Sections.isValidIndex(section) && lap.Sections[section].SectionTime > 0)
                times.insert(car.Number + u'/' + QString::number(lap.Lap), lap.Sections[section].SectionTime);
        }
    }
    return times;
}

// The race logged into its session file a second time, as the next run with the same event and session code
// is after the session data were cleared, then restored: it reads as the race restored from a file of its
// own, stop times included, though the earlier run had its stop on another lap (issue 176).
TEST_F(RestoredRaceTest, ARaceLoggedIntoAFileUsedByAnEarlierRunRestoresAsFromAFreshOneIssue176)
{
    runRace(QStringLiteral("restored-race.log"));
    const QString file = database->fileName();
    restoreIntoFreshModel();
    const WindowValues fresh = windowValues(database->connection());
    const QMap<QString, int64_t> freshStops = stopTimes();
    ASSERT_FALSE(freshStops.isEmpty());

    // The earlier run stopped the first car of the list on lap 3, where this run's car makes no stop.
    const QString car = LiveCompetitors[0].Number;
    ASSERT_GT(database->table(u"PitStops")
                  .insert({{"SessionCode", LiveSessionInfo.SessionCode},
                           {"Number", car},
                           {"Lap", 3},
                           {"PitStopTime", 987654}}),
              0);
    ASSERT_FALSE(freshStops.contains(car + QStringLiteral("/3")));

    ResetModelGlobals();
    ASSERT_TRUE(database->OpenSessionDatabase(file, true)); // the new session's clear
    runRace(QStringLiteral("restored-race.log"));
    ASSERT_EQ(database->fileName(), file);
    restoreIntoFreshModel();
    const WindowValues again = windowValues(database->connection());

    const Allowance none = [](const QString &, const QString &, const QString &, const QString &) {
        return false;
    };
    expectSameRows(QStringLiteral("Stint Report"), again.stints, fresh.stints, none);
    expectSameRows(QStringLiteral("Pit Stop Analysis"), again.pitStops, fresh.pitStops, none);
    expectSameRows(QStringLiteral("Driver Performance"), again.driverPerformance, fresh.driverPerformance,
                   none);
    expectSameRows(QStringLiteral("session panel"), again.sessionPanel, fresh.sessionPanel, none);
    expectSameRows(QStringLiteral("cars"), again.cars, fresh.cars, none);
    EXPECT_EQ(stopTimes(), freshStops);
}

} // namespace
