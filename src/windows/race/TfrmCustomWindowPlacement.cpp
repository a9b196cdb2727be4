/*
 * Moves the clock between floating and docked, and keeps a linked one at a fixed offset from the
 * track map. Positions are measured at the label's corner rather than the window's, because
 * caption and border change the space around the label. A drop and a restored layout both ask
 * dockSurface for a target and fall back to the base class when there is none. recordMapOffset and
 * FollowTrackMap belong together: one stores the offset, the other applies it.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/IniFile.h"
#include "windows/race/TfrmCustomWindow.h"

#include <QLabel>

// Where the clock sits: its borders, docked or floating, and its place over the track map.

void TfrmCustomWindow::HideBorders()
{
    // A docked clock has no window border of its own, so only the caption changes and nothing
    // needs to be moved back.
    if (isDocked()) {
        applyBorders();
        return;
    }
    // The label stays where it is on the screen, with its size.
    const QPoint labelAt = m_label->mapToGlobal(QPoint());
    const QSize client = m_label->size();
    const QPoint windowAt = pos();
    applyBorders();
    // Changing a window flag hides the window in Qt, so it must be shown again; only then can the
    // new frame be measured.
    show();
    const QSize frame = size() - m_label->size();
    resize(client + frame);
    // Shifts the window by as much as the label slipped: if it was at 108,130 in a window at
    // 100,100 and now sits at 100,100, the window goes to 108,130.
    move(windowAt + labelAt - m_label->mapToGlobal(QPoint()));
}

void TfrmCustomWindow::applyBorders()
{
    const bool hidden = checked(QStringLiteral("mnuHideBorders"));
    setCaptionShown(!hidden);
    if (!isDocked())
        setWindowFlag(Qt::FramelessWindowHint, hidden);
}

void TfrmCustomWindow::UnDockClock()
{
    // Must come first: applyBorders sets the window flag only on a clock that is no longer docked.
    Undock();
    item(QStringLiteral("mnuHideBorders"))->setChecked(false);
    applyBorders();
    show();
}

void TfrmCustomWindow::siteChanged()
{
    item(QStringLiteral("mnuUnDock"))->setVisible(isDocked());
    // A clock that goes into a window shows only its value there.
    if (isDocked())
        item(QStringLiteral("mnuHideBorders"))->setChecked(true);
    setCaptionShown(!checked(QStringLiteral("mnuHideBorders")));
}

QWidget *TfrmCustomWindow::dockSurface(const std::optional<QPoint> &globalPos) const
{
    const auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("frmCarTracker")));
    QWidget *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    QWidget *surface = map && map->isVisible() ? map->imgWTrack() : panel;
    if (globalPos) {
        const auto under = [&globalPos](const QWidget *widget) {
            return widget && widget->isVisible() &&
                   widget->rect().contains(widget->mapFromGlobal(*globalPos));
        };
        // The map's drawing is tested before the panel and wins where both lie under the point. A
        // point over neither gives null, even while the map is shown.
        surface = map && under(map->imgWTrack()) ? map->imgWTrack() : under(panel) ? panel : nullptr;
    }
    return surface;
}

bool TfrmCustomWindow::dropAt(const QPoint &globalPos)
{
    // A locked manager rules out docking here, and the drop is left to the base class.
    QWidget *surface = manager() && !manager()->locked() ? dockSurface(globalPos) : nullptr;
    if (!surface)
        return AnalysisWindow::dropAt(globalPos);
    // The value stays where the user let it go, at its size.
    manager()->placeOver(*this, *surface,
                         QRect(surface->mapFromGlobal(m_label->mapToGlobal(QPoint())), m_label->size()));
    return true;
}

void TfrmCustomWindow::restorePlace(const IniFile &settings, const QString &section)
{
    QWidget *surface = section != key() && settings.readBool(section, QStringLiteral("Docked"), false)
                           ? dockSurface(std::nullopt)
                           : nullptr;
    if (!surface || !manager()) {
        AnalysisWindow::restorePlace(settings, section);
        return;
    }
    // A docked clock sits where it was in the map's drawing, at its saved size.
    const QRect current = geometry();
    // Left and Top count from the surface's corner, not the screen's; a value absent from the
    // settings falls back to the present geometry.
    manager()->placeOver(*this, *surface,
                         QRect(settings.readInteger(section, QStringLiteral("Left"), current.x()),
                               settings.readInteger(section, QStringLiteral("Top"), current.y()),
                               settings.readInteger(section, QStringLiteral("Width"), current.width()),
                               settings.readInteger(section, QStringLiteral("Height"), current.height())));
}

// Null while there is no track map window, which both callers check. Linking measures against
// imgTrack, whereas docking uses imgWTrack.
QWidget *TfrmCustomWindow::mapSurface() const
{
    const auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("frmCarTracker")));
    return map ? map->imgTrack() : nullptr;
}

// The offset runs from label to map: a map at 300,200 and a label at 350,260 store -50,-60.
void TfrmCustomWindow::recordMapOffset()
{
    if (const QWidget *surface = mapSurface())
        m_relative = surface->mapToGlobal(QPoint()) - m_label->mapToGlobal(QPoint());
}

void TfrmCustomWindow::LinkToTrackMap()
{
    recordMapOffset();
}

void TfrmCustomWindow::FollowTrackMap()
{
    const QWidget *surface = mapSurface();
    if (!surface || !checked(QStringLiteral("mnuLinktoTrackMap")) || isDocked())
        return;
    // Subtracting the stored offset undoes recordMapOffset: with -50,-60 and the map now at
    // 400,200 the label belongs at 450,260.
    const QPoint wanted = surface->mapToGlobal(QPoint()) - m_relative;
    const QPoint shift = wanted - m_label->mapToGlobal(QPoint());
    if (!shift.isNull())
        move(pos() + shift);
}
