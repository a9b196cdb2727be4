/*
 * Checks charts whose series come from rows logged in the session database, one series per car and
 * driver. SetUp opens the database, hands the window its connection and logs five laps. Each chart
 * test then changes rows or menu items, calls build with a chart builder and reads the resulting
 * series and counter. Rows already read stay in window.sessionLogRows between builds, so the later
 * tests add, empty or edit log rows and compare a refreshed chart with one read afresh after
 * clear().
 */
#include "LapChartFixture.h"
#include "storage/DbCursor.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "windows/graphs/AverageLapChart.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/LapTimeChart.h"
#include "windows/graphs/SectionChart.h"

#include <QTemporaryDir>

namespace {

// "By Driver" charts over an in-memory session database: car 12 driven by Smith (laps 1-3) and Jones
// (laps 4-5), logged in lap order.
class DriverLogSeriesTest : public LapChartFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and the framework then skips the test body, so no test
        // runs against a database that did not open.
        ASSERT_TRUE(m_db.OpenSessionDatabase(QStringLiteral("drivers.abs"), true))
            << m_db.lastError().toStdString();
        window.sessionDatabase = [this] { return &m_db.connection(); };
        addCar(QStringLiteral("12"));
        for (int lap = 1; lap <= 5; ++lap)
            logLap(QStringLiteral("12"), lap <= 3 ? "Smith" : "Jones", lap);
        check("mnuByDriver");
    }

    // A lap row; `withTod` false leaves its time of day NULL.
    void logLap(const QString &number, const char *driver, int lap, bool withTod = true)
    {
        DbTable log = m_db.table(u"SessionLog");
        // Lap n takes 90 + n seconds and ends n minutes into the session, so the values the tests
        // expect follow from the lap number alone: lap 5 is 95 s.
        DbRow row = log.row({{"SessionCode", "RA.1"},
                             {"Number", number},
                             {"Driver", QLatin1String(driver)},
                             {"Laps", lap},
                             {"LapTime", 90000 + lap * 1000},
                             {"ElapsedTime", lap * 60000},
                             {"TrackStatus", "G"},
                             {"LapStatus", "T"},
                             {"GapOnTrack", 5000}});
        if (withTod)
            row.set("TOD", StartOfDayMs + lap * 60000);
        // ASSERT_GT returns from logLap only. A failed insert is reported, but the calling test
        // carries on with the row absent.
        ASSERT_GT(log.insert(row), 0) << m_db.connection().lastError().toStdString();
    }

    // Every series drawn as title, xs and ys.
    QList<std::tuple<QString, QList<double>, QList<double>>> drawn() const
    {
        QList<std::tuple<QString, QList<double>, QList<double>>> all;
        // Reads as many series as the last build counted and copies their values, so the result
        // can still be compared after the chart has been built again.
        for (int i = 0; i < counter; ++i)
            all.append({series(i).title, xs(series(i)), ys(series(i))});
        return all;
    }

    // Declared before m_db, whose settings take its path: members are destroyed in reverse order,
    // so the directory outlasts the database.
    QTemporaryDir m_dir;
    SessionDatabase m_db{SessionSettingsIn(m_dir.path(), true)};
};

} // namespace

TEST_F(DriverLogSeriesTest, OneSeriesPerDriverInQueryOrderNewestLapsFirst)
{
    logLap(QStringLiteral("12"), "", 6);     // no driver: left out
    logLap(QStringLiteral("7"), "Smith", 1); // another car
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    ASSERT_EQ(counter, 2);
    // Laps run from the newest back, so Jones, who drove laps 5 and 4, comes before Smith.
    EXPECT_EQ(series(0).title, QStringLiteral("12-Jones"));
    EXPECT_EQ(series(1).title, QStringLiteral("12-Smith"));
    EXPECT_EQ(xs(series(0)), (QList<double>{5, 4}));
    EXPECT_EQ(xs(series(1)), (QList<double>{3, 2, 1}));
    // The slowest lap drawn is lap 5, 90000 + 5 * 1000 ms = 95 s. The lap 6 row without a driver
    // would have made it 96.
    EXPECT_EQ(largest, 95.0);
}

