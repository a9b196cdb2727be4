/*
 * Draws the cars along a straight axis by their time gap to a reference car, into an image that a
 * small child widget shows. A timer, display changes, menu actions, showing and resizing lead to
 * RefreshDisplay, which guards and logs one run of drawPass. That pass computes the gaps, scales
 * the axis, paints background, ticks and time bands, then places the cars and their expected
 * positions after a pit stop. Gaps and hit zones share the index of the display car list, and a
 * click is answered from the zones the last pass left. Times on the axis are in ticks, TicksPerMs
 * of them to a millisecond.
 */
#include "windows/race/TfrmLinearMap.h"

#include "common/Saturate.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "maps/cars/MarkerPainter.h"
#include "maps/cars/MarkerShapes.h"
#include "maps/window/OutlinePrompts.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarEstimates.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"
#include "windows/race/GapMarkerStyle.h"
#include "windows/race/MarkerPaths.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>
#include <exception>
#include <functional>

namespace {

// Texts are placed by their measured box; a box a pixel short must neither wrap nor cut them.
constexpr int TextFlags = Qt::TextDontClip | Qt::TextSingleLine;

// The window asks for event-driven changes, which displayChanged answers with a redraw beside the
// timer's own.
AnalysisTraits linearMapTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::EventDrivenWindows;
    return traits;
}

constexpr QSize DesignSize(1120, 397);
// Alpha values out of 255: bands cover about a quarter, so the axis and ticks stay visible beneath
// them, and post-pit lines about half.
constexpr int BandAlpha = 64;
constexpr int PostPitAlpha = 128;

// The surface the pass's image is shown on in one blit; a left click goes to the window.
class GapMapView : public QWidget
{
public:
    GapMapView(const QImage &image, std::function<void(int, int)> clicked, QWidget *parent)
        : QWidget(parent)
        , m_image(image)
        , m_clicked(std::move(clicked))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_image); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_clicked(event->position().toPoint().x(), event->position().toPoint().y());
    }

private:
    // A reference to the window's image, not a copy: the pass may assign a new image to that
    // member and the next paint shows it. The image must therefore outlive the widget's painting.
    const QImage &m_image;
    std::function<void(int, int)> m_clicked;
};

// One marker as its style says: filled, outlined by shape, with the wider second outline and the flash.
void paintMarker(QPainter &painter, QPoint at, const GapMarkerStyle &style, int edgeWidth, int ms)
{
    // Circles take no outline unless the wide one is asked for, and their flash flag is not looked
    // at here. Diamonds and squares get an edge in each case.
    const int s = style.size;
    switch (style.shape) {
    case MarkerShape::Circle: {
        const QPainterPath path = ClosedPath(CirclePolygon(at.x(), at.y(), s, s, false, ms));
        painter.fillPath(path, style.fill);
        if (style.wideOutline)
            StrokePath(painter, path, style.outline, edgeWidth, 4);
        return;
    }
    case MarkerShape::Diamond:
    case MarkerShape::Square: {
        const bool diamond = style.shape == MarkerShape::Diamond;
        // A flashing diamond is 2 larger; a flashing square instead passes the flag and the
        // milliseconds on to its polygon.
        const int r = diamond && style.flash ? s + 2 : s;
        const QPainterPath path = ClosedPath(diamond ? DiamondPolygon(at.x(), at.y(), r, r, false)
                                                     : SquarePolygon(at.x(), at.y(), r, r, style.flash, ms));
        painter.fillPath(path, style.fill);
        QColor edge = style.outline;
        // The edge changes colour for the first half of each second: at 300 ms it is red, or
        // yellow on a red marker, and at 700 ms it is the style's outline again.
        if (style.flash && ms < 500)
            edge = style.fill == QColor(Qt::red) ? QColor(Qt::yellow) : QColor(Qt::red);
        StrokePath(painter, path, edge, edgeWidth, 4.9);
        if (style.wideOutline)
            StrokePath(painter, path, style.outline, 2 * edgeWidth, 4.9);
        return;
    }
    }
}

} // namespace

