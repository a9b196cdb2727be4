/*
 * Checks the weather overlays that RefreshChart draws on a graph window from the Weather table of
 * a session database. The fixture inserts readings, ticks menu items and refreshes, and the tests
 * then read the titles, points, axes and colours left on the window's chart. Window, menu and
 * chart last for a whole test, so what one refresh leaves behind is there for the next. A reading
 * has to be inserted before the refresh that is to show it.
 */
#include "GraphFixture.h"
#include "common/DateTimeValue.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "support/SessionSettingsIn.h"
#include "windows/graphs/RefreshChart.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// Midnight of a fixed day as a date-time number in days, so a time of day is added as a fraction:
// SessionDay + 14.5 / 24 is 14:30.
const double SessionDay = ToDateTimeValue(QDateTime(QDate(2026, 5, 24), QTime(0, 0)));

// A graph window over a weather log in memory, with no cars chosen: the overlays draw alone.
class WeatherOverlaysTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path(), true));
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("weather.abs"), true))
            << m_db->lastError().toStdString();
        // The connection is looked up through m_db at each call, so a test can swap this function
        // to change what the window reads.
        window.sessionDatabase = [this] { return &m_db->connection(); };
        item("mnuvsTimeOfDay")->setChecked(true);
        // Four different colours, 0x100 to 0x400, so a series' colour tells which entry it was
        // taken from.
        GraphColors.setLength(4);
        for (int i = 0; i < 4; ++i)
            GraphColors[i] = 0x100 * (i + 1);
    }

    // `tod` is either a bare fraction of a day (0.5 is noon) or a full date-time number. The track
    // temperature is kept 10 above the ambient one so that the two cannot be confused.
    void addRow(double tod, double ambient = 20, double humidity = 0.45)
    {
        // A failed assertion here ends only this helper: the test is marked failed but goes on
        // without the row.
        ASSERT_GT(m_db->connection()
                      .table(u"Weather")
                      .insert({
                          {QStringLiteral("TOD"), tod},
                          {QStringLiteral("AmbientTemp"), ambient},
                          {QStringLiteral("TrackTemp"), ambient + 10},
                          {QStringLiteral("Pressure"), 10.13},
                          {QStringLiteral("Humidity"), humidity},
                          {QStringLiteral("WindSpeed"), 7},
                      }),
                  0);
    }

    // Sets all six items, so a channel left out of the list is switched off again after an earlier
    // call.
    void channels(QList<const char *> checked)
    {
        for (const char *name : {"mnuAmbientTemp", "mnuTrackTemp", "mnuPressure", "mnuWindSpeed",
                                 "mnuHumidity", "mnuWindDirection"})
            item(name)->setChecked(checked.contains(name));
    }

    void refresh() { RefreshChart(window, RefreshSender::MenuItem); }

    // Titles in chart order, so comparing the list checks the number and the order of the series
    // as well.
    QStringList titles() const
    {
        QStringList result;
        for (const ChartSeries &series : window.chart.allSeries())
            result << series.title;
        return result;
    }

    const ChartSeries &series(int index) const { return window.chart.series(index); }

    // Declared before m_db and therefore destroyed after it: the database is gone before its
    // directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<SessionDatabase> m_db;
};

} // namespace

TEST_F(WeatherOverlaysTest, ChannelsTitleTheirAxes)
{
    addRow(0.5);
    struct Case
    {
        QList<const char *> channels;
        QString left, right;
        QStringList series;
    };
    // Temperatures add their names to the left axis, the other channels to the right one. The
    // right title starts with "Weather" in the cases that include a temperature. Wind direction
    // gives neither a series nor a title.
    const QList<Case> cases{
        {{"mnuAmbientTemp", "mnuTrackTemp"},
         QStringLiteral("Lap Time (Ambient Temperature) (Track Temperature)"),
         QStringLiteral("Weather"),
         {"Ambient Temp", "Track Temp"}},
        {{"mnuPressure", "mnuWindSpeed", "mnuHumidity"},
         QStringLiteral("Lap Time"),
         QStringLiteral("(Atmospheric Pressure) (Wind Speed) (Humidity %)"),
         {"Barometric Pressure", "Wind Speed", "Humidity"}},
        {{"mnuTrackTemp", "mnuPressure", "mnuWindSpeed", "mnuHumidity"},
         QStringLiteral("Lap Time (Track Temperature)"),
         QStringLiteral("Weather (Atmospheric Pressure) (Wind Speed) (Humidity %)"),
         {"Track Temp", "Barometric Pressure", "Wind Speed", "Humidity"}},
        {{"mnuWindDirection"}, QStringLiteral("Lap Time"), QString(), {}},
    };
    for (const Case &c : cases) {
        channels(c.channels);
        // Both titles are put back before each case, so text from the previous case cannot end up
        // in this one.
        window.chart.leftAxis.title = QStringLiteral("Lap Time");
        window.chart.rightAxis.title.clear();
        refresh();
        EXPECT_EQ(window.chart.leftAxis.title, c.left);
        EXPECT_EQ(window.chart.rightAxis.title, c.right);
        EXPECT_EQ(titles(), c.series);
    }

    // Against anything but time of day no overlay is drawn.
    channels({"mnuAmbientTemp"});
    item("mnuVsLap")->setChecked(true);
    refresh();
    EXPECT_EQ(window.chart.seriesCount(), 0);
}

