/*
 * Implements a dock widget that remembers where it floats and leaves docking to its manager. Drag,
 * drop and undock requests are passed to the manager, which can be absent; they then do nothing or
 * return false. Move and resize events keep the floating rectangle current while the frame is a
 * window of its own. Saving writes that rectangle and the dock site, and loading restores the
 * rectangle before it docks or floats the frame.
 */
#include "mainwindow/WindowFrame.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/FrameCaption.h"
#include "platform/IniFile.h"

#include <QLayout>
#include <QStyle>

namespace {

struct SiteName
{
    DockSite site;
    const char *name;
};

// Read in both directions, for saving and loading, so changing a name makes settings already saved
// under it load as floating. Floating and Overlay have no entry.
constexpr SiteName SiteNames[] = {
    {DockSite::Master, "pgMaster"},    {DockSite::Main, "pgMain"},      {DockSite::RightSide, "pnlRightSide"},
    {DockSite::Host, "pgPageControl"}, {DockSite::MainEdge, "frmMain"}, {DockSite::ResultsEdge, "pnlTop"},
};

} // namespace

QString DockSiteName(DockSite site)
{
    for (const SiteName &entry : SiteNames)
        if (entry.site == site)
            return QString::fromLatin1(entry.name);
    return {};
}

DockSite DockSiteFromName(const QString &name)
{
    for (const SiteName &entry : SiteNames)
        if (name == QLatin1String(entry.name))
            return entry.site;
    return DockSite::Floating;
}

WindowFrame::WindowFrame(const QString &key, const QString &title, QWidget *parent)
    : QDockWidget(title, parent)
    , m_caption(new FrameCaption(*this))
{
    setObjectName(key);
    // Closing only hides the frame, so pointers to it stay valid and it can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The toolkit makes a parentless dock widget an undecorated window when it gets its own title bar; a
    // floating frame keeps the border and flags it was made with.
    const Qt::WindowFlags flags = windowFlags();
    setTitleBarWidget(m_caption);
    setWindowFlags(flags);
}

WindowFrame::~WindowFrame()
{
    // The toolkit's signals of a frame being torn down must not reach the manager's rules.
    if (m_manager)
        m_manager->forget(*this);
}

void WindowFrame::attach(DockManager *manager)
{
    m_manager = manager;
}

DockManager *WindowFrame::manager() const
{
    return m_manager;
}

void WindowFrame::setFloatingRect(const QRect &rect)
{
    // While docked the rectangle is only remembered. Otherwise setGeometry() also triggers the
    // move and resize events, which store the geometry the window really got, for example after a
    // minimum size was enforced.
    m_floatingRect = rect;
    if (!isDocked())
        setGeometry(rect);
}

void WindowFrame::Undock()
{
    if (isDocked() && m_manager)
        m_manager->floatFrame(*this);
}

bool WindowFrame::dragOut()
{
    return m_manager && m_manager->dragOut(*this);
}

bool WindowFrame::dropAt(const QPoint &globalPos)
{
    return m_manager && m_manager->dropAt(*this, globalPos);
}

bool WindowFrame::dockClient(WindowFrame &dropped)
{
    // This frame is the target and the argument is the one being dropped on it.
    return m_manager && m_manager->dropOnFrame(*this, dropped);
}

QSize WindowFrame::chromeSize() const
{
    // Both sides count, and only for a top-level window. With a frame width of 4 and a caption 20
    // high, a floating frame adds 8 x 28 and a docked one 0 x 20.
    const int border =
        isWindow() ? 2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this) : 0;
    return {border, border + m_caption->sizeHint().height()};
}

bool WindowFrame::captionShown() const
{
    return m_caption->isShown();
}

void WindowFrame::setCaptionShown(bool shown)
{
    m_caption->setShown(shown);
    // The content takes or gives back the caption's room now, so a caller measuring it sees the new layout.
    if (layout())
        layout()->activate();
}

void WindowFrame::placed()
{
    m_caption->updateButtons();
    siteChanged();
}

