#include "ProgramParts.h"
#include "app/EveryWindow.h"
#include "app/ProgramRunSupport.h"
#include "bridge/BridgeClient.h"
#include "bridge/window/TfrmOdranModule.h"
#include "feedsim/FeedServer.h"
#include "interchange/window/InterchangeWindows.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/FakeBridgeHelper.h"
#include "support/HeadlessOffice.h"
#include "support/ProgramTree.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

// Every family of windows in the window table, as the program puts them there.
class EveryWindowInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallProgramParts(); }
};

const ::testing::Environment *const installed = ::testing::AddGlobalTestEnvironment(new EveryWindowInstalled);

int mostLaps()
{
    int laps = 0;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
        laps = std::max(laps, int(LiveCompetitors[i].Laps));
    return laps;
}

void trigger(TfrmMain &main, const QString &item)
{
    QAction *action = main.menuItem(item);
    ASSERT_TRUE(action && action->isEnabled()) << item.toStdString();
    action->trigger();
    QCoreApplication::processEvents();
}

WindowFrame *frame(QWidget *window)
{
    return qobject_cast<WindowFrame *>(window);
}

class ProgramShutdownTest : public ::testing::Test, protected ProgramTree
{
protected:
    ProgramShutdownTest() { ResetModelGlobals(); }
    ~ProgramShutdownTest() override
    {
        ResetModelGlobals();
        ResetModelSettings();
    }

    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
};

