/*
 * Builds the main window, tears it down, and looks up menu items and program windows by name. The
 * constructor makes the menus first, since later steps find items through them, then the grids,
 * the timers and the dock sites, and last lets the installed hook factories fill m_neighbours. It
 * starts the display timer but leaves the status timer configured and not running. The destructor
 * detaches the window from program-wide state before its members go.
 */
#include "mainwindow/TfrmMain.h"

#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/FeedLineTap.h"
#include "input/InputPass.h"
#include "input/RawLog.h"
#include "input/ReplayPlayer.h"
#include "input/SnapshotCommands.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/ProgramTextLog.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/SingleInstance.h"
#include "mainwindow/results/ResultsColumns.h"
#include "mainwindow/results/ResultsGrid.h"
#include "platform/IniFile.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionRestore.h"
#include "ui/grid/GridModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QMenu>

namespace {

// Counted from the end of a tick: one that takes 200 ms is followed by the next 700 ms after its
// own start.
constexpr int DisplayIntervalMs = 500;
constexpr int StatusIntervalMs = 1000;

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , lstAnnouncements(new QListView)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(applicationTitle());
    CommandLine = QCoreApplication::arguments();
    m_programFile = QCoreApplication::applicationFilePath();
    resize(1280, 800);
    m_menu = std::make_unique<MainMenu>(*this);
    connect(menu(QStringLiteral("mnuWindows")), &QMenu::aboutToShow, this, &TfrmMain::updateWindowsList);
    createResultsGrid();
    createLiveSectionsPage();
    createResultsCommands();
    createSessionStatus();

    createAnnouncementList();

    // Single shot: a tick re-arms it when it ends, so ticks never overlap or queue up.
    tmrDisplay.setSingleShot(true);
    tmrDisplay.setInterval(DisplayIntervalMs);
    connect(&tmrDisplay, &QTimer::timeout, this, &TfrmMain::triggerUpdateDisplays);
    tmrDisplay.start();
    tmrStatus.setInterval(StatusIntervalMs);
    connect(&tmrStatus, &QTimer::timeout, this, &TfrmMain::tmrStatusTimer);
    // The Main page: the results over the live sections, before anything is shown.
    dockManager();
    // Without an installed factory the neighbour keeps its default hooks; the same holds for the
    // three below.
    if (const RemoteSupportHooksFactory remoteSupport = RemoteSupportHooksInstalled())
        m_neighbours.remoteSupport = remoteSupport(*this);
    if (const PrimaryMapHooksFactory primaryMap = PrimaryMapHooksInstalled())
        m_neighbours.primaryMap = primaryMap(*this);
    if (const TimeCardHooksFactory timeCards = TimeCardHooksInstalled())
        m_neighbours.timeCards = timeCards(*this);
    if (const ExcelInterfaceHooksFactory excelInterfaces = ExcelInterfaceHooksInstalled())
        m_neighbours.excelInterfaces = excelInterfaces(*this);
}

TfrmMain::~TfrmMain()
{
    // The windows go before any part of this one, whether or not the close step ran.
    freeProgramWindows();
    FormDestroy();
    // Qt would drop this connection only in the QObject base destructor, after the members a
    // notice handler may use are gone.
    disconnect(&DisplayNotice::program(), nullptr, this, nullptr);
    tmrProcessInput.setEnabled(false);
    setFeedLineTap({});
    // The global is cleared only while it points at this window's gear, which m_timeGear frees
    // after this body; another gear stays in place.
    if (TimeGear == m_timeGear.get())
        TimeGear = nullptr;
}

QString TfrmMain::applicationTitle()
{
    return QStringLiteral("Tarvosk Pellumo T&S Analysis Module");
}

QAction *TfrmMain::menuItem(const QString &name) const
{
    return m_menu->action(name);
}

QMenu *TfrmMain::menu(const QString &name) const
{
    return m_menu->menu(name);
}

// A name that finds no item counts as unchecked.
bool TfrmMain::isChecked(const QString &itemName) const
{
    const QAction *item = m_menu->action(itemName);
    return item && item->isChecked();
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends ActivationChange on losing activation too, so isActiveWindow() lets only the gain
    // through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

QWidget *TfrmMain::programWindow(const QString &key) const
{
    if (key == u"frmMain")
        return const_cast<TfrmMain *>(this);
    // Null for an unknown key and, through QPointer, for a window already destroyed.
    return m_programWindows.value(key);
}