TEST_F(DriverLogSeriesTest, MaxLapsStopsTheCarsReading)
{
    // The limit counts the car's laps, not each driver's: laps 5 and 4 use it up. A limit per
    // driver would also give Smith a series with laps 3 and 2.
    window.MaxLapsToGraph = 2;
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    ASSERT_EQ(counter, 1); // Smith is never reached
    EXPECT_EQ(xs(series(0)), (QList<double>{5, 4}));

    window.MaxLapsToGraph = -1; // no limit here
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(counter, 2);
}

TEST_F(DriverLogSeriesTest, ACarNumberWithAQuoteIsAValueNotSql)
{
    logLap(QStringLiteral("1\" OR \"1"), "Evil", 1);
    // Pasted between double quotes into a query, the second number would end the string and match
    // every row. Taken as a value, it equals no logged number.
    build(BuildLapTimeAnalysis, {QStringLiteral("\""), QStringLiteral("12\" OR 1=1 --")});
    EXPECT_EQ(counter, 0);
    // A query that failed would leave the chart empty too, so the caption must also show no error.
    EXPECT_EQ(window.caption.contains(QStringLiteral("Error")), false);
}

TEST_F(DriverLogSeriesTest, ARowWithoutATimeOfDayIsDrawnAtItsLap)
{
    check("mnuvsTimeOfDay");
    for (bool speed : {false, true}) {
        check("mnuGraphAsSpeed", speed);
        LiveSessionInfo.TrackLength = 2;
        // Drops the five laps of SetUp, and on the second pass the two of the first, so that only
        // the rows logged here are charted.
        m_db.table(u"SessionLog").empty();
        logLap(QStringLiteral("12"), "Smith", 1);
        logLap(QStringLiteral("12"), "Smith", 2, false);
        build(BuildLapTimeAnalysis, {QStringLiteral("12")});
        ASSERT_EQ(counter, 1);
        // The newest lap comes first: lap 2 has no time of day and falls back to x = 2, its lap
        // number. Lap 1 ended at 13:01, which as a fraction of the day is 46,860,000 / 86,400,000,
        // about 0.542.
        EXPECT_EQ(xs(series()), (QList<double>{2, (StartOfDayMs + 60000) / 86400000.0})) << speed;
    }
}

TEST_F(DriverLogSeriesTest, SectionRowsOfTheChosenSectionInLapOrder)
{
    TSectionData section;
    section.Name = section.Alias = QStringLiteral("S2");
    Track.SectionList.append(section);
    AddSectionItems(window, 1);
    check("mnuSectionAnalysis");
    check("mnuS2");
    // Inserted out of lap order and with a row of another section, so the chart can pass only if
    // it both sorts and filters.
    for (const auto &[name, lap, driver] : {std::tuple{"S2", 2, "Smith"}, std::tuple{"S1", 1, "Smith"},
                                            std::tuple{"S2", 1, "Smith"}, std::tuple{"S2", 3, "Jones"}}) {
        ASSERT_GT(m_db.table(u"SectionLog")
                      .insert({{"Number", "12"},
                               {"Driver", QLatin1String(driver)},
                               {"Section", QLatin1String(name)},
                               {"Lap", lap},
                               {"SectionTime", 40000 + lap}}),
                  0);
    }
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    ASSERT_EQ(counter, 2);
    EXPECT_EQ(series(0).title, QStringLiteral("12-Jones"));
    // Smith's S2 laps went in as 2, then 1, and come out ascending, unlike the lap time chart's
    // newest first. The S1 row adds no point.
    EXPECT_EQ(xs(series(1)), (QList<double>{1, 2}));
}

