/*
 * Turns the main window's option items, fonts and colours into the program's shared settings.
 * toggleMenuItem is the centre: it settles items that exclude each other, copies the checks into
 * globals, lays out the grids, recalculates laps and sections and ends with a single notice to the
 * display windows. The font commands set the font first and size columns and rows afterwards,
 * since the sizes are measured from the font. The colour commands leave a colour as it was when
 * the dialog returns none.
 */
#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "feed/TTimeGear.h"
#include "mainwindow/ColorCommands.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/LayoutTemplate.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/SessionStatusStrip.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/Theme.h"
#include "mainwindow/WidgetSettings.h"
#include "mainwindow/results/ResultsColumns.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/InactiveCars.h"
#include "session/LapValidation.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionRanks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QSplitter>

namespace {

// Padding added to the widest text when the results columns are fitted.
constexpr int AutoSizePadding = 10;
// The shaded rows of the dark look the theme switch sets (start-up's own dark look keeps a lighter one).
constexpr TColor DarkShadedRowColor = 2105376;

// Items that switch column groups of the live sections grid on or off.
const QStringList &LiveSectionsGroupItems()
{
    // Built on the first call and shared from then on. toggleMenuItem looks the clicked item's
    // name up here, so a new item that switches a column group must be listed to have the columns
    // sized again.
    static const QStringList items{
        QStringLiteral("mnuHideDeltas"),
        QStringLiteral("mnuOnlyDeltas"),
        QStringLiteral("mnuSnTn"),
        QStringLiteral("mnuLn"),
        QStringLiteral("mnuIn"),
        QStringLiteral("mnuPn"),
        QStringLiteral("mnuSpeedSections"),
        QStringLiteral("mnuCustomSections"),
        QStringLiteral("mnuBasicFieldsOnly"),
        QStringLiteral("mnuTelemetry"),
    };
    return items;
}

// Accepts null, so the result of a findChild that found nothing can be passed straight in.
void applyFontTo(QWidget *widget, const QFont &font)
{
    if (widget)
        widget->setFont(font);
}

} // namespace

