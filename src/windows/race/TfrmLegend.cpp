/*
 * Draws a legend for the car tracker map into an image and shows it in a label. A timer calls
 * UpdateDisplay, which finds the map window, has draw paint from that map's settings and menu
 * checks, and hands the finished image to the label. LegendLayout decides the rows and bars; the
 * code here turns that plan into shapes and text. A double click on the label reaches the window
 * through an event filter and toggles the frame.
 */
#include "windows/race/TfrmLegend.h"

#include "mainwindow/TfrmMain.h"
#include "maps/cars/MarkerPainter.h"
#include "maps/cars/MarkerShapes.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"
#include "ui/widgets/FormLayout.h"
#include "windows/race/MapLegend.h"
#include "windows/race/MarkerPaths.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <exception>

namespace {

// Texts are placed by their measured box; a box a pixel short must neither wrap nor cut them.
constexpr int TextFlags = Qt::TextDontClip | Qt::TextSingleLine;

// An empty refresh set asks for no redraw on display changes; the timer started in the constructor
// does that work.
AnalysisTraits legendTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = {};
    return traits;
}

constexpr QSize DesignSize(635, 337);
constexpr int SymbolEdge = 2;
constexpr int BarEdge = 1;

// An empty name or a size of zero or less keeps the fallback's value, while the style bits are
// applied in either case.
QFont fontOf(const FontSetting &setting, const QFont &fallback)
{
    QFont font = fallback;
    if (!setting.name.isEmpty())
        font.setFamily(setting.name);
    if (setting.size > 0)
        font.setPointSize(setting.size);
    SetFontStyleBits(font, setting.style);
    return font;
}

} // namespace

