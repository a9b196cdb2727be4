#include "mainwindow/DisplayPass.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "ui/widgets/DataGridView.h"
#include "windows/race/AuditRowsModel.h"
#include "windows/race/TfrmTimeLineAudit.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A track of three timelines ("SF", "T1", "SS1") and two sections, one tick per millisecond, and the audit
// window of a main window, shown.
class TimeLineAuditWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"SF", "T1", "SS1"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            Track.TimeLines.append(line);
        }
        for (const auto &[name, start, end] : {std::tuple{"S1", "SF", "SS1"}, {"S2", "SS1", "SF"}}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Start = QString::fromLatin1(start);
            section.End = QString::fromLatin1(end);
            Track.SectionList.append(section);
        }
        TimelineCrossings.setLength(Track.TimeLines.size());
        main.show();
        LiveSessionInfo.TicksPerMs = 1;
        // Made as its menu item makes it; the item itself stays hidden in this edition.
        const WindowRegistration *registration = FindWindowRegistration(QStringLiteral("frmTimeLineAudit"));
        ASSERT_TRUE(registration && registration->create);
        window = qobject_cast<TfrmTimeLineAudit *>(registration->create(main));
        ASSERT_TRUE(window);
        window->show();
    }
    void TearDown() override { delete window; }

    // A crossing appended to its line's list, as the decoder adds one in time order.
    static void cross(const char *line, const char *car, qint64 elapsed, const char *flag = "G")
    {
        TLineCrossings &list = TimelineCrossings[FindTimeLine(QString::fromLatin1(line))];
        if (list.Crossings.size() < list.LastCrossing + 2)
            list.Crossings.setLength(list.LastCrossing + 20);
        TCrossingInfo &crossing = list.Crossings[++list.LastCrossing];
        crossing.Number = QString::fromLatin1(car);
        crossing.ElapsedTime = elapsed;
        crossing.TrackStatus = QString::fromLatin1(flag);
        crossing.TimeLine = QString::fromLatin1(line);
    }

    // Clicks monitor i's button of that line.
    void choose(int i, const QString &line)
    {
        for (QPushButton *button : window->monitors()[i].Buttons) {
            if (button->text() == line)
                return button->click();
        }
        FAIL() << "no button " << line.toStdString();
    }

    AuditRowsModel &rows(int i) const { return *window->monitors()[i].rows; }
    int current(int i) const { return window->monitors()[i].Grid->currentIndex().row(); }
    void setCurrent(int i, int row)
    {
        DataGridView &grid = *window->monitors()[i].Grid;
        grid.setCurrentIndex(grid.model()->index(row, 0));
    }
    static void crossingsNotice()
    {
        Q_EMIT DisplayNotice::program().changed(DisplayChange::EventDrivenWindows);
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    QPointer<TfrmTimeLineAudit> window;
};

} // namespace

// Shown with no monitor, the window has one "Tn" monitor 275 pixels wide with a button per timeline; another
// monitor waits until that one has its line; a button binds its monitor and lists the line's crossings.
TEST_F(TimeLineAuditWindowTest, ShowingAddsOneMonitorAndAButtonBindsIt)
{
    ASSERT_EQ(window->monitors().size(), 1);
    const TfrmTimeLineAudit::Monitor &first = window->monitors()[0];
    EXPECT_EQ(first.binding.TimeLine, u"Tn");
    EXPECT_EQ(first.TitleLabel->text(), u"Tn");
    EXPECT_EQ(first.GroupBox->width(), 275);
    ASSERT_EQ(first.Buttons.size(), 3);
    EXPECT_EQ(first.Buttons[2]->text(), u"SS1");

    window->AddMonitor();
    EXPECT_EQ(window->monitors().size(), 1);

    cross("SF", "7", 1000);
    cross("SS1", "7", 31000);
    cross("SF", "12", 1200);
    choose(0, QStringLiteral("SF"));
    EXPECT_EQ(window->monitors()[0].binding.TimeLine, u"SF");
    EXPECT_EQ(window->monitors()[0].TitleLabel->text(), u"SF");
    EXPECT_EQ(window->monitors()[0].binding.Section, u"S2");
    ASSERT_EQ(rows(0).rowCount(), 2);
    EXPECT_EQ(rows(0).row(1)->car, u"12");
    EXPECT_EQ(rows(0).row(1)->delta, 200);

    window->AddMonitor();
    ASSERT_EQ(window->monitors().size(), 2);
    EXPECT_EQ(window->monitors()[1].GroupBox->width(), window->monitors()[0].GroupBox->width());
    EXPECT_GE(window->monitors()[1].GroupBox->x(), window->monitors()[0].GroupBox->geometry().right());
}

