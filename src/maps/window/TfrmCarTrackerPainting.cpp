// The map's drawing passes: what a pass reads of the window, the screen and page passes, and what they ask
// back.
#include "mainwindow/DisplaySettings.h"
#include "maps/MapRedraw.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "session/CarEstimates.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapPoints.h"

#include <QAction>
#include <QPainter>
#include <algorithm>

// Each pass works on a MapDrawOwner, a snapshot of the window's state that drawOwner fills afresh,
// and the free drawing functions answer by changing that snapshot. Afterwards drawPass or
// DrawMapOnCanvas takes the answers back: the caption, messages, track width and unchecked items,
// and after a screen pass also the compared laps and the section label handles. DrawMap wraps
// drawPass and puts the finished buffer into the window's image. displayChanged turns session
// notices into a background rebuild, an immediate draw, or both.
MapDrawOwner TfrmCarTracker::drawOwner() const
{
    MapDrawOwner owner;
    owner.TrackScreenPoints = TrackScreenPoints;
    owner.PitScreenPoints = PitScreenPoints;
    owner.TrackMapPoints = outline();
    owner.PitMapPoints = pitOutline();
    owner.transform = transform;
    owner.TrackColor = Settings.TrackColor;
    owner.BGColor = Settings.BGColor;
    owner.LabelColor = Settings.LabelColor;
    owner.CautionColor = Settings.CautionColor;
    owner.PitColor = PitColor;
    owner.LeaderColor = Settings.LeaderColor;
    owner.SmoothFactor = Settings.SmoothFactor;
    owner.TrackWidth = Settings.TrackWidth;
    owner.MapFont = MapFont;
    owner.MapFontColor = Settings.MapFont ? Settings.MapFont->color : clWhite;
    owner.CustomLabelFont = CustomLabelFont;
    owner.TemperatureFont = TemperatureFont;
    owner.TemperatureFontColor = Settings.TemperatureFont ? Settings.TemperatureFont->color : clWhite;
    owner.BackgroundImage = m_backgroundImage;
    // Only the primary map hands over custom labels. CustomLabelFonts gets one font per label in
    // the same order, so the two lists are matched by index.
    if (isPrimary()) {
        owner.CustomLabels = m_definition.customLabels;
        for (const CustomMapLabel &label : std::as_const(m_definition.customLabels))
            owner.CustomLabelFonts.append(customFont(label));
    }
    owner.UseAlternateSectionNames = UseAlternateSectionNames;
    owner.labelsOverPicture = !isPrimary();
    // A map that draws into an image other than its own, such as the main window's panel, counts
    // as docked too.
    owner.docked = isDocked() || m_imgTrack != m_imgWTrack;
    owner.checked = checkedThisPass();
    // This is a pointer, so the measure must outlive the pass. DrawMapOnCanvas replaces it with
    // one for the page.
    owner.measure = &m_textMeasure;
    owner.RegNr1 = Settings.RegNr1;
    owner.RegNr2 = Settings.RegNr2;
    owner.LapCode1 = LapCode1;
    owner.LapCode2 = LapCode2;
    owner.CompareLap1 = CompareLap1;
    owner.CompareLap2 = CompareLap2;
    owner.SectionLabelControls = SectionLabelControls;
    return owner;
}

namespace {

// What a pass asks of the window besides its caption: the handles it labelled (a screen pass only: a page
// is laid out in its own coordinates), its messages and the items it cleared. True when the handles were
// touched.
bool takePassRequests(TfrmCarTracker &map, MapDrawOwner &owner, bool screen)
{
    for (const QString &text : std::as_const(owner.Messages))
        Dialogs::current().showMessage(text);
    // Taken back after a page as well as a screen pass, so a width changed by either one holds for
    // the next.
    map.Settings.TrackWidth = owner.TrackWidth;
    for (const QString &name : std::as_const(owner.Unchecked))
        if (QAction *item = map.menuItem(name))
            item->setChecked(false);
    if (!screen)
        return false;
    // Handles equal in number, caption, place and both colours count as untouched, which spares
    // showing the labels again after each pass. The sizes are compared first because std::equal
    // reads as many elements from the second list as the first one holds.
    if (owner.SectionLabelControls.size() == map.SectionLabelControls.size() &&
        std::equal(owner.SectionLabelControls.cbegin(), owner.SectionLabelControls.cend(),
                   map.SectionLabelControls.cbegin(), [](const MapLabelHandle &a, const MapLabelHandle &b) {
                       return a.caption == b.caption && a.rect() == b.rect() && a.color == b.color &&
                              a.textColor == b.textColor;
                   }))
        return false;
    map.SectionLabelControls = std::move(owner.SectionLabelControls);
    return true;
}

} // namespace

