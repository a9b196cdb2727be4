// The map's layout: the outline scaled to the window and the section and custom labels placed on it.
#include "mainwindow/DisplaySettings.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "session/ModelGlobals.h"
#include "setup/trackdef/MapPoints.h"
#include "ui/grid/TextMetrics.h"

namespace {

// The strip under the outline that the resize step keeps free of it.
constexpr int ResizeBottomMargin = 20;

} // namespace

// Gives the map a fresh picture buffer of the image's current size and draws it again. Commands
// that alter labels, angle or offsets end here too, so it serves as the general relayout and not
// just the answer to a resize.
void TfrmCarTracker::FormResize()
{
    if (!m_imgTrack)
        return;
    Drawing = true;
    const QSize size = m_imgTrack->size();
    bmpBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Outline and labels are fitted to the new size only under mnuAutoresize; otherwise this
    // method leaves the layout alone. A 600 by 400 image is laid out as 600 by 380.
    if (checked(QStringLiteral("mnuAutoresize")))
        PlaceSectionLabels(size.width(), size.height() - ResizeBottomMargin);
    // A background of the old size is no use at the new one.
    RebuildBackground = true;
    Drawing = false;
    DrawMap();
    if (checked(QStringLiteral("mnuCenterTrackStatusFlag")))
        placeFlag();
    // The interval is corrected before applyRefreshInterval runs, so a stored 0 or negative value
    // becomes the default.
    if (Settings.RefreshInterval < 1)
        Settings.RefreshInterval = DefaultRefreshMs;
    applyRefreshInterval();
    DisplayTimer.setEnabled(true);
}

// The list is picked anew on each call, so a change of mnuCircleTrack counts from the next call
// on.
const QList<TTrackArray> &TfrmCarTracker::outline() const
{
    return checked(QStringLiteral("mnuCircleTrack")) ? CircleTrackPoints : TrackMapPoints;
}

const QList<TTrackArray> &TfrmCarTracker::pitOutline() const
{
    return checked(QStringLiteral("mnuCircleTrack")) ? CirclePitPoints : PitMapPoints;
}

void TfrmCarTracker::ScaleMapToWindow(int width, int height)
{
    // One zero replaces both sizes: 600 by 0 is fitted to the image's full width and height, not
    // to 600.
    if (width == 0 || height == 0) {
        width = m_imgTrack->width();
        height = m_imgTrack->height();
    }
    MapFitOptions options;
    options.autoResize = checked(QStringLiteral("mnuAutoresize"));
    options.printing = Printing > 0;
    options.pageTextHeight = FontTextMetrics(font()).height(QStringLiteral("X"));
    // Only the circle turns the other way; a loaded map runs as its file says.
    options.reversed =
        checked(QStringLiteral("mnuCircleTrack")) && checked(QStringLiteral("mnuCounterClockwise"));
    // A drag or double click changes Settings.Angle alone; the transform takes the turn over here,
    // before the points are computed.
    transform.Angle = Settings.Angle;
    MapScreenLists lists = ::ScaleMapToWindow(transform, outline(), pitOutline(), width, height, options);
    TrackScreenPoints = std::move(lists.TrackScreenPoints);
    PitScreenPoints = std::move(lists.PitScreenPoints);
}

QFont TfrmCarTracker::customFont(const CustomMapLabel &label) const
{
    if (label.FontName.isEmpty())
        return CustomLabelFont;
    QFont font(label.FontName);
    if (label.FontSize > 0)
        font.setPointSize(label.FontSize);
    // The bits match those SetIndividualCustomFont stores: 1 bold, 2 italic, 4 underline, 8
    // strikeout, so 5 is bold and underlined.
    font.setBold(label.FontStyle & 1);
    font.setItalic(label.FontStyle & 2);
    font.setUnderline(label.FontStyle & 4);
    font.setStrikeOut(label.FontStyle & 8);
    return font;
}

// Refits the outline, then lays out custom labels on the primary map or section labels on the
// others. A zero width or height stands for the image's own. Without track points it returns early
// and the labels already shown stay.
void TfrmCarTracker::PlaceSectionLabels(int width, int height)
{
    if (TrackMapPoints.isEmpty() || !m_imgTrack)
        return;
    SectionLabelControls.clear();
    if (width == 0)
        width = m_imgTrack->width();
    if (height == 0)
        height = m_imgTrack->height();
    // This must come first: the label layouts below read the transform and the screen points it
    // produces.
    ScaleMapToWindow(width, height);
    if (isPrimary()) {
        CustomLabelControls = LayoutCustomLabels(
            m_definition.customLabels, transform, objectName(),
            [this](const CustomMapLabel &label) {
                return QFontMetrics(customFont(label)).size(Qt::TextSingleLine, label.Caption);
            },
            Settings.BGColor);
    } else {
        SectionLabelOptions options;
        options.standardSections = checked(QStringLiteral("mnuStandardSections"));
        options.intermediateSections = checked(QStringLiteral("mnuIntermediateSections"));
        options.customSections = checked(QStringLiteral("mnuCustomSections"));
        options.hideSpeedTraps = checked(QStringLiteral("mnuHideSpeedTraps"));
        options.defaultDisplay = checked(QStringLiteral("mnuDisplayTypeDefault"));
        options.sectionLabels = checked(QStringLiteral("mnuSectionLabels"));
        options.useAlternateSectionNames = UseAlternateSectionNames;
        options.labelColor = Settings.LabelColor;
        options.backgroundColor = Settings.BGColor;
        SectionLabelControls =
            LayoutSectionLabels(Track, TrackScreenPoints, transform, FontTextMetrics(MapFont), options);
    }
    // An index outside the outline leaves SFScreenPoint at its earlier value.
    if (TrackMapStartIndex >= 0 && TrackMapStartIndex < TrackScreenPoints.size())
        SFScreenPoint = TrackScreenPoints[TrackMapStartIndex];
    RebuildBackground = true;
    showLabels();
}

void TfrmCarTracker::showLabels()
{
    QList<QFont> customFonts;
    for (const CustomMapLabel &label : std::as_const(m_definition.customLabels))
        customFonts.append(customFont(label));
    m_imgTrack->setLabelFont(MapFont);
    m_imgTrack->setCustomLabelFonts(customFonts);
    // Section handles precede custom ones in the joined list, so a position in it is not a custom
    // label's number; the handle's tag serves for that.
    m_imgTrack->setLabels(SectionLabelControls + CustomLabelControls);
}
