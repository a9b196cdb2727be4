/*
 * Assembles the main window's map panel and styles its text boxes from the map's font and colours.
 * Each box is coloured first and sized second, because its height comes from the font just set.
 * FitMapPanel only computes widths and leaves applying and remembering them to the caller.
 */
#include "maps/window/MapPanel.h"

#include "common/Colors.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TColor fromColor(const QColor &color)
{
    return RgbColor(color.red(), color.green(), color.blue());
}

void colourBox(QLabel &box, const QFont &font, TColor background)
{
    box.setFont(font);
    QPalette colors = box.palette();
    // The box's present text colour goes in as the preferred one, which is why LayOutMapBoxes sets
    // white before calling this.
    const TColor text = ReadableTextColor(background, fromColor(colors.color(QPalette::WindowText)));
    colors.setColor(QPalette::Window, ToQColor(background));
    colors.setColor(QPalette::WindowText, ToQColor(text));
    box.setPalette(colors);
}

void oneLineHigh(QLabel &box)
{
    // Without this a label does not paint its palette's Window colour.
    box.setAutoFillBackground(true);
    box.setFixedHeight(QFontMetrics(box.font()).height());
    box.setVisible(true);
}

} // namespace

void BuildMapPanel(QWidget &panel, QLabel &carsInPit, QLabel &announcements)
{
    // The named picture marks a panel that is already built, so a repeated call adds nothing.
    if (panel.findChild<MapCanvas *>(QStringLiteral("imgTrackmap")))
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(panel.layout());
    if (!layout) {
        layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->setSpacing(0);
    auto *image = new MapCanvas(&panel);
    image->setObjectName(QStringLiteral("imgTrackmap"));
    image->setMinimumSize(80, 80);
    carsInPit.setParent(&panel);
    announcements.setParent(&panel);
    layout->addWidget(&carsInPit);
    // The stretch of 1 gives the picture the spare height.
    layout->addWidget(image, 1);
    layout->addWidget(&announcements);
}

void LayOutMapBoxes(QLabel &announcements, QLabel &carsInPit, const TfrmCarTracker *map)
{
    if (map) {
        // The announcements read white on the map unless that is unreadable there.
        QPalette white = announcements.palette();
        white.setColor(QPalette::WindowText, Qt::white);
        announcements.setPalette(white);
        colourBox(announcements, map->CarFont, map->Settings.BGColor);
        colourBox(carsInPit, map->CarFont, PitColor);
    }
    oneLineHigh(announcements);
    oneLineHigh(carsInPit);
}

void LayOutLappedCarsBox(QLabel &lappedCars, const TfrmCarTracker &map)
{
    colourBox(lappedCars, map.CarFont, map.Settings.SlowColor);
    oneLineHigh(lappedCars);
    // Must come last, since oneLineHigh makes the box visible.
    lappedCars.hide();
}

MapPanelWidth FitMapPanel(bool mapFloats, bool panelShown, int currentWidth, int rememberedWidth)
{
    // A width to remember is returned only if the panel was still shown. Otherwise a current width
    // of 60 becomes 100 and 240 stays 240.
    if (mapFloats)
        return {0, panelShown ? std::optional<int>(currentWidth) : std::nullopt};
    if (panelShown)
        return {std::max(currentWidth, MinimumMapPanelWidth), std::nullopt};
    return {std::max(rememberedWidth, MinimumMapPanelWidth), std::nullopt};
}