TEST_F(DriverLogSeriesTest, AverageLaptimesRunPerDriverOverEveryLoggedLap)
{
    // An hour-long lap is no lap to the per-car chart, but the log's rows all count.
    ASSERT_GT(m_db.table(u"SessionLog")
                  .insert({{"Number", "12"}, {"Driver", "Smith"}, {"Laps", 6}, {"LapTime", 3599999}}),
              0);
    check("mnuAverageLaptimes");
    // The fixed axis cuts Smith's first average, 91, while the last one, (91 + 92 + 93 + 3599.999)
    // / 4 = 968.99975, still fits below 1000.
    window.chart.leftAxis.setMinMax(91.2, 1000);
    build(BuildAverageLaptimes, {QStringLiteral("12")});
    ASSERT_EQ(counter, 2);
    EXPECT_EQ(series(0).title, QStringLiteral("12-Jones"));
    EXPECT_EQ(xs(series(0)), (QList<double>{1, 2}));
    // Running averages of laps 4 and 5: 94, then (94 + 95) / 2. Here x counts the driver's own
    // laps from 1 and is not the race lap.
    EXPECT_EQ(ys(series(0)), (QList<double>{94, 94.5}));
    // Smith's first lap is below the axis: dropped, but in the average.
    EXPECT_EQ(xs(series(1)), (QList<double>{2, 3, 4}));
    EXPECT_EQ(ys(series(1)), (QList<double>{91.5, 92, (91 + 92 + 93 + 3599.999) / 4}));

    // Sorted: each driver's averages best first, renumbered from 0.
    check("mnuSortByLapTimes");
    // An automatic axis cuts nothing, so Smith's first average of 91 returns and all four are
    // numbered.
    window.chart.leftAxis.setAutomatic(true);
    build(BuildAverageLaptimes, {QStringLiteral("12")});
    EXPECT_EQ(xs(series(1)), (QList<double>{0, 1, 2, 3}));
    EXPECT_EQ(ys(series(1)).first(), 91);
}

TEST_F(DriverLogSeriesTest, ARefreshAddsTheNewLogRowsAndDrawsWhatAWholeReadDraws_Issue143)
{
    struct Case
    {
        const char *chart;
        bool sorted;
        void (*builder)(GraphBuild &);
    };
    // The three cases order their points differently: newest lap first, oldest first, and by
    // value. Added rows therefore have to land in different places of a series.
    for (const Case &c : {Case{"mnuLapTimeAnalysis", false, BuildLapTimeAnalysis},
                          Case{"mnuAverageLaptimes", false, BuildAverageLaptimes},
                          Case{"mnuAverageLaptimes", true, BuildAverageLaptimes}}) {
        check(c.chart);
        check("mnuSortByLapTimes", c.sorted);
        // Rows kept from the previous case must go, or the first build below would not start from
        // an empty store.
        window.sessionLogRows.clear();
        m_db.table(u"SessionLog").empty();
        for (int lap = 1; lap <= 5; ++lap)
            logLap(QStringLiteral("12"), lap <= 3 ? "Smith" : "Jones", lap);
        build(c.builder, {QStringLiteral("12")});
        // New laps of a driver already drawn, of a new driver, and of the first driver back in the car.
        logLap(QStringLiteral("12"), "Jones", 6);
        logLap(QStringLiteral("12"), "Brown", 7);
        logLap(QStringLiteral("12"), "Smith", 8);
        logLap(QStringLiteral("7"), "Brown", 1);
        // Car 12 has been charted already and needs only laps 6 to 8, while car 7 is new to the
        // chart and has to be read whole in the same build.
        build(c.builder, {QStringLiteral("12"), QStringLiteral("7")});
        const auto added = drawn();

        // Clearing the kept rows forces a whole read of the same log, which gives the result to
        // compare with.
        window.sessionLogRows.clear();
        build(c.builder, {QStringLiteral("12"), QStringLiteral("7")});
        // Three drivers of car 12 and one of car 7. Brown drove both cars and gets a series for
        // each.
        EXPECT_EQ(counter, 4) << c.chart;
        EXPECT_EQ(added, drawn()) << c.chart << c.sorted;
    }
}