// The menu is built before the timer starts, because a pass reads its scale, direction and gap
// mode from the menu items by name.
TfrmLinearMap::TfrmLinearMap(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmLinearMap"), QStringLiteral("Linear Map"), linearMapTraits())
    , m_main(main)
    , m_view(new GapMapView(
          m_image, [this](int x, int y) { imgGapMapMouseDown(x, y); }, this))
{
    m_view->setObjectName(QStringLiteral("imgGapMap"));
    setWidget(m_view);
    resize(DesignSize);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    buildMenu();
    copyMapColours();
    m_timer.setInterval(RefreshInterval);
    m_timer.OnTimer = [this] { RefreshDisplay(); };
    m_timer.setEnabled(true);
}

// Item names serve as keys: checked and item look them up by the same text, so renaming one here
// means changing its readers too. The starting checks give a horizontal time gap axis of half a
// lap either way.
void TfrmLinearMap::buildMenu()
{
    // A QActionGroup is exclusive by default, so checking one item clears the others in its group.
    const auto radioGroup = [this](std::initializer_list<QAction *> items) {
        auto *group = new QActionGroup(this);
        for (QAction *item : items)
            group->addAction(item);
    };
    const auto toggled = [this](bool) { toggleMenuItem(); };
    QAction *undock =
        addCommand(QStringLiteral("mnuUndock"), QStringLiteral("Undock"), {}, [this] { Undock(); });
    // Hidden until the window is docked; showEvent and loadOwnSettings set its visibility again.
    undock->setVisible(false);
    radioGroup({addCheckItem(QStringLiteral("mnuHorizontal"), QStringLiteral("Horizontal"), true, toggled),
                addCheckItem(QStringLiteral("mnuVertical"), QStringLiteral("Vertical"), false, toggled)});
    QAction *distance = addCheckItem(QStringLiteral("mnuDistanceGap"), QStringLiteral("Distance Gap"), false);
    // Disabled, so the user cannot pick it. If it is checked by other means, drawPass stops before
    // painting the axis.
    distance->setEnabled(false);
    radioGroup({addCheckItem(QStringLiteral("mnuTimeGap"), QStringLiteral("Time Gap"), true), distance});
    QAction *oneLap = addCheckItem(QStringLiteral("mnu1Lap"), QStringLiteral("± 1 Lap"), false);
    oneLap->setStatusTip(QStringLiteral("Display ±1 Lap instead of ±1/2 Lap"));
    radioGroup({oneLap, addCheckItem(QStringLiteral("mnuHalfLap"), QStringLiteral("± 1/2 Lap"), true),
                addCheckItem(QStringLiteral("mnuCustomScale"), QStringLiteral("Custom Scale"), false,
                             [this](bool) { setCustomScale(); })});
    for (const auto &[name, caption, on] :
         std::initializer_list<std::tuple<const char *, const char *, bool>>{
             {"mnuStayOnTop", "Stay On Top", true},
             {"mnuHideBorders", "Hide Borders", false},
             {"mnuFast6Colors", "Fast 6 Colors", false},
             {"mnuHighlightSlowCars", "Highlight Slow Cars", false},
             {"mnuSlowCarIgnoreClass", "- Ignore Class (Overall)", false},
             {"mnuHighlightSlowCarsInSection", "Highlight Slow Cars In Section", false},
             {"mnuHighlightTeamCars", "Highlight Team Cars", false},
             {"mnuFlashLeaderunderCaution", "Flash Leader under Caution", false},
             {"mnuPostPitforMyClass", "Post Pit for My Class", false},
             {"mnuPostPitforSelected", "Post Pit for Selected", false},
             {"mnuShowOverTake", "Show OverTake", false}})
        addCheckItem(QString::fromLatin1(name), QString::fromUtf8(caption), on, toggled);
    // Kept for the settings files that carry its check; it does nothing here.
    item(QStringLiteral("mnuSlowCarIgnoreClass"))->setVisible(false);
    item(QStringLiteral("mnuSlowCarIgnoreClass"))->setEnabled(false);
    addCheckItem(QStringLiteral("mnuPassAround"), QStringLiteral("Pass Around Eligible"), false,
                 [this](bool on) { mnuPassAroundClick(on); });
    addCheckItem(QStringLiteral("mnuTireType"), QStringLiteral("Tire Type"), true);
    // Ticks, leader on top and reversed direction need no handler: drawPass reads their checks, so
    // a change shows with the next redraw.
    addCheckItem(QStringLiteral("mnuTicks"), QStringLiteral("Ticks"), true);
    addCheckItem(QStringLiteral("mnuLeaderOnTop"), QStringLiteral("Leader On Top"), false);
    addCheckItem(QStringLiteral("mnuReverseScale"), QStringLiteral("Reverse Direction"), false);
    addCommand(QStringLiteral("mnuAddTimeRange"), QStringLiteral("Add Time Range"), {},
               [this] { AddTimeRange(); });
    addCommand(QStringLiteral("mnuClearCustomRanges"), QStringLiteral("Clear Custom Ranges"), {},
               [this] { ClearCustomRanges(); });
    addCommand(QStringLiteral("mnuSetBackgroundColor"), QStringLiteral("Set Background Color"), {},
               [this] { chooseColour(QStringLiteral("Set Background Color"), m_bgcolor); });
    addCommand(QStringLiteral("mnuSetFont"), QStringLiteral("Set Font"), {}, [this] {
        const QFont current = font();
        const Dialogs::Font initial{current.family(), current.pointSize(), current.bold(),
                                    current.italic(), current.underline(), current.strikeOut()};
        // No value comes back when the dialog is cancelled, and the font then stays as it was.
        if (const auto chosen = Dialogs::current().chooseFont(QStringLiteral("Set Font"), initial)) {
            QFont picked(chosen->family, chosen->pointSize);
            picked.setBold(chosen->bold);
            picked.setItalic(chosen->italic);
            setFont(picked);
        }
        RefreshDisplay();
    });
    addCommand(QStringLiteral("mnuSetLineColor"), QStringLiteral("Set Line Color"), {},
               [this] { chooseColour(QStringLiteral("Set Line Color"), m_fgcolor); });
    addCommand(QStringLiteral("mnuSetLeaderColor"), QStringLiteral("Set Leader Color"), {},
               [this] { chooseColour(QStringLiteral("Set Leader Color"), m_colours.LeaderColor); });
    // This colour is not a field of the window but a shared setting, so the change reaches
    // whatever else reads it. drawPass copies it into the marker colours on each redraw.
    addCommand(QStringLiteral("mnuSetTeamCarColor"), QStringLiteral("Set Team Car Color"), {},
               [this] { chooseColour(QStringLiteral("Set Team Car Color"), TeamCarColor); });
    addCommand(QStringLiteral("mnuSetCarTransparency"), QStringLiteral("Set Car Transparency"), {},
               [this] { mnuSetCarTransparencyClick(); });
}

// Takes over the map's marker colours so that both views agree. Without an open map the present
// colours stay.
void TfrmLinearMap::copyMapColours()
{
    const auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("frmCarTracker")));
    if (!map)
        return;
    const MapSettings &settings = map->Settings;
    m_colours.Top6Color = settings.Top6Color;
    m_colours.NonTop6Color = settings.NonTop6Color;
    m_colours.ProjP1Color = settings.ProjP1Color;
    m_colours.BumpColor = settings.BumpColor;
    m_colours.LeaderColor = settings.LeaderColor;
    m_colours.SlowColor = settings.SlowColor;
}

