/*
 * Builds one tab per report window and keeps its check boxes in step with that window's menu
 * actions. The constructor's page() helper makes the Page record, its sheet and its rows together,
 * so m_pages, m_byName and the tab order describe the same pages. A user's click goes out through
 * ApplyMirror, or through setF6Item for the time cards, and syncPage brings the state back.
 * Command buttons pass their page's name, which m_byName turns into the record that names the
 * window. Windows are looked up at the moment of use and not stored, so a null window is an
 * ordinary case throughout.
 */
#include "setup/editor/ReportsTab.h"

#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "setup/editor/SetupFields.h"
#include "setup/editor/SetupValues.h"
#include "setup/editor/TfrmSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One check box as constant data. The same struct serves the mirrored rows given to page() and the
// F6 rows, which go to the time cards by another route.
struct BoxRow
{
    // Object name of the box. For F6 it is also the key by which syncF6 and the apply button find
    // the box again with findChild.
    const char *name;
    const char *caption;
    // Object name of the menu action behind the box. The F6 code looks it up with findChild, which
    // is case-sensitive, so the spelling has to match the window's exactly.
    const char *item;
    bool hidden = false; // kept out of sight by the sync (the window offers no such choice here)
};

// The ten F6 items from Track Sections to Exclude Tow Laps that the page shows and "Apply To All" sets, then
// the two it only sets.
const BoxRow F6Rows[] = {
    {"ckF6TrackSections", "Track Sections (Sn/Tn)", "mnuTrackSections"},
    {"ckF6IntermediateSections", "Intermediates (In)", "mnuIntermediateSections"},
    {"ckF6LogicalSections", "Logical Sections (Ln)", "mnuLogicalSections"},
    {"ckF6PitSections", "Pit Sections (Pn/Pxx)", "mnuPitSections"},
    {"ckF6SpeedTraps", "Speed Traps", "mnuTrackTrapSections"},
    {"ckF6CustomSections", "Custom Sections", "mnuCustomSections"},
    {"ckF6Weather", "Weather data", "mnuWeather"},
    {"ckF6IncludeInvalidatedLaps", "Include Invalidated Laps", "mnuIncludeInvalid"},
    {"ckF6ExcludeTowLaps", "Exclude Tow Laps", "mnuExcludeTowLaps"},
    {"ckF6LiveUpdate", "Live Update", "mnuLiveUpdate"},
    {"ckF6ShowAsSpeed", "Show As Speed", "mnuShowSpeed"},
    {"ckF6CarColorRows", "Car Color Rows", "mnuCarColorRows"},
};
// The loops in syncF6 and the apply button stop here, so the order of F6Rows matters. Indexes 0 to
// 9 take part, which makes Live Update at index 9 the last one; Show As Speed and Car Color Rows
// at 10 and 11 reach the cards only through a click on their own box. A row inserted above them
// shifts this border.
constexpr int F6SyncedRows = 10;

// Null-tolerant on purpose: a missing window, a missing action and an action without a submenu
// give the same null result, so callers need a single check before walking the entries.
QMenu *submenuOf(QWidget *window, const QString &name)
{
    const QAction *item = window ? window->findChild<QAction *>(name) : nullptr;
    return item ? item->menu() : nullptr;
}

} // namespace

// Plain data and not a QObject, so Qt's parent ownership does not free it; the tab's destructor
// does. Signal handlers capture pointers to these records, which is why they are allocated singly
// and kept until then.
struct ReportsTab::Page
{
    QString name;      // "tabF1"
    QString caption;   // "F1 - Best Splits"
    QString window;    // the window's key; empty for the time cards
    QString popUpItem; // the main window's PopUps item that shows it
    // The action the Font button triggers. The constructor overrides it for F9, whose window uses
    // another name.
    QString fontItem = QStringLiteral("mnuSetFont");
    // Filled once in the constructor and read back as a group by RefreshMirrors in syncPage.
    QList<OptionMirror> mirrors;
    // Hidden again at every sync of the page. The widgets still exist and can be found by name.
    QList<QWidget *> hidden;
    // Stays null on F6, which has no window of its own to open, so syncPage tests it before use.
    QPushButton *open = nullptr;
    // Set for F1 to F4 only.
    QListWidget *classes = nullptr;
};