TEST_F(DriverLogSeriesTest, AnEmptiedOrEditedLogIsReadAgain_Issue143)
{
    check("mnuLapTimeAnalysis");
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    ASSERT_EQ(counter, 2);

    // Rewritten (a new session in the same file): the rows read before are gone without being told.
    m_db.table(u"SessionLog").empty();
    logLap(QStringLiteral("12"), "Brown", 1);
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    // Smith and Jones must be gone as well: kept rows that survived the emptied log would still
    // draw them.
    ASSERT_EQ(counter, 1);
    EXPECT_EQ(series(0).title, QStringLiteral("12-Brown"));

    // An edited lap is read again once the lap edit notice has cleared the rows.
    DbCursor rows = m_db.table(u"SessionLog").cursor().where(u"Number", QStringLiteral("12"));
    ASSERT_TRUE(rows.open());
    // The log holds a single row by now, Brown's lap 1, so the edit changes its 91 s to 120 s.
    ASSERT_TRUE(rows.edit(m_db.table(u"SessionLog").row({{QStringLiteral("LapTime"), 120000}})));
    rows.close();
    window.sessionLogRows.clear();
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(ys(series(0)), (QList<double>{120}));
}

TEST_F(DriverLogSeriesTest, ACarIsReadWholeWhenFirstChartedAndThenOnlyItsNewRows_Issue143)
{
    check("mnuLapTimeAnalysis");
    logLap(QStringLiteral("7"), "Brown", 1);
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    // Only the charted car's rows are read.
    EXPECT_TRUE(window.sessionLogRows.rowsOf(QStringLiteral("7")).isEmpty());

    logLap(QStringLiteral("7"), "Brown", 2);
    logLap(QStringLiteral("12"), "Jones", 6);
    build(BuildLapTimeAnalysis, {QStringLiteral("12"), QStringLiteral("7")});
    logLap(QStringLiteral("7"), "Brown", 3);
    build(BuildLapTimeAnalysis, {QStringLiteral("12"), QStringLiteral("7")});
    QList<int> laps;
    for (const DriverLogRow &row : window.sessionLogRows.rowsOf(QStringLiteral("7")))
        laps << row.lap;
    // Lap 1 was logged before car 7 was first charted, lap 2 just before that build and lap 3
    // after it. Reading only rows newer than car 12's last would miss lap 1, and a second whole
    // read would list laps twice.
    EXPECT_EQ(laps, (QList<int>{1, 2, 3}));
    // Five laps from SetUp and the one added here, each held once after three builds.
    EXPECT_EQ(window.sessionLogRows.rowsOf(QStringLiteral("12")).size(), 6);
    const auto added = drawn();

    window.sessionLogRows.clear();
    build(BuildLapTimeAnalysis, {QStringLiteral("12"), QStringLiteral("7")});
    EXPECT_EQ(added, drawn());
}

TEST_F(DriverLogSeriesTest, ManyCarsChartedTheFirstTimeAtOnceEachGetTheirOwnRows_Issue143)
{
    // More cars than the hash of rows holds before it grows: the read must fill each car's own list.
    QStringList numbers;
    for (int car = 100; car < 250; ++car) {
        numbers << QString::number(car);
        logLap(numbers.last(), "Brown", 1);
    }
    QString error;
    ASSERT_TRUE(window.sessionLogRows.update(&m_db.connection(), numbers, &error)) << error.toStdString();
    for (const QString &number : std::as_const(numbers)) {
        const QList<DriverLogRow> rows = window.sessionLogRows.rowsOf(number);
        // Stops the test before rows[0] is read from an empty list.
        ASSERT_EQ(rows.size(), 1) << number.toStdString();
        EXPECT_EQ(rows[0].lap, 1);
    }
}