// Each crossings notice lists only the new crossings; the newest row is followed unless the current row lies
// ten or more rows before the last; "Team Car Only" shows the team car's rows and unchecking shows all.
TEST_F(TimeLineAuditWindowTest, NewCrossingsAreFollowedUnlessTheUserLooksBackAndTheTeamCarFilters)
{
    for (int i = 0; i < 20; ++i)
        cross("SF", i % 2 ? "12" : "7", 1000 * (i + 1));
    choose(0, QStringLiteral("SF"));
    ASSERT_EQ(rows(0).rowCount(), 20);
    EXPECT_EQ(current(0), 19);

    setCurrent(0, 9); // the 10th row of 20: ten rows before the last
    cross("SF", "7", 21000);
    crossingsNotice();
    EXPECT_EQ(rows(0).rowCount(), 21);
    EXPECT_EQ(current(0), 9);

    setCurrent(0, 11);
    cross("SF", "12", 22000);
    crossingsNotice();
    EXPECT_EQ(rows(0).rowCount(), 22);
    EXPECT_EQ(current(0), 21);

    TeamCar.Number = QStringLiteral("12");
    window->item(QStringLiteral("mnuTeamCarOnly"))->trigger();
    ASSERT_EQ(rows(0).rowCount(), 11);
    for (int row = 0; row < rows(0).rowCount(); ++row)
        EXPECT_EQ(rows(0).row(row)->car, u"12");
    cross("SF", "7", 23000);
    cross("SF", "12", 24000);
    crossingsNotice();
    EXPECT_EQ(rows(0).rowCount(), 12);
    window->item(QStringLiteral("mnuTeamCarOnly"))->trigger();
    EXPECT_EQ(rows(0).rowCount(), 24);
}

// Double-clicking car 12 at one hour names it in the caption and puts every monitor on its crossing nearest
// that moment.
TEST_F(TimeLineAuditWindowTest, ADoubleClickLinesEveryMonitorUpOnTheNearestCrossing)
{
    cross("SF", "7", 3590000);
    cross("SF", "12", 3600000);
    cross("SF", "5", 3610000);
    for (qint64 elapsed : {3500000, 3620000, 3700000})
        cross("SS1", "7", elapsed);
    choose(0, QStringLiteral("SF"));
    window->AddMonitor();
    choose(1, QStringLiteral("SS1"));
    setCurrent(0, 0);

    window->SelectCell(0, 1);
    const QString caption = QStringLiteral("Time Line Audit: #12 at 1:00:00.000")
                                .replace(u'.', FormatSettings::decimalSeparator());
    EXPECT_TRUE(window->windowTitle().startsWith(caption)) << window->windowTitle().toStdString();
    EXPECT_EQ(window->selectedCar(), u"12");
    EXPECT_EQ(current(0), 1);
    EXPECT_EQ(current(1), 1);
}

// With a feed in tenths of a millisecond the cells read the session's ticks: a delta of 101860 ticks is
// 10.186 s, not ten times that. A column grows to the widest time it shows.
TEST_F(TimeLineAuditWindowTest, Issue141_TimesAreReadInTheSessionsTicksPerMillisecond)
{
    LiveSessionInfo.TicksPerMs = 10;
    LiveSessionInfo.StartTime = qint64(8 * 3600 + 49 * 60 + 45) * 10000;
    LiveSessionInfo.ElapsedOffset = 0;
    cross("SF", "7", 100000);
    cross("SF", "12", 201860);
    choose(0, QStringLiteral("SF"));
    const DataGridView &grid = *window->monitors()[0].Grid;
    const auto column = [&grid](AuditColumn field) {
        for (int at = 0; at < grid.columns().size(); ++at)
            if (grid.columns()[at].field == AuditFieldName(field))
                return at;
        return -1;
    };
    const auto seconds = [](QString text) { return text.replace(u'.', FormatSettings::decimalSeparator()); };
    EXPECT_EQ(grid.cellStyle(1, column(AuditColumn::Delta)).text, seconds(QStringLiteral("10.186")));
    const QString tod = grid.cellStyle(1, column(AuditColumn::TOD)).text;
    EXPECT_EQ(tod, seconds(QStringLiteral("8:50:05.186")));
    EXPECT_GE(grid.columnWidth(column(AuditColumn::TOD)),
              QFontMetrics(grid.font()).horizontalAdvance(tod) + 5);
}