void TfrmCarTracker::DrawMap(QImage *target, int offsetX, int offsetY, int width, int height)
{
    const MapPassOutcome outcome = drawPass(target, offsetX, offsetY, width, height);
    using Result = MapPassOutcome::Result;
    // With a target the picture belongs to the caller and the window's image stays as it is. Other
    // outcomes leave the earlier picture standing.
    if (!target && m_imgTrack && (outcome.result == Result::Copied || outcome.result == Result::Rebuilt))
        m_imgTrack->setImage(bmpBuffer);
}

MapPassOutcome TfrmCarTracker::drawPass(QImage *target, int offsetX, int offsetY, int width, int height)
{
    MapDrawOwner owner = drawOwner();
    const std::optional<QSize> imageSize = m_imgTrack ? std::optional(m_imgTrack->size()) : std::nullopt;
    // The leading :: picks the free function; the bare name would find the member, which itself
    // calls this method.
    const MapPassOutcome outcome =
        ::DrawMap(*this, owner, imageSize, target, offsetX, offsetY, width, height);
    // The pass may change the compared laps. They are kept here for the next pass and for the
    // title of a printed page.
    CompareLap1 = owner.CompareLap1;
    CompareLap2 = owner.CompareLap2;
    applyCaption(owner.caption);
    if (takePassRequests(*this, owner, true))
        showLabels();
    return outcome;
}

// Draws the map on a page from the same snapshot as the screen, but with text measured for the
// painter's device. Compared laps that this pass changes are not taken back.
void TfrmCarTracker::DrawMapOnCanvas(QPainter &painter, int offsetX, int offsetY, int width, int height)
{
    MapDrawOwner owner = drawOwner();
    const FontMapTextMeasure pageMeasure(painter.device());
    owner.measure = &pageMeasure;
    // The same X in the same font is measured on both devices, which gives the pass the map text's
    // height on the page and on the screen.
    const int pageHeight = pageMeasure.size(MapFont, QStringLiteral("X")).height();
    const int screenHeight = m_textMeasure.size(MapFont, QStringLiteral("X")).height();
    ::DrawMapOnCanvas(*this, owner, painter, offsetX, offsetY, width, height, pageHeight, screenHeight);
    applyCaption(owner.caption);
    takePassRequests(*this, owner, false);
}

// No caption means the title stays. On an extra map with tag 2 the plain caption becomes "Track
// Map 2", while a caption with other text is shown unchanged.
void TfrmCarTracker::applyCaption(const std::optional<QString> &caption)
{
    if (!caption)
        return;
    // An extra map keeps its number in the plain caption: the Windows list tells the maps apart by it.
    if (*caption == u"Track Map" && role() == Role::Extra)
        setWindowTitle(QStringLiteral("Track Map %1").arg(m_tag));
    else
        setWindowTitle(*caption);
}

void TfrmCarTracker::refresh()
{
    DrawMap();
}

void TfrmCarTracker::displayChanged(DisplayChanges changes)
{
    AnalysisWindow::displayChanged(changes);
    // The estimates are cleared before any decision about drawing, so this happens for a hidden
    // map too.
    if (changes & DisplayChange::SessionCleared)
        DisplayCarEstimates().clear();
    const MapLapNotice notice{bool(changes & DisplayChange::BestLapWindows),
                              bool(changes & DisplayChange::SplitWindows),
                              bool(changes & DisplayChange::SessionCleared)};
    if (!notice.bestLap && !notice.sections && !notice.cleared)
        return;
    // While the map is drawn in the main window's panel its own window is hidden, so a foreign
    // image has to count as shown.
    const bool shown = isVisible() || m_imgTrack != m_imgWTrack;
    const MapNoticeStep step = MapStepOnNotice(
        key(), shown, [this](const QString &name) { return checked(name); }, notice);
    // Set before DrawMap so that a draw in this same call already finds it; without a draw now,
    // the flag waits for a later pass.
    if (step.rebuildBackground)
        RebuildBackground = true;
    if (step.drawNow)
        DrawMap();
}
