#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class TfrmMain;

// The window manager: a scaled picture of the whole desktop with every monitor as a numbered grey
// rectangle, itself as a translucent green one and every other visible floating window of the program as a
// live thumbnail at its place. Dragging a thumbnail moves its window, double-clicking it makes the window
// fill its monitor without a border (and back), a right-click offers the window's own popup menu; the
// Windows menu cascades, stacks, centres and restores the windows and brings one of them forward.
class TfrmWindowManager : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmWindowManager(TfrmMain &main, QWidget *parent = nullptr);

    // Redraws the picture; nothing while the window is hidden.
    void RefreshDisplay();

    void mnuCascadeWindowsClick();
    void mnuStackWindowsClick();
    void mnuCenterWindowsClick();
    void mnuRestoreMinimizedClick();
    // The item has toggled already: unchecked stops the refresh timer; checked asks for the interval.
    void mnuRefreshDisplayClick();
    // Brings the window of that name forward and flashes its thumbnail.
    void SelectWIndow(const QString &caption);
    // Borderless on its monitor, or a sizeable border again; the steps follow each other 100 ms apart.
    void ToggleFullScreenMode(QWidget *window);

    double scale() const { return m_scale; }
    QLabel *desktopImage() const { return m_desktop; }
    // The thumbnails made so far, shown or parked, and the window a thumbnail stands for.
    const QList<QLabel *> &thumbnails() const { return m_thumbnails; }
    QWidget *thumbnailWindow(QLabel *thumbnail) const { return m_thumbnailWindows.value(thumbnail); }
    QAction *menuItem(const QString &name) const;
    QTimer tmrRefreshDisplay;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The windows the picture and the arrangements consider, in the program's order.
    QList<QWidget *> programWindows() const;
    // The visible windows other than this one, docked or not.
    QList<QWidget *> arrangedWindows() const;
    void moveWindow(QWidget *window, const QPoint &topLeft);
    QLabel *thumbnail(int slot);
    void addWindowItem(const QString &name);
    void thumbnailPressed(QLabel *thumbnail, const QPoint &position);
    void thumbnailReleased(QLabel *thumbnail, const QPoint &position, Qt::MouseButton button);
    void flash(QLabel *thumbnail, int stepsLeft);

    TfrmMain &m_main;
    QLabel *m_desktop;
    QMenu *m_windowsMenu;
    QHash<QString, QAction *> m_items;
    QList<QLabel *> m_thumbnails;
    QHash<QLabel *, QPointer<QWidget>> m_thumbnailWindows;
    double m_scale = 1.0;
    QPoint m_startPosition;
    QPoint m_endPosition;
};

// The popup menu a thumbnail offers: the window's own context menu ("ppm…"), or null.
QMenu *WindowPopupMenu(QWidget *window);