ReportsTab::ReportsTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabReports"), QStringLiteral("Reports"))
{
    pgReports = new QTabWidget(this);
    pgReports->setObjectName(QStringLiteral("pgReports"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgReports);

    // The order of these steps carries weight. The record is appended to m_pages just before
    // addPage appends the tab, so a tab index is also an index into m_pages, and the tab-change
    // handler, pageShown and the widget(indexOf(...)) calls below rely on that. A page inserted
    // into one without the other would shift the pairs that follow.
    const auto page = [this](const char *name, const char *caption, const char *window, const char *popUp,
                             std::initializer_list<BoxRow> rows) {
        auto *created = new Page;
        created->name = QLatin1String(name);
        created->caption = QString::fromUtf8(caption);
        created->window = QLatin1String(window);
        created->popUpItem = QLatin1String(popUp);
        m_pages.append(created);
        m_byName.insert(created->name, created);
        QWidget *sheet = addPage(*created);
        // Finds the column that addPage named "boxes"; the later additions to a sheet reach it in
        // the same way.
        auto *boxes = sheet->findChild<QVBoxLayout *>(QStringLiteral("boxes"));
        for (const BoxRow &row : rows) {
            auto *box = new QCheckBox(QString::fromUtf8(row.caption), sheet);
            box->setObjectName(QLatin1String(row.name));
            boxes->addWidget(box);
            OptionMirror mirror{box, created->window, QLatin1String(row.item), MirrorForm::Click};
            created->mirrors.append(mirror);
            // The handler holds its own copy of the mirror, so it does not depend on the list in
            // the page. It listens to clicked, which setChecked does not emit, so a sync that sets
            // the box does not click the window's item in return.
            connect(box, &QCheckBox::clicked, this, [this, mirror] { ApplyMirror(m_setup.main(), mirror); });
            if (row.hidden)
                created->hidden.append(box);
        }
        return created;
    };

    Page *f1 = page("tabF1", "F1 - Best Splits", "F1", "mnuFastestSplits",
                    {{"ckF1HideSectionRank", "Hide Section Rank", "mnuHideSectionRank"},
                     {"ckF1HideDeltas", "Hide Deltas", "mnuHideDeltas"},
                     {"ckF1HideSectionTimes", "Hide Section Times", "mnuHideSectionTimes"},
                     {"ckF1ShowAllCompetitors", "Show All Competitors", "mnuShowAll"},
                     {"ckF1CustomSections", "Custom Sections", "mnuCustomSections"},
                     {"ckF1DefaultSections", "Default Sections", "mnuStandardSections"},
                     {"ckF1vsP1", "Delta vs P1", "mnuVsP1"},
                     {"ckF1AverageTimes", "Average Times", "mnuAverageTimes"},
                     {"ckF1ShowAsSpeed", "Show As Speed", "mnuShowSpeed"},
                     {"ckF1BestRollingLap", "Best Rolling Lap", "mnuBestRollingLap"},
                     {"ckF1CarColorRow", "Car Color Rows", "mnuCarColorRows"},
                     {"ckF1ShowByDrivers", "Show By Drivers", "mnuShowbyDrivers", true},
                     {"ckF1ExcludeOtherClasses", "Exclude Other Classes", "mnuExcludeOtherClasses", true},
                     {"ckF1AllRatings", "Include All Ratings", "mnuAllRatings", true}});
    // F1 marks three rows as hidden, F2 and F4 two each: on these, Include All Ratings stays in
    // sight.
    Page *f2 = page("tabF2", "F2 - Best Traps", "F2", "mnuTrapSpeeds",
                    {{"ckF2ShowAllCompetitors", "Show All Competitors", "mnuShowAll"},
                     {"ckF2CarColorRow", "Car Color Rows", "mnuCarColorRows"},
                     {"ckF2ShowPitTraps", "Show Pit Traps", "mnuShowPitTraps"},
                     {"ckF2ShowByDrivers", "Show By Drivers", "mnuShowByDrivers", true},
                     {"ckF2ExcludeOtherClasses", "Exclude Other Classes", "mnuExcludeOtherClasses", true},
                     {"ckF2AllRatings", "Include All Ratings", "mnuAllRatings"}});
    Page *f3 = page("tabF3", "F3 - Lap Times", "F3", "mnuLapTimes",
                    {{"ckF3ShowAllCompetitors", "Show All Competitors", "mnuShowAll"},
                     {"ckF3ShowAsSpeed", "Show As Speed", "mnuShowSpeed"},
                     {"ckF3SortByLapTimes", "Sort By Lap Times", "mnuSortByLapTimes"},
                     {"ckF3vsLaps", "vs Laps", "mnuVsLaps"},
                     {"ckF3TOD", "Time Of Day", "mnuTOD"},
                     {"ckF3ShowAverages", "Show Averages", "mnuShowAverages"},
                     {"ckF3TowFilter", "Tow Filter", "mnuTowFilter"},
                     {"ckF3HighlightTowLaps", "Highlight Tow Laps", "mnuHighlightTow"},
                     {"ckF3StintAverages", "Stint Averages", "mnuStintAverages"},
                     {"ckF3Snn", "1/100th (s.nn)", "mnusnn"},
                     {"ckF3SectionAnalysis", "Section Analysis", "mnuSectionAnalysis"}});
    Page *f4 =
        page("tabF4", "F4 - Best Laps", "F4", "mnuFastestLaps",
             {{"ckF4HideSectionRank", "Hide Section Rank", "mnuHideSectionRank"},
              {"ckF4HideDeltas", "Hide Deltas", "mnuHideDeltas"},
              {"ckF4HideSectionTimes", "Hide Section Times", "mnuHideSectionTimes"},
              {"ckF4ShowAllCompetitors", "Show All Competitors", "mnuShowAll"},
              {"ckF4CustomSections", "Custom Sections", "mnuCustomSections"},
              {"ckF4DefaultSections", "Default Sections", "mnuStandardSections"},
              {"ckF4ShowAsSpeed", "Show As Speed", "mnuShowSpeed"},
              {"ckF4DeltaVsBestSectionTime", "Delta vs Best Section Time", "mnuDeltavsBestSectionTime"},
              {"ckF4CarColorRows", "Car Color Rows", "mnuCarColorRows"},
              {"ckF4ShowByDrivers", "Show By Drivers", "mnuShowByDrivers", true},
              {"ckF4ExcludeOtherClasses", "Exclude Other Classes", "mnuExcludeOtherClasses", true},
              {"ckF4AllRatings", "Include All Ratings", "mnuAllRatings"}});
    // The empty window key makes window() return null and leaves this page with the Font button
    // alone. Its boxes are added further down because they act on a whole list of cards and not on
    // one window.
    page("tabF6", "F6 - Timecards", "", "", {});
    page("tabF8", "F8 - Lap Chart", "frmLapChart", "mnuLapChart", {});
    Page *f9 = page("tabF9", "F9 - Running Order", "frmRunningOrder", "mnuRunningOrder",
                    {{"ckF9ShowDetails", "Show Details", "mnuShowDetails"},
                     {"ckF9HighlightGap", "Highlight Gap", "mnuHighlightGap"},
                     {"ckF9ShadedRows", "Shaded Rows", "mnuShadedRows"}});
    f9->fontItem = QStringLiteral("mnuFont");
    page("tabSF2", "SF2 - Pit Stop Report", "frmPitStopAnalysis", "mnuPitStopAnalysis",
         {{"ckSF2ShowAllCompetitors", "Show All Competitors", "mnuShowAll"},
          {"ckSF2CarColorRows", "Car Color Rows", "mnuCarColorRows"},
          {"ckSF2TimeLostVsLeader", "Time Lost versus Leader", "mnuTimelostvsLeader"},
          {"ckSF2LogicalSections", "Show All Logical Sections", "mnuShowLn"},
          {"ckSF2PostPitLaptimes", "Show Post Pit Laptimes", "mnuShowPostPitLaptimes"}});
    // The pages of windows this program does not have stay hidden and inert.
    for (const char *name : {"tabDriverPerformance", "tabStints"}) {
        auto *sheet = new QWidget(this);
        sheet->setObjectName(QLatin1String(name));
        sheet->hide();
    }

    // F4's Tow Filter is the main window's option, which every window follows.
    QWidget *f4Sheet = pgReports->widget(m_pages.indexOf(f4));
    auto *towFilter = new QCheckBox(QStringLiteral("Tow Filter"), f4Sheet);
    towFilter->setObjectName(QStringLiteral("ckF4TowFilter"));
    f4Sheet->findChild<QVBoxLayout *>(QStringLiteral("boxes"))->addWidget(towFilter);
    // Addressed to "frmMain" and not to F4, but kept among F4's mirrors so that the sync of that
    // page reads it back with the other rows.
    const OptionMirror towRow{towFilter, QStringLiteral("frmMain"), QStringLiteral("mnuTowFilter")};
    f4->mirrors.append(towRow);
    connect(towFilter, &QCheckBox::clicked, this, [this, towRow] { ApplyMirror(m_setup.main(), towRow); });

    // Class lists: the windows offer no class choice here, so the syncs keep them hidden.
    for (Page *withClasses : {f1, f2, f3, f4}) {
        QWidget *sheet = pgReports->widget(m_pages.indexOf(withClasses));
        withClasses->classes = new QListWidget(sheet);
        // Dropping the first three letters of the page name gives the suffix: "tabF1" becomes "F1"
        // and the list "lstF1Classes". addCommands names its buttons by the same rule.
        withClasses->classes->setObjectName(QStringLiteral("lst%1Classes").arg(withClasses->name.mid(3)));
        withClasses->hidden.append(withClasses->classes);
        connect(withClasses->classes, &QListWidget::itemClicked, this,
                [this, withClasses](QListWidgetItem *line) { classClicked(*withClasses, line); });
    }

    QWidget *f3Sheet = pgReports->widget(m_pages.indexOf(f3));
    auto *f3Form = new QFormLayout;
    edtF3LapsToAverage = new QLineEdit(f3Sheet);
    edtF3LapsToAverage->setObjectName(QStringLiteral("edtF3LapsToAverage"));
    edtF3LapsToAverage->setMaximumWidth(80);
    f3Form->addRow(QStringLiteral("Laps To Average"), edtF3LapsToAverage);
    f3Sheet->findChild<QVBoxLayout *>(QStringLiteral("boxes"))->addLayout(f3Form);
    // The entry is taken over when the box is left and not at each keystroke, so a half-typed
    // number or percentage does not reach the window.
    m_setup.onLeave(edtF3LapsToAverage, [this] { lapsToAverageLeft(); });
    lstF3Sections = new QListWidget(f3Sheet);
    lstF3Sections->setObjectName(QStringLiteral("lstF3Sections"));
    // Goes into the sheet's outer horizontal layout, after the command column that addCommands has
    // already placed there.
    f3Sheet->layout()->addWidget(lstF3Sections);
    connect(lstF3Sections, &QListWidget::itemClicked, this, &ReportsTab::f3SectionClicked);
    // Section Analysis also fills the section list at once.
    connect(f3Sheet->findChild<QCheckBox *>(QStringLiteral("ckF3SectionAnalysis")), &QCheckBox::clicked, this,
            [this, f3] { syncF3(*f3); });

    QWidget *f6Sheet = pgReports->widget(m_pages.indexOf(m_byName.value(QStringLiteral("tabF6"))));
    auto *f6Boxes = f6Sheet->findChild<QVBoxLayout *>(QStringLiteral("boxes"));
    for (const BoxRow &row : F6Rows) {
        auto *box = new QCheckBox(QString::fromUtf8(row.caption), f6Sheet);
        box->setObjectName(QLatin1String(row.name));
        f6Boxes->addWidget(box);
        const QString item = QLatin1String(row.item);
        // No OptionMirror here, since a mirror names one window. The new state is passed on so
        // that cards which differ from one another all end up equal to the box.
        connect(box, &QCheckBox::clicked, this, [this, item](bool checked) { setF6Item(item, checked); });
    }
    auto *applyToAll = new QPushButton(QStringLiteral("Apply To All TimeCards"), f6Sheet);
    applyToAll->setObjectName(QStringLiteral("btnF6ApplyToAllTimeCards"));
    f6Boxes->addWidget(applyToAll);
    connect(applyToAll, &QPushButton::clicked, this, &ReportsTab::btnF6ApplyToAllTimeCardsClick);

    {
        // Takes the last tab, so the pit stop page has to remain the last one added. The two
        // hidden sheets above do not count, as they are not put into the tab widget.
        QWidget *sf2Sheet = pgReports->widget(pgReports->count() - 1);
        auto *button = new QPushButton(QStringLiteral("Set Base Laptime"), sf2Sheet);
        button->setObjectName(QStringLiteral("btnSF2BaseLapTime"));
        sf2Sheet->findChild<QVBoxLayout *>(QStringLiteral("boxes"))->addWidget(button);
        const Page *sf2 = m_byName.value(QStringLiteral("tabSF2"));
        connect(button, &QPushButton::clicked, this, [this, sf2] {
            if (QAction *item = windowItem(*sf2, QStringLiteral("mnuSetBaseLaptime")))
                item->trigger();
        });
    }

    // The editor's caption names the report page shown.
    connect(pgReports, &QTabWidget::currentChanged, this, [this](int index) {
        // Qt reports -1 when no tab is current, which would be an invalid index into m_pages.
        if (index < 0)
            return;
        // For the third page this gives "Settings - F3 - Lap Times".
        m_setup.setWindowTitle(QStringLiteral("Settings - ") + pageCaption());
        syncPage(m_pages[index]->name);
    });
}

ReportsTab::~ReportsTab()
{
    qDeleteAll(m_pages);
}

QString ReportsTab::pageCaption() const
{
    return pgReports->tabText(pgReports->currentIndex());
}

// Lays a sheet out as a column of boxes on the left and the command buttons on the right. The
// stretch below the boxes keeps them at the top, while rows added later still go above it because
// they join the inner layout.
QWidget *ReportsTab::addPage(Page &page)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(page.name);
    auto *boxes = new QVBoxLayout;
    boxes->setObjectName(QStringLiteral("boxes"));
    auto *left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(sheet);
    layout->addLayout(left);
    // A page without a window key gets no open, save, copy or print button, as these act on a
    // single window.
    const bool report = !page.window.isEmpty();
    addCommands(page, sheet, report, report, report, report, true);
    pgReports->addTab(sheet, page.caption);
    return sheet;
}