void WindowFrame::SaveSettings(IniFile &settings, const QString &section) const
{
    // A docked frame on a background page is not visible to Qt, yet it is saved as visible because
    // it is still in use.
    settings.writeBool(section, QStringLiteral("Visible"), isVisible() || isDocked());
    settings.writeBool(section, QStringLiteral("Docked"), isDocked());
    // An overlay frame has no name in the table, so no site is written for it.
    if (isDocked() && m_site != DockSite::Overlay) {
        settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(m_site));
        settings.writeString(section, QStringLiteral("DockParentClass"),
                             m_site == DockSite::RightSide ? QStringLiteral("TPanel")
                                                           : QStringLiteral("TTabSheet"));
    }
    // A frame over another window's drawing keeps its place there.
    const QRect bounds = m_site == DockSite::Overlay              ? geometry()
                         : isDocked() || m_floatingRect.isValid() ? m_floatingRect
                                                                  : geometry();
    // A docked frame that never floated may save an empty rectangle here; loadFloatingRect()
    // rejects that size.
    settings.writeInteger(section, QStringLiteral("Left"), bounds.x());
    settings.writeInteger(section, QStringLiteral("Top"), bounds.y());
    settings.writeInteger(section, QStringLiteral("Width"), bounds.width());
    settings.writeInteger(section, QStringLiteral("Height"), bounds.height());
}

void WindowFrame::loadFloatingRect(const IniFile &settings, const QString &section)
{
    // Serves as the default for each key separately, so a file with only "Left" moves the frame
    // and keeps the rest.
    const QRect current = m_floatingRect.isValid() ? m_floatingRect : geometry();
    const QRect bounds(settings.readInteger(section, QStringLiteral("Left"), current.x()),
                       settings.readInteger(section, QStringLiteral("Top"), current.y()),
                       settings.readInteger(section, QStringLiteral("Width"), current.width()),
                       settings.readInteger(section, QStringLiteral("Height"), current.height()));
    // A broken size must not make the window vanish.
    if (bounds.width() > 0 && bounds.height() > 0)
        setFloatingRect(bounds);
    // Once set, the flag stays set through later loads. It needs both size keys present and
    // positive, so defaults alone do not count as saved bounds.
    m_savedBounds = m_savedBounds || (settings.valueExists(section, QStringLiteral("Width")) &&
                                      settings.valueExists(section, QStringLiteral("Height")) &&
                                      bounds.width() > 0 && bounds.height() > 0);
}

void WindowFrame::LoadSettings(const IniFile &settings, const QString &section)
{
    // Comes first so that the rectangle is already known when the frame is docked or floated
    // below.
    loadFloatingRect(settings, section);
    const DockSite site = settings.readBool(section, QStringLiteral("Docked"), false)
                              ? DockSiteFromName(settings.readString(section, QStringLiteral("DockSite")))
                              : DockSite::Floating;
    // A site name that is missing or unknown reads as Floating, so the frame floats even if
    // "Docked" is true. A frame that does dock returns before the "Visible" key is read.
    if (site != DockSite::Floating && m_manager) {
        m_manager->placeFrame(*this, site);
        return;
    }
    Undock();
    setVisible(settings.readBool(section, QStringLiteral("Visible"), isVisible()));
}

void WindowFrame::hideEvent(QHideEvent *event)
{
    QDockWidget::hideEvent(event);
    // isHidden() is true only when the frame itself was hidden, not when a parent such as a tab
    // page was. m_moving suppresses the notice as well.
    if (isHidden() && !m_moving)
        windowHidden();
}

void WindowFrame::moveEvent(QMoveEvent *event)
{
    QDockWidget::moveEvent(event);
    rememberFloatingRect();
}

void WindowFrame::resizeEvent(QResizeEvent *event)
{
    QDockWidget::resizeEvent(event);
    rememberFloatingRect();
}

void WindowFrame::rememberFloatingRect()
{
    // A child's geometry is relative to its parent, so storing it would replace the desktop
    // position with a meaningless one.
    if (!isDocked() && isWindow())
        m_floatingRect = geometry();
}