// The colour is changed in place through the reference, be it a field or a shared setting;
// cancelling leaves it alone.
void TfrmLinearMap::chooseColour(const QString &title, TColor &colour)
{
    if (const std::optional<qint32> chosen = Dialogs::current().chooseColor(title, colour))
        colour = *chosen;
    RefreshDisplay();
}

void TfrmLinearMap::setCustomScale()
{
    // Choosing the item again asks for a new value, so the check is set on rather than left to
    // toggle.
    item(QStringLiteral("mnuCustomScale"))->setChecked(true);
    const QString answer = Dialogs::current().inputBox(QStringLiteral("Set Custom Scale"),
                                                       QStringLiteral("± Time Interval to display"),
                                                       QString::number(m_customScale, 'f', 0));
    bool ok = false;
    // The answer is read by the user's locale, decimal sign included. Text that is no number keeps
    // the former scale.
    const double value = QLocale().toDouble(answer, &ok);
    if (ok)
        m_customScale = value;
}

void TfrmLinearMap::AddTimeRange()
{
    // Before a session sets the tick rate it is zero, which would turn both entered times into
    // zero; one tick per millisecond is used instead.
    const int u = LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
    const int decimals = LiveSessionInfo.Decimals;
    TTimeRange range;
    const auto askTime = [&](const QString &title, const QString &prompt) {
        const QString answer =
            Dialogs::current().inputBox(title, prompt, SecondsToTimeText(0, true, decimals));
        // The product is formed in 64 bits and then limited to 32. At 10 ticks per millisecond,
        // two minutes become 120000 * 10 = 1200000 ticks, while a time beyond about 59 hours stops
        // at the largest value instead of wrapping to a negative one.
        return SaturatingNarrow<qint32>(qint64(TimeTextToMs(answer)) * u);
    };
    range.StartTime =
        askTime(QStringLiteral("Start Time"), QStringLiteral("Enter Start of Time Range to display"));
    range.EndTime = askTime(QStringLiteral("End Time"), QStringLiteral("Enter End of Time Range to display"));
    range.Description = Dialogs::current().inputBox(QStringLiteral("Description"),
                                                    QStringLiteral("Enter description of time range."), {});
    if (const std::optional<qint32> colour =
            Dialogs::current().chooseColor(QStringLiteral("Color"), range.Color))
        range.Color = *colour;
    // Times entered the wrong way round are exchanged, so a stored range does not end before it
    // starts.
    if (range.EndTime < range.StartTime)
        std::swap(range.StartTime, range.EndTime);
    m_ranges.append(range);
}