// Needs the sheet to have its QHBoxLayout already, because the layout is cast without a check at
// the end. addPage sets it up before the call.
void ReportsTab::addCommands(Page &page, QWidget *sheet, bool open, bool save, bool copy, bool print,
                             bool font)
{
    auto *column = new QVBoxLayout;
    // Gives null for a button that is not wanted. The command is a pointer to a member function
    // taking the page name, so one helper serves the five commands.
    const auto button = [&](bool wanted, const char *suffix, const QString &caption, auto command) {
        if (!wanted)
            return static_cast<QPushButton *>(nullptr);
        auto *created = new QPushButton(caption, sheet);
        created->setFixedWidth(140);
        created->setObjectName(QStringLiteral("btn%1%2").arg(page.name.mid(3), QLatin1String(suffix)));
        column->addWidget(created);
        // Copied for the handler, since the reference to the page parameter ends with this call.
        const QString name = page.name;
        connect(created, &QPushButton::clicked, this, [this, name, command] { (this->*command)(name); });
        return created;
    };
    page.open = button(open, "OpenWindow", QStringLiteral("Open Window"), &ReportsTab::OpenWindow);
    button(save, "SaveCSV", QStringLiteral("Save CSV"), &ReportsTab::SaveReportToCSV);
    button(copy, "CopyToClipboard", QStringLiteral("Copy to Clipboard"), &ReportsTab::copyReportToClipboard);
    button(print, "Print", QStringLiteral("Print"), &ReportsTab::PrintReport);
    button(font, "Font", QStringLiteral("Font"), &ReportsTab::setFont);
    column->addStretch(1);
    auto *layout = static_cast<QHBoxLayout *>(sheet->layout());
    layout->addStretch(1);
    layout->addLayout(column);
}

