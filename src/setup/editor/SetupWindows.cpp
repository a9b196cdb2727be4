/*
 * Connects the configuration editor to the rest of the program without the callers knowing its
 * class. InstallSetupWindows registers the routines that create the window and load and save its
 * settings, and hooks up the track services. When the create routine runs, it builds the editor,
 * gives the main window its hooks and records the editor for the track services. Hooks and
 * services hold guarded pointers, so a call that comes when there is no editor does nothing.
 */
#include "setup/editor/SetupWindows.h"

#include "feed/TrackDefinitionServices.h"
#include "input/FeedCommands.h"
#include "mainwindow/TfrmMain.h"
#include "setup/editor/GeneralTab.h"
#include "setup/editor/PitStopsTab.h"
#include "setup/editor/ReportsTab.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"
#include "setup/editor/TrackEditorTab.h"

#include <QPointer>

namespace {

// The editor as the main window's commands reach it; nothing once it is gone.
class SetupEditorHooks : public ConfigurationEditorHooks
{
public:
    explicit SetupEditorHooks(TfrmSetup *window)
        : m_window(window)
    {
    }

    // A destroyed editor counts as not shown, so callers need no separate check for its existence.
    bool isShown() const override { return m_window && m_window->isVisible(); }
    void RefreshSettings() override
    {
        if (m_window)
            m_window->RefreshSettings();
    }
    void setFolders(const QString &logPath, const QString &databasePath) override
    {
        if (m_window)
            m_window->general().setFolders(logPath, databasePath);
    }
    void setConnection(const QString &address, const QString &port) override
    {
        if (m_window)
            m_window->general().setConnection(address, port);
    }
    void showEditor(const QString &pageName) override
    {
        if (m_window)
            m_window->showEditor(pageName);
    }
    void tabF1Show() override { syncReportPage(QStringLiteral("tabF1")); }
    void tabF2Show() override { syncReportPage(QStringLiteral("tabF2")); }
    void tabF3Show() override { syncReportPage(QStringLiteral("tabF3")); }
    void tabF4Show() override { syncReportPage(QStringLiteral("tabF4")); }
    void tabF6Show() override { syncReportPage(QStringLiteral("tabF6")); }
    void tabF9Show() override { syncReportPage(QStringLiteral("tabF9")); }
    void tabSF2Show() override { syncReportPage(QStringLiteral("tabSF2")); }
    void tabPitStopsShow() override
    {
        if (m_window)
            m_window->pitStops().tabPitStopsShow();
    }
    void setFuelCapacityText(const QString &text) override
    {
        if (m_window)
            m_window->pitStops().setFuelCapacityText(text);
    }

private:
    // The report commands differ only in the page name they pass, so the check for a living editor
    // is made once here.
    void syncReportPage(const QString &name)
    {
        if (m_window)
            m_window->reports().syncPage(name);
    }

    // QPointer turns null when the window is destroyed. The hooks belong to the main window's
    // neighbours and do not own the editor, so a plain pointer could be left dangling.
    QPointer<TfrmSetup> m_window;
};

// The editor of the program; the track services reach its Track Editor page through it.
QPointer<TfrmSetup> ProgramEditor;

// The window is a child of the main window, which owns it through Qt. The connection gets a
// function instead of a thread pointer: it asks for the input thread at each use, and gets null
// while there are no feed commands.
QWidget *createSetup(TfrmMain &main)
{
    auto *window = new TfrmSetup(main, InputThreadConnection([&main]() -> InputThread * {
                                     FeedCommands *commands = main.feedCommands();
                                     return commands ? commands->inputThread() : nullptr;
                                 }));
    main.neighbours().configurationEditor = std::make_unique<SetupEditorHooks>(window);
    ProgramEditor = window;
    return window;
}

} // namespace

WindowRoutines InstallSetupWindows()
{
    // The decoder and the bridge store the tracks they build through the Track Editor page.
    TrackDefinitionServices &services = ProgramTrackDefinitionServices();
    // ProgramEditor is looked up when the service is called, not now, so the services can be
    // installed before the editor exists.
    services.tabTrackEditorShow = [] {
        if (ProgramEditor)
            ProgramEditor->trackEditor().tabTrackEditorShow();
    };
    services.SaveTrackConfiguration = [] {
        if (ProgramEditor)
            ProgramEditor->trackEditor().SaveTrackConfiguration();
    };
    WindowRoutines routines;
    routines.create = createSetup;
    // The table hands over a plain QWidget; the cast gives null for a window of another class,
    // which is then left alone.
    routines.loadSettings = [](QWidget &window, const IniFile &settings) {
        if (auto *setup = qobject_cast<TfrmSetup *>(&window))
            setup->LoadSettings(settings);
    };
    routines.saveSettings = [](QWidget &window, IniFile &settings) {
        if (auto *setup = qobject_cast<TfrmSetup *>(&window))
            setup->SaveSettings(settings);
    };
    return InstallWindowRoutines(QStringLiteral("frmSetup"), routines);
}
