// The track map under the mouse and keys: turning, zooming and moving the map, dragging labels and the flag
// picture, the custom labels' commands and the GPS position of a point.
#include "maps/window/MapCanvas.h"
#include "maps/window/MapMouse.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "setup/trackdef/MapPoints.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

namespace {

const QString NoCalibration = QStringLiteral("no GPS calibration");

// A missing hook and a failed save are treated alike: a log line is written and the positions in
// memory stay as they are.
void saveDefinition()
{
    if (const auto &save = MapHooks().saveTrackDefinition; !save || !save())
        LogFile().writeLine(
            QStringLiteral("The label positions could not be written to the track definition."));
}

// Fixed notation with ten decimals keeps small values out of exponent form: 0.00001 becomes
// 0.0000100000. The text also prefills the GPS input boxes and is parsed again from there.
QString fixed(double value)
{
    return QString::number(value, 'f', 10);
}

} // namespace

// Unique connections let the same canvas be bound more than once; a doubled connection would run
// the handlers twice for one mouse event.
void TfrmCarTracker::bindMouse(MapCanvas *image)
{
    connect(image, &MapCanvas::mapPressed, this, &TfrmCarTracker::imgTrackMouseDown, Qt::UniqueConnection);
    connect(image, &MapCanvas::mapMoved, this, &TfrmCarTracker::MouseMove, Qt::UniqueConnection);
    connect(image, &MapCanvas::mapReleased, this, &TfrmCarTracker::MouseUp, Qt::UniqueConnection);
    connect(image, &MapCanvas::mapDoubleClicked, this, &TfrmCarTracker::imgTrackDblClick,
            Qt::UniqueConnection);
    connect(image, &MapCanvas::keyPressed, this, &TfrmCarTracker::imgWTrackKeyDown, Qt::UniqueConnection);
    connect(image, &MapCanvas::labelPressed, this, &TfrmCarTracker::SelectLabel, Qt::UniqueConnection);
    connect(image, &MapCanvas::labelMoved, this, &TfrmCarTracker::MoveLabel, Qt::UniqueConnection);
    connect(image, &MapCanvas::labelReleased, this, &TfrmCarTracker::ReleaseLabel, Qt::UniqueConnection);
}

// Starts a drag. Whatever the button, the point is remembered for MouseMove and MouseUp; a left
// press also picks up the time line that FindNearestTimeline reports there.
void TfrmCarTracker::imgTrackMouseDown(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers)
{
    if (button == Qt::LeftButton) {
        const QList<TTrackArray> &points = outline();
        const double mapLength = points.isEmpty() ? 0 : points.last().LapDistance;
        const int j = FindNearestTimeline(
            TimelineAnchors(Track.TimeLines, TrackScreenPoints, mapLength, transform), point);
        // Cleared before the test, so a press away from the time lines does not carry on with one
        // picked up earlier.
        m_draggedTimeLine.reset();
        if (j >= 0) {
            // This is a copy. MouseMove and MouseUp write it back to Track, finding the line again
            // by its name.
            TTimeLine line = Track.TimeLines[j];
            // A label still at its outline point starts from where it is drawn.
            if (line.TempLocation_X == 0 && line.TempLocation_Y == 0) {
                // The rounded lap distance is used directly as an index into the outline: a line
                // at 812.4 starts from points[812].
                const TTrackArray &at = points[std::lround(line.LapDistance)];
                line.TempLocation_X = int(std::lround(at.X));
                line.TempLocation_Y = int(std::lround(at.Y));
            }
            m_draggedTimeLine = line;
        }
    }
    m_lastMouse = point;
}

// Applies the travel since the last event to angle, scale and offsets, as DragChange decides from
// the modifiers, and takes a picked-up time line along. Without a press before it, a move does
// nothing.
void TfrmCarTracker::MouseMove(QPoint point, Qt::KeyboardModifiers modifiers)
{
    if (!m_lastMouse)
        return;
    const QPoint delta = point - *m_lastMouse;
    const MapDrag drag =
        DragChange(delta.x(), delta.y(), modifiers, checked(QStringLiteral("mnuAutoresize")));
    Settings.Angle += drag.angle;
    transform.MapScale += drag.scale;
    transform.MapOffsetX += drag.offsetX;
    transform.MapOffsetY += drag.offsetY;
    // The refit precedes the redraw so that the picture is drawn from the new screen points.
    if (drag.refit)
        ScaleMapToWindow(0, 0);
    if (drag.redraw)
        redraw();
    if (m_draggedTimeLine) {
        // The travel is in screen pixels while the location is in map units, so the location is
        // taken to the screen, shifted there and converted back.
        const QPoint anchor = transform.PointToScreen(
            QPoint(m_draggedTimeLine->TempLocation_X, m_draggedTimeLine->TempLocation_Y));
        const QPoint moved = transform.ScreenToMap(anchor + delta);
        m_draggedTimeLine->TempLocation_X = moved.x();
        m_draggedTimeLine->TempLocation_Y = moved.y();
        // Track is updated during the drag, but the definition is saved only when the button is
        // released.
        if (const int j = FindTimeLine(Track, m_draggedTimeLine->Name); j >= 0)
            Track.TimeLines[j] = *m_draggedTimeLine;
    }
    // Each event counts from the one before: x positions 100, 104 and 109 give travels of 4 and 5,
    // not 4 and 9.
    m_lastMouse = point;
    RebuildBackground = true;
}

