#include "common/DataFolder.h"
#include "common/ProgramEnvironment.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/LayoutTemplate.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/FormLayout.h"
#include "ui/widgets/PanelSplitter.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using ListKind = WindowRegistration::ListKind;

const QString TemplateFilter = QStringLiteral("Templates|*.ini|All Files|*.*");

// The windows a template opens or closes, in the order it does so, with the default of their "Visible" and
// "Docked" keys. The frames of F1 to F4 are toggled where they are; the others are floated first. A
// template without a window's section leaves the window as it is: several of these have no menu item
// that would bring them back.
struct ToggledWindow
{
    const char *key;
    bool wantedByDefault = false;
};
const QList<ToggledWindow> &ToggledWindows()
{
    static const QList<ToggledWindow> windows{
        {"F1"},
        {"F2"},
        {"F3"},
        {"F4"},
        {"frmLineChart"},
        {"frmFlagTimes"},
        {"frmLapChartGraph"},
        {"frmLapChart"},
        {"frmTimeLineAudit"},
        {"frmDriverPerformance"},
        {"frmStintReport"},
        {"frmLegend"},
        {"frmPostPitCar"},
        {"frmPitWindows", true},
        {"frmPitStopAnalysis"},
        {"frmPitLaneMonitor"},
        {"frmRunningOrder"},
        {"frmLinearMap"},
    };
    return windows;
}

// The windows a template save writes, each into its own section: every window the load opens or closes is
// among them, so that a layout loads as it was saved.
const QStringList &SavedWindows()
{
    static const QStringList keys{
        QStringLiteral("frmCarTracker"),
        QStringLiteral("BestLap"),
        QStringLiteral("BestSplits"),
        QStringLiteral("BestRollingLap"),
        QStringLiteral("frmLinearMap"),
        QStringLiteral("frmGraphAnalysis"),
        QStringLiteral("frmPitStopAnalysis"),
        QStringLiteral("F1"),
        QStringLiteral("F2"),
        QStringLiteral("F3"),
        QStringLiteral("F4"),
        QStringLiteral("F7"),
        QStringLiteral("frmLapChart"),
        QStringLiteral("frmRunningOrder"),
        QStringLiteral("frmPitWindows"),
        QStringLiteral("frmPitLaneMonitor"),
        QStringLiteral("frmTimeCard"),
        QStringLiteral("frmLapChartGraph"),
        QStringLiteral("frmLineChart"),
        QStringLiteral("frmDriverPerformance"),
        QStringLiteral("frmTimeLineAudit"),
        QStringLiteral("frmStintReport"),
        QStringLiteral("frmFlagTimes"),
        QStringLiteral("frmLegend"),
        QStringLiteral("frmPostPitCar"),
        QStringLiteral("frmTelemetryTable"),
    };
    return keys;
}

bool isLayoutItem(const QObject *sender)
{
    return sender && LayoutTemplateItems().contains(sender->objectName());
}

QString listSection(ListKind kind, int slot)
{
    switch (kind) {
    case ListKind::TimingWindows:
        return ScoreboardSection(slot);
    case ListKind::CustomWindows:
        return QStringLiteral("Clock_%1").arg(slot);
    case ListKind::ExtraTrackMaps:
        return QStringLiteral("Map_%1").arg(slot);
    default:
        return {};
    }
}

// The section a list window keeps in a template: graph windows use their names, the others their slot.
QString listSection(ListKind kind, int slot, const QWidget &window)
{
    if (kind == ListKind::GraphWindows)
        return window.objectName();
    return listSection(kind, slot);
}

// The template's count key of a list kind.
std::pair<QString, QString> countKey(ListKind kind)
{
    switch (kind) {
    case ListKind::TimingWindows:
        return {QStringLiteral("Application"), QStringLiteral("TimingWindows")};
    case ListKind::CustomWindows:
        return {QStringLiteral("Clock"), QStringLiteral("Number")};
    case ListKind::ExtraTrackMaps:
        return {QStringLiteral("Application"), QStringLiteral("Maps")};
    case ListKind::GraphWindows:
        return {QStringLiteral("Application"), QStringLiteral("Graphs")};
    default:
        return {};
    }
}

// A panel's width or height in its splitter, given before the window is laid out or applied at once.
void setPanelExtent(QWidget *panel, int extent)
{
    if (auto *splitter = qobject_cast<PanelSplitter *>(panel->parentWidget()))
        splitter->setPaneExtent(panel, extent);
}

