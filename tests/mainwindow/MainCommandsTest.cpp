/*
 * Drives the main window's menu commands the way a user would and checks what they leave behind in
 * program-wide state, the settings file, the grids and the neighbouring windows. The fixture
 * builds a real TfrmMain over a temporary folder; a test queues the answers for the boxes,
 * triggers a menu item by name and then reads the globals or the recorded questions. Small fakes
 * take the place of the map, the importer and the configuration editor and record how they were
 * called. Answers must be queued before the click that asks for them, and the question list keeps
 * growing until it is cleared, so the expected counts are running totals.
 */
#include "MainSettingsFolder.h"
#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "input/FeedCommands.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "mainwindow/AboutText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/ProjectedLapTimeMessage.h"
#include "mainwindow/TZembritUpdater.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackRecords.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main window over a temporary data folder whose main settings file is "main.ini", with scripted boxes.
class MainCommandsTest : public ::testing::Test
{
protected:
    // This body runs after the members are initialised, so the window already exists when the tick
    // rate is set. At 10 ticks per ms, 10000 ticks are one second, which is the scale of the lap
    // times in the tests below.
    MainCommandsTest()
    {
        LiveSessionInfo.TicksPerMs = 10;
        LiveSessionInfo.Decimals = 3;
    }

    QAction *item(const char *name) const { return m_window->menuItem(QLatin1String(name)); }
    // trigger() also flips a checkable item before its command runs, and does nothing at all on a
    // disabled one.
    void click(const char *name) const { item(name)->trigger(); }
    // The team car, with a computed average lap.
    TCompetitorInfo &teamCar(qint32 averageTicks)
    {
        // Looks the car up by its number and hands back the entry in LiveCompetitors, so a test
        // can see what a command stores there. The average is set before TeamCar is assigned, so
        // TeamCar has it as well.
        const qint32 index = FindCompetitor(QStringLiteral("12"), -1, true);
        TCompetitorInfo &car = LiveCompetitors[index];
        car.AverageLapTime = averageTicks;
        TeamCar = car;
        return car;
    }

    // The order of these members matters: the folder and the scripted dialogs are in place before
    // the window is constructed, and the window is destroyed before them.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_window = std::make_unique<TfrmMain>();
};

// Records which map calls a command makes. Its 21 point car font differs from the 15 points chosen
// in the font test, so the two sources can be told apart.
class FakeMap : public PrimaryMapHooks
{
public:
    std::optional<QFont> CarFont() const override { return QFont(QStringLiteral("Courier"), 21); }
    void stopDisplayTimer() override { stopped = true; }
    void startDisplayTimer() override { started = true; }
    void FixMap() override { fixed = true; }
    void RedrawBackground() override { redrawn = true; }
    bool stopped = false;
    bool started = false;
    bool fixed = false;
    bool redrawn = false;
};

// Notes the state of both timers at the moment it is shown, then adds three sections to the global
// Track as an import would. The flags start as true, so a test that expects stopped timers also
// fails when ShowModal was never called.
class FakeImporter : public CsvImporterHooks
{
public:
    explicit FakeImporter(const TfrmMain &window)
        : m_window(window)
    {
    }
    void ShowModal(const QString &folder) override
    {
        shownWith = folder;
        displayRunning = m_window.tmrDisplay.isActive();
        inputRunning = m_window.inputTimer().isActive();
        // The reports bring a track of their own.
        for (const char *name : {"S1", "S2", "S3"}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QStringLiteral("S");
            Track.SectionList.append(section);
        }
    }
    QString shownWith;
    bool displayRunning = true;
    bool inputRunning = true;

private:
    const TfrmMain &m_window;
};

// Keeps what the configuration command passes on. The connection starts as "unchanged" so that a
// call that never came can be told from one with empty values, and an empty page name is recorded
// as "(first)".
class FakeEditor : public ConfigurationEditorHooks
{
public:
    void setFolders(const QString &logPath, const QString &databasePath) override
    {
        folders = logPath + u'|' + databasePath;
    }
    void setConnection(const QString &address, const QString &port) override
    {
        connection = address + u':' + port;
    }
    void showEditor(const QString &page) override
    {
        shownPage = page.isEmpty() ? QStringLiteral("(first)") : page;
    }
    QString folders;
    QString connection = QStringLiteral("unchanged");
    QString shownPage;
};

} // namespace