// Looks the window up each time, so a window created or closed since the last call is seen
// correctly. Callers have to expect null, which is also the fixed answer for the time cards.
QWidget *ReportsTab::window(const Page &page) const
{
    return page.window.isEmpty() ? nullptr : m_setup.main().programWindow(page.window);
}

QAction *ReportsTab::windowItem(const Page &page, const QString &name) const
{
    QWidget *shown = window(page);
    return shown ? shown->findChild<QAction *>(name) : nullptr;
}

// Brings the hidden pages up to date too, whereas pageShown only reads the page in front.
void ReportsTab::RefreshSettings()
{
    for (const Page *page : std::as_const(m_pages))
        syncPage(page->name);
}

void ReportsTab::pageShown()
{
    if (const int index = pgReports->currentIndex(); index >= 0)
        syncPage(m_pages[index]->name);
}

// An unknown name is ignored. The time cards branch off first because they have no single window;
// for the rest, the hidden controls are put away before the window is even looked up, so that
// happens without a window too.
void ReportsTab::syncPage(const QString &pageName)
{
    Page *page = m_byName.value(pageName);
    if (!page)
        return;
    if (page->name == u"tabF6") {
        syncF6();
        return;
    }
    for (QWidget *hidden : std::as_const(page->hidden))
        hidden->hide();
    QWidget *shown = window(*page);
    // The F4 and pit stop report pages follow only a window that exists.
    if (!shown && (page->name == u"tabF4" || page->name == u"tabSF2"))
        return;
    RefreshMirrors(m_setup.main(), page->mirrors);
    // Open Window is offered while the window is missing or hidden and disappears once it is
    // visible.
    if (page->open)
        page->open->setVisible(!shown || !shown->isVisible());
    if (page->name == u"tabF3")
        syncF3(*page);
}

