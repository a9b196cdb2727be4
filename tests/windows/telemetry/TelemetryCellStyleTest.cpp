/*
 * Checks how a telemetry grid cell gets its colours, font and text from its title, row, value, car
 * and status, and where its bar, wedge and text are placed. TelemetryCellStyle makes the cell, and
 * the rectangle functions then work from the shape and value stored in it. Context() supplies
 * settings with a different colour for each rule, so the brush shows which rule won.
 */
#include "windows/telemetry/TelemetryCellStyle.h"

#include "common/Colors.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor Shaded = 0xEEEEEE;
constexpr TColor Team = 0x00A5FF;
constexpr TColor Highlight = 0xFFCC00;
constexpr TColor Alternate = 0x800080;

TelemetryPaintContext Context()
{
    TelemetryPaintContext context;
    context.settings.shadedRowColor = Shaded;
    context.settings.rowsToShade = 2;
    context.settings.teamCarColor = Team;
    context.settings.highlightColor = Highlight;
    context.settings.teamFontGrow = 2;
    context.settings.teamBoldFont = true;
    context.settings.alternateTireColor = Alternate;
    // The first number is the team car and gets the team colour and font; the others get the
    // highlight colour.
    context.followedCars = QStringLiteral("7,11");
    // The limits go by wheel, FL first and RR last. The last pair has its minimum above its
    // maximum, which the RR cases below depend on.
    context.tpMin = {1.8, 1.8, 1.8, 3};
    context.tpMax = {2.2, 2.2, 2.2, 2};
    return context;
}

} // namespace

TEST(TelemetryCellStyleTest, ColoursFollowTheTitleTheValueAndTheCar)
{
    const TelemetryPaintContext context = Context();
    using Shape = TelemetryCell::Shape;
    // Many rows sit on either side of a limit. Speed is yellow below 50 and red below 10, RPM
    // yellow below 3000 and red below 1000, and a dash counts as red for both but stays white for
    // a wheel. RR 2.50 is below its minimum of 3 and above its maximum of 2, and its yellow shows
    // that the maximum is tested first.
    const struct Case
    {
        const char *title;
        const char *text;
        const char *status;
        TColor brush;
        const char *shown; // the text painted; null: the text as given
        // The defaults serve the cells without a shape, whose rows end after the painted text.
        Shape shape = Shape::None;
        TColor shapeColor = clWhite;
    } cases[] = {
        {"Speed", "49", "Active", clYellow, nullptr},
        {"Speed", "9", "Active", clRed, nullptr},
        {"Speed", "50", "Active", clWhite, nullptr},
        {"Speed", "-", "Active", clRed, nullptr},
        {"Speed", "120", "IN PIT", clWhite, " P"},
        {"Speed", "120", "Stopped", clWhite, "S"},
        {"RPM", "2999", "Active", clYellow, nullptr},
        {"RPM", "999", "Active", clRed, nullptr},
        {"RPM", "3000", "Active", clWhite, nullptr},
        {"RPM", "-", "Active", clRed, nullptr},
        {"Throttle", "80", "Active", clWhite, nullptr, Shape::ThrottleBar, clLime},
        {"Throttle", "51", "Active", clWhite, nullptr, Shape::ThrottleBar, clLime},
        {"Throttle", "50", "Active", clWhite, nullptr, Shape::ThrottleBar, clGreen},
        {"Throttle", "0", "Active", clWhite, nullptr, Shape::ThrottleBar, clGreen},
        {"Brake", "51", "Active", clWhite, nullptr, Shape::BrakeBar, clRed},
        {"Brake", "11", "Active", clWhite, nullptr, Shape::BrakeBar, clYellow},
        {"Brake", "10", "Active", clWhite, nullptr, Shape::BrakeBar, clWhite},
        {"Steering", "0.250", "Active", clWhite, "25", Shape::SteeringWedge, clLime},
        {"Steering", "-0.500", "Active", clWhite, "-50", Shape::SteeringWedge, clRed},
        {"Steering", "0.000", "Active", clWhite, "0", Shape::SteeringWedge, clWhite},
        {"Tire", "W", "Active", clSilver, nullptr},
        {"Tire", "Alternate", "Active", Alternate, nullptr},
        {"Tire", "P", "Active", clBlack, nullptr},
        {"Tire", "", "Active", clWhite, nullptr},
        {"FL", "1.79", "Active", clRed, nullptr},
        {"FL", "2.21", "Active", clYellow, nullptr},
        {"FL", "2.00", "Active", clWhite, nullptr},
        {"FL", "-", "Active", clWhite, nullptr},
        {"RR", "3.50", "Active", clYellow,
         nullptr}, // limits the wrong way round: above the maximum is yellow
        {"RR", "2.50", "Active", clYellow, nullptr},
        {"RR", "1.50", "Active", clRed, nullptr},
        {"P2P", "1/150", "Active", clRed, nullptr},
        {"P2P", "150", "Active", clWhite, nullptr},
        {"Lat", "0.0000000", "Active", clRed, nullptr},
        {"Lat", "-", "Active", clWhite, nullptr},
        {"Long", "-86.2345678", "Active", clWhite, nullptr},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Row 1 is not shaded and car 3 is not followed, so any colour comes from the title, value
        // or status.
        const TelemetryCell cell =
            TelemetryCellStyle(QString::fromLatin1(c.title), 1, text, QStringLiteral("3"),
                               QString::fromLatin1(c.status), context);
        const QString label = QStringLiteral("%1 %2 %3").arg(c.title, c.text, c.status);
        EXPECT_EQ(cell.style.brush, c.brush) << label.toStdString();
        EXPECT_EQ(cell.style.text, c.shown ? QString::fromLatin1(c.shown) : text) << label.toStdString();
        EXPECT_EQ(cell.shape, c.shape) << label.toStdString();
        // The shape colour has no meaning without a shape, so it is compared for the others alone.
        if (c.shape != Shape::None) {
            EXPECT_EQ(cell.shapeColor, c.shapeColor) << label.toStdString();
        }
    }
}

