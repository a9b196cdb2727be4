/*
 * Turns the pit windows chart into lists of draw commands and draws nothing itself.
 * BackgroundCommands gives the ground, row shading, lap strip and grid lines; BandElementCommands
 * gives one element of a row, handing it to windowBar, stintSegment and positionDisc by its lap
 * fields. Both turn laps into pixels through range(). Brush, pen and font are members that go into
 * each command as it is queued, so the order of the set calls matters and state left behind
 * reaches the next command. positionDisc can also raise the session's TotalLaps, which makes
 * range() work out the scale again.
 */
#include "windows/strategy/PitWindowsPainter.h"

#include "session/CompetitorRegistry.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>

namespace {

constexpr TColor Grey = 0x808080;
constexpr TColor ExpectedCautionColor = 0x80FFFF;
// Past this the feed's lap number is not believed to lengthen the race.
constexpr int MaxRaceLap = 6000;

bool startsWithAny(const QString &text, QLatin1String letters)
{
    return !text.isEmpty() && letters.contains(text.front());
}

// The style and colour of a driver's hatch over the tyre colour: the style by the driver's place in the
// team's list, the colour by that place modulo 3.
BrushStyle driverHatch(int driver, BrushStyle current)
{
    static constexpr BrushStyle styles[] = {BrushStyle::Solid,         BrushStyle::ForwardDiagonal,
                                            BrushStyle::DiagonalCross, BrushStyle::BackwardDiagonal,
                                            BrushStyle::Cross,         BrushStyle::Vertical,
                                            BrushStyle::Horizontal};
    // Places from 7 on have no style of their own and keep the brush's present one.
    return driver < int(std::size(styles)) ? styles[driver] : current;
}

TColor tyreColor(const QString &tyre, TColor alternate, TColor none)
{
    if (tyre == u"P")
        return clBlack;
    if (tyre == u"A")
        return alternate;
    if (tyre == u"W")
        return clAqua;
    return none;
}

} // namespace

int SessionMaxLaps(const ArrayOfCompetitors &cars)
{
    int most = 0;
    for (const TCompetitorInfo &car : cars)
        most = std::max(most, car.Laps);
    return most;
}

PitWindowsRangeInputs RangeInputs(const PitWindowsSession &session, bool zoomIn)
{
    PitWindowsRangeInputs inputs;
    inputs.runType = session.session.RunType;
    inputs.leaderLap = session.session.LeaderLap;
    inputs.scheduledLaps = session.session.TotalLaps;
    inputs.raceLapsToGo = session.session.LeaderLapsToGo;
    inputs.trackLength = session.session.TrackLength;
    inputs.teamCarLaps = session.teamCar.Laps;
    inputs.teamCarEconomy = session.teamCar.FuelEconomyGreen;
    inputs.fuelCapacity = session.fuelCapacity;
    inputs.sessionMaxLaps = SessionMaxLaps(session.cars);
    // The leader is read from entry 1, so the order needs at least two entries; otherwise
    // leaderLaps keeps its default.
    if (session.order.size() > 1 && session.cars.isValidIndex(session.order[1].Index))
        inputs.leaderLaps = session.cars[session.order[1].Index].Laps;
    inputs.zoomIn = zoomIn;
    return inputs;
}

PitWindowsPainter::PitWindowsPainter(PitWindowsSession &session, const PitWindowsOptions &options,
                                     const PitWindowsColors &colors, const TextMetrics &metrics, QSize image,
                                     int rowHeight)
    : m_session(session)
    , m_options(options)
    , m_colors(colors)
    , m_metrics(metrics)
    , m_image(image)
    , m_rowHeight(rowHeight)
{
}

PitWindowsRange PitWindowsPainter::range() const
{
    // Within a pass only the race-length rule changes what the range reads (the session's TotalLaps); the
    // rest is read once, not again for each of the thousands of elements of a long race.
    if (!m_range || m_rangeTotalLaps != m_session.session.TotalLaps) {
        m_range = VisibleLapRange(RangeInputs(m_session, m_options.zoomIn), m_image.width());
        m_rangeTotalLaps = m_session.session.TotalLaps;
    }
    return *m_range;
}

void PitWindowsPainter::setBrush(TColor color)
{
    m_brush = color;
    // A colour makes a clear brush solid again; a hatch keeps its lines.
    if (m_brushStyle == BrushStyle::Clear)
        m_brushStyle = BrushStyle::Solid;
}