// Ends a drag, stores a moved time line and then acts on the modifiers: Ctrl refits the map, Shift
// alone clears the moved label positions, and both together refit it and show the GPS position of
// the point.
void TfrmCarTracker::MouseUp(QPoint point, Qt::KeyboardModifiers modifiers)
{
    // Without a press on the map there is no travel to add: the map would jump.
    if (m_lastMouse) {
        // Only the travel since the last move event is added. MapOffsetY has the opposite sign to
        // screen y, so a release 3 pixels further down lowers it by 3.
        transform.MapOffsetX += point.x() - m_lastMouse->x();
        transform.MapOffsetY -= point.y() - m_lastMouse->y();
    }
    m_lastMouse.reset();
    if (m_draggedTimeLine) {
        // If no line of that name is left in Track, nothing is written or saved; the drag is still
        // ended and the map laid out again.
        if (const int j = FindTimeLine(Track, m_draggedTimeLine->Name); j >= 0) {
            Track.TimeLines[j] = *m_draggedTimeLine;
            saveDefinition();
        }
        m_draggedTimeLine.reset();
        FormResize();
    }
    if (modifiers & Qt::ControlModifier) {
        ScaleMapToWindow(0, 0);
        FormResize();
    } else if (modifiers & Qt::ShiftModifier) {
        // A location of 0, 0 means that the line has no place of its own, as imgTrackMouseDown
        // also reads it. This branch changes the values in memory and does not save them.
        for (TTimeLine &line : Track.TimeLines) {
            line.TempLocation_X = 0;
            line.TempLocation_Y = 0;
        }
        for (TSectionData &section : Track.SectionList) {
            section.X = 0;
            section.Y = 0;
        }
        FormResize();
    }
    if (checked(QStringLiteral("mnuStayOnTop")))
        bringCustomWindowsToFront();
    if ((modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier)) {
        const std::optional<GpsPosition> position = GpsReadout(point, gpsCalibration());
        Dialogs::current().showMessage(position ? QStringLiteral("Longitude:") + fixed(position->longitude) +
                                                      QStringLiteral(" Latitude:") + fixed(position->latitude)
                                                : NoCalibration);
    }
}

void TfrmCarTracker::imgTrackDblClick()
{
    Settings.Angle = SnapAngle(Settings.Angle);
    FormResize();
}

// Returns true for a key combination it handled and false for the rest, so the canvas can tell the
// two apart.
bool TfrmCarTracker::imgWTrackKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier flags, such as the keypad's, are masked out so that they do not spoil the
    // exact comparisons below.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // setChecked emits toggled but not triggered, so handlers bound with bindItem do not run; the
    // toggled connection made in bindItems still asks for a new background. The other shortcuts
    // use trigger() to run the command itself.
    const auto toggle = [this](const char *name) {
        QAction *item = menuItem(QString::fromLatin1(name));
        item->setChecked(!item->isChecked());
    };
    if (held == (Qt::ControlModifier | Qt::AltModifier)) {
        if (key != Qt::Key_G)
            return false;
        toggle("mnuGPSAllCars");
    } else if (held == Qt::ControlModifier && key == Qt::Key_H) {
        menuItem(QStringLiteral("mnuHideCar"))->trigger();
    } else if (held == Qt::ControlModifier && key == Qt::Key_S) {
        menuItem(QStringLiteral("mnuSideBySide"))->trigger();
    } else if (held == Qt::AltModifier && key == Qt::Key_G) {
        toggle("mnuGPS");
    } else if (held == Qt::AltModifier && key == Qt::Key_T) {
        toggle("mnuHighlightTeamCars");
    } else {
        return false;
    }
    return true;
}

