/*
 * Connects the Live Sections page to the main window's menus, settings and display notices. The
 * page pulls its options and paint through callbacks, while its signals come back as menu, caption
 * and refresh actions. Layout commands share one path: a guarded step on the page, then a redraw
 * if the page is the current one. Display notices redraw it in the same way, and a new track lays
 * its grid out again only when the set of sections differs or the grid no longer fits. The hooks
 * object must exist before any layout step is asked for.
 */
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/GridPaintFromSettings.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "ui/widgets/StringGridView.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// The layout steps the main window's commands ask for, done by the Live Sections page.
class PageLayoutHooks final : public LiveSectionsHooks
{
public:
    explicit PageLayoutHooks(LiveSectionsPage *page)
        : m_page(page)
    {
    }
    void SetupLiveSectionsColumns(LiveLayoutSender sender) override
    {
        if (m_page)
            m_page->SetupLiveSectionsColumns(sender);
    }
    void SizeLiveSectionsColumns(LiveLayoutSender sender) override
    {
        if (m_page)
            m_page->SizeLiveSectionsColumns(sender);
    }
    void SetupFastestSplitsColumns() override
    {
        if (m_page)
            m_page->SetupFastestSplitsColumns();
    }
    void pnlSplitsResize() override
    {
        if (m_page)
            m_page->pnlSplitsResize();
    }

private:
    // The page belongs to the main window's widget tree, not to this object. Once it is destroyed
    // the pointer reads null and each hook does nothing.
    QPointer<LiveSectionsPage> m_page;
};

} // namespace

void TfrmMain::createLiveSectionsPage()
{
    m_liveSections = new LiveSectionsPage(this);
    // As a child widget it would otherwise become visible together with the main window.
    m_liveSections->hide();
    // The page gets a callback, not a copy, so each time it asks it sees the menu's check marks
    // and the settings as they are then.
    m_liveSections->setOptionsSource([this] { return liveSectionsOptions(); });
    m_liveSections->setPaintSource([this] { return CurrentGridPaint(*m_liveSections->sgdLiveSections); });
    connect(m_liveSections, &LiveSectionsPage::captionWanted, this, &QWidget::setWindowTitle);
    // setChecked emits toggled but not triggered, so only what listens to toggled reacts to the
    // page's request.
    connect(m_liveSections, &LiveSectionsPage::showAllCarsWanted, this, [this] {
        if (QAction *item = menuItem(QStringLiteral("mnuShowAllLiveSections")))
            item->setChecked(true);
    });
    connect(m_liveSections, &LiveSectionsPage::sectionMinimumChanged, this, [this] {
        m_display.RefreshBestLapWindows();
        m_display.RefreshSplitWindows();
        m_display.RefreshChartWindows();
    });
    connect(m_liveSections, &LiveSectionsPage::cellPressed, this,
            [this](StringGridView *grid, const GridClick &click) { setPopUpSource(grid, click); });
    for (StringGridView *grid : {m_liveSections->sgdLiveSections, m_liveSections->sgdFastestSplits}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        const QString popup = grid == m_liveSections->sgdLiveSections ? QStringLiteral("ppmLiveSections")
                                                                      : QStringLiteral("ppmFastestSplits");
        // The menu is looked up by name at the click, so it need not exist when the page is
        // created; without it no menu opens.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, popup](const QPoint &position) {
            if (QMenu *menu = this->menu(popup))
                menu->popup(grid->viewport()->mapToGlobal(position));
        });
    }
    // One notice can carry several changes. The team car's rows and a cleared session are handled
    // even while the page is out of sight, and before the redraw, which therefore works on the new
    // state. Only the redraw depends on the page being shown.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        // The team car's rows of the best splits grid show only while there is a team car.
        if (changes.testFlag(DisplayChange::TeamCar))
            runGuarded(QStringLiteral("pnlSplitsResize"),
                       [this] { m_neighbours.liveSections->pnlSplitsResize(); });
        if (changes.testFlag(DisplayChange::SessionCleared))
            runGuarded(QStringLiteral("LiveSections"), [this] { m_liveSections->sessionCleared(); });
        if (!changes.testFlag(DisplayChange::LiveSections) || !liveSectionsShown())
            return;
        if (!runGuarded(QStringLiteral("RefreshLiveSections"), [this] { m_liveSections->RefreshLiveSections(); }))
            setWindowTitle(QStringLiteral("Error in RefreshLiveSections"));
    });
    m_neighbours.liveSections = std::make_unique<PageLayoutHooks>(m_liveSections);
    // Columns are set up before they are sized, and both come after the options source above, from
    // which the page takes its choices.
    m_neighbours.liveSections->SetupLiveSectionsColumns(LiveLayoutSender::Program);
    m_neighbours.liveSections->SizeLiveSectionsColumns(LiveLayoutSender::Program);
}