// Copies the present brush, pen and font into the command, so later changes do not touch commands
// already queued.
void PitWindowsPainter::add(DrawCommand::Kind kind, int left, int top, int right, int bottom,
                            const QString &text)
{
    m_out.append(
        DrawCommand{kind, left, top, right, bottom, text, m_brush, m_brushStyle, m_pen, m_penWidth, m_font});
}

bool PitWindowsPainter::isYellowLap(int lap) const
{
    return m_session.lapOrder.isValidIndex(lap) && m_session.lapOrder[lap].size() > 1 &&
           m_session.lapOrder[lap][1].TrackStatus.startsWith(u'Y');
}

DrawList PitWindowsPainter::BackgroundCommands(const QList<ChartRow> &rows)
{
    m_out.clear();
    const PitWindowsRange lapRange = range();
    const int width = m_image.width();
    const int height = m_image.height();
    setBrush(m_colors.form);
    add(DrawCommand::Kind::Fill, 0, 0, width, height);
    const int step = LapLabelStep(lapRange, m_metrics);

    m_penWidth = 0;
    for (const ChartRow &row : rows) {
        const bool shaded = ((row.row - 1) / std::max(m_colors.rowsToShade, 1)) % 2 == 1;
        setBrush(shaded ? m_colors.shadedRow : m_colors.form);
        m_pen = m_brush;
        add(DrawCommand::Kind::Rectangle, 0, row.top, width, row.bottom);
    }

    const int stripHeight = m_metrics.height(QStringLiteral("0"));
    setBrush(clSilver);
    add(DrawCommand::Kind::Rectangle, 0, 0, width, stripHeight);
    const bool race = m_session.session.RunType == u"R";
    if (race) {
        const auto mark = [&](int lap, TColor color) {
            setBrush(color);
            m_pen = color;
            add(DrawCommand::Kind::Rectangle, lapRange.x(lap), 0, lapRange.x(lap + 1), stripHeight);
        };
        // With no laps recorded this is -1 and the loop does not run.
        const int lastYellow = std::min<qsizetype>(lapRange.last, m_session.lapOrder.size() - 1);
        for (int lap = std::max(lapRange.first, 1); lap <= lastYellow; ++lap)
            if (isYellowLap(lap))
                mark(lap, clYellow);
        // Laps up to the leader's show only what was run; expected cautions start one lap later,
        // so with the leader on 40 the first possible mark is 41.
        const int firstExpected = std::max({m_session.session.LeaderLap + 1, 1, lapRange.first});
        for (int lap = firstExpected; lap <= lapRange.last; ++lap)
            if (m_session.isCautionLap && m_session.isCautionLap(lap) && !isYellowLap(lap))
                mark(lap, ExpectedCautionColor);
    }

    setBrush(clSilver);
    m_pen = clBlack;
    m_penWidth = 1;
    add(DrawCommand::Kind::Rectangle, 0, stripHeight + 1, width, stripHeight + 2);

    // A span of 100 with step 10 gives i from 0 to 10, eleven lines. Each stands 5 pixels right of
    // its lap's x, the offset the discs use for their centres too, so they line up.
    for (int i = 0; i <= lapRange.span() / step; ++i) {
        const int lap = lapRange.first + i * step;
        const int x = lapRange.x(lapRange.first + i * step) + 5;
        m_pen = clSilver;
        add(DrawCommand::Kind::Rectangle, x, stripHeight, x + 1, height);
        setBrush(race && isYellowLap(lap) ? clYellow : clSilver);
        m_pen = clBlack;
        const QString label = QString::number(lap);
        text(x - m_metrics.width(label) / 2, 0, label);
    }
    return std::exchange(m_out, {});
}

// Sets the default colours, then lets the element's laps choose its shapes. These are not
// exclusive: a past stint with a current lap gets both segment and disc. A Y below 1 gives an
// empty list, as the row then has no place on the image.
DrawList PitWindowsPainter::BandElementCommands(const BandElement &element)
{
    m_out.clear();
    if (element.Y < 1 || m_image.width() < 5)
        return {};
    m_brushStyle = BrushStyle::Solid;
    if (ColorBrightness(m_colors.form) >= 51) {
        m_pen = clBlack;
        m_font = clBlack;
    } else {
        m_pen = clSilver;
        m_font = clWhite;
    }
    const PitWindowsRange lapRange = range();
    const TCompetitorInfo *car = m_session.findCar ? m_session.findCar(element.RegNr) : nullptr;
    if (car && (car->CarColor != m_colors.defaultCar || car->PenColor != 0))
        setBrush(car->CarColor);

    // A positive EndLap makes a window bar, a negative one a past stint; with 0 neither is drawn.
    if (element.StartLap >= 0 && element.EndLap > 0)
        windowBar(element, lapRange);
    // A stint starting before the first visible lap is left out whole, even when its end would
    // show.
    if (element.StartLap >= 0 && element.EndLap < 0 && element.StartLap >= lapRange.first)
        stintSegment(element, lapRange, car);
    if (element.CurrentLap >= 0)
        positionDisc(element, lapRange, car);
    return std::exchange(m_out, {});
}