void TfrmLinearMap::mnuPassAroundClick(bool checked)
{
    // The looks are asked for when the item is switched on, not when it is switched off.
    if (checked)
        AskPassAroundLooks(m_edgeWidth);
}

void TfrmLinearMap::mnuSetCarTransparencyClick()
{
    // The alpha is shown as a whole percentage, so a round trip can shift it slightly: 200 shows
    // as 78, and accepting 78 stores 199. An entry of 10 is raised to 25 and stores 64. Text that
    // is no whole number changes nothing.
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set Car Transparency"), QStringLiteral("Enter 100% Opaque 25-100"),
        QString::number(std::lround(m_carAlpha * 100 / 255.0)));
    bool ok = false;
    const int percent = answer.trimmed().toInt(&ok);
    // The range the prompt names: a marker stays visible and the alpha within a byte.
    if (ok)
        m_carAlpha = int(std::nearbyint(std::clamp(percent, 25, 100) * 255 / 100.0));
    RefreshDisplay();
}

// Applies direction, border and on-top checks to a floating window. A docked one keeps its place
// and flags and is just redrawn.
void TfrmLinearMap::toggleMenuItem()
{
    const bool horizontal = checked(QStringLiteral("mnuHorizontal"));
    if (!isDocked()) {
        // Width and height are exchanged when the shape does not fit the direction: 1120 by 397
        // becomes 397 by 1120 for a vertical axis. A window that already fits keeps its size.
        QRect bounds = geometry();
        if (horizontal != (bounds.width() >= bounds.height()))
            bounds.setSize(bounds.size().transposed());
        // The turned window may reach past the screen, so it is moved back from the bottom and
        // right edges; its size is not reduced.
        if (const QScreen *shown = screen()) {
            const QRect desktop = shown->availableGeometry();
            if (bounds.bottom() > desktop.bottom())
                bounds.moveBottom(desktop.bottom());
            if (bounds.right() > desktop.right())
                bounds.moveRight(desktop.right());
        }
        // Read before the flags change, since setWindowFlag hides the window. A window that was
        // hidden stays hidden.
        const bool shown = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, checked(QStringLiteral("mnuHideBorders")));
        setWindowFlag(Qt::WindowStaysOnTopHint, checked(QStringLiteral("mnuStayOnTop")));
        setGeometry(bounds);
        if (shown)
            show();
    }
    RefreshDisplay();
}

// The direction is passed along with the view's size because the zones were laid out for it. A
// negative result means no car was hit.
void TfrmLinearMap::imgGapMapMouseDown(int x, int y)
{
    const qsizetype hit = HitTest(m_hitZones, x, y, m_view->width(), m_view->height(),
                                  checked(QStringLiteral("mnuHorizontal")));
    if (hit < 0)
        return;
    // The zone's own car: during replay the live list holds other cars at that index.
    Dialogs::current().message(windowTitle(), QStringLiteral("Hit Car ") + m_hitZones[hit].Nr,
                               Dialogs::Icon::Information, Dialogs::Button::Ok);
}

void TfrmLinearMap::displayChanged(DisplayChanges changes)
{
    // Clearing comes before the redraw: with no cars left RefreshDisplay returns early, and the
    // emptied image is what stays on screen.
    if (changes.testFlag(DisplayChange::SessionCleared))
        sessionCleared();
    if (changes.testFlag(DisplayChange::EventDrivenWindows))
        RefreshDisplay();
}

void TfrmLinearMap::sessionCleared()
{
    // The pass draws nothing while the session has no cars: the last one's markers and hit zones go here.
    m_image.fill(Qt::transparent);
    m_hitZones.clear();
    m_gaps.clear();
    m_view->update();
}

