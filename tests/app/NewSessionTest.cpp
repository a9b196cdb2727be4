#include "ProgramParts.h"
#include "app/EveryWindow.h"
#include "app/ProgramRunSupport.h"
#include "feedsim/FeedServer.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/ProgramTree.h"
#include "ui/widgets/QtChartView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace {

using ListKind = WindowRegistration::ListKind;

bool someCarPitted()
{
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
        if (LiveCompetitors[i].Stints.size() > 1)
            return true;
    return false;
}

int mostLaps()
{
    int laps = 0;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i)
        laps = std::max(laps, int(LiveCompetitors[i].Laps));
    return laps;
}

// What tells a text of the race: the cars' numbers (a whole cell) and their drivers' and teams' names.
struct RaceTexts
{
    QStringList numbers;
    QStringList names;

    bool tells(const QString &text) const
    {
        const QString cell = text.trimmed();
        return numbers.contains(cell) || std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
                   return cell.contains(name);
               });
    }
};

RaceTexts raceTexts()
{
    RaceTexts texts;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i) {
        const TCompetitorInfo &car = LiveCompetitors[i];
        texts.numbers.append(car.Number);
        for (const QString &name : {car.LastName, car.TeamName})
            if (name.size() > 3)
                texts.names.append(name);
    }
    return texts;
}

// The program window a widget belongs to: its nearest ancestor among them.
QWidget *owningWindow(QWidget *widget, const QList<QWidget *> &windows)
{
    while (widget && !windows.contains(widget))
        widget = widget->parentWidget();
    return widget;
}

bool insideChooser(QWidget *widget, QWidget *window)
{
    for (; widget && widget != window; widget = widget->parentWidget())
        if (qobject_cast<QComboBox *>(widget))
            return true;
    return false;
}

// What a window shows of the race: every cell of its item views and every label that tells a race text,
// and the points of its charts.
QStringList raceShownBy(QWidget *window, const QList<QWidget *> &windows, const RaceTexts &race)
{
    QStringList shown;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        // A chooser's list offers values (font sizes, copies); it shows nothing of the session.
        if (!model || owningWindow(view, windows) != window || insideChooser(view, window))
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                if (race.tells(text))
                    shown.append(view->objectName() + QStringLiteral(": ") + text);
            }
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (owningWindow(label, windows) == window && race.tells(label->text()))
            shown.append(label->objectName() + QStringLiteral(": ") + label->text());
    }
    for (QtChartView *chart : window->findChildren<QtChartView *>()) {
        if (owningWindow(chart, windows) != window)
            continue;
        for (const ChartSeries &series : chart->doc().allSeries())
            if (series.count() > 0)
                shown.append(QStringLiteral("chart series ") + series.title + QStringLiteral(" points ") +
                             QString::number(series.count()));
    }
    return shown;
}

class NewSessionTest : public ::testing::Test, protected ProgramTree
{
protected:
    NewSessionTest()
    {
        InstallProgramParts();
        ResetModelGlobals();
    }
    ~NewSessionTest() override
    {
        ResetModelGlobals();
        ResetModelSettings();
    }

    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
};