TfrmLegend::TfrmLegend(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmLegend"), QStringLiteral("Legend"), legendTraits())
    , m_main(main)
    , m_view(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("imgLegend"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With its usual policy the label would take its size hint from the pixmap and keep the window
    // from shrinking below the last drawn image.
    m_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // QLabel has no double-click signal, so its mouse events are watched from here.
    m_view->installEventFilter(this);
    setWidget(m_view);
    resize(DesignSize);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_timer.setInterval(UpdateInterval);
    connect(&m_timer, &QTimer::timeout, this, &TfrmLegend::UpdateDisplay);
    m_timer.start();
}

void TfrmLegend::UpdateDisplay()
{
    // The result is null while no such map is open, and the label then keeps its last picture.
    const auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(TfrmCarTracker::PrimaryKey));
    if (!map || !isVisible())
        return;
    // A failure must not escape into the timer's event handling. It is logged, and whatever was
    // painted up to then is still shown.
    try {
        draw(*map);
    } catch (const std::exception &error) {
        LogFile().writeError(QStringLiteral("frmLegend.UpdateDisplay"), QString::fromLocal8Bit(error.what()));
    }
    m_view->setPixmap(QPixmap::fromImage(m_image));
}

void TfrmLegend::draw(const TfrmCarTracker &map)
{
    const MapSettings &settings = map.Settings;
    // A label without area would give a null image, on which a painter cannot start.
    const QSize size = m_view->size().expandedTo(QSize(1, 1));
    m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(ToArgb(settings.BGColor));
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    const FontSetting carFont = settings.CarFont.value_or(FontSetting{});
    painter.setFont(fontOf(carFont, font()));
    const QFontMetrics metrics = painter.fontMetrics();
    // Symbols are sized from the font's height, so a larger map font enlarges the markers along
    // with the sample numbers inside them.
    const int s = LegendSymbolSize(metrics.height());

    LegendInput input;
    input.symbolSize = s;
    input.clientHeight = size.height();
    input.sessionType = LiveSessionInfo.RunType;
    input.highlightLeaderInPQ = map.checked(QStringLiteral("mnuHighlightLeaderinPQ"));
    input.hidePitCars = map.checked(QStringLiteral("mnuHidePitCars"));
    input.trackFlag = map.checked(QStringLiteral("mnuTrackFlag"));
    input.leaderColor = settings.LeaderColor;
    input.defaultCarColor = DefaultCarColor;
    input.pitColor = PitColor;
    input.slowColor = settings.SlowColor;
    input.trackColor = settings.TrackColor;
    input.bgColor = settings.BGColor;
    // The plan's input borrows these lists and the text measure below borrows metrics, so they
    // must stay alive until LegendLayout returns.
    input.results = &ResultsOrder;
    input.cars = &LiveCompetitors;
    input.textWidth = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    const LegendPlan plan = LegendLayout(input);

    // The box is centred by halves: a text 30 wide and 14 high around (100, 50) starts at (85,
    // 43).
    const auto writeCentred = [&](const QString &text, QPoint centre) {
        const int width = metrics.horizontalAdvance(text);
        painter.drawText(
            QRect(centre.x() - width / 2, centre.y() - metrics.height() / 2, width, metrics.height()),
            TextFlags, text);
    };
    for (const LegendRow &row : plan.rows) {
        const QColor fill = ToArgb(row.fill);
        const TColor contrast = ContrastColour(row.fill);
        const int x = row.centre.x();
        const int y = row.centre.y();
        // Circles are filled without an outline; diamonds and squares also get an edge in the
        // colour that contrasts with their fill.
        if (row.symbol == LegendSymbol::Circle) {
            painter.fillPath(ClosedPath(CirclePolygon(x, y, s, s, false, 0)), fill);
        } else {
            const QPainterPath path =
                ClosedPath(row.symbol == LegendSymbol::Diamond ? DiamondPolygon(x, y, s, s, false)
                                                               : SquarePolygon(x, y, s, s, false, 0));
            painter.fillPath(path, fill);
            StrokePath(painter, path, ToArgb(contrast), SymbolEdge, 4.9);
        }
        painter.setPen(ToQColor(ReadableTextColor(settings.BGColor, carFont.color)));
        painter.drawText(QRect(row.labelAt, QSize(metrics.horizontalAdvance(row.label), metrics.height())),
                         TextFlags, row.label);
        painter.setPen(ToQColor(contrast));
        writeCentred(row.sample, row.centre);
    }
    // A one-pixel edge keeps a band visible when its colour is the background's.
    const QColor edge = ToArgb(ContrastColour(settings.BGColor));
    for (const LegendBar &bar : plan.bars) {
        // A bar is given by its vertical centre: height 20 around y 100 puts its top at 90. The
        // inner fill then leaves one pixel of edge on each side.
        const QRect band(bar.left, bar.centreY - bar.height / 2, bar.width, bar.height);
        painter.fillRect(band, edge);
        painter.fillRect(band.adjusted(BarEdge, BarEdge, -BarEdge, -BarEdge), ToArgb(bar.fill));
        painter.setPen(ToQColor(ContrastColour(bar.fill)));
        painter.drawText(QRect(QPoint(bar.labelAt.x(), bar.labelAt.y() - metrics.height() / 2),
                               QSize(metrics.horizontalAdvance(bar.label), metrics.height())),
                         TextFlags, bar.label);
    }
}

void TfrmLegend::imgLegendDblClick()
{
    if (isDocked())
        return;
    const QSize client = m_view->size();
    const QPoint at = m_view->mapToGlobal(QPoint());
    const QPoint windowAt = pos();
    // Changing a window flag hides the window in Qt, so the size and positions are taken before
    // this and show follows it.
    setWindowFlag(Qt::FramelessWindowHint, !windowFlags().testFlag(Qt::FramelessWindowHint));
    show();
    resize(client + (size() - m_view->size()));
    // Moves the window by as much as the drawing area shifted. If its top was at global y 130 and
    // is now at 100, the window goes 30 pixels below its former position.
    move(windowAt + at - m_view->mapToGlobal(QPoint()));
}

bool TfrmLegend::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::MouseButtonDblClick) {
        imgLegendDblClick();
        // Returning true ends the handling of the double click here; other events go on to the
        // base class.
        return true;
    }
    return AnalysisWindow::eventFilter(watched, event);
}