TEST_F(MainCommandsTest, DarkThemeKeepsItsColoursInTheSettingsFileAtOnce)
{
    // The window stays open, so the colours read back next must have been written by the command
    // itself and not on closing. The second click switches the theme off again and must write the
    // light shade over the dark one.
    click("mnuDarkTheme");
    const IniFile file(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(file.readInteger(QStringLiteral("Colors"), QStringLiteral("Application"), -1), 0);
    EXPECT_EQ(file.readInteger(QStringLiteral("Colors"), QStringLiteral("Shaded"), -1), 2105376);
    EXPECT_TRUE(file.readBool(QStringLiteral("frmMain"), QStringLiteral("mnuDarkTheme"), false));
    EXPECT_EQ(TitleColor, 0);
    click("mnuDarkTheme");
    EXPECT_EQ(IniFile(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory)
                  .readInteger(QStringLiteral("Colors"), QStringLiteral("Shaded"), -1),
              12632256);
}

TEST_F(MainCommandsTest, ResetFontsReachesEveryGridButTheTextsOverTheMap)
{
    auto map = std::make_unique<FakeMap>();
    // The map has to be in place before the click, because the two texts over it are expected to
    // take their size from its CarFont and not from the dialog.
    m_window->neighbours().primaryMap = std::move(map);
    const QFont chosen = FromDialogFont({QStringLiteral("Serif"), 15}, m_window->font());
    m_scripted.queueFont(Dialogs::Font{QStringLiteral("Serif"), 15});
    GridModel otherModel(2, 2);
    // This grid hangs under a widget with no tie to the main window, so it gets the font only if
    // the command goes through all the program's widgets and not just the window's children.
    QWidget other;
    auto *otherGrid = new StringGridView(otherModel, &other);

    click("mnuResetFonts");
    EXPECT_EQ(m_window->sgdSessionResults->font(), chosen);
    EXPECT_EQ(m_window->lstAnnouncements->font(), chosen);
    EXPECT_EQ(otherGrid->font(), chosen);
    EXPECT_EQ(m_window->txtAnnouncements->font().pointSize(), 21);
    EXPECT_EQ(m_window->txtCarsInPit->font().pointSize(), 21);

    click("mnuResetFonts"); // cancelled: nothing changes
    EXPECT_EQ(m_window->sgdSessionResults->font(), chosen);
}

TEST_F(MainCommandsTest, AutoSizeFitsVisibleColumnsAndHidesEmptyOnes)
{
    GridModel &grid = m_window->resultsModel();
    grid.setColumnCount(3);
    grid.setRowCount(2);
    grid.setTitles({QStringLiteral("Nr"), QString(), QStringLiteral("Name")});
    // Cells are addressed column first, then row; row 0 holds the titles. Column 1 is left without
    // a title or a cell, and column 2 starts hidden with width 0 although it has text, so the two
    // zero widths at the end have different causes.
    grid.setCell(0, 1, QStringLiteral("12"));
    grid.setColumnWidth(0, 500);
    grid.setColumnWidth(1, 80);
    grid.setColumnWidth(2, 0);
    grid.setCell(2, 1, QStringLiteral("A long driver name"));
    click("mnuAutoSizeResultsColumns1");
    EXPECT_LT(grid.columnWidth(0), 500); // shrinks
    EXPECT_GT(grid.columnWidth(0), 10);
    EXPECT_EQ(grid.columnWidth(1), 0); // nothing to show
    EXPECT_EQ(grid.columnWidth(2), 0); // stays hidden
}

TEST_F(MainCommandsTest, LapFactorTakesOnlyWholeNumbers)
{
    LapFactor = 3;
    // The refused answers come first, so each is checked against the starting value 3. 1.5 is not
    // whole, 99999999999 does not fit into 32 bits, and blanks around a valid number are accepted.
    for (const auto &[answer, expected] : {std::pair{"1.5", 3}, {"abc", 3}, {"99999999999", 3}, {" 5 ", 5}}) {
        m_scripted.queueInput(QLatin1String(answer));
        click("mnuSetLapFactor");
        EXPECT_EQ(LapFactor, expected) << answer;
    }
}

TEST_F(MainCommandsTest, OverRideAverageLaptimeStoresTypedOrComputedTimes)
{
    // 655000 ticks / 10 = 65500 ms, which is the 65.500 in the caption; only the decimal separator
    // there depends on the format settings.
    TCompetitorInfo &car = teamCar(655000);
    m_scripted.queueInput(std::nullopt); // cancelled: the computed average is kept as the custom one
    click("mnuOverRideAverageLaptime");
    EXPECT_EQ(car.CustomAverageLapTime, 655000);
    EXPECT_EQ(item("mnuOverRideAverageLaptime")->text(), QStringLiteral("OverRide Average Laptime [65") +
                                                             FormatSettings::decimalSeparator() +
                                                             QStringLiteral("500]"));

    // Both spellings mean 65.5 s, that is 65.5 * 1000 * 10 = 655000 ticks. The field is set to 1
    // before each round so that the value of the round before cannot pass for a result.
    for (const char *typed : {"1:05.5", "65.5"}) {
        car.CustomAverageLapTime = 1;
        m_scripted.queueInput(QLatin1String(typed));
        click("mnuOverRideAverageLaptime");
        EXPECT_EQ(car.CustomAverageLapTime, 655000) << typed;
    }

    // Zero removes the override, and the item loses its bracketed time with it.
    m_scripted.queueInput(QStringLiteral("0"));
    click("mnuOverRideAverageLaptime");
    EXPECT_EQ(car.CustomAverageLapTime, 0);
    EXPECT_EQ(item("mnuOverRideAverageLaptime")->text(), QStringLiteral("OverRide Average Laptime"));

    // Not a time, or too long for the field: nothing more happens.
    for (const char *typed : {"fast", "999999999"}) {
        car.CustomAverageLapTime = 5;
        m_scripted.queueInput(QLatin1String(typed));
        click("mnuOverRideAverageLaptime");
        EXPECT_EQ(car.CustomAverageLapTime, 5) << typed;
    }
}

TEST_F(MainCommandsTest, SortByQRankPlusFollowsTheTypedLap)
{
    // The rows build on each other and must stay in this order. -1 leaves the sort off, 3 switches
    // it on, and "abc" then has to keep both the check mark and lap 3, although triggering the
    // item flips its check mark first.
    const struct
    {
        const char *answer;
        bool checked;
        const char *caption;
        int lap;
    } cases[] = {{"-1", false, "Sort By QRank+", -1},
                 {"3", true, "Sort By QRank_3", 3},
                 {"abc", true, "Sort By QRank_3", 3}};
    for (const auto &typed : cases) {
        m_scripted.queueInput(QLatin1String(typed.answer));
        click("mnuSortByQRankPlus");
        EXPECT_EQ(item("mnuSortByQRankPlus")->isChecked(), typed.checked) << typed.answer;
        EXPECT_EQ(item("mnuSortByQRankPlus")->text(), QLatin1String(typed.caption)) << typed.answer;
        EXPECT_EQ(QRankLap, typed.lap) << typed.answer;
    }
    // The refusal is shown after the input box, so it is the last text recorded.
    EXPECT_EQ(m_scripted.texts().last(), QStringLiteral("Invalid Lap Number abc. Lap not changed."));
}

TEST_F(MainCommandsTest, RollingAverageAsksOnlyInQualifying)
{
    QAction *rolling = item("mnuCalculateQRollingLapAverage");
    LiveSessionInfo.QLaps = 1;
    LiveSessionInfo.RunType = QStringLiteral("Q");
    // Only a qualifying run, type Q, asks for confirmation; No leaves QLaps at 1.
    m_scripted.queueButton(Dialogs::Button::No);
    rolling->trigger();
    EXPECT_EQ(LiveSessionInfo.QLaps, 1);
    EXPECT_EQ(m_scripted.questions().size(), 1);

    // Unchecking first makes the next trigger switch the item on, whatever state the refusal left
    // it in. In a run of type P, QLaps goes to 2 at once and the question count stays at 1.
    rolling->setChecked(false);
    LiveSessionInfo.RunType = QStringLiteral("P");
    rolling->trigger();
    EXPECT_EQ(LiveSessionInfo.QLaps, 2);
    EXPECT_EQ(m_scripted.questions().size(), 1);
}

TEST_F(MainCommandsTest, SmallSessionValueCommands)
{
    Track.LastTrackMessage = QStringLiteral("$T,...");
    Track.LastTimelineMessage = QStringLiteral("$U,...");
    click("mnuNewTrack");
    // The stored track message becomes a bare X while the timeline message is emptied, so neither
    // equals the message that was last received.
    EXPECT_EQ(Track.LastTrackMessage, QStringLiteral("X"));
    EXPECT_TRUE(Track.LastTimelineMessage.isEmpty());

    TCompetitorInfo &car = teamCar(0);
    car.FastLap = 4;
    // No car 99 was set up, so the command ends after its first box. That the count is exactly 1
    // also shows that New Track asked nothing.
    m_scripted.queueInput(QStringLiteral("99"));
    click("mnuSetFastLap");
    EXPECT_EQ(m_scripted.questions().size(), 1); // an unknown car: no second question
    EXPECT_EQ(car.FastLap, 4);

    // Time-of-day offsets: text that is no number keeps the value, the second box still asks.
    m_scripted.queueInput(QStringLiteral("x"));
    m_scripted.queueInput(QStringLiteral("-5"));
    m_window->SetTODoffset();
    EXPECT_EQ(LiveSessionInfo.TimeZoneHours, -5);
    EXPECT_EQ(m_scripted.questions().last().title, QStringLiteral("Trovan Time Of Day Offset"));

    // Imitates a display pass that never finished: still marked busy, with its timer stopped.
    // Reset has to undo both, or the display would stand still.
    m_window->displayPass().DisplayBusy = true;
    m_window->tmrDisplay.stop();
    click("mnuReset");
    EXPECT_FALSE(m_window->displayPass().DisplayBusy);
    EXPECT_TRUE(m_window->tmrDisplay.isActive());
}

TEST_F(MainCommandsTest, FreezeColumnsActsOnlyOnTheLiveSectionsGrid)
{
    GridModel sectionsModel(6, 3);
    auto *liveSections = new StringGridView(sectionsModel, m_window.get());
    // The grid is given the live sections grid's object name; the results grid, clicked in the
    // same column, must ignore the command.
    liveSections->setObjectName(QStringLiteral("sgdLiveSections"));

    m_window->setPopUpSource(m_window->sgdSessionResults, GridClick{Qt::RightButton, {}, 2, 1, {}});
    click("mnuFreezeColumns");
    EXPECT_EQ(m_window->resultsModel().fixedColumns(), 0);
    EXPECT_EQ(item("mnuFreezeColumns")->text(), QStringLiteral("Freeze Columns"));

    // The column of the recorded click, 2, becomes the number of fixed columns and also appears in
    // the caption.
    m_window->setPopUpSource(liveSections, GridClick{Qt::RightButton, {}, 2, 1, {}});
    click("mnuFreezeColumns");
    EXPECT_EQ(sectionsModel.fixedColumns(), 2);
    EXPECT_EQ(item("mnuFreezeColumns")->text(), QStringLiteral("Freeze Columns [2]"));
}

TEST_F(MainCommandsTest, ResultsLeaveRoomForTheStatusRows)
{
    // The command takes its height from the parent panel, so the panel is resized before the
    // handler is called directly. Two rows of default height and 10 pixels stay free below the
    // grid.
    QWidget *panel = m_window->sgdSessionResults->parentWidget();
    panel->resize(800, 600);
    m_window->pnlSessionResultsResize();
    EXPECT_EQ(m_window->sgdSessionResults->maximumHeight(),
              panel->contentsRect().height() - 2 * GridModel::DefaultRowHeight - 10);
}

// Populate Lap Data stamps every lap again with the flag that was out when it ended.
TEST_F(MainCommandsTest, PopulateLapDataStampsTheLapsWithTheirFlags)
{
    TCompetitorInfo &car = teamCar(0);
    car.Laps = 2;
    // Laps are indexed by their number, so two laps need a length of three.
    car.LapList.setLength(3);
    car.LapList[1].ElapsedTime = 900000;
    car.LapList[2].ElapsedTime = 1800000;
    // Every lap starts as G, so a Y can only come from the command.
    for (TLapTimes &lap : car.LapList)
        lap.TrackStatus = QStringLiteral("G");
    FlagPeriods.setLength(2);
    FlagPeriods[0].TrackStatus = QStringLiteral("G");
    FlagPeriods[1].TrackStatus = QStringLiteral("Y");
    // The yellow begins at 1000000. Lap 1 ended at 900000, before it, and stays G; lap 2 ended at
    // 1800000 and becomes Y.
    FlagPeriods[1].ElapsedTime = 1000000;

    click("mnuPopulateLapData");
    EXPECT_EQ(car.LapList[1].TrackStatus, u"G");
    EXPECT_EQ(car.LapList[2].TrackStatus, u"Y");
}

TEST_F(MainCommandsTest, ImportPausesTheTimersWhileTheImporterRuns)
{
    ImportFolder = DataFolder;
    auto importer = std::make_unique<FakeImporter>(*m_window);
    // The window takes ownership of both fakes, so references are kept to read them after the
    // move. They stay valid as long as the window holds the fakes.
    FakeImporter &fake = *importer;
    m_window->neighbours().csvImporter = std::move(importer);
    auto map = std::make_unique<FakeMap>();
    FakeMap &fakeMap = *map;
    m_window->neighbours().primaryMap = std::move(map);
    ASSERT_TRUE(m_window->tmrDisplay.isActive());
    click("mnuImport");
    // These values were captured inside ShowModal. The display timer must have been stopped then
    // and be running again now, and the map's own timer is stopped and started around the import
    // as well.
    EXPECT_EQ(fake.shownWith, DataFolder);
    EXPECT_FALSE(fake.displayRunning);
    EXPECT_FALSE(fake.inputRunning);
    EXPECT_TRUE(m_window->tmrDisplay.isActive());
    EXPECT_TRUE(fakeMap.stopped);
    EXPECT_TRUE(fakeMap.started);
    // Issue 141: the imported track reaches the live sections and the maps as a track message does.
    EXPECT_TRUE(fakeMap.fixed);
    EXPECT_TRUE(fakeMap.redrawn);
    GridModel &live = m_window->liveSectionsPage()->liveModel();
    // DS1 is not among the sections the importer adds; the page makes that column itself, so
    // finding it shows that the columns were rebuilt from the new track.
    for (const char *name : {"S1", "DS1", "S3"})
        EXPECT_GE(live.findTitle(QString::fromLatin1(name)), 0) << name;
    // Track is shared by the whole program, so the imported sections are removed before the next
    // test.
    Track.SectionList.clear();
}

// An importer that stays open, as the modal window does, while the feed sends: the raw log must take every
// line meanwhile although no pass runs.
class OpenImporter : public CsvImporterHooks
{
public:
    // Must be set before the import command runs, because calling an empty std::function throws.
    std::function<void()> whileOpen;
    void ShowModal(const QString &) override { whileOpen(); }
};

// Issue 141: while the importer was open the raw feed log stopped growing once the input buffer was full,
// although the connection kept receiving.
TEST_F(MainCommandsTest, Issue141_TheRawLogTakesEveryLineWhileTheImporterIsOpen)
{
    QTcpServer server;
    QList<QTcpSocket *> clients;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *client = server.nextPendingConnection())
            clients.append(client);
    });
    // Port 0 lets the system pick a free port, which is then written to the settings below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    {
        // The block ends the life of this IniFile before the connection is opened with these
        // settings.
        IniFile settings(SettingsFileBase + QStringLiteral(".ini"));
        settings.writeString(QStringLiteral("Primary"), QStringLiteral("Addr"), QStringLiteral("127.0.0.1"));
        settings.writeString(QStringLiteral("Primary"), QStringLiteral("Port"),
                             QString::number(server.serverPort()));
        settings.writeInteger(QStringLiteral("Application"), QStringLiteral("Idletimeout"), 1000);
    }
    m_window->show();
    m_window->rawLog()->setSession({QStringLiteral("Indy"), QStringLiteral("Speedway"),
                                    QStringLiteral("Race"), QStringLiteral("R1"), QStringLiteral("Cup"),
                                    QStringLiteral("G")});
    m_window->feedCommands()->ConnectToTimingScoring(true, false);
    // Waits for both ends: the input thread has to report the connection and the server has to
    // have accepted it, since clients[0] is used later.
    ASSERT_TRUE(waitUntil(
        [&] {
            const InputThread *input = m_window->feedCommands()->inputThread();
            return input && input->connectionState().connected && !clients.isEmpty();
        },
        30000));

    // Builds a little over 1 MiB, about 15000 lines. The running number makes each line different,
    // so a line that is dropped, doubled or out of order breaks the comparison with the log.
    QByteArray sent;
    for (int i = 0; sent.size() < 1024 * 1024; ++i)
        sent += "$Z\xA6" + QByteArray::number(i) + "\xA6" + QByteArray(60, 'x') + "\r\n";
    bool logged = false;
    auto importer = std::make_unique<OpenImporter>();
    // The lambda refers to locals of this test, while the window keeps the importer for longer.
    // That works because it is called only during the click below.
    importer->whileOpen = [&] {
        clients[0]->write(sent);
        // The whole block must appear in the log in one piece, and it must do so before ShowModal
        // returns.
        logged = waitUntil([&] { return FileBytes(m_window->rawLog()->fileName()).contains(sent); }, 30000);
    };
    m_window->neighbours().csvImporter = std::move(importer);
    m_window->neighbours().primaryMap = std::make_unique<FakeMap>();
    click("mnuImport");
    EXPECT_TRUE(logged) << FileBytes(m_window->rawLog()->fileName()).size() << " bytes in the raw log";
    // Disconnects while the server and its sockets still exist.
    m_window->feedCommands()->ConnectToTimingScoring(false, false);
}