// Reads three things from the F3 window: the averaging setting, the sections its menu offers and
// which of them are checked. Without the window the page keeps what it showed.
void ReportsTab::syncF3(Page &page)
{
    QWidget *f3 = window(page);
    if (!f3)
        return;
    // One box stands for two properties, and a positive fraction wins. A fraction of 0.25 shows as
    // "25.00%"; with a fraction of 0 and TopLapsToAverage at 10 it shows "10".
    const double fraction = f3->property("LapsToAverageFraction").toDouble();
    {
        const QSignalBlocker blocker(edtF3LapsToAverage);
        edtF3LapsToAverage->setText(fraction > 0 ? QString::number(fraction * 100, 'f', 2) + u'%'
                                                 : QString::number(f3->property("TopLapsToAverage").toInt()));
    }
    // The window's popup step offers the sections; the list grows from what it offers and follows its checks.
    QMetaObject::invokeMethod(f3, "ppmMenuPopup");
    if (const QMenu *sections = submenuOf(f3, QStringLiteral("mnuSelectSection")))
        for (const QAction *entry : sections->actions()) {
            if (entry->text().isEmpty())
                continue;
            // Matched by exact text, so a repeated sync reuses its line instead of adding a second
            // one. Lines whose entry has left the menu are not removed here.
            const QList<QListWidgetItem *> found = lstF3Sections->findItems(entry->text(), Qt::MatchExactly);
            QListWidgetItem *line = found.isEmpty() ? nullptr : found.first();
            if (!line) {
                line = new QListWidgetItem(entry->text(), lstF3Sections);
                line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            }
            line->setCheckState(entry->isChecked() ? Qt::Checked : Qt::Unchecked);
        }
    lstF3Sections->show();
}