// Applies the option items as a whole, whichever one was clicked; the item itself adds the steps
// that belong to that click. A null item matches no name, so such a call just brings globals,
// grids and windows in line with the current checks.
void TfrmMain::toggleMenuItem(QAction *item)
{
    const auto is = [item](QStringView name) { return item && item->objectName() == name; };
    const auto setChecked = [this](const QString &name, bool checked) {
        if (QAction *action = menuItem(name))
            action->setChecked(checked);
    };

    // The car references of the live sections deltas ask which car; the item stays checked.
    if (is(u"mnuVsCarBestSplits") || is(u"mnuvsCarBestLap")) {
        askCompareCar();
        item->setChecked(true);
    }

    // Track-position and projected-rank orders of the live sections exclude each other.
    if (is(u"mnuLiveSectionsByTrackPosition") && item->isChecked())
        setChecked(QStringLiteral("mnuLiveSectionsbyProjRank"), false);
    // The item switched on last wins. Switching one off leaves the other alone, so both may be
    // off.
    if (is(u"mnuLiveSectionsbyProjRank") && item->isChecked())
        setChecked(QStringLiteral("mnuLiveSectionsByTrackPosition"), false);
    // Read after the exclusion above, so changing to projected rank hides this item at once.
    // Hiding it does not change its own check.
    if (QAction *onTrackOnly = menuItem(QStringLiteral("mnuOnTrackOnly")))
        onTrackOnly->setVisible(isChecked(QStringLiteral("mnuLiveSectionsByTrackPosition")));

    // Runs whether the item was switched on or off; either way the listed layouts end up
    // unchecked.
    if (is(u"mnuAutoTemplate"))
        for (const QString &layout : LayoutTemplateItems())
            setChecked(layout, false);

    // The class items keep their own choices (ClassesSubMenu) before they come here.

    UseAlternateSectionNames = isChecked(QStringLiteral("mnuUseAlternateSectionNames"));
    SectionRankByPercent = isChecked(QStringLiteral("mnuSectionRankByPercent"));
    LiveSessionInfo.Metric = isChecked(QStringLiteral("mnuMetric"));
    ExcludeOtherClasses = isChecked(QStringLiteral("mnuExcludeOtherClasses"));
    UseIndividualMaxLaps = isChecked(QStringLiteral("mnuUseIndividualMaxLaps"));
    // Runs after the flag is copied and just for a click on this item, so other options do not set
    // off the recalculation of the pit windows.
    if (is(u"mnuUseIndividualMaxLaps"))
        RecalculateAllPitWindows();

    // With false this merely repaints the results grid and leaves its columns as the user arranged
    // them.
    ApplyDefaultResultsColumns(false);
    m_neighbours.liveSections->SetupLiveSectionsColumns(LiveLayoutSender::Other);

    if (QAction *docking = menuItem(QStringLiteral("mnuDisableDocking")))
        docking->setText(docking->isChecked() ? QStringLiteral("Docking Locked")
                                              : QStringLiteral("Docking Unlocked"));

    // The dock around the list is hidden, not the list alone, so no empty frame stays behind.
    // Nothing happens while the list has some other parent.
    if (auto *announcements = qobject_cast<QDockWidget *>(lstAnnouncements->parentWidget()))
        announcements->setVisible(!isChecked(QStringLiteral("mnuHideAnnouncements")));

    // The map panel on the right of the results, or on their left.
    if (auto *map = findChild<QWidget *>(QStringLiteral("pnlTrackMap")))
        if (auto *splitter = qobject_cast<QSplitter *>(map->parentWidget()))
            splitter->insertWidget(
                isChecked(QStringLiteral("mnuFlipwithTrackMap")) ? splitter->count() - 1 : 0, map);

    sgdSessionResults->setGridLines(isChecked(QStringLiteral("mnuGridborders")));

    // A race over a distance counts its laps anew: the status refresh plans the pit windows again once the
    // feed gives the total laps.
    if (is(u"mnuDistanceRace") || is(u"mnuTimeDistanceRace")) {
        LiveSessionInfo.TotalLaps = 0;
        if (m_sessionStatus)
            m_sessionStatus->forgetTotalLaps();
    }

    ShowMinutes = isChecked(QStringLiteral("mnuShowMinutes"));
    TowFilter = isChecked(QStringLiteral("mnuTowFilter"));
    HideInactive = isChecked(QStringLiteral("mnuHideInactive"));
    m_neighbours.primaryMap->setHideInactive(HideInactive);
    // Switched on: cars long gone from the track are marked inactive now, not at their next lap.
    if (HideInactive && is(u"mnuHideInactive"))
        MarkInactiveCars();

    // The team car is the first of the followed cars.
    const QString teamNumber = QString(FollowedCars + u',').section(u',', 0, 0).trimmed();
    // With FollowedCars "12, 7" the text before the first comma is "12", and that car is looked
    // up. An empty text gives -1 without a search. TeamCar changes only for a valid index;
    // otherwise it keeps its earlier value although TeamCarIndex is already new.
    TeamCarIndex = teamNumber.isEmpty() ? -1 : FindCompetitor(teamNumber);
    if (LiveCompetitors.isValidIndex(TeamCarIndex))
        TeamCar = LiveCompetitors[TeamCarIndex];

    DeltaPercentage = isChecked(QStringLiteral("mnuDeltaPercentage"));

    // "Hide Deltas" and "Only Deltas" are never on together.
    if (is(u"mnuHideDeltas") && item->isChecked())
        setChecked(QStringLiteral("mnuOnlyDeltas"), false);
    // Unlike the step above, this looks at the state and not at the click. If both items are on
    // for any other reason, "Only Deltas" wins; after a click on "Hide Deltas" it has just been
    // cleared, so the test fails.
    if (isChecked(QStringLiteral("mnuOnlyDeltas")))
        setChecked(QStringLiteral("mnuHideDeltas"), false);

    if (item && LiveSectionsGroupItems().contains(item->objectName()))
        m_neighbours.liveSections->SizeLiveSectionsColumns(LiveLayoutSenderOfItem(item->objectName()));

    // Column 1 is retitled only if the status grid has at least two columns.
    if (auto *status = findChild<StringGridView *>(QStringLiteral("sgdSessionStatus")))
        if (status->grid().columnCount() > 1)
            status->grid().setTitle(1, isChecked(QStringLiteral("mnuSessionTime"))
                                           ? QStringLiteral("Session")
                                           : QStringLiteral("Elapsed"));

    // Laps are validated first, then the section figures are recalculated, and the windows refresh
    // last so that they show the outcome of both.
    ValidateLaps();
    RecalculateAllSectionStats();
    m_display.RefreshBestLapWindows();
    m_display.RefreshSplitWindows();
    m_display.RefreshChartWindows();

    if (m_neighbours.configurationEditor->isShown())
        m_neighbours.configurationEditor->RefreshSettings();

    // The editor's list is rebuilt only when its sorting changes; clearing it first keeps the
    // codes from being listed twice.
    if (is(u"mnuSortColumnTitles")) {
        cbxFieldList->clear();
        cbxFieldList->addItems(ResultsEditorCodes(item->isChecked()));
    }

    // Telemetry is logged only with room for records: a count below 1 switches logging off.
    QAction *logTelemetry = menuItem(QStringLiteral("mnuLogTelemetry"));
    // The prompt turns the record count into time at ten records a second: 600 records give 600 /
    // 10.0 = 60 seconds. An answer that ReadInt32 cannot read keeps the old count. Without a
    // TimeGear the item's check is taken as it stands.
    if (TimeGear) {
        if (is(u"mnuLogTelemetry") && item->isChecked()) {
            const QString answer = Dialogs::current().inputBox(
                QStringLiteral("Set telemetry records to log"),
                QStringLiteral("Enter number of records per competitor to log (") +
                    SecondsToTimeText(TimeGear->MaxTelemSize / 10.0, false, 3) + QStringLiteral(" @10Hz)"),
                QString::number(TimeGear->MaxTelemSize));
            if (const std::optional<qint32> records = ReadInt32(answer))
                TimeGear->MaxTelemSize = *records;
        }
        // Tested on each call and not just on the click, so the item cannot stay checked while the
        // count is below 1. An answer of 0 therefore unchecks the item the user has just switched
        // on.
        if (TimeGear->MaxTelemSize < 1)
            logTelemetry->setChecked(false);
        logTelemetry->setText(QStringLiteral("Log Telemetry (") + QString::number(TimeGear->MaxTelemSize) +
                              u')');
        TimeGear->useTrovanXTimes = !isChecked(QStringLiteral("mnuIgnoreXElapsedTIme"));
    }
    // Taken after the count test, so an item unchecked there stops the logging in the same call.
    LogTelemetry = logTelemetry->isChecked();

    // The windows steered by options redraw once, with the final state: in a display pass when one runs now,
    // the rest by the notice itself.
    const DisplayChanges steered = DisplayChange::Scoreboard | DisplayChange::LiveSections |
                                   DisplayChange::SessionStatus;
    // UpdateDisplays returns what it has drawn, and the mask takes that out of the notice. If it
    // drew just the scoreboard, the notice carries Options, LiveSections and SessionStatus, and
    // the scoreboard is not drawn twice.
    const DisplayChanges drawn = UpdateDisplays();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::Options | (steered & ~drawn));
}