// Issue 183: New Session after a race, with every window of the table open, docked, floating and hidden.
// Every window lets go of the race: no cell of any grid or list shows a car, a driver or a team of it, no
// chart keeps a point; a window hidden or behind another tab meanwhile shows the same once it comes up.
TEST_F(NewSessionTest, NewSessionAfterARaceLeavesEveryWindowEmpty_Issue183)
{
    feedsim::SimulationConfig config;
    config.cars = 12;
    config.telemetryCars = 3;
    // Fast enough for the cars' first pit stops within seconds.
    feedsim::FeedServer feed(config, 100);
    ASSERT_TRUE(feed.listen(QHostAddress::LocalHost, 0));
    const ProgramEnvironment env = programEnvironment(
        QStringLiteral("race/pellumo"), "program", TfrmMain::applicationTitle(), QStringLiteral("2.0.0.1"));
    file(QStringLiteral("race/pellumo.ini"), FeedSettings(feed.port()));

    auto run = std::make_unique<ProgramRun>(env);
    ASSERT_TRUE(run->startupAllowed());
    TfrmMain &main = run->mainWindow();
    main.show();
    ASSERT_TRUE(waitUntil([&] { return feed.clientCount() > 0; }, 30000));
    // The race run until the first pit stops were made (the strategy reports have rows), and the feed
    // closed: the windows open over the race as it stands.
    ASSERT_TRUE(waitUntil(someCarPitted, 120000)) << mostLaps();
    main.menuItem(QStringLiteral("mnuConnecttoTimingScoring"))->trigger();
    ASSERT_FALSE(main.menuItem(QStringLiteral("mnuConnecttoTimingScoring"))->isChecked());

    // Every window the menus open, the list windows twice, two time cards.
    OpenEveryMenuWindow(main);
    for (const ListKind kind : {ListKind::TimingWindows, ListKind::TelemDisplays})
        ASSERT_NE(main.openListWindow(kind, int(main.windowList(kind).size())), nullptr);
    for (qsizetype car : {0, 1})
        EXPECT_TRUE(main.neighbours().timeCards->ShowTimeCard(LiveCompetitors[car].Number));
    for (ListKind kind : {ListKind::ExtraTrackMaps, ListKind::GraphWindows, ListKind::TimingWindows,
                          ListKind::CustomWindows, ListKind::TelemDisplays, ListKind::TimeCards})
        for (const QPointer<QWidget> &window : std::as_const(main.windowList(kind))) {
            ASSERT_FALSE(window.isNull()) << int(kind);
            window->show();
        }
    ASSERT_GE(main.windowList(ListKind::TimingWindows).size(), 2);
    qobject_cast<AnalysisWindow *>(main.programWindow(QStringLiteral("frmStintReport")))
        ->item(QStringLiteral("mnuIncludeAllCars"))
        ->trigger();

    // Every car checked, for the windows that show the checked cars.
    main.menuItem(QStringLiteral("mnuResultsSelectAll"))->trigger();
    ASSERT_TRUE(LiveCompetitors[0].Selected);
    // The strategy reports and a scoreboard docked in the host, lap windows beside and on the Main page.
    DockManager &docks = main.dockManager();
    for (const auto &[key, site] : {std::pair{"frmStintReport", DockSite::Host},
                                    {"frmPitStopAnalysis", DockSite::Host},
                                    {"F1", DockSite::Master},
                                    {"frmLapChart", DockSite::Main}})
        docks.placeFrame(*qobject_cast<WindowFrame *>(main.programWindow(QLatin1String(key))), site);
    docks.placeFrame(*qobject_cast<WindowFrame *>(main.windowList(ListKind::TimingWindows)[1].data()),
                     DockSite::Host);

    // Every window brought up in turn, as the user looks at it: what it shows of the race.
    int passes = 0;
    QObject::connect(&DisplayNotice::program(), &DisplayNotice::changed, &main, [&](DisplayChanges changes) {
        if (changes & DisplayChange::Scoreboard)
            ++passes;
    });
    const auto lookAtEveryWindow = [&](const RaceTexts &race) {
        QHash<QString, QStringList> shownByWindow;
        const QList<QWidget *> windows = main.programWindows();
        for (QWidget *window : windows) {
            if (window == &main)
                docks.showMainPages();
            else if (auto *frame = qobject_cast<WindowFrame *>(window); frame && frame->isDocked())
                docks.showOrToggle(frame);
            else if (qobject_cast<AnalysisWindow *>(window))
                window->show();
            QCoreApplication::processEvents();
            const QStringList shown = raceShownBy(window, windows, race);
            if (!shown.isEmpty())
                shownByWindow[window->objectName()] += shown;
        }
        docks.showMainPages();
        return shownByWindow;
    };
    // Once to bring every window up to date, then after two more display passes.
    lookAtEveryWindow({});
    passes = 0;
    ASSERT_TRUE(waitUntil([&] { return passes >= 2; }, 30000));
    const RaceTexts race = raceTexts();
    const QHash<QString, QStringList> before = lookAtEveryWindow(race);
    // The windows the race reached, among them those that kept it before.
    EXPECT_GE(before.size(), 15) << QStringList(before.keys()).join(u' ').toStdString();
    for (const char *key : {"frmMain", "frmStintReport", "frmPitStopAnalysis", "frmDriverPerformance", "F7_0",
                            "frmTimeCard", "frmGraphAnalysis", "F4"})
        EXPECT_TRUE(before.contains(QLatin1String(key))) << key;

    // A window hidden; New Session, and a display pass.
    main.programWindow(QStringLiteral("F4"))->hide();
    main.menuItem(QStringLiteral("mnuNewSession"))->trigger();
    ASSERT_TRUE(LiveCompetitors.isEmpty());
    passes = 0;
    ASSERT_TRUE(waitUntil([&] { return passes >= 1; }, 30000));

    const QHash<QString, QStringList> after = lookAtEveryWindow(race);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        ADD_FAILURE() << it.key().toStdString() << " still shows the race:\n  "
                      << it.value().mid(0, 8).join(QStringLiteral("\n  ")).toStdString();

    docks.showMainPages();
    m_dialogs.queueButton(Dialogs::Button::Yes); // "Close Pellumo?"
    m_dialogs.queueButton(Dialogs::Button::No);  // "Save Settings"
    EXPECT_TRUE(main.close());
    run.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