// The program as a user closes it in the middle of a race: every window of the table open, some docked
// and some floating, with two maps, two time cards, two graph windows and two scoreboards, the feed still
// sending and the display and input timers armed. Every window is closed and freed by the main window's
// close, before any of its own parts go, and their places are saved.
TEST_F(ProgramShutdownTest, ClosingDuringARaceFreesEveryWindowFirstAndSavesTheirPlaces_Issue144)
{
    feedsim::SimulationConfig config;
    config.cars = 12;
    feedsim::FeedServer feed(config, 20);
    ASSERT_TRUE(feed.listen(QHostAddress::LocalHost, 0));
    const ProgramEnvironment env = programEnvironment(
        QStringLiteral("race/pellumo"), "program", TfrmMain::applicationTitle(), QStringLiteral("2.0.0.1"));
    const QString settingsFile = file(QStringLiteral("race/pellumo.ini"), FeedSettings(feed.port()));

    auto run = std::make_unique<ProgramRun>(env);
    ASSERT_TRUE(run->startupAllowed());
    TfrmMain &main = run->mainWindow();
    main.show();
    ASSERT_TRUE(main.startupComplete());
    ASSERT_TRUE(waitUntil([&] { return feed.clientCount() > 0; }, 30000));
    // The race under way: the session's layout has been applied, and the windows open over it.
    ASSERT_TRUE(waitUntil([] { return mostLaps() >= 3; }, 60000)) << mostLaps();

    // Every window the menus open, the list windows twice.
    OpenEveryMenuWindow(main);
    // A second scoreboard and a gauge, as a layout brings them.
    for (const ListKind kind : {ListKind::TimingWindows, ListKind::TelemDisplays}) {
        QWidget *window = main.openListWindow(kind, int(main.windowList(kind).size()));
        ASSERT_NE(window, nullptr);
        window->show();
    }

    for (qsizetype car : {0, 1})
        EXPECT_TRUE(main.neighbours().timeCards->ShowTimeCard(LiveCompetitors[car].Number));
    for (ListKind kind : {ListKind::ExtraTrackMaps, ListKind::GraphWindows, ListKind::TimingWindows,
                          ListKind::CustomWindows, ListKind::TimeCards}) {
        ASSERT_GE(main.windowList(kind).size(), 2) << int(kind);
        // Shown, whatever the settings they read said.
        for (const QPointer<QWidget> &window : std::as_const(main.windowList(kind)))
            window->show();
    }
    ASSERT_NE(main.programWindow(QStringLiteral("frmCarTracker")), nullptr);

    // Some docked beside the Main page, on the Main page and in the dock host; the rest float.
    DockManager &docks = main.dockManager();
    docks.placeFrame(*frame(main.programWindow(QStringLiteral("F1"))), DockSite::Master);
    docks.placeFrame(*frame(main.programWindow(QStringLiteral("frmLapChart"))), DockSite::Main);
    docks.placeFrame(*frame(main.programWindow(QStringLiteral("F3"))), DockSite::Host);
    docks.placeFrame(*frame(main.windowList(ListKind::GraphWindows)[1]), DockSite::Host);
    docks.placeFrame(*frame(main.windowList(ListKind::TimingWindows)[1]), DockSite::Master);
    QCoreApplication::processEvents();

    QList<QPointer<QWidget>> windows;
    for (QWidget *window : main.programWindows())
        if (window != &main)
            windows.append(window);
    ASSERT_GT(windows.size(), 40);

    // A display pass and a feed pass are due when the user closes.
    EXPECT_TRUE(main.tmrDisplay.isActive());
    EXPECT_TRUE(main.inputTimer().isActive());
    // The timing window docked last beside the Main page shows: the user closes the application from its tab.
    m_dialogs.queueButton(Dialogs::Button::All); // "Close Tab … (Yes)? or Close Application (All)?"
    m_dialogs.queueButton(Dialogs::Button::Yes); // "Save Settings"
    EXPECT_TRUE(main.close());
    EXPECT_EQ(m_dialogs.texts().filter(QStringLiteral("Close Application (All)?")).size(), 1);
    EXPECT_TRUE(m_dialogs.texts().contains(QStringLiteral("Save Settings")));
    // The close freed every window before anything of the main window went.
    for (const QPointer<QWidget> &window : std::as_const(windows))
        EXPECT_TRUE(window.isNull()) << window->objectName().toStdString();
    EXPECT_TRUE(main.programWindows() == QList<QWidget *>{&main});
    // What was due, and what the feed's thread still hands over, finds nothing to reach.
    EXPECT_TRUE(waitUntil([&] { return feed.clientCount() == 0; }, 30000));
    run.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    // Each window's place was saved: docked where it was, floating otherwise.
    const IniFile settings(settingsFile, IniFile::Mode::InMemory);
    const struct
    {
        const char *section;
        bool docked;
        const char *site;
    } places[] = {
        {"F1", true, "pgMaster"},       {"frmLapChart", true, "pgMain"},
        {"F3", true, "pgPageControl"},  {"F4", false, ""},
        {"frmRunningOrder", false, ""}, {"TimingWindow_1", true, "pgMaster"},
        {"TimingWindow_0", false, ""},
    };
    for (const auto &place : places) {
        const QString section = QString::fromLatin1(place.section);
        SCOPED_TRACE(place.section);
        EXPECT_TRUE(settings.sectionExists(section));
        EXPECT_EQ(settings.readBool(section, QStringLiteral("Docked")), place.docked);
        if (place.docked) {
            EXPECT_EQ(settings.readString(section, QStringLiteral("DockSite")),
                      QString::fromLatin1(place.site));
        }
    }
    for (const char *count : {"TimingWindows", "Maps", "Graphs"})
        EXPECT_GE(settings.readInteger(QStringLiteral("Application"), QString::fromLatin1(count), 0), 2)
            << count;
    EXPECT_TRUE(settings.sectionExists(QStringLiteral("Clock_1")));
}

