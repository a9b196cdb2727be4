#include "mainwindow/TfrmDockHost.h"

TfrmDockHost::TfrmDockHost(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDockHost"));
    setWindowTitle(QStringLiteral("Pellumo"));
    resize(635, 337);
    setDockOptions(AllowTabbedDocks | AnimatedDocks);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
}

void TfrmDockHost::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    Q_EMIT hidden();
}
