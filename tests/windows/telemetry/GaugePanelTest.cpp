#include "windows/telemetry/GaugePanel.h"

#include "TelemFixture.h"
#include "windows/telemetry/GaugeValue.h"

#include <gtest/gtest.h>

namespace {

class GaugePanelTest : public ::testing::Test
{
protected:
    GaugePanelTest() { ResetModelGlobals(); }
    ~GaugePanelTest() override { ResetModelGlobals(); }
};

} // namespace

// The first "Active" car of the order from position 1; broken slots and cars off track are passed over.
TEST_F(GaugePanelTest, AutoSelectCarTakesTheFirstActiveCarOfTheOrder)
{
    AddTelemCar(QStringLiteral("3"), QStringLiteral("In Pit"));
    AddTelemCar(QStringLiteral("5"), QStringLiteral("active"));
    AddTelemCar(QStringLiteral("7"), QStringLiteral("Active"));
    AddTelemCar(QStringLiteral("9"), QStringLiteral("Active"));
    struct Case
    {
        std::initializer_list<int> order;
        const char *regNr;
        int expected;
    } cases[] = {
        {{-1, 4, 0, 1, 2, 3}, "", 2}, // negative and out-of-range slots, "In Pit" and "active" skipped
        {{3, 2}, "7", 3},             // the order's first car, not the one shown
        {{2, 3}, "7", -1},            // the car shown already: no change
        {{0, 1}, "7", -1},            // no car on track: the window keeps its car
        {{}, "7", -1},
    };
    for (const Case &c : cases) {
        SetResultsOrder(c.order);
        EXPECT_EQ(AutoSelectCar(ResultsOrder, LiveCompetitors, QString::fromLatin1(c.regNr)), c.expected)
            << c.regNr << " order of " << c.order.size();
    }
}

TEST_F(GaugePanelTest, CaptionsNameTheDriverOrTheFirstAndLastName)
{
    const TCompetitorInfo named =
        AddTelemCar(QStringLiteral("12"), QStringLiteral("Active"), QStringLiteral("Ann Driver"));
    const TCompetitorInfo nameless = AddTelemCar(QStringLiteral("7"), QStringLiteral("Active"));
    EXPECT_EQ(CarCaption(QStringLiteral("12"), &named), u"Car #12 - Ann Driver");
    EXPECT_EQ(CarCaption(QStringLiteral("7"), &nameless), u"Car #7 - ");
    EXPECT_EQ(CarCaption(QStringLiteral("99"), nullptr), u"Car #99");
    EXPECT_EQ(CarCaption({}, nullptr), u"Car #");
    EXPECT_EQ(AutoSelectCaption(named), u"Telemetry - Car #12 - Ann Driver");
    EXPECT_EQ(AutoSelectCaption(nameless), u"Telemetry - Car #7 - First Last");
}

// A reading on a boundary belongs to the band below it.
TEST_F(GaugePanelTest, DialBandsByReading)
{
    struct Case
    {
        double reading;
        DialColors speed;
        DialColors rpm;
    } cases[] = {
        {10001, {clLime, clGreen}, {clLime, clGreen}}, {10000, {clLime, clGreen}, {clGreen, clLime}},
        {1001, {clLime, clGreen}, {clGreen, clLime}},  {1000, {clLime, clGreen}, {clRed, clYellow}},
        {200.5, {clLime, clGreen}, {clRed, clYellow}}, {200, {clGreen, clLime}, {clRed, clYellow}},
        {100, {clLime, clGreen}, {clRed, clYellow}},   {50, {clYellow, clRed}, {clRed, clYellow}},
        {5.01, {clYellow, clRed}, {clRed, clYellow}},  {5, {clRed, clYellow}, {clRed, clYellow}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SpeedDialColors(c.reading), c.speed) << c.reading;
        EXPECT_EQ(RpmDialColors(c.reading), c.rpm) << c.reading;
    }
}