void TfrmMain::askCompareCar()
{
    // The team car is the first proposal, and the car compared with when the box is cancelled.
    LiveSectionsPage &page = *m_liveSections;
    if (page.CompareCarNumber.isEmpty())
        page.CompareCarNumber = TeamCar.Number;
    // The proposal is already stored at this point, so cancelling keeps it. An accepted answer is
    // trimmed and may be empty, in which case the next call proposes the team car again.
    if (const std::optional<QString> number =
            Dialogs::current().input(QStringLiteral("Compare vs Specific Car"),
                                     QStringLiteral("Enter Car to compare with"), page.CompareCarNumber))
        page.CompareCarNumber = number->trimmed();
}

// Common path of the layout commands below. The redraw follows whether or not the step succeeded,
// and is left out while another page is in front.
void TfrmMain::runLiveSectionsStep(const std::function<void()> &step)
{
    runGuarded(QStringLiteral("LiveSections"), step);
    if (liveSectionsShown())
        m_liveSections->RefreshLiveSections();
}

void TfrmMain::ResetLiveSectionColumns()
{
    runLiveSectionsStep([this] { m_liveSections->ResetLiveSectionColumns(); });
}

void TfrmMain::ResetSectionColumns()
{
    runLiveSectionsStep([this] { m_liveSections->ResetSectionColumns(); });
}

void TfrmMain::SetupFastestSplitsColumns()
{
    runLiveSectionsStep([this] { m_neighbours.liveSections->SetupFastestSplitsColumns(); });
}

void TfrmMain::pnlSplitsResize()
{
    runLiveSectionsStep([this] { m_neighbours.liveSections->pnlSplitsResize(); });
}

void TfrmMain::ShowColumnAsSpeed()
{
    runLiveSectionsStep([this] {
        // The selected column counts only when the pop-up came from the live grid; a column number
        // of the best splits grid would mean something else here.
        if (SelectedColumn >= 0 && PopupGrid == m_liveSections->sgdLiveSections)
            m_liveSections->ShowAsSpeed(SelectedColumn);
    });
}

// Called when the track may have changed, for instance after an import. Either the grid stays as
// it is, or its columns are counted anew and laid out by the program's reset or by the stored
// layout, depending on mnuResetonNewSession.
void TfrmMain::fitLiveSectionsToTrack()
{
    runGuarded(QStringLiteral("LiveSections"), [this] {
        GridModel &grid = liveSectionsModel();
        QStringList sections;
        for (const TSectionData &section : Track.SectionList)
            sections << section.Name;
        // The next session on the same track keeps the grid, whether the header below or a template laid it
        // out: a session loaded again shows the columns it showed. The same track is the same sections in
        // any order: live, the lines the cars' crossings place move the sections along the lap, which a
        // restore lists as the track message gave them. Another track is laid out again, even one with
        // fewer sections of the same names, whose columns the grid holds.
        sections.sort();
        // Both conditions are needed: equal names alone do not prove that the grid still has the
        // right columns, and a fitting grid may belong to another track. Sections S1, S2, S3
        // arriving as S2, S3, S1 sort to the same list and keep the grid. Sorting keeps
        // duplicates, so a name used twice must appear twice again.
        if (sections == m_liveSectionsTrack && LiveSectionsFitTrack(grid, Track))
            return;
        m_liveSectionsTrack = sections;
        // One column for each header title under the current options and run type, set before
        // either branch starts to lay them out.
        grid.setColumnCount(
            int(LiveSectionsHeaderTitles(Track, liveSectionsOptions(), LiveSessionInfo.RunType).size()));
        LiveSectionsHooks &layout = *m_neighbours.liveSections;
        if (isChecked(QStringLiteral("mnuResetonNewSession"))) {
            layout.SetupLiveSectionsColumns(LiveLayoutSender::Program);
            layout.SizeLiveSectionsColumns(LiveLayoutSender::Other);
        } else {
            LoadLiveSectionsLayout();
        }
        // Runs after both branches, so a loaded layout gets its column setup as well.
        layout.SetupLiveSectionsColumns(LiveLayoutSender::Other);
    });
}

GridModel &TfrmMain::liveSectionsModel() const
{
    return m_liveSections->liveModel();
}

// False as long as there is no dock manager, so callers may ask before the docks are built.
bool TfrmMain::liveSectionsShown() const
{
    return m_dockManager && m_dockManager->currentPage(DockSite::Main) == &m_dockManager->liveSectionsDock();
}

