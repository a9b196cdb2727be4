/*
 * Checks how colour, width, point size, shape and car number picture get from a car, the window's
 * settings and the palette onto the chart's series. CarSeriesStyle works out a style for one car
 * and TakeCarSeries puts it on a series during a build, while the menu commands change series
 * already on the chart. The commands ask through scripted dialogs, so an answer has to be queued
 * before the click that needs it. Settings files go to a temporary folder, to which the fixture
 * points the global paths for the length of a test.
 */
#include "windows/graphs/GraphSeriesStyle.h"

#include "GraphFixture.h"
#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "session/CarColors.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphStyleCommands.h"

#include <QTemporaryDir>

namespace {

// A car with no colour, shape, size or width of its own. The graph fields need -1 for that, since
// 0 is a real value: black as a colour, the rectangle as a shape. With the default car colour and
// no transponder, no other source of colour is left either.
TCompetitorInfo carWithoutStyle(const QString &number)
{
    TCompetitorInfo car;
    car.Number = number;
    car.CarColor = DefaultCarColor;
    car.TransponderID = -1;
    car.GraphColor = car.GraphShape = car.GraphSize = car.GraphWidth = -1;
    return car;
}

} // namespace

class GraphSeriesStyleTest : public GraphFixture
{
protected:
    GraphSeriesStyleTest()
        : m_dataFolder(DataFolder)
        , m_settingsBase(SettingsFileBase)
    {
        // The slash belongs to the value, because file names are appended to DataFolder directly.
        DataFolder = m_folder.path() + u'/';
        GraphColors.clear();
        // Entry i has the value 1000 + i, so a colour found on a series tells which palette entry
        // it came from.
        for (int i = 0; i < 99; ++i)
            GraphColors.append(1000 + i);
    }

    // Puts a series on the chart without a car or a build, so that its title and width are just
    // what the test gives.
    ChartSeries &addSeries(SeriesKind kind, const QString &title, int width = 1)
    {
        ChartSeries &series = window.chart.addSeries(kind);
        series.title = title;
        series.width = width;
        return series;
    }

    // One refresh's worth of line series, one per car, as a builder takes them.
    void styleLines(const QList<TCompetitorInfo> &cars)
    {
        GraphBuild build{window, window.chart};
        // Each call starts a new pass over the chart. A second call with the same cars takes the
        // existing series again instead of adding more.
        build.beginBuilder(SeriesKind::Line);
        for (const TCompetitorInfo &car : cars)
            TakeCarSeries(build, car, SeriesKind::Line);
    }

    // The shapes come in chart order, which after styleLines is the order of the cars.
    QList<int> shapes() const
    {
        QList<int> shapes;
        for (const ChartSeries &series : window.chart.allSeries())
            shapes << series.pointerStyle;
        return shapes;
    }

    // This body runs before the members and the base classes are destroyed, so the saved paths are
    // still there to be put back.
    ~GraphSeriesStyleTest() override
    {
        DataFolder = m_dataFolder;
        SettingsFileBase = m_settingsBase;
    }

    QTemporaryDir m_folder;
    // Both copies are taken in the constructor's initialiser list, before its body redirects
    // DataFolder.
    const QString m_dataFolder;
    const QString m_settingsBase;
};

TEST_F(GraphSeriesStyleTest, ColourComesFromTheCarsStyleItsColourOrThePaletteByTransponder)
{
    struct Case
    {
        qint32 graphColor;
        qint32 carColor;
        qint32 transponder;
        std::optional<TColor> expected;
    };
    // The order of the sources shows in the first rows, where the later ones are filled in too:
    // the first car has a graph colour, a car colour and a transponder, and the graph colour wins.
    // An empty result means that the series is left as it is.
    const Case cases[] = {
        {0, 0x123456, 7, clBlack},               // 0 is a colour: black
        {-1, 0x123456, 7, 0x123456},             // the car's own colour
        {-1, DefaultCarColor, 100, 1001},        // palette entry 100 mod 99
        {-1, DefaultCarColor, 99, 1000},         // palette entry 0
        {-1, DefaultCarColor, -1, std::nullopt}, // no transponder: the series keeps its colour
    };
    for (const Case &c : cases) {
        TCompetitorInfo car = carWithoutStyle(QStringLiteral("12"));
        car.GraphColor = c.graphColor;
        car.CarColor = c.carColor;
        car.TransponderID = c.transponder;
        for (SeriesKind kind : {SeriesKind::Line, SeriesKind::FastLine, SeriesKind::Bar, SeriesKind::Point})
            EXPECT_EQ(CarSeriesStyle(car, kind, false, 1, {}, false).color, c.expected)
                << c.graphColor << ' ' << c.transponder;
    }
}