// Red is set at every refresh; the other colours only when the window has another one.
TEST_F(GaugePanelTest, WindowColourByStatus)
{
    struct Case
    {
        const char *status;
        double speed;
        TColor current;
        std::optional<TColor> expected;
    } cases[] = {
        {"Active", 9.9, clBlack, clRed}, {"Active", 9.9, clRed, clRed},    {"Active", 10, clRed, clBlack},
        {"Active", 10, clBlack, {}},     {"In Pit", 0, clBtnFace, clBlue}, {"in pit", 0, clBlack, clBlue},
        {"IN PIT", 0, clBlue, {}},       {"", 200, clBtnFace, clNavy},     {"active", 0, clNavy, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusWindowColor(QString::fromLatin1(c.status), c.speed, c.current), c.expected)
            << c.status << " at " << c.speed;
}

// Whole numbers round halves to the even neighbour; bars clamp to 0..100 and dials refuse values outside
// their range.
TEST_F(GaugePanelTest, ReadingsOfATelemetrySample)
{
    TTelemetryData t;
    t.Steering = 0.25;
    t.Gear = 3.5;
    t.Throttle = 120;
    t.Brake = -5;
    t.OT_Status = true;
    t.OT_Event = 2.5;
    t.OT_Remain = 150.5;
    GaugeReadings r = GaugeReadingsOf(t);
    EXPECT_EQ(r.steering, -25);
    EXPECT_EQ(r.gear, 4);
    EXPECT_EQ(r.pushToPass, (PushToPassLabel{QStringLiteral("2/150"), clLime, clGreen}));
    t.Steering = -1;
    t.OT_Status = false;
    t.Gear = 2.5;
    r = GaugeReadingsOf(t);
    EXPECT_EQ(r.steering, 100);
    EXPECT_EQ(r.gear, 2);
    EXPECT_EQ(r.pushToPass, (PushToPassLabel{QStringLiteral("150"), clBlack, clLime}));

    BarValue bar;
    bar.set(r.throttle);
    EXPECT_EQ(bar.reading(), 100);
    bar.set(r.brake);
    EXPECT_EQ(bar.reading(), 0);

    GaugeValue speed(0, 255);
    EXPECT_TRUE(speed.set(200));
    for (const double refused : {300.0, -0.1, std::nan("")})
        EXPECT_FALSE(speed.set(refused));
    EXPECT_EQ(speed.reading(), 200);
    // An empty or endless range is refused: the painter divides by it.
    for (const double maximum : {0.0, -5.0, std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(speed.setMaximum(maximum));
    EXPECT_TRUE(speed.setMaximum(320));
    EXPECT_TRUE(speed.set(300));
    EXPECT_TRUE(speed.setMaximum(250));
    EXPECT_EQ(speed.reading(), 250);
}

TEST_F(GaugePanelTest, LayoutOfA400By300ClientArea)
{
    const GaugePanelLayout layout = GaugeLayout(400, 300);
    EXPECT_EQ(layout.car, QRect(0, 0, 100, 75));
    EXPECT_EQ(layout.carFont, 37);
    EXPECT_EQ(layout.pushToPass, QRect(0, 75, 100, 45));
    EXPECT_EQ(layout.pushToPassFont, 22);
    EXPECT_EQ(layout.steering, QRect(100, 0, 200, 120));
    EXPECT_EQ(layout.throttle, QRect(300, 0, 50, 120));
    EXPECT_EQ(layout.brake, QRect(350, 0, 50, 120));
    EXPECT_EQ(layout.speed, QRect(0, 120, 180, 180));
    EXPECT_EQ(layout.gear, QRect(180, 120, 40, 75));
    EXPECT_EQ(layout.rpm, QRect(220, 120, 180, 180));
    // Products are truncated: 201 × 0.25 is 50.25.
    const GaugePanelLayout small = GaugeLayout(303, 201);
    EXPECT_EQ(small.car.size(), QSize(75, 50));
    EXPECT_EQ(small.speed.top(), 80);
    EXPECT_EQ(small.rpm.left(), 166);
    EXPECT_EQ(SizeCaption(QSize(412, 335)), u"w:412 h:335");
}