// Gathers a fresh set of options from the menu's check marks, the settings and the page's compare
// car. It changes nothing, so it can be called for every redraw or header count.
LiveSectionsOptions TfrmMain::liveSectionsOptions() const
{
    // An item the menu does not hold yet keeps the grid's own default.
    const auto checked = [this](const char *name, bool otherwise = false) {
        const QAction *item = menuItem(QLatin1String(name));
        return item ? item->isChecked() : otherwise;
    };
    using Reference = LiveSectionsOptions::DeltaReference;
    LiveSectionsOptions options;
    options.hideSections = checked("mnuHideSections");
    options.clearSectionsOnNewLap = checked("mnuClearSectionsonNewLap");
    options.useProjTimeForP1 = checked("mnuUseProjTimeForP1");
    options.includeProjTimes = checked("mnuIncludeProjTimes");
    options.deltaPercentage = checked("mnuDeltaPercentage");
    const std::pair<const char *, Reference> references[] = {
        {"mnuVsBL", Reference::BestLap},
        {"mnuVsBS", Reference::BestSplits},
        {"mnuVsP1", Reference::P1Lap},
        {"mnuVsCarBestSplits", Reference::CarBestSplits},
        {"mnuvsCarBestLap", Reference::CarBestLap},
    };
    // The order of the table decides when several items are checked: with mnuVsBS and mnuVsP1 both
    // on, BestSplits wins. With none checked the default of LiveSectionsOptions stays.
    for (const auto &[name, reference] : references) {
        if (checked(name)) {
            options.deltaReference = reference;
            break;
        }
    }
    // The page is asked only if it exists; before that the number is empty.
    options.compareCarNumber = m_liveSections ? m_liveSections->CompareCarNumber : QString();
    options.showAllCars = checked("mnuShowAllLiveSections");
    options.excludeOtherClasses = checked("mnuLiveSectionsExcludeOtherClasses");
    options.onTrackOnly = checked("mnuOnTrackOnly");
    options.byTrackPosition = checked("mnuLiveSectionsByTrackPosition");
    options.byProjectedRank = checked("mnuLiveSectionsbyProjRank");
    if (QMenu *classes = menu(QStringLiteral("mnuLiveSectionClasses"))) {
        for (const QAction *item : classes->actions()) {
            // The key is the caption without its mnemonic mark, so an item reading GT&D is stored
            // as GTD. Items that cannot be checked are no class choices and are skipped.
            if (item->isCheckable())
                options.classChecked.insert(QString(item->text()).remove(u'&'), item->isChecked());
        }
    }
    // The true given here, as for the speed sections and the session optimal below, applies only
    // while the menu lacks the item. An existing item that is unchecked still gives false.
    options.trackSections = checked("mnuSnTn", true);
    options.intermediates = checked("mnuIn");
    options.logicalSections = checked("mnuLn");
    options.pitSections = checked("mnuPn");
    options.speedSections = checked("mnuSpeedSections", true);
    options.customSections = checked("mnuCustomSections");
    options.telemetryFields = checked("mnuTelemetry");
    options.basicFieldsOnly = checked("mnuBasicFieldsOnly");
    options.showAsSpeed = checked("mnuAllAsSpeed");
    options.hideDeltas = checked("mnuHideDeltas");
    options.onlyDeltas = checked("mnuOnlyDeltas");
    options.qualifyingOval = checked("mnuQualifyingOval");
    options.vsSessionOptimal = checked("mnuvsOptimal", true);
    options.showLoss = checked("mnuShowLoss");
    options.fltAsPercentage = checked("mnuFLTAsPercentage");
    options.hideTeamCar = checked("mnuHideTeamCar");
    options.hideDeltaRank = checked("mnuHideDeltaRank");
    options.hideTeamLive = checked("mnuHideLiveTeam");
    options.hideFastestSplits = checked("mnuHideFastestSplits");
    // Kept apart from excludeOtherClasses above, which has a menu item of its own for the live
    // sections; the two can differ.
    options.excludeOtherClassesGlobal = checked("mnuExcludeOtherClasses");
    options.diffThreshold = DiffThreshold;
    options.shadeRows = checked("mnuShadeRows");
    options.carColorRows = checked("mnuCarColorRows");
    options.gridBorders = checked("mnuGridborders");
    options.flashColor = MainForm.FlashColor;
    options.windowColor = MainForm.ApplicationColor;
    options.showMinutes = ShowMinutes;
    options.digits = LiveSectionsDigits;
    options.holdTime = HoldTime;
    options.fastLapMargin = FastLapMargin;
    options.throttleThreshold = ThrottleThreshold;
    options.followedCars = FollowedCars;
    return options;
}