TEST_F(GraphSeriesStyleTest, AnEmptyPaletteMarksTheCaptionOfAFastLineCar)
{
    GraphColors.clear();
    TCompetitorInfo car = carWithoutStyle(QStringLiteral("7"));
    // The transponder is needed to get as far as the palette. With -1 the car would simply keep
    // its series colour and no message would appear.
    car.TransponderID = 5;
    GraphBuild build{window, window.chart};
    build.beginBuilder(SeriesKind::FastLine);
    const ChartSeries &series = TakeCarSeries(build, car, SeriesKind::FastLine);
    EXPECT_EQ(window.caption, QStringLiteral("Error setting Series Color:7 (5)"));
    EXPECT_EQ(series.width, 1) << "styling goes on with the line width";
}

TEST_F(GraphSeriesStyleTest, LineWidthHidesEverySeriesBelowOneAndDoublesDriverSeries)
{
    // The titles decide the outcome: "12-Smith" counts as a driver's series, while "1-Lap 4" does
    // not, although it has a hyphen too. The bar has width 0 to show that a series without a line
    // stays at 0.
    addSeries(SeriesKind::Line, QStringLiteral("12-Smith"));
    addSeries(SeriesKind::Line, QStringLiteral("12"));
    addSeries(SeriesKind::Line, QStringLiteral("1-Lap 4"));
    addSeries(SeriesKind::Bar, QStringLiteral("no line"), 0);

    window.GraphLineWidth = 0;
    SetLineWidth(window, nullptr);
    for (const ChartSeries &series : window.chart.allSeries())
        EXPECT_TRUE(series.transparent) << series.title.toStdString();
    EXPECT_EQ(window.chart.series(0).width, 1) << "widths are kept while hidden";

    dialogs.queueInput(QStringLiteral("2"));
    click("mnuLineWidth");
    QList<int> widths;
    for (const ChartSeries &series : window.chart.allSeries()) {
        EXPECT_FALSE(series.transparent);
        widths << series.width;
    }
    // With an answer of 2 the driver's series gets 2 * 2 = 4, the car and the lap get 2, and the
    // bar keeps 0.
    EXPECT_EQ(widths, QList<int>({4, 2, 2, 0}));
    EXPECT_EQ(window.GraphLineWidth, 2);
}

TEST_F(GraphSeriesStyleTest, ALineWidthThatIsNoIntegerIsRefused)
{
    addSeries(SeriesKind::Line, QStringLiteral("12"), 3);
    // The second answer is 2 to the power of 32, one more than 32 bits can hold. Cut down to 32
    // bits it would be 0, a width that hides the series, so it has to be refused like text.
    for (const char *answer : {"abc", "4294967296"}) {
        dialogs.clear();
        dialogs.queueInput(QString::fromLatin1(answer));
        click("mnuLineWidth");
        EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Invalid integer:") + QLatin1String(answer) +
                                              QStringLiteral(". Please try again."));
        EXPECT_EQ(window.GraphLineWidth, 1);
        // The series started at 3 and the window's width is 1, so a refused answer that still
        // restyled the chart would show here.
        EXPECT_EQ(window.chart.series(0).width, 3);
    }
}