// Begins dragging a label, and makes a custom label the selected one for the label commands. With
// Ctrl held the press counts as one on the map, so that MouseMove has a starting point.
void TfrmCarTracker::SelectLabel(int index, QPoint point, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        m_lastMouse = point;
        return;
    }
    const QList<MapLabelHandle> &labels = m_imgTrack->labels();
    if (index < 0 || index >= labels.size())
        return;
    m_draggedLabel = index;
    // Keeps the pointer's place within the label: a press at (105, 52) on a label at (100, 50)
    // stores (5, 2), and the label does not jump to the pointer.
    m_labelGrab = point - labels[index].rect().topLeft();
    if (labels[index].kind == MapLabelHandle::Kind::Custom)
        SelectedCustomLabel = labels[index].tag;
}

// Shifts only the handle the canvas draws. The stored position stays as it was until ReleaseLabel,
// and an index other than the label picked up is ignored.
void TfrmCarTracker::MoveLabel(int index, QPoint point)
{
    QList<MapLabelHandle> labels = m_imgTrack->labels();
    if (m_draggedLabel != index || index >= labels.size())
        return;
    const QPoint topLeft = point - m_labelGrab;
    labels[index].left = topLeft.x();
    labels[index].top = topLeft.y();
    m_imgTrack->setLabels(labels);
}

void TfrmCarTracker::ReleaseLabel(int index, QPoint point)
{
    if (m_draggedLabel != index)
        return;
    // The release point is applied first, so the centre below is taken from where the label was
    // dropped.
    MoveLabel(index, point);
    m_draggedLabel = -1;
    const QList<MapLabelHandle> &labels = m_imgTrack->labels();
    if (index >= labels.size())
        return;
    // Positions are stored as the label's centre in map units. With left 100 and width 41 the
    // centre is at x 120, by integer division. Custom labels go to this window's definition,
    // section labels to the shared Track.
    const MapLabelHandle &label = labels[index];
    const QPoint centre =
        transform.ScreenToMap(QPoint(label.left + label.width / 2, label.top + label.height / 2));
    if (label.kind == MapLabelHandle::Kind::Custom) {
        if (label.tag < m_definition.customLabels.size()) {
            m_definition.customLabels[label.tag].X = centre.x();
            m_definition.customLabels[label.tag].Y = centre.y();
        }
    } else if (Track.SectionList.isValidIndex(label.tag)) {
        Track.SectionList[label.tag].X = centre.x();
        Track.SectionList[label.tag].Y = centre.y();
    }
    FormResize();
    saveDefinition();
}

// Asks for a number, then for a caption for each new label, and appends them to the definition.
// Text that is not a number counts as 1, and a negative number adds none.
void TfrmCarTracker::addCustomLabel()
{
    Dialogs &dialogs = Dialogs::current();
    QList<CustomMapLabel> &labels = m_definition.customLabels;
    bool number = false;
    int count =
        dialogs
            .inputBox(QStringLiteral("Add Custom Labels"),
                      QStringLiteral("Number of labels to add (%1+)").arg(labels.size()), QStringLiteral("1"))
            .trimmed()
            .toInt(&number);
    if (!number)
        count = 1;
    // The definition file holds no more labels than this.
    count = std::clamp(count, 0, int(MaxDefinitionCount - labels.size()));
    // Only the colour is used from this setting; family, size and style come from CustomLabelFont.
    // Without the setting the colour is white.
    const FontSetting font = Settings.CustomLabelFont.value_or(
        FontSetting{CustomLabelFont.family(), CustomLabelFont.pointSize(), 0, clWhite});
    for (int n = 0; n < count; ++n) {
        // Numbering goes on from the labels already there: with three in the list, the next is
        // offered "4" as its caption.
        const QString k = QString::number(labels.size() + 1);
        CustomMapLabel label;
        label.Caption = dialogs.inputBox(QStringLiteral("Custom Label ") + k, QStringLiteral("Label"), k);
        label.FontName = CustomLabelFont.family();
        label.FontSize = CustomLabelFont.pointSize();
        label.FontStyle = FontStyleBits(CustomLabelFont);
        label.FontColor = font.color;
        labels.append(label);
    }
    FormResize();
}

// Gives null when nothing is selected or the index has run past a shortened list. The pointer
// leads into the list itself, so it must not be kept once labels are added or removed.
CustomMapLabel *TfrmCarTracker::selectedCustomLabel()
{
    QList<CustomMapLabel> &labels = m_definition.customLabels;
    return SelectedCustomLabel >= 0 && SelectedCustomLabel < labels.size() ? &labels[SelectedCustomLabel]
                                                                           : nullptr;
}