void TfrmLinearMap::RefreshDisplay()
{
    // Nothing is drawn while hidden, without cars or before the tick rate is known; the image and
    // hit zones then keep their last state.
    if (!isVisible() || LiveCompetitors.isEmpty() || LiveSessionInfo.TicksPerMs == 0)
        return;
    // An error in the pass is logged and must not reach the timer or Qt's event handling. What was
    // painted up to then is still shown.
    try {
        drawPass();
    } catch (const std::exception &error) {
        LogFile().writeError(QStringLiteral("frmLinearMap.RefreshDisplay"),
                             QString::fromLocal8Bit(error.what()));
    }
    m_view->update();
}

void TfrmLinearMap::drawPass()
{
    // The marker input takes its tick rate from the display session, which may still be unset, so
    // zero becomes one before the value is used.
    if (DisplaySessionInfo.TicksPerMs == 0)
        DisplaySessionInfo.TicksPerMs = 1;
    const int u = LiveSessionInfo.TicksPerMs;
    const bool horizontal = checked(QStringLiteral("mnuHorizontal"));
    const bool oneLap = checked(QStringLiteral("mnu1Lap"));
    const bool leaderOnTop = checked(QStringLiteral("mnuLeaderOnTop"));
    const bool reverse = checked(QStringLiteral("mnuReverseScale"));
    // May be null. The pass then skips the gap calculation, and the caption and the placement
    // options carry an empty car number.
    const TCompetitorInfo *reference =
        ReferenceCar(leaderOnTop, LiveSessionInfo.RunType, DisplayOrder, DisplayCompetitors, TeamCar);

    const QSize size = m_view->size().expandedTo(QSize(1, 1));
    // The image is allocated again just when the view's size changed; otherwise its memory is
    // reused from pass to pass.
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    QPainter painter(&m_image);
    painter.setFont(font());
    const QFontMetrics metrics = painter.fontMetrics();
    const GapAxis axis = AxisContext(horizontal, size.width(), size.height(),
                                     metrics.horizontalAdvance(QStringLiteral("XXX")), leaderOnTop);
    // One second in ticks, 10000 at 10 ticks per millisecond. It serves as the axis range when no
    // gaps are computed.
    double range = 1000.0 * u;
    // One zone for each display car, under the car's own index, as the loop over the placements
    // writes them by that index.
    m_hitZones.resize(DisplayCompetitors.size());
    const TArrayOfScoreboard order = TrackAndPitOrder;
    if (reference && checked(QStringLiteral("mnuTimeGap"))) {
        const TrackGaps gaps =
            ComputeTrackGaps(order, DisplayCompetitors, *reference, Track, u, oneLap, m_gaps, range);
        // The gaps go beside the cars' map estimates, where other windows read them.
        for (const qsizetype k : gaps.reached)
            DisplayCarEstimates().of(k, DisplayCompetitors[k]).GapToReference =
                SaturatingNarrow<int32_t>(std::llround(m_gaps[k]));
    }
    // Placement and the post-pit lines look gaps up by car index, so the list must match the car
    // list even when no gaps were computed.
    m_gaps.resize(DisplayCompetitors.size());
    const QString caption = QStringLiteral("Linear Map - Car ") + (reference ? reference->Number : QString());
    // The title is set when it differs, which spares the window a title change on each timer tick.
    if (windowTitle() != caption)
        setWindowTitle(caption);
    // A custom scale of 0 is passed while that item is unchecked, leaving the scale to the range.
    const AxisScaling scaling = AxisScale(
        axis, range, checked(QStringLiteral("mnuCustomScale")) ? m_customScale : 0, u, leaderOnTop, reverse);
    // From here on the drawing belongs to the time gap axis. In the other mode the image stays
    // transparent.
    if (!checked(QStringLiteral("mnuTimeGap")))
        return;

    const QColor foreground = ToArgb(m_fgcolor);
    const QColor fontColour = ToQColor(ReadableTextColor(m_bgcolor, m_fgcolor));
    painter.fillRect(m_image.rect(), ToArgb(m_bgcolor));
    // Draws across the axis for both directions: along is the position on the axis, the other two
    // are the ends. On a horizontal axis, along 50 gives an upright line at x 50; on a vertical
    // one, a level line at y 50.
    const auto line = [&](int along, int crossFrom, int crossTo, const QColor &colour) {
        painter.setPen(colour);
        if (horizontal)
            painter.drawLine(along, crossFrom, along, crossTo);
        else
            painter.drawLine(crossFrom, along, crossTo, along);
    };
    painter.setPen(foreground);
    if (horizontal)
        painter.drawLine(axis.axisStart, axis.axisLine, axis.axisEnd, axis.axisLine);
    else
        painter.drawLine(axis.axisLine, axis.axisStart, axis.axisLine, axis.axisEnd);
    const QColor teamColour = ToArgb(TeamCarColor);
    const int across = horizontal ? size.height() : size.width();
    // Three neighbouring lines make the centre mark three pixels thick: a centre of 560 covers 559
    // to 561.
    for (int offset : {-1, 0, 1})
        line(axis.centre + offset, 0, across, teamColour);
    line(axis.axisStart, axis.crossLo, axis.crossHi, foreground);
    line(axis.axisEnd, axis.crossLo, axis.crossHi, foreground);
    painter.setPen(fontColour);
    const int textHeight = metrics.height();
    // A label's point is the corner its anchor names, while drawing needs the top left. A text 40
    // wide anchored top right at x 1000 therefore starts at 960.
    for (const EndLabel &label : EndLabels(axis, scaling.scale, u, leaderOnTop)) {
        const int width = metrics.horizontalAdvance(label.text);
        QPoint topLeft = label.at;
        if (label.anchor == EndLabel::Anchor::TopRight)
            topLeft.rx() -= width;
        else if (label.anchor == EndLabel::Anchor::BottomLeft)
            topLeft.ry() -= textHeight;
        painter.drawText(QRect(topLeft, QSize(width, textHeight)), TextFlags, label.text);
    }
    if (checked(QStringLiteral("mnuTicks")))
        for (const TickMark &tick : Ticks(axis, range, scaling, u)) {
            // Long ticks reach a full margin to either side of the axis line, the others half of
            // one.
            const int half = tick.isLong ? axis.margin : axis.margin / 2;
            line(tick.along, axis.axisLine - half, axis.axisLine + half, foreground);
        }
    // Bands are painted before the cars, so markers lie on top of them. One band can yield several
    // rectangles, for which a single description is written.
    for (const TTimeRange &band : m_ranges) {
        const QList<QRect> rects =
            BandRects(axis, range, scaling.scale, reverse, band.StartTime, band.EndTime);
        for (const QRect &rect : rects)
            painter.fillRect(rect, ToArgb(band.Color, BandAlpha));
        painter.setPen(ToQColor(ReadableTextColor(band.Color, m_fgcolor)));
        // The start is first brought into the axis range, because the entered time may lie outside
        // it. On a horizontal axis the text's start is also held within the image; on a vertical
        // one it is left out when the band has no rectangle.
        const int start = AlongAxis(axis, IntoSpan(band.StartTime, range), scaling.scale);
        if (horizontal)
            painter.drawText(QPoint(std::clamp(start, 0, size.width() - 1), axis.crossLo + textHeight),
                             band.Description);
        else if (!rects.isEmpty())
            painter.drawText(QRect(0, start, axis.crossHi, textHeight), Qt::AlignRight | TextFlags,
                             band.Description);
    }

    PlacementOptions options;
    options.oneLap = oneLap;
    options.leaderOnTop = leaderOnTop;
    options.reverse = reverse;
    options.referenceNumber = reference ? reference->Number : QString();
    // Filled once, before the loop, so the cars of one pass are styled with the same clock,
    // colours and session state. Both the display and the live session go in, as replay can make
    // them differ.
    GapMarkerInput input;
    input.sessionType = DisplaySessionInfo.RunType;
    input.trackStatus = DisplaySessionInfo.TrackStatus;
    input.liveSessionType = LiveSessionInfo.RunType;
    input.liveTrackStatus = LiveSessionInfo.TrackStatus;
    input.series = LiveSessionInfo.Series;
    input.sessionClock = DisplaySessionInfo.ElapsedSeconds;
    input.startTime = DisplaySessionInfo.StartTime;
    input.ticksPerMs = DisplaySessionInfo.TicksPerMs;
    input.oval = Track.Oval;
    // Track length is converted from miles: 2.5 gives about 4023 metres.
    input.lapMetres = Track.TrackLength * MetresPerMile;
    input.outLap.oval = Track.Oval;
    input.teamCarNumber = TeamCar.Number;
    input.followedCars = FollowedCars;
    // These laps are passed by address, not copied, and must stay in place until the loop is done.
    input.referenceLap = &ReferenceLap;
    input.idealLap = &IdealLap;
    // The clock is read once, so that the date value and the milliseconds for the flash belong to
    // the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // Days since 30 December 1899 with the time as a fraction of a day: 18:00 on 1 January 1900 is
    // 2.75.
    input.now =
        double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    input.ms = now.time().msec();
    input.flashrate = m_flashrate;
    input.slowThreshold = m_slowThreshold;
    input.carAlpha = m_carAlpha;
    input.textHeight = textHeight;
    // The window's own colours go in first; the shared ones then replace their entries, so the
    // order of these assignments matters.
    input.colours = m_colours;
    input.colours.TeamColor = TeamCarColor;
    input.colours.HighlightColor = HighlightColor;
    input.colours.PitColor = PitColor;
    input.colours.DefaultCarColor = DefaultCarColor;
    input.colours.AlternateTireColor = AlternateTireColor;
    input.colours.PassAroundColor = PassAroundColor;
    input.checked = [this](const QString &name) { return checked(name); };

    // Ticks needed to add one gallon, with the flow rate taken per second. At 10 ticks per
    // millisecond and a rate of 2 this is 5000, so a stint fuel of 6 adds 30000 ticks, or 3
    // seconds. A rate of zero or less adds no refuelling time and avoids the division.
    const double fuelTicksPerGallon = FuelFlowRate > 0 ? 1000.0 * u / FuelFlowRate : 0;
    const auto refuelTicks = [&](const TCompetitorInfo &car) {
        // The lap record of the car's last lap may not be there yet: no fuel to add then.
        return car.LapList.isValidIndex(car.Laps) ? car.LapList[car.Laps].StintFuel * fuelTicksPerGallon
                                                  : 0.0;
    };
    const bool myClass = checked(QStringLiteral("mnuPostPitforMyClass"));
    const bool selected = checked(QStringLiteral("mnuPostPitforSelected"));
    for (const CarPlacement &placement :
         PlaceCars(axis, order, DisplayCompetitors, m_gaps, range, scaling.scale, options)) {
        const qsizetype k = placement.index;
        const TCompetitorInfo &car = DisplayCompetitors[k];
        THitZone &zone = m_hitZones[k];
        // Errors are caught for one car at a time, so a car with bad data is logged and the others
        // are still drawn.
        try {
            const TCarEstimate &estimate = DisplayCarEstimates().of(k, car);
            GapMarkerStyle style;
            // Draws one marker with its number and returns the rectangle for clicks. The style is
            // kept outside the lambda because the post-pit line below takes its colour from the
            // last marker drawn.
            const auto draw = [&](QPoint at) {
                style = StyleGapMarker(car, estimate.PassAroundEligible, estimate.EstimatedLapDistance, at,
                                       size, input);
                paintMarker(painter, at, style, m_edgeWidth, input.ms);
                if (style.numberShown) {
                    painter.setPen(ToQColor(style.number));
                    const int width = metrics.horizontalAdvance(car.Number);
                    painter.drawText(QRect(at.x() - width / 2, at.y() - textHeight / 2, width, textHeight),
                                     TextFlags, car.Number);
                }
                return style.hit;
            };
            // Starts empty and stays so when the car is not drawn, which clears the zone of an
            // earlier pass. When a copy is drawn too, its rectangle replaces the first one.
            QRect hit;
            if (placement.drawn)
                hit = draw(placement.at);
            if (placement.copy)
                hit = draw(*placement.copy);
            zone.Zone = hit;
            zone.Nr = car.CarNumber;
            zone.Gap2Us = m_gaps.value(k);
            // An empty team car number switches the class check off; otherwise cars without a
            // class could match an unset team car. Selected cars do not depend on it.
            const bool postPit = (myClass && !TeamCar.Number.isEmpty() && car.Class == TeamCar.Class) ||
                                 (selected && car.Selected);
            if (postPit && car.Status.toUpper() != u"IN PIT") {
                // The expected gap after a stop is the present gap plus stop and refuelling time:
                // 50000 + 200000 + 30000 gives 280000 ticks. Cars already in the pits are left
                // out.
                const double t = m_gaps.value(k) + PitStopTime + refuelTicks(car);
                const int q = PostPitPosition(axis, t, range, scaling.scale);
                // A car that was not drawn has no style yet, so its own colour is used instead of
                // an invalid one.
                QColor colour = style.fill.isValid() ? style.fill : ToArgb(car.CarColor);
                colour.setAlpha(PostPitAlpha);
                line(q, 0, across, colour);
                painter.setPen(colour);
                const QString text = QStringLiteral("(#") + car.Number + u')';
                const int width = metrics.horizontalAdvance(text);
                if (horizontal)
                    painter.drawText(QRect(q - width / 2, axis.crossLo + axis.margin, width, textHeight),
                                     TextFlags, text);
                else
                    painter.drawText(QRect(0, q, axis.crossHi, textHeight), Qt::AlignRight | TextFlags, text);
            }
        } catch (const std::exception &error) {
            LogFile().writeError(QStringLiteral("frmLinearMap.DrawCarsOnAxis"),
                                 QString::fromLocal8Bit(error.what()));
        }
    }

    // The team car's line is drawn whatever the two post-pit checks say, provided a team car is
    // set and is not in the pits. Its time has no gap term and so counts from the axis' zero.
    if (!TeamCar.Number.isEmpty() && TeamCar.Status.toUpper() != u"IN PIT") {
        const double t = PitStopTime + refuelTicks(TeamCar);
        const QString text = QStringLiteral("PostPit (#") + TeamCar.Number + u')';
        const int width = metrics.horizontalAdvance(text);
        QList<int> places{PostPitPosition(axis, t, range, scaling.scale)};
        // With a full lap to each side the same moment is also marked back from the ahead end: an
        // end at 1000 and a distance of 120 pixels give 880.
        if (oneLap)
            places.append(AheadEnd(axis, scaling.scale) - int(std::lround(t * scaling.scale)));
        for (const int q : places) {
            line(q, 0, across, teamColour);
            painter.setPen(teamColour);
            if (horizontal)
                painter.drawText(QRect(q - width / 2, axis.crossLo, width, textHeight), TextFlags, text);
            else
                painter.drawText(QRect(0, q, axis.crossHi, textHeight), Qt::AlignRight | TextFlags, text);
        }
    }
}