// The panel's size in its splitter; none before the window was laid out or set.
std::optional<int> panelExtent(const QWidget *panel)
{
    const auto *splitter = panel ? qobject_cast<const PanelSplitter *>(panel->parentWidget()) : nullptr;
    return splitter ? splitter->paneExtent(panel) : std::nullopt;
}

} // namespace

QString TfrmMain::mainSettingsFile() const
{
    return SettingsFileBase + QStringLiteral(".ini");
}

QString TfrmMain::activeLayoutFile() const
{
    QString checked;
    for (const QString &item : LayoutTemplateItems())
        if (isChecked(item))
            checked = item;
    return ActiveLayoutFile(MainSettingsFileToRead(SettingsFileBase), checked);
}

void TfrmMain::LoadTemplate(QObject *sender)
{
    const bool mainSettingsMode = sender == this;
    auto *item = qobject_cast<QAction *>(sender);
    QString fileName;
    if (mainSettingsMode)
        fileName = mainSettingsFile();
    if (isLayoutItem(item)) {
        fileName = LayoutTemplateFile(mainSettingsFile(), item->objectName());
        // A click checks the item first; the automatic choice passes it unchecked and keeps the feed's
        // letter.
        if (item->isChecked())
            LiveSessionInfo.RunType = LayoutItemRunType(item->objectName());
    }
    if (fileName.isEmpty()) {
        const std::optional<QString> chosen = Dialogs::current().openFile(
            {QStringLiteral("Display Template"), TemplateFilter, DataFolder, {}, QStringLiteral("ini")});
        if (!chosen)
            return;
        fileName = *chosen;
    }
    if (!QFileInfo::exists(fileName))
        fileName = MainSettingsFileToRead(SettingsFileBase);

    const IniFile layout(fileName, IniFile::Mode::InMemory);
    InsertAnnouncement(QStringLiteral("Loading Template ") + fileName + QLatin1Char('.'));
    for (ListKind kind :
         {ListKind::TimingWindows, ListKind::CustomWindows, ListKind::ExtraTrackMaps, ListKind::GraphWindows})
        freeListWindows(kind);

    ReadTemplateSettings(layout, mainSettingsMode);
    if (mainSettingsMode)
        applyTemplateFonts();
    if (isLayoutItem(item))
        item->setChecked(true);
    if (QAction *lock = menuItem(QStringLiteral("mnuDisableDocking")); lock && !lock->isChecked())
        lock->trigger();
    TowFilter = isChecked(QStringLiteral("mnuTowFilter"));
    HideInactive = isChecked(QStringLiteral("mnuHideInactive"));
    applyPanelSizes(layout);

    ApplyDefaultResultsColumns(false);
    SetResultsColumnWidths(false);
    if (!LoadTemplateResultsColumns(*m_resultsModel, layout)) {
        ApplyDefaultResultsColumns(true);
        // The widths were taken for the columns before; another run type's set has other codes there.
        SetResultsColumnWidths(true);
    }
    LoadTemplateLiveSectionsColumns(liveSectionsModel(), layout);
    // The widths the options decide (groups switched off, identity columns) over the template's own.
    m_neighbours.liveSections->SizeLiveSectionsColumns(LiveLayoutSender::Other);

    if (QWidget *table = programWindow(QStringLiteral("frmTelemetryTable")))
        LoadWindowSettings(*table, layout, table->objectName());
    for (const ToggledWindow &toggled : ToggledWindows()) {
        const QString key = QString::fromLatin1(toggled.key);
        QWidget *window = programWindow(key);
        if (!window || !layout.sectionExists(key))
            continue;
        const bool wanted = layout.readBool(key, QStringLiteral("Visible"), toggled.wantedByDefault) ||
                            layout.readBool(key, QStringLiteral("Docked"), toggled.wantedByDefault);
        // A window docked in a site out of sight (a closed dock host) is still open.
        const bool open = !window->isHidden();
        if (wanted != open) {
            auto *frame = qobject_cast<WindowFrame *>(window);
            if (frame && frame->isDocked() && open && !key.startsWith(u'F'))
                frame->Undock();
            // The legend and the post-pit settings are only ever shown by a template.
            if (key == u"frmLegend" || key == u"frmPostPitCar") {
                if (wanted)
                    window->show();
            } else {
                ShowOrTogglePopUp(window);
            }
        }
        if (wanted)
            LoadWindowSettings(*window, layout, key);
    }

    // The maps the map windows will read.
    const ProgramEnvironment environment = ProgramEnvironment::fromApplication();
    const MapLocation maps =
        TemplateMapLocation(layout, IniFile(environment.registryFileName(), IniFile::Mode::InMemory),
                            {MapsFolder, MapFileName}, environment.programFolder() + QStringLiteral("Maps"));
    MapsFolder = maps.folder;
    MapFileName = maps.file;
    // The primary map's own settings routine reads its keys ([TrackMap] and its popup checks).
    if (QWidget *map = programWindow(QStringLiteral("frmCarTracker")))
        LoadWindowSettings(*map, layout, map->objectName());

    for (ListKind kind : {ListKind::TimingWindows, ListKind::CustomWindows, ListKind::ExtraTrackMaps,
                          ListKind::GraphWindows}) {
        const auto [section, key] = countKey(kind);
        const int count = TemplateWindowCount(layout, section, key);
        for (int slot = 0; slot < count; ++slot) {
            // Custom windows exist only where their section holds one.
            if (kind == ListKind::CustomWindows && !TemplateClockWanted(layout, listSection(kind, slot)))
                continue;
            QWidget *window = openListWindow(kind, slot);
            if (!window)
                continue;
            window->show();
            LoadWindowSettings(*window, layout, listSection(kind, slot, *window));
        }
        // The analysis maps follow the extra maps: made or switched by their show command, then read.
        if (kind != ListKind::ExtraTrackMaps)
            continue;
        for (const char *name : {"BestLap", "BestSplits", "BestRollingLap"}) {
            const QString key = QString::fromLatin1(name);
            const QWidget *map = programWindow(key);
            if (!layout.sectionExists(key))
                continue;
            const bool wanted = layout.readBool(key, QStringLiteral("Visible"), false) ||
                                layout.readBool(key, QStringLiteral("Docked"), false);
            if (!map || wanted != map->isVisible())
                ShowPopUpWindow(*this, key);
            if (QWidget *made = programWindow(key))
                LoadWindowSettings(*made, layout, key);
        }
    }

    Points = ReadPointsTable(IniFile(DataFolder + QStringLiteral("Points.txt"), IniFile::Mode::InMemory));
    if (m_dockManager) {
        m_dockManager->mainDock().raise();
        const QList<WindowFrame *> hosted = m_dockManager->pages(DockSite::Host);
        const bool anyShown =
            std::any_of(hosted.begin(), hosted.end(), [](WindowFrame *page) { return !page->isHidden(); });
        m_dockManager->host().setVisible(anyShown);
    }
    InsertAnnouncement(QStringLiteral("Template ") + fileName + QStringLiteral(" loaded."));
}