TEST_F(GraphSeriesStyleTest, PointSizeReachesTheLineSeriesUpToTheFirstOfAnotherKind)
{
    addSeries(SeriesKind::Line, QStringLiteral("1"));
    addSeries(SeriesKind::Bar, QStringLiteral("2"));
    addSeries(SeriesKind::Line, QStringLiteral("3"));
    dialogs.queueInput(QStringLiteral("7"));
    click("mnuPointSize");
    EXPECT_EQ(window.chart.series(0).pointSize, 7);
    EXPECT_NE(window.chart.series(2).pointSize, 7);

    // Leaves the bar as series 0, so the walk over the series stops before it has changed
    // anything.
    window.chart.removeSeriesNotOf(SeriesKind::Bar);
    const int before = window.chart.series(0).pointSize;
    dialogs.queueInput(QStringLiteral("9"));
    click("mnuPointSize");
    EXPECT_EQ(window.chart.series(0).pointSize, before) << "a bar series first: nothing changes";

    dialogs.queueInput(QStringLiteral("x"));
    click("mnuPointSize");
    // The 9 was stored in the window although no series took it, and the refused "x" left it
    // there.
    EXPECT_EQ(window.GraphPointSize, 9) << "an answer that is no integer changes nothing";
}

TEST_F(GraphSeriesStyleTest, NineLineSeriesTakeTheShapesForOneToNineThenAllTheShapeForNine)
{
    QList<TCompetitorInfo> cars;
    for (int i = 1; i <= 9; ++i)
        cars << carWithoutStyle(QString::number(i));
    // This is car 5. Its own shape wins over the one by count in both passes.
    cars[4].GraphShape = PointerStyle::Star;
    using namespace PointerStyle;
    styleLines(cars);
    EXPECT_EQ(shapes(), QList<int>({Triangle, DownTriangle, LeftTriangle, RightTriangle, Star, Rectangle,
                                    Hexagon, Donut, Circle}));
    // In the first pass the chart grows with each car, so the shape goes by a count from 1 to 9.
    // Now nine series are there from the start, and each car without its own shape gets the one
    // for 9: 9 mod 9 is 0, the first in the cycle, a circle.
    styleLines(cars);
    EXPECT_EQ(shapes(), QList<int>({Circle, Circle, Circle, Circle, Star, Circle, Circle, Circle, Circle}));
}

TEST_F(GraphSeriesStyleTest, CarNumberImagesReplaceTheShapeOnlyForACarWithAPicture)
{
    TCompetitorInfo withImage = carWithoutStyle(QStringLiteral("1"));
    withImage.CarNumberImage = std::make_shared<QImage>(8, 8, QImage::Format_ARGB32);
    const TCompetitorInfo without = carWithoutStyle(QStringLiteral("2"));
    for (SeriesKind kind : {SeriesKind::Line, SeriesKind::Point}) {
        const SeriesStyle pictured = CarSeriesStyle(withImage, kind, false, 3, {}, true);
        EXPECT_EQ(pictured.shape, PointerStyle::Rectangle);
        // The marker is a pointer inside an optional: no value leaves the series' picture alone, a
        // null pointer removes it, and an image sets it. Both levels therefore have to be tested.
        ASSERT_TRUE(pictured.marker && *pictured.marker);
        const SeriesStyle plain = CarSeriesStyle(without, kind, false, 3, {}, true);
        EXPECT_NE(plain.shape, std::optional<int>(PointerStyle::Rectangle));
        EXPECT_TRUE(plain.marker && !*plain.marker) << "a picture left from before is taken away";
    }
}