TEST_F(MainCommandsTest, AboutConfigurationAndValidation)
{
    FeedOptions options;
    options.buildDefaults();
    EXPECT_EQ(FeedOptionNumbersLine(),
              QStringLiteral("0001020304050607080910111213141516171819202122232425"));
    // Both lines use two digits for each of the 26 options, so they line up one above the other.
    // By default options 0 to 17 are on, 18 to 21 off and 22 to 25 on.
    EXPECT_EQ(FeedOptionStatesLine(options), QString(QStringLiteral("01")).repeated(18) +
                                                 QString(QStringLiteral("00")).repeated(4) +
                                                 QString(QStringLiteral("01")).repeated(4));

    // About: the feed options on the alert while there is no updater window; the updater window whenever
    // it exists, also without an update server (Issue 171: its double click was out of reach).
    auto *alert = new TfrmAlert(m_window.get());
    m_window->registerProgramWindow(QStringLiteral("frmAlert"), alert);
    click("mnuAbout");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->txtAlert->text().contains(FeedOptionNumbersLine()));
    auto *updater = new TZembritUpdater(QStringLiteral("/nowhere/program"), m_window.get());
    m_window->registerProgramWindow(QStringLiteral("ZembritUpdater"), updater);
    MainForm.UpdaterHost.clear();
    click("mnuAbout");
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(updater->isVisible());
    updater->hide();

    auto editor = std::make_unique<FakeEditor>();
    FakeEditor &fake = *editor;
    m_window->neighbours().configurationEditor = std::move(editor);
    LogPath = QStringLiteral("/logs/");
    DatabasePath = QStringLiteral("/db/");
    click("mnuConfig");
    EXPECT_EQ(fake.folders, QStringLiteral("/logs/|/db/"));
    EXPECT_EQ(fake.connection, QStringLiteral("unchanged")); // no input worker yet
    EXPECT_EQ(fake.shownPage, QStringLiteral("(first)"));
    // The fuel economy command opens the same editor, but on a named page.
    click("mnuSetFuelEconomy");
    EXPECT_EQ(fake.shownPage, QStringLiteral("tabPitStops"));

    TTimeGear decoder;
    decoder.OptionBoxes.buildDefaults();
    decoder.OptionBoxes.setChecked(FeedOption::MonitorTimelines, true);
    TimeGear = &decoder;
    // Checking the item first makes the click switch it off, and the decoder's option must follow.
    item("mnuValidateTimelines")->setChecked(true);
    click("mnuValidateTimelines");
    EXPECT_FALSE(decoder.OptionBoxes.isChecked(FeedOption::MonitorTimelines));
    // The global points at a local decoder, so it is reset before that decoder is destroyed.
    TimeGear = nullptr;
}