TEST_F(WeatherOverlaysTest, ReadingsArePlottedInOneColourAndReadOnce)
{
    addRow(0.25, 18, 0.45);
    addRow(0.5, 21, 0.5);
    channels({"mnuAmbientTemp", "mnuPressure", "mnuHumidity"});
    refresh();
    ASSERT_EQ(window.chart.seriesCount(), 3);
    EXPECT_EQ(series(0).points.size(), 2);
    EXPECT_EQ(series(0).points[1].y, 21);
    // Humidity is stored as a fraction and drawn as a percentage: 0.45 becomes 45.
    EXPECT_EQ(series(2).points[0].y, 45);
    EXPECT_EQ(series(0).points[0].x, 0.25);
    EXPECT_TRUE(series(0).xDateTime);
    EXPECT_EQ(window.chart.bottomAxis.dateTimeFormat, QStringLiteral("h:mm:ss"));
    EXPECT_EQ(series(0).axis, SeriesAxis::Left);
    EXPECT_EQ(series(1).axis, SeriesAxis::Right);
    EXPECT_EQ(series(0).color, series(1).color);
    EXPECT_EQ(series(0).color, series(2).color);

    // With no new rows the readings must not be appended a second time, so two points stay two.
    refresh();
    EXPECT_EQ(series(0).points.size(), 2);

    // A second refresh reads only the rows added since: a row changed in place keeps the value read.
    const QString table = m_db->connection().qualifiedName(u"Weather");
    ASSERT_TRUE(m_db->connection()
                    .database()
                    .exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET AmbientTemp = 99"))
                    .isActive());
    addRow(0.75, 25);
    refresh();
    ASSERT_EQ(series(0).points.size(), 3);
    EXPECT_EQ(series(0).points[2].y, 25);
    EXPECT_EQ(series(0).points[0].y, 18);

    // Emptying the rows the window has kept makes the next refresh read the table from its start,
    // and the changed value 99 appears.
    window.weatherRows.clear();
    refresh();
    EXPECT_EQ(series(0).points[0].y, 99);
}

TEST_F(WeatherOverlaysTest, DatedReadingsOfTheSessionsDayLieOnTheCarsAxis)
{
    LiveSessionInfo.StartDateTime = SessionDay + 14.0 / 24;
    // The same time of day on the day before. Were the date ignored, this row would add a second
    // point at the same x.
    addRow(SessionDay - 1 + 14.5 / 24);
    addRow(SessionDay + 14.5 / 24);
    channels({"mnuAmbientTemp"});
    refresh();
    ASSERT_EQ(series(0).points.size(), 1);
    // The date is taken off and 14:30 remains as 14.5 / 24. The subtraction costs some precision,
    // hence a tolerance here where undated readings are compared exactly.
    EXPECT_NEAR(series(0).points[0].x, 14.5 / 24, 1e-9);
    EXPECT_TRUE(series(0).labelText(0).contains(QStringLiteral("14:30")))
        << series(0).labelText(0).toStdString();
}

TEST_F(WeatherOverlaysTest, WithoutAWeatherTableNothingIsDrawn)
{
    channels({"mnuAmbientTemp", "mnuTrackTemp"});
    // The window gets a null connection while channels are still checked; the refresh has to get
    // through that and add no series.
    window.sessionDatabase = [] { return nullptr; };
    refresh();
    EXPECT_EQ(window.chart.seriesCount(), 0);
}

TEST_F(WeatherOverlaysTest, ABarAtAnOverlaysPlaceGivesWayToALine)
{
    addRow(0.5);
    channels({"mnuAmbientTemp"});
    // The bar takes index 0, where the first overlay goes. It is replaced rather than kept beside
    // the line, so the count stays 1.
    window.chart.addSeries(SeriesKind::Bar);
    refresh();
    ASSERT_EQ(window.chart.seriesCount(), 1);
    EXPECT_EQ(series(0).kind, SeriesKind::Line);
    EXPECT_EQ(series(0).color, TColor(GraphColors[0]));
}