void TfrmMain::SaveTemplate(QObject *sender)
{
    QString fileName = activeLayoutFile();
    if (!sender) {
        saveProgramSettings();
    } else if (sender->objectName() == u"mnuSaveTemplate") {
        const std::optional<QString> chosen =
            Dialogs::current().saveFile({QStringLiteral("Display Template"), TemplateFilter, DataFolder,
                                         fileName, QStringLiteral("ini")});
        if (!chosen)
            return;
        fileName = *chosen;
    }

    IniFile layout(fileName, IniFile::Mode::InMemory);
    captureLayoutSettings();
    // The grids' sections are rewritten whole first; the settings of those sections follow them.
    SaveTemplateColumns(*m_resultsModel, liveSectionsModel(), layout);
    WriteTemplateSettings(layout, !sender);
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
    WriteFormLayout(this, layout, true, false);

    setWindowTitle(QStringLiteral("Saving template"));
    for (const QString &key : SavedWindows())
        if (QWidget *window = programWindow(key))
            SaveWindowSettings(*window, layout, key);
    const auto saveList = [&](ListKind kind, bool visibleOnly) {
        int saved = 0;
        for (const QPointer<QWidget> &window : std::as_const(windowList(kind)))
            if (window && (!visibleOnly || window->isVisible()))
                SaveWindowSettings(*window, layout, listSection(kind, saved++, *window));
        const auto [section, key] = countKey(kind);
        layout.writeInteger(section, key, saved);
    };
    saveList(ListKind::GraphWindows, false);
    saveList(ListKind::TimingWindows, true);
    saveList(ListKind::CustomWindows, true);
    saveList(ListKind::ExtraTrackMaps, true);

    if (!layout.flush()) {
        showAnnouncement(QStringLiteral("The template could not be saved: ") + layout.errorString());
        return;
    }
    for (const TCompetitorInfo &car : LiveCompetitors)
        SaveCarColors(car);
    InsertAnnouncement(QStringLiteral("Template ") + fileName + QStringLiteral(" saved."));
}