// Missing colours keep their present values, while edge width, alpha and slow threshold return to
// fixed defaults. Docking is done after the values are read, and the Undock item is set last so
// that it shows the final state.
void TfrmLinearMap::loadOwnSettings(const IniFile &settings, const QString &section)
{
    m_bgcolor = settings.readInteger(section, QStringLiteral("BGColor"), m_bgcolor);
    m_fgcolor = settings.readInteger(section, QStringLiteral("FGColor"), m_fgcolor);
    m_edgeWidth = settings.readInteger(section, QStringLiteral("EdgeWidth"), 2);
    m_carAlpha = settings.readInteger(section, QStringLiteral("CarAlpha"), 200);
    m_slowThreshold = settings.readFloat(section, QStringLiteral("SlowThreshold"), 1.5);
    m_colours.LeaderColor =
        settings.readInteger(section, QStringLiteral("LeaderColor"), m_colours.LeaderColor);
    // The frame docks a window beside the main page; the right side is this window's own place.
    if (settings.readBool(section, QStringLiteral("Docked"), false) &&
        DockSiteFromName(settings.readString(section, QStringLiteral("DockSite"))) == DockSite::RightSide &&
        manager())
        manager()->placeFrame(*this, DockSite::RightSide);
    item(QStringLiteral("mnuUndock"))->setVisible(isDocked());
}

