#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QRect>
#include <QScopedValueRollback>

class DockManager;
class FrameCaption;
class IniFile;
class QStyleOptionDockWidget;

// Where a window sits: floating on its own, or docked into one of the dock sites.
enum class DockSite {
    Floating,
    Master,      // a page beside the main window's own "Main" page, tabs along the bottom
    Main,        // a page beside "Live Sections" inside the Main page, tabs along the left
    RightSide,   // the map panel's right side (the linear map only)
    Host,        // a page of the dock host window
    MainEdge,    // the right edge of the main window (the running order's "Dock to Main")
    ResultsEdge, // beside the results in the main window's top panel ("Dock to Results")
    Overlay,     // inside another window's drawing (a clock on the track map); saved under no site name
};

// The name a dock site is saved under ("DockSite"), and the site a saved name means (Floating: unknown).
QString DockSiteName(DockSite site);
DockSite DockSiteFromName(const QString &name);

// The frame of every analysis window: a dock widget named after its key that floats as a window of its own
// or docks into a site of the dock manager. It remembers its floating rectangle so it can be floated back
// there, and saves and restores its place under its settings section. Its caption (FrameCaption) is the
// handle the user drags it by: out of its site, and onto another window or a dock site.
class WindowFrame : public QDockWidget
{
    Q_OBJECT

public:
    WindowFrame(const QString &key, const QString &title, QWidget *parent = nullptr);
    ~WindowFrame() override;

    QString key() const { return objectName(); }
    DockSite dockSite() const { return m_site; }
    bool isDocked() const { return m_site != DockSite::Floating; }

    // The rectangle the frame floats at; kept up to date while it floats.
    QRect floatingRect() const { return m_floatingRect; }
    void setFloatingRect(const QRect &rect);

    // Whether a settings file gave the frame its floating size: the user placed it once.
    bool hasSavedBounds() const { return m_savedBounds; }

    // Floats the frame at its remembered rectangle (nothing when it floats already).
    void Undock();
    // Called by the manager once it has docked the frame into a site or floated it.
    virtual void siteChanged() {}

    // The user's gesture, through the manager, which keeps the docking lock: the frame dragged out of its
    // site, and dropped at a point of the screen. True when it was taken out or docked.
    bool dragOut();
    virtual bool dropAt(const QPoint &globalPos);
    // Another frame dropped onto this floating one: both go into the dock host as tabs. True when docked.
    virtual bool dockClient(WindowFrame &dropped);

    // The room the frame takes around its content: the caption's height and, floating, the border the
    // toolkit leaves on each side.
    QSize chromeSize() const;
    // Whether the caption shows: windows without borders hide it, docked or floating.
    bool captionShown() const;
    void setCaptionShown(bool shown);
    // The caption's look as the style draws a dock widget's title.
    void initCaptionOption(QStyleOptionDockWidget *option) const { initStyleOption(option); }

    // "Visible", "Docked", "DockSite", "DockParentClass" and the floating bounds under `section`.
    virtual void SaveSettings(IniFile &settings, const QString &section) const;
    // Restores them; a docked frame goes back into its site through the manager.
    virtual void LoadSettings(const IniFile &settings, const QString &section);

    // The kind of window the frame is while it floats.
    virtual Qt::WindowType floatingType() const { return Qt::Window; }

    // Set by the manager that places the frame.
    void attach(DockManager *manager);
    DockManager *manager() const;

protected:
    // The window itself went hidden: closed, or hidden by a command. Not called when only its site or tab
    // went out of sight, nor while the frame is moved to another site or made another kind of window, which
    // hides it for a moment on its way.
    virtual void windowHidden() {}
    // Held while the frame is taken to another parent or given other window flags.
    [[nodiscard]] QScopedValueRollback<bool> moving() { return QScopedValueRollback<bool>(m_moving, true); }

    // The floating bounds of the section ("Left", "Top", "Width", "Height"); a key that is missing keeps the
    // current value, a size that is not positive keeps the rectangle.
    void loadFloatingRect(const IniFile &settings, const QString &section);

    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DockManager;
    void rememberFloatingRect();
    // The manager placed the frame: the caption's buttons follow, then the frame's own step.
    void placed();

    FrameCaption *m_caption;
    DockSite m_site = DockSite::Floating;
    QRect m_floatingRect;
    bool m_savedBounds = false;
    bool m_moving = false;
    QPointer<DockManager> m_manager;
};