void TfrmMain::LoadLiveSectionsLayout()
{
    if (!Track.Oval)
        Track.Oval = Track.Venue == u"O" || Track.Venue == u"I";
    QString fileName = MainSettingsFileToRead(SettingsFileBase);
    for (const QString &item : LayoutTemplateItems())
        if (isChecked(item)) {
            fileName = LayoutTemplateFile(fileName, item);
            Track.Oval = item.endsWith(QLatin1String("Oval"));
        }
    if (!QFileInfo::exists(fileName))
        fileName = MainSettingsFileToRead(SettingsFileBase);
    const IniFile layout(fileName, IniFile::Mode::InMemory);
    LiveSectionsDigits =
        layout.readInteger(QStringLiteral("LiveSections"), QStringLiteral("Digits"), LiveSectionsDigits);
    ReportDigits = layout.readInteger(QStringLiteral("Reports"), QStringLiteral("Digits"), ReportDigits);
    ReadLiveSectionsLayoutColumns(liveSectionsModel(), layout);
    // The layout file exists from now on, empty when it was missing; one that exists is left as it is.
    if (!SettingsFileBase.isEmpty() && !QFileInfo::exists(fileName)) {
        QFile created(fileName);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            LogFile().writeLine(QStringLiteral("The layout file could not be created: ") + fileName);
    }
}

void TfrmMain::applyTemplateFonts()
{
    ApplyFontSetting(findChild<QWidget *>(QStringLiteral("pnlSessionResults")), MainForm.ResultsFont);
    ApplyFontSetting(sgdSessionResults, MainForm.ResultsFont);
    SetResultsColumnWidths(false);
    ApplyFontSetting(m_liveSections->sgdLiveSections, MainForm.LiveSectionsFont);
    ApplyFontSetting(m_liveSections->sgdFastestSplits, MainForm.LiveSectionsFont);
    m_neighbours.liveSections->pnlSplitsResize();
}

QWidget *TfrmMain::createTopPanel(QWidget *results)
{
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *layout = new QHBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new PanelSplitter(Qt::Horizontal, top);
    splitter->setObjectName(QStringLiteral("splSessionResults"));
    layout->addWidget(splitter);
    auto *map = new QWidget(splitter);
    map->setObjectName(QStringLiteral("pnlTrackMap"));
    new QVBoxLayout(map);
    map->layout()->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(map);
    splitter->addWidget(results);
    splitter->setStretchFactor(splitter->indexOf(results), 1);
    // Empty until a map window fills it, or a template gives it its width.
    splitter->setPaneExtent(map, MainForm.MapWidth);
    return top;
}

void TfrmMain::applyTopPanelHeight()
{
    // The top panel's height lives in the Main page's splitter; a Main page made later takes it then.
    if (auto *top = findChild<QWidget *>(QStringLiteral("pnlTop")); top && MainForm.TopHeight > 0)
        setPanelExtent(top, MainForm.TopHeight);
}

void TfrmMain::applyPanelSizes(const IniFile &layout)
{
    applyTopPanelHeight();
    auto *map = findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    MainForm.MapWidth = TemplateMapWidth(layout, MainForm.MapWidth, map ? map->minimumWidth() : 0);
    if (map)
        setPanelExtent(map, MainForm.MapWidth);
}

void TfrmMain::captureLayoutSettings()
{
    MainForm.ResultsFont = FontSettingOf(sgdSessionResults);
    MainForm.LiveSectionsFont = FontSettingOf(m_liveSections->sgdLiveSections);
    MainForm.ApplicationColor = ColorValue(palette().color(QPalette::Window));
    MainForm.AnnouncementHighlightColor = ColorValue(AnnouncementHighlightColor);
    if (const std::optional<int> height = panelExtent(findChild<QWidget *>(QStringLiteral("pnlTop"))))
        MainForm.TopHeight = *height;
    if (const std::optional<int> width = panelExtent(findChild<QWidget *>(QStringLiteral("pnlTrackMap"))))
        MainForm.MapWidth = *width;
    if (auto *results = findChild<QWidget *>(QStringLiteral("pnlSessionResults")))
        MainForm.ResultsWidth = results->width();
    if (m_dockManager) {
        // The Live Sections page comes first, the windows docked beside it after.
        const auto *current = qobject_cast<WindowFrame *>(m_dockManager->currentPage(DockSite::Main));
        MainForm.MainPageTabIndex = int(m_dockManager->pages(DockSite::Main).indexOf(current)) + 1;
    }
}

bool TfrmMain::layoutChecked(const QString &caption) const
{
    return isChecked(QStringLiteral("mnu") + QString(caption).remove(u' '));
}

void TfrmMain::loadLayout(const QString &caption)
{
    if (QAction *item = menuItem(QStringLiteral("mnu") + QString(caption).remove(u' ')))
        LoadTemplate(item);
}