void TfrmCarTracker::EditCustomLabel()
{
    CustomMapLabel *label = selectedCustomLabel();
    if (!label)
        return;
    label->Caption =
        Dialogs::current().inputBox(QStringLiteral("Custom Label %1").arg(SelectedCustomLabel + 1),
                                    QStringLiteral("Label"), label->Caption);
    FormResize();
}

void TfrmCarTracker::DeleteCustomLabel()
{
    if (!selectedCustomLabel())
        return;
    m_definition.customLabels.removeAt(SelectedCustomLabel);
    // Removal moves the later labels down by one, so the old index would now name the next label,
    // or none.
    SelectedCustomLabel = -1;
    FormResize();
}

// Shows the selected label's GPS position, reads a new one and moves the label there. The path
// runs from the drawn centre to GPS, from the typed GPS to a screen point, and from there to map
// units.
void TfrmCarTracker::mnuGPSLocationClick()
{
    // The label needs a drawn handle as well as a definition entry, since its current position is
    // read from the handle.
    if (!selectedCustomLabel() || SelectedCustomLabel >= CustomLabelControls.size())
        return;
    Dialogs &dialogs = Dialogs::current();
    const GpsCalibration calibration = gpsCalibration();
    const MapLabelHandle &control = CustomLabelControls[SelectedCustomLabel];
    const QPoint centre(control.left + control.width / 2, control.top + control.height / 2);
    const std::optional<GpsPosition> current = GpsOfLabel(centre, calibration);
    if (!current) {
        dialogs.showMessage(NoCalibration);
        return;
    }
    const QString longitudeText =
        dialogs.inputBox(QStringLiteral("Label GPS Location"), QStringLiteral("Enter GPS Longitude"),
                         fixed(current->longitude));
    const QString latitudeText = dialogs.inputBox(
        QStringLiteral("Label GPS Location"), QStringLiteral("Enter GPS Latitude"), fixed(current->latitude));
    bool longitudeNumber = false;
    bool latitudeNumber = false;
    const GpsPosition wanted{longitudeText.trimmed().toDouble(&longitudeNumber),
                             latitudeText.trimmed().toDouble(&latitudeNumber)};
    // Both texts must parse as numbers; otherwise the conversion is skipped and the message below
    // quotes what was typed.
    const std::optional<QPoint> point =
        longitudeNumber && latitudeNumber ? LabelPointOfGps(wanted, calibration) : std::nullopt;
    if (!point) {
        dialogs.showMessage(
            QStringLiteral("'%1, %2' is not a position on the map").arg(longitudeText, latitudeText));
        return;
    }
    const QPoint mapPoint = transform.ScreenToMap(*point);
    CustomMapLabel &label = m_definition.customLabels[SelectedCustomLabel];
    label.X = mapPoint.x();
    label.Y = mapPoint.y();
    FormResize();
    saveDefinition();
}

// Copies the pit box text on a double click and drags the flag picture. Returning true consumes
// the event; returning false lets the watched widget handle it.
bool TfrmCarTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtCarsInPit && event->type() == QEvent::MouseButtonDblClick) {
        textToClipBoard();
        return true;
    }
    if (watched != m_imgFlag && watched != m_imgFlag2)
        return AnalysisWindow::eventFilter(watched, event);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    // The flag follows the pointer's travel on the screen, whether it is dragged itself or by the handle.
    const QPoint at = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The handle takes only a left press while the flag is shown; anything else reaches the map.
        if (watched == m_imgFlag2 && (mouse->button() != Qt::LeftButton || m_imgFlag->isHidden()))
            return false;
        m_flagGrab = at;
        return true;
    // With no drag under way the flag swallows the move, while the handle lets it through.
    case QEvent::MouseMove:
        if (!m_flagGrab)
            return watched == m_imgFlag;
        // Global coordinates are needed because the flag moves under the pointer, which would
        // shift positions measured inside it. The grab point then advances, so the next event adds
        // only new travel.
        m_imgFlag->move(m_imgFlag->pos() + at - *m_flagGrab);
        m_flagGrab = at;
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_flagGrab)
            return watched == m_imgFlag;
        m_flagGrab.reset();
        // The place is stored once, at release; placeFlag returns the flag to it unless
        // mnuCenterTrackStatusFlag is checked.
        Settings.FlagPosition = m_imgFlag->pos();
        return true;
    default:
        return false;
    }
}