// "Save Announcements" in the list's popup writes the list, newest first, one line each with CR LF, to the
// file chosen in a dialog that opens in the log folder; a cancelled dialog writes nothing, and a file that
// cannot be written is reported.
TEST_F(MainCommandsTest, SaveAnnouncementsWritesTheListToTheChosenFile_Issue161)
{
    QTemporaryDir logs;
    // The global log folder is redirected for this test and put back at the end.
    const QString logPath = LogPath;
    LogPath = logs.path() + u'/';
    Announcements::program().clear();
    for (const char *text : {"Green flag", "Car 12 in pit", "Caution: debris in T3"})
        TfrmMain::InsertAnnouncement(QString::fromLatin1(text));
    QAction *save = item("mnuSaveAnnouncements");
    ASSERT_TRUE(save);
    ASSERT_TRUE(m_window->menu(QStringLiteral("ppmAnnouncements"))->actions().contains(save));

    const QString chosen = logs.filePath(QStringLiteral("notes.txt"));
    m_scripted.queueFile(chosen);
    save->trigger();
    ASSERT_EQ(m_scripted.questions().size(), 1);
    const ScriptedDialogs::Question asked = m_scripted.questions()[0];
    EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(asked.title, QStringLiteral("Save Announcements"));
    EXPECT_EQ(asked.file.filter, QStringLiteral("Text Files|*.txt|All Files|*.*"));
    EXPECT_EQ(asked.file.folder, LogPath);
    // A name typed without ".txt" gets it, as the print dialogs add ".pdf" (Issue 171).
    EXPECT_EQ(asked.file.defaultSuffix, QStringLiteral("txt"));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Caution: debris in T3\r\nCar 12 in pit\r\nGreen flag\r\n"));
    file.close();

    // Clearing restarts the count: the cancelled dialog is question 1, the next file dialog 2 and
    // the error report 3. The old file is removed so that a write after cancelling would be
    // noticed.
    m_scripted.clear();
    ASSERT_TRUE(QFile::remove(chosen));
    save->trigger(); // cancelled
    EXPECT_FALSE(QFile::exists(chosen));

    // The subfolder was never created, so the file cannot be opened for writing.
    m_scripted.queueFile(logs.filePath(QStringLiteral("missing/notes.txt")));
    save->trigger();
    ASSERT_EQ(m_scripted.questions().size(), 3);
    EXPECT_TRUE(m_scripted.questions()[2].text.startsWith(QStringLiteral("Could not write ")));
    Announcements::program().clear();
    LogPath = logPath;
}