void TfrmMain::SetGap2UsType(QAction *item)
{
    // "Laps" takes its state only from the settings file: a click puts its check back.
    if (item && item->objectName() == u"mnuGap2UsLaps")
        item->setChecked(!item->isChecked());
    // Read after the check is put back, so Gap2UsLaps keeps its value from before the click. A
    // null item copies the three checks into the globals and sends no notice.
    Gap2UsCompareElapsedTime = isChecked(QStringLiteral("mnuGap2UsCompareElapsedTime"));
    Gap2UsLaps = isChecked(QStringLiteral("mnuGap2UsLaps"));
    Gap2UsCalculateLaptimes = isChecked(QStringLiteral("mnuGap2UsCalculateLaptimes"));
    if (item)
        Q_EMIT DisplayNotice::program().changed(DisplayChange::Options | DisplayChange::Scoreboard);
}

void TfrmMain::toggleDarkTheme(QAction *item)
{
    applyTheme();
    // Must follow applyTheme, which writes its own shaded colour, and come before the notice and
    // the save, so that the drawn and the stored colour agree.
    if (isChecked(QStringLiteral("mnuDarkTheme")))
        ShadedRowColor = DarkShadedRowColor;
    Q_EMIT DisplayNotice::program().changed(DisplayChange::Options | DisplayChange::Scoreboard |
                                            DisplayChange::LiveSections | DisplayChange::ChartWindows);
    // The look is kept at once, even when the program later closes without saving its settings.
    if (SettingsFileBase.isEmpty())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    settings.writeInteger(QStringLiteral("Colors"), QStringLiteral("Application"),
                          ThemeColorsFor(isChecked(QStringLiteral("mnuDarkTheme"))).window);
    settings.writeInteger(QStringLiteral("Colors"), QStringLiteral("Shaded"), ShadedRowColor);
    // Stored under this window's object name with the item's name as key. Without an item the
    // colours alone are written.
    if (item)
        settings.writeBool(objectName(), item->objectName(), item->isChecked());
    // The theme is already in effect here, so a failed save is announced and does not undo it.
    if (!settings.flush())
        showAnnouncement(QStringLiteral("The theme could not be saved: ") + settings.errorString());
}