void PitWindowsPainter::windowBar(const BandElement &element, const PitWindowsRange &range)
{
    const QString start = QString::number(element.StartLap);
    const QString end = QString::number(element.EndLap);
    const bool span = element.StartLap < element.EndLap;
    const int x1 = range.x(element.StartLap) + 5;
    // A window of a single lap has no width of its own, so the bar is sized to its number: a
    // 14-pixel number gives a bar from x + 5 to x + 28.
    const int x2 = range.x(element.EndLap) + (span ? 5 : 14 + m_metrics.width(start));

    const QString followed = u',' + m_session.followedCars + u',';
    if (element.RegNr == m_session.teamCar.Number)
        setBrush(m_colors.teamCar);
    else if (!m_session.followedCars.isEmpty() && followed.indexOf(u',' + element.RegNr + u',') > 0)
        setBrush(m_colors.highlight);
    else
        setBrush(m_colors.form);
    m_pen = ReadableTextColor(m_brush, m_pen);
    const int y = element.Y;
    add(DrawCommand::Kind::Rectangle, x1, y + 1, x2, y + m_rowHeight - 1);
    if (!span) {
        text(x1 + 2, y + 1, start);
        return;
    }
    // Both numbers and two spaces must be narrower than the bar: if "3842  " measures 40 pixels, a
    // bar of 41 holds them and one of 40 does not.
    if (m_metrics.width(start + end + QStringLiteral("  ")) < x2 - x1) {
        m_font = ReadableTextColor(m_brush, m_font);
        text(x1 + 2, y + 1, start);
        text(x2 - m_metrics.width(end) - 2, y + 1, end);
    } else {
        // Too narrow for its numbers: they stand on either side, on the window's colour.
        setBrush(m_colors.form);
        m_font = ReadableTextColor(m_brush, m_font);
        text(x1 - m_metrics.width(start) - 2, y, start);
        text(x2 + 2, y, end);
    }
}

void PitWindowsPainter::stintSegment(const BandElement &element, const PitWindowsRange &range,
                                     const TCompetitorInfo *car)
{
    // Works in layers: tyre bar, driver hatch, length text, then the disc of the stop that ended
    // the stint. The hatch shades whatever colour the brush holds by then, which is the tyre's
    // when tyres are drawn, so the tyre step has to come first.
    const int R = m_rowHeight;
    const int y = element.Y;
    const int endLap = element.StartLap + element.stintlength;
    m_font = clBlack;
    // Past lap 0 the bar starts one row height in, clear of the previous stop's disc: with R 16
    // that disc spans x - 3 to x + 13 and the bar starts at x + 16.
    const int x1 = range.x(element.StartLap) + (element.StartLap > 0 ? R : 0);
    const int x2 = range.x(endLap) + R;

    if (m_options.drawTireType) {
        const QString &tyre = element.tiretype;
        if (tyre == u"P" || tyre == u"A" || tyre == u"W") {
            setBrush(tyreColor(tyre, m_colors.alternateTire, m_colors.form));
            m_font = tyre == u"P"   ? clWhite
                     : tyre == u"A" ? ReadableTextColor(m_colors.alternateTire, clWhite)
                                    : clBlack;
            add(DrawCommand::Kind::Rectangle, x1, y + 1, x2, y + element.h - 1);
        }
    }

    if (!m_options.drawDriver) {
        setBrush(m_colors.form);
    } else if (car && endLap > 0 && endLap <= car->Laps && car->LapList.isValidIndex(endLap - 1)) {
        // Looked up, never added: drawing leaves the team's driver list as it is.
        const int driver = std::max(TeamDriverIndex(*car, car->LapList[endLap - 1].Driver), 0);
        m_brushStyle = driverHatch(driver, m_brushStyle);
        // Place 4 gives a cross hatch in the darkened colour (4 % 3 is 1), place 5 vertical lines
        // in the unchanged colour.
        switch (driver % 3) {
        case 0:
            setBrush(BrightenColorByPercent(m_brush, 25));
            break;
        case 1:
            setBrush(DarkenColorByPercent(m_brush, 25));
            break;
        default:
            break;
        }
        m_pen = ReadableTextColor(m_brush, m_pen);
        add(DrawCommand::Kind::Rectangle, x1, y, x2, y + element.h);
        m_font = ReadableTextColor(m_brush, clWhite);
    }

    if (m_options.includeStintLength && element.stintlength > 0) {
        const QString length = QStringLiteral(" <-%1-> ").arg(element.stintlength);
        const int width = m_metrics.width(length);
        if (width < x2 - x1) {
            setBrush(tyreColor(element.tiretype, m_colors.alternateTire, m_colors.form));
            m_font = ReadableTextColor(m_brush, clWhite);
            // Has to follow setBrush, which would turn a clear style solid again.
            m_brushStyle = BrushStyle::Clear;
            text(x2 - width - R, y + 1, length);
        }
    }

    if (element.CurrentLap < 0) {
        const int x = range.x(endLap) + 5;
        setBrush(Grey);
        // setBrush keeps a hatch, so without this a driver's hatch would show in the disc.
        m_brushStyle = BrushStyle::Solid;
        add(DrawCommand::Kind::Ellipse, x - R / 2, y, x + R / 2, y + R);
        m_brushStyle = BrushStyle::Clear;
        m_font = element.refuel ? clRed : clWhite;
        const QString label = m_options.pitLapNumber ? QString::number(endLap) : element.RegNr;
        text(x - m_metrics.width(label) / 2, y + 1, label);
    }
}