// "Save Layout" writes the monitors' lines and the grid columns; "Load Layout" rebuilds the monitors on
// those lines.
TEST_F(TimeLineAuditWindowTest, SaveLayoutWritesTheLinesAndLoadLayoutRebuildsTheMonitors)
{
    choose(0, QStringLiteral("SF"));
    window->AddMonitor();
    choose(1, QStringLiteral("T1"));
    window->AddMonitor();
    window->SaveLayout();

    const IniFile settings(SettingsFileBase + QStringLiteral(".ini"));
    EXPECT_EQ(settings.readInteger(QStringLiteral("TimeLineAudit"), QStringLiteral("Monitors")), 3);
    EXPECT_EQ(settings.readString(QStringLiteral("TimeLineAudit"), QStringLiteral("Line_0")), u"SF");
    EXPECT_EQ(settings.readString(QStringLiteral("TimeLineAudit"), QStringLiteral("Line_1")), u"T1");
    EXPECT_EQ(settings.readString(QStringLiteral("TimeLineAudit"), QStringLiteral("Line_2")), u"Tn");
    EXPECT_TRUE(QFile::exists(DataFolder + QStringLiteral("TimeLineAudit.dbg")));

    TfrmTimeLineAudit loaded(main);
    loaded.LoadLayout();
    ASSERT_EQ(loaded.monitors().size(), 3);
    EXPECT_EQ(loaded.monitors()[0].binding.TimeLine, u"SF");
    EXPECT_EQ(loaded.monitors()[0].TitleLabel->text(), u"SF");
    EXPECT_EQ(loaded.monitors()[1].binding.TimeLine, u"T1");
    EXPECT_FALSE(loaded.monitors()[2].binding.isBound());
    EXPECT_TRUE(loaded.monitors()[0].Grid->columns()[1].isHidden());
}

// "Clear Data" empties the rows but not the read positions: the next pass lists the crossing it reads again
// and the ones after it, not the ones before.
TEST_F(TimeLineAuditWindowTest, ClearDataEmptiesTheRowsAndKeepsTheReadPositions)
{
    for (qint64 elapsed : {1000, 2000, 3000})
        cross("SF", "7", elapsed);
    choose(0, QStringLiteral("SF"));
    ASSERT_EQ(rows(0).rowCount(), 3);
    window->ClearData();
    EXPECT_EQ(rows(0).rowCount(), 0);
    EXPECT_EQ(window->monitors()[0].binding.NextCrossing, 3);
    cross("SF", "7", 4000);
    crossingsNotice();
    ASSERT_EQ(rows(0).rowCount(), 2);
    EXPECT_EQ(rows(0).row(0)->elapsed, 3000);
    EXPECT_EQ(rows(0).row(1)->delta, 1000);
}

// Typing a label that is no timeline on a monitor's title adds the timeline to the track; the monitor goes
// and the others get its button. When it was the only one a fresh monitor takes the new line; when it was
// the last of several nothing else happens.
TEST_F(TimeLineAuditWindowTest, ATypedNewLabelAddsTheTimelineEvenWhenItsMonitorWasTheLast)
{
    dialogs.queueInput(QStringLiteral(" X9 "));
    window->setTimeLine(0);
    EXPECT_GE(FindTimeLine(QStringLiteral("X9")), 0);
    ASSERT_EQ(window->monitors().size(), 1);
    EXPECT_EQ(window->monitors()[0].binding.TimeLine, u"X9");
    EXPECT_EQ(window->monitors()[0].Buttons.size(), 4);

    window->AddMonitor();
    ASSERT_EQ(window->monitors().size(), 2);
    dialogs.queueInput(QStringLiteral("X8"));
    window->setTimeLine(1);
    ASSERT_EQ(window->monitors().size(), 1);
    EXPECT_EQ(window->monitors()[0].binding.TimeLine, u"X9");
    EXPECT_EQ(window->monitors()[0].Buttons.size(), 5);
}

// A track message that renames a timeline relabels every monitor's button at the next refresh.
TEST_F(TimeLineAuditWindowTest, ARenamedTimelineRelabelsItsButtons)
{
    const qsizetype count = window->monitors()[0].Buttons.size();
    ASSERT_GT(count, 0);
    Track.TimeLines[count - 1].Name = QStringLiteral("R9");
    window->UpdateTimelineButtons();
    ASSERT_EQ(window->monitors()[0].Buttons.size(), count);
    EXPECT_EQ(window->monitors()[0].Buttons[count - 1]->text(), u"R9");
}

// A template that keeps the audit neither shown nor docked takes it out of its site and hides it, also while
// the dock host holding it is out of sight (the user closed the host); the host stays closed.
TEST_F(TimeLineAuditWindowTest, ATemplateWithoutTheAuditUndocksAndHidesIt_Issue140)
{
    main.registerProgramWindow(QStringLiteral("frmTimeLineAudit"), window);
    const QString file = folder.path() + QStringLiteral("/layout.ini");
    IniFile layout(file, IniFile::Mode::InMemory);
    layout.writeInteger(QStringLiteral("Clock"), QStringLiteral("Number"), 0);
    layout.writeBool(QStringLiteral("frmTimeLineAudit"), QStringLiteral("Visible"), false);
    layout.writeBool(QStringLiteral("frmTimeLineAudit"), QStringLiteral("Docked"), false);
    ASSERT_TRUE(layout.flush());
    for (DockSite site : {DockSite::Master, DockSite::Host}) {
        main.dockManager().placeFrame(*window, site);
        main.dockManager().host().hide();
        dialogs.queueFile(file);
        main.LoadTemplate(nullptr);
        EXPECT_FALSE(window->isDocked()) << int(site);
        EXPECT_TRUE(window->isHidden()) << int(site);
        EXPECT_FALSE(main.dockManager().host().isVisible()) << int(site);
    }
}