// The first card still alive stands for them all: the boxes show its options even where other
// cards differ. The list holds QPointers, which turn null when a card is destroyed, hence the test
// in the loop. With no card open the boxes keep their state.
void ReportsTab::syncF6()
{
    const QList<QPointer<QWidget>> &cards =
        m_setup.main().windowList(WindowRegistration::ListKind::TimeCards);
    QWidget *first = nullptr;
    for (const QPointer<QWidget> &card : cards)
        if (card) {
            first = card;
            break;
        }
    if (!first)
        return;
    for (int i = 0; i < F6SyncedRows; ++i) {
        auto *box = findChild<QCheckBox *>(QLatin1String(F6Rows[i].name));
        const QAction *item = first->findChild<QAction *>(QLatin1String(F6Rows[i].item));
        if (!box || !item)
            continue;
        const QSignalBlocker blocker(box);
        box->setChecked(item->isChecked());
    }
}

// Triggering flips a checkable item, so a card that already agrees has to be skipped. With cards
// on, off, on and the box checked, only the second is triggered, and it is also the only one to
// rebuild.
void ReportsTab::setF6Item(const QString &item, bool checked)
{
    // A copy: a card's rebuild may change the list.
    const QList<QPointer<QWidget>> cards = m_setup.main().windowList(WindowRegistration::ListKind::TimeCards);
    for (const QPointer<QWidget> &card : cards) {
        QAction *option = card ? card->findChild<QAction *>(item) : nullptr;
        // The item's own handler rebuilds the card's columns, or its table for Live Update and Show As Speed.
        if (option && option->isChecked() != checked)
            option->trigger();
    }
}

