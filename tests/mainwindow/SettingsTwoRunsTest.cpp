#include "KeepApplicationLook.h"
#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/PdfPages.h"
#include "support/ProgramTree.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>
#include <map>

namespace {

// What a run leaves behind to be restored: every check item by name and the option globals they steer.
struct OptionState
{
    std::map<QString, bool> items;
    std::map<QString, qint64> globals;

    static OptionState of(const TfrmMain &window)
    {
        OptionState state;
        for (const QAction *item : window.menus().items()) {
            if (item->isCheckable())
                state.items[item->objectName()] = item->isChecked();
        }
        state.globals = {{QStringLiteral("ShowMinutes"), ShowMinutes},
                         {QStringLiteral("UseAlternateSectionNames"), UseAlternateSectionNames},
                         {QStringLiteral("SectionRankByPercent"), SectionRankByPercent},
                         {QStringLiteral("ExcludeOtherClasses"), ExcludeOtherClasses},
                         {QStringLiteral("UseIndividualMaxLaps"), UseIndividualMaxLaps},
                         {QStringLiteral("TowFilter"), TowFilter},
                         {QStringLiteral("HideInactive"), HideInactive},
                         {QStringLiteral("DeltaPercentage"), DeltaPercentage},
                         {QStringLiteral("LogTelemetry"), LogTelemetry},
                         {QStringLiteral("Metric"), LiveSessionInfo.Metric},
                         {QStringLiteral("Gap2UsLaps"), Gap2UsLaps},
                         {QStringLiteral("Gap2UsCompareElapsedTime"), Gap2UsCompareElapsedTime},
                         {QStringLiteral("Gap2UsCalculateLaptimes"), Gap2UsCalculateLaptimes},
                         {QStringLiteral("UseTrovanXTimes"), TimeGear && TimeGear->useTrovanXTimes},
                         {QStringLiteral("MaxTelemSize"), TimeGear ? TimeGear->MaxTelemSize : -1},
                         {QStringLiteral("ShadedRowColor"), ShadedRowColor},
                         {QStringLiteral("TitleColor"), TitleColor}};
        return state;
    }
};

// The program started twice over one new data folder, as a user would: each run a main window made, shown,
// and closed through its close box.
class SettingsTwoRunsTest : public ::testing::Test, protected ProgramTree
{
protected:
    SettingsTwoRunsTest() { resetProgram(); }
    ~SettingsTwoRunsTest() override { resetProgram(); }

    // A new process starts with every global at its start-up value.
    static void resetProgram()
    {
        ResetModelGlobals();
        ResetModelSettings();
        ResetDisplaySettings();
    }

    std::unique_ptr<TfrmMain> start()
    {
        const ProgramEnvironment env =
            programEnvironment(QStringLiteral("program/pellumo"), "program", TfrmMain::applicationTitle(),
                               QStringLiteral("2.0.0.1"));
        auto window = std::make_unique<TfrmMain>();
        window->CommandLine = {env.programFile, QStringLiteral("-offline")};
        EXPECT_TRUE(window->registerVersion(env));
        window->show();
        return window;
    }

    void close(TfrmMain &window)
    {
        m_dialogs.queueButton(Dialogs::Button::Yes); // "Close Pellumo?"
        m_dialogs.queueButton(Dialogs::Button::Yes); // "Save Settings"
        EXPECT_TRUE(window.close());
    }

    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    KeepApplicationLook m_look;
};

} // namespace

TEST_F(SettingsTwoRunsTest, ClickedItemsAndTheirOptionsComeBackInTheNextRun)
{
    // Items of the Options, Layout, Telemetry and popup menus, radio items among them, each clicked once.
    const QStringList clicked =
        QStringLiteral("mnuShowMinutes mnuMetric mnuTowFilter mnuHideInactive mnuDeltaPercentage "
                       "mnuSectionRankByPercent mnuUseAlternateSectionNames mnuUseIndividualMaxLaps "
                       "mnuCarColorRows mnuSortScoreboard mnuBasicCSV mnuDistanceRace "
                       "mnuGap2UsCompareElapsedTime mnuIgnoreXElapsedTIme mnuDarkTheme mnuHideAnnouncements "
                       "mnuOnlyDeltas mnuLiveSectionsbyProjRank mnuSessionTime mnuLogTelemetry")
            .split(u' ');
    OptionState before;
    QString settingsFile;
    {
        const std::unique_ptr<TfrmMain> window = start();
        const OptionState defaults = OptionState::of(*window);
        m_dialogs.queueInput(QStringLiteral("600")); // telemetry records per car
        for (const QString &name : clicked) {
            QAction *item = window->menuItem(name);
            ASSERT_NE(item, nullptr) << qPrintable(name);
            item->trigger();
        }
        before = OptionState::of(*window);
        for (const QString &name : clicked)
            EXPECT_NE(before.items.at(name), defaults.items.at(name)) << qPrintable(name);
        settingsFile = SettingsFileBase + QStringLiteral(".ini");
        close(*window);
    }
    resetProgram();

    const std::unique_ptr<TfrmMain> window = start();
    const OptionState after = OptionState::of(*window);
    for (const auto &[name, checked] : before.items)
        EXPECT_EQ(after.items.at(name), checked) << qPrintable(name);
    for (const auto &[name, value] : before.globals)
        EXPECT_EQ(after.globals.at(name), value) << qPrintable(name);
    // The dark theme is the whole program's again, not only the window's restored colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));

    // The file keeps each item's check under the item's own name.
    const IniFile file(settingsFile, IniFile::Mode::InMemory);
    const QStringList keys = file.keys(QStringLiteral("frmMain"));
    for (const QString &name : clicked) {
        EXPECT_TRUE(keys.contains(name)) << qPrintable(name);
        EXPECT_EQ(file.readBool(QStringLiteral("frmMain"), name, !before.items.at(name)),
                  before.items.at(name))
            << qPrintable(name);
    }
    close(*window);
}

// The orientation the print dialog left on the printer is saved with the settings and set on the printer at
// the next start (Issue 171: it was read and written back, but never reached the printer nor came from it).
TEST_F(SettingsTwoRunsTest, ThePrintersOrientationComesBackInTheNextRun_Issue171)
{
    const auto saved = [](const QString &file) {
        return IniFile(file, IniFile::Mode::InMemory)
            .readInteger(QStringLiteral("Application"), QStringLiteral("PrintOrientation"), -1);
    };
    QString settingsFile;
    {
        PdfPrintServiceScope printing;
        const std::unique_ptr<TfrmMain> window = start();
        settingsFile = SettingsFileBase + QStringLiteral(".ini");
        printing.printer().setPageOrientation(QPageLayout::Landscape);
        close(*window);
    }
    EXPECT_EQ(saved(settingsFile), 1);
    resetProgram();

    PdfPrintServiceScope printing;
    const std::unique_ptr<TfrmMain> window = start();
    EXPECT_EQ(printing.printer().pageLayout().orientation(), QPageLayout::Landscape);
    printing.printer().setPageOrientation(QPageLayout::Portrait);
    close(*window);
    EXPECT_EQ(saved(settingsFile), 0);
}
