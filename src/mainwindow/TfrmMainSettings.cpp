/*
 * Moves the program's settings between the settings file and the running window, its model globals
 * and the registered windows. InitForm reads the main settings and spreads them to globals, menu
 * captions and endpoints; LoadSettingsFile then lets the other windows read their parts.
 * saveProgramSettings goes the opposite way, gathering live values into one in-memory file that it
 * flushes last. SettingsFileBase decides which file is meant, so a load points it, together with
 * DataFolder, at the chosen file for as long as the load runs.
 */
#include "common/DataFolder.h"
#include "common/FileTypes.h"
#include "common/ProgramFiles.h"
#include "feed/TTimeGear.h"
#include "input/GetSessionClient.h"
#include "input/InputSettings.h"
#include "input/RelayServer.h"
#include "input/ReplayPlayer.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/ForcedMenuStates.h"
#include "mainwindow/LayoutTemplate.h"
#include "mainwindow/MainSettings.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/CarColors.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"
#include "ui/widgets/FormLayout.h"
#include "ui/widgets/PrintService.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <exception>

namespace {

// The save's progress: seconds since it began and since the previous step, three decimals each.
class SaveClock
{
public:
    SaveClock() { m_clock.start(); }
    QString total() const { return QString::number(m_clock.elapsed() / 1000.0, 'f', 3); }
    // Moves the mark on each call, so every call measures a new interval: calls at 1200 ms and
    // 1500 ms give "1.200" and "0.300".
    QString step()
    {
        const qint64 now = m_clock.elapsed();
        const QString text = QString::number((now - m_last) / 1000.0, 'f', 3);
        m_last = now;
        return text;
    }
    // With the mark at 1200 ms and the clock at 1500 ms this gives "1.500 (0.300)". total() leaves
    // the mark alone, so the order in which the two are evaluated does not matter.
    QString both() { return total() + QStringLiteral(" (") + step() + QLatin1Char(')'); }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

// Puts DataFolder and SettingsFileBase back however a settings load ends.
class SettingsPlaceGuard
{
public:
    SettingsPlaceGuard()
        : m_dataFolder(DataFolder)
        , m_settingsFileBase(SettingsFileBase)
    {
    }
    // Runs on a normal return and while an exception unwinds alike, so a later save goes to the
    // program's usual file and not to the one just loaded.
    ~SettingsPlaceGuard()
    {
        DataFolder = m_dataFolder;
        SettingsFileBase = m_settingsFileBase;
    }
    // A copy would write the old values back a second time, at the end of its own life.
    SettingsPlaceGuard(const SettingsPlaceGuard &) = delete;
    SettingsPlaceGuard &operator=(const SettingsPlaceGuard &) = delete;

private:
    QString m_dataFolder;
    QString m_settingsFileBase;
};

} // namespace

// Loading and saving both walk this list, registered windows first and the added parts after them.
// The lookup answers null for the main window's own key, because InitForm and saveProgramSettings
// handle that window themselves.
QList<SettingsParticipant> TfrmMain::settingsParts() const
{
    return RegisteredWindowSettings(
               ProgramWindows(),
               [this](const QString &key) { return key == objectName() ? nullptr : programWindow(key); }) +
           m_settingsParticipants.parts;
}

// On the first show this runs before the replay player and the decoder exist, hence the null
// tests. The sender tells the cases apart: this window itself means the caller carries on with the
// loading, any other sender means a file was picked later.
void TfrmMain::InitForm(QObject *sender)
{
    // The file follows from SettingsFileBase as it stands now, so LoadSettingsFile has to redirect
    // that before it calls here.
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    VersionText = GetFileVersionText(QCoreApplication::applicationFilePath());
    MainForm.Version = VersionText;
    MainForm.AnnouncementsFont = FontSettingOf(lstAnnouncements);
    MainForm.AnnouncementsHeight = lstAnnouncements->height();
    MainForm.ApplicationColor = ColorValue(palette().color(QPalette::Window));
    // The menu checks and the window's layout first: several settings below follow the options. Some
    // items start in one state whatever the file says (docking locked, ...).
    RestoreFormLayout(this, settings);
    // Has to follow the layout restore, whose menu checks would otherwise replace the forced ones.
    ApplyForcedMenuStates(*m_menu);
    ReadMainSettings(settings);
    // The program's printer prints as the settings say; without the key it keeps its own orientation.
    if (MainForm.PrintOrientation == 0 || MainForm.PrintOrientation == 1)
        PrintService::current().setOrientation(MainForm.PrintOrientation == 1 ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);

    // The global is the working value while the program runs; saveProgramSettings copies it back
    // into MainForm before writing.
    PlaybackSpeed = MainForm.PlaybackSpeed;
    if (m_replayPlayer) {
        m_replayPlayer->setSpeed(PlaybackSpeed);
        // Another settings file starts the replay without a stop point.
        m_replayPlayer->stopPoints() = {};
    }
    AnnouncementHighlightColor = ToQColor(MainForm.AnnouncementHighlightColor);
    ApplyFontSetting(lstAnnouncements, MainForm.AnnouncementsFont);
    // The stored height is applied only when the list sits directly in a dock widget and the
    // height is positive; with 0 the dock keeps its present size.
    if (auto *dock = qobject_cast<QDockWidget *>(lstAnnouncements->parentWidget());
        dock && MainForm.AnnouncementsHeight > 0)
        resizeDocks({dock}, {MainForm.AnnouncementsHeight}, Qt::Vertical);
    const auto caption = [this](const QString &item, const QString &text) {
        if (QAction *action = menuItem(item))
            action->setText(text);
    };
    caption(QStringLiteral("mnuPlaybackSpeed"), PlaybackSpeedCaption(PlaybackSpeed));
    caption(QStringLiteral("mnuFilterSession"), FilterSessionCaption(SessionFilter));
    caption(QStringLiteral("mnuSetTeamCar"), TeamCarCaption(FollowedCars));
    caption(QStringLiteral("mnuRelayServer"), RelayServerCaption(MainForm.RelayPort));
    // Without a server or client object the endpoint simply stays in MainForm, and the next save
    // writes it back from there.
    if (m_relayServer)
        m_relayServer->setEndpoint(MainForm.RelayAddress, MainForm.RelayPort);
    if (m_getSession)
        m_getSession->setEndpoint(MainForm.ClientAddress, MainForm.ClientPort);

    // Options the model reads as globals follow their items.
    TowFilter = isChecked(QStringLiteral("mnuTowFilter"));
    LiveSessionInfo.Metric = isChecked(QStringLiteral("mnuMetric"));
    HideInactive = isChecked(QStringLiteral("mnuHideInactive"));
    ShowMinutes = isChecked(QStringLiteral("mnuShowMinutes"));
    LogTelemetry = isChecked(QStringLiteral("mnuLogTelemetry"));
    LiveSessionInfo.ElapsedText = QStringLiteral("0:00:00");
    HeatMap = DefaultHeatMapStages();
    m_neighbours.primaryMap->EnableTrackMap();
    // A later load applies the options it restored; the first show does so once the decoder exists.
    if (sender != this)
        applyOptions();
}

// The decoder's settings and the car colours are saved on their own, ahead of the shared file, so
// a failed flush at the end does not undo them.
void TfrmMain::saveProgramSettings()
{
    SaveClock clock;
    const auto progress = [this](const QString &text) { setWindowTitle(text); };
    // Comes before the shared copy is opened, so anything written to the same file here is already
    // in that copy and is not lost when the copy is flushed.
    if (TimeGear)
        TimeGear->SaveSettings(SettingsFileBase);
    progress(QStringLiteral("Saved Input Settings: ") + clock.total() + QLatin1Char('.'));
    // The text is dropped on purpose: the call only moves the mark, so that the next both() times
    // the car colours alone. With 0.4 s for the input settings and 0.1 s for the colours it shows
    // "0.500 (0.100)"; without this call it would show "0.500 (0.500)".
    clock.step();
    progress(windowTitle() + QStringLiteral(" Saving Car Color Settings."));
    for (const TCompetitorInfo &car : LiveCompetitors)
        SaveCarColors(car);
    progress(QStringLiteral("Saved Car Color Settings: ") + clock.both() + QLatin1Char('.'));

    // Everything below goes into one copy of the file, written once at the end: a failure before that
    // leaves the file as it was.
    IniFile file(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    for (const SettingsParticipant &part : settingsParts()) {
        // A part may have only a load function; LoadSettingsFile makes the matching test for parts
        // that can only save.
        if (!part.save)
            continue;
        progress(windowTitle() + QStringLiteral(" Saving ") + part.name + QStringLiteral(" Settings."));
        part.save(file);
        progress(QStringLiteral("Saved ") + part.name + QStringLiteral(" Settings: ") + clock.both());
    }

    // Changes the working directory of the whole process, so relative paths resolve against the
    // settings folder from here on, also after the save.
    QDir::setCurrent(QFileInfo(SettingsFileBase).absolutePath());
    WriteFormLayout(this, file);
    progress(QStringLiteral("Saved Form Settings: ") + clock.both());

    progress(windowTitle() + QStringLiteral(" Saving Application Configuration Settings."));
    captureLayoutSettings();
    // The live sections section is written anew, so stale column keys of a wider header do not survive.
    SaveLiveSectionsColumns(liveSectionsModel(), file);
    // MainForm collects the live values from here to WriteMainSettings; a field changed after that
    // call no longer reaches the file through it.
    MainForm.Version = VersionText;
    // Stored as 2 for maximized, 1 for minimized and 0 for normal. Qt can hold both flags at once,
    // and a window minimized from the maximized state is then stored as 2, because that test comes
    // first.
    MainForm.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    // The orientation the print dialogs left on the printer; a printer never made keeps the setting read.
    if (const std::optional<QPageLayout::Orientation> orientation = PrintService::current().orientation())
        MainForm.PrintOrientation = *orientation == QPageLayout::Landscape ? 1 : 0;
    MainForm.PlaybackSpeed = PlaybackSpeed;
    MainForm.AnnouncementsFont = FontSettingOf(lstAnnouncements);
    MainForm.AnnouncementsHeight = lstAnnouncements->height();
    // An existing server knows the endpoint in use, so it overrides the value read at start-up;
    // the client below is treated the same way.
    if (m_relayServer) {
        MainForm.RelayAddress = m_relayServer->address();
        MainForm.RelayPort = m_relayServer->port();
    }
    if (m_getSession) {
        MainForm.ClientAddress = m_getSession->address();
        MainForm.ClientPort = m_getSession->port();
    }
    WriteMainSettings(file);
    progress(QStringLiteral("Saved Application Configuration Settings: ") + clock.both());

    // Writes one group of windows and records how many were saved, both in the caller's MainForm
    // field and in the Application section under the group's name: three saved timing windows give
    // TimingWindows=3. The count goes to the file directly because WriteMainSettings has already
    // run.
    const auto saveGroup = [&](const QString &name, const QList<QPointer<QWidget>> &windows,
                               const QString &prefix, bool visibleOnly, int &count) {
        progress(windowTitle() + QStringLiteral(" Saving ") + name + QStringLiteral(" Settings."));
        count = SaveWindowGroup(file, windows, prefix, visibleOnly);
        file.writeInteger(QStringLiteral("Application"), name, count);
        progress(QStringLiteral("Saved ") + name + QStringLiteral(" Settings: ") + clock.both());
    };
    saveGroup(QStringLiteral("TimingWindows"), m_settingsParticipants.TimingWindows,
              QStringLiteral("TimingWindow_"), true, MainForm.TimingWindows);
    saveGroup(QStringLiteral("Maps"), m_settingsParticipants.ExtraTrackMaps, QStringLiteral("Map_"), true,
              MainForm.Maps);
    // Graph windows keep their sections under their own names, every one that exists.
    progress(windowTitle() + QStringLiteral(" Saving Graphs Settings."));
    // Counted afresh on each save. Windows destroyed meanwhile leave null pointers in the list, so
    // four entries with one of them null give Graphs=3.
    MainForm.Graphs = 0;
    for (const QPointer<QWidget> &window : std::as_const(m_settingsParticipants.GraphWindows))
        if (window) {
            // The object name is the section name, and LoadSettingsFile looks the section up by
            // it, so it must stay the same between saving and loading.
            SaveWindowSettings(*window, file, window->objectName());
            ++MainForm.Graphs;
        }
    file.writeInteger(QStringLiteral("Application"), QStringLiteral("Graphs"), MainForm.Graphs);
    progress(QStringLiteral("Saved Graphs Settings: ") + clock.both());

    // On failure the closing "Saved Settings" caption is left out and the reason appears among the
    // announcements.
    if (!file.flush()) {
        showAnnouncement(QStringLiteral("The settings could not be saved: ") + file.errorString());
        return;
    }
    progress(QStringLiteral("Saved Settings: ") + clock.both());
}

// With this window as sender the current settings file is loaded without asking. Any other sender
// gets the file dialog, and cancelling it changes nothing.
void TfrmMain::LoadSettings(QObject *sender)
{
    QString fileName = MainSettingsFileToRead(SettingsFileBase);
    if (sender != this) {
        fileName = QFileDialog::getOpenFileName(
            this, QStringLiteral("Load Settings"), fileName,
            FileDialogNameFilters(QStringLiteral("Configuration|*.ini|All Files|*.*"))
                .join(QStringLiteral(";;")));
        if (fileName.isEmpty())
            return;
    }
    LoadSettingsFile(fileName, sender);
}

// Returns false when a step throws a standard exception; the text goes to error if the caller
// passed one, otherwise to a dialog. Nothing is rolled back: parts loaded before the failure keep
// their new values.
bool TfrmMain::LoadSettingsFile(const QString &fileName, QObject *sender, QString *error)
{
    const SettingsPlaceGuard guard;
    const QFileInfo info(fileName);
    DataFolder = info.absolutePath() + u'/';
    // Only the last suffix is removed: "D:/cfg/race.day.ini" gives the base "D:/cfg/race.day" and
    // the data folder "D:/cfg/".
    SettingsFileBase = info.absolutePath() + u'/' + info.completeBaseName();
    try {
        // Callers that pass this window have run InitForm just before, so it is not repeated for
        // them.
        if (sender != this)
            InitForm(sender);
        const IniFile settings(fileName, IniFile::Mode::InMemory);
        for (const SettingsParticipant &part : settingsParts()) {
            if (part.load)
                part.load(settings);
        }
        // The further graph windows read their sections too, each under its own name.
        for (const QPointer<QWidget> &graph : std::as_const(m_settingsParticipants.GraphWindows))
            if (graph)
                LoadWindowSettings(*graph, settings, graph->objectName());
    } catch (const std::exception &failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        else
            Dialogs::current().showError(QStringLiteral("Load Settings: ") +
                                         QString::fromUtf8(failure.what()));
        return false;
    }
    return true;
}