void ReportsTab::btnF6ApplyToAllTimeCardsClick()
{
    for (int i = 0; i < F6SyncedRows; ++i)
        if (const auto *box = findChild<QCheckBox *>(QLatin1String(F6Rows[i].name)))
            setF6Item(QLatin1String(F6Rows[i].item), box->isChecked());
}

// Hands a changed averaging entry to the F3 window. Without a window or with an empty box nothing
// happens; text that cannot be read is marked as refused and the window keeps its setting.
void ReportsTab::lapsToAverageLeft()
{
    const Page *f3 = m_byName.value(QStringLiteral("tabF3"));
    QWidget *shown = window(*f3);
    if (!shown || edtF3LapsToAverage->text().isEmpty())
        return;
    const std::optional<ReportAverageLaps> laps = ReadReportAverageLaps(edtF3LapsToAverage->text());
    if (!laps) {
        MarkField(edtF3LapsToAverage, FieldMark::Refused);
        return;
    }
    MarkField(edtF3LapsToAverage, FieldMark::Left);
    // When the entry yields no count, the window's present TopLapsToAverage is sent along, so the
    // slot receives both values and the count is not lost.
    const int top = laps->count.value_or(shown->property("TopLapsToAverage").toInt());
    // Called by name, so the compiler does not check it: the method's name and its (int, double)
    // parameters have to match those in the window's class, or the call fails at run time.
    QMetaObject::invokeMethod(shown, "setLapsToAverage", Q_ARG(int, top), Q_ARG(double, laps->fraction));
}

