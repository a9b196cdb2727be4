#include "mainwindow/WindowFrame.h"

#include "mainwindow/DockManager.h"
#include "platform/IniFile.h"

namespace {

struct SiteName
{
    DockSite site;
    const char *name;
};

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
{
    setObjectName(key);
    setAttribute(Qt::WA_DeleteOnClose, false);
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
    m_floatingRect = rect;
    if (!isDocked())
        setGeometry(rect);
}

void WindowFrame::Undock()
{
    if (isDocked() && m_manager)
        m_manager->floatFrame(*this);
}

void WindowFrame::SaveSettings(IniFile &settings, const QString &section) const
{
    settings.writeBool(section, QStringLiteral("Visible"), isVisible() || isDocked());
    settings.writeBool(section, QStringLiteral("Docked"), isDocked());
    if (isDocked()) {
        settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(m_site));
        settings.writeString(section, QStringLiteral("DockParentClass"),
                             m_site == DockSite::RightSide ? QStringLiteral("TPanel")
                                                           : QStringLiteral("TTabSheet"));
    }
    const QRect bounds = isDocked() || m_floatingRect.isValid() ? m_floatingRect : geometry();
    settings.writeInteger(section, QStringLiteral("Left"), bounds.x());
    settings.writeInteger(section, QStringLiteral("Top"), bounds.y());
    settings.writeInteger(section, QStringLiteral("Width"), bounds.width());
    settings.writeInteger(section, QStringLiteral("Height"), bounds.height());
}

void WindowFrame::loadFloatingRect(const IniFile &settings, const QString &section)
{
    const QRect current = m_floatingRect.isValid() ? m_floatingRect : geometry();
    const QRect bounds(settings.readInteger(section, QStringLiteral("Left"), current.x()),
                       settings.readInteger(section, QStringLiteral("Top"), current.y()),
                       settings.readInteger(section, QStringLiteral("Width"), current.width()),
                       settings.readInteger(section, QStringLiteral("Height"), current.height()));
    // A broken size must not make the window vanish.
    if (bounds.width() > 0 && bounds.height() > 0)
        setFloatingRect(bounds);
    m_savedBounds = m_savedBounds || (settings.valueExists(section, QStringLiteral("Width")) &&
                                      settings.valueExists(section, QStringLiteral("Height")) &&
                                      bounds.width() > 0 && bounds.height() > 0);
}

void WindowFrame::LoadSettings(const IniFile &settings, const QString &section)
{
    loadFloatingRect(settings, section);
    const DockSite site = settings.readBool(section, QStringLiteral("Docked"), false)
                              ? DockSiteFromName(settings.readString(section, QStringLiteral("DockSite")))
                              : DockSite::Floating;
    if (site != DockSite::Floating && m_manager) {
        m_manager->placeFrame(*this, site);
        return;
    }
    Undock();
    setVisible(settings.readBool(section, QStringLiteral("Visible"), isVisible()));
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
    if (!isDocked() && isWindow())
        m_floatingRect = geometry();
}