TEST(ProjectedLapTimeMessageTest, FourLinesInSecondsAndP1OnlyWithACarInSlotOne)
{
    // With 10 ticks per ms, 834560 is 83.456 s. The fast lap line is 830000 + 4567 = 834567,
    // rounded to 83.457, and the P1 line is 820000 - 1230 = 818770, or 81.877.
    ArrayOfCompetitors cars;
    cars.setLength(2);
    TCompetitorInfo &car = cars[0];
    car.ProjectedLapTime = 834560;
    car.FastTime = 830000;
    car.ProjectedDelta = 4567;
    car.DeltaToReferenceCar = -1230;
    car.RollingLapTime = 840010;
    cars[1].FastTime = 820000;
    const QString own = QStringLiteral("Projected Lap Time: 83.456\nvs FastLap: 83.457\n");
    const QString rolling = QStringLiteral("vs RollingLap: 84.001");
    struct Case
    {
        const char *name;
        QList<qint32> slots;
        qint32 ticksPerMs;
        QString expected;
    };
    // Only slot 1 counts, and its index must lie within the two cars: -1 and 2 are both refused,
    // while the -1 in slot 0 of the first case does no harm. A tick rate of 0 is treated as 1, so
    // 834560 reads as 834.560 s.
    const Case cases[] = {
        {"leader in slot 1", {-1, 1}, 10, own + QStringLiteral("vs P1: 81.877\n") + rolling},
        {"one slot only", {1}, 10, own + rolling},
        {"empty slot 1", {0, -1}, 10, own + rolling},
        {"slot 1 outside the list", {0, 2}, 10, own + rolling},
        {"no tick rate yet: milliseconds",
         {},
         0,
         QStringLiteral("Projected Lap Time: 834.560\nvs FastLap: 834.567\nvs RollingLap: 840.010")},
    };
    for (const Case &c : cases) {
        TArrayOfScoreboard order;
        order.setLength(c.slots.size());
        for (qsizetype i = 0; i < c.slots.size(); ++i)
            order[i].Index = c.slots[i];
        EXPECT_EQ(ProjectedLapTimeMessage(car, order, cars, c.ticksPerMs), c.expected) << c.name;
    }
}