// Makes the section lines behave like radio buttons and then triggers the menu entry with the same
// text. The marks change before the entry is searched, and the message also appears when the F3
// window or its submenu is missing.
void ReportsTab::f3SectionClicked(QListWidgetItem *line)
{
    if (!line)
        return;
    for (int i = 0; i < lstF3Sections->count(); ++i)
        lstF3Sections->item(i)->setCheckState(Qt::Unchecked);
    // Has to follow the loop, which clears the clicked line as well.
    line->setCheckState(Qt::Checked);
    if (const QMenu *sections =
            submenuOf(window(*m_byName.value(QStringLiteral("tabF3"))), QStringLiteral("mnuSelectSection")))
        for (QAction *entry : sections->actions())
            if (entry->text() == line->text()) {
                entry->trigger();
                return;
            }
    Dialogs::current().showMessage(QStringLiteral("Section not found."));
}

void ReportsTab::classClicked(const Page &page, QListWidgetItem *line)
{
    if (!line)
        return;
    if (const QMenu *classes = submenuOf(window(page), QStringLiteral("mnuClasses")))
        for (QAction *entry : classes->actions())
            if (entry->text() == line->text()) {
                entry->trigger();
                return;
            }
    Dialogs::current().showMessage(QStringLiteral("Class not found."));
}

// The window is looked up again after the clicks because the first one may have created it. If the
// item hides a window that was visible, the second click brings it back. Null means there is still
// no window, and the save and copy commands stop on that.
QWidget *ReportsTab::bringUp(const Page &page)
{
    QAction *popUp = m_setup.main().menuItem(page.popUpItem);
    if (!popUp)
        return window(page);
    popUp->trigger();
    if (QWidget *shown = window(page); !shown || !shown->isVisible())
        popUp->trigger();
    return window(page);
}

void ReportsTab::OpenWindow(const QString &pageName)
{
    const Page *page = m_byName.value(pageName);
    // An existing window is shown and raised directly, without its PopUps item, whose click might
    // hide it.
    if (QWidget *shown = page ? window(*page) : nullptr) {
        shown->show();
        shown->raise();
    } else if (page && page->name != u"tabSF2") {
        bringUp(*page);
    }
}

// Brings the window up first and gives up if that yields none. The order then matters for the pit
// stop report: its table is rebuilt before the save item is triggered.
void ReportsTab::SaveReportToCSV(const QString &pageName)
{
    const Page *page = m_byName.value(pageName);
    if (!page || !bringUp(*page))
        return;
    // The pit stop report saves what its table holds: rebuilt first.
    if (page->name == u"tabSF2")
        QMetaObject::invokeMethod(window(*page), "RefreshPitStops");
    if (QAction *item = windowItem(*page, QStringLiteral("mnuSaveCSV")))
        item->trigger();
}

void ReportsTab::copyReportToClipboard(const QString &pageName)
{
    const Page *page = m_byName.value(pageName);
    if (!page || !bringUp(*page))
        return;
    if (QAction *item = windowItem(*page, QStringLiteral("mnuCopytoClipboard")))
        item->trigger();
}

// Unlike saving and copying, this does not bring the window up: it prints through a window that
// exists, hidden or not, and otherwise does nothing.
void ReportsTab::PrintReport(const QString &pageName)
{
    const Page *page = m_byName.value(pageName);
    if (QAction *item = page ? windowItem(*page, QStringLiteral("mnuPrint")) : nullptr)
        item->trigger();
}

// One window gets one click on its font item. For the time cards the item of each living card is
// triggered in turn, over a copy of the list so that changes made meanwhile do not disturb the
// loop.
void ReportsTab::setFont(const QString &pageName)
{
    const Page *page = m_byName.value(pageName);
    if (!page)
        return;
    if (page->name != u"tabF6") {
        if (QAction *item = windowItem(*page, page->fontItem))
            item->trigger();
        return;
    }
    const QList<QPointer<QWidget>> cards = m_setup.main().windowList(WindowRegistration::ListKind::TimeCards);
    for (const QPointer<QWidget> &card : cards)
        if (QAction *item = card ? card->findChild<QAction *>(QStringLiteral("mnuSetFont")) : nullptr)
            item->trigger();
}