void PitWindowsPainter::positionDisc(const BandElement &element, const PitWindowsRange &range,
                                     const TCompetitorInfo *car)
{
    // A status beginning with G, R or Y lets the race grow: a current lap of 203 in a race of 200
    // makes TotalLaps 203. This element still uses the old scale; the next range() call sees the
    // new distance. It comes before the car check, so an element whose car is not found counts
    // too.
    TSessionInfo &session = m_session.session;
    // A race run beyond its distance under green: the distance follows the field for the rest of the pass.
    if (session.RunType == u"R" && session.TotalLaps > 0 && session.TotalLaps < element.CurrentLap &&
        element.CurrentLap < MaxRaceLap && startsWithAny(session.TrackStatus, QLatin1String("GRY")))
        session.TotalLaps = element.CurrentLap;
    if (!car)
        return;
    const int R = m_rowHeight;
    const int y = element.Y;
    // The car may have gone on since the element was made: an element for lap 31 of a car now with
    // 33 laps is drawn at 34.
    const int lap = element.CurrentLap < car->Laps ? car->Laps + 1 : element.CurrentLap;
    const int x = range.x(lap) + 5;
    if (car->Status.isEmpty())
        setBrush(clSilver);
    else if (car->Status == u"Active")
        setBrush(clGreen);
    else if (car->Status == u"In Pit")
        setBrush(clRed);
    else
        setBrush(clBlack);
    m_brushStyle = BrushStyle::Solid;
    add(DrawCommand::Kind::Ellipse, x - R / 2, y, x + R / 2, y + R);
    if (element.RegNr != u"PPS") {
        m_font = m_brush == clSilver ? clBlack : clWhite;
        m_brushStyle = BrushStyle::Clear;
        text(x - m_metrics.width(element.RegNr) / 2, y + (R - m_metrics.height(QStringLiteral("0"))) / 2,
             element.RegNr);
        m_font = clBlack;
    }

    // A status that is empty or begins with "C" gives no end mark. Otherwise 30 laps done and 24
    // to go put a red line at lap 54, 15 pixels tall whatever the row height.
    if (startsWithAny(session.TrackStatus, QLatin1String("C")) || session.TrackStatus.isEmpty() ||
        !m_options.individualMaxLaps || car->CarLapsToGo <= 0)
        return;
    const int maxLapX = range.x(double(car->CarLapsToGo) + car->Laps);
    m_pen = clRed;
    m_penWidth = 2;
    add(DrawCommand::Kind::Line, maxLapX, y, maxLapX, y + 15);
    if (ColorBrightness(m_brush) < 51) {
        m_pen = clSilver;
        m_font = clWhite;
    } else {
        m_pen = clBlack;
        m_font = clBlack;
    }
    // BandElementCommands resets the pen's colour but not its width, so without this the next
    // element would get 2-pixel outlines.
    m_penWidth = 1;
}