// The projection is recomputed before the message: an inactive car's projected values are cleared.
TEST_F(MainCommandsTest, TestProjLapTimeRecomputesAndShowsOneCar)
{
    ASSERT_TRUE(item("mnuTestProjLapTime")->isEnabled());
    // Both cars are looked up before a reference to either is taken, so no reference is held
    // across a FindCompetitor call.
    const qint32 otherIndex = FindCompetitor(QStringLiteral("7"), -1, true);
    const qint32 carIndex = FindCompetitor(QStringLiteral("12"), -1, true);
    TCompetitorInfo &other = LiveCompetitors[otherIndex];
    other.ProjectedLapTime = 99990;
    other.FastTime = 700000;
    TCompetitorInfo &car = LiveCompetitors[carIndex];
    car.Status = QStringLiteral("Pit");
    car.FastTime = 834560;
    // A leftover value that differs from 0, so the clearing can be seen.
    car.ProjectedLapTime = 99990;
    car.RollingLapTime = 840010;

    m_scripted.queueInput(QStringLiteral("99"));
    click("mnuTestProjLapTime");
    ASSERT_EQ(m_scripted.questions().size(), 1); // an unknown car: nothing shown
    EXPECT_EQ(m_scripted.questions()[0].title, QStringLiteral("Calculate Projected LapTime"));
    EXPECT_EQ(m_scripted.questions()[0].text, QStringLiteral("Enter Car Nr to Calculate"));
    EXPECT_EQ(car.ProjectedLapTime, 99990);

    m_scripted.queueInput(QStringLiteral("12"));
    click("mnuTestProjLapTime");
    ASSERT_EQ(m_scripted.questions().size(), 3);
    // The car is in the pit, so its projection and delta are 0, and the fast lap line shows just
    // its own 834560 ticks as 83.456.
    EXPECT_EQ(m_scripted.questions()[2].text,
              QStringLiteral("Projected Lap Time: 0.000\nvs FastLap: 83.456\nvs RollingLap: 84.001"));
    // Naming one car must leave the others as they were.
    EXPECT_EQ(other.ProjectedLapTime, 99990);

    // An empty answer recomputes every car and says nothing.
    m_scripted.queueInput(QString());
    click("mnuTestProjLapTime");
    // Only the input box was added, no message. The other car now has its projection cleared and
    // its fast time as its projected best.
    EXPECT_EQ(m_scripted.questions().size(), 4);
    EXPECT_EQ(other.ProjectedLapTime, 0);
    EXPECT_EQ(other.ProjectedBestTime, 700000);
}

TEST_F(MainCommandsTest, RefreshOffersTheBridgesSessionDataWhileTheBridgeWindowExists)
{
    click("mnuRefresh");
    EXPECT_TRUE(m_scripted.texts().isEmpty()) << "no bridge window, no question";
    int reloads = 0;
    // Setting this callback is what makes the command see a bridge window; without it the click
    // above asked nothing.
    m_window->RefreshOdranAll = [&] { ++reloads; };
    m_scripted.queueButton(Dialogs::Button::No);
    click("mnuRefresh");
    m_scripted.queueButton(Dialogs::Button::Yes);
    click("mnuRefreshAll");
    EXPECT_EQ(m_scripted.texts(),
              QStringList({"Get Session data from Odran?", "Get Session data from Odran?"}));
    // Both commands ask the same question, but only the Yes leads to a reload.
    EXPECT_EQ(reloads, 1);
}