void TfrmMain::ResetFonts()
{
    const std::optional<QFont> chosen = ChooseFont({}, font());
    if (!chosen)
        return;
    // From here on "font" means the chosen font and hides the widget's member function of that
    // name.
    const QFont &font = *chosen;
    const FontTextMetrics metrics(font);
    setFont(font);
    applyFontTo(centralWidget(), font);
    applyFontTo(sgdSessionResults, font);
    // Has to come after the grid's font is set, because the widths are measured from that font.
    // False stands in contrast to setResultsFont, which asks for the widths to be reset.
    SetResultsColumnWidths(false);
    if (auto *status = findChild<StringGridView *>(QStringLiteral("sgdSessionStatus"))) {
        status->setFont(font);
        // The sample text makes each default column wide enough for a time with hours and
        // thousandths.
        status->grid().setDefaultColumnWidth(metrics.width(QStringLiteral("0:00:00.000")));
        status->grid().setDefaultRowHeight(metrics.height(QStringLiteral("0")));
    }
    pnlSessionResultsResize();
    applyFontTo(lstAnnouncements, font);
    for (const char *name : {"sgdLiveSections", "sgdFastestSplits"})
        applyFontTo(findChild<QWidget *>(QLatin1String(name)), font);
    m_neighbours.liveSections->pnlSplitsResize();
    m_neighbours.liveSections->SizeLiveSectionsColumns(LiveLayoutSender::Other);

    // The texts over the map keep the map's car labels' font.
    if (const std::optional<QFont> carFont = m_neighbours.primaryMap->CarFont()) {
        for (QWidget *label :
             {static_cast<QWidget *>(txtAnnouncements), static_cast<QWidget *>(txtCarsInPit)})
            label->setFont(*carFont);
        if (auto *lapped = findChild<QWidget *>(QStringLiteral("txtLappedCars")))
            lapped->setFont(*carFont);
    }

    // Every other window and its grids.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // This window was handled above; doing it again would overwrite the car label font just
        // given to the texts over the map.
        if (window == this)
            continue;
        window->setFont(font);
        // Grids get the font directly, because a font set on a widget itself takes precedence over
        // one inherited from its window. "Xg" measures a capital together with a descender.
        for (StringGridView *grid : window->findChildren<StringGridView *>()) {
            grid->setFont(font);
            grid->grid().setDefaultRowHeight(metrics.height(QStringLiteral("Xg")));
        }
        if (window->isVisible())
            window->raise();
    }
}

void TfrmMain::SetLiveSectionsFont()
{
    auto *liveSections = findChild<QWidget *>(QStringLiteral("sgdLiveSections"));
    // The dialog starts from the grid's present font, or from the window's if the grid is not
    // found.
    const std::optional<QFont> chosen = ChooseFont({}, liveSections ? liveSections->font() : font());
    if (!chosen)
        return;
    for (const char *name : {"sgdLiveSections", "sgdFastestSplits"})
        applyFontTo(findChild<QWidget *>(QLatin1String(name)), *chosen);
    // Family and point size are what the settings keep. Qt reports a point size of -1 for a font
    // whose size was set in pixels.
    MainForm.LiveSectionsFont.name = chosen->family();
    MainForm.LiveSectionsFont.size = chosen->pointSize();
    m_neighbours.liveSections->pnlSplitsResize();
    m_neighbours.liveSections->SizeLiveSectionsColumns(LiveLayoutSender::Other);
}

void TfrmMain::SetAnnouncementHightlightColor()
{
    // The dialog works with integer colours while this setting is a QColor, hence the conversion
    // in both directions.
    if (const std::optional<qint32> color = Dialogs::current().chooseColor(
            QStringLiteral("Announcement"), ColorValue(AnnouncementHighlightColor)))
        AnnouncementHighlightColor = ToQColor(*color);
}

void TfrmMain::SetSessionBestColor()
{
    ChooseSettingColor(QStringLiteral("Session Best"), SessionBestColor);
}

void TfrmMain::SetBackgroundColor()
{
    if (const std::optional<qint32> color = Dialogs::current().chooseColor(
            QStringLiteral("Background"), ColorValue(palette().color(QPalette::Window)))) {
        // Changes just the Window role of a copied palette and keeps the other roles. The choice
        // lasts until applyTheme sets that role again.
        QPalette background = palette();
        background.setColor(QPalette::Window, ToQColor(*color));
        setPalette(background);
    }
}

void TfrmMain::setHighlightColor()
{
    ChooseSettingColor(QStringLiteral("Highlight"), HighlightColor);
}

void TfrmMain::setShadeColor()
{
    // applyTheme writes the same global, so the next theme switch replaces a shade chosen here.
    ChooseSettingColor(QStringLiteral("Shade"), ShadedRowColor);
}

void TfrmMain::SetLapFactor()
{
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Lap Factor for Outing Laps"),
                                    QStringLiteral("Laps per marker"), QString::number(LapFactor));
    // An answer that does not read as an integer leaves the factor unchanged.
    if (const std::optional<qint32> factor = ReadInt32(answer))
        LapFactor = *factor;
}

void TfrmMain::AutoSizeResultsColumns1()
{
    AutoSizeStringGridColumns(resultsModel(), FontTextMetrics(sgdSessionResults->font()), AutoSizePadding,
                              true, true, -1);
}
