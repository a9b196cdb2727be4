#include "mainwindow/TfrmDockHost.h"

#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "platform/IniFile.h"
#include "ui/widgets/FormLayout.h"

#include <QCloseEvent>
#include <QScreen>

namespace {

const QString Section = QStringLiteral("frmDockHost");

// The settings file the host writes into; empty before the program has one.
QString settingsFile()
{
    return SettingsFileBase.isEmpty() ? QString() : SettingsFileBase + QStringLiteral(".ini");
}

} // namespace

TfrmDockHost::TfrmDockHost(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(Section);
    setWindowTitle(QStringLiteral("Pellumo"));
    resize(635, 337);
    setDockOptions(AllowTabbedDocks | AnimatedDocks);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
    FormCreate();
}

// The bounds once more at the end of the run; the shown flag stays what the last show or close wrote.
TfrmDockHost::~TfrmDockHost()
{
    if (const QString file = settingsFile(); !file.isEmpty()) {
        IniFile settings(file, IniFile::Mode::InMemory);
        const bool visible = settings.readBool(Section, QStringLiteral("Visible"), false);
        WriteFormLayout(this, settings);
        settings.writeBool(Section, QStringLiteral("Visible"), visible);
        settings.flush();
    }
}

void TfrmDockHost::FormCreate()
{
    if (SettingsFileBase.isEmpty())
        return;
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    RestoreFormLayout(this, settings);
    KeepFormOnDesktop(this);
    setVisible(settings.readBool(Section, QStringLiteral("Visible"), isVisible()));
}

void TfrmDockHost::writeVisible(bool visible)
{
    if (const QString file = settingsFile(); !file.isEmpty()) {
        IniFile settings(file, IniFile::Mode::InMemory);
        settings.writeBool(Section, QStringLiteral("Visible"), visible);
        settings.flush();
    }
}

void TfrmDockHost::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    writeVisible(true);
    KeepFormOnDesktop(this);
}

void TfrmDockHost::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    Q_EMIT hidden();
}

// Closing hides the host (it lives as long as the program) and remembers that it was closed.
void TfrmDockHost::closeEvent(QCloseEvent *event)
{
    if (const QString file = settingsFile(); !file.isEmpty()) {
        IniFile settings(file, IniFile::Mode::InMemory);
        WriteFormLayout(this, settings);
        settings.writeBool(Section, QStringLiteral("Visible"), false);
        settings.flush();
    }
    event->accept();
}

// Never taller than the work area of its monitor (and the frame's few pixels).
void TfrmDockHost::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (const QScreen *monitor = screen())
        setMaximumHeight(monitor->availableGeometry().height() + 15);
}