// Key names must match those in loadOwnSettings. Custom scale and time ranges are not written
// here.
void TfrmLinearMap::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeInteger(section, QStringLiteral("BGColor"), m_bgcolor);
    settings.writeInteger(section, QStringLiteral("FGColor"), m_fgcolor);
    settings.writeInteger(section, QStringLiteral("EdgeWidth"), m_edgeWidth);
    settings.writeInteger(section, QStringLiteral("CarAlpha"), m_carAlpha);
    settings.writeInteger(section, QStringLiteral("LeaderColor"), m_colours.LeaderColor);
    settings.writeFloat(section, QStringLiteral("SlowThreshold"), m_slowThreshold);
}

void TfrmLinearMap::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    // The window may have been docked or floated since it was last shown, so the item is brought
    // up to date here.
    item(QStringLiteral("mnuUndock"))->setVisible(isDocked());
    // The map may have been opened or recoloured while this window was hidden. Colours are taken
    // before the redraw, which needs them, and the redraw is needed because refreshes are skipped
    // while hidden.
    copyMapColours();
    RefreshDisplay();
}

void TfrmLinearMap::resizeEvent(QResizeEvent *event)
{
    // The base class handles the new size first, since the pass takes its image size from the
    // view. Without the redraw the old image would stay until the next refresh.
    AnalysisWindow::resizeEvent(event);
    RefreshDisplay();
}