TEST_F(GraphSeriesStyleTest, TheCarPopupStoresTheCarsStyleInTheCarColorsFile)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"));
    car.GraphColor = car.GraphShape = car.GraphSize = car.GraphWidth = -1;
    // The car to edit is found from this title, here car 12.
    window.HighlightedSeries = QStringLiteral("12-Smith Lap 4");
    // Opens the file anew on each call, so it sees what was written to disk. The answer "none"
    // means that the key is absent.
    const auto stored = [] {
        return IniFile(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory)
            .readString(QStringLiteral("12"), QStringLiteral("GraphShape"), QStringLiteral("none"));
    };

    dialogs.queueInput(QStringLiteral("9"));
    EditCarStyle(window, CarStyleField::Shape, item("mnuLineWidth"));
    EXPECT_EQ(dialogs.questions().last().title, QStringLiteral("Set Car #12 Point Shape."));
    EXPECT_EQ(stored(), QStringLiteral("9"));
    EXPECT_EQ(CarSeriesStyle(LiveCompetitors[0], SeriesKind::Line, false, 1, {}, false).shape,
              PointerStyle::Nothing);

    // An answer of -1 takes the key out of the file instead of storing -1, and the car goes back
    // to having no shape of its own.
    dialogs.queueInput(QStringLiteral("-1"));
    EditCarStyle(window, CarStyleField::Shape, item("mnuLineWidth"));
    EXPECT_EQ(stored(), QStringLiteral("none"));

    dialogs.queueInput(QStringLiteral("abc"));
    EditCarStyle(window, CarStyleField::LineWidth, item("mnuLineWidth"));
    EXPECT_EQ(LiveCompetitors[0].GraphWidth, -1);

    dialogs.queueColor(0x00FF00);
    EditCarStyle(window, CarStyleField::Color, item("mnuLineWidth"));
    // Starts without a colour, so the one checked below can only have come from the file.
    TCompetitorInfo readBack = carWithoutStyle(QStringLiteral("12"));
    LoadCarColors(readBack, IniFile(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory));
    EXPECT_EQ(readBack.GraphColor, 0x00FF00) << "a car added afresh reads its colour back";

    window.HighlightedSeries = QStringLiteral("99");
    // The count is noted first because earlier edits have already asked questions.
    const int asked = int(dialogs.questions().size());
    EditCarStyle(window, CarStyleField::Shape, nullptr);
    EXPECT_EQ(dialogs.questions().size(), asked) << "no car: nothing asked";
    EXPECT_EQ(LiveCompetitors.size(), 1) << "the look-up adds no car";
}

TEST_F(GraphSeriesStyleTest, DarkModeTurnsTheChartDarkAndBackLeavingSeriesColours)
{
    // Neither black nor white, so a change of mode that recoloured the series would be noticed.
    addSeries(SeriesKind::Line, QStringLiteral("1")).color = 0x0000FF;
    click("mnuDarkMode");
    EXPECT_TRUE(checked("mnuDarkMode"));
    EXPECT_EQ(window.chart.background, clBlack);
    EXPECT_EQ(window.chart.axis(AxisId::Left).labelColor, clWhite);
    click("mnuDarkMode");
    EXPECT_FALSE(checked("mnuDarkMode"));
    EXPECT_EQ(window.chart.background, clWhite);
    EXPECT_EQ(window.chart.series(0).color, 0x0000FF);
}

TEST_F(GraphSeriesStyleTest, TheBaseLapColourIsWrittenToTheMainSettingsAtOnce)
{
    // The main settings are written to this base name with ".ini" added, so it is moved into the
    // temporary folder before the first click.
    SettingsFileBase = m_folder.path() + QStringLiteral("/Main");
    // Stands for a colour dialog closed without a choice, after which the window keeps the colour
    // it had.
    dialogs.queueColor(std::nullopt);
    click("mnuBaseLapColor");
    EXPECT_EQ(window.BaseLapColor, 8421504);
    dialogs.queueColor(0x0000FF);
    click("mnuBaseLapColor");
    EXPECT_EQ(window.BaseLapColor, 0x0000FF);
    EXPECT_EQ(IniFile(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory)
                  .readInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"), 0),
              0x0000FF);
    EXPECT_TRUE(checked("mnuBaseLapColor")) << "the chart menu handler ran with the item";
}

// The position in the cycle is n mod 9, and 18 values go round twice, so n = 9 gives 1 again like
// n = 0. The numbers must stay fixed because a car's shape is stored as such a number in
// CarColors.ini.
TEST(PointerStyleForIndex, RepeatsNineShapesInTheirStoredNumbers)
{
    const QList<int> expected{1, 2, 3, 10, 11, 7, 0, 12, 14};
    for (int n = 0; n < 18; ++n)
        EXPECT_EQ(PointerStyleForIndex(n), expected[n % 9]) << n;
}