// Issue 161: the bridge connected when the program closes. "Save Settings" saves it switched on, as it is,
// and only then is it switched off: the next start connects it again.
TEST_F(ProgramShutdownTest, AConnectedBridgeIsSavedSwitchedOnThenSwitchedOff_Issue161)
{
    FakeBridgeHelper timing(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(timing.isListening());
    const ProgramEnvironment env = programEnvironment(
        QStringLiteral("bridge/pellumo"), "program", TfrmMain::applicationTitle(), QStringLiteral("2.0.0.1"));
    // The program connects the switched-on bridge by itself, to a helper it does not start. The direct feed
    // points at a port where nothing listens.
    const QString settingsFile =
        file(QStringLiteral("bridge/pellumo.ini"),
             FeedSettings(1) +
                 "[frmOdranModule]\r\nckOdranBridge=1\r\nedtBridgeAddress=127.0.0.2\r\n"
                 "edtBridgePort=" +
                 QByteArray::number(timing.port()) + "\r\n");
    auto run = std::make_unique<ProgramRun>(env);
    ASSERT_TRUE(run->startupAllowed());
    TfrmMain &main = run->mainWindow();
    main.show();
    auto *bridge = qobject_cast<TfrmOdranModule *>(main.programWindow(QStringLiteral("frmOdranModule")));
    ASSERT_NE(bridge, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] { return bridge->client().isConnected(BridgeId::Timing) && timing.hasClient(); }, 30000));

    m_dialogs.queueButton(Dialogs::Button::Yes); // "Close Pellumo?"
    m_dialogs.queueButton(Dialogs::Button::Yes); // "Save Settings"
    EXPECT_TRUE(main.close());
    // Switched off at the close: the helper loses its client.
    EXPECT_TRUE(waitUntil([&] { return !timing.hasClient(); }, 10000));
    run.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const IniFile settings(settingsFile, IniFile::Mode::InMemory);
    EXPECT_TRUE(settings.readBool(QStringLiteral("frmOdranModule"), QStringLiteral("ckOdranBridge"), false));
}

// Issue 161: a workbook loaded into the Excel window (Export to Excel, Load) and the program closed. Every
// reference to the office is let go while the program closes, not when the process ends (when the office
// runtime's own objects are gone and releasing one ends the program with a crash); the office keeps the
// workbook open.
TEST_F(ProgramShutdownTest, ClosingAfterAWorkbookWasLoadedLetsGoOfTheOffice_Issue161)
{
    if (HeadlessOffice::program().isEmpty())
        GTEST_SKIP() << "No office is installed (soffice is not on the PATH).";
    HeadlessOffice office;
    QString error;
    ASSERT_TRUE(office.start(&error)) << error.toStdString();
    InstallInterchangeWindows([&office] { return office.options(); });
    const ProgramEnvironment env = programEnvironment(
        QStringLiteral("excel/pellumo"), "program", TfrmMain::applicationTitle(), QStringLiteral("2.0.0.1"));
    file(QStringLiteral("excel/pellumo.ini"), FeedSettings(1));
    const QString workbook = m_root.filePath(QStringLiteral("excel/LiveExport.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_SOURCE_DIR "/data/demo/LiveExport.ods"), workbook));

    auto run = std::make_unique<ProgramRun>(env);
    ASSERT_TRUE(run->startupAllowed());
    TfrmMain &main = run->mainWindow();
    main.show();
    trigger(main, QStringLiteral("mnuExportToExcel"));
    auto *excel = qobject_cast<TfrmExcelInterface *>(main.programWindow(QStringLiteral("frmExcelInterface")));
    ASSERT_NE(excel, nullptr);
    ASSERT_TRUE(excel->isVisible());
    excel->findChild<QLineEdit *>(QStringLiteral("edtLiveWorkbook"))->setText(workbook);
    excel->findChild<QPushButton *>(QStringLiteral("btnLoadLiveWorkbook"))->click();
    // The load is submitted to the office; the window takes the workbook once it has answered.
    ASSERT_TRUE(waitUntil([&] { return excel->liveWorkbook().has_value(); }, 60000))
        << m_dialogs.texts().join(u'\n').toStdString();

    m_dialogs.queueButton(Dialogs::Button::Yes); // "Close Pellumo?"
    m_dialogs.queueButton(Dialogs::Button::Yes); // "Save Settings"
    EXPECT_TRUE(main.close());
    // No backend of the process holds a connection to the office any more.
    EXPECT_FALSE(UnoCalcBackend(office.options()).isConnected());
    run.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InstallInterchangeWindows();

    // The office still has the workbook the program loaded.
    UnoCalcBackend probe(office.options());
    probe.connect();
    EXPECT_TRUE(probe.findWorkbook(QStringLiteral("LiveExport.ods")));
}

} // namespace