TEST(TelemetryCellStyleTest, TextStaysReadableOnItsColour)
{
    const TelemetryPaintContext context = Context();
    const auto cell = [&](const char *title, const char *text) {
        return TelemetryCellStyle(QString::fromLatin1(title), 1, QString::fromLatin1(text),
                                  QStringLiteral("3"), QStringLiteral("Active"), context)
            .style;
    };
    EXPECT_EQ(cell("Tire", "W").font, clBlack);
    EXPECT_EQ(cell("Tire", "P").font, clWhite);
    // The single letter A takes the alternate colour too. That colour comes from the settings, so
    // the expected font is worked out with the same function instead of being fixed.
    EXPECT_EQ(cell("Tire", "A").font, ReadableTextColor(Alternate, clWhite));
    EXPECT_EQ(cell("Tire", "W").alignment, Qt::AlignCenter);
    EXPECT_EQ(cell("RPM", "500").font, ReadableTextColor(clRed, clBlack));
    EXPECT_EQ(cell("RPM", "500").alignment, Qt::AlignRight | Qt::AlignVCenter);
}

TEST(TelemetryCellStyleTest, RowsAreShadedInGroupsAndFollowedCarsStandOut)
{
    TelemetryPaintContext context = Context();
    // The context is captured by reference, so the change to rowsToShade further down reaches
    // later calls. MaxSpeed has no colour of its own here, which leaves the brush to the row and
    // the car.
    const auto brushOf = [&](int row, const char *number) {
        return TelemetryCellStyle(QStringLiteral("MaxSpeed"), row, QStringLiteral("180.000"),
                                  QString::fromLatin1(number), QStringLiteral("Active"), context)
            .style.brush;
    };
    // With groups of two, a row is shaded when (row - 1) / 2 is odd: rows 3 and 4 give 1, row 5
    // gives 2 and is white again.
    EXPECT_EQ(
        (std::array{brushOf(1, "3"), brushOf(2, "3"), brushOf(3, "3"), brushOf(4, "3"), brushOf(5, "3")}),
        (std::array{clWhite, clWhite, Shaded, Shaded, clWhite}));

    const CellStyle team = TelemetryCellStyle(QStringLiteral("Car"), 1, QStringLiteral("7"),
                                              QStringLiteral("7"), QStringLiteral("Active"), context)
                               .style;
    EXPECT_EQ(std::tuple(team.brush, team.fontGrow, team.bold, team.alignment),
              std::tuple(Team, 2, true, Qt::Alignment(Qt::AlignCenter)));
    // Row 3 would be shaded, so this also shows that a followed car's colour wins over the
    // shading.
    EXPECT_EQ(brushOf(3, "11"), Highlight);
    EXPECT_EQ(brushOf(1, "1"), clWhite); // car 1 is not car 11
    // The team car's font stays in its own cells; a cell of the next car is plain.
    EXPECT_EQ(TelemetryCellStyle(QStringLiteral("Car"), 2, QStringLiteral("3"), QStringLiteral("3"),
                                 QStringLiteral("Active"), context)
                  .style.fontGrow,
              0);

    // No shading rule divides by a group of fewer than one row.
    context.settings.rowsToShade = 0;
    // A group size of 0 works as 1, so every second row is shaded, beginning with row 2.
    EXPECT_EQ((std::array{brushOf(1, "3"), brushOf(2, "3")}), (std::array{clWhite, Shaded}));

    // Row 0 is the title row: it takes the title colour and needs no car or status.
    const CellStyle title =
        TelemetryCellStyle(QStringLiteral("Speed"), 0, QStringLiteral("Speed"), {}, {}, context).style;
    EXPECT_EQ(std::tuple(title.brush, title.text),
              std::tuple(context.settings.titleColor, QStringLiteral("Speed")));
}

TEST(TelemetryCellStyleTest, BarsAndWedgeFollowTheValueAcrossTheCell)
{
    const QRect rect(100, 20, 60, 18);
    const auto shapeOf = [](TelemetryCell::Shape shape, double value) {
        TelemetryCell cell;
        cell.shape = shape;
        cell.value = value;
        return cell;
    };
    using Shape = TelemetryCell::Shape;
    // The bar covers its percentage of the cell width: 50 of 100 over 60 pixels is 30.
    EXPECT_EQ(TelemetryBarRect(shapeOf(Shape::ThrottleBar, 50), rect), QRect(100, 20, 30, 18));
    // Past the right edge above 100; the brake bar stops at the left edge.
    EXPECT_EQ(TelemetryBarRect(shapeOf(Shape::ThrottleBar, 120), rect), QRect(100, 20, 72, 18));
    // The brake bar grows from the right edge: 25 percent is 15 pixels, so it starts at 160 - 15 =
    // 145.
    EXPECT_EQ(TelemetryBarRect(shapeOf(Shape::BrakeBar, 25), rect), QRect(145, 20, 15, 18));
    EXPECT_EQ(TelemetryBarRect(shapeOf(Shape::BrakeBar, 150), rect), rect);
    EXPECT_TRUE(TelemetryBarRect(shapeOf(Shape::ThrottleBar, -5), rect).isEmpty());

    // A positive steering points to the left over that share of the half width.
    EXPECT_EQ(TelemetryWedge(shapeOf(Shape::SteeringWedge, 0.25), rect),
              QPolygon({QPoint(130, 20), QPoint(130, 38), QPoint(122, 29)}));
    // Half the cell is 30 pixels, so -0.5 puts the tip 15 to the right of the centre: 130 + 15 =
    // 145. The tip's height is the middle of the cell, 20 + 9 = 29.
    EXPECT_EQ(TelemetryWedge(shapeOf(Shape::SteeringWedge, -0.5), rect).at(2), QPoint(145, 29));

    // The steering number stands in the half the wedge leaves free, clear of the centre line at x 130.
    const struct
    {
        const char *text;
        // QRect built from two points includes both corners, so the cell's last pixels are x 159
        // and y 37. The text keeps 2 pixels from the centre line and 5 from the outer edge: 132 to
        // 154 on the right, 105 to 128 on the left. Zero steering is placed like a positive one.
        QRect textRect;
        Qt::Alignment side;
    } steering[] = {
        {"0.250", QRect(QPoint(132, 20), QPoint(154, 37)), Qt::AlignRight},
        {"0.000", QRect(QPoint(132, 20), QPoint(154, 37)), Qt::AlignRight},
        {"-0.500", QRect(QPoint(105, 20), QPoint(128, 37)), Qt::AlignLeft},
    };
    for (const auto &c : steering) {
        const TelemetryCell cell =
            TelemetryCellStyle(QStringLiteral("Steering"), 1, QString::fromLatin1(c.text),
                               QStringLiteral("3"), QStringLiteral("Active"), Context());
        EXPECT_EQ(TelemetryTextRect(cell, rect), c.textRect) << c.text;
        // Tests the one flag, so a vertical alignment set beside it does not matter.
        EXPECT_TRUE(cell.style.alignment & c.side) << c.text;
    }
    // Other cells keep their full width for text, less 5 pixels at the right edge, however long
    // the bar is.
    EXPECT_EQ(TelemetryTextRect(shapeOf(Shape::ThrottleBar, 50), rect), rect.adjusted(0, 0, -5, 0));
}
